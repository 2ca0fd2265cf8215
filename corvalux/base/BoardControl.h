#pragma once

#include "MidiTrigger.h"

#include <QString>

// What the control servers and MIDI may do with the boards: find an item,
// read its state, press and release buttons, move faders, tap the beat and
// set the tempo. GUI thread only.
class BoardControl
{
public:
    struct Item
    {
        QString name;
        bool flash = false;
        bool pressed = false;
        // Faders: the range of their value.
        qint16 from = 0;
        qint16 to = 0;
    };

    virtual ~BoardControl() = default;

    // The first item of a buttons board with that name; empty when none.
    virtual QString findButtonIdByName(const QString &name) = 0;
    // The id when it names an item of a faders board; empty otherwise.
    virtual QString findFaderId(const QString &id) = 0;
    // False, with item untouched, when no item has the id.
    virtual bool boardItem(const QString &id, Item *item) = 0;

    virtual void pressButton(const QString &id, bool force) = 0;
    virtual void releaseButton(const QString &id, bool force) = 0;
    virtual void setFaderValue(const QString &id, qint16 value) = 0;
    // from names the tempo source ("os2l", "ext_app", "midi_clock").
    virtual void tapBeat(const QString &from) = 0;
    virtual void setBPM(qint16 bpm) = 0;
    // A MIDI message that a trigger of the item matched.
    virtual void midiTriggerItem(const MidiTrigger &trigger, quint8 data2) = 0;
};
