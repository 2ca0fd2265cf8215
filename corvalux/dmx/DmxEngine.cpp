// The DMX engine: the 50 ms tick with its workers, the merge of the source
// layers, the hand-over to the sinks and the visualiser frames.

#include "DmxEngine.h"

#include "DmxEngineState.h"
#include "DmxLayerSource.h"
#include "DmxOutputSink.h"
#include "DmxScrambler.h"
#include "Fixtures.h"
#include "MonotonicClock.h"
#include "ThreadJoin.h"
#include "VisualiserPeer.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QThread>
#include <QUdpSocket>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
// The tick's period.
constexpr std::chrono::milliseconds kTickPeriod(50);
// How long the tick waits for a computing worker.
constexpr std::chrono::milliseconds kWorkerDeadline(1000);
} // namespace

namespace DmxThreads {
void retire(std::unique_ptr<DmxWorker> &worker)
{
    if (!worker)
        return;
    worker->requestStop();
    if (worker->join(kShutdownWaitMs)) {
        worker.reset();
        return;
    }
    qDebug().noquote() << "DMX '" + worker->name() + "' thread still running at exit !";
    static_cast<void>(worker.release());
}

DmxWorker &readyWorker(std::unique_ptr<DmxWorker> &slot, const QString &name)
{
    if (slot && slot->ended()) {
        slot->join(kShutdownWaitMs);
        slot.reset();
    }
    if (!slot)
        slot = std::make_unique<DmxWorker>(name);
    return *slot;
}
} // namespace DmxThreads

using DmxThreads::readyWorker;
using DmxThreads::retire;

DmxEngine::DmxEngine(ChannelPatch *channelPatch, QReadWriteLock *patchLock)
    : m_channelPatch(channelPatch)
    , m_patchLock(patchLock)
    , m_clock(monotonicMs)
    , m_state(std::make_unique<State>())
{
}

DmxEngine::~DmxEngine()
{
    lockDmxStream(false);
    stop();
}

void DmxEngine::setFixtures(const Fixtures *fixtures)
{
    m_fixtures = fixtures;
}

void DmxEngine::setLayerSource(int layer, DmxLayerSource *source)
{
    if (layer >= 0 && layer < DmxMerge::kLayers)
        m_sources[layer] = source;
}

void DmxEngine::addSink(DmxOutputSink *sink)
{
    if (sink)
        m_sinks.push_back(sink);
}

void DmxEngine::setVisualiser(const VisualiserPeer *peer)
{
    m_visualiser = peer;
}

void DmxEngine::setMonitor(std::function<void(short, short, short)> monitor)
{
    m_monitor = std::move(monitor);
}

void DmxEngine::setClock(std::function<qint64()> clock)
{
    m_clock = clock ? std::move(clock) : std::function<qint64()>(monotonicMs);
}

void DmxEngine::lockDmxStream(bool value)
{
    if (value == m_dmxStreamHeld)
        return;
    if (value)
        m_dmxMutex.lock();
    else
        m_dmxMutex.unlock();
    m_dmxStreamHeld = value;
}

void DmxEngine::updateNbUniverses()
{
    const quint8 count = m_fixtures ? DmxMerge::countUniverses(m_fixtures->fixturesList()) : 0;
    m_nbUniverses = count;
    qDebug().noquote() << "nbUniverses = " + QString::number(count);
}

void DmxEngine::buildArtNetMap()
{
    if (!m_fixtures)
        return;
    for (DmxOutputSink *sink : m_sinks)
        sink->patchChanged(m_fixtures->fixturesList());
}

void DmxEngine::mergeDmxSources(quint8 *out, const std::atomic<bool> flags[DmxMerge::kLayers])
{
    // The GUI thread may flip a switch meanwhile; one merge sees one set.
    bool switches[DmxMerge::kLayers];
    for (int i = 0; i < DmxMerge::kLayers; ++i)
        switches[i] = flags[i];
    mergeDmxSources(out, switches);
}

void DmxEngine::mergeDmxSources(quint8 *out, const bool flags[DmxMerge::kLayers])
{
    bool switches[DmxMerge::kLayers];
    std::memcpy(switches, flags, sizeof(switches));
    // Each routed layer as its owner last published it, as far as it is
    // merged; the copies belong to this call, as two merges may run at once.
    const int n = nbUniverses();
    const int count = n * kUniverseSize;
    PageBuffer copies[DmxMerge::kLayers];
    const PageBuffer *layers[DmxMerge::kLayers] = {};
    for (int i = 0; i < DmxMerge::kLayers; ++i) {
        // A layer without a source takes no part.
        if (!m_sources[i])
            switches[i] = false;
        if (!switches[i])
            continue;
        m_sources[i]->publishedLayer().read(copies[i], count);
        layers[i] = &copies[i];
    }
    QReadLocker locker(m_patchLock);
    DmxMerge::merge(out, n, layers, switches, *m_channelPatch);
}

