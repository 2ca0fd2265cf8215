#pragma once

#include "TimeLineProject.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <list>
#include <vector>

class TimeLineContext;
class TimeLineScenes;
class QTimer;
class TimeLine;
class TimeLineMediaPlayer;

// Timeline handler: the project being edited and played, its tracks and
// items, the clipboard and the view window on it.
//
// The markup and the painted items name items by handles: decimal texts of
// ids the handler gives each item when it enters the project. An id is never
// reused, and a handle naming no item of the current project is ignored.
//
// Playing: a play timer advances the play time by a tenth every 100 ms and
// starts the items it reaches: generator scenes run in the live engine, sound
// files in the handler's media player, BPM items set the live tempo.
// Everything here runs on the GUI thread; the live engine's lists are
// changed only under its lock, and the engine's calls back come here queued.
//
// Loading a project and adding a sound file wait for the audio decoder while
// the GUI thread keeps processing events. Meanwhile the handler is busy:
// edits are refused, and new projects and queued loads wait their turn.
class TimeLineForm : public QObject
{
    Q_OBJECT
    // A WRITE stores the value and emits nothing: the signals come only from
    // the operations that move the view. The horizontal values count seconds
    // of the whole duration, so they are ints: a short would wrap past
    // 9:06:07.
    Q_PROPERTY(int scrollBarMaxValue READ scrollBarMaxValue WRITE setScrollBarMaxValue NOTIFY
            scrollBarMaxValueChanged)
    Q_PROPERTY(int scrollBarPageLength READ scrollBarPageLength WRITE setScrollBarPageLength NOTIFY
            scrollBarPageLengthChanged)
    Q_PROPERTY(
        int scrollBarState READ scrollBarState WRITE setScrollBarState NOTIFY scrollBarStateChanged)
    Q_PROPERTY(short vScrollBarMaxValue READ vScrollBarMaxValue WRITE setVScrollBarMaxValue NOTIFY
            vScrollBarMaxValueChanged)
    Q_PROPERTY(short vScrollBarPageLength READ vScrollBarPageLength WRITE setVScrollBarPageLength
            NOTIFY vScrollBarPageLengthChanged)
    Q_PROPERTY(short vScrollBarState READ vScrollBarState WRITE setVScrollBarState NOTIFY
            vScrollBarStateChanged)
    Q_PROPERTY(short zoomSliderState READ zoomSliderState WRITE setZoomSliderState NOTIFY
            zoomSliderStateChanged)
    Q_PROPERTY(QString playTime READ playTime NOTIFY playTimeChanged)

public:
    explicit TimeLineForm(TimeLineContext *context, TimeLine *timeLine, QObject *parent = nullptr);
    ~TimeLineForm() override;

    // ---- Projects ----
    Q_INVOKABLE void init();
    Q_INVOKABLE void newProject();
    // False when the file could not be read (the open project stays) or
    // while the handler is busy.
    Q_INVOKABLE bool loadProject(QString path);
    // The name is taken even when the file could not be written.
    Q_INVOKABLE bool saveProject(QString path);
    Q_INVOKABLE QString getProjectPath() const { return m_projectName; }
    Q_INVOKABLE QString getPathProjects() const;
    Q_INVOKABLE QString getProjectDuration() const;
    Q_INVOKABLE void setProjectDuration(QString duration);

    // ---- Tracks ----
    Q_INVOKABLE QString getNbLightTracks() const;
    Q_INVOKABLE void setNbLightTracks(short value);
    Q_INVOKABLE bool getMediaTrackVisibility() const;
    Q_INVOKABLE void setMediaTrackVisibility(bool value);
    Q_INVOKABLE QString getTrackName(short trackIndex) const;
    Q_INVOKABLE void setTrackName(short trackIndex, QString name);
    Q_INVOKABLE QColor getTrackColor(short trackIndex) const;
    Q_INVOKABLE void setTrackColor(short trackIndex, QColor color);
    Q_INVOKABLE void moveTrackUp(short trackIndex);
    Q_INVOKABLE void moveTrackDown(short trackIndex);
    Q_INVOKABLE void deleteTrack(short trackIndex);

