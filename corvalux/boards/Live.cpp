#include "Live.h"

#include "BoardTypes.h"
#include "BoardsContext.h"
#include "Fixtures.h"
#include "Generator.h"
#include "MonotonicClock.h"

#include <QMutexLocker>
#include <QReadLocker>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// The length of a cycle: the DMX tick.
constexpr int kCycleMs = 50;
constexpr int kClearDelayMs = 200;
constexpr int kBpmIntervalMs = 250; // a quarter beat at 60 BPM

// A channel a frame entry lands on, as the patch has it: the fixture, its
// mode channel and that channel's 16-bit partner (null for a single channel).
struct PatchedChannel
{
    const Fixture *fixture = nullptr;
    const FixtureChannel *channel = nullptr;
    const FixtureChannel *fine = nullptr;
};

// False when no fixture with a mode is patched at ch. A fine channel of a
// pair is reported with its coarse channel as `fine`'s partner, so callers
// can tell it apart (it is written through its coarse channel).
bool patchedChannel(const ChannelPatch *patch, int ch, PatchedChannel &out)
{
    const Fixture *fixture = patch->fixture[ch];
    if (!fixture || !fixture->mode)
        return false;
    const FixtureChannel *channel = fixture->mode->channelAt(ch - fixture->start);
    if (!channel)
        return false;
    out.fixture = fixture;
    out.channel = channel;
    out.fine = fixture->mode->pairedChannel(channel);
    return true;
}

// The fine half of a pair: written through its coarse channel. An orphan
// fine channel (no coarse partner) counts as a channel of its own.
bool isFineOfPair(const PatchedChannel &c)
{
    return c.channel->fine && c.fine;
}

// The absolute channel of a fine partner, or -1 when there is none or it
// lies outside the layer.
int fineIndex(const PatchedChannel &c)
{
    if (!c.fine)
        return -1;
    const int idx = c.fixture->start + c.fine->offset;
    return idx >= 0 && idx < kMaxChannels ? idx : -1;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The play time moved on by a shift step: the pass's share that the shift
// gives. A shift from a file may be any real: the step is held within 2^40 ms,
// beyond anything a slider asks (its 16-bit end on the longest pass stays
// below), and a time that would leave its range is first taken back by whole
// passes, which the effect does not see.
qint64 shiftedTime(qint64 time, qint64 duration, float shift)
{
    constexpr float kBound = 1099511627776.0f; // 2^40
    const float product = float(duration) * shift / 100.0f;
    if (!std::isfinite(product))
        return time;
    const qint64 step = qint64(std::clamp(product, -kBound, kBound));
    constexpr qint64 kTimeBound = qint64(1) << 62;
    if (duration > 0 && (time > kTimeBound || time < -kTimeBound))
        time %= duration;
    return time + step;
}

// The absolute channel a live entry names, or -1 when its fixture, mode or
// channel has gone. The caller holds the read side of the patch lock.
int entryChannel(Fixtures *fixtures, const LiveChannel &entry, const FixtureChannel **channel)
{
    const Fixture *fixture = fixtures->fixtureById(entry.first);
    if (!fixture || !fixture->mode)
        return -1;
    const FixtureChannel *c = fixture->mode->channelIndex.value(entry.second);
    if (!c)
        return -1;
    const int idx = fixture->start + c->offset;
    if (idx < 0 || idx >= kMaxChannels)
        return -1;
    *channel = c;
    return idx;
}
} // namespace

Live::Live(BoardsContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_clock(monotonicMs)
{
    m_beatTimer.setTimerType(Qt::PreciseTimer);
    m_bpmTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_bpmTimer, &QTimer::timeout, this, &Live::bpmTick);
    m_bpmTimer.start(kBpmIntervalMs);
    connect(&m_beatTimer, &QTimer::timeout, this, &Live::beatTick);
    m_clearTimer.setInterval(kClearDelayMs);
    m_clearTimer.setSingleShot(true);
    connect(&m_clearTimer, &QTimer::timeout, this, &Live::clearTimeout);
    // Emitted on the worker, it reaches the timer's thread queued.
    connect(this, &Live::emptyDmx, this, &Live::onEmptyDmx);
    m_removeList.reserve(64);
}

