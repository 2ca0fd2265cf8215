// The boards editor: the lists the boards screens draw the open project
// from. Each call builds fresh maps; nothing in the project changes.

#include "BoardsEditor.h"

#include "BoardsSession.h"

#include "BoardsContext.h"
#include "Fixtures.h"
#include "Live.h"
#include "PictureFile.h"

#include <QMutexLocker>
#include <QUrl>
#include <QVariantMap>

namespace {
// Numbers go to the screens as 32-bit signed integers.
QVariant number(int value)
{
    return QVariant(value);
}
} // namespace

// Turns the picture name stored on an item into the absolute form the dialogs show; an item
// without a picture yields an empty string and the path lookup is skipped.
QString BoardsEditor::imageUrl(const QString &image) const
{
    if (image.isEmpty())
        return QString();
    return m_session.context()->showPaths()->toLightShowAbsolutePath(image, true);
}

// Runs after a list is built: each entry is copied out as a map, gains a picture key worked out
// from its image key, and is written back in place, so the list keeps its order and length.
void BoardsEditor::addDrawablePictures(QVariantList *list)
{
    // Judged with the engine's lock let go: a picture's first judging reads
    // its file. "image" names the item's picture as stored, for the settings
    // dialogs; "picture" is what a tile may draw, empty for a picture beyond
    // the bounds, which is drawn as missing.
    for (QVariant &entry : *list) {
        // QVariant holds the map by value, so the entry is rebuilt and assigned back; editing the
        // copy alone would leave the list unchanged.
        QVariantMap map = entry.toMap();
        map.insert(QStringLiteral("picture"), tilePicture(map.value("image").toString()));
        entry = map;
    }
}

// Resolves the name with the second argument false, unlike imageUrl, and hands the path to
// PictureFile::drawableUrl, whose result a tile draws; an empty name stays empty with no lookup at
// all.
QString BoardsEditor::tilePicture(const QString &url) const
{
    if (url.isEmpty())
        return QString();
    return PictureFile::drawableUrl(
        m_session.context()->showPaths()->toLightShowAbsolutePath(url, false));
}

// Unlike tilePicture, this reads the file through PictureFile::read and returns a URL only on an
// Accepted verdict; any other verdict, or an empty name, gives an empty string.
QString BoardsEditor::drawablePicture(const QString &url) const
{
    if (url.isEmpty())
        return QString();
    // The one picture a dialog shows is judged as Ok judges it: decoded, so
    // that the preview never draws what the item would refuse.
    const QString path = m_session.context()->showPaths()->toLightShowAbsolutePath(url, false);
    if (PictureFile::read(path).verdict != PictureFile::Accepted)
        return QString();
    // A local file URL, so the preview loads the same file that was just judged.
    return QUrl::fromLocalFile(path).toString();
}

