// The boards handler: an item's incoming MIDI triggers (kept in App's
// table) and its outgoing feedback messages (kept in the item).
//
// All of it runs on the GUI thread, where App dispatches MIDI input, so the
// trigger table never changes under a dispatch. The item's own list is read
// by the engine's worker when it sends feedback, so changes to items hold
// the engine's lock.

#include "BoardsForm.h"

#include "BoardsSession.h"

#include "BoardsContext.h"
#include "Live.h"

#include <QMutexLocker>

namespace {
// Command value compared against learnt and existing trigger records; setItemLearntMidiOut and
// setItemMidiOutClone drop records with this command when building feedback messages.
constexpr quint8 kNoteOff = 8;
} // namespace

// Callers must already hold the engine lock, since the returned pointer aims into the item's list
// that the worker reads. It is null for an unknown item or for an index outside 0..size-1, and it
// stays usable only until that list is next changed.
MidiOut *BoardsForm::midiOut(const QString &itemId, short index)
{
    BoardItem *item = m_session->project.items.value(itemId);
    if (!item || index < 0 || index >= item->midiOutMessages.size())
        return nullptr;
    return &item->midiOutMessages[index];
}

QVariantMap BoardsForm::getItemData(QString itemId)
{
    // The lock is taken before the lookup because the lookup may insert a new item into the shared
    // items table.
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session->project.items.value(itemId);
    if (!item) {
        // The special controls ("beatButton", "bpmButton", "boardsPage|<n>")
        // come to exist when their trigger dialogs first ask for them.
        BoardItem special;
        special.id = itemId;
        // The special item's page and board are set to -1, which keeps it apart from items placed
        // on a board.
        special.page = -1;
        special.board = -1;
        item = &m_session->project.items.insert(std::move(special));
    }
    // Only the id and keyboard key are reported; a newly made special item reports its default
    // key.
    return QVariantMap {{QStringLiteral("id"), item->id}, {QStringLiteral("key"), int(item->key)}};
}

QVariantList BoardsForm::getItemMidiTriggersList(QString itemId)
{
    QVariantList list;
    // An id with no item yields an empty list, even when the trigger table still holds entries for
    // that id.
    if (!m_session->project.items.contains(itemId))
        return list;
    const QHash<quint8, QString> &names = context()->midiCommandNames();
    const QMultiHash<MidiKey, MidiTrigger> &triggers
        = context()->midiItemTriggers()->triggerTable();
    // Scans the whole trigger table for matching ids, so the cost grows with every trigger in the
    // project.
    for (auto it = triggers.cbegin(); it != triggers.cend(); ++it) {
        const MidiTrigger &trigger = it.value();
        if (trigger.itemId != itemId)
            continue;
        // The command is reported by name; a command missing from the names table gives an empty
        // string.
        list.append(QVariantMap {
            {QStringLiteral("key"), int(it.key())},
            {QStringLiteral("device"), uint(trigger.device)},
            {QStringLiteral("channel"), uint(trigger.channel)},
            {QStringLiteral("command"), names.value(trigger.command)},
            {QStringLiteral("data1"), uint(trigger.data1)},
            {QStringLiteral("control"), int(trigger.control)},
        });
    }
    return list;
}

void BoardsForm::setItemMidiTriggerControl(QString itemId, int key, short control)
{
    if (!m_session->project.items.contains(itemId))
        return;
    // The key arrives as the int that getItemMidiTriggersList produced from the MidiKey, and is
    // converted back here.
    context()->midiItemTriggers()->setItemTriggerControl(MidiKey(key), itemId, qint8(control));
}

void BoardsForm::setItemLearntMidiTriggers(QString itemId)
{
    const BoardItem *item = m_session->project.items.value(itemId);
    MidiTriggers *triggers = context()->midiItemTriggers();
    // When nothing has been learnt, the item's existing triggers are kept; they are removed only
    // when there are learnt triggers to replace them.
    if (!item || triggers->learntTable().isEmpty())
        return;
    delItemMidiTriggers(itemId);
    triggers->addLearntTriggers(item->id);
}

