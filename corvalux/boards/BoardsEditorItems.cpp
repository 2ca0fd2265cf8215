// The boards editor: creating, placing and setting up board items, and the
// editor's selection.
//
// The engine's worker reads items and boards while it plays (by id, a
// board's list, a master-speed fader), so every change here holds the
// engine's lock. Ids that name no item and indexes outside their lists
// change nothing; the screens only pass what they were given.

#include "BoardsEditor.h"

#include "BoardsSession.h"

#include "BoardsContext.h"
#include "Generator.h"
#include "GeneratorProject.h"
#include "Live.h"
#include "PictureFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>

#include <tuple>

namespace {
// Values of BoardItem::type: MACRO, GENERATOR and TIMELINE buttons.
constexpr quint8 kMacro = 0;
constexpr quint8 kGenerator = 1;
constexpr quint8 kTimeLine = 2;
// BoardItem::faderType of a SPEED fader, whose linked items are the buttons it drives.
constexpr quint8 kSpeedFader = 1;
} // namespace

// ---- helpers ----

BoardItem *BoardsEditor::editedItem(const QString &id)
{
    // Null when no item has that id; every setter below checks for this before writing.
    return m_session.project.items.value(id);
}

QString BoardsEditor::addProjectButton(qint16 page, qint16 board, const QString &path, quint8 type)
{
    // A GENERATOR button's project is looked up in the generator's folder, and any other type's in
    // the timeline's folder. Without "<path>.xml" there, no button is made and the id is empty.
    const QString folder = type == kGenerator ? m_session.context()->generator()->getPathProjects()
                                              : m_session.context()->timeLineProjectsPath();
    if (!QFileInfo::exists(folder + path + QLatin1String(".xml")))
        return QString();
    BoardItem button;
    button.type = type;
    button.name = path;
    // Both name and path start as the project's path; the session's addItem places the button and
    // gives its id.
    button.path = path;
    button.color = BoardsSession::buttonDefaultColor();
    return m_session.addItem(page, board, std::move(button));
}

// ---- creating and placing ----

QString BoardsEditor::addGeneratorButton(short page, short board, QString path)
{
    return addProjectButton(page, board, path, kGenerator);
}

QString BoardsEditor::addTimeLineButton(short page, short board, QString path)
{
    return addProjectButton(page, board, path, kTimeLine);
}

void BoardsEditor::addMacroButton(short page, short board)
{
    // The lock covers building the name and the links, since linkSelectedItems reads items and
    // boards the worker also reads.
    QMutexLocker locker(&live()->mutex());
    const Board *b = m_session.boardAt(page, board);
    if (!b)
        return;
    BoardItem button;
    button.type = kMacro;
    // The name counts the board's items before the new one: a board holding 3 items gets "Macro
    // 4".
    button.name = QStringLiteral("Macro ") + QString::number(b->itemIds.size() + 1);
    linkSelectedItems(button);
    button.color = BoardsSession::buttonDefaultColor();
    m_session.addItem(page, board, std::move(button));
}

