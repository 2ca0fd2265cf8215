// The boards editor: editing pages and boards, deleting items, and saving.
//
// The engine's worker reads the open project while it chases and releases
// (a board's item list and flags, items by id, a master-speed fader), so
// every change here holds the engine's lock. A pressed button is released
// before it goes, without the lock: a TIMELINE button's release waits for
// its timeline to stop, and the cycle must not wait with it.

#include "BoardsEditor.h"

#include "BoardsPlayback.h"
#include "BoardsSession.h"

#include "Boards.h"
#include "BoardsContext.h"
#include "Groups.h"
#include "Live.h"

#include <QMutexLocker>

#include <utility>

namespace {
// Values of an item's faderType that delFader tells apart; any other value deletes the item with
// no live clean-up.
constexpr quint8 kDimmerFader = 0;
constexpr quint8 kSpeedFader = 1;
constexpr quint8 kChannelFader = 2;

// A chase can press a button again while the releases run unlocked; after
// this many rounds the rest is released under the lock.
constexpr int kReleaseRounds = 3;

// addBoard indexes this directly with the board type to start a new board's default name.
const char *const kBoardWords[] = {"Buttons", "Faders", "Colors", "Spots"};
} // namespace

// Holds references only, so the session and the playback must outlive the editor.
BoardsEditor::BoardsEditor(BoardsSession &session, BoardsPlayback &playback)
    : m_session(session)
    , m_playback(playback)
{
}

// ---- helpers ----

Live *BoardsEditor::live() const
{
    return m_session.live();
}

// Writes each item's page, board and position from where its id sits in the page's lists, so the
// numbers stored on items match the lists after boards move. Example: ids [a, b] on board 0 and
// [c] on board 1 give a at (page, 0, 0), b at (page, 0, 1) and c at (page, 1, 0). Ids with no item
// are skipped, and an out-of-range page does nothing.
void BoardsEditor::reindexPage(qint16 page)
{
    if (page < 0 || page >= m_session.project.pages.size())
        return;
    const QList<Board> &boards = m_session.project.pages.at(page).boards;
    for (qint16 b = 0; b < boards.size(); ++b) {
        const QStringList &ids = boards.at(b).itemIds;
        for (qint16 position = 0; position < ids.size(); ++position) {
            if (BoardItem *item = m_session.project.items.value(ids.at(position))) {
                item->page = page;
                item->board = b;
                item->position = position;
            }
        }
    }
}

// Keeps, in input order, only the ids that name an item on a buttons board whose pressed flag is
// set.
QStringList BoardsEditor::pressedButtons(const QStringList &ids)
{
    QStringList pressed;
    for (const QString &id : ids) {
        const BoardItem *item = m_session.itemOnBoard(id, ButtonsBoard);
        if (item && item->pressed)
            pressed.append(id);
    }
    return pressed;
}

// ids is a function, not a list, so each round reads the current ids after the previous round's
// unlocked releases. Example: round 0 finds a and b pressed, unlocks, releases both and relocks;
// if a chase pressed a in the meantime, round 1 releases it again. It always returns with the
// locker held, early once nothing is pressed.
void BoardsEditor::releaseButtonsUnlocked(
    const std::function<QStringList()> &ids, QMutexLocker<QRecursiveMutex> &locker)
{
    for (int round = 0; round < kReleaseRounds; ++round) {
        const QStringList pressed = pressedButtons(ids());
        if (pressed.isEmpty())
            return;
        locker.unlock();
        for (const QString &id : pressed)
            m_playback.releaseButton(id, true);
        locker.relock();
    }
}

// Turns off an activated color or spot board's live output, deletes every item with the release
// its type needs, then drops the board and renumbers the page. It does not lock itself; both its
// callers here hold the engine's lock.
void BoardsEditor::removeBoard(qint16 page, qint16 board)
{
    Board *b = m_session.boardAt(page, board);
    if (!b)
        return;
    if (b->type == ColorsBoard && b->activated)
        m_playback.enableBoardColor(page, board, false);
    else if (b->type == SpotsBoard && b->activated)
        m_playback.enableBoardSpot(page, board, false);

    // Each deletion shortens the board's list: walk a copy.
    const quint8 type = b->type;
    const QStringList ids = b->itemIds;
    for (const QString &id : ids) {
        const BoardItem *item = m_session.project.items.value(id);
        if (!item)
            continue;
        // Faders go through delFader, which drops their live entries before deleting; the other
        // types release a pressed item first, then delete it.
        switch (type) {
        case ButtonsBoard:
            if (item->pressed)
                m_playback.releaseButton(id, true);
            deleteItem(id);
            break;
        case FadersBoard:
            delFader(id);
            break;
        case ColorsBoard:
            if (item->pressed)
                m_playback.releaseColor(id);
            deleteItem(id);
            break;
        case SpotsBoard:
            if (item->pressed)
                m_playback.releaseSpot(id);
            deleteItem(id);
            break;
        default:
            deleteItem(id);
            break;
        }
    }

    // The deletions ran through other methods, so the board is checked again before it is taken
    // out; if it is gone, nothing more happens.
    if (!m_session.boardAt(page, board))
        return;
    m_session.project.pages[page].boards.removeAt(board);
    // Removing a board shifts the later boards down by one index, so every item on the page is
    // renumbered.
    reindexPage(page);
}

