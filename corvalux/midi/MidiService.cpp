// MIDI input and output over RtMidi.

#include "MidiService.h"

#include "BoardControl.h"
#include "MidiSettings.h"
#include "MonotonicClock.h"

#include <QSettings>
#include <QtDebug>

#include <RtMidi.h>

namespace {
const char *const kInClient = "RtMidi Input Client";
const char *const kOutClient = "RtMidi Output Client";
const unsigned int kQueueLimit = 100;
const QString kNoPort = QStringLiteral("*** None ***");

// RtMidi throws where the ALSA sequencer is missing (containers): each
// compiled API is tried in RtMidi's own order of preference, so JACK takes
// over there, and without any the program runs with no ports. Every MIDI
// object of the process uses the API chosen here.
RtMidi::Api chosenApi()
{
    // The probe runs only on the first call; the static keeps its answer for the rest of the
    // process, so a device plugged in later cannot change the API. C++ makes this first
    // initialisation thread-safe.
    static const RtMidi::Api api = [] {
        std::vector<RtMidi::Api> apis;
        RtMidi::getCompiledApi(apis);
        // The candidates come in the order getCompiledApi returns them, and the first one whose
        // input object can be built wins.
        for (RtMidi::Api candidate : apis) {
            if (candidate == RtMidi::RTMIDI_DUMMY || candidate == RtMidi::UNSPECIFIED)
                continue;
            try {
                // The probe object is built only to see whether its constructor throws, and it is
                // destroyed as soon as this scope ends.
                RtMidiIn probe(candidate, kInClient, kQueueLimit);
                return candidate;
            } catch (const RtMidiError &error) {
                qDebug().noquote()
                    << "App::initMidi :" << QString::fromStdString(error.getMessage());
            }
        }
        // RTMIDI_DUMMY stands for "no usable API": midiAvailable and apiName test for it, and
        // every other path then gives no ports.
        return RtMidi::RTMIDI_DUMMY;
    }();
    return api;
}

bool midiAvailable()
{
    return chosenApi() != RtMidi::RTMIDI_DUMMY;
}

// A temporary object only to list the ports; null when RtMidi refuses it.
void deletePort(RtMidi *port);

// Lets unique_ptr free a lister through deletePort, which deletes it through its real input or
// output type.
struct PortDeleter
{
    void operator()(RtMidi *port) const { deletePort(port); }
};
using Lister = std::unique_ptr<RtMidi, PortDeleter>;

// Gives null when no API is available or the constructor throws. The error is logged under the
// handler name the screens know.
Lister makeLister(bool input)
{
    if (!midiAvailable())
        return nullptr;
    try {
        if (input)
            return Lister(new RtMidiIn(chosenApi(), kInClient, kQueueLimit));
        return Lister(new RtMidiOut(chosenApi(), kOutClient));
    } catch (const RtMidiError &error) {
        qDebug().noquote() << "App::initMidi :" << QString::fromStdString(error.getMessage());
        return nullptr;
    }
}

// A null lister gives an empty list. If RtMidi throws partway through, the names read so far are
// kept, so the list can be partial.
QStringList portNames(RtMidi *lister)
{
    QStringList names;
    if (!lister)
        return names;
    try {
        const unsigned int count = lister->getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            names.append(QString::fromStdString(lister->getPortName(i)));
    } catch (const RtMidiError &error) {
        qDebug().noquote() << "App::initMidi :" << QString::fromStdString(error.getMessage());
    }
    return names;
}

// A null pointer, or an object that is neither input nor output, fails both casts and nothing is
// deleted.
void deletePort(RtMidi *port)
{
    // RtMidi's own destructor is protected: delete through the real type.
    if (auto *in = dynamic_cast<RtMidiIn *>(port))
        delete in;
    else if (auto *out = dynamic_cast<RtMidiOut *>(port))
        delete out;
}
} // namespace

// Each record owns its port, so destroying a record closes whatever port it opened; a record
// without a port deletes nothing.
MidiDevice::~MidiDevice()
{
    deletePort(port);
}

// Keyed by the high nibble of the status byte, as inMessage splits it: status 0x93 gives command
// 9, "Note on".
QHash<quint8, QString> MidiService::commandNameTable()
{
    return {{8, "Note off"}, {9, "Note on"}, {10, "After touch"}, {11, "Control change"},
        {12, "Program change"}, {13, "Channel pressure"}, {14, "Pitch wheel"}, {15, "Time code"}};
}

