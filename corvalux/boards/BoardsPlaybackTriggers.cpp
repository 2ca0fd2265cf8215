// The boards playback controller: tempo taps, page changes and the items played from
// keys, MIDI and OS2L.

#include "BoardsPlayback.h"

#include "BoardsSession.h"
#include "TempoService.h"

#include "BoardsContext.h"
#include "Live.h"

#include <algorithm>
#include <limits>

namespace {
// Routes tempo taps, page changes and triggers from keys and MIDI to the press, release and slider
// calls, and answers name lookups for the OS2L server. Items on page -1 are special: beatButton
// and bpmButton become tap signals, and boardsPage|<n> items switch pages. Both keys and MIDI
// honour an item's flash flag: a flash item plays only while held, while other items toggle. On
// fader boards and button sliders, MIDI maps the 7-bit data byte onto the item's value range.
const QString kBeatButton = QStringLiteral("beatButton");
const QString kBpmButton = QStringLiteral("bpmButton");
const QString kBoardsPage = QStringLiteral("boardsPage");

// Values of MidiTrigger::control. Default and Monostable are handled alike.
enum class Control : qint8 {
    Default = 0,
    Monostable = 1,
    Bistable = 2,
    Fader = 3,
    Knob = 4,
    WheelUp = 5,
    WheelDown = 6
};
} // namespace

// ---- tempo ----

void BoardsPlayback::setBPM(short bpm)
{
    // The signal goes out only when the tempo service accepts the value.
    if (m_tempo.setBPM(bpm))
        emit m_session.notifier().bpmChanged(bpm);
}

void BoardsPlayback::tapBeat(QString from)
{
    m_tempo.tapBeat(from);
}

void BoardsPlayback::tapBPM()
{
    // A BPM is set only when the tap service returns one.
    if (const std::optional<qint16> bpm = m_tempo.tapBPM())
        setBPM(*bpm);
}

// ---- pages ----

void BoardsPlayback::changePage(short page)
{
    // Page i lights the item boardsPage|i+1. With page 2, boardsPage|3 gets 1 and every other page
    // item gets 0.
    for (int i = 0; i < m_session.project.pages.size(); ++i) {
        const BoardItem *item = m_session.project.items.value(
            kBoardsPage + QLatin1Char('|') + QString::number(i + 1));
        if (item)
            m_session.sendMidiFeedback(*item, i == page ? 1 : 0);
    }
    emit m_session.notifier().pageChanged(page);
}

qint16 BoardsPlayback::pageOfSpecialItem(const QString &id)
{
    // "boardsPage|<n>": page n - 1; a text that is no number counts as 0.
    bool ok = false;
    // For boardsPage|3 this gives page 2. A part that is not a number gives -1, and so does a page
    // outside the qint16 range.
    qint64 n = id.section(QLatin1Char('|'), 1, 1).toLongLong(&ok);
    if (!ok)
        n = 0;
    const qint64 page = n - 1;
    if (page < std::numeric_limits<qint16>::min() || page > std::numeric_limits<qint16>::max())
        return -1;
    return qint16(page);
}

void BoardsPlayback::specialItemPressed(const BoardItem &item, const QString &from)
{
    if (item.id == kBeatButton)
        emit m_session.notifier().beatTap(from);
    else if (item.id == kBpmButton)
        emit m_session.notifier().bpmTap(from);
    else if (item.id.contains(kBoardsPage)) {
        // Keyboard page keys only emit the signal; other sources go through changePage, which also
        // sends MIDI feedback.
        if (from == QLatin1String("keyboard"))
            emit m_session.notifier().pageChanged(pageOfSpecialItem(item.id));
        else
            changePage(pageOfSpecialItem(item.id));
    }
}

// ---- keys ----

void BoardsPlayback::keyboardTriggerItem(int key, bool up)
{
    // Key 0 is how items say they have none.
    if (key == 0)
        return;
    // Ids are collected first, so that presses, which change items, do not run while the map is
    // being iterated.
    QStringList ids;
    for (const auto &[id, item] : m_session.project.items) {
        if (int(item.key) == key)
            ids.append(id);
    }
    for (const QString &id : std::as_const(ids)) {
        const BoardItem *item = m_session.project.items.value(id);
        if (!item)
            continue;
        // Special items act only on key down and are never released.
        if (item->page == -1) {
            if (!up)
                specialItemPressed(*item, QStringLiteral("keyboard"));
            continue;
        }
        const Board *board = m_session.boardOf(*item);
        // Keys never trigger faders, and items with no board are skipped.
        if (!board || board->type == FadersBoard)
            continue;
        const quint8 type = board->type;
        auto press = [&] {
            if (type == ButtonsBoard)
                pressButton(id, true);
            else if (type == ColorsBoard)
                pressColor(id);
            else if (type == SpotsBoard)
                pressSpot(id);
        };
        auto release = [&] {
            if (type == ButtonsBoard)
                releaseButton(id, false);
            else if (type == ColorsBoard)
                releaseColor(id);
            else if (type == SpotsBoard)
                releaseSpot(id);
        };
        // A flash item presses on key down and releases on key up. Other items toggle on key down.
        // Releases are not forced, so a radio board keeps its button.
        if (item->flash) {
            if (!up && !item->pressed)
                press();
            else if (up && item->pressed)
                release();
        } else if (!up) {
            if (item->pressed)
                release();
            else
                press();
        }
    }
}

// ---- MIDI ----

