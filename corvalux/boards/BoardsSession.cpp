#include "BoardsSession.h"

#include "BoardFeedback.h"
#include "BoardsContext.h"
#include "Live.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

namespace {
// How long a released TIMELINE button waits for its timeline to stop.
constexpr int kTimeLineStopWaitMs = 500;
} // namespace

BoardsSession::BoardsSession(BoardsContext *context, Boards *boards)
    : m_context(context)
    , m_boards(boards)
{
}

Live *BoardsSession::live() const
{
    return m_context->live();
}

QRecursiveMutex &BoardsSession::engineLock() const
{
    return live()->mutex();
}

// ---- lookups ----

Board *BoardsSession::boardAt(qint16 page, qint16 board)
{
    if (page < 0 || page >= project.pages.size())
        return nullptr;
    BoardPage &p = project.pages[page];
    if (board < 0 || board >= p.boards.size())
        return nullptr;
    return &p.boards[board];
}

Board *BoardsSession::boardOf(const BoardItem &item)
{
    return boardAt(item.page, item.board);
}

BoardItem *BoardsSession::itemOnBoard(const QString &id, BoardType type)
{
    BoardItem *item = project.items.value(id);
    if (!item)
        return nullptr;
    const Board *board = boardOf(*item);
    return board && board->type == type ? item : nullptr;
}

QString BoardsSession::newItemId() const
{
    qint64 id = itemIdClock ? itemIdClock() : QDateTime::currentMSecsSinceEpoch();
    while (project.items.contains(QString::number(id)))
        ++id;
    return QString::number(id);
}

QString BoardsSession::addItem(qint16 page, qint16 board, BoardItem item)
{
    // The engine's cycle looks items up by id while the map may grow.
    QMutexLocker locker(&engineLock());
    Board *b = boardAt(page, board);
    if (!b)
        return QString();
    item.id = newItemId();
    item.page = page;
    item.board = board;
    item.position = qint16(b->itemIds.size());
    b->itemIds.append(item.id);
    return project.items.insert(std::move(item)).id;
}

// ---- threads ----

bool BoardsSession::onGuiThread() const
{
    return QThread::currentThread() == m_notifier.thread();
}

void BoardsSession::onGui(std::function<void()> call)
{
    if (onGuiThread()) {
        call();
        return;
    }
    // Checked where the call runs: App may have gone since it was posted.
    QMetaObject::invokeMethod(
        &m_notifier,
        [this, call = std::move(call)] {
            if (m_context)
                call();
        },
        Qt::QueuedConnection);
}

// ---- feedback ----

void BoardsSession::sendButtonChange(const BoardItem &item)
{
    if (onGuiThread()) {
        if (m_feedback)
            m_feedback->os2lSendFeedback(QStringLiteral("BUTTON_CHANGE"), item.id);
        return;
    }
    // Decided now: by the time the GUI thread sends it, the flag has changed.
    const bool on = !item.pressed;
    onGui([feedback = m_feedback, id = item.id, on] {
        if (feedback)
            feedback->os2lSendButtonChange(id, on);
    });
}

void BoardsSession::sendMidiFeedback(const BoardItem &item, quint8 state)
{
    if (item.midiOutMessages.isEmpty())
        return;
    onGui([context = m_context, messages = item.midiOutMessages, state] {
        for (const MidiOut &message : messages)
            context->midiSendItemMessage(message, state);
    });
}

void BoardsSession::sendFaderChange(const BoardItem &fader)
{
    // A range without length has no percent: it reports 0 rather than
    // dividing by zero.
    const int range = int(fader.to) - int(fader.from);
    const int percent = range == 0 ? 0 : (int(fader.value) - int(fader.from)) * 100 / range;
    onGui([feedback = m_feedback, id = fader.id, percent] {
        if (feedback)
            feedback->os2lSendFeedback(
                QStringLiteral("FADER_CHANGE|") + QString::number(percent), id);
    });
}

// ---- TIMELINE buttons ----

BoardsSession::GuiCall::GuiCall(BoardsSession &session)
    : m_session(session)
    , m_counted(session.onGuiThread())
{
    if (m_counted)
        ++m_session.m_guiCalls;
}

BoardsSession::GuiCall::~GuiCall()
{
    if (m_counted)
        --m_session.m_guiCalls;
}

void BoardsSession::stopTimeLine()
{
    if (onGuiThread()) {
        m_context->stopTimeLine();
        return;
    }
    // The scenes and the button that owns the timeline go now; the timer and
    // the media player belong to the GUI thread and stop there, just before
    // the new project is asked for.
    live()->stopTimeLineScenes();
}

void BoardsSession::loadAndPlayTimeLine(const QString &buttonId, const QString &path)
{
    // The notifier lives and dies with the session: the request is dropped
    // when the session has gone.
    const QPointer<BoardsNotifier> alive(&m_notifier);
    QMetaObject::invokeMethod(
        &m_notifier,
        [this, alive, buttonId, path] {
            if (!alive || !m_context || live()->getTimeLineButtonId() != buttonId)
                return;
            m_context->loadAndPlayTimeLine(path);
        },
        Qt::QueuedConnection);
}

void BoardsSession::stopButtonTimeLine()
{
    if (onGuiThread()) {
        m_context->stopTimeLineProject();
        return;
    }
    onGui([this] {
        // A button pressed since (a chase) owns the timeline now.
        if (live()->getTimeLineButtonId().isEmpty())
            m_context->stopTimeLineProject();
    });
}

void BoardsSession::waitForTimeLineStop()
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (m_context->timeLinePlaying() && elapsed.elapsed() < kTimeLineStopWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (m_context->timeLinePlaying())
            QThread::msleep(2);
    }
}
