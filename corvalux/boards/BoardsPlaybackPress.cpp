// The boards playback controller: pressing and releasing buttons, chasing, presets and
// the button sliders.

#include "BoardsPlayback.h"

#include "BoardsSession.h"

#include "BoardsContext.h"
#include "Generator.h"
#include "Live.h"

#include <QFile>
#include <QMutexLocker>
#include <QReadLocker>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Presses and releases board items against the live engine. pressButton builds a LiveScene for a
// generator, timeline or macro button, puts it in the engine's scene list and keeps its address in
// item->scene; releaseButton removes that scene again. Solo and radio boards, macro links and
// chases make these calls nest: one press or release can trigger others. pressButton,
// releaseButton and chaseNext hold a GuiCall on the session, and they and the setters lock the
// engine mutex. The preset and fader, speed and shift slider setters always store their value in
// the item, and also write it to the scene while the button is pressed.
constexpr quint8 kMacro = 0;
constexpr quint8 kGenerator = 1;
constexpr quint8 kTimeLine = 2;
// Priority values read by insertPosition; any other value is placed as NORMAL.
constexpr quint8 kLow = 1;
constexpr quint8 kHigh = 2;

// Where a new scene goes in the mixing order: HIGH last, LOW first, NORMAL
// just before the first HIGH scene.
LiveScenes::iterator insertPosition(LiveScenes &scenes, quint8 priority)
{
    if (priority == kHigh)
        return scenes.end();
    if (priority == kLow)
        return scenes.begin();
    // NORMAL example: priorities [LOW, NORMAL, HIGH, HIGH] give the iterator at index 2; with no
    // HIGH scene find_if returns end(), so the scene is appended.
    return std::find_if(
        scenes.begin(), scenes.end(), [](const LiveScene &s) { return s.priority == kHigh; });
}
} // namespace

BoardsPlayback::BoardsPlayback(BoardsSession &session, TempoService &tempo)
    : m_session(session)
    , m_tempo(tempo)
{
}

Live *BoardsPlayback::live() const
{
    return m_session.live();
}

void BoardsPlayback::pressButton(QString buttonId, bool forcePress)
{
    // Held for the whole call; releaseButton checks m_session.guiCalls() == 1 to tell the
    // outermost call from nested ones.
    const BoardsSession::GuiCall call(m_session);
    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    BoardItem *item = m_session.itemOnBoard(buttonId, ButtonsBoard);
    // Pressing an item that is already pressed does nothing.
    if (!item || item->pressed)
        return;

    const Board *board = m_session.boardOf(*item);
    // Only one pressed item is allowed on a solo or radio board: without forcePress the press is
    // refused, otherwise every other pressed item is force-released, which also works on radio
    // boards.
    if (board->solo || board->radio) {
        // The loop walks a copy, so changes that a nested release makes to the board cannot
        // disturb it.
        const QStringList others = board->itemIds;
        for (const QString &otherId : others) {
            const BoardItem *other = m_session.project.items.value(otherId);
            if (otherId == buttonId || !other || !other->pressed)
                continue;
            if (!forcePress)
                return;
            releaseButton(otherId, true);
        }
        // A release may have pressed something in turn (a chase, a macro).
        if (item->pressed)
            return;
        // The board is looked up again because the releases above ran arbitrary nested presses and
        // releases.
        board = m_session.boardOf(*item);
        if (!board)
            return;
    }

    // Before the flag changes: the feedback reads it as "on".
    m_session.sendButtonChange(*item);

    // An error still marks the button pressed and sends feedback; the flag only travels with the
    // buttonPressed signal.
    bool error = false;
    switch (item->type) {
    case kGenerator:
        error = startGeneratorScene(*item, *board) == nullptr;
        break;
    case kTimeLine: {
        const QString file
            = m_session.context()->timeLineProjectsPath() + item->path + QStringLiteral(".xml");
        if (!QFile::exists(file)) {
            error = true;
            break;
        }
        // The engine holds a single timeline button id, so any running timeline is stopped before
        // this button takes it.
        m_session.stopTimeLine();
        engine->setTimeLineButtonId(buttonId);
        LiveScene scene;
        scene.itemId = buttonId;
        scene.duration = item->duration;
        scene.startTime = engine->now();
        scene.kind = 2;
        scene.nbLoops = item->nbLoops;
        engine->getScenes().push_back(std::move(scene));
        // The address of the element just pushed; releaseButton hands it to removeScene.
        item->scene = &engine->getScenes().back();
        m_session.loadAndPlayTimeLine(buttonId, item->path);
        break;
    }
    case kMacro: {
        LiveScene scene;
        scene.itemId = buttonId;
        scene.duration = item->duration;
        scene.startTime = engine->now();
        scene.kind = 1;
        engine->getScenes().push_back(std::move(scene));
        item->scene = &engine->getScenes().back();
        // The macro's own scene is listed first, then its links are pressed, which can re-enter
        // pressButton.
        pressLinkedItems(*item);
        break;
    }
    default:
        break;
    }

    m_session.sendMidiFeedback(*item, 1);
    item->pressed = true;
    emit m_session.notifier().buttonPressed(item->page, item->board, item->position, error);
}