void BoardsEditor::addGeneratorPresetButtons(
    short page, short board, QString path, short channelIndex)
{
    // The project file is read before the engine's lock is taken, so the worker's cycle does not
    // wait on the file.
    GeneratorProject project;
    if (!m_session.context()->generator()->loadProject(path, project, true))
        return;
    if (channelIndex < 0 || channelIndex >= project.channels.size())
        return;
    const GeneratorChannel &channel = project.channels[channelIndex];
    // There is one button per point, except that a TypeSingle channel gets one fewer: 4 points
    // give 3 buttons.
    int presets = int(channel.points.size());
    if (channel.Type == GeneratorChannel::TypeSingle)
        --presets;
    if (presets <= 0)
        return;

    QMutexLocker locker(&live()->mutex());
    for (int i = 0; i < presets; ++i) {
        // Each button passes through addGeneratorButton, which checks the project file again; a
        // missing button stops the loop and keeps those already made.
        const QString id = addGeneratorButton(page, board, path);
        BoardItem *button = m_session.project.items.value(id);
        if (!button)
            return; // no such board, or the file went meanwhile
        button->mainChannel = channelIndex;
        button->preset = qint16(i);
        const GeneratorPoint &point = channel.points.at(i);
        // The high byte of the point's value is matched against each level's start..end range. For
        // example, 0x8040 gives 128, and the first level holding 128 supplies the icon and colour.
        const int v = point.value >> 8;
        for (const FixtureLevel &level : channel.levels) {
            if (level.start > v || level.end < v)
                continue;
            // The first section of the channel's icon path, then the level's name: "dimmer/x.png"
            // with level "Full" gives "dimmer/Full".
            button->levelIconPath
                = channel.iconPath.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/') + level.name;
            button->icon = level.icon ? *level.icon : QImage();
            // An icon without a pixel (1, 1) would give an invalid colour:
            // the button then keeps the default one.
            const QColor levelColour = iconPixelColour(level.icon);
            if (levelColour.isValid()) {
                const QColor channelColour = iconPixelColour(channel.icon);
                // A black level pixel gives way to the channel icon's pixel when that one is
                // valid; any other level colour is used as it is.
                button->color = levelColour == QColor(Qt::black) && channelColour.isValid()
                    ? channelColour
                    : levelColour;
            }
            break;
        }
        // A point without a name is labelled by its 1-based number: point 0 gives "Preset :1".
        button->presetName = point.name.isEmpty()
            ? QStringLiteral("Preset :") + QString::number(i + 1)
            : point.name;
    }
}

QColor BoardsEditor::iconPixelColour(const QImage *icon)
{
    // A null icon, or one smaller than 2 by 2, has no pixel (1, 1).
    if (!icon || icon->width() < 2 || icon->height() < 2)
        return QColor();
    // A button is drawn opaque and stored as "#rrggbb": the pixel's alpha
    // (icons are drawn on a transparent ground) would make it see-through
    // now and black after a reload, and hide a black pixel from the preset
    // rule.
    QColor colour = icon->pixelColor(1, 1);
    colour.setAlpha(255);
    return colour;
}

void BoardsEditor::linkSelectedItems(BoardItem &button)
{
    // Selected ids with no item or no board are skipped. Colour and spot items are linked bare,
    // and GENERATOR and TIMELINE buttons carry their current slider values. MACRO buttons and
    // faders are not linked.
    for (const QString &id : std::as_const(m_session.selection)) {
        const BoardItem *item = m_session.project.items.value(id);
        if (!item)
            continue;
        const Board *board = m_session.boardOf(*item);
        if (!board)
            continue;
        LinkedItem link;
        link.itemId = id;
        if (board->type == ColorsBoard || board->type == SpotsBoard) {
            button.linkedItems.append(link);
        } else if (board->type == ButtonsBoard
            && (item->type == kGenerator || item->type == kTimeLine)) {
            link.speedSliderValue = item->speedSliderValue;
            link.shiftSliderValue = item->shiftSliderValue;
            link.faderSliderValue = item->faderSliderValue;
            button.linkedItems.append(link);
        }
    }
}

void BoardsEditor::moveItem(short page, short board, short fromIndex, short destIndex)
{
    QMutexLocker locker(&live()->mutex());
    Board *b = m_session.boardAt(page, board);
    // Both indexes must lie inside the list; a single index outside it changes nothing.
    if (!b || fromIndex < 0 || fromIndex >= b->itemIds.size() || destIndex < 0
        || destIndex >= b->itemIds.size())
        return;
    // Moving index 0 to 2 in [a, b, c] gives [b, c, a]; renumbering then gives each listed item
    // its new index.
    b->itemIds.move(fromIndex, destIndex);
    m_session.project.renumberBoardItems(page, board);
}

