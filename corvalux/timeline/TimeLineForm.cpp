/*
 * The handler behind the timeline screen keeps the open project (tracks, items, selection,
 * clipboard) and edits it, while TimeLine reads and writes project files and decodes sound files.
 * The screen names items by numeric handles kept in two maps; these are rebuilt whenever the
 * project is replaced and updated on each append and removal. Loading a project or adding a sound
 * file sets a busy flag: most edits arriving meanwhile are refused and logged, while init and
 * newProject are queued and run by endWait once the flag drops. Placing an item moves the whole
 * selection as a group, refuses overlaps and keeps the items sorted by start time.
 */
#include "TimeLineForm.h"

#include "Generator.h"
#include "ProjectName.h"
#include "TimeLine.h"
#include "TimeLineContext.h"
#include "TimeLineMediaPlayer.h"

#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <limits>

namespace {

// A dialog's file URL as a local path; anything else is taken as a path.
QString localPath(const QString &fileName)
{
    return fileName.startsWith(QLatin1String("file:/"), Qt::CaseInsensitive)
        ? QUrl(fileName).toLocalFile()
        : fileName;
}

// Every handler alive, for fromObjectText.
QSet<const TimeLineForm *> &liveForms()
{
    // A function-local static, built on first use and shared by every handler; every access to it
    // goes through the mutex below.
    static QSet<const TimeLineForm *> forms;
    return forms;
}

// Serializes the insert in the constructor, the removal in the destructor and the lookup in
// fromObjectText.
QMutex &liveFormsMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

TimeLineForm::TimeLineForm(TimeLineContext *context, TimeLine *timeLine, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_timeLine(timeLine)
{
    // Gives the cursor a valid iterator (the end of the still empty list) before any project
    // exists; newProject reseats it.
    m_playCursor = m_project.items.end();

    // Playback drives these; they exist from the start so the screen can
    // bind to them.
    m_playTimer = new QTimer(this);
    m_playTimer->setTimerType(Qt::PreciseTimer);
    connect(m_playTimer, &QTimer::timeout, this, &TimeLineForm::timerTick);
    m_player = new QtTimeLineMediaPlayer(this);
    connectPlayer();

    // The folders are set before the empty project is built; newProject registers its items and
    // emits playTimeChanged.
    m_timeLine->init();
    newProject();
    // Registered only after every member is set, so fromObjectText cannot hand out a handler still
    // under construction.
    QMutexLocker locker(&liveFormsMutex());
    liveForms().insert(this);
}

TimeLineForm::~TimeLineForm()
{
    {
        // Removed under the lock before the members are destroyed, so a lookup running meanwhile
        // either finds the whole handler or nothing.
        QMutexLocker locker(&liveFormsMutex());
        liveForms().remove(this);
    }
}

// ---- Busy guard ----

bool TimeLineForm::refusedWhileBusy(const char *operation) const
{
    // Callers return at once when this is true; the log names the operation refused.
    if (!m_busy)
        return false;
    qDebug().noquote() << "TimeLineForm::" + QLatin1String(operation)
            + " : refused while a project or a sound file loads";
    return true;
}

void TimeLineForm::beginWait()
{
    // A plain flag, not a count: one endWait clears it however many beginWait calls came before.
    m_busy = true;
}

void TimeLineForm::endWait()
{
    // Cleared before draining, so that the held calls see the handler as idle and run.
    m_busy = false;
    // When endWait is reached again from inside a held call, the outer loop goes on draining;
    // running the queue here as well would change the order of the calls.
    if (m_runningHeld)
        return;
    // A held call may wait in turn; calls arriving meanwhile queue behind.
    m_runningHeld = true;
    // The loop stops as soon as a held call sets the flag again; whatever remains waits for the
    // next endWait.
    while (!m_busy && !m_heldCalls.empty()) {
        // Taken out of the queue before it runs, so that the call may add new entries without
        // disturbing the one being run.
        std::function<void()> call = std::move(m_heldCalls.front());
        m_heldCalls.pop_front();
        call();
    }
    m_runningHeld = false;
}

void TimeLineForm::whenIdle(std::function<void()> call)
{
    // Queued whenever earlier calls still wait, even when not busy, so that calls run in the order
    // they arrived.
    if (m_busy || !m_heldCalls.empty()) {
        m_heldCalls.push_back(std::move(call));
        return;
    }
    call();
}

// ---- Projects ----

void TimeLineForm::init()
{
    if (m_busy) {
        qDebug("TimeLineForm::init : held until the load ends");
        // The lambda captures this and sits in a member queue, so it lives no longer than the
        // handler.
        whenIdle([this] { init(); });
        return;
    }
    m_timeLine->init();
    newProject();
}

void TimeLineForm::newProject()
{
    if (m_busy) {
        qDebug("TimeLineForm::newProject : held until the load ends");
        whenIdle([this] { newProject(); });
        return;
    }
    // The maps point into the old items, so they are emptied before those items go away.
    m_itemsById.clear();
    m_idsByItem.clear();
    m_project = TimeLineProject();
    m_projectName.clear();
    replaceProject(false);
}

bool TimeLineForm::loadProject(QString path)
{
    // Unlike init, a load arriving while busy is refused and reports false instead of being held.
    if (refusedWhileBusy("loadProject"))
        return false;
    beginWait();
    // The items stay where they are until the file has been read whole, so
    // their handles hold while the sound files decode.
    const bool loaded = m_timeLine->loadProject(path, m_project);
    // On failure the project, its handles and its name stay as they were.
    if (loaded) {
        m_projectName = path;
        replaceProject(true);
    }
    // Runs any init or newProject that was held during the load.
    endWait();
    return loaded;
}

void TimeLineForm::replaceProject(bool loaded)
{
    // Every item gets a fresh id, since m_nextId only grows; a handle from an earlier project
    // therefore finds no item of the new one.
    m_itemsById.clear();
    m_idsByItem.clear();
    // The selection count is recounted from the items' own flags rather than taken from the file.
    m_project.selectedCount = 0;
    for (TimeLineItem &item : m_project.items) {
        registerItem(&item);
        if (item.selected)
            ++m_project.selectedCount;
    }
    if (loaded) {
        // A drag never outlives its project.
        m_project.movingItem = nullptr;
        m_project.resizingItem = nullptr;
        m_project.markerDrag = false;
        m_project.rubberBand = false;
        m_project.rubberBandX = m_project.rubberBandY = 0;
        m_project.rubberBandWidth = m_project.rubberBandHeight = 0;
        m_project.dragOriginX = m_project.dragOriginY = 0;
        m_project.playTime = 0;
    }
    // With the play time back at 0 the cursor lands on the first item; for a new project playTime
    // keeps its default.
    m_currentMediaItem = nullptr;
    reseatPlayCursor();
    resetView();
    // The play time is back at 0: its text shows it.
    emit playTimeChanged();
}

bool TimeLineForm::saveProject(QString path)
{
    // Saving is not refused while busy. The name is taken whenever it is savable, whether or not
    // the write succeeded.
    const bool saved = m_timeLine->saveProject(path, m_project);
    // A name refused as no file name leaves the project named as it was.
    if (isSavableProjectName(path))
        m_projectName = path;
    return saved;
}

QString TimeLineForm::getPathProjects() const
{
    return m_timeLine->getPathProjects();
}

QString TimeLineForm::getProjectDuration() const
{
    return timeToText(m_project.duration, false);
}

void TimeLineForm::setProjectDuration(QString duration)
{
    if (refusedWhileBusy("setProjectDuration"))
        return;
    // The scroll range is a tenth of the duration: for example 60000 gives 6000.
    m_project.duration = textToTime(duration);
    m_project.scrollBarMaxValue = m_project.duration / 10;
    emit scrollBarMaxValueChanged();
}

// ---- Tracks ----

const TimeLineTrack *TimeLineForm::track(int index) const
{
    // Index 0 is the sound track; any index outside the list gives nullptr.
    return index >= 0 && index < m_project.tracks.size() ? &m_project.tracks[index] : nullptr;
}

TimeLineTrack *TimeLineForm::track(int index)
{
    return index >= 0 && index < m_project.tracks.size() ? &m_project.tracks[index] : nullptr;
}

QString TimeLineForm::getNbLightTracks() const
{
    // The sound track is counted in the list, so 5 tracks give "4"; an empty list would give "-1".
    return QString::number(m_project.tracks.size() - 1);
}

void TimeLineForm::setNbLightTracks(short value)
{
    // Below 0 the sound track itself would go.
    if (value < 0 || refusedWhileBusy("setNbLightTracks"))
        return;
    // Items of removed tracks stay in the list, hidden, until the project is
    // saved: they come back with their tracks.
    m_project.tracks.resize(int(value) + 1);
    updateVScrollBar();
}

bool TimeLineForm::getMediaTrackVisibility() const
{
    const TimeLineTrack *sound = track(0);
    return sound && sound->height != 0;
}

void TimeLineForm::setMediaTrackVisibility(bool value)
{
    TimeLineTrack *sound = track(0);
    if (!sound || refusedWhileBusy("setMediaTrackVisibility"))
        return;
    // The getter treats any nonzero height as visible; this setter uses only 100 or 0.
    sound->height = value ? 100 : 0;
    updateVScrollBar();
}

QString TimeLineForm::getTrackName(short trackIndex) const
{
    const TimeLineTrack *t = track(trackIndex);
    return t ? t->name : QString();
}

void TimeLineForm::setTrackName(short trackIndex, QString name)
{
    TimeLineTrack *t = track(trackIndex);
    if (t && !refusedWhileBusy("setTrackName"))
        t->name = name;
}

QColor TimeLineForm::getTrackColor(short trackIndex) const
{
    const TimeLineTrack *t = track(trackIndex);
    return t ? t->color : QColor();
}

void TimeLineForm::setTrackColor(short trackIndex, QColor color)
{
    TimeLineTrack *t = track(trackIndex);
    if (t && !refusedWhileBusy("setTrackColor"))
        t->color = color;
}

void TimeLineForm::swapTracks(int a, int b)
{
    // No bounds check here: the callers check both indices. Items follow their track, so an item
    // on track 2 ends up on track 3 when tracks 2 and 3 swap.
    m_project.tracks.swapItemsAt(a, b);
    for (TimeLineItem &item : m_project.items) {
        if (item.trackIndex == a)
            item.trackIndex = qint16(b);
        else if (item.trackIndex == b)
            item.trackIndex = qint16(a);
    }
}

void TimeLineForm::moveTrackUp(short trackIndex)
{
    // Track 1 never goes above the sound track.
    if (trackIndex < 2 || trackIndex >= m_project.tracks.size() || refusedWhileBusy("moveTrackUp"))
        return;
    // Index 1 is refused, so the sound track always stays at index 0.
    swapTracks(trackIndex - 1, trackIndex);
}

void TimeLineForm::moveTrackDown(short trackIndex)
{
    // The sound track never goes below a light track.
    if (trackIndex < 1 || trackIndex >= m_project.tracks.size() - 1
        || refusedWhileBusy("moveTrackDown"))
        return;
    // The last track and index 0 are refused.
    swapTracks(trackIndex, trackIndex + 1);
}

void TimeLineForm::deleteTrack(short trackIndex)
{
    if (trackIndex < 1 || trackIndex >= m_project.tracks.size() || refusedWhileBusy("deleteTrack"))
        return;
    // The track's own items go first; the items on later tracks then shift down one, so deleting
    // track 2 puts the items of track 4 on track 3.
    removeItems([trackIndex](const TimeLineItem &item) { return item.trackIndex == trackIndex; });
    for (TimeLineItem &item : m_project.items) {
        if (item.trackIndex > trackIndex)
            --item.trackIndex;
    }
    m_project.tracks.removeAt(trackIndex);
    // Fewer tracks may scroll less far.
    updateVScrollBar();
}

// ---- Item registry ----

void TimeLineForm::registerItem(TimeLineItem *item)
{
    // Ids are never reused within a handler, so a handle stays unique across projects.
    const quint64 id = m_nextId++;
    m_itemsById.insert(id, item);
    m_idsByItem.insert(item, id);
}

QString TimeLineForm::itemHandle(const TimeLineItem *item) const
{
    // An item that is not registered gets an empty handle.
    const auto it = m_idsByItem.constFind(item);
    return it == m_idsByItem.constEnd() ? QString() : QString::number(it.value());
}

TimeLineItem *TimeLineForm::itemFromHandle(const QString &handle) const
{
    bool ok = false;
    // Text that is not a number, or an id that was removed, gives nullptr; every caller checks for
    // it.
    const quint64 id = handle.toULongLong(&ok);
    return ok ? m_itemsById.value(id, nullptr) : nullptr;
}

TimeLineItem *TimeLineForm::appendItem(TimeLineItem item)
{
    // The maps hold the item's address, so the registry only stays right while items keep their
    // addresses through later appends, erasures and sorts.
    TimeLineItem *added = &m_project.items.emplace_back(std::move(item));
    registerItem(added);
    if (added->selected)
        ++m_project.selectedCount;
    return added;
}

template <typename Predicate> void TimeLineForm::removeItems(Predicate remove)
{
    bool removed = false;
    for (auto it = m_project.items.begin(); it != m_project.items.end();) {
        if (!remove(*it)) {
            ++it;
            continue;
        }
        TimeLineItem *item = &*it;
        // take drops the address's entry and returns its id, which then removes the matching entry
        // from the other map.
        m_itemsById.remove(m_idsByItem.take(item));
        if (item->selected)
            --m_project.selectedCount;
        // Nothing keeps pointing at an item that is gone.
        if (m_currentMediaItem == item)
            m_currentMediaItem = nullptr;
        if (m_project.movingItem == item)
            m_project.movingItem = nullptr;
        if (m_project.resizingItem == item)
            m_project.resizingItem = nullptr;
        // erase returns the next item, so the loop goes on without stepping.
        it = m_project.items.erase(it);
        removed = true;
    }
    // Reseated once, after all erasures, since the cursor may have pointed at a removed item.
    if (removed)
        reseatPlayCursor();
}

void TimeLineForm::clearSelection()
{
    for (TimeLineItem &item : m_project.items)
        item.selected = false;
    m_project.selectedCount = 0;
}

void TimeLineForm::sortItems()
{
    // Stable: items of equal start keep their order.
    m_project.items.sort(
        [](const TimeLineItem &a, const TimeLineItem &b) { return a.startTime < b.startTime; });
    // Sorting changes which item comes first at the play time, so the cursor is searched again.
    reseatPlayCursor();
}

void TimeLineForm::reseatPlayCursor()
{
    // The cursor is the first item starting at or after the play time: with starts 0, 500 and 900
    // and a play time of 600 it is the item at 900; past every start it is the end.
    const qint64 playTime = m_project.playTime;
    m_playCursor = std::find_if(m_project.items.begin(), m_project.items.end(),
        [playTime](const TimeLineItem &item) { return item.startTime >= playTime; });
}

// ---- Moving and adding items ----

bool TimeLineForm::moveItem(TimeLineItem *item, int time, qint16 trackIndex)
{
    // Only items registered in this project are moved; a stale pointer is refused.
    if (refusedWhileBusy("moveItem") || !item || !m_idsByItem.contains(item))
        return false;
    return placeItem(item, time, trackIndex);
}

bool TimeLineForm::overlapsOthers(const TimeLineItem &member, int start, int trackIndex,
    const std::vector<TimeLineItem *> &moving) const
{
    // Computed in 64 bits, so start plus length cannot overflow. For example, another item at 100
    // with length 50 and this one at 150 only touch, which is allowed.
    const qint64 end = qint64(start) + member.length;
    for (const TimeLineItem &other : m_project.items) {
        if (other.trackIndex != trackIndex
            || std::find(moving.begin(), moving.end(), &other) != moving.end())
            continue;
        // Spans may touch at an end; a shared start always collides.
        if (other.startTime == start
            || (start < qint64(other.startTime) + other.length && other.startTime < end))
            return true;
    }
    return false;
}

bool TimeLineForm::placeItem(TimeLineItem *item, int time, qint16 trackIndex)
{
    // The drop time is clamped to the visible range [viewStart, viewEnd].
    int target = time;
    if (target < m_project.viewStart)
        target = m_project.viewStart;
    else if (target > m_project.viewEnd)
        target = m_project.viewEnd;

    // The dragged item comes first, then every other selected item; all of them keep their offsets
    // from it.
    std::vector<TimeLineItem *> moving {item};
    for (TimeLineItem &other : m_project.items) {
        if (other.selected && &other != item)
            moving.push_back(&other);
    }

    const int trackCount = m_project.tracks.size();
    std::vector<qint64> starts;
    starts.reserve(moving.size());
    bool changeTrack = true;
    for (const TimeLineItem *member : moving) {
        // Each member keeps its distance: with the item at 200, a member at 260 and a target of
        // 500, the member goes to 560. One member before 0 or past the duration refuses the whole
        // move.
        const qint64 start = qint64(target) + member->startTime - item->startTime;
        // An end past the largest int could not be read back.
        if (start < 0 || start > m_project.duration
            || start + member->length > std::numeric_limits<int>::max())
            return false;
        starts.push_back(start);
        const int newTrack = trackIndex + member->trackIndex - item->trackIndex;
        // Changing tracks is all or nothing: if any member is on the sound track, or would land on
        // it or past the last track, no member changes track, though all still move in time.
        if (member->trackIndex <= 0 || newTrack <= 0 || newTrack >= trackCount)
            changeTrack = false;
    }

    const int trackOffset = trackIndex - item->trackIndex;
    for (size_t i = 0; i < moving.size(); ++i) {
        const TimeLineItem *member = moving[i];
        const int onTrack = changeTrack ? member->trackIndex + trackOffset : member->trackIndex;
        // Every overlap is checked before anything is written, so a refused move leaves every item
        // where it was.
        if (overlapsOthers(*member, int(starts[i]), onTrack, moving))
            return false;
    }

    for (size_t i = 0; i < moving.size(); ++i) {
        moving[i]->startTime = int(starts[i]);
        if (changeTrack)
            moving[i]->trackIndex = qint16(moving[i]->trackIndex + trackOffset);
    }
    // Keeps the list in start order, which the play cursor relies on.
    sortItems();
    return true;
}

// Appends the new item as the whole selection and places it; a refused
// placement takes it out again.
bool TimeLineForm::addAndPlace(TimeLineItem item, int time, qint16 trackIndex)
{
    // Callers clear the selection first, so the item moves alone in placeItem.
    item.selected = true;
    TimeLineItem *added = appendItem(std::move(item));
    sortItems();
    if (placeItem(added, time, trackIndex))
        return true;
    // Removed by address, since only this item is to go.
    removeItems([added](const TimeLineItem &i) { return &i == added; });
    return false;
}

bool TimeLineForm::addBpmTool(int time, short trackIndex)
{
    // Any existing track is accepted here, the sound track included.
    if (refusedWhileBusy("addBpmTool") || !track(trackIndex))
        return false;
    clearSelection();
    TimeLineItem item;
    item.type = TimeLineItem::BPM;
    item.path = QStringLiteral("BPM");
    item.trackIndex = trackIndex;
    item.startTime = time;
    item.length = 10;
    item.bpm = 130;
    return addAndPlace(std::move(item), time, trackIndex);
}

bool TimeLineForm::addGeneratorScene(QString fileName, int time, short trackIndex)
{
    if (refusedWhileBusy("addGeneratorScene") || !track(trackIndex))
        return false;
    clearSelection();
    GeneratorProject scene;
    // Without a context, or when the scene cannot be loaded, nothing is added.
    if (!m_context || !m_context->generator()->loadProject(fileName, scene, false))
        return false;
    TimeLineItem item;
    item.type = TimeLineItem::GENERATOR;
    item.path = fileName;
    item.trackIndex = trackIndex;
    item.startTime = time;
    // The length is the scene's duration divided by 100, kept within int: for example 123456 gives
    // 1234.
    item.length = int(qBound(qint64(std::numeric_limits<int>::min()), scene.Duration / 100,
        qint64(std::numeric_limits<int>::max())));
    return addAndPlace(std::move(item), time, trackIndex);
}

bool TimeLineForm::addMediaFile(QString fileName, int time, short trackIndex)
{
    Q_UNUSED(trackIndex) // sound files go on the sound track
    m_soundUnreadable = false;
    if (refusedWhileBusy("addMediaFile"))
        return false;

    const QString local = localPath(fileName).toLower();
    // The last four characters, or the whole name when it has fewer than five, are looked up in
    // the list: "song.mp3" gives ".mp3", which is found.
    const QString ending = local.size() < 5 ? local : local.right(4);
    if (!QStringLiteral(".wav;.mp3;.ogg;.flac").contains(ending))
        return false;

    // Stored relative to the show when it lies inside it, and opened where
    // it is: a name relative to the show is resolved against its folder.
    const ShowPaths *paths = m_context ? m_context->showPaths() : nullptr;
    // Without show paths, the path is kept as the local path the dialog gave.
    const QString path = paths ? paths->toLightShowRelativePath(fileName) : localPath(fileName);

    TimeLineItem item;
    item.type = TimeLineItem::MEDIA;
    item.path = path;
    item.trackIndex = 0;
    item.startTime = time;
    // While the decoding waits, other calls to this handler are refused or held.
    beginWait();
    // The decoding finds the length: what the file holds, not what its
    // header claims.
    const TimeLine::SoundResult result = m_timeLine->loadWaveForm(item, true);
    if (result == TimeLine::SoundResult::Unreadable || result == TimeLine::SoundResult::Busy) {
        // Nothing changed, the selection included.
        m_soundUnreadable = result == TimeLine::SoundResult::Unreadable;
        if (m_soundUnreadable)
            qDebug().noquote() << "TimeLineForm::addMediaFile : not a sound, refused:" << path;
        endWait();
        return false;
    }
    // A file that cannot be opened is added flagged missing, its length
    // unknown.
    if (item.mediaDuration <= 0)
        item.mediaDuration = 1000;
    qDebug() << "Media duration" << item.mediaDuration;
    item.length = item.mediaDuration / 100;
    clearSelection();
    // Placed only now, so that nothing moves under the decoding.
    const bool added = addAndPlace(std::move(item), time, 0);
    endWait();
    return added;
}

bool TimeLineForm::addMediaFileFromDragDrop(QString fileName, short x, short y)
{
    // A drop names files by URL: anything but a local file is no sound file.
    m_soundUnreadable = false;
    // The drop position becomes a time and a track; addMediaFile ignores the track and uses the
    // sound track.
    if (!QUrl(fileName).isLocalFile())
        return false;
    return addMediaFile(fileName, xToTime(x), getTrackAtY(y));
}

// ---- Selection, clipboard and item settings ----

void TimeLineForm::deleteItems()
{
    // With nothing selected this does nothing, even while busy.
    if (m_project.selectedCount == 0 || refusedWhileBusy("deleteItems"))
        return;
    removeItems([](const TimeLineItem &item) { return item.selected; });
}

void TimeLineForm::clipBoardCopy()
{
    if (m_project.selectedCount == 0)
        return;
    // The clipboard holds copies without handles; a paste appends and registers new items.
    m_clipboard.clear();
    for (const TimeLineItem &item : m_project.items) {
        if (item.selected)
            m_clipboard.append(item);
    }
}

void TimeLineForm::clipBoardCut()
{
    if (m_project.selectedCount == 0 || refusedWhileBusy("clipBoardCut"))
        return;
    clipBoardCopy();
    removeItems([](const TimeLineItem &item) { return item.selected; });
}

bool TimeLineForm::clipBoardPaste(int time, short trackIndex)
{
    if (refusedWhileBusy("clipBoardPaste"))
        return false;
    // An empty clipboard counts as a successful paste.
    if (m_clipboard.isEmpty())
        return true;
    clearSelection();
    QSet<const TimeLineItem *> pasted;
    TimeLineItem *first = nullptr;
    for (const TimeLineItem &copy : std::as_const(m_clipboard)) {
        TimeLineItem item = copy;
        item.selected = true;
        TimeLineItem *added = appendItem(std::move(item));
        pasted.insert(added);
        if (!first)
            first = added;
    }
    // The first pasted item goes to the target, and the others, being selected, move with it at
    // their copied offsets; a refusal removes every pasted item again.
    if (placeItem(first, time, trackIndex))
        return true;
    removeItems([&pasted](const TimeLineItem &item) { return pasted.contains(&item); });
    return false;
}

void TimeLineForm::setItemsColor(QColor color)
{
    if (refusedWhileBusy("setItemsColor"))
        return;
    for (TimeLineItem &item : m_project.items) {
        if (item.selected)
            item.color = color.isValid() ? color : QColor();
    }
}

QVariantMap TimeLineForm::getSceneData(QString item) const
{
    const TimeLineItem *i = itemFromHandle(item);
    // An unknown handle gives an empty map.
    if (!i)
        return {};
    return {
        {QStringLiteral("item"), item},
        {QStringLiteral("color"), i->color},
        {QStringLiteral("path"), i->path},
        {QStringLiteral("htp"), i->htp},
        {QStringLiteral("fadeIn"), i->fadeIn},
        {QStringLiteral("fadeOut"), i->fadeOut},
        {QStringLiteral("mainChannel"), int(i->mainChannel)},
        {QStringLiteral("speedMode"), int(i->speedMode)},
        {QStringLiteral("speedStep"), i->speedStep},
        {QStringLiteral("speedTrigger"), int(i->speedTrigger)},
    };
}

QStringList TimeLineForm::getSceneChannelsList(QString item) const
{
    const TimeLineItem *i = itemFromHandle(item);
    // Only generator items have channels, and only when a context is present.
    if (!i || i->type != TimeLineItem::GENERATOR || !m_context)
        return {};
    GeneratorProject scene;
    if (!m_context->generator()->loadProject(i->path, scene, false))
        return {};
    return m_context->generator()->getChannelsStringList(scene);
}

short TimeLineForm::getItemBPM(QString item) const
{
    const TimeLineItem *i = itemFromHandle(item);
    // An unknown handle gives 0.
    return i ? i->bpm : 0;
}

// The item named by the handle, when it exists and edits are allowed now.
#define EDITED_ITEM(operation)                                                                     \
    TimeLineItem *i = itemFromHandle(item);                                                        \
    if (!i || refusedWhileBusy(operation))                                                         \
        return;

void TimeLineForm::setItemBPM(QString item, short value)
{
    // Declares i and returns at once for an unknown handle or while busy.
    EDITED_ITEM("setItemBPM")
    i->bpm = value;
}

void TimeLineForm::setSceneColor(QString item, QColor color)
{
    EDITED_ITEM("setSceneColor")
    i->color = color;
}

void TimeLineForm::setSceneHTP(QString item, bool value)
{
    EDITED_ITEM("setSceneHTP")
    i->htp = value;
}

void TimeLineForm::setSceneFadeIn(QString item, bool value)
{
    EDITED_ITEM("setSceneFadeIn")
    i->fadeIn = value;
}

void TimeLineForm::setSceneFadeOut(QString item, bool value)
{
    EDITED_ITEM("setSceneFadeOut")
    i->fadeOut = value;
}

void TimeLineForm::setSceneMainChannel(QString item, short channel)
{
    EDITED_ITEM("setSceneMainChannel")
    i->mainChannel = channel;
}

void TimeLineForm::setSceneSpeedMode(QString item, short value)
{
    // A short is cut to 8 bits here: for example 300 is stored as 44.
    EDITED_ITEM("setSceneSpeedMode")
    i->speedMode = quint8(value);
}

void TimeLineForm::setSceneSpeedStep(QString item, float value)
{
    EDITED_ITEM("setSceneSpeedStep")
    i->speedStep = value;
}

void TimeLineForm::setSceneSpeedTrigger(QString item, short value)
{
    EDITED_ITEM("setSceneSpeedTrigger")
    i->speedTrigger = quint8(value);
}

#undef EDITED_ITEM

QString TimeLineForm::getTimeLineFormObject() const
{
    // The handler's address as decimal text; fromObjectText turns it back.
    return QString::number(reinterpret_cast<quintptr>(this));
}

TimeLineForm *TimeLineForm::fromObjectText(const QString &text)
{
    bool ok = false;
    // Decimal only, as getTimeLineFormObject writes it; any other text gives nullptr.
    const qulonglong address = text.toULongLong(&ok, 10);
    if (!ok)
        return nullptr;
    QMutexLocker locker(&liveFormsMutex());
    // Only an address found among the live handlers is returned, so the text of a destroyed
    // handler gives nullptr unless a new handler now has the same address.
    for (const TimeLineForm *form : std::as_const(liveForms())) {
        if (qulonglong(reinterpret_cast<quintptr>(form)) == address)
            return const_cast<TimeLineForm *>(form);
    }
    return nullptr;
}
