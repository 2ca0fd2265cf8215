// The boards handler: construction, the life of the open project and the
// helpers its other parts share.

#include "BoardsForm.h"

#include "BoardFeedback.h"

#include "Boards.h"
#include "BoardsContext.h"
#include "BoardsEditor.h"
#include "BoardsPlayback.h"
#include "BoardsSession.h"
#include "Live.h"
#include "TempoService.h"

#include <QCoreApplication>
#include <QMutexLocker>

// The session is built first and each later part gets a reference to the parts listed before it:
// the tempo service to the session, playback to both, and the editor to the session and playback.
// The listed order therefore matters. The constructor ends by resetting to a fresh project.
BoardsForm::BoardsForm(BoardsContext *context, Boards *boards, QObject *parent)
    : QObject(parent)
    , m_session(std::make_unique<BoardsSession>(context, boards))
    , m_tempo(std::make_unique<TempoService>(*m_session))
    , m_playback(std::make_unique<BoardsPlayback>(*m_session, *m_tempo))
    , m_editor(std::make_unique<BoardsEditor>(*m_session, *m_playback))
{
    // The screens listen to the handler: its signals follow the session's,
    // on the thread that emits them (the engine's worker too, as before).
    const BoardsNotifier *notifier = &m_session->notifier();
    // Connecting a signal to a signal re-emits it with the same arguments. Nothing is queued, so
    // listeners run before the notifier's emit returns.
    connect(notifier, &BoardsNotifier::buttonPressed, this, &BoardsForm::buttonPressed,
        Qt::DirectConnection);
    connect(notifier, &BoardsNotifier::buttonReleased, this, &BoardsForm::buttonReleased,
        Qt::DirectConnection);
    connect(notifier, &BoardsNotifier::sliderMoved, this, &BoardsForm::sliderMoved,
        Qt::DirectConnection);
    connect(
        notifier, &BoardsNotifier::faderMoved, this, &BoardsForm::faderMoved, Qt::DirectConnection);
    connect(notifier, &BoardsNotifier::beatTap, this, &BoardsForm::beatTap, Qt::DirectConnection);
    connect(notifier, &BoardsNotifier::bpmTap, this, &BoardsForm::bpmTap, Qt::DirectConnection);
    connect(
        notifier, &BoardsNotifier::bpmChanged, this, &BoardsForm::bpmChanged, Qt::DirectConnection);
    connect(notifier, &BoardsNotifier::pageChanged, this, &BoardsForm::pageChanged,
        Qt::DirectConnection);
    connect(notifier, &BoardsNotifier::itemSelected, this, &BoardsForm::itemSelected,
        Qt::DirectConnection);
    // And the engine's tempo counters'.
    connect(live(), &Live::beatTic, this, &BoardsForm::beatTic, Qt::DirectConnection);
    // The tempo counters of the engine are reached through the session, so the session must
    // already exist here.
    connect(live(), &Live::bpmTic, this, &BoardsForm::bpmTic, Qt::DirectConnection);
    // This runs after every connection is made, so any signal raised while the first project is
    // closed and its first page added already reaches the screens.
    init();
}

// The destructor is defined here, where every owned part's header is included, so the owned parts
// can be destroyed.
BoardsForm::~BoardsForm() = default;

// ---- helpers ----

Live *BoardsForm::live() const
{
    return m_session->live();
}

BoardsContext *BoardsForm::context() const
{
    return m_session->context();
}

// The handler stays usable, but the session no longer holds the context.
void BoardsForm::detachApp()
{
    m_session->detachContext();
}

void BoardsForm::setFeedback(BoardFeedback *feedback)
{
    m_session->setFeedback(feedback);
}

// The path is empty after init or newProject, until a load succeeds.
QString BoardsForm::getProjectPath() const
{
    return m_session->projectPath;
}

QColor BoardsForm::getButtonDefaultColor() const
{
    return BoardsSession::buttonDefaultColor();
}

QColor BoardsForm::getFaderDefaultColor() const
{
    return BoardsSession::faderDefaultColor();
}

// The clock is stored on the session as given and replaces the one it had; an empty function is
// stored too.
void BoardsForm::setItemIdClock(std::function<qint64()> clock)
{
    m_session->itemIdClock = std::move(clock);
}

// This returns a reference into the session with no lock taken. A caller that changes the project
// must hold the engine's lock, as addPage does.
BoardsProject &BoardsForm::getBoardsProject()
{
    return m_session->project;
}

BoardItems &BoardsForm::items()
{
    return m_session->project.items;
}

QStringList &BoardsForm::selection()
{
    return m_session->selection;
}

