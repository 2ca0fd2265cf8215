// The timeline handler: playing a project into the live engine, the media
// player and the live tempo.

#include "TimeLineForm.h"

#include "BoardControl.h"
#include "Generator.h"
#include "LiveTypes.h"
#include "TimeLineContext.h"
#include "TimeLineMediaPlayer.h"
#include "TimeLineScenes.h"

#include <QMetaEnum>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <cstring>

namespace {
// The timer ticks every 100 ms, and each tick moves the play time on by one tenth of a second.
constexpr int kTickMs = 100;
// The fade in and fade out of each timeline scene, in milliseconds. It is also compared against an
// item's offset in milliseconds.
constexpr qint16 kTimeLineFadeMs = 3000;
// These values are written into LiveScene's source and kind fields.
constexpr quint8 kSourceTimeLine = 1;
constexpr quint8 kFrameScene = 0;
constexpr quint8 kMediaScene = 1;
} // namespace

TimeLineScenes *TimeLineForm::liveScenes() const
{
    // This is null when there is no context, for example after detachApp, so every caller checks
    // it.
    return m_context ? m_context->liveScenes() : nullptr;
}

void TimeLineForm::connectPlayer()
{
    connect(m_player, &TimeLineMediaPlayer::errorOccurred, this,
        [](QMediaPlayer::Error error, const QString &text) {
            qDebug().noquote() << "QMediaPlayer::errorOccurred"
                               << QMetaEnum::fromType<QMediaPlayer::Error>().valueToKey(error)
                               << text;
        });
    connect(m_player, &TimeLineMediaPlayer::mediaStatusChanged, this,
        &TimeLineForm::onMediaStatusChanged);
}

void TimeLineForm::setMediaPlayer(TimeLineMediaPlayer *player)
{
    // A null player or the current one is ignored. Otherwise the old player is deleted, the new
    // one is parented to the handler and its signals are connected.
    if (!player || player == m_player)
        return;
    delete m_player;
    m_player = player;
    m_player->setParent(this);
    connectPlayer();
}

void TimeLineForm::detachApp()
{
    // Playback stops while the context is still set, so the engine can still be reached to stop
    // its scenes.
    stop();
    m_context = nullptr;
}

QString TimeLineForm::playTime() const
{
    return timeToText(m_project.playTime, true);
}

qint64 TimeLineForm::offsetInto(const TimeLineItem &item) const
{
    // Both times are in tenths, so multiplying by 100 gives milliseconds. Example: play time 125
    // and item start 100 give 2500 ms.
    return (m_project.playTime - item.startTime) * 100;
}

// ---- The screen's controls ----

void TimeLineForm::play()
{
    // The flag is set before the check, so a second press can clear it again and pause.
    m_playing = true;
    if (m_playTimer->isActive()) {
        // Play while playing pauses.
        m_playing = false;
        m_playTimer->stop();
        m_player->pause();
        if (TimeLineScenes *engine = liveScenes())
            engine->pauseTimeLineScenes();
        return;
    }
    // The cursor is rewound to the first item. triggerScenes starts the items already running at
    // the play time, and the ticks then start each later item as it comes.
    m_playCursor = m_project.items.begin();
    triggerScenes(false);
    m_playTimer->start(kTickMs);
}

void TimeLineForm::pause()
{
    m_playing = false;
    // When playback is not running, pause only clears the flag.
    if (!m_playTimer->isActive())
        return;
    m_playTimer->stop();
    m_player->pause();
    if (TimeLineScenes *engine = liveScenes())
        engine->pauseTimeLineScenes();
}

void TimeLineForm::stop()
{
    halt(true);
}

void TimeLineForm::stopForButton()
{
    halt(false);
}

