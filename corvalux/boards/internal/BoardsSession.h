#pragma once

#include "BoardTypes.h"

#include <QColor>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <functional>

class BoardFeedback;
class Boards;
class BoardsContext;
class Live;

// The signals the boards screens listen to. The handler relays them under
// its own name, directly, so a listener sees them on the thread that made
// the change, as before.
class BoardsNotifier : public QObject
{
    Q_OBJECT
signals:
    void buttonPressed(short page, short board, short index, bool error);
    void buttonReleased(short page, short board, short index);
    // slider 0 fader, 1 speed, 2 shift.
    void sliderMoved(short page, short board, short index, short slider, float value);
    void faderMoved(short page, short board, short index, short value);
    void beatTap(QString from);
    void bpmTap(QString from);
    void bpmChanged(short value);
    void pageChanged(short page);
    // value 1 selected, 0 unselected.
    void itemSelected(short page, short board, short position, short value);
};

// What the board editor and the playback controller share: the open project,
// the editor's selection and the project's path, the lookups of boards and
// items, the live engine whose lock guards them, and the way out to the
// screens, the control servers, MIDI and the timeline.
//
// Threads: the GUI thread, where the session is made, owns it; the engine's
// worker comes in only with the engine's lock held (a chase, a scene's
// end). What belongs to the GUI thread is posted there from a worker.
class BoardsSession
{
public:
    BoardsSession(BoardsContext *context, Boards *boards);

    BoardsProject project;
    // The editor's selection of item ids, in selection order.
    QStringList selection;
    QString projectPath;
    // The clock of new ids (tests pin it); ms since the epoch.
    std::function<qint64()> itemIdClock;

    BoardsNotifier &notifier() { return m_notifier; }
    BoardsContext *context() const { return m_context; }
    // App is going: calls a worker posted to the GUI thread are dropped.
    void detachContext() { m_context = nullptr; }
    Boards *boards() const { return m_boards; }
    BoardFeedback *feedback() const { return m_feedback; }
    void setFeedback(BoardFeedback *feedback) { m_feedback = feedback; }

    // The live engine and its (recursive) lock, which guards everything the
    // engine's worker reads of the project.
    Live *live() const;
    QRecursiveMutex &engineLock() const;

    // ---- lookups ----
    Board *boardAt(qint16 page, qint16 board);
    // The board the item stands on; null for special items and stale indexes.
    Board *boardOf(const BoardItem &item);
    // The item, when it stands on a board of that type.
    BoardItem *itemOnBoard(const QString &id, BoardType type);
    // A free id: the time in ms since the epoch, plus 1 until no item has it.
    QString newItemId() const;
    // Gives the id, page, board and position to a new item and appends it to
    // the board; an empty text (and nothing added) when the board does not
    // exist.
    QString addItem(qint16 page, qint16 board, BoardItem item);
    static QColor buttonDefaultColor() { return QColor(0xaa, 0xaa, 0xaa); }
    static QColor faderDefaultColor() { return QColor(0x88, 0x88, 0x88); }

    // ---- threads ----
    bool onGuiThread() const;
    // Runs the call now on the GUI thread, or posts it there from a worker
    // without waiting; a posted call is dropped once the context is gone.
    void onGui(std::function<void()> call);

    // ---- feedback to the control servers and MIDI ----
    void sendButtonChange(const BoardItem &item);
    void sendMidiFeedback(const BoardItem &item, quint8 state);
    void sendFaderChange(const BoardItem &fader);

    // ---- TIMELINE buttons: the timeline player's side ----
    // These run with the engine's lock held: nothing here may wait for a
    // load or for the screen, so what must wait is posted to the GUI thread.
    // Stops the timeline before a button takes it over: the player's stop on
    // the GUI thread; on a worker the engine's side at once, the player's
    // side with the request below.
    void stopTimeLine();
    // Asks the timeline handler to load and play the button's project once
    // the engine's lock is free (a load waits for the audio decoder); the
    // request is dropped when the button no longer owns the timeline.
    void loadAndPlayTimeLine(const QString &buttonId, const QString &path);
    // Asks the timeline's screen to stop (posted from a worker, and then only
    // when no other button has taken the timeline over).
    void stopButtonTimeLine();
    // Processes events while the timeline still plays, for at most 500 ms.
    void waitForTimeLineStop();

    // Press, release, chase and close calls in progress on the GUI thread:
    // only the outermost waits for a timeline to stop, once the engine's lock
    // is free.
    class GuiCall
    {
    public:
        explicit GuiCall(BoardsSession &session);
        ~GuiCall();
        GuiCall(const GuiCall &) = delete;
        GuiCall &operator=(const GuiCall &) = delete;

    private:
        BoardsSession &m_session;
        bool m_counted;
    };
    int guiCalls() const { return m_guiCalls; }

private:
    BoardsNotifier m_notifier;
    BoardsContext *m_context;
    Boards *m_boards;
    // The control servers' side of the buttons and faders; set at wiring.
    BoardFeedback *m_feedback = nullptr;
    int m_guiCalls = 0;
};
