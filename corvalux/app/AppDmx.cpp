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

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QReadLocker>
#include <QtDebug>

#include <cstring>

namespace {
// How long the tick waits for a computing worker.
constexpr int kWorkerDeadlineMs = 1000;
// The interface hand-over repeats at this interval while nothing changes.
constexpr qint64 kRepeatMs = 500;
// How long shutting down waits for a thread that was asked to stop.
constexpr int kShutdownWaitMs = 5000;

// Waits for a thread that was asked to stop and frees it; one that does not
// end is left alone (freeing a running thread would abort the program).
void retire(QThread *thread)
{
    if (!thread)
        return;
    thread->requestInterruption();
    if (thread->wait(QDeadlineTimer(kShutdownWaitMs)))
        delete thread;
    else
        qDebug().noquote() << "DMX '" + thread->objectName() + "' thread still running at exit !";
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

void App::mergeDmxSources(quint8 *out, const bool flags[5])
{
    const PageBuffer *layers[DmxMerge::kLayers]
        = {m_fadersForm->pageBuffer(), m_fixturesForm->pageBuffer(), m_groupsForm->pageBuffer(),
            m_generatorForm->getOutputBuffer(), m_live->pageBuffer()};
    // The GUI thread may flip a switch meanwhile; one merge sees one set.
    bool switches[DmxMerge::kLayers];
    std::memcpy(switches, flags, sizeof(switches));
    // The generator writes its layer under its handler's mutex, on its
    // worker and on the GUI thread. Lock order: the DMX mutex, the handler's
    // mutex, the patch lock.
    QMutexLocker generatorLocker(m_generatorForm->mutex());
    QReadLocker locker(&m_patchLock);
    DmxMerge::merge(out, nbUniverses(), layers, switches, m_channelPatch);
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

void App::dmxTimerThreadFinished()
{
    DmxThreadState &state = *m_dmx;
    for (QThread *worker : std::as_const(state.stalledWorkers))
        retire(worker);
    state.stalledWorkers.clear();
    retire(state.stagescopeSender);
    state.stagescopeSender = nullptr;
    retire(state.interfaceSender);
    state.interfaceSender = nullptr;
    state.artNet.reset();
}

void App::startDmxWorker(const QString &name, const std::function<void()> &job,
    QList<QPair<QString, QThread *>> &workers)
{
    DmxThreadState &state = *m_dmx;
    if (QThread *stalled = state.stalledWorkers.value(name)) {
        // A worker that missed its deadline and still runs is neither
        // started again nor waited for.
        if (!stalled->isFinished())
            return;
        stalled->wait();
        delete stalled;
        state.stalledWorkers.remove(name);
    }
    QThread *worker = QThread::create(job);
    worker->setObjectName(name);
    worker->start(QThread::InheritPriority);
    workers.append({name, worker});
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

    QList<QPair<QString, QThread *>> workers;
    if (m_generatorForm->isPlaying() || m_showBeamsFlags[DmxMerge::Generator]) {
        GeneratorForm *generatorForm = m_generatorForm;
        startDmxWorker(
            "Generator",
            state.generatorJob ? state.generatorJob : [generatorForm] { generatorForm->tick(); },
            workers);
    }
    if (m_live->hasWork()) {
        Live *live = m_live;
        startDmxWorker(
            "Live", state.liveJob ? state.liveJob : [live] { live->computeDmx(); }, workers);
    }
    for (const auto &[name, worker] : std::as_const(workers)) {
        if (worker->wait(QDeadlineTimer(kWorkerDeadlineMs))) {
            delete worker;
            continue;
        }
        // Terminating a thread does not stop a busy loop here and could leave
        // its owner's lock taken: it is asked to stop and kept until it has.
        qDebug().noquote() << "DMX '" + name + "' thread not responding !";
        worker->requestInterruption();
        state.stalledWorkers.insert(name, worker);
    }

    if (m_stagescopeOutputDue && stagescopeConnected()) {
        m_stagescopeOutputDue = false;
        startStagescopeSender();
    }

    if (m_dmxOutputDue.exchange(false)) {
        const bool monitor = m_showDmxOutput;
        if (monitor)
            std::memcpy(state.monitorCopy, m_dmxOutput, sizeof(state.monitorCopy));
        mergeDmxSources(m_dmxOutput, m_streamDMXFlags);
        if (monitor) {
            for (int j = 0; j < nbUniverses() * kUniverseSize; ++j) {
                if (m_dmxOutput[j] != state.monitorCopy[j])
                    emit m_appForm->dmxChannelChanged(
                        short(j / kUniverseSize), short(j % kUniverseSize), short(m_dmxOutput[j]));
            }
        }
        if (state.artNet) {
            std::shared_ptr<const ArtNet::Routes> routes;
            {
                QMutexLocker mapLocker(&state.artNetLock);
                routes = state.artNetRoutes;
            }
            state.artNet->send(m_dmxOutput, *routes);
        }
        startInterfaceSender();
    } else {
        // Interfaces forget a universe they have not heard from for a while.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - state.lastRepeat > kRepeatMs || now < state.lastRepeat) {
            state.lastRepeat = now;
            startInterfaceSender();
        }
    }
}

void App::startInterfaceSender()
{
    DmxThreadState &state = *m_dmx;
    if (state.interfaceSender) {
        if (!state.interfaceSender->isFinished())
            return;
        state.interfaceSender->wait();
        delete state.interfaceSender;
        state.interfaceSender = nullptr;
    }
    std::memcpy(state.interfaceFrame, m_dmxOutput, sizeof(state.interfaceFrame));
    quint8 *frame = state.interfaceFrame;
    state.interfaceSender = QThread::create([this, frame] { dmxSendInterfaces(frame); });
    state.interfaceSender->setObjectName("Interfaces");
    state.interfaceSender->start(QThread::InheritPriority);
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
// a request made while a frame set is still being sent (or already waits) is
// dropped, so a slow network never piles frames up.

namespace {
// How often the idle sender thread looks whether it is asked to stop.
constexpr int kSenderPollMs = 100;
} // namespace

void App::startStagescopeSender()
{
    DmxThreadState &state = *m_dmx;
    if (state.stagescopeSender && state.stagescopeSender->isFinished()) {
        state.stagescopeSender->wait();
        delete state.stagescopeSender;
        state.stagescopeSender = nullptr;
    }
    if (!state.stagescopeSender) {
        state.stagescopeSender = QThread::create([this] { stagescopeSenderLoop(); });
        state.stagescopeSender->setObjectName("Stagescope");
        state.stagescopeSender->start(QThread::InheritPriority);
    }
    if (m_stagescopeSending || m_stagescopeFrameRequests.available() > 0)
        return;
    m_stagescopeFrameRequests.release();
}

void App::stagescopeSenderLoop()
{
    QThread *self = QThread::currentThread();
    while (!self->isInterruptionRequested()) {
        if (m_stagescopeFrameRequests.tryAcquire(1, kSenderPollMs))
            dmxSendStagescopeThread();
    }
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