// stop passes true and stopForButton passes false. The value goes straight to the engine's
// stopTimeLineScenes.
void TimeLineForm::halt(bool releaseOwner)
{
    m_playing = false;
    // A button's request still held behind a load is no longer wanted.
    ++m_playRequest;
    if (m_playTimer->isActive())
        m_playTimer->stop();
    if (TimeLineScenes *engine = liveScenes())
        engine->stopTimeLineScenes(releaseOwner);
    m_player->stop();
}

void TimeLineForm::markerMoved()
{
    qDebug("TimeLineForm::markerMoved()");
    // Items covering the new time are positioned without playing, and then the engine's timeline
    // scenes are paused.
    triggerScenes(true);
    if (TimeLineScenes *engine = liveScenes())
        engine->pauseTimeLineScenes();
}

void TimeLineForm::requestLoadAndPlay(const QString &path)
{
    // When the handler is idle, the load is requested at once. Otherwise it is held with the
    // current request number, and any halt before it runs raises that number, so the held request
    // is dropped.
    if (!m_busy && m_heldCalls.empty()) {
        emit loadAndPlayProject(path);
        return;
    }
    const quint64 request = m_playRequest;
    whenIdle([this, request, path] {
        if (request == m_playRequest)
            emit loadAndPlayProject(path);
    });
}

// ---- The engine's calls ----

void TimeLineForm::restartProject()
{
    // The time is rewound to 0 and the cursor is reset. The items covering time 0 are started
    // again.
    m_project.playTime = 0;
    m_playCursor = m_project.items.begin();
    triggerScenes(false);
}

void TimeLineForm::stopPlayerIfIdle()
{
    const qint64 t = m_project.playTime;
    for (const TimeLineItem &item : m_project.items) {
        // The player keeps running only while a sound-track item strictly covers the play time.
        // Example: start 50 and length 20 cover times 51 to 69; at 50 or at 70 the player stops.
        if (item.trackIndex == 0 && item.startTime < t && t < qint64(item.startTime) + item.length)
            return;
    }
    m_player->stop();
}

void TimeLineForm::onMediaStatusChanged()
{
    // Once the media is buffered, the seek is repeated to the current item's offset at the present
    // play time.
    if (m_currentMediaItem && m_player->mediaStatus() == QMediaPlayer::BufferedMedia)
        m_player->setPosition(offsetInto(*m_currentMediaItem));
}

// ---- Starting items ----

void TimeLineForm::triggerScenes(bool noPlay)
{
    TimeLineScenes *engine = liveScenes();
    // The engine's timeline scenes are cleared first, unless a button id is set.
    if (engine && engine->getTimeLineButtonId().isEmpty())
        engine->stopTimeLineScenes();

    const qint64 t = m_project.playTime;
    const int trackCount = m_project.tracks.size();
    for (int track = 0; track < trackCount; ++track) {
        // Items of a track never overlap: the last one that began before the
        // play time is the only one that can cover it.
        for (auto it = m_project.items.rbegin(); it != m_project.items.rend(); ++it) {
            // Only items that began strictly before the play time are taken. An item starting
            // exactly at that time is left to timerTick, whose first tick plays it.
            if (it->trackIndex != track || !(it->startTime < t))
                continue;
            if (t < qint64(it->startTime) + it->length)
                playItem(*it, noPlay);
            // The scan of this track ends at its latest earlier item, whether that item still
            // covers the play time or not.
            break;
        }
    }
}