// Empty when no API could be opened.
QString MidiService::apiName()
{
    return midiAvailable() ? QString::fromStdString(RtMidi::getApiName(chosenApi())) : QString();
}

// "*** None ***" always comes first. System ports whose name contains "RtMidi" are left out; the
// program's own clients and ports carry that text in their names.
QStringList MidiService::availablePorts(bool input)
{
    QStringList result {kNoPort};
    const Lister lister = makeLister(input);
    const QStringList names = portNames(lister.get());
    for (const QString &name : names) {
        if (!name.contains("RtMidi"))
            result.append(name);
    }
    return result;
}

MidiService::MidiService(BoardControl *boards)
    : m_boards(boards)
{
}

MidiService::~MidiService()
{
    close();
}

// Clearing the vectors destroys the records, and their destructors delete the ports.
void MidiService::close()
{
    // Deleting a port object closes the port; an input's callback has
    // returned by then.
    m_inDevices.clear();
    m_outDevices.clear();
}

// Builds the input table, then the output table, from the "Midi" group of param.ini. The vector
// index of a record equals its device number, and only records whose stored name exactly matches a
// current system port get an open port.
void MidiService::init(const QString &paramIniPath)
{
    for (const bool input : {true, false}) {
        MidiDevices &devices = input ? m_inDevices : m_outDevices;
        // Any ports opened by an earlier init are closed here, before they are opened again.
        devices.clear();

        const Lister lister = makeLister(input);
        const QStringList systemPorts = portNames(lister.get());

        QSettings settings(paramIniPath, QSettings::IniFormat);
        settings.beginGroup("Midi");
        const QString prefix = input ? "MIDIINDEVICE" : "MIDIOUTDEVICE";
        const QString typeKey = input ? "MIDIINTYPE_" : "MIDIOUTTYPE_";
        const auto keys = midiDeviceKeys(settings, prefix);
        for (const auto &[n, key] : keys) {
            // The device number of a message is one byte.
            if (n < 0 || n > 255)
                continue;
            auto record = std::make_unique<MidiDevice>();
            record->number = quint8(n);
            record->name = settings.value(key).toString();
            record->type = quint8(settings.value(typeKey + QString::number(n)).toInt());
            // Only input records point back to the service; inCallback drops a message from a
            // record without one.
            if (input)
                record->service = this;
            // A gap in the numbers keeps every later record at its own number.
            while (devices.size() < size_t(n)) {
                auto padding = std::make_unique<MidiDevice>();
                padding->number = quint8(devices.size());
                padding->service = input ? this : nullptr;
                devices.push_back(std::move(padding));
            }
            // The raw pointer stays valid after the move, because the heap object does not move.
            MidiDevice *device = record.get();
            // When the size is already above n, the number was seen before: the later key replaces
            // the earlier record and closes its port.
            if (devices.size() == size_t(n))
                devices.push_back(std::move(record));
            else
                devices[size_t(n)] = std::move(record); // a second key with the same number

            // A record whose device is not connected is kept without a port.
            const int portIndex = systemPorts.indexOf(device->name);
            if (portIndex < 0)
                continue;
            const QString openError
                = input ? "-> midiIn.openPort() error : " : "-> midiOut.openPort() error : ";
            try {
                if (input) {
                    // The port is handed to the record before anything that can throw, so the
                    // record's destructor frees it even when openPort fails.
                    auto *port = new RtMidiIn(chosenApi(), kInClient, kQueueLimit);
                    device->port = port;
                    // Clock and time code are wanted; system exclusive and
                    // active sensing are not.
                    port->ignoreTypes(true, false, true);
                    // The record is the callback's user data. It stays valid for the port's life,
                    // since deleting the record deletes the port first.
                    port->setCallback(&MidiService::inCallback, device);
                    port->openPort(unsigned(portIndex), "RtMidi Input");
                } else {
                    auto *port = new RtMidiOut(chosenApi(), kOutClient);
                    device->port = port;
                    port->openPort(unsigned(portIndex), "RtMidi Output");
                }
            } catch (const RtMidiError &error) {
                qDebug().noquote() << openError + device->name;
                continue;
            }
            // openPort can return without throwing and still leave the port closed, so the outcome
            // is checked and logged either way.
            if (device->port->isPortOpen())
                qDebug().noquote()
                    << (input ? "-> Midi input port opened : " : "-> Midi output port opened : ")
                        + device->name;
            else
                qDebug().noquote() << openError + device->name;
        }
        settings.endGroup();
    }
}