void BoardsEditor::moveItemToPageBoard(QString itemId, short page, short board)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session.project.items.value(itemId);
    if (!item)
        return;
    Board *from = m_session.boardOf(*item);
    Board *to = m_session.boardAt(page, board);
    // Items move only between boards of the same type, since each type uses its own fields of the
    // record.
    if (!from || !to || from->type != to->type)
        return;
    const qint16 oldPage = item->page;
    const qint16 oldBoard = item->board;
    // The stored position is used only when the list really holds the id there; otherwise every
    // entry of the id is removed.
    if (item->position >= 0 && item->position < from->itemIds.size()
        && from->itemIds.at(item->position) == itemId)
        from->itemIds.removeAt(item->position);
    else
        from->itemIds.removeAll(itemId);
    // The old board is renumbered from the saved page and board, before the item's own page and
    // board are overwritten.
    m_session.project.renumberBoardItems(oldPage, oldBoard);
    item->page = page;
    item->board = board;
    // The item goes to the end of the target list, so its position is the list's size before the
    // append. A move within the same board therefore sends it to the end.
    item->position = qint16(to->itemIds.size());
    to->itemIds.append(itemId);
}

bool BoardsEditor::changeItemId(QString itemId, QString id)
{
    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    // An empty id, or one already in use, is refused before anything changes.
    if (id.isEmpty() || m_session.project.items.contains(id))
        return false;
    BoardItem *item = m_session.project.items.value(itemId);
    if (!item)
        return false;
    if (Board *board = m_session.boardOf(*item)) {
        // The board's list follows the same rule as moveItemToPageBoard: the entry at the item's
        // position if it matches, otherwise every matching entry.
        if (item->position >= 0 && item->position < board->itemIds.size()
            && board->itemIds.at(item->position) == itemId)
            board->itemIds[item->position] = id;
        else
            for (QString &listed : board->itemIds) {
                if (listed == itemId)
                    listed = id;
            }
    }
    // rekey moves the record's node without copying it, so pointers the engine and screens hold
    // still reach it, now under the new id.
    m_session.project.items.rekey(itemId, id);

    // Everything that names the item follows it: a trigger left on the old
    // id would fire nothing and be dropped at the next save.
    for (auto &[otherId, other] : m_session.project.items) {
        if (other.masterSpeed == itemId)
            other.masterSpeed = id;
        for (LinkedItem &link : other.linkedItems) {
            if (link.itemId == itemId)
                link.itemId = id;
        }
    }
    for (QString &selected : m_session.selection) {
        if (selected == itemId)
            selected = id;
    }
    // The MIDI triggers, the engine's active channel faders, its scenes (by item and by master
    // speed) and its timeline button follow the new id as well.
    m_session.context()->midiItemTriggers()->renameItemTriggers(itemId, id);
    QSet<QString> &active = engine->getActiveChannelFaders();
    if (active.remove(itemId))
        active.insert(id);
    for (LiveScene &scene : engine->getScenes()) {
        if (scene.itemId == itemId)
            scene.itemId = id;
        if (scene.masterSpeed == itemId)
            scene.masterSpeed = id;
    }
    if (engine->getTimeLineButtonId() == itemId)
        engine->setTimeLineButtonId(id);

    // A renamed SPEED fader: its buttons name it as master speed.
    BoardItem *renamed = m_session.project.items.value(id);
    const Board *board = renamed ? m_session.boardOf(*renamed) : nullptr;
    // A SPEED fader lists the buttons it drives as its linked items, and each of those buttons is
    // given the new id as master speed.
    if (board && board->type == FadersBoard && renamed->faderType == kSpeedFader) {
        for (const LinkedItem &link : std::as_const(renamed->linkedItems)) {
            if (BoardItem *button = m_session.project.items.value(link.itemId))
                button->masterSpeed = id;
        }
    }
    return true;
}

// ---- settings of any item ----

#define BOARDS_SET_FIELD(field, value)                                                             \
    do {                                                                                           \
        QMutexLocker locker(&live()->mutex());                                                     \
        if (BoardItem *item = editedItem(itemId))                                                  \
            item->field = (value);                                                                 \
    } while (false)