QVariantList BoardsForm::getItemMidiOutList(QString itemId)
{
    QVariantList list;
    // The engine lock is held because the worker reads this list while sending feedback.
    QMutexLocker locker(&live()->mutex());
    const BoardItem *item = m_session->project.items.value(itemId);
    if (!item)
        return list;
    for (const MidiOut &message : item->midiOutMessages) {
        list.append(QVariantMap {
            {QStringLiteral("device"), uint(message.device)},
            {QStringLiteral("channel"), uint(message.channel)},
            {QStringLiteral("command"), uint(message.command)},
            {QStringLiteral("data1"), uint(message.data1)},
            {QStringLiteral("data2On"), int(message.data2On)},
            {QStringLiteral("data2Off"), int(message.data2Off)},
        });
    }
    return list;
}

void BoardsForm::addItemMidiOutMessage(QString itemId)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session->project.items.value(itemId);
    if (!item)
        return;
    MidiOut message;
    message.device = 0;
    message.channel = 0;
    message.command = 0;
    message.data1 = 0;
    message.control = 0;
    // data2On and data2Off start at -1, the auto setting, so a new message starts in auto mode.
    message.data2On = -1;
    message.data2Off = -1;
    item->midiOutMessages.append(message);
}

// The low 8 bits of the value, so -1 stores auto and -2 nothing-sent.
#define BOARDS_SET_MIDI_OUT(field, type)                                                           \
    do {                                                                                           \
        QMutexLocker locker(&live()->mutex());                                                     \
        if (MidiOut *message = midiOut(itemId, index))                                             \
            message->field = type(value);                                                          \
    } while (false)

// An unknown item or out-of-range index is ignored with no error, through midiOut returning null.
void BoardsForm::setItemMidiOutDevice(QString itemId, short index, short value)
{
    BOARDS_SET_MIDI_OUT(device, quint8);
}

void BoardsForm::setItemMidiOutChannel(QString itemId, short index, short value)
{
    BOARDS_SET_MIDI_OUT(channel, quint8);
}

void BoardsForm::setItemMidiOutCommand(QString itemId, short index, short value)
{
    BOARDS_SET_MIDI_OUT(command, quint8);
}

void BoardsForm::setItemMidiOutData1(QString itemId, short index, short value)
{
    BOARDS_SET_MIDI_OUT(data1, quint8);
}

void BoardsForm::setItemMidiOutData2On(QString itemId, short index, short value)
{
    BOARDS_SET_MIDI_OUT(data2On, qint8);
}

void BoardsForm::setItemMidiOutData2Off(QString itemId, short index, short value)
{
    BOARDS_SET_MIDI_OUT(data2Off, qint8);
}

#undef BOARDS_SET_MIDI_OUT

void BoardsForm::setItemLearntMidiOut(QString itemId)
{
    // The learnt table is read before the engine lock is taken, since it lives in App's trigger
    // table and not in the engine.
    const QMap<MidiKey, MidiTrigger> &learnt = context()->midiItemTriggers()->learntTable();
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session->project.items.value(itemId);
    if (!item || learnt.isEmpty())
        return;
    // The learnt records replace the item's messages rather than adding to them; they are added in
    // the learnt map's key order.
    item->midiOutMessages.clear();
    for (const MidiTrigger &record : learnt) {
        if (record.command == kNoteOff)
            continue;
        MidiOut message = record;
        message.itemId.clear(); // the list it sits in names the item
        item->midiOutMessages.append(message);
    }
}

void BoardsForm::setItemMidiOutClone(QString itemId)
{
    QMutexLocker locker(&live()->mutex());
    BoardItem *item = m_session->project.items.value(itemId);
    if (!item)
        return;
    // Messages are rebuilt from the item's own triggers; since the trigger table is a hash, the
    // order of the result is not fixed.
    item->midiOutMessages.clear();
    const QMultiHash<MidiKey, MidiTrigger> &triggers
        = context()->midiItemTriggers()->triggerTable();
    for (const MidiTrigger &trigger : triggers) {
        if (trigger.itemId != itemId || trigger.command == kNoteOff)
            continue;
        MidiOut message = trigger;
        message.itemId.clear();
        item->midiOutMessages.append(message);
    }
}

void BoardsForm::delItemMidiOut(QString itemId)
{
    QList<MidiOut> messages;
    {
        QMutexLocker locker(&live()->mutex());
        BoardItem *item = m_session->project.items.value(itemId);
        if (!item)
            return;
        // The list is moved out under the lock, leaving the item empty for the worker, and the off
        // messages are sent after the lock is released.
        messages = std::exchange(item->midiOutMessages, {});
    }
    // Sent once with state 255 (data2 0), so the controller's lights go dark.
    for (const MidiOut &message : std::as_const(messages))
        context()->midiSendItemMessage(message, 255);
}