// The item is moved into the session, which returns the new item's id.
QString BoardsForm::addItem(qint16 page, qint16 board, BoardItem item)
{
    return m_session->addItem(page, board, std::move(item));
}

// ---- project life ----

void BoardsForm::init()
{
    // Order: the boards module is set up, then any open project is released and cleared, then the
    // path is emptied. Finally one page is added, so the handler never starts with zero pages.
    m_session->boards()->init();
    closeProject();
    m_session->projectPath.clear();
    addPage();
}

// Like init, but the boards module is not set up again.
void BoardsForm::newProject()
{
    closeProject();
    m_session->projectPath.clear();
    addPage();
}

QString BoardsForm::getPathProjects() const
{
    return m_session->boards()->getPathProjects();
}

void BoardsForm::addPage()
{
    // The engine's worker reads the page list while it chases.
    QMutexLocker locker(&live()->mutex());
    BoardPage page;
    // Numbering follows the current count: with two pages, the new page is named "Page 3".
    page.name = QStringLiteral("Page ") + QString::number(m_session->project.pages.size() + 1);
    page.maxBoardsInLine = 4;
    m_session->project.pages.append(page);
}

// A failed read returns false and leaves the open project, its path and its pressed items exactly
// as they were.
bool BoardsForm::loadProject(QString path)
{
    // Read whole before anything open is touched.
    BoardsProjectData data;
    if (!m_session->boards()->readProject(path, data))
        return false;
    // Pressed items are released and everything is cleared before the read data replaces the
    // project.
    closeProject();
    m_session->boards()->applyProject(std::move(data), m_session->project);
    m_session->projectPath = path;

    // Ids are copied first so that pressing buttons later cannot disturb the walk over the map.
    // Each id is looked up again and skipped if it has gone.
    QStringList ids;
    for (const auto &[id, item] : m_session->project.items)
        ids.append(id);
    for (const QString &id : std::as_const(ids)) {
        // Every loaded item gets feedback with 0 first. Only then are auto-start buttons pressed,
        // so their press feedback comes last.
        if (const BoardItem *item = m_session->project.items.value(id))
            m_session->sendMidiFeedback(*item, 0);
    }
    for (const QString &id : std::as_const(ids)) {
        const BoardItem *item = m_session->project.items.value(id);
        // Auto-start buttons are pressed with force on.
        if (item && item->autoStart)
            pressButton(id, true);
    }
    return true;
}

void BoardsForm::closeProject()
{
    BoardsSession &session = *m_session;
    const BoardsSession::GuiCall call(session);
    // Feedback a worker posted about the items going now is sent while they
    // and App are still there.
    if (session.onGuiThread())
        QCoreApplication::sendPostedEvents(&session.notifier(), QEvent::MetaCall);

    Live *engine = live();
    // The lock is held until return, so the worker sees the items, the engine's lists and the
    // pages disappear together.
    QMutexLocker locker(&engine->mutex());
    QStringList ids;
    for (const auto &[id, item] : m_session->project.items)
        ids.append(id);
    for (const QString &id : std::as_const(ids)) {
        const BoardItem *item = m_session->project.items.value(id);
        if (!item)
            continue;
        // Only pressed items are released. On a board of any other type nothing is released, but
        // feedback is still sent.
        if (item->pressed) {
            if (const Board *board = m_session->boardOf(*item)) {
                switch (board->type) {
                case ButtonsBoard:
                    releaseButton(id, true);
                    break;
                case ColorsBoard:
                    releaseColor(id);
                    break;
                case SpotsBoard:
                    releaseSpot(id);
                    break;
                default:
                    break;
                }
            }
        }
        // The item is looked up again after its release. Every item still stored, pressed or not,
        // gets feedback with 255.
        if (const BoardItem *released = m_session->project.items.value(id))
            m_session->sendMidiFeedback(*released, 255);
    }

    // The engine's lists are cleared only after the releases above have run against them.
    engine->getChannelFaders().clear();
    engine->getDimmerFaders().clear();
    engine->getColors().clear();
    engine->getSpots().clear();
    // The ids of faders that are gone would keep the cycle running for
    // nothing.
    engine->getActiveChannelFaders().clear();

    context()->midiItemTriggers()->removeAllItemTriggers();

    // After this there are no pages; init and newProject add one straight away.
    m_session->project.pages.clear();
    m_session->project.items.clear();
    m_session->selection.clear();
    engine->clear();
}

void BoardsForm::setAbletonLink(bool value)
{
    // Without feedback set, the value is dropped.
    if (BoardFeedback *feedback = m_session->feedback())
        feedback->setAbletonLink(value);
}