    // ---- Items ----
    Q_INVOKABLE bool addBpmTool(int time, short trackIndex);
    Q_INVOKABLE bool addGeneratorScene(QString fileName, int time, short trackIndex);
    // fileName is a path or a file URL as a dialog gives it. A file from
    // which no sound can be read is refused, nothing changed.
    Q_INVOKABLE bool addMediaFile(QString fileName, int time, short trackIndex);
    // The last sound file offered was refused as no sound.
    Q_INVOKABLE bool soundRefused() const { return m_soundUnreadable; }
    Q_INVOKABLE bool addMediaFileFromDragDrop(QString fileName, short x, short y);
    Q_INVOKABLE void deleteItems();
    Q_INVOKABLE void clipBoardCopy();
    Q_INVOKABLE void clipBoardCut();
    Q_INVOKABLE bool clipBoardPaste(int time, short trackIndex);
    Q_INVOKABLE void setItemsColor(QColor color);
    Q_INVOKABLE QColor getSceneDefaultColor() const { return QColor(); }
    Q_INVOKABLE QVariantMap getSceneData(QString item) const;
    Q_INVOKABLE QStringList getSceneChannelsList(QString item) const;
    Q_INVOKABLE short getItemBPM(QString item) const;
    Q_INVOKABLE void setItemBPM(QString item, short value);
    Q_INVOKABLE void setSceneColor(QString item, QColor color);
    Q_INVOKABLE void setSceneHTP(QString item, bool value);
    Q_INVOKABLE void setSceneFadeIn(QString item, bool value);
    Q_INVOKABLE void setSceneFadeOut(QString item, bool value);
    Q_INVOKABLE void setSceneMainChannel(QString item, short channel);
    Q_INVOKABLE void setSceneSpeedMode(QString item, short value);
    Q_INVOKABLE void setSceneSpeedStep(QString item, float value);
    Q_INVOKABLE void setSceneSpeedTrigger(QString item, short value);
    Q_INVOKABLE QString getTimeLineFormObject() const;
    // The live handler whose getTimeLineFormObject() text names it; null for
    // any other text, so a markup binding never hands the painted items a
    // pointer to something else.
    static TimeLineForm *fromObjectText(const QString &text);

    // Moves the item, with every selected item, to the time and track; the
    // group keeps its offsets. False, with nothing changed, when a member
    // would leave 0..duration or overlap another item.
    bool moveItem(TimeLineItem *item, int time, qint16 trackIndex);

    // ---- View ----
    Q_INVOKABLE void updateScrollBar(short width = 0);
    Q_INVOKABLE void updateVScrollBar(short height = 0);
    Q_INVOKABLE void setStart(int start, bool fromGUI = false);
    // The step is held to 0..7.
    Q_INVOKABLE void setZoom(short zoom, bool fromGUI = false);

    // An item's end may pass the largest int; the pixel is held to an int.
    int timeToX(qint64 time) const;
    int xToTime(qint16 pixel) const;
    // -1 when the track is not shown. An int: the rows of every track a
    // project may hold (32768 of up to 32767 pixels) add up past 16 bits.
    int getTrackY(qint16 track) const;
    // -1 below the last track.
    qint16 getTrackAtY(qint16 pixel) const;
    static QString timeToText(qint64 time, bool withTenths);
    static int textToTime(QString text);

    static constexpr qint16 kMaxZoomStep = 7;

    int scrollBarMaxValue() const { return m_project.scrollBarMaxValue; }
    void setScrollBarMaxValue(int value) { m_project.scrollBarMaxValue = value; }
    int scrollBarPageLength() const { return m_project.scrollBarPageLength; }
    void setScrollBarPageLength(int value) { m_project.scrollBarPageLength = value; }
    int scrollBarState() const { return m_project.scrollBarState; }
    void setScrollBarState(int value) { m_project.scrollBarState = value; }
    short vScrollBarMaxValue() const { return m_project.vScrollBarMaxValue; }
    void setVScrollBarMaxValue(short value) { m_project.vScrollBarMaxValue = value; }
    short vScrollBarPageLength() const { return m_project.vScrollBarPageLength; }
    void setVScrollBarPageLength(short value) { m_project.vScrollBarPageLength = value; }
    short vScrollBarState() const { return m_project.vScrollBarState; }
    void setVScrollBarState(short value) { m_project.vScrollBarState = value; }
    short zoomSliderState() const { return m_project.zoomSliderState; }
    void setZoomSliderState(short value) { m_project.zoomSliderState = value; }

    // ---- For the painted items and playback ----
    TimeLineProject &project() { return m_project; }
    const TimeLineProject &project() const { return m_project; }
    qint16 viewWidth() const { return m_viewWidth; }
    qint16 viewHeight() const { return m_viewHeight; }
    // Empty for an item that is not in the project.
    QString itemHandle(const TimeLineItem *item) const;
    // Null for a handle naming no item of the current project.
    TimeLineItem *itemFromHandle(const QString &handle) const;
    const QList<TimeLineItem> &clipboard() const { return m_clipboard; }

    // A project load or a sound file's decoding is waiting.
    bool isBusy() const { return m_busy; }
    // Runs the call now, or once the wait has ended when busy; held calls run
    // in the order they came.
    void whenIdle(std::function<void()> call);