// Called from pressButton under the engine mutex. It copies the item's and board's settings into a
// new scene and loads the generator project, returning nullptr if the load fails. It then
// snapshots the page buffer and inserts the scene at its priority position. Finally it sets the
// shift range and applies any held preset.
LiveScene *BoardsPlayback::startGeneratorScene(BoardItem &item, const Board &board)
{
    Live *engine = live();
    LiveScene scene;
    scene.itemId = item.id;
    scene.duration = item.duration;
    scene.startTime = engine->now();
    scene.kind = 0;
    scene.priority = item.priority;
    scene.nbLoops = item.nbLoops;
    scene.htp = item.htp;
    scene.relative = item.relative;
    scene.fadeIn = item.fadeIn;
    scene.fadeOut = item.fadeOut;
    scene.masterSpeed = item.masterSpeed;
    scene.speedMode = item.speedMode;
    scene.speedStep = item.speedStep;
    scene.speedTrigger = item.speedTrigger;
    scene.mainChannel = item.mainChannel;
    scene.fadeInTime = board.fadeInTime;
    scene.fadeOutTime = board.fadeOutTime;
    scene.faderSlider = item.faderSlider;
    scene.faderValue = item.faderSliderValue;
    scene.setSpeed(item.speedSliderValue);
    scene.presetHold = item.preset != -1;

    bool loaded = false;
    {
        // The GUI thread is the one that changes the patch; a worker (a
        // chase) reads it under the patch lock, without icons, which only
        // the GUI thread may load.
        QReadLocker patchLocker(
            m_session.onGuiThread() ? nullptr : m_session.context()->patchLock());
        loaded = m_session.context()->generator()->loadProject(item.path, scene.project, false);
    }
    if (!loaded)
        return nullptr;

    // Bytes to copy: the universe count, clamped to 0..kMaxUniverses, times kUniverseSize. With 3
    // universes, 3 * kUniverseSize bytes are copied and the rest of the snapshot stays 0 from the
    // fill.
    const int n
        = std::clamp(int(m_session.context()->dmxOutputs()->nbUniverses()), 0, kMaxUniverses)
        * kUniverseSize;
    scene.snapshot.fill(0);
    std::memcpy(scene.snapshot.data(), engine->pageBuffer()->value, std::size_t(n));
    // A scene with a fade-in starts in the fading-in state.
    scene.fadingIn = scene.fadeIn;

    LiveScenes &scenes = engine->getScenes();
    // listed is the element inside the engine's list, not the moved-from local.
    LiveScene &listed = *scenes.insert(insertPosition(scenes, scene.priority), std::move(scene));
    item.scene = &listed;

    if (item.shiftSlider) {
        // The shift slider runs from 0 to 100 / fixtures. With 4 fixtures that is 0..25, with none
        // it counts as 1 and gives 0..100, and with more than 100 fixtures it is 0..0.
        int count = listed.project.fixtures.size();
        if (count == 0)
            count = 1;
        item.shiftSliderFrom = 0;
        item.shiftSliderTo = count > 100 ? qint16(0) : qint16(100 / count);
        if (GeneratorChannel *channel = listed.project.channels.value(listed.mainChannel))
            channel->Shift = item.shiftSliderValue;
    }
    if (listed.presetHold)
        applyPreset(item);
    return &listed;
}