void TimeLineForm::timerTick()
{
    TimeLineScenes *engine = liveScenes();
    // At or past the end, the engine handles the end when a button id is set; otherwise the
    // stopProject signal is emitted. The tick still goes on below.
    if (m_project.playTime >= m_project.duration) {
        if (engine && !engine->getTimeLineButtonId().isEmpty())
            engine->timeLineProjectEnded();
        else
            emit stopProject();
    }

    // Read afresh: the end of a pass may have restarted the project, and the
    // screen may have changed it.
    const qint64 t = m_project.playTime;
    const int trackCount = m_project.tracks.size();
    int visits = 0;
    // The cursor passes over every item starting at or before the play time, and stops at the
    // first later one. Only the items starting exactly now, on an existing track, are played;
    // earlier ones were already started by triggerScenes.
    while (m_playCursor != m_project.items.end()) {
        TimeLineItem &item = *m_playCursor;
        const qint64 start = item.startTime;
        if (start > t)
            break;
        ++visits;
        if (start == t && item.trackIndex >= 0 && item.trackIndex < trackCount)
            playItem(item, false);
        ++m_playCursor;
    }
    m_lastTickVisits = visits;

    // The play time moves on one tenth per tick.
    ++m_project.playTime;
    emit playTimeChanged();

    const qint64 now = m_project.playTime;
    // Inside the view, only the play marker needs redrawing.
    if (m_project.viewStart <= now && now <= m_project.viewEnd) {
        emit drawPlayTime();
        return;
    }
    // Off the view: it pages to the play time, which past the end (where
    // it may pass the largest int) leaves the view where it is.
    if (now <= m_project.duration)
        setStart(int(now));
}

void TimeLineForm::playItem(TimeLineItem &item, bool noPlay)
{
    TimeLineScenes *engine = liveScenes();
    if (!engine)
        return;

    // A BPM item only sets the boards' tempo and starts no scene.
    if (item.type == TimeLineItem::BPM) {
        if (BoardControl *boards = m_context->boardControl())
            boards->setBPM(item.bpm);
        return;
    }

    LiveScene scene;
    scene.source = kSourceTimeLine;
    scene.fadeInTime = kTimeLineFadeMs;
    scene.fadeOutTime = kTimeLineFadeMs;
    scene.speed = 100;
    scene.speedStep = 1.0f;
    // The remaining length in milliseconds. Example: start 100, length 50 and play time 120 leave
    // 30 tenths, which is 3000 ms.
    scene.duration = (qint64(item.startTime) + item.length - m_project.playTime) * 100;
    scene.startTime = engine->now();
    const qint64 offset = offsetInto(item);

    if (item.type == TimeLineItem::MEDIA) {
        scene.kind = kMediaScene;
        // The pointer stays valid while the item is in the list, because std::list elements never
        // move.
        m_currentMediaItem = &item;
        const QUrl url = QUrl::fromLocalFile(
            m_context->showPaths()->toLightShowAbsolutePath(item.path, false));
        // The source is set only when it changes, so a running media file is not reloaded.
        if (m_player->source() != url)
            m_player->setSource(url);
        m_player->setPosition(offset);
        // With noPlay set, the player is only positioned and not started.
        if (!noPlay)
            m_player->play();
    } else {
        scene.kind = kFrameScene;
        scene.htp = item.htp;
        scene.fadeIn = item.fadeIn;
        scene.fadeOut = item.fadeOut;
        scene.speedMode = item.speedMode;
        scene.speedStep = item.speedStep;
        scene.speedTrigger = item.speedTrigger;
        scene.mainChannel = item.mainChannel;
        // Read before the engine's lock is taken: the worker must not wait
        // on a file.
        if (!m_context->generator()->loadProject(item.path, scene.project, false))
            return;
        // A start inside the fade-in joins the fade part-way. Example: an offset of 1200 ms gives
        // 1.2 s of elapsed fade with the project at 0. Past the fade, the project time leaves out
        // the 3000 ms fade, so an offset of 5000 ms gives 2000 ms.
        if (item.fadeIn && offset < kTimeLineFadeMs) {
            scene.fadingIn = true;
            scene.fadeElapsed = qint32(offset);
            scene.project.time = 0;
        } else if (item.fadeIn) {
            scene.project.time = offset - kTimeLineFadeMs;
        } else {
            scene.project.time = offset;
        }
    }

    // A frame scene fades from the layer as it is when the scene starts.
    engine->startTimeLineScene(std::move(scene));
}