void Live::setServices(const Services &services)
{
    QMutexLocker locker(&m_mutex);
    m_services = services;
    m_hasServices = true;
}

void Live::detachApp()
{
    QMutexLocker locker(&m_mutex);
    m_beatTimer.stop();
    m_bpmTimer.stop();
    m_clearTimer.stop();
    m_context = nullptr;
}

Live::Services Live::services() const
{
    if (m_hasServices || !m_context)
        return m_services;
    Services s;
    s.fixtures = m_context->fixtures();
    s.generator = m_context->generator();
    s.channelPatch = m_context->channelPatch();
    s.patchLock = m_context->patchLock();
    s.project = m_context->boardsProject();
    s.nbUniverses = m_context->dmxOutputs()->nbUniverses();
    return s;
}

void Live::setHandlers(const Handlers &handlers)
{
    QMutexLocker locker(&m_mutex);
    m_handlers = handlers;
}

Live::Handlers Live::handlers()
{
    QMutexLocker locker(&m_mutex);
    return m_handlers;
}

void Live::setClock(std::function<qint64()> clock)
{
    QMutexLocker locker(&m_mutex);
    m_clock = std::move(clock);
}

qint64 Live::now() const
{
    return m_clock();
}

QString Live::getTimeLineButtonId()
{
    QMutexLocker locker(&m_mutex);
    return m_timeLineButtonId;
}

void Live::setTimeLineButtonId(const QString &id)
{
    QMutexLocker locker(&m_mutex);
    m_timeLineButtonId = id;
}

BoardItem *Live::findItem(BoardsProject *project, const QString &id) const
{
    return project ? project->items.value(id) : nullptr;
}

bool Live::isListed(const LiveScene *scene) const
{
    for (const LiveScene &s : m_scenes) {
        if (&s == scene)
            return true;
    }
    return false;
}

void Live::markOutputsDue()
{
    if (!m_context)
        return;
    DmxOutputs *outputs = m_context->dmxOutputs();
    if (outputs->stream3DFlags()[4])
        outputs->updateStagescopeOutput();
    if (outputs->streamDMXFlags()[4])
        outputs->updateDmxOutput();
}

void Live::emitEmptyWhenIdle()
{
    if (!m_scenes.empty() || !m_colors.empty() || !m_spots.empty())
        return;
    m_layerWritten = false;
    emit emptyDmx();
}

bool Live::hasWork()
{
    // Never wait here: the tick must go on even when a worker that missed
    // its deadline still holds the lock.
    if (!m_mutex.tryLock())
        return true;
    const bool work = !m_scenes.empty() || !m_colors.empty() || !m_spots.empty()
        || !m_activeChannelFaders.isEmpty();
    // The last channel fader went back to 0 with nothing else running: no
    // cycle will rewrite the layer, so it is cleared as after the last scene.
    const bool ranOut = !work && m_layerWritten;
    if (ranOut)
        m_layerWritten = false;
    m_mutex.unlock();
    if (ranOut)
        emit emptyDmx();
    return work;
}

// ---- the cycle ----

void Live::computeDmx()
{
    QMutexLocker locker(&m_mutex);
    const Services s = services();
    if (!s.generator || !s.fixtures || !s.channelPatch || !s.patchLock)
        return;
    const qint64 now = m_clock();
    const int n = std::clamp(s.nbUniverses, 0, kMaxUniverses) * kUniverseSize;
    if (++m_cycle == 0)
        m_cycle = 1;

    m_removeList.clear();
    std::memset(&m_pageBuffer, 0, sizeof(m_pageBuffer));
    m_values.fill(0);
    m_layerWritten = true;

    for (LiveScene &scene : m_scenes) {
        // A scene whose fade-out has begun plays it to its end.
        bool ended = false;
        if (scene.duration != 0 && !scene.frozen && !scene.fadingOut
            && now >= scene.startTime + scene.duration) {
            m_removeList.push_back(&scene);
            // One whose release begins a fade-out keeps its output in this
            // cycle, so the fade starts from what it showed.
            if (scene.kind != 0 || !scene.fadeOut || scene.fadeOutTime <= 0)
                continue;
            ended = true;
        }
        if (scene.kind != 0)
            continue;
        s.generator->computeFrame(scene.project, m_frame, nullptr);
        if (scene.nbLoops != 0 && !scene.fadingOut && !ended) {
            countRuns(scene);
            if (scene.loopCount >= scene.nbLoops)
                m_removeList.push_back(&scene);
        }
        mergeScene(scene, s);
        if ((scene.fadingIn && scene.fadeElapsed < scene.fadeInTime) || scene.fadingOut)
            fadeScene(scene, s);
        else if (!ended)
            stepScene(scene, s.project);
    }

    std::memcpy(m_pageBuffer.value, m_values.data(), std::size_t(n));
    writeEntries(s);
    endScenes(s.project);
    m_published.publish(m_pageBuffer);
    markOutputsDue();
}

