// The DMX engine of App: the 50 ms tick with its workers and senders, the
// merge of the source layers, the interface hand-over and Art-Net output.

#include "App.h"
#include "AppForm.h"
#include "DmxMerge.h"
#include "DmxScrambler.h"
#include "DmxThreadState.h"
#include "FadersForm.h"
#include "Fixtures.h"
#include "FixturesForm.h"
#include "GeneratorForm.h"
#include "GroupsForm.h"
#include "Hardware.h"
#include "Live.h"
#include "MonotonicClock.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
// The tick's period.
constexpr std::chrono::milliseconds kTickPeriod(50);
// How long the tick waits for a computing worker.
constexpr std::chrono::milliseconds kWorkerDeadline(1000);
// The interface hand-over repeats at this interval while nothing changes.
constexpr qint64 kRepeatMs = 500;
// How long shutting down waits for a thread that was asked to stop.
constexpr int kShutdownWaitMs = 5000;

// Stops a worker and frees it once it has ended; one that does not end is
// left alone (freeing a running thread would abort the program).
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

// The worker of the slot, ready for a job: one that ended after missing its
// deadline is freed and replaced; one still running past it is kept as it is
// (its post is refused).
DmxWorker &readyWorker(std::unique_ptr<DmxWorker> &slot, const char *name)
{
    if (slot && slot->ended()) {
        slot->join(kShutdownWaitMs);
        slot.reset();
    }
    if (!slot)
        slot = std::make_unique<DmxWorker>(QString::fromLatin1(name));
    return *slot;
}
} // namespace

void App::updateNbUniverses()
{
    const quint8 count = m_fixtures ? DmxMerge::countUniverses(m_fixtures->fixturesList()) : 0;
    m_nbUniverses = count;
    qDebug().noquote() << "nbUniverses = " + QString::number(count);
}

void App::buildArtNetMap()
{
    if (!m_fixtures)
        return;
    auto routes
        = std::make_shared<const ArtNet::Routes>(ArtNet::buildMap(m_fixtures->fixturesList()));
    QMutexLocker locker(&m_dmx->artNetLock);
    m_dmx->artNetRoutes = std::move(routes);
}

ArtNetMap App::artNetMap() const
{
    QMutexLocker locker(&m_dmx->artNetLock);
    return m_dmx->artNetRoutes->map;
}

void App::artNetReadDatagrams()
{
    if (m_dmx->artNet)
        m_dmx->artNet->readDatagrams();
}

void App::mergeDmxSources(quint8 *out, const std::atomic<bool> flags[5])
{
    // The GUI thread may flip a switch meanwhile; one merge sees one set.
    bool switches[DmxMerge::kLayers];
    for (int i = 0; i < DmxMerge::kLayers; ++i)
        switches[i] = flags[i];
    mergeDmxSources(out, switches);
}

void App::mergeDmxSources(quint8 *out, const bool flags[5])
{
    bool switches[DmxMerge::kLayers];
    std::memcpy(switches, flags, sizeof(switches));
    const PublishedLayer *published[DmxMerge::kLayers]
        = {&m_fadersForm->publishedLayer(), &m_fixturesForm->publishedLayer(),
            &m_groupsForm->publishedLayer(), &m_generatorForm->publishedLayer(),
            &m_live->publishedLayer()};
    // Each routed layer as its owner last published it, as far as it is
    // merged; the copies belong to this call, as two merges may run at once.
    const int n = nbUniverses();
    const int count = n * kUniverseSize;
    PageBuffer copies[DmxMerge::kLayers];
    const PageBuffer *layers[DmxMerge::kLayers] = {};
    for (int i = 0; i < DmxMerge::kLayers; ++i) {
        if (!switches[i])
            continue;
        published[i]->read(copies[i], count);
        layers[i] = &copies[i];
    }
    QReadLocker locker(&m_patchLock);
    DmxMerge::merge(out, n, layers, switches, m_channelPatch);
}

void App::readDmxOutput(quint8 *out, int from, int count) const
{
    from = std::clamp(from, 0, kMaxChannels);
    count = std::clamp(count, 0, kMaxChannels - from);
    QMutexLocker locker(&m_dmx->outputCopyLock);
    std::memcpy(out, m_dmx->outputCopy + from, std::size_t(count));
}

quint8 App::dmxOutputValue(int channel) const
{
    quint8 value = 0;
    if (channel >= 0 && channel < kMaxChannels)
        readDmxOutput(&value, channel, 1);
    return value;
}