// Called for macros. It presses every link that exists and is not yet pressed, using the call that
// matches its board type. Buttons are force-pressed and then receive the slider values stored in
// the link.
void BoardsPlayback::pressLinkedItems(const BoardItem &item)
{
    const QList<LinkedItem> links = item.linkedItems;
    for (const LinkedItem &link : links) {
        BoardItem *linked = m_session.project.items.value(link.itemId);
        if (!linked || linked->pressed)
            continue;
        const Board *board = m_session.boardOf(*linked);
        if (!board)
            continue;
        switch (board->type) {
        case ColorsBoard:
            pressColor(link.itemId);
            break;
        case SpotsBoard:
            pressSpot(link.itemId);
            break;
        case ButtonsBoard:
            pressButton(link.itemId, true);
            // These setters ignore the value when the linked button has no speed or shift slider.
            setButtonSpeedValue(link.itemId, link.speedSliderValue);
            setButtonShiftValue(link.itemId, link.shiftSliderValue);
            if (linked->faderSlider) {
                linked->faderSliderValue = link.faderSliderValue;
                if (linked->scene)
                    linked->scene->faderValue = link.faderSliderValue;
                emit m_session.notifier().sliderMoved(
                    linked->page, linked->board, linked->position, 0, link.faderSliderValue);
            }
            break;
        default:
            break;
        }
    }
}

// Undoes pressButton. Radio boards keep their button unless forced. A macro releases its pressed
// links first and then removes its own scene. A timeline button stops the timeline only when it is
// the engine's current timeline button.
void BoardsPlayback::releaseButton(QString buttonId, bool forceRelease)
{
    const BoardsSession::GuiCall call(m_session);
    bool timeLineStopped = false;
    Live *engine = live();
    QMutexLocker locker(&engine->mutex());
    BoardItem *item = m_session.itemOnBoard(buttonId, ButtonsBoard);
    if (!item || !item->pressed)
        return;
    // A radio board keeps its pressed button until another one is pressed.
    if (m_session.boardOf(*item)->radio && !forceRelease)
        return;

    // As in pressButton, feedback is sent before the flag changes.
    m_session.sendButtonChange(*item);
    item->pressed = false;

    switch (item->type) {
    case kMacro: {
        const QList<LinkedItem> links = item->linkedItems;
        for (const LinkedItem &link : links) {
            const BoardItem *linked = m_session.project.items.value(link.itemId);
            if (!linked || !linked->pressed)
                continue;
            const Board *board = m_session.boardOf(*linked);
            if (!board)
                continue;
            switch (board->type) {
            case SpotsBoard:
                releaseSpot(link.itemId);
                break;
            case ColorsBoard:
                releaseColor(link.itemId);
                break;
            case ButtonsBoard:
                // Released without force, so a linked button on a radio board stays pressed.
                releaseButton(link.itemId, false);
                break;
            default:
                break;
            }
        }
        if (item->scene)
            engine->removeScene(item->scene);
        break;
    }
    case kGenerator:
        if (item->scene)
            engine->removeScene(item->scene);
        break;
    case kTimeLine:
        // Another button may own the timeline by now; its playback is left alone.
        if (engine->getTimeLineButtonId() == buttonId) {
            engine->setTimeLineButtonId(QString());
            m_session.stopButtonTimeLine();
            timeLineStopped = true;
        }
        if (item->scene)
            engine->removeScene(item->scene);
        break;
    default:
        break;
    }

    m_session.sendMidiFeedback(*item, 0);
    emit m_session.notifier().buttonReleased(item->page, item->board, item->position);

    // The screen's answer to stopProject gets its chance without the engine
    // waiting: only an outermost call on the GUI thread waits, once the lock
    // is free. Nested calls hold the lock of the call around them.
    locker.unlock();
    if (timeLineStopped && m_session.guiCalls() == 1)
        m_session.waitForTimeLineStop();
}

// Sets the board's live colour back to its base colour and reports the item as released. The live
// colour is written only when the board is activated and has one.
void BoardsPlayback::releaseColor(QString buttonId)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session.itemOnBoard(buttonId, ColorsBoard);
    if (!item)
        return;
    Board *board = m_session.boardOf(*item);
    item->pressed = false;
    board->currentColor = board->color;
    if (board->activated && board->liveColor)
        board->liveColor->color = board->currentColor;
    m_session.sendMidiFeedback(*item, 0);
    emit m_session.notifier().buttonReleased(item->page, item->board, item->position);
}