void Live::countRuns(LiveScene &scene)
{
    const qint64 duration = scene.project.Duration;
    if (duration <= 0)
        return;
    // A run ends each time the play time passes the duration, so a change
    // of speed counts right; a step back in time starts the count anew.
    const qint64 run = floorDiv(scene.project.time, duration);
    if (!scene.runKnown) {
        scene.runKnown = true;
        scene.run = run;
        return;
    }
    if (run > scene.run) {
        const qint64 count = qint64(scene.loopCount) + (run - scene.run);
        scene.loopCount = qint16(std::min<qint64>(count, std::numeric_limits<qint16>::max()));
    }
    scene.run = run;
}

const Live::PatchInfo &Live::patchInfo(const ChannelPatch *patch, int ch)
{
    PatchInfo &info = m_patchInfo[std::size_t(ch)];
    if (info.cycle == m_cycle)
        return info;
    info = PatchInfo();
    info.cycle = m_cycle;
    PatchedChannel c;
    if (patchedChannel(patch, ch, c)) {
        info.patched = true;
        info.fineOfPair = isFineOfPair(c);
        info.intensity = c.channel->intensity;
        info.fine = qint16(fineIndex(c));
    }
    return info;
}

void Live::mergeScene(LiveScene &scene, const Services &s)
{
    quint8 *flag = m_pageBuffer.set;
    quint8 *buffer = m_values.data();
    QReadLocker patchLocker(scene.relative ? s.patchLock : nullptr);
    m_frame.forEach([&](int ch, const GeneratorFrame::Entry &e) {
        const int level = e.level;
        if (!scene.relative) {
            if (!scene.htp || level > buffer[ch]) {
                flag[ch] = 1;
                buffer[ch] = quint8(level);
            }
        } else {
            const PatchInfo &c = patchInfo(s.channelPatch, ch);
            if (c.patched && !c.fineOfPair) {
                flag[ch] = 1;
                const int fine = c.fine;
                int old = buffer[ch] * 256;
                int target = level * 256;
                if (fine >= 0) {
                    flag[fine] = 1;
                    old += buffer[fine];
                    const GeneratorFrame::Entry *fe = m_frame.value(fine);
                    target += fe ? fe->level : 0;
                }
                const int v = std::clamp(old + target - 32767, 0, 65535);
                if (!scene.htp || buffer[ch] < v / 256) {
                    buffer[ch] = quint8(v / 256);
                    if (fine >= 0)
                        buffer[fine] = quint8(v % 256);
                }
            }
        }
        if (scene.faderSlider) {
            const int below = buffer[ch];
            const int v = below + (int(e.endLevel) - below) * scene.faderValue / 100;
            buffer[ch] = quint8(std::clamp(v, 0, 255));
        }
    });
}