void BoardsPlayback::midiTriggerItem(MidiTrigger trigger, quint8 data2)
{
    const QString id = trigger.itemId;
    BoardItem *item = m_session.project.items.value(id);
    if (!item)
        return;
    const bool special = item->page == -1;
    const Board *board = special ? nullptr : m_session.boardOf(*item);
    if (!special && !board)
        return;
    const int type = special ? -1 : board->type;
    const auto control = Control(trigger.control);

    if (type == FadersBoard) {
        const int from = item->from;
        const int to = item->to;
        const int value = item->value;
        int result;
        switch (control) {
        case Control::Default:
            // Linear mapping: from 0 to 255 with data2 64 gives 255 * 64 / 127 = 128.
            result = from + (to - from) * int(data2) / 127;
            break;
        case Control::Knob: {
            // Relative knob: 1..63 step up, and 64..127 step down by 64..1 (126 gives -2). The
            // result is clamped to from..to.
            const int step = data2 < 64 ? int(data2) : int(data2) - 128;
            result = std::min(std::max(value + step, from), to);
            break;
        }
        case Control::WheelUp:
            result = std::min(value + 1, to);
            break;
        case Control::WheelDown:
            result = std::max(value - 1, from);
            break;
        default:
            return;
        }
        setFaderValue(id, qint16(result));
        return;
    }

    // The kind of port the message came from changes how notes read.
    int portType = 0;
    const MidiDevices *inputs = m_session.context()->midiInDevices();
    if (trigger.device < inputs->size() && inputs->at(trigger.device))
        portType = inputs->at(trigger.device)->type;
    bool off = false;
    switch (trigger.command) {
    // Control change (11) counts as off unless the value is 127.
    case 11:
        off = data2 != 127;
        break;
    case 9:
        // On port type 0, a note-on with velocity 0 is off. On types 1 and 2, note-on is off for
        // non-flash items, so those items toggle on note-off (command 8) instead.
        if (portType == 0)
            off = data2 == 0;
        else if (portType == 1 || portType == 2)
            off = !item->flash;
        break;
    case 8:
        if (portType == 0)
            off = true;
        else if (portType == 1 || portType == 2)
            off = item->flash;
        break;
    default:
        break;
    }

    auto press = [&] {
        switch (type) {
        case ButtonsBoard:
            pressButton(id, true);
            break;
        case ColorsBoard:
            pressColor(id);
            break;
        case SpotsBoard:
            pressSpot(id);
            break;
        case -1:
            specialItemPressed(*item, QStringLiteral("midi"));
            break;
        default:
            break;
        }
    };
    auto release = [&] {
        switch (type) {
        case ButtonsBoard:
            releaseButton(id, false);
            break;
        case ColorsBoard:
            releaseColor(id);
            break;
        case SpotsBoard:
            releaseSpot(id);
            break;
        default:
            break;
        }
    };
    auto toggle = [&] {
        if (item->pressed)
            release();
        else
            press();
    };

    switch (control) {
    case Control::Default:
    case Control::Monostable:
        // An off message only releases flash items; for other items it is ignored.
        if (off) {
            if (item->flash)
                release();
        } else if (item->flash) {
            // The flash rule never plays a special item.
            if (!special)
                press();
        } else {
            toggle();
        }
        break;
    case Control::Bistable:
        toggle();
        break;
    case Control::Fader: {
        // When an item has several sliders, the first one set wins, in the order fader, speed,
        // shift.
        enum { None, FaderSlider, SpeedSlider, ShiftSlider } slider = None;
        if (item->faderSlider)
            slider = FaderSlider;
        else if (item->speedSlider)
            slider = SpeedSlider;
        else if (item->shiftSlider)
            slider = ShiftSlider;
        if (slider == None) {
            // With no slider, the fader acts as a switch: above 120 presses, 10 or less releases,
            // and values in between change nothing.
            if (data2 > 120) {
                if (!item->pressed)
                    press();
            } else if (data2 <= 10) {
                if (item->pressed)
                    release();
            }
            break;
        }
        int from = item->faderSliderFrom;
        int to = item->faderSliderTo;
        if (slider == SpeedSlider) {
            from = item->speedSliderFrom;
            to = item->speedSliderTo;
        } else if (slider == ShiftSlider) {
            from = item->shiftSliderFrom;
            to = item->shiftSliderTo;
        }
        auto setSlider = [&](int value) {
            if (slider == FaderSlider)
                setButtonFaderValue(id, qint16(value));
            else if (slider == SpeedSlider)
                setButtonSpeedValue(id, qint16(value));
            else
                setButtonShiftValue(id, float(value));
        };
        // Zero releases the button and puts the slider back at its lowest value.
        if (data2 == 0) {
            if (item->pressed)
                releaseButton(id, false);
            setSlider(from);
            break;
        }
        if (!item->pressed)
            pressButton(id, false);
        // The slider's range as the press may have set it (a shift slider).
        if (slider == ShiftSlider) {
            from = item->shiftSliderFrom;
            to = item->shiftSliderTo;
        }
        // 1..127 maps onto 0..to-from. With from 0 and to 100, data2 127 gives 100 and data2 1
        // gives 0. A speed slider receives q - to: with range 0..200, that is -200..0.
        const int q = (to - from) * (int(data2) - 1) / 126;
        setSlider(slider == SpeedSlider ? q - to : q);
        break;
    }
    default:
        break;
    }
}

// ---- lookups for the OS2L server ----

QString BoardsPlayback::findButtonIdByName(QString name)
{
    // Returns the first item with this name that sits on a buttons board.
    for (const auto &[id, item] : m_session.project.items) {
        if (item.name != name)
            continue;
        const Board *board = m_session.boardOf(item);
        if (board && board->type == ButtonsBoard)
            return id;
    }
    return QString();
}

QString BoardsPlayback::findFaderId(QString id)
{
    // Returns the id only if it names an item on a faders board.
    return m_session.itemOnBoard(id, FadersBoard) ? id : QString();
}