// ---- item deletion ----

void BoardsEditor::deleteItem(const QString &itemId)
{
    // Removes an item from the MIDI triggers, its board's list, the project and the selection,
    // using the page, board and position stored on the item; an unknown id does nothing.
    QMutexLocker locker(&live()->mutex());
    const BoardItem *item = m_session.project.items.value(itemId);
    if (!item)
        return;
    const qint16 page = item->page;
    const qint16 board = item->board;
    const qint16 position = item->position;
    delItemMidiTriggers(itemId);
    // The stored position is tried first; if it is out of range or names another id, every copy of
    // the id is removed from the list instead. Example: position 2 while the id sits at 1 falls
    // through to removeAll, which finds it.
    if (Board *b = m_session.boardAt(page, board)) {
        if (position >= 0 && position < b->itemIds.size() && b->itemIds.at(position) == itemId)
            b->itemIds.removeAt(position);
        else
            b->itemIds.removeAll(itemId);
    }
    m_session.project.items.remove(itemId);
    // A deleted item is no longer selected: a MACRO made later would link
    // an id that names nothing.
    m_session.selection.removeAll(itemId);
    m_session.project.renumberBoardItems(page, board);
}

// Triggers are removed by the id stored on the item, and only when the id names an item.
void BoardsEditor::delItemMidiTriggers(QString itemId)
{
    const BoardItem *item = m_session.project.items.value(itemId);
    if (!item)
        return;
    const QString id = item->id;
    m_session.context()->midiItemTriggers()->removeItemTriggers(id);
}

// A pressed button is released outside the lock first; it is then looked up again because other
// calls may change it while the lock is let go, and a button still pressed is released before
// deletion.
void BoardsEditor::delButton(QString buttonId)
{
    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    if (!m_session.itemOnBoard(buttonId, ButtonsBoard))
        return;
    releaseButtonsUnlocked([&] { return QStringList {buttonId}; }, locker);
    const BoardItem *item = m_session.itemOnBoard(buttonId, ButtonsBoard);
    if (!item)
        return;
    if (item->pressed)
        m_playback.releaseButton(buttonId, true);
    deleteItem(buttonId);
}

void BoardsEditor::delFader(QString buttonId)
{
    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    BoardItem *fader = m_session.itemOnBoard(buttonId, FadersBoard);
    if (!fader)
        return;
    // Dimmer and channel faders own an entry in the engine's fader lists; std::exchange clears the
    // item's pointer before the entry goes, and remove_if matches by address, so only this fader's
    // entry is removed even if another has equal values.
    switch (fader->faderType) {
    case kDimmerFader:
        if (LiveFader *entry = std::exchange(fader->liveFader, nullptr))
            engine->getDimmerFaders().remove_if(
                [entry](const LiveFader &f) { return &f == entry; });
        break;
    // A speed fader has no live entry; instead each button it is linked to has its masterSpeed
    // cleared, so none keeps a speed from a fader that is gone.
    case kSpeedFader:
        for (const LinkedItem &link : std::as_const(fader->linkedItems)) {
            if (BoardItem *button = m_session.project.items.value(link.itemId))
                button->masterSpeed.clear();
        }
        break;
    case kChannelFader:
        if (LiveFader *entry = std::exchange(fader->liveFader, nullptr))
            engine->getChannelFaders().remove_if(
                [entry](const LiveFader &f) { return &f == entry; });
        // A channel fader is also dropped from the active set, keyed by its id.
        engine->getActiveChannelFaders().remove(buttonId);
        break;
    default:
        break;
    }
    deleteItem(buttonId);
}

// Colors and spots are released while the lock is held, unlike buttons.
void BoardsEditor::delColor(QString buttonId)
{
    QMutexLocker locker(&live()->mutex());
    const BoardItem *item = m_session.itemOnBoard(buttonId, ColorsBoard);
    if (!item)
        return;
    if (item->pressed)
        m_playback.releaseColor(buttonId);
    deleteItem(buttonId);
}

void BoardsEditor::delSpot(QString buttonId)
{
    QMutexLocker locker(&live()->mutex());
    const BoardItem *item = m_session.itemOnBoard(buttonId, SpotsBoard);
    if (!item)
        return;
    if (item->pressed)
        m_playback.releaseSpot(buttonId);
    deleteItem(buttonId);
}