void Live::fadeScene(LiveScene &scene, const Services &s)
{
    quint8 *flag = m_pageBuffer.set;
    quint8 *buffer = m_values.data();
    const bool out = scene.fadingOut;
    const qint64 elapsed = scene.fadeElapsed;
    const qint64 length = out ? scene.fadeOutTime : scene.fadeInTime;
    {
        QReadLocker patchLocker(s.patchLock);
        m_frame.forEach([&](int ch, const GeneratorFrame::Entry &e) {
            const PatchInfo &c = patchInfo(s.channelPatch, ch);
            if (!c.patched || c.fineOfPair)
                return;
            if (!c.intensity && e.fade != 1)
                return;
            flag[ch] = 1;
            const int fine = c.fine;
            qint64 old = qint64(scene.snapshot[std::size_t(ch)]) * 256;
            qint64 target = qint64(e.level) * 256;
            if (fine >= 0) {
                flag[fine] = 1;
                old += scene.snapshot[std::size_t(fine)];
                const GeneratorFrame::Entry *fe = m_frame.value(fine);
                target += fe ? fe->level : 0;
            }
            qint64 v;
            if (length <= 0)
                v = out ? 0 : target;
            else if (out)
                v = old - old * elapsed / length;
            else
                v = old + (target - old) * elapsed / length;
            v = std::clamp<qint64>(v, 0, 65535);
            if (!scene.htp || buffer[ch] < v / 256) {
                buffer[ch] = quint8(v / 256);
                if (fine >= 0)
                    buffer[fine] = quint8(v % 256);
            }
        });
    }
    if (!scene.frozen)
        scene.fadeElapsed += kCycleMs;
    if (out && scene.fadeElapsed >= scene.fadeOutTime)
        m_removeList.push_back(&scene);
}

void Live::stepScene(LiveScene &scene, BoardsProject *project)
{
    GeneratorProject &p = scene.project;
    if (scene.speedMode == 1 || scene.speedMode == 2) {
        const quint8 c = scene.speedMode == 1 ? beatStep() : bpmStep();
        if (c != scene.lastStep) {
            scene.lastStep = c;
            if (scene.speedStep >= 1.0f && c % 4 == 0)
                scene.stepAccumulator += 1.0f;
            else if (scene.speedStep == 0.5f && c % 2 == 0)
                scene.stepAccumulator += 0.5f;
            else if (scene.speedStep == 0.25f)
                scene.stepAccumulator += 0.25f;
        }
        // A step of no length would step every cycle: it never steps.
        if (scene.speedStep > 0.0f && scene.stepAccumulator >= scene.speedStep) {
            scene.stepAccumulator = 0;
            GeneratorChannel *main = p.channels.value(scene.mainChannel);
            switch (scene.speedTrigger) {
            case 0:
                if (main) {
                    const int k = main->currentSegment;
                    if (k + 1 < main->points.size())
                        p.time = qint64(main->points.at(k + 1).time) * p.Duration / 65535 + 1;
                    else
                        p.time = 0;
                }
                break;
            case 1:
                p.time = 0;
                break;
            case 2:
                if (main)
                    p.time = shiftedTime(p.time, p.Duration, main->Shift);
                break;
            default:
                break;
            }
        }
    }

    if (scene.faderSlider || scene.presetHold || scene.frozen)
        return;
    qint64 inc = qint64(scene.speed) * 10;
    if (!scene.masterSpeed.isEmpty()) {
        if (const BoardItem *master = findItem(project, scene.masterSpeed)) {
            if (master->from == 0)
                inc = inc * master->value / 100;
            else
                inc = qint64(double(LiveScene::speedCurve(master->value)) * double(inc) / 100.0);
        }
    }
    p.time += inc / 20;
}