// Runs on RtMidi's thread, once per incoming message of an opened input.
void MidiService::inCallback(double timeStamp, std::vector<unsigned char> *message, void *userData)
{
    Q_UNUSED(timeStamp)
    const auto *record = static_cast<const MidiDevice *>(userData);
    if (!record || !record->service || !message || message->empty())
        return;
    // System real-time messages carry the status byte alone.
    const quint8 status = (*message)[0];
    const quint8 data1 = message->size() > 1 ? (*message)[1] : 0;
    const quint8 data2 = message->size() > 2 ? (*message)[2] : 0;
    MidiService *service = record->service;
    const quint8 device = record->number;
    // RtMidi's thread: the MIDI state, the boards handler and its timers
    // belong to the GUI thread, so the message is handled there.
    QMetaObject::invokeMethod(
        &service->m_context,
        [service, device, status, data1, data2] {
            // Only plain values are captured, so the queued call never touches the record from
            // RtMidi's thread.
            service->inMessage(device, status & 0x0F, status >> 4, data1, data2);
        },
        Qt::QueuedConnection);
}

void MidiService::inMessage(
    quint8 device, quint8 channel, quint8 command, quint8 data1, quint8 data2)
{
    qDebug().noquote() << QString("<== Midi-In message - Device : %1 - Channel : %2 - Command : %3 "
                                  "Data 1 : %4 Data 2 : %5")
                              .arg(device)
                              .arg(channel)
                              .arg(command)
                              .arg(data1)
                              .arg(data2);
    // Commands below 8 have no entry in the command table and are dropped.
    if (command < 8) {
        qDebug("*** Midi Command type untreated : midi message ignored ***");
        return;
    }

    // Same layout as m_lastOut in sendMessage. For example, note on (9) on channel 0 with data 60
    // and 100 packs to 0x643C90. A message equal to the last one sent, within 500 ms, is taken as
    // an echo of it.
    const quint32 packed = quint32(data2) << 16 | quint32(data1) << 8 | quint32(command & 0x0F) << 4
        | (channel & 0x0F);
    if (packed == m_lastOut && monotonicMs() - m_lastOutTime < 500) {
        qDebug("*** Midi In/Out loop detected : midi message ignored ***");
        return;
    }

    // For command 15 the low nibble is the system message type: 8 is the timing clock tick and 10
    // is start. With a divisor of 24, every 24th tick taps a beat and restarts the count. While
    // the clock is on, all command-15 messages from the clock device stop here.
    if (command == 15 && m_clockOn && device == m_clockDevice) {
        if (channel == 10) {
            m_clockCount = 0;
        } else if (channel == 8) {
            ++m_clockCount;
            if (m_clockCount >= m_clockDivisor) {
                m_clockCount = 0;
                m_boards->tapBeat(QStringLiteral("midi_clock"));
            }
        }
        return;
    }

    // data2 is not part of the key, so a learnt message or trigger matches whatever value arrives;
    // data2 only reaches the handler.
    const MidiKey key = midiKey(device, channel, command, data1);
    // While learning, a message is recorded and fires no trigger.
    if (m_learning) {
        qDebug().noquote() << QString(
            "Midi-Learnt message - Device : %1 - Channel : %2 - Command : %3 Data 1 : %4")
                                  .arg(device)
                                  .arg(channel)
                                  .arg(command)
                                  .arg(data1);
        MidiTrigger learnt;
        learnt.device = device;
        learnt.channel = channel;
        learnt.command = command;
        learnt.data1 = data1;
        m_learntMessages.insert(key, learnt);
        return;
    }

    // A copy: the boards handler may change the triggers while they fire.
    const QList<MidiTrigger> triggers = m_triggers.values(key);
    // A key can hold several triggers, and each one fires. A trigger with no item is only logged.
    for (const MidiTrigger &trigger : triggers) {
        qDebug().noquote() << QString("MidiTrigger OK : %1 %2 %3 %4 %5")
                                  .arg(device)
                                  .arg(channel)
                                  .arg(command)
                                  .arg(data1)
                                  .arg(trigger.itemId);
        if (!trigger.itemId.isEmpty())
            m_boards->midiTriggerItem(trigger, data2);
    }
}

