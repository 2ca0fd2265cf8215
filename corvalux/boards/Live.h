#pragma once

#include "DmxTypes.h"
#include "GeneratorFrame.h"
#include "LiveTypes.h"
#include "TimeLineScenes.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

class BoardsContext;
class Fixtures;
class Generator;
class QReadWriteLock;
struct BoardItem;
struct BoardsProject;

// Live playback engine: mixes what the operator has running on the boards
// (and the scenes the timeline starts) into one DMX source layer.
//
// Threads: computeDmx runs on the DMX tick's short-lived "Live" worker and
// holds mutex() for the whole cycle, including its calls back into the
// boards handler; everything else runs on the GUI thread and takes mutex()
// around every change of the lists, their entries or the layer. The lock is
// recursive because those calls back come round to removeScene.
class Live : public QObject, public TimeLineScenes
{
    Q_OBJECT
public:
    explicit Live(BoardsContext *context, QObject *parent = nullptr);

    // What a cycle reads of the rest of the program. With a context they are
    // its answers (looked up on every use, since App creates the engine
    // before the boards and the patch); a Live without one (the benchmark) is
    // given them.
    struct Services
    {
        Fixtures *fixtures = nullptr;
        Generator *generator = nullptr;
        ChannelPatch *channelPatch = nullptr;
        QReadWriteLock *patchLock = nullptr;
        BoardsProject *project = nullptr; // the open boards project
        int nbUniverses = kMaxUniverses;
    };
    void setServices(const Services &services);
    // App is going: the timers stop and nothing reaches the context any more.
    void detachApp();

    // The calls the engine makes into the boards and timeline handlers,
    // installed by the composition root as it wires them; until then a chase
    // never moves on, nothing is released and the timeline calls do nothing.
    // The cycle makes the boards calls on the worker thread with the lock
    // held.
    struct Handlers
    {
        // BoardsForm::chaseNext: true when a chase board pressed its next
        // button.
        std::function<bool(const QString &itemId)> chaseNext;
        // BoardsForm::releaseButton.
        std::function<void(const QString &itemId, bool force)> releaseButton;
        // TimeLineForm::restartProject.
        std::function<void()> restartTimeLine;
        // Emits TimeLineForm::stopProject.
        std::function<void()> stopTimeLine;
        // TimeLineForm::stopPlayerIfIdle; always called on the GUI thread
        // (the media player lives there), posted when a worker asks for it.
        std::function<void()> stopPlayerIfIdle;
    };
    // Replaces every handler at once: a handler that installs only its own
    // calls starts from handlers() and changes those.
    void setHandlers(const Handlers &handlers);
    Handlers handlers();

    // The clock of the cycle and of the scenes' start times, in ms: the
    // monotonic clock, so setting the system's time never stops or ends
    // timed scenes; tests drive it by hand.
    void setClock(std::function<qint64()> clock);
    qint64 now() const override;

    // ---- the layer and the lists ----
    // Callers that change a list, an entry or the layer hold mutex() while
    // they do.
    QRecursiveMutex &mutex() { return m_mutex; }
    // The layer being computed, under mutex(); the merges read the copy
    // published at the end of each cycle and of each clear instead.
    PageBuffer *pageBuffer() { return &m_pageBuffer; }
    const PublishedLayer &publishedLayer() const { return m_published; }
    // Running scenes in mixing order: later ones override earlier ones.
    LiveScenes &getScenes() { return m_scenes; }
    LiveColors &getColors() { return m_colors; }
    LiveSpots &getSpots() { return m_spots; }
    LiveFaders &getDimmerFaders() { return m_dimmerFaders; }
    LiveFaders &getChannelFaders() { return m_channelFaders; }
    // Ids of the CHANNEL faders whose value is not 0.
    QSet<QString> &getActiveChannelFaders() { return m_activeChannelFaders; }
    QString getTimeLineButtonId() override;
    void setTimeLineButtonId(const QString &id);
    QTimer &beatTimer() { return m_beatTimer; }
    QTimer &bpmTimer() { return m_bpmTimer; }
    quint8 beatStep() const { return m_beatStep.load(std::memory_order_relaxed); }
    quint8 bpmStep() const { return m_bpmStep.load(std::memory_order_relaxed); }
    // ---- end the layer and the lists ----