void Live::writeEntries(const Services &s)
{
    quint8 *flag = m_pageBuffer.set;
    quint8 *value = m_pageBuffer.value;
    QReadLocker patchLocker(s.patchLock);
    const FixtureChannel *c = nullptr;

    for (const LiveColor &color : m_colors) {
        const QColor cmyk = color.color.toCmyk();
        for (const LiveChannel &entry : color.channels) {
            const int idx = entryChannel(s.fixtures, entry, &c);
            if (idx < 0)
                continue;
            flag[idx] = 1;
            const QString &word = c->name;
            if (word == QLatin1String("red"))
                value[idx] = quint8(color.color.red());
            else if (word == QLatin1String("green"))
                value[idx] = quint8(color.color.green());
            else if (word == QLatin1String("blue"))
                value[idx] = quint8(color.color.blue());
            else if (word == QLatin1String("cyan"))
                value[idx] = quint8(cmyk.cyan());
            else if (word == QLatin1String("magenta"))
                value[idx] = quint8(cmyk.magenta());
            else if (word == QLatin1String("yellow"))
                value[idx] = quint8(cmyk.yellow());
        }
    }

    for (const LiveSpot &spot : m_spots) {
        for (const LiveChannel &entry : spot.channels) {
            const int idx = entryChannel(s.fixtures, entry, &c);
            if (idx < 0)
                continue;
            flag[idx] = 1;
            const QString &word = c->name;
            if (word == QLatin1String("pan"))
                value[idx] = quint8(spot.pan / 256);
            else if (word == QLatin1String("pan_fine"))
                value[idx] = quint8(spot.pan % 256);
            else if (word == QLatin1String("tilt"))
                value[idx] = quint8(spot.tilt / 256);
            else if (word == QLatin1String("tilt_fine"))
                value[idx] = quint8(spot.tilt % 256);
        }
    }

    // Dimmer faders scale only what the layer drives.
    for (const LiveFader &fader : m_dimmerFaders) {
        if (fader.value == 0)
            continue;
        for (const LiveChannel &entry : fader.channels) {
            const int idx = entryChannel(s.fixtures, entry, &c);
            if (idx < 0 || !flag[idx])
                continue;
            const int v = value[idx] + fader.value * value[idx] / 100;
            value[idx] = quint8(std::clamp(v, 0, 255));
        }
    }

    // Channel faders come last and are not dimmed.
    for (const LiveFader &fader : m_channelFaders) {
        if (fader.value == 0)
            continue;
        for (const LiveChannel &entry : fader.channels) {
            const int idx = entryChannel(s.fixtures, entry, &c);
            if (idx < 0)
                continue;
            flag[idx] = 1;
            value[idx] = quint8(std::clamp(fader.value * 255 / 100, 0, 255));
        }
    }
}

void Live::endScenes(BoardsProject *project)
{
    for (LiveScene *scene : m_removeList) {
        // An earlier call back (a chase, a release of a radio board) may have
        // ended this scene already.
        if (!isListed(scene))
            continue;
        if (scene->fadingOut || scene->source == 1) {
            removeScene(scene);
            continue;
        }
        const QString itemId = scene->itemId;
        if (m_handlers.chaseNext && m_handlers.chaseNext(itemId))
            continue;
        // An unforced release does nothing on a radio board: the scene that
        // ended there is released by force, so its button does not stay
        // pressed without output.
        bool force = false;
        if (const BoardItem *item = findItem(project, itemId)) {
            if (item->page >= 0 && item->page < project->pages.size()) {
                const BoardPage &page = project->pages.at(item->page);
                if (item->board >= 0 && item->board < page.boards.size())
                    force = page.boards.at(item->board).radio;
            }
        }
        if (m_handlers.releaseButton)
            m_handlers.releaseButton(itemId, force);
    }
    m_removeList.clear();
}

// ---- entries leaving ----

void Live::removeScene(LiveScene *scene)
{
    QMutexLocker locker(&m_mutex);
    if (!scene || !isListed(scene))
        return;
    if (scene->kind == 1) {
        // The media player lives on the GUI thread; a worker posts the call
        // and does not wait for it.
        if (m_handlers.stopPlayerIfIdle) {
            if (QThread::currentThread() == thread())
                m_handlers.stopPlayerIfIdle();
            else
                QMetaObject::invokeMethod(
                    this, [stop = m_handlers.stopPlayerIfIdle] { stop(); }, Qt::QueuedConnection);
        }
    } else if (scene->kind == 0 && scene->fadeOut && !scene->fadingOut && scene->fadeOutTime > 0) {
        const int n = std::clamp(services().nbUniverses, 0, kMaxUniverses) * kUniverseSize;
        scene->snapshot.fill(0);
        std::memcpy(scene->snapshot.data(), m_pageBuffer.value, std::size_t(n));
        scene->fadingOut = true;
        scene->fadeElapsed = 0;
        return;
    }
    if (BoardItem *item = findItem(services().project, scene->itemId)) {
        if (item->scene == scene)
            item->scene = nullptr;
    }
    m_scenes.remove_if([scene](const LiveScene &s) { return &s == scene; });
    emitEmptyWhenIdle();
}

void Live::removeColor(LiveColor *color)
{
    QMutexLocker locker(&m_mutex);
    const auto before = m_colors.size();
    m_colors.remove_if([color](const LiveColor &c) { return &c == color; });
    if (m_colors.size() != before)
        emitEmptyWhenIdle();
}