// Each setter below locks the engine, looks the item up by itemId and writes one field; an unknown
// id writes nothing.
void BoardsEditor::setItemName(QString itemId, QString name)
{
    BOARDS_SET_FIELD(name, name);
}

void BoardsEditor::setItemColor(QString itemId, QColor color)
{
    BOARDS_SET_FIELD(color, color);
}

void BoardsEditor::setItemDuration(QString itemId, int value)
{
    BOARDS_SET_FIELD(duration, qint32(value));
}

PictureFile::Verdict BoardsEditor::setItemImage(QString itemId, QString image)
{
    const ShowPaths *paths = m_session.context()->showPaths();
    // The path is turned by ShowPaths into the form the item's image field keeps; an empty result
    // skips the check and clears the picture.
    const QString stored = paths->toLightShowRelativePath(image);
    QString former;
    {
        QMutexLocker locker(&live()->mutex());
        const BoardItem *item = editedItem(itemId);
        if (!item)
            return PictureFile::NotStored;
        former = item->image;
    }
    // The picture the item has passes again as it is, found or not (a show
    // made elsewhere). Another file must be a picture, judged as the model's
    // picture and the plan's background are, its pixels decoded: with the
    // engine's lock let go, which the decoding would hold up.
    if (!stored.isEmpty() && stored != former) {
        const PictureFile::Verdict verdict
            = PictureFile::read(paths->toLightShowAbsolutePath(stored, false)).verdict;
        if (verdict != PictureFile::Accepted)
            return verdict;
    }
    // The item is looked up again once the lock is retaken: it may have been removed while the
    // file was read, which gives NotStored.
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = editedItem(itemId);
    if (!item)
        return PictureFile::NotStored;
    item->image = stored;
    return PictureFile::Accepted;
}

void BoardsEditor::setItemsColor(QColor color)
{
    QMutexLocker locker(&live()->mutex());
    for (auto &[id, item] : m_session.project.items) {
        if (!item.selected)
            continue;
        // A valid colour goes to every selected item. An invalid one resets buttons and faders to
        // their type's default and leaves colour and spot items as they are.
        if (color.isValid()) {
            item.color = color;
            continue;
        }
        const Board *board = m_session.boardOf(item);
        if (!board)
            continue;
        if (board->type == ButtonsBoard)
            item.color = BoardsSession::buttonDefaultColor();
        else if (board->type == FadersBoard)
            item.color = BoardsSession::faderDefaultColor();
    }
}

// ---- button settings ----

#define BOARDS_SET_BUTTON(field, value)                                                            \
    do {                                                                                           \
        const QString &itemId = buttonId;                                                          \
        BOARDS_SET_FIELD(field, value);                                                            \
    } while (false)

void BoardsEditor::setButtonAutoStart(QString buttonId, bool value)
{
    // BOARDS_SET_BUTTON names buttonId as itemId for BOARDS_SET_FIELD, so the button setters share
    // its lookup and lock.
    BOARDS_SET_BUTTON(autoStart, value);
}

void BoardsEditor::setButtonFadeIn(QString buttonId, bool value)
{
    BOARDS_SET_BUTTON(fadeIn, value);
}

void BoardsEditor::setButtonFadeOut(QString buttonId, bool value)
{
    BOARDS_SET_BUTTON(fadeOut, value);
}

void BoardsEditor::setButtonFlash(QString buttonId, bool value)
{
    BOARDS_SET_BUTTON(flash, value);
}

void BoardsEditor::setButtonHTP(QString buttonId, bool value)
{
    BOARDS_SET_BUTTON(htp, value);
}

void BoardsEditor::setButtonRelative(QString buttonId, bool value)
{
    BOARDS_SET_BUTTON(relative, value);
}

void BoardsEditor::setButtonKey(QString buttonId, short value)
{
    BOARDS_SET_BUTTON(key, qint16(value));
}