// Like releaseColor, but restores the board's base pan and tilt to the current and live spot.
void BoardsPlayback::releaseSpot(QString buttonId)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session.itemOnBoard(buttonId, SpotsBoard);
    if (!item)
        return;
    Board *board = m_session.boardOf(*item);
    item->pressed = false;
    board->currentPan = board->pan;
    board->currentTilt = board->tilt;
    if (board->activated && board->liveSpot) {
        board->liveSpot->pan = board->currentPan;
        board->liveSpot->tilt = board->currentTilt;
    }
    m_session.sendMidiFeedback(*item, 0);
    emit m_session.notifier().buttonReleased(item->page, item->board, item->position);
}

// Returns false when the item is missing or its board is not a chase. Otherwise it releases this
// button and presses the next position, wrapping around: with 4 items, position 3 goes to 0. It
// also returns true when the board is empty and nothing gets pressed.
bool BoardsPlayback::chaseNext(const QString &buttonId)
{
    const BoardsSession::GuiCall call(m_session);
    QMutexLocker locker(&live()->mutex());
    const BoardItem *item = m_session.itemOnBoard(buttonId, ButtonsBoard);
    if (!item || !m_session.boardOf(*item)->chase)
        return false;
    releaseButton(buttonId, false);
    const Board *board = m_session.boardOf(*item);
    if (!board || board->itemIds.isEmpty())
        return true;
    const int next = item->position + 1 < board->itemIds.size() ? item->position + 1 : 0;
    pressButton(board->itemIds.at(next), true);
    return true;
}

// ---- presets and sliders ----

void BoardsPlayback::applyPreset(BoardItem &item)
{
    // A preset is an index into the main channel's points. It jumps the scene's time to that
    // point, scaling the 0..65535 point time to the project's Duration. Scenes that are fading out
    // are left untouched.
    LiveScene *scene = item.scene;
    if (!scene || scene->fadingOut)
        return;
    // Refreshed for every type, so clearing a preset to -1 also ends the hold.
    scene->presetHold = item.preset != -1;
    if (item.preset == -1 || item.type != kGenerator)
        return;
    const GeneratorChannel *channel = scene->project.channels.value(scene->mainChannel);
    if (!channel || item.preset < 0 || item.preset >= channel->points.size())
        return;
    // The product is taken in qint64 before dividing. Example: point time 32767 and Duration 10000
    // give 327670000 / 65535 = 4999, plus 1 = 5000.
    scene->project.time
        = qint64(channel->points.at(item.preset).time) * scene->project.Duration / 65535 + 1;
}

void BoardsPlayback::setButtonPreset(QString buttonId, short preset, QString name)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session.itemOnBoard(buttonId, ButtonsBoard);
    if (!item)
        return;
    // An empty name leaves the stored preset unchanged and only re-applies it. Preset -1 also
    // clears the name.
    if (!name.isEmpty()) {
        item->preset = preset;
        item->presetName = preset == -1 ? QString() : name;
    }
    applyPreset(*item);
}

void BoardsPlayback::setButtonFaderValue(QString buttonId, short value)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session.itemOnBoard(buttonId, ButtonsBoard);
    if (!item || !item->faderSlider)
        return;
    // Stored even while released, so the next press starts the scene with it. In sliderMoved,
    // slider 0 is the fader, 1 the speed and 2 the shift.
    item->faderSliderValue = value;
    if (item->pressed && item->scene)
        item->scene->faderValue = value;
    emit m_session.notifier().sliderMoved(item->page, item->board, item->position, 0, value);
}

void BoardsPlayback::setButtonSpeedValue(QString buttonId, short value)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session.itemOnBoard(buttonId, ButtonsBoard);
    if (!item || !item->speedSlider)
        return;
    item->speedSliderValue = value;
    if (item->pressed && item->scene)
        item->scene->setSpeed(value);
    emit m_session.notifier().sliderMoved(item->page, item->board, item->position, 1, value);
}

void BoardsPlayback::setButtonShiftValue(QString buttonId, float value)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session.itemOnBoard(buttonId, ButtonsBoard);
    if (!item || !item->shiftSlider)
        return;
    // Held to 16 bits so that a wild value cannot overflow the conversion.
    item->shiftSliderValue
        = std::isnan(value) ? qint16(0) : qint16(std::clamp(value, -32768.0f, 32767.0f));
    if (item->pressed && item->scene) {
        if (GeneratorChannel *channel
            = item->scene->project.channels.value(item->scene->mainChannel))
            channel->Shift = value;
    }
    emit m_session.notifier().sliderMoved(item->page, item->board, item->position, 2, value);
}