void App::highliteFixture(const Fixture *fixture, PageBuffer *layer)
{
    DmxMerge::highlite(fixture, layer);
}

void App::dmxTimerThread()
{
    qDebug("App::dmxTimerThread()");
    // The socket belongs to the thread that sends from it.
    m_dmx->artNet = std::make_unique<ArtNetOutput>(m_config.artNetPort);
}

void App::dmxThreadLoop()
{
    dmxTimerThread();
    DmxThreadState &state = *m_dmx;
    // Each tick falls due a whole period after the one before, on the
    // monotonic clock: a late tick does not push the next ones back. Ticks
    // whose time has passed altogether (a tick held up by the markup or a
    // stalled worker) are skipped, keeping the beat.
    using Clock = std::chrono::steady_clock;
    Clock::time_point due = Clock::now() + kTickPeriod;
    std::unique_lock<std::mutex> schedule(state.scheduleMutex);
    while (!state.scheduleWake.wait_until(schedule, due, [&state] { return state.stop; })) {
        schedule.unlock();
        dmxTimerTick();
        schedule.lock();
        due += kTickPeriod;
        const Clock::time_point now = Clock::now();
        if (due <= now)
            due += kTickPeriod * ((now - due) / kTickPeriod + 1);
    }
    schedule.unlock();
    dmxTimerThreadFinished();
    schedule.lock();
    state.stopped = true;
    state.scheduleWake.notify_all();
}

void App::stopDmxThread()
{
    if (!m_dmxThread)
        return;
    {
        std::unique_lock<std::mutex> lock(m_dmx->scheduleMutex);
        m_dmx->stop = true;
        m_dmx->scheduleWake.notify_all();
        // Everything the thread did is seen from here on.
        m_dmx->scheduleWake.wait(lock, [this] { return m_dmx->stopped; });
    }
    m_dmxThread->wait();
    delete m_dmxThread;
    m_dmxThread = nullptr;
}

void App::dmxTimerThreadFinished()
{
    DmxThreadState &state = *m_dmx;
    retire(state.generatorWorker);
    retire(state.liveWorker);
    retire(state.stagescopeSender);
    retire(state.interfaceSender);
    state.artNet.reset();
}

