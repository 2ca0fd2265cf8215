// The boards handler: construction, the life of the open project and the
// helpers its other parts share.

#include "BoardsForm.h"

#include "BoardFeedback.h"

#include "Boards.h"
#include "BoardsContext.h"
#include "Live.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

namespace {
// How long a released TIMELINE button waits for its timeline to stop.
constexpr int kTimeLineStopWaitMs = 500;
} // namespace

BoardsForm::BoardsForm(BoardsContext *context, Boards *boards, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_boards(boards)
{
    // The engine ends scenes through these, on its worker. The timeline's
    // handlers stay as they are.
    Live::Handlers handlers = live()->handlers();
    handlers.chaseNext = [this](const QString &id) { return chaseNext(id); };
    handlers.releaseButton = [this](const QString &id, bool force) { releaseButton(id, force); };
    live()->setHandlers(handlers);
    init();
}

// ---- helpers ----

Live *BoardsForm::live() const
{
    return m_context->live();
}

bool BoardsForm::onGuiThread() const
{
    return QThread::currentThread() == thread();
}

void BoardsForm::onGui(std::function<void()> call)
{
    if (onGuiThread()) {
        call();
        return;
    }
    // Checked where the call runs: App may have gone since it was posted.
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            if (m_context)
                call();
        },
        Qt::QueuedConnection);
}

void BoardsForm::detachApp()
{
    m_context = nullptr;
}

Board *BoardsForm::boardAt(qint16 page, qint16 board)
{
    if (page < 0 || page >= m_project.pages.size())
        return nullptr;
    BoardPage &p = m_project.pages[page];
    if (board < 0 || board >= p.boards.size())
        return nullptr;
    return &p.boards[board];
}

Board *BoardsForm::boardOf(const BoardItem &item)
{
    return boardAt(item.page, item.board);
}

BoardItem *BoardsForm::itemOnBoard(const QString &id, quint8 type)
{
    BoardItem *item = m_project.items.value(id);
    if (!item)
        return nullptr;
    const Board *board = boardOf(*item);
    return board && board->type == type ? item : nullptr;
}

void BoardsForm::sendButtonChange(const BoardItem &item)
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

void BoardsForm::sendMidiFeedback(const BoardItem &item, quint8 state)
{
    if (item.midiOutMessages.isEmpty())
        return;
    onGui([context = m_context, messages = item.midiOutMessages, state] {
        for (const MidiOut &message : messages)
            context->midiSendItemMessage(message, state);
    });
}

void BoardsForm::sendFaderChange(const BoardItem &fader)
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

// ---- project life ----

void BoardsForm::init()
{
    m_boards->init();
    closeProject();
    m_projectPath.clear();
    addPage();
}

void BoardsForm::newProject()
{
    closeProject();
    m_projectPath.clear();
    addPage();
}

QString BoardsForm::getPathProjects() const
{
    return m_boards->getPathProjects();
}

void BoardsForm::addPage()
{
    // The engine's worker reads the page list while it chases.
    QMutexLocker locker(&live()->mutex());
    BoardPage page;
    page.name = QStringLiteral("Page ") + QString::number(m_project.pages.size() + 1);
    page.maxBoardsInLine = 4;
    m_project.pages.append(page);
}

bool BoardsForm::loadProject(QString path)
{
    // Read whole before anything open is touched.
    BoardsProjectData data;
    if (!m_boards->readProject(path, data))
        return false;
    closeProject();
    m_boards->applyProject(std::move(data), m_project);
    m_projectPath = path;

    QStringList ids;
    for (const auto &[id, item] : m_project.items)
        ids.append(id);
    for (const QString &id : std::as_const(ids)) {
        if (const BoardItem *item = m_project.items.value(id))
            sendMidiFeedback(*item, 0);
    }
    for (const QString &id : std::as_const(ids)) {
        const BoardItem *item = m_project.items.value(id);
        if (item && item->autoStart)
            pressButton(id, true);
    }
    return true;
}

void BoardsForm::closeProject()
{
    const GuiCall call(this);
    // Feedback a worker posted about the items going now is sent while they
    // and App are still there.
    if (onGuiThread())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);

    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    QStringList ids;
    for (const auto &[id, item] : m_project.items)
        ids.append(id);
    for (const QString &id : std::as_const(ids)) {
        const BoardItem *item = m_project.items.value(id);
        if (!item)
            continue;
        if (item->pressed) {
            if (const Board *board = boardOf(*item)) {
                switch (board->type) {
                case 0:
                    releaseButton(id, true);
                    break;
                case 2:
                    releaseColor(id);
                    break;
                case 3:
                    releaseSpot(id);
                    break;
                default:
                    break;
                }
            }
        }
        if (const BoardItem *released = m_project.items.value(id))
            sendMidiFeedback(*released, 255);
    }

    engine->getChannelFaders().clear();
    engine->getDimmerFaders().clear();
    engine->getColors().clear();
    engine->getSpots().clear();
    // The ids of faders that are gone would keep the cycle running for
    // nothing.
    engine->getActiveChannelFaders().clear();

    QMultiHash<MidiKey, MidiTrigger> &triggers = *m_context->midiTriggers();
    for (auto it = triggers.begin(); it != triggers.end();) {
        if (!it.value().itemId.isEmpty())
            it = triggers.erase(it);
        else
            ++it;
    }

    m_project.pages.clear();
    m_project.items.clear();
    m_selection.clear();
    engine->clear();
}

QString BoardsForm::addItem(qint16 page, qint16 board, BoardItem item)
{
    // The engine's cycle looks items up by id while the map may grow.
    QMutexLocker locker(&live()->mutex());
    Board *b = boardAt(page, board);
    if (!b)
        return QString();
    item.id = newItemId();
    item.page = page;
    item.board = board;
    item.position = qint16(b->itemIds.size());
    b->itemIds.append(item.id);
    return m_project.items.insert(std::move(item)).id;
}

void BoardsForm::setAbletonLink(bool value)
{
    if (m_feedback)
        m_feedback->setAbletonLink(value);
}

// ---- TIMELINE buttons: the timeline player's side ----
// These run with the engine's lock held: nothing here may wait for a load or
// for the screen, so what must wait is posted to the GUI thread.

BoardsForm::GuiCall::GuiCall(BoardsForm *f)
    : form(f)
    , counted(f->onGuiThread())
{
    if (counted)
        ++form->m_guiCalls;
}

BoardsForm::GuiCall::~GuiCall()
{
    if (counted)
        --form->m_guiCalls;
}

void BoardsForm::stopTimeLine()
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

void BoardsForm::loadAndPlayTimeLine(const QString &buttonId, const QString &path)
{
    const QPointer<BoardsForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, buttonId, path] {
            if (!self || !self->m_context || self->live()->getTimeLineButtonId() != buttonId)
                return;
            self->m_context->loadAndPlayTimeLine(path);
        },
        Qt::QueuedConnection);
}

void BoardsForm::stopButtonTimeLine()
{
    if (onGuiThread()) {
        m_context->stopTimeLineProject();
        return;
    }
    const QPointer<BoardsForm> self(this);
    onGui([self] {
        // A button pressed since (a chase) owns the timeline now.
        if (self && self->live()->getTimeLineButtonId().isEmpty())
            self->m_context->stopTimeLineProject();
    });
}

void BoardsForm::waitForTimeLineStop()
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (m_context->timeLinePlaying() && elapsed.elapsed() < kTimeLineStopWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (m_context->timeLinePlaying())
            QThread::msleep(2);
    }
}