void DmxEngine::readDmxOutput(quint8 *out, int from, int count) const
{
    from = std::clamp(from, 0, kMaxChannels);
    count = std::clamp(count, 0, kMaxChannels - from);
    QMutexLocker locker(&m_state->outputCopyLock);
    std::memcpy(out, m_state->outputCopy + from, std::size_t(count));
}

quint8 DmxEngine::dmxOutputValue(int channel) const
{
    quint8 value = 0;
    if (channel >= 0 && channel < kMaxChannels)
        readDmxOutput(&value, channel, 1);
    return value;
}

void DmxEngine::start()
{
    if (m_thread)
        return;
    // Told by the thread that starts the engine, not by the DMX thread: a
    // line logged from another thread at a moment nothing orders (its first
    // run can come late on a loaded machine) reaches whatever the log's
    // handler is doing then, such as a test's logger naming a row it is
    // freeing.
    qDebug("App::dmxTimerThread()");
    m_thread = QThread::create([this] { threadLoop(); });
    m_thread->setObjectName("DMX");
    m_thread->start(QThread::InheritPriority);
}

void DmxEngine::threadStarted()
{
    for (DmxOutputSink *sink : m_sinks)
        sink->threadStarted();
}

void DmxEngine::threadLoop()
{
    threadStarted();
    State &state = *m_state;
    // Each tick falls due a whole period after the one before, on the
    // monotonic clock: a late tick does not push the next ones back. Ticks
    // whose time has passed altogether (a tick held up by the markup or a
    // stalled worker) are skipped, keeping the beat.
    using Clock = std::chrono::steady_clock;
    Clock::time_point due = Clock::now() + kTickPeriod;
    std::unique_lock<std::mutex> schedule(state.scheduleMutex);
    while (!state.scheduleWake.wait_until(schedule, due, [&state] { return state.stop; })) {
        schedule.unlock();
        tick();
        schedule.lock();
        due += kTickPeriod;
        const Clock::time_point now = Clock::now();
        if (due <= now)
            due += kTickPeriod * ((now - due) / kTickPeriod + 1);
    }
    schedule.unlock();
    threadFinished();
    schedule.lock();
    state.stopped = true;
    state.scheduleWake.notify_all();
    schedule.unlock();
    ThreadJoin::leaving(this);
}

void DmxEngine::stop()
{
    if (!m_thread)
        return;
    {
        std::unique_lock<std::mutex> lock(m_state->scheduleMutex);
        m_state->stop = true;
        m_state->scheduleWake.notify_all();
        // Everything the thread did is seen from here on.
        m_state->scheduleWake.wait(lock, [this] { return m_state->stopped; });
    }
    m_thread->wait();
    ThreadJoin::joined(this);
    ThreadJoin::deleteJoined(m_thread);
    m_thread = nullptr;
}

void DmxEngine::threadFinished()
{
    State &state = *m_state;
    for (auto &worker : state.layerWorkers)
        retire(worker);
    retire(state.stagescopeSender);
    // The last added first: the interfaces' sender, then the Art-Net socket.
    for (auto sink = m_sinks.rbegin(); sink != m_sinks.rend(); ++sink)
        (*sink)->threadFinished();
}