// Builds one map per board on the page, in board order; each carries its page and index, so a
// screen can name it in later calls, plus the keys of its type and a model of its items.
QVariantList BoardsEditor::getBoardsList(short page)
{
    QVariantList list;
    // The engine's worker changes the pressed flags.
    QMutexLocker locker(&live()->mutex());
    // An out-of-range page yields an empty list rather than an error; page is signed, so negative
    // values are caught here too.
    if (page < 0 || page >= m_session.project.pages.size())
        return list;
    const QList<Board> &boards = m_session.project.pages.at(page).boards;
    // The per-type list calls below lock the same mutex again; it is a recursive mutex, so they
    // run under this outer hold and the whole page is read as one snapshot.
    for (qint16 index = 0; index < boards.size(); ++index) {
        const Board &board = boards.at(index);
        QVariantMap map;
        map.insert(QStringLiteral("page"), number(page));
        map.insert(QStringLiteral("board"), number(index));
        map.insert(QStringLiteral("name"), board.name);
        map.insert(QStringLiteral("type"), number(board.type));
        switch (board.type) {
        case ButtonsBoard:
            map.insert(QStringLiteral("solo"), board.solo);
            map.insert(QStringLiteral("radio"), board.radio);
            map.insert(QStringLiteral("chase"), board.chase);
            map.insert(QStringLiteral("fadeInTime"), number(board.fadeInTime));
            map.insert(QStringLiteral("fadeOutTime"), number(board.fadeOutTime));
            map.insert(QStringLiteral("maxItemsInLine"), number(board.maxItemsInLine));
            map.insert(QStringLiteral("model"), getButtonsList(page, index));
            break;
        case FadersBoard:
            map.insert(QStringLiteral("maxItemsInLine"), number(board.maxItemsInLine));
            map.insert(QStringLiteral("model"), getFadersList(page, index));
            break;
        case ColorsBoard:
            map.insert(QStringLiteral("maxItemsInLine"), number(board.maxItemsInLine));
            map.insert(QStringLiteral("group"), board.group);
            map.insert(QStringLiteral("color"), board.color);
            map.insert(QStringLiteral("activated"), board.activated);
            map.insert(QStringLiteral("model"), getColorsList(page, index));
            break;
        case SpotsBoard: {
            const Fixtures *fixtures = m_session.context()->fixtures();
            // The board keeps a fixture id; the screen gets the fixture's name, empty when the
            // show has no fixtures registry or no fixture has that id.
            const Fixture *fixture = fixtures ? fixtures->fixtureById(board.fixture) : nullptr;
            map.insert(QStringLiteral("maxItemsInLine"), number(board.maxItemsInLine));
            map.insert(QStringLiteral("fixture"), fixture ? fixture->name : QString());
            map.insert(QStringLiteral("pan"), number(board.pan));
            map.insert(QStringLiteral("tilt"), number(board.tilt));
            map.insert(QStringLiteral("activated"), board.activated);
            map.insert(QStringLiteral("model"), getSpotsList(page, index));
            break;
        }
        default:
            // A type no screen knows: only the keys every board has.
            map.insert(QStringLiteral("maxItemsInLine"), number(board.maxItemsInLine));
            // The model key is kept, as an empty list, so screens reading it find zero items
            // rather than a missing key.
            map.insert(QStringLiteral("model"), QVariantList());
            break;
        }
        list.append(map);
    }
    return list;
}

// Resolves a board's item ids to item pointers in list order; an unknown page or board gives an
// empty list, and ids with no item in the project are skipped. It takes no lock, so callers hold
// the engine's lock while they use the pointers.
QList<const BoardItem *> BoardsEditor::listedItems(qint16 page, qint16 board)
{
    QList<const BoardItem *> listed;
    const Board *b = m_session.boardAt(page, board);
    if (!b)
        return listed;
    for (const QString &id : b->itemIds) {
        if (const BoardItem *item = m_session.project.items.value(id))
            listed.append(item);
    }
    return listed;
}

// One map per button with every field its tile and settings dialog read; flags such as pressed are
// written by the engine's worker, so the lock is held for the whole walk.
QVariantList BoardsEditor::getButtonsList(short page, short board)
{
    QVariantList list;
    QMutexLocker locker(&live()->mutex());
    for (const BoardItem *item : listedItems(page, board)) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), item->id);
        map.insert(QStringLiteral("name"), item->name);
        map.insert(QStringLiteral("selected"), item->selected);
        map.insert(QStringLiteral("color"), item->color);
        map.insert(QStringLiteral("image"), imageUrl(item->image));
        // isIcon is not stored on the item: it is true exactly when the item carries a non-null
        // icon image.
        map.insert(QStringLiteral("isIcon"), !item->icon.isNull());
        map.insert(QStringLiteral("icon"), item->icon);
        map.insert(QStringLiteral("type"), number(item->type));
        map.insert(QStringLiteral("path"), item->path);
        map.insert(QStringLiteral("pressed"), item->pressed);
        map.insert(QStringLiteral("nbLoops"), number(item->nbLoops));
        map.insert(QStringLiteral("duration"), number(item->duration));
        map.insert(QStringLiteral("priority"), number(item->priority));
        map.insert(QStringLiteral("flash"), item->flash);
        map.insert(QStringLiteral("autoStart"), item->autoStart);
        map.insert(QStringLiteral("htp"), item->htp);
        map.insert(QStringLiteral("relative"), item->relative);
        map.insert(QStringLiteral("fadeIn"), item->fadeIn);
        map.insert(QStringLiteral("fadeOut"), item->fadeOut);
        map.insert(QStringLiteral("faderSlider"), item->faderSlider);
        map.insert(QStringLiteral("faderSliderFrom"), number(item->faderSliderFrom));
        map.insert(QStringLiteral("faderSliderTo"), number(item->faderSliderTo));
        map.insert(QStringLiteral("faderSliderValue"), number(item->faderSliderValue));
        map.insert(QStringLiteral("key"), number(item->key));
        map.insert(QStringLiteral("speedSlider"), item->speedSlider);
        map.insert(QStringLiteral("speedSliderFrom"), number(item->speedSliderFrom));
        map.insert(QStringLiteral("speedSliderTo"), number(item->speedSliderTo));
        map.insert(QStringLiteral("speedSliderValue"), number(item->speedSliderValue));
        map.insert(QStringLiteral("mainChannel"), number(item->mainChannel));
        map.insert(QStringLiteral("shiftSlider"), item->shiftSlider);
        map.insert(QStringLiteral("shiftSliderFrom"), number(item->shiftSliderFrom));
        map.insert(QStringLiteral("shiftSliderTo"), number(item->shiftSliderTo));
        map.insert(QStringLiteral("shiftSliderValue"), number(item->shiftSliderValue));
        map.insert(QStringLiteral("preset"), number(item->preset));
        map.insert(QStringLiteral("presetName"), item->presetName);
        map.insert(QStringLiteral("speedMode"), number(item->speedMode));
        // Unlike the other numbers, speedStep does not go through number(), so it keeps its own
        // type in the map.
        map.insert(QStringLiteral("speedStep"), QVariant(item->speedStep));
        map.insert(QStringLiteral("speedTrigger"), number(item->speedTrigger));
        list.append(map);
    }
    // This function's hold on the lock is let go before addDrawablePictures; after this point only
    // the finished maps are touched.
    locker.unlock();
    addDrawablePictures(&list);
    return list;
}