    // Whether the DMX tick starts a cycle: a scene, a colour or spot entry
    // or an active channel fader is listed. Never blocks: while the lists
    // are busy it answers yes and the cycle waits for them. When the work
    // has run out since the last cycle, the layer is cleared as after the
    // last scene (emptyDmx), so channel faders back at 0 leave no levels.
    bool hasWork();

    // One cycle, on the "Live" worker.
    void computeDmx();

    // A scene leaves: it begins its fade-out when it has one, else it is
    // unlinked and freed. An entry that is not listed is ignored.
    void removeScene(LiveScene *scene);
    void removeColor(LiveColor *color);
    void removeSpot(LiveSpot *spot);
    // Zeroes the layer and marks the outputs due (project closed).
    void clear();

    // Snap a tempo counter to the first quarter of the next beat and tell
    // (beatTic, bpmTic).
    void syncBeat(const QString &from);
    void syncBpm(const QString &from);

    // The timeline of the TIMELINE button timeLineButtonId reached its end.
    // Called without the lock held; none is held across the chase or the
    // restart.
    void timeLineProjectEnded() override;
    void pauseTimeLineScenes() override;
    // Removes the timeline's scenes, then releases the TIMELINE button that
    // owns the timeline (unless releaseOwner is false).
    void stopTimeLineScenes(bool releaseOwner = true) override;
    void startTimeLineScene(LiveScene scene) override;

    // The snap table of the tempo counters.
    static quint8 nextBeatStart(quint8 step);

signals:
    // Nothing of the scenes, colours and spots is left.
    void emptyDmx();
    // The beat counter was snapped by a tap (from: the tempo source).
    void beatTic(QString from);
    // The BPM counter reached a beat (empty from) or was snapped.
    void bpmTic(QString from);

public slots:
    void onEmptyDmx();
    // The timers' ends; public so tests step the counters by hand.
    void beatTick();
    void bpmTick();
    void clearTimeout();

private:
    Services services() const;
    BoardItem *findItem(BoardsProject *project, const QString &id) const;
    bool isListed(const LiveScene *scene) const;
    void markOutputsDue();
    void emitEmptyWhenIdle();
    // Steps of the cycle.
    void mergeScene(LiveScene &scene, const Services &s);
    void fadeScene(LiveScene &scene, const Services &s);
    void stepScene(LiveScene &scene, BoardsProject *project);
    void countRuns(LiveScene &scene);
    void writeEntries(const Services &s);
    void endScenes(BoardsProject *project);

    BoardsContext *m_context;
    Services m_services;
    bool m_hasServices = false;
    Handlers m_handlers;
    std::function<qint64()> m_clock;

    QTimer m_beatTimer;
    QTimer m_bpmTimer;
    QTimer m_clearTimer;
    // Written by the timers and taps on the GUI thread, read by the cycle
    // without the lock; a cycle sees the value before or after a tick.
    std::atomic<quint8> m_beatStep {0};
    std::atomic<quint8> m_bpmStep {0};

    QRecursiveMutex m_mutex;
    PageBuffer m_pageBuffer {};
    PublishedLayer m_published;
    LiveColors m_colors;
    LiveSpots m_spots;
    LiveFaders m_dimmerFaders;
    LiveFaders m_channelFaders;
    LiveScenes m_scenes;
    QSet<QString> m_activeChannelFaders;
    QString m_timeLineButtonId;
    // A cycle has written the layer since the lists last ran empty.
    bool m_layerWritten = false;

    // What the cycle needs of the patch at one channel, looked up once per
    // cycle however many scenes drive the channel. Plain values, no pointers:
    // the patch may change between two scenes of a cycle, and the next cycle
    // looks again.
    struct PatchInfo
    {
        quint32 cycle = 0; // the cycle that looked it up; 0 never
        bool patched = false; // a channel of a fixture with a mode
        bool fineOfPair = false; // written through its coarse channel
        bool intensity = false;
        qint16 fine = -1; // the absolute channel of the fine partner, or -1
    };
    // The caller holds the read side of the patch lock.
    const PatchInfo &patchInfo(const ChannelPatch *patch, int ch);

    // Scratch state of the cycle, kept from cycle to cycle so that a cycle
    // allocates nothing of its own.
    GeneratorFrame m_frame;
    quint32 m_cycle = 0;
    std::array<PatchInfo, kMaxChannels> m_patchInfo {};
    std::vector<LiveScene *> m_removeList;
    std::array<quint8, kMaxChannels> m_values {};
};