void App::dmxTimerTick()
{
    QMutexLocker locker(&m_dmxMutex);
    DmxThreadState &state = *m_dmx;

    // Continuous layers keep their outputs due while they play; the
    // generator and the live engine mark theirs when they compute.
    const bool playing[3]
        = {m_fadersForm->isPlaying(), m_fixturesForm->isPlaying(), m_groupsForm->isPlaying()};
    for (int layer = 0; layer < 3; ++layer) {
        if (!playing[layer])
            continue;
        if (m_stream3DFlags[layer])
            m_stagescopeOutputDue = true;
        if (m_streamDMXFlags[layer])
            m_dmxOutputDue = true;
    }

    // The computing workers run at once; the tick waits for both until one
    // deadline. A worker still running past an earlier deadline refuses the
    // job and is not waited for.
    DmxWorker *woken[2] = {};
    int wokenCount = 0;
    if (m_generatorForm->isPlaying() || m_showBeamsFlags[DmxMerge::Generator]) {
        DmxWorker &worker = readyWorker(state.generatorWorker, "Generator");
        GeneratorForm *generatorForm = m_generatorForm;
        if (worker.post(state.generatorJob ? state.generatorJob
                                           : [generatorForm] { generatorForm->tick(); }))
            woken[wokenCount++] = &worker;
    }
    if (m_live->hasWork()) {
        DmxWorker &worker = readyWorker(state.liveWorker, "Live");
        Live *live = m_live;
        if (worker.post(state.liveJob ? state.liveJob : [live] { live->computeDmx(); }))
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

    if (m_stagescopeOutputDue && stagescopeConnected()) {
        m_stagescopeOutputDue = false;
        startStagescopeSender();
    }

    std::shared_ptr<const ArtNet::Routes> routes;
    if (state.artNet) {
        QMutexLocker mapLocker(&state.artNetLock);
        routes = state.artNetRoutes;
    }
    const qint64 now = monotonicMs();
    if (m_dmxOutputDue.exchange(false)) {
        const bool monitor = m_showDmxOutput;
        if (monitor)
            std::memcpy(state.monitorCopy, m_dmxOutput, sizeof(state.monitorCopy));
        mergeDmxSources(m_dmxOutput, m_streamDMXFlags);
        {
            QMutexLocker copyLocker(&state.outputCopyLock);
            std::memcpy(state.outputCopy, m_dmxOutput, sizeof(state.outputCopy));
        }
        if (monitor) {
            for (int j = 0; j < nbUniverses() * kUniverseSize; ++j) {
                if (m_dmxOutput[j] != state.monitorCopy[j])
                    emit m_appForm->dmxChannelChanged(
                        short(j / kUniverseSize), short(j % kUniverseSize), short(m_dmxOutput[j]));
            }
        }
        if (routes)
            state.artNet->send(m_dmxOutput, *routes, now);
        startInterfaceSender();
    } else {
        // Nodes forget a universe they have not heard from for a while.
        if (routes)
            state.artNet->refresh(m_dmxOutput, *routes, now, int(kTickPeriod.count()));
        // So do the interfaces.
        if (!state.repeated || now - state.lastRepeat > kRepeatMs) {
            state.repeated = true;
            state.lastRepeat = now;
            startInterfaceSender();
        }
    }
}

void App::startInterfaceSender()
{
    DmxThreadState &state = *m_dmx;
    DmxWorker &sender = readyWorker(state.interfaceSender, "Interfaces");
    // A sender still at work makes this tick skip its hand-over.
    if (sender.busy())
        return;
    std::memcpy(state.interfaceFrame, m_dmxOutput, sizeof(state.interfaceFrame));
    quint8 *frame = state.interfaceFrame;
    sender.post([this, frame] { dmxSendInterfaces(frame); });
}

void App::dmxSendInterfaces(quint8 *frame)
{
    DmxThreadState &state = *m_dmx;
    if (state.interfacesBusy.exchange(true)) {
        qDebug("App::dmxSendInterfaces skip !");
        return;
    }
    if (m_hardwareLibrary.isLoaded()) {
        if (m_hardwareLibrary.sendDmx) {
            // The library takes each universe in the first scrambled order.
            quint8 scrambled[kMaxChannels];
            std::memcpy(scrambled, frame, sizeof(scrambled));
            for (int universe = 0; universe < kMaxUniverses; ++universe)
                DmxScrambler::scramble(scrambled + universe * kUniverseSize, DmxScrambler::First);
            m_hardwareLibrary.sendDmx(scrambled);
        }
    } else {
        m_hardware->sendDmx(frame);
    }
    state.interfacesBusy = false;
}

// ---- Visualiser frames ------------------------------------------------
// One long-lived sender thread with its own socket takes the tick's requests;
// a request made while a frame set is still being sent is dropped, so a slow
// network never piles frames up.

void App::startStagescopeSender()
{
    DmxWorker &sender = readyWorker(m_dmx->stagescopeSender, "Stagescope");
    sender.post([this] { dmxSendStagescopeThread(); });
}

void App::dmxSendStagescopeThread()
{
    if (m_stagescopeSending.exchange(true)) {
        qDebug("App::dmxSendStagescopeThread skip !");
        return;
    }

    QHostAddress address;
    quint16 port = 0;
    bool usesIds = false;
    {
        QMutexLocker locker(&m_stagescopePeerLock);
        if (m_stagescopeGreeting.isValid()) {
            address = m_stagescopeGreeting.senderAddress();
            port = quint16(m_stagescopeGreeting.senderPort());
            usesIds = m_stagescopeUsesIds;
        }
    }
    if (address.isNull()) {
        // The peer quit since the tick looked.
        m_stagescopeSending = false;
        return;
    }

    quint8 merged[kMaxChannels];
    mergeDmxSources(merged, m_stream3DFlags);

    if (!m_stagescopeSenderSockets.hasLocalData())
        m_stagescopeSenderSockets.setLocalData(new QUdpSocket);
    QUdpSocket *socket = m_stagescopeSenderSockets.localData();

    const DmxScrambler::Variant variant = usesIds ? DmxScrambler::First : DmxScrambler::Second;
    constexpr int kHeader = 5;
    QByteArray frame(kHeader + kUniverseSize, '\0');
    std::memcpy(frame.data(), "DMX|", 4);
    auto *channels = reinterpret_cast<quint8 *>(frame.data() + kHeader);
    for (int universe = 0; universe < nbUniverses() && universe < kMaxUniverses; ++universe) {
        frame[4] = char(universe);
        std::memcpy(channels, merged + universe * kUniverseSize, kUniverseSize);
        DmxScrambler::scramble(channels, variant);
        if (socket->writeDatagram(frame, address, port) < 0)
            qDebug().noquote() << "App::dmxSendStagescopeThread ! writeDatagram error -"
                               << socket->errorString();
    }
    m_stagescopeSending = false;
}