    // ---- Playback ----
    // Play starts from the current play time, or pauses when playing.
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    // The play time stays where it is.
    Q_INVOKABLE void stop();
    // The play marker was moved while paused: what covers the new play time
    // appears frozen and the sound is positioned without playing.
    Q_INVOKABLE void markerMoved();
    QString playTime() const;
    // The play time set by the ruler's marker; the play-time text follows.
    void setPlayTime(qint64 time);
    bool isPlaying() const { return m_playing; }
    // A TIMELINE button's timeline plays again from 0.
    void restartProject();
    // Stops the sound unless a sound-track item covers the play time.
    void stopPlayerIfIdle();
    // A TIMELINE button asks for its project: loadAndPlayProject is emitted
    // now, or once a load or decoding under way has ended; a stop meanwhile
    // drops the request.
    void requestLoadAndPlay(const QString &path);
    // Stops as stop does, but leaves the TIMELINE button that now owns the
    // timeline pressed (it is about to play its own project).
    void stopForButton();

    // One step of the play timer; public so tests drive the clock.
    void timerTick();
    void triggerScenes(bool noPlay);
    void playItem(TimeLineItem &item, bool noPlay);
    // Items the last tick looked at.
    int lastTickVisits() const { return m_lastTickVisits; }
    QTimer *playTimer() const { return m_playTimer; }
    TimeLineMediaPlayer *mediaPlayer() const { return m_player; }
    // Replaces the media player (tests record what it is asked); the handler
    // owns it from then on.
    void setMediaPlayer(TimeLineMediaPlayer *player);
    TimeLineItem *currentMediaItem() const { return m_currentMediaItem; }
    // App is going: playing stops and nothing reaches the context or the
    // engine any more.
    void detachApp();

signals:
    void scrollBarMaxValueChanged();
    void scrollBarPageLengthChanged();
    void scrollBarStateChanged();
    void vScrollBarMaxValueChanged();
    void vScrollBarPageLengthChanged();
    void vScrollBarStateChanged();
    void zoomSliderStateChanged();
    // Each tick, and whenever the marker or a new or loaded project sets the
    // play time.
    void playTimeChanged();
    // The play time moved inside the view: the ruler and tracks repaint.
    void drawPlayTime();
    // The screen loads that project and plays it.
    void loadAndPlayProject(QString path);
    // The screen stops the timeline.
    void stopProject();

private:
    using ItemIterator = std::list<TimeLineItem>::iterator;

    bool refusedWhileBusy(const char *operation) const;
    void beginWait();
    void endWait();

    const TimeLineTrack *track(int index) const;
    TimeLineTrack *track(int index);
    bool placeItem(TimeLineItem *item, int time, qint16 trackIndex);
    bool addAndPlace(TimeLineItem item, int time, qint16 trackIndex);
    bool overlapsOthers(const TimeLineItem &member, int start, int trackIndex,
        const std::vector<TimeLineItem *> &moving) const;

    // Items entering and leaving the project keep the handle registry, the
    // selection count and the pointers into the list in step.
    TimeLineItem *appendItem(TimeLineItem item);
    void registerItem(TimeLineItem *item);
    template <typename Predicate> void removeItems(Predicate remove);
    void clearSelection();
    void sortItems();
    void reseatPlayCursor();
    void replaceProject(bool loaded);
    void resetView();
    void swapTracks(int a, int b);
    TimeLineScenes *liveScenes() const;
    void onMediaStatusChanged();
    void halt(bool releaseOwner);
    void connectPlayer();
    // The live engine's calls into the timeline.
    // (play time - start) x 100 ms.
    qint64 offsetInto(const TimeLineItem &item) const;

    TimeLineContext *m_context;
    TimeLine *m_timeLine;

    QString m_projectName;
    TimeLineProject m_project;
    // The next item the play timer looks at.
    ItemIterator m_playCursor;
    bool m_playing = false;
    // The MEDIA item whose file the media player holds.
    TimeLineItem *m_currentMediaItem = nullptr;
    qint16 m_viewWidth = 0;
    qint16 m_viewHeight = 0;
    QList<TimeLineItem> m_clipboard;

    QTimer *m_playTimer = nullptr;
    TimeLineMediaPlayer *m_player = nullptr;
    int m_lastTickVisits = 0;
    // Bumped by stop: a held load-and-play of an older number is dropped.
    quint64 m_playRequest = 0;

    QHash<quint64, TimeLineItem *> m_itemsById;
    QHash<const TimeLineItem *, quint64> m_idsByItem;
    quint64 m_nextId = 1;

    bool m_soundUnreadable = false;
    bool m_busy = false;
    bool m_runningHeld = false;
    std::list<std::function<void()>> m_heldCalls;
};