// State 1 is on and 0 is off. A data2 of -2 sends nothing, -1 sends 127 for on or 0 for off, and
// any other state sends 0. Only note on, control change and program change are sent.
void MidiService::sendItemMessage(MidiOut message, quint8 state)
{
    quint8 data2 = 0;
    if (state == 1) {
        if (message.data2On == -2)
            return;
        data2 = message.data2On == -1 ? 127 : quint8(message.data2On);
    } else if (state == 0) {
        if (message.data2Off == -2)
            return;
        data2 = message.data2Off == -1 ? 0 : quint8(message.data2Off);
    }
    if (message.command != 9 && message.command != 11 && message.command != 12)
        return;
    sendMessage(message.device, message.channel, message.command, message.data1, data2);
}

void MidiService::sendMessage(
    quint8 device, quint8 channel, quint8 command, quint8 data1, quint8 data2)
{
    // The device number indexes m_outDevices. Padding records and devices without an opened port
    // send nothing.
    if (device >= m_outDevices.size() || !m_outDevices[device]->port)
        return;
    auto *port = dynamic_cast<RtMidiOut *>(m_outDevices[device]->port);
    if (!port)
        return;
    qDebug("App::midiSendMessage()");
    // Recorded before sending, even when the send then throws, so inMessage can spot the echo.
    m_lastOut = quint32(data2) << 16 | quint32(data1) << 8 | quint32(command & 0x0F) << 4
        | (channel & 0x0F);
    m_lastOutTime = monotonicMs();
    // Program change goes out with three bytes too, as the controllers expect.
    const std::vector<unsigned char> bytes {
        static_cast<unsigned char>((command & 0x0F) << 4 | (channel & 0x0F)), data1, data2};
    try {
        port->sendMessage(&bytes);
    } catch (const RtMidiError &error) {
        qDebug().noquote() << "App::midiSendMessage :"
                           << QString::fromStdString(error.getMessage());
    }
    qDebug().noquote() << QString("==> Midi-Out message - Device : %1 - Channel : %2 - Command : "
                                  "%3 Data 1 : %4 Data 2 : %5")
                              .arg(device)
                              .arg(channel)
                              .arg(command)
                              .arg(data1)
                              .arg(data2);
}

void MidiService::startLearning()
{
    qDebug("App::midiStartLearning");
    // Messages from an earlier session are dropped before a new one starts.
    m_learntMessages.clear();
    m_learning = true;
}

void MidiService::stopLearning()
{
    qDebug("midiStopLearning");
    // The learnt messages stay stored until addLearntTriggers or the next start.
    m_learning = false;
}

// ---- the boards' side of the tables ----

void MidiService::addTrigger(MidiKey key, const MidiTrigger &trigger)
{
    m_triggers.insert(key, trigger);
}

void MidiService::removeItemTriggers(const QString &itemId)
{
    // erase returns the next entry, so the iterator is advanced only when nothing was erased.
    for (auto it = m_triggers.begin(); it != m_triggers.end();) {
        if (it.value().itemId == itemId)
            it = m_triggers.erase(it);
        else
            ++it;
    }
}

// Triggers with no item survive; every trigger bound to an item is removed.
void MidiService::removeAllItemTriggers()
{
    for (auto it = m_triggers.begin(); it != m_triggers.end();) {
        if (!it.value().itemId.isEmpty())
            it = m_triggers.erase(it);
        else
            ++it;
    }
}

void MidiService::renameItemTriggers(const QString &itemId, const QString &newId)
{
    // The key is unchanged, so the entries are edited in place rather than inserted again.
    for (auto it = m_triggers.begin(); it != m_triggers.end(); ++it) {
        if (it.value().itemId == itemId)
            it.value().itemId = newId;
    }
}

void MidiService::setItemTriggerControl(MidiKey key, const QString &itemId, qint8 control)
{
    // Walks only the run of entries stored under key, starting from the first one find returns.
    for (auto it = m_triggers.find(key); it != m_triggers.end() && it.key() == key; ++it) {
        if (it.value().itemId == itemId)
            it.value().control = control;
    }
}

void MidiService::addLearntTriggers(const QString &itemId)
{
    // The item is also written into the learnt entries themselves before they are copied into the
    // triggers.
    for (auto it = m_learntMessages.begin(); it != m_learntMessages.end(); ++it) {
        it.value().itemId = itemId;
        m_triggers.insert(it.key(), it.value());
    }
}