void Live::removeSpot(LiveSpot *spot)
{
    QMutexLocker locker(&m_mutex);
    const auto before = m_spots.size();
    m_spots.remove_if([spot](const LiveSpot &s) { return &s == spot; });
    if (m_spots.size() != before)
        emitEmptyWhenIdle();
}

void Live::clear()
{
    QMutexLocker locker(&m_mutex);
    std::memset(&m_pageBuffer, 0, sizeof(m_pageBuffer));
    m_published.publish(m_pageBuffer);
    markOutputsDue();
}

void Live::onEmptyDmx()
{
    m_clearTimer.start();
}

void Live::clearTimeout()
{
    QMutexLocker locker(&m_mutex);
    if (!m_scenes.empty())
        return;
    std::memset(&m_pageBuffer, 0, sizeof(m_pageBuffer));
    m_published.publish(m_pageBuffer);
    markOutputsDue();
}

// ---- tempo ----

quint8 Live::nextBeatStart(quint8 step)
{
    static const quint8 table[16] = {4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0};
    return step > 15 ? step : table[step];
}

void Live::beatTick()
{
    // Holds on the last quarter of its beat until a tap moves it on.
    const quint8 step = beatStep();
    if ((step + 1) % 4 != 0)
        m_beatStep.store(quint8(step + 1), std::memory_order_relaxed);
}

void Live::bpmTick()
{
    const quint8 step = quint8((bpmStep() + 1) % 16);
    m_bpmStep.store(step, std::memory_order_relaxed);
    if (step % 4 == 0)
        emit bpmTic(QString());
}

void Live::syncBeat(const QString &from)
{
    m_beatStep.store(nextBeatStart(beatStep()), std::memory_order_relaxed);
    emit beatTic(from);
}

void Live::syncBpm(const QString &from)
{
    m_bpmStep.store(nextBeatStart(bpmStep()), std::memory_order_relaxed);
    emit bpmTic(from);
}

// ---- the timeline ----

void Live::timeLineProjectEnded()
{
    enum { Restart, Chase } action = Restart;
    QString id;
    Handlers handlers;
    {
        QMutexLocker locker(&m_mutex);
        handlers = m_handlers;
        id = m_timeLineButtonId;
        const BoardItem *item = findItem(services().project, id);
        LiveScene *scene = item ? item->scene : nullptr;
        if (scene && isListed(scene) && scene->nbLoops != 0) {
            if (scene->loopCount < std::numeric_limits<qint16>::max())
                scene->loopCount += 1;
            if (scene->loopCount >= scene->nbLoops)
                action = Chase;
        }
    }
    // The handlers take the lock themselves; none is held while they run.
    if (action == Chase) {
        if (handlers.chaseNext && handlers.chaseNext(id))
            return;
        if (handlers.stopTimeLine)
            handlers.stopTimeLine();
        return;
    }
    if (handlers.restartTimeLine)
        handlers.restartTimeLine();
}

void Live::pauseTimeLineScenes()
{
    QMutexLocker locker(&m_mutex);
    for (LiveScene &scene : m_scenes) {
        if (scene.source == 1)
            scene.frozen = true;
    }
}

void Live::stopTimeLineScenes(bool releaseOwner)
{
    QString id;
    Handlers handlers;
    {
        QMutexLocker locker(&m_mutex);
        std::vector<LiveScene *> timeLineScenes;
        for (LiveScene &scene : m_scenes) {
            if (scene.source == 1)
                timeLineScenes.push_back(&scene);
        }
        for (LiveScene *scene : timeLineScenes)
            removeScene(scene);
        id = m_timeLineButtonId;
        handlers = m_handlers;
    }
    if (id.isEmpty() || !releaseOwner)
        return;
    // The release stops the timeline in turn, which comes back here: the
    // lock is not held across it.
    if (handlers.releaseButton)
        handlers.releaseButton(id, false);
}

void Live::startTimeLineScene(LiveScene scene)
{
    QMutexLocker locker(&m_mutex);
    if (scene.kind == 0) {
        const int n = std::clamp(services().nbUniverses, 0, kMaxUniverses) * kUniverseSize;
        std::memcpy(scene.snapshot.data(), m_pageBuffer.value, std::size_t(n));
    }
    m_scenes.push_back(std::move(scene));
}