void BoardsEditor::setButtonMainChannel(QString buttonId, short channel)
{
    BOARDS_SET_BUTTON(mainChannel, qint16(channel));
}

void BoardsEditor::setButtonNbLoops(QString buttonId, short value)
{
    BOARDS_SET_BUTTON(nbLoops, qint16(value));
}

void BoardsEditor::setButtonPriority(QString buttonId, short value)
{
    BOARDS_SET_BUTTON(priority, quint8(value));
}

void BoardsEditor::setButtonSpeedMode(QString buttonId, short value)
{
    BOARDS_SET_BUTTON(speedMode, quint8(value));
}

void BoardsEditor::setButtonSpeedStep(QString buttonId, float value)
{
    BOARDS_SET_BUTTON(speedStep, value);
}

void BoardsEditor::setButtonSpeedTrigger(QString buttonId, short value)
{
    BOARDS_SET_BUTTON(speedTrigger, quint8(value));
}

void BoardsEditor::setButtonFaderSlider(QString buttonId, bool value)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *button = editedItem(buttonId);
    if (!button)
        return;
    // The range is reset to 0..100 whether the slider is turned on or off; the current value is
    // kept.
    button->faderSlider = value;
    button->faderSliderFrom = 0;
    button->faderSliderTo = 100;
}

void BoardsEditor::setButtonSpeedSlider(QString buttonId, bool value)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *button = editedItem(buttonId);
    if (!button)
        return;
    button->speedSlider = value;
    // The speed slider's range is -400..400, and turning it off also brings its value back to 0.
    button->speedSliderFrom = -400;
    button->speedSliderTo = 400;
    if (!value)
        button->speedSliderValue = 0;
}

void BoardsEditor::setButtonShiftSlider(QString buttonId, bool value)
{
    QString path;
    {
        QMutexLocker locker(&live()->mutex());
        BoardItem *button = editedItem(buttonId);
        if (!button)
            return;
        button->shiftSlider = value;
        // Turning the slider off only clears the flag; turning it on reads the button's generator
        // project to set the range.
        if (!value)
            return;
        path = button->path;
    }
    // Loaded without the lock: the engine's cycle must not wait for a file.
    GeneratorProject project;
    if (!m_session.context()->generator()->loadProject(path, project, false))
        return;
    QMutexLocker locker(&live()->mutex());
    // The button is looked up again after the file is read, since it may have been removed
    // meanwhile.
    BoardItem *button = editedItem(buttonId);
    if (!button)
        return;
    const int fixtures = project.fixtures.size();
    button->shiftSliderFrom = 0;
    // The range 0..100 is split by the fixture count: 4 fixtures give 0..25. No fixtures count as
    // one (0..100), and more than 100 give 0..0.
    button->shiftSliderTo = fixtures > 100 ? 0 : qint16(100 / (fixtures == 0 ? 1 : fixtures));
    // A main channel the project lacks keeps the value.
    if (button->mainChannel >= 0 && button->mainChannel < project.channels.size())
        button->shiftSliderValue = qint16(project.channels[button->mainChannel].Shift);
}

void BoardsEditor::updateMacroButton(QString buttonId)
{
    QMutexLocker locker(&live()->mutex());
    // The links of the current selection are appended after the button's existing links.
    if (BoardItem *button = editedItem(buttonId))
        linkSelectedItems(*button);
}

#undef BOARDS_SET_BUTTON
#undef BOARDS_SET_FIELD

// ---- selection ----

void BoardsEditor::selectItem(QString itemId, bool value)
{
    qint16 page = 0;
    qint16 board = 0;
    qint16 position = 0;
    {
        QMutexLocker locker(&live()->mutex());
        BoardItem *item = editedItem(itemId);
        if (!item)
            return;
        item->selected = value;
        // Selecting appends the id to the session's selection, and unselecting removes its first
        // entry.
        if (value)
            m_session.selection.append(itemId);
        else
            m_session.selection.removeOne(itemId);
        page = item->page;
        board = item->board;
        position = item->position;
    }
    // The item's place was copied out under the lock, so the signal goes out with the lock
    // released. The last argument is 1 when selected, 0 when not.
    emit m_session.notifier().itemSelected(page, board, position, short(value ? 1 : 0));
}

