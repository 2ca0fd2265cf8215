#pragma once

#include <QMetaType>
#include <QString>

// An incoming MIDI message that fires a board item (trigger), or a feedback
// message sent for an item (MidiOut); both share one layout. In a MidiOut,
// data2On and data2Off hold 0..127 for a fixed value, 254 for "send nothing"
// and 255 for the automatic value (127 on, 0 off).
struct MidiTrigger
{
    QString itemId;
    quint8 device = 0;
    quint8 channel = 0;
    quint8 command = 0;
    quint8 data1 = 0;
    quint8 control = 0;
    quint8 data2On = 255;
    quint8 data2Off = 255;
};

using MidiOut = MidiTrigger;

Q_DECLARE_METATYPE(MidiTrigger)