void DmxEngine::tick()
{
    QMutexLocker locker(&m_dmxMutex);
    State &state = *m_state;

    // Edited layers keep their outputs due while they play; the computed
    // ones mark theirs when they compute.
    bool playing[DmxMerge::kLayers] = {};
    for (int layer = 0; layer < DmxMerge::kLayers; ++layer) {
        DmxLayerSource *source = m_sources[layer];
        playing[layer]
            = source && source->kind() == DmxLayerSource::Kind::Edited && source->active();
    }
    for (int layer = 0; layer < DmxMerge::kLayers; ++layer) {
        if (!playing[layer])
            continue;
        if (m_stream3DFlags[layer])
            m_stagescopeOutputDue = true;
        if (m_streamDMXFlags[layer])
            m_dmxOutputDue = true;
    }

    // The computing workers run at once; the tick waits for all of them
    // until one deadline. A worker still running past an earlier deadline
    // refuses the job and is not waited for.
    DmxWorker *woken[DmxMerge::kLayers] = {};
    int wokenCount = 0;
    for (int layer = 0; layer < DmxMerge::kLayers; ++layer) {
        DmxLayerSource *source = m_sources[layer];
        if (!source || source->kind() != DmxLayerSource::Kind::Computed || !source->active())
            continue;
        DmxWorker &worker = readyWorker(state.layerWorkers[layer], source->name());
        if (worker.post([source] { source->compute(); }))
            woken[wokenCount++] = &worker;
    }
    const auto deadline = DmxWorker::Clock::now() + kWorkerDeadline;
    for (int i = 0; i < wokenCount; ++i) {
        DmxWorker *worker = woken[i];
        if (worker->waitUntil(deadline))
            continue;
        // Terminating a thread does not stop a busy loop here and could leave
        // its owner's lock taken: it is asked to stop and kept until it has.
        qDebug().noquote() << "DMX '" + worker->name() + "' thread not responding !";
        worker->requestStop();
    }

    // One long-lived sender thread with its own socket takes the visualiser
    // frames; a request made while a frame set is still being sent is
    // dropped, so a slow network never piles frames up.
    if (m_stagescopeOutputDue && m_visualiser && m_visualiser->stagescopeConnected()) {
        m_stagescopeOutputDue = false;
        DmxWorker &sender = readyWorker(state.stagescopeSender, "Stagescope");
        sender.post([this] { sendVisualiserFrames(); });
    }

    const qint64 now = m_clock();
    if (m_dmxOutputDue.exchange(false)) {
        const bool monitor = m_showDmxOutput && m_monitor;
        if (monitor)
            std::memcpy(state.monitorCopy, m_output, sizeof(state.monitorCopy));
        mergeDmxSources(m_output, m_streamDMXFlags);
        {
            QMutexLocker copyLocker(&state.outputCopyLock);
            std::memcpy(state.outputCopy, m_output, sizeof(state.outputCopy));
        }
        if (monitor) {
            for (int j = 0; j < nbUniverses() * kUniverseSize; ++j) {
                if (m_output[j] != state.monitorCopy[j])
                    m_monitor(
                        short(j / kUniverseSize), short(j % kUniverseSize), short(m_output[j]));
            }
        }
        for (DmxOutputSink *sink : m_sinks)
            sink->send(m_output, now);
        m_outputsSent.fetch_add(1, std::memory_order_release);
    } else {
        // Nodes and interfaces forget a universe they have not heard from
        // for a while.
        for (DmxOutputSink *sink : m_sinks)
            sink->idle(m_output, now);
    }
}

// ---- Visualiser frames ------------------------------------------------

void DmxEngine::sendVisualiserFrames()
{
    State &state = *m_state;
    if (state.stagescopeSending.exchange(true)) {
        qDebug("App::dmxSendStagescopeThread skip !");
        return;
    }

    VisualiserPeer::Address peer;
    if (!m_visualiser || !m_visualiser->stagescopePeer(&peer) || peer.address.isNull()) {
        // The peer quit since the tick looked.
        state.stagescopeSending = false;
        return;
    }

    quint8 merged[kMaxChannels];
    mergeDmxSources(merged, m_stream3DFlags);

    if (!state.stagescopeSenderSockets.hasLocalData())
        state.stagescopeSenderSockets.setLocalData(new QUdpSocket);
    QUdpSocket *socket = state.stagescopeSenderSockets.localData();

    const DmxScrambler::Variant variant = peer.usesIds ? DmxScrambler::First : DmxScrambler::Second;
    constexpr int kHeader = 5;
    QByteArray frame(kHeader + kUniverseSize, '\0');
    std::memcpy(frame.data(), "DMX|", 4);
    auto *channels = reinterpret_cast<quint8 *>(frame.data() + kHeader);
    for (int universe = 0; universe < nbUniverses() && universe < kMaxUniverses; ++universe) {
        frame[4] = char(universe);
        std::memcpy(channels, merged + universe * kUniverseSize, kUniverseSize);
        DmxScrambler::scramble(channels, variant);
        if (socket->writeDatagram(frame, peer.address, peer.port) < 0)
            qDebug().noquote() << "App::dmxSendStagescopeThread ! writeDatagram error -"
                               << socket->errorString();
    }
    state.stagescopeSending = false;
}