// ---- pages ----

void BoardsEditor::delPage(short page)
{
    // Releases pressed buttons from every board of the page outside the lock, then removes its
    // boards and the page itself, and renumbers the pages after it.
    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    if (page < 0 || page >= m_session.project.pages.size())
        return;
    releaseButtonsUnlocked(
        [this, page] {
            QStringList ids;
            if (page < m_session.project.pages.size()) {
                for (const Board &board : m_session.project.pages.at(page).boards)
                    ids += board.itemIds;
            }
            return ids;
        },
        locker);
    // Checked again after the unlocked releases, for the same reason.
    if (page >= m_session.project.pages.size())
        return;
    // Boards are removed from the last one down, so the index still to remove never shifts.
    while (!m_session.project.pages.at(page).boards.isEmpty())
        removeBoard(page, qint16(m_session.project.pages.at(page).boards.size() - 1));
    m_session.project.pages.removeAt(page);
    // Every later page moves down one index. Example: deleting page 1 of 4 turns pages 2 and 3
    // into 1 and 2, and both are reindexed.
    for (qint16 p = page; p < m_session.project.pages.size(); ++p)
        reindexPage(p);
}

QStringList BoardsEditor::getPagesList()
{
    QStringList names;
    for (const BoardPage &page : std::as_const(m_session.project.pages))
        names.append(page.name);
    return names;
}

// Gives 0 for a page out of range.
short BoardsEditor::getPageMaxBoardsInLine(short page)
{
    if (page < 0 || page >= m_session.project.pages.size())
        return 0;
    return m_session.project.pages.at(page).maxBoardsInLine;
}

// No bounds check here: movePageUp and movePageDown make sure both first and first + 1 exist. Both
// pages are reindexed because their items' page numbers changed.
void BoardsEditor::swapPages(qint16 first)
{
    QMutexLocker locker(&live()->mutex());
    m_session.project.pages.swapItemsAt(first, first + 1);
    reindexPage(first);
    reindexPage(qint16(first + 1));
}

void BoardsEditor::movePageUp(short page)
{
    if (page > 0 && page < m_session.project.pages.size())
        swapPages(qint16(page - 1));
}

// The last page that can move down is size - 2; with a single page that bound is -1, so nothing
// moves.
void BoardsEditor::movePageDown(short page)
{
    if (page >= 0 && page <= m_session.project.pages.size() - 2)
        swapPages(page);
}

void BoardsEditor::renamePage(short page, QString name)
{
    QMutexLocker locker(&live()->mutex());
    if (page >= 0 && page < m_session.project.pages.size())
        m_session.project.pages[page].name = name;
}

void BoardsEditor::setPageMaxBoardsInLine(short page, short value)
{
    QMutexLocker locker(&live()->mutex());
    if (page >= 0 && page < m_session.project.pages.size())
        m_session.project.pages[page].maxBoardsInLine = value;
}

// ---- boards ----

short BoardsEditor::addBoard(short page, short type)
{
    // Returns the new board's index, or -1 for a bad page or a type outside ButtonsBoard to
    // SpotsBoard.
    QMutexLocker locker(&live()->mutex());
    if (page < 0 || page >= m_session.project.pages.size() || type < ButtonsBoard
        || type > SpotsBoard)
        return -1;
    Board board;
    board.type = quint8(type);
    board.fadeInTime = 3000;
    board.fadeOutTime = 3000;
    // Buttons and faders default to 10 items in a line, colors and spots to 2; both fade times
    // default to 3000.
    board.maxItemsInLine = type == ButtonsBoard || type == FadersBoard ? 10 : 2;
    QList<Board> &boards = m_session.project.pages[page].boards;
    const auto index = qint16(boards.size());
    // The name counts from one. Example: on a page with two boards, the new board gets index 2,
    // and its name ends with " board 3".
    board.name
        = QLatin1String(kBoardWords[type]) + QStringLiteral(" board ") + QString::number(index + 1);
    boards.append(board);
    if (type == ColorsBoard) {
        // The groups are ordered by name; a show without groups leaves the
        // board without one.
        const Groups *groups = m_session.context()->groups();
        const QString group
            = groups && !groups->groups().isEmpty() ? groups->groups().firstKey() : QString();
        // The group and the fixture are set through playback after the board is appended, since
        // those calls address it by page and index.
        m_playback.setBoardGroup(page, index, group);
    } else if (type == SpotsBoard) {
        m_playback.setBoardFixture(page, index, QString());
    }
    return index;
}

