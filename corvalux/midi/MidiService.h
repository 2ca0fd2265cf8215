#pragma once

#include "MidiTrigger.h"
#include "MidiTriggers.h"

#include <QHash>
#include <QMap>
#include <QMultiHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class BoardControl;
class MidiService;
class RtMidi;

// One configured MIDI port ("MIDIINDEVICE_" n or "MIDIOUTDEVICE_" n). The
// record stays at position n of its list and never moves while its port is
// open: the input callback holds a pointer to it.
struct MidiDevice
{
    MidiDevice() = default;
    MidiDevice(const MidiDevice &) = delete;
    MidiDevice &operator=(const MidiDevice &) = delete;
    ~MidiDevice(); // closes and deletes the port

    quint8 number = 0;
    QString name;
    quint8 type = 0;
    // The RtMidiIn or RtMidiOut, owned; null when no system port had the name.
    RtMidi *port = nullptr;
    MidiService *service = nullptr; // inputs only
};
using MidiDevices = std::vector<std::unique_ptr<MidiDevice>>;

// MIDI over RtMidi: the configured ports, the input callback, learning, the
// MIDI clock as a tempo source and the feedback of board items. Messages
// act on the boards through BoardControl. GUI thread; input from RtMidi's
// thread is posted here.
class MidiService : public MidiTriggers
{
public:
    explicit MidiService(BoardControl *boards);
    ~MidiService() override;

    MidiService(const MidiService &) = delete;
    MidiService &operator=(const MidiService &) = delete;

    // Opens the ports that the "Midi" group of the settings file names.
    void init(const QString &paramIniPath);
    // Closes every port.
    void close();

    void inMessage(quint8 device, quint8 channel, quint8 command, quint8 data1, quint8 data2);
    void sendItemMessage(MidiOut message, quint8 state);
    void sendMessage(quint8 device, quint8 channel, quint8 command, quint8 data1, quint8 data2);
    void startLearning();
    void stopLearning();
    bool learning() const { return m_learning; }

    void setClock(bool value) { m_clockOn = value; }
    void setClockDevice(quint8 device) { m_clockDevice = device; }
    void setClockDivisor(quint8 divisor) { m_clockDivisor = divisor; }
    bool clockOn() const { return m_clockOn; }
    quint8 clockDevice() const { return m_clockDevice; }
    quint8 clockDivisor() const { return m_clockDivisor; }

    const QHash<quint8, QString> &commandNames() const { return m_commandNames; }
    MidiDevices *inDevices() { return &m_inDevices; }
    MidiDevices *outDevices() { return &m_outDevices; }
    QMap<MidiKey, MidiTrigger> *learntMessages() { return &m_learntMessages; }
    QMultiHash<MidiKey, MidiTrigger> *triggers() { return &m_triggers; }

    // ---- the boards' side of the tables (MidiTriggers) ----
    const QMultiHash<MidiKey, MidiTrigger> &triggerTable() const override { return m_triggers; }
    void addTrigger(MidiKey key, const MidiTrigger &trigger) override;
    void removeItemTriggers(const QString &itemId) override;
    void removeAllItemTriggers() override;
    void renameItemTriggers(const QString &itemId, const QString &newId) override;
    void setItemTriggerControl(MidiKey key, const QString &itemId, qint8 control) override;
    const QMap<MidiKey, MidiTrigger> &learntTable() const override { return m_learntMessages; }
    void addLearntTriggers(const QString &itemId) override;

    // The last message sent, packed as data2 << 16 | data1 << 8 | command
    // << 4 | channel, and when (monotonic ms): an input equal to it within
    // 500 ms is its own echo and is ignored.
    quint32 lastOut() const { return m_lastOut; }
    void setLastOut(quint32 packed, qint64 timeMs)
    {
        m_lastOut = packed;
        m_lastOutTime = timeMs;
    }

    // "*** None ***" first, then the system's port names without our own.
    static QStringList availablePorts(bool input);
    // The RtMidi API every MIDI object uses ("alsa", "jack", "" for none).
    static QString apiName();

private:
    static void inCallback(double timeStamp, std::vector<unsigned char> *message, void *userData);
    static QHash<quint8, QString> commandNameTable();

    BoardControl *m_boards;
    QHash<quint8, QString> m_commandNames = commandNameTable();
    MidiDevices m_inDevices;
    MidiDevices m_outDevices;
    quint32 m_lastOut = 0;
    qint64 m_lastOutTime = 0;
    QMultiHash<MidiKey, MidiTrigger> m_triggers;
    bool m_learning = false;
    QMap<MidiKey, MidiTrigger> m_learntMessages;
    bool m_clockOn = false;
    quint8 m_clockDevice = 0;
    quint8 m_clockDivisor = 24;
    qint16 m_clockCount = 0;
    // Input arrives on RtMidi's thread and is handled through this object's
    // (the GUI thread's) event queue; pending messages die with it.
    QObject m_context;
};
