#pragma once

#include <QMetaType>
#include <QString>

// An incoming MIDI message that fires a board item (trigger), or a feedback
// message sent for an item (MidiOut); both share one layout.
//   control: -1 ignore, 0 default, 1 monostable, 2 bistable, 3 fader,
//            4 knob, 5 wheel up, 6 wheel down (triggers only).
//   data2On, data2Off: the second data byte a MidiOut sends when its item
//            turns on or off: 0..127, -1 automatic (127 on, 0 off), -2 nothing.
// A MidiOut belongs to the item whose list holds it, so its itemId stays empty.
struct MidiTrigger
{
    QString itemId;
    quint8 device = 0;
    quint8 channel = 0;
    quint8 command = 0; // high nibble of the status byte, 8..15
    quint8 data1 = 0;
    qint8 control = 0;
    qint8 data2On = -1;
    qint8 data2Off = -1;
};

using MidiOut = MidiTrigger;

Q_DECLARE_METATYPE(MidiTrigger)