void BoardsEditor::unselectItems()
{
    // Collects the place of each selected item while clearing its flag. The selection list is
    // emptied under the same lock.
    QList<std::tuple<short, short, short>> unselected;
    QMutexLocker locker(&live()->mutex());
    for (auto &[id, item] : m_session.project.items) {
        if (!item.selected)
            continue;
        item.selected = false;
        unselected.append({item.page, item.board, item.position});
    }
    m_session.selection.clear();
    locker.unlock();
    // Emitted once the items are consistent: a handler may read them.
    for (const auto &[page, board, position] : std::as_const(unselected))
        emit m_session.notifier().itemSelected(page, board, position, 0);
}

// ---- questions of the settings dialogs ----

QStringList BoardsEditor::getItemLinkedList(QString itemId)
{
    QStringList lines;
    const BoardItem *item = editedItem(itemId);
    if (!item)
        return lines;
    // There is one line per link, in link order. A colour item shows as "<board> - Color -
    // #rrggbb", a spot as "<board> - Spot - <name>", and anything else as "<board> - <name>".
    for (const LinkedItem &link : item->linkedItems) {
        const BoardItem *linked = m_session.project.items.value(link.itemId);
        const Board *board = linked ? m_session.boardOf(*linked) : nullptr;
        // Every link gets its line: the dialog deletes by row.
        if (!board) {
            lines.append(link.itemId);
            continue;
        }
        switch (board->type) {
        case ColorsBoard:
            lines.append(board->name + QStringLiteral(" - Color - ")
                + linked->color.name(QColor::HexRgb).toLower());
            break;
        case SpotsBoard:
            lines.append(board->name + QStringLiteral(" - Spot - ") + linked->name);
            break;
        default:
            lines.append(board->name + QStringLiteral(" - ") + linked->name);
            break;
        }
    }
    return lines;
}

void BoardsEditor::delItemLinkedButton(QString itemId, short index)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = editedItem(itemId);
    // An index outside the item's links changes nothing.
    if (!item || index < 0 || index >= item->linkedItems.size())
        return;
    const Board *board = m_session.boardOf(*item);
    // When the item is a SPEED fader, the linked button stops naming it as master speed before the
    // link is removed.
    if (board && board->type == FadersBoard && item->faderType == kSpeedFader) {
        if (BoardItem *button = m_session.project.items.value(item->linkedItems.at(index).itemId))
            button->masterSpeed.clear();
    }
    item->linkedItems.removeAt(index);
}

QStringList BoardsEditor::getButtonChannelsList(QString buttonId)
{
    // Only a GENERATOR button on a buttons board has channels; any other id gives an empty list.
    const BoardItem *button = m_session.itemOnBoard(buttonId, ButtonsBoard);
    if (!button || button->type != kGenerator)
        return {};
    return getGeneratorChannelsList(button->path);
}

QStringList BoardsEditor::getButtonPresetsList(QString buttonId, short channel)
{
    const BoardItem *button = m_session.itemOnBoard(buttonId, ButtonsBoard);
    if (!button || button->type != kGenerator)
        return {};
    GeneratorProject project;
    // The project is read without the engine's lock. An unreadable project, or a channel index
    // outside it, gives an empty list.
    if (!m_session.context()->generator()->loadProject(button->path, project, false))
        return {};
    if (channel < 0 || channel >= project.channels.size())
        return {};
    return m_session.context()->generator()->getChannelPointsStringList(project, channel);
}

QStringList BoardsEditor::getGeneratorChannelsList(QString path)
{
    GeneratorProject project;
    // A project that cannot be loaded gives an empty list.
    if (!m_session.context()->generator()->loadProject(path, project, false))
        return {};
    return m_session.context()->generator()->getChannelsStringList(project);
}