// Moves a board to the end of another page; a same-page move, an unknown board or a bad
// destination does nothing.
void BoardsEditor::changeBoardPage(short page, short board, short destPage)
{
    QMutexLocker locker(&live()->mutex());
    if (destPage == page || !m_session.boardAt(page, board) || destPage < 0
        || destPage >= m_session.project.pages.size())
        return;
    // The record moves with its live entry: an activated board stays active
    // on the same entry.
    Board moved = m_session.project.pages[page].boards.takeAt(board);
    m_session.project.pages[destPage].boards.append(std::move(moved));
    // Both pages are renumbered: the source closes the gap, and the destination gains a board at
    // its last index.
    reindexPage(page);
    reindexPage(destPage);
}

void BoardsEditor::delBoard(short page, short board)
{
    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    // Pressed buttons on the board are released outside the lock first, with the ids read fresh
    // each round; removeBoard then does the rest.
    if (!m_session.boardAt(page, board))
        return;
    releaseButtonsUnlocked(
        [this, page, board] {
            const Board *b = m_session.boardAt(page, board);
            return b ? b->itemIds : QStringList();
        },
        locker);
    removeBoard(page, board);
}

QStringList BoardsEditor::getBoardsNameList(short page)
{
    QStringList names;
    if (page < 0 || page >= m_session.project.pages.size())
        return names;
    for (const Board &board : m_session.project.pages.at(page).boards)
        names.append(board.name);
    return names;
}

void BoardsEditor::swapBoards(qint16 page, qint16 first)
{
    QMutexLocker locker(&live()->mutex());
    // Callers check that first and first + 1 are both boards on the page.
    m_session.project.pages[page].boards.swapItemsAt(first, first + 1);
    reindexPage(page);
}

// Swaps the board with the one before it, moving it to a lower index; board 0 stays where it is.
void BoardsEditor::moveBoardDown(short page, short board)
{
    if (board > 0 && m_session.boardAt(page, board))
        swapBoards(page, qint16(board - 1));
}

// Swaps the board with the one after it, moving it to a higher index; the last board stays where
// it is.
void BoardsEditor::moveBoardUp(short page, short board)
{
    if (m_session.boardAt(page, board)
        && board <= m_session.project.pages.at(page).boards.size() - 2)
        swapBoards(page, board);
}

void BoardsEditor::renameBoard(short page, short board, QString name)
{
    QMutexLocker locker(&live()->mutex());
    if (Board *b = m_session.boardAt(page, board))
        b->name = name;
}

void BoardsEditor::setBoardChase(short page, short board, bool value)
{
    QMutexLocker locker(&live()->mutex());
    if (Board *b = m_session.boardAt(page, board))
        b->chase = value;
}

void BoardsEditor::setBoardRadio(short page, short board, bool value)
{
    QMutexLocker locker(&live()->mutex());
    if (Board *b = m_session.boardAt(page, board))
        b->radio = value;
}

void BoardsEditor::setBoardSolo(short page, short board, bool value)
{
    QMutexLocker locker(&live()->mutex());
    if (Board *b = m_session.boardAt(page, board))
        b->solo = value;
}

void BoardsEditor::setBoardFadeInTime(short page, short board, short value)
{
    QMutexLocker locker(&live()->mutex());
    if (Board *b = m_session.boardAt(page, board))
        b->fadeInTime = value;
}

void BoardsEditor::setBoardFadeOutTime(short page, short board, short value)
{
    QMutexLocker locker(&live()->mutex());
    if (Board *b = m_session.boardAt(page, board))
        b->fadeOutTime = value;
}

void BoardsEditor::setBoardMaxItemsInLine(short page, short board, short value)
{
    QMutexLocker locker(&live()->mutex());
    if (Board *b = m_session.boardAt(page, board))
        b->maxItemsInLine = value;
}

// Pressed colors on the board are released first; then the board takes the new color as both its
// color and its current color.
void BoardsEditor::setBoardColor(short page, short board, QColor color)
{
    QMutexLocker locker(&live()->mutex());
    Board *b = m_session.boardAt(page, board);
    if (!b)
        return;
    const QStringList ids = b->itemIds;
    for (const QString &id : ids) {
        const BoardItem *item = m_session.project.items.value(id);
        if (item && item->pressed)
            m_playback.releaseColor(id);
    }
    b = m_session.boardAt(page, board);
    b->color = color;
    b->currentColor = color;
    // An activated board's live entry takes the color at once; otherwise only the record changes.
    if (b->activated && b->liveColor)
        b->liveColor->color = color;
}

// ---- saving ----

bool BoardsEditor::saveProject(QString path)
{
    // Returns whether boards() wrote the project; the path is recorded either way.
    bool saved = false;
    {
        // The worker writes items' flags while it chases.
        QMutexLocker locker(&live()->mutex());
        saved = m_session.boards()->saveProject(path, m_session.project);
    }
    // Remembered even when the write failed, so a retry goes to the same name.
    m_session.projectPath = path;
    return saved;
}
