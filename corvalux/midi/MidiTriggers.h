#pragma once

#include "MidiTrigger.h"

#include <QMap>
#include <QMultiHash>
#include <QString>

// Key of a MIDI message in the trigger and learnt tables:
// device << 16 | data1 << 8 | command << 4 | channel. data2 is never part of it.
using MidiKey = quint32;
inline MidiKey midiKey(quint8 device, quint8 channel, quint8 command, quint8 data1)
{
    return MidiKey(device) << 16 | MidiKey(data1) << 8 | MidiKey(command & 0x0F) << 4
        | MidiKey(channel & 0x0F);
}

// The table of MIDI messages that fire board items, and the messages last
// learnt, as the boards read and change them. GUI thread, where MIDI input
// is dispatched, so the table never changes under a dispatch.
class MidiTriggers
{
public:
    virtual ~MidiTriggers() = default;

    // Every trigger, by message key.
    virtual const QMultiHash<MidiKey, MidiTrigger> &triggerTable() const = 0;
    virtual void addTrigger(MidiKey key, const MidiTrigger &trigger) = 0;
    // Removes the triggers that name the item.
    virtual void removeItemTriggers(const QString &itemId) = 0;
    // Removes every trigger that names an item.
    virtual void removeAllItemTriggers() = 0;
    // The item's triggers name its new id.
    virtual void renameItemTriggers(const QString &itemId, const QString &newId) = 0;
    // The control of the item's triggers under that key.
    virtual void setItemTriggerControl(MidiKey key, const QString &itemId, qint8 control) = 0;

    // The messages learnt since learning last started, by key.
    virtual const QMap<MidiKey, MidiTrigger> &learntTable() const = 0;
    // Every learnt message becomes a trigger of the item (and names it from
    // then on).
    virtual void addLearntTriggers(const QString &itemId) = 0;
};
