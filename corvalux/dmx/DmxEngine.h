#pragma once

#include "DmxMerge.h"
#include "DmxOutputs.h"
#include "DmxTypes.h"

#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class DmxLayerSource;
class DmxOutputSink;
class Fixtures;
class QReadWriteLock;
class QThread;
class VisualiserPeer;

// The DMX engine: every 50 ms its tick lets the computed layers compute,
// merges the source layers under the routing switches into the output and
// hands a new output to the sinks (Art-Net, the interfaces), and sends the
// visualiser its frames when they are due. The schedule runs on the "DMX"
// thread; the tick can also be driven by hand (tests), on the engine's clock.
//
// Threads: the wiring calls come before start(). The switches, the due flags
// and the universe count are atomics, written on any thread and read by the
// tick. The output buffer belongs to the tick, under the DMX mutex; other
// threads read the copy each due tick leaves (readDmxOutput). The patch is
// read under the read side of the patch lock, which is never the DMX mutex,
// so a patch change never waits for a tick.
class DmxEngine : public DmxOutputs
{
public:
    DmxEngine(ChannelPatch *channelPatch, QReadWriteLock *patchLock);
    // Stops the thread when it still runs.
    ~DmxEngine() override;

    DmxEngine(const DmxEngine &) = delete;
    DmxEngine &operator=(const DmxEngine &) = delete;

    // ---- Wiring ----
    // The patch the universes and the sinks' routes are counted from.
    void setFixtures(const Fixtures *fixtures);
    // The source of a layer (DmxMerge::Layer); null takes no part. Once
    // the thread runs, only with the DMX mutex held.
    void setLayerSource(int layer, DmxLayerSource *source);
    // Sinks take each output in the order they were added. Not owned.
    void addSink(DmxOutputSink *sink);
    // Where the visualiser frames go; none without it.
    void setVisualiser(const VisualiserPeer *peer);
    // Called by a due tick, on the DMX thread, for each channel the merge
    // changed, in channel order, while showDmxOutput is on.
    void setMonitor(std::function<void(short universe, short channel, short value)> monitor);
    // The time the sinks are given, in ms; the monotonic clock by default.
    void setClock(std::function<qint64()> clock);

    // ---- The schedule ----
    // Starts the "DMX" thread: a tick every 50 ms, each falling due a whole
    // period after the one before on the monotonic clock; ticks whose time
    // has passed altogether are skipped, keeping the beat.
    void start();
    // GUI thread: ends the schedule between two ticks and waits for the
    // thread, which stops its workers and senders.
    void stop();
    // The DMX thread; null when not running.
    QThread *thread() const { return m_thread; }
    // One tick, on the DMX thread (or on the caller's when no thread runs).
    void tick();

    // ---- Output ----
    // The output buffer itself: the tick's, on the DMX thread, under the
    // DMX mutex.
    quint8 *dmxOutput() { return m_output; }
    void readDmxOutput(quint8 *out, int from, int count) const override;
    quint8 dmxOutputValue(int channel) const;
    QMutex *dmxMutex() { return &m_dmxMutex; }
    // Holds (true) or releases (false) the DMX mutex for the markup, on the
    // GUI thread. A second hold or a release without a hold is ignored.
    void lockDmxStream(bool value);

    // ---- DmxOutputs ----
    std::atomic<bool> *showBeamsFlags() override { return m_showBeamsFlags; }
    std::atomic<bool> *stream3DFlags() override { return m_stream3DFlags; }
    std::atomic<bool> *streamDMXFlags() override { return m_streamDMXFlags; }
    void updateDmxOutput() override { m_dmxOutputDue = true; }
    void updateStagescopeOutput() override { m_stagescopeOutputDue = true; }
    void showDmxOutput(bool value) override { m_showDmxOutput = value; }
    quint8 nbUniverses() const override { return m_nbUniverses.load(); }
    void updateNbUniverses() override;
    void buildArtNetMap() override;

    // Whether the next tick merges (DMX) or sends the visualiser (3D), and
    // whether merges report their changes.
    bool dmxOutputDue() const { return m_dmxOutputDue; }
    bool stagescopeOutputDue() const { return m_stagescopeOutputDue; }
    bool dmxOutputShown() const { return m_showDmxOutput; }
    // How many due merges have gone out: each counted once its output can
    // be read (readDmxOutput), its changes were reported to the monitor and
    // the sinks were given it. Read under the DMX mutex while marking the
    // output due, the count grows past that value only with a merge made
    // after the mark, which the due flag cannot tell: it is cleared as the
    // merge begins.
    quint64 outputsSent() const { return m_outputsSent.load(std::memory_order_acquire); }
    // Forgets what was marked due: only what is marked from now on goes out.
    void clearOutputsDue()
    {
        m_dmxOutputDue = false;
        m_stagescopeOutputDue = false;
    }

    // Merges the layers, as last published, into out under one set of
    // routing switches; any thread, takes the read side of the patch lock.
    // The atomic switches are read once, so one merge sees one set.
    void mergeDmxSources(quint8 *out, const bool flags[DmxMerge::kLayers]);
    void mergeDmxSources(quint8 *out, const std::atomic<bool> flags[DmxMerge::kLayers]);

private:
    struct State;

    void threadLoop();
    void threadStarted();
    void threadFinished();
    // The frame job of the visualiser sender thread.
    void sendVisualiserFrames();

    ChannelPatch *m_channelPatch;
    QReadWriteLock *m_patchLock;
    const Fixtures *m_fixtures = nullptr;
    DmxLayerSource *m_sources[DmxMerge::kLayers] = {};
    std::vector<DmxOutputSink *> m_sinks;
    const VisualiserPeer *m_visualiser = nullptr;
    std::function<void(short, short, short)> m_monitor;
    std::function<qint64()> m_clock;

    std::unique_ptr<State> m_state;
    QThread *m_thread = nullptr;
    QMutex m_dmxMutex;
    bool m_dmxStreamHeld = false;

    quint8 m_output[kMaxChannels] = {};
    // Everything is merged until the patch is first counted.
    std::atomic<quint8> m_nbUniverses {kMaxUniverses};
    std::atomic<bool> m_dmxOutputDue {false};
    std::atomic<bool> m_stagescopeOutputDue {false};
    std::atomic<bool> m_showDmxOutput {false};
    std::atomic<quint64> m_outputsSent {0};
    std::atomic<bool> m_showBeamsFlags[DmxMerge::kLayers] = {};
    std::atomic<bool> m_stream3DFlags[DmxMerge::kLayers] = {};
    std::atomic<bool> m_streamDMXFlags[DmxMerge::kLayers] = {};
};