// Returns the icon by value for an id, or a null QImage when no item has that id; the item's kind
// is not checked.
QImage BoardsEditor::getButtonIcon(QString id)
{
    QMutexLocker locker(&live()->mutex());
    const BoardItem *item = m_session.project.items.value(id);
    return item ? item->icon : QImage();
}

// Fader tiles get the fader's own type under the key type, plus control and the from, to and value
// numbers; as with buttons, pictures are added after this function's hold on the lock ends.
QVariantList BoardsEditor::getFadersList(short page, short board)
{
    QVariantList list;
    QMutexLocker locker(&live()->mutex());
    for (const BoardItem *item : listedItems(page, board)) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), item->id);
        map.insert(QStringLiteral("name"), item->name);
        map.insert(QStringLiteral("selected"), item->selected);
        map.insert(QStringLiteral("color"), item->color);
        map.insert(QStringLiteral("image"), imageUrl(item->image));
        map.insert(QStringLiteral("type"), number(item->faderType));
        map.insert(QStringLiteral("control"), number(item->control));
        map.insert(QStringLiteral("from"), number(item->from));
        map.insert(QStringLiteral("to"), number(item->to));
        map.insert(QStringLiteral("value"), number(item->value));
        list.append(map);
    }
    locker.unlock();
    addDrawablePictures(&list);
    return list;
}

// Color items carry no image key, so no picture pass follows and the lock is held until the list
// is returned.
QVariantList BoardsEditor::getColorsList(short page, short board)
{
    QVariantList list;
    QMutexLocker locker(&live()->mutex());
    for (const BoardItem *item : listedItems(page, board)) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), item->id);
        map.insert(QStringLiteral("selected"), item->selected);
        map.insert(QStringLiteral("color"), item->color);
        map.insert(QStringLiteral("pressed"), item->pressed);
        map.insert(QStringLiteral("key"), number(item->key));
        list.append(map);
    }
    return list;
}

// Spot items add pan and tilt to the color keys and also carry no image, so, as in getColorsList,
// the lock stays held to the end.
QVariantList BoardsEditor::getSpotsList(short page, short board)
{
    QVariantList list;
    QMutexLocker locker(&live()->mutex());
    for (const BoardItem *item : listedItems(page, board)) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), item->id);
        map.insert(QStringLiteral("name"), item->name);
        map.insert(QStringLiteral("selected"), item->selected);
        map.insert(QStringLiteral("color"), item->color);
        map.insert(QStringLiteral("pressed"), item->pressed);
        map.insert(QStringLiteral("key"), number(item->key));
        map.insert(QStringLiteral("pan"), number(item->pan));
        map.insert(QStringLiteral("tilt"), number(item->tilt));
        list.append(map);
    }
    return list;
}
