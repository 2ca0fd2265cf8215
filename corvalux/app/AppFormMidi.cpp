// The MIDI device settings of the preferences and the MIDI forwarders of AppForm.

#include "App.h"
#include "AppForm.h"
#include "MidiSettings.h"

#include <QSettings>
#include <QVariantMap>

namespace {
// Placeholder stored as the device name of a new entry until a port is chosen for it.
const QString kNoPort = QStringLiteral("*** None ***");

// For example, deviceKey(true, 2) gives "MIDIINDEVICE_2" and deviceKey(false, 0) gives
// "MIDIOUTDEVICE_0".
QString deviceKey(bool input, int n)
{
    return (input ? "MIDIINDEVICE_" : "MIDIOUTDEVICE_") + QString::number(n);
}

// Each device key numbered n has a type key with the same n; the two are written and removed
// together.
QString typeKey(bool input, int n)
{
    return (input ? "MIDIINTYPE_" : "MIDIOUTTYPE_") + QString::number(n);
}
} // namespace

// Each call opens "param.ini" anew and writes it before returning.
void AppForm::setMidiValue(const QString &key, const QVariant &value)
{
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup("Midi");
    settings.setValue(key, value);
    settings.endGroup();
}

void AppForm::addMidiDevice(bool input, qint16 index)
{
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup("Midi");
    // A new entry starts with the placeholder name and type "0"; an entry already stored at this
    // index is overwritten.
    settings.setValue(deviceKey(input, index), kNoPort);
    settings.setValue(typeKey(input, index), "0");
    settings.endGroup();
}

QVariantList AppForm::midiDevicesList(bool input)
{
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup("Midi");
    // The running devices are indexed by the same number n as the stored keys, which is what the
    // status test below compares.
    const MidiDevices &running = input ? *m_app->midiInDevices() : *m_app->midiOutDevices();
    QVariantList list;
    const auto keys = midiDeviceKeys(settings, input ? "MIDIINDEVICE" : "MIDIOUTDEVICE");
    for (const auto &[n, key] : keys) {
        QVariantMap entry;
        // For example, entry 1 named "Synth" reads true only if running[1] is named "Synth" and
        // has a port; a negative n or one past the end reads false.
        const QString name = settings.value(key).toString();
        // True when the running ports found a system port of this name for
        // this entry at the last opening.
        const bool status = n >= 0 && size_t(n) < running.size() && running[size_t(n)]->name == name
            && running[size_t(n)]->port != nullptr;
        entry.insert("index", n);
        entry.insert("status", status);
        entry.insert("name", name);
        // A missing type key reads as 0.
        entry.insert("type", settings.value(typeKey(input, n)).toInt());
        list.append(entry);
    }
    settings.endGroup();
    return list;
}

void AppForm::delMidiDevice(bool input, qint16 index)
{
    // The rows are rebuilt from the settings, so index counts positions in this list, in the order
    // midiDeviceKeys returns the keys.
    QVariantList rows = midiDevicesList(input);
    if (index < 0 || index >= rows.size())
        return;
    rows.removeAt(index);
    const int count = int(rows.size());

    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup("Midi");
    // Without gaps this removes only the keys numbered count, the highest in
    // use; numbers with gaps are closed up as well.
    const auto keys = midiDeviceKeys(settings, input ? "MIDIINDEVICE" : "MIDIOUTDEVICE");
    for (const auto &[n, key] : keys) {
        if (n >= count) {
            settings.remove(key);
            settings.remove(typeKey(input, n));
        }
    }
    // Example: entries 0 "A", 1 "B", 2 "C"; deleting index 1 leaves count 2, removes the keys
    // numbered 2, then writes 0 as "A" and 1 as "C", types moving with their names.
    for (int i = 0; i < count; ++i) {
        const QVariantMap row = rows.at(i).toMap();
        settings.setValue(deviceKey(input, i), row.value("name").toString());
        settings.setValue(typeKey(input, i), row.value("type").toInt());
    }
    settings.endGroup();
}

void AppForm::addMidiInDevice(qint16 index)
{
    addMidiDevice(true, index);
}

void AppForm::addMidiOutDevice(qint16 index)
{
    addMidiDevice(false, index);
}

void AppForm::delMidiInDevice(qint16 index)
{
    delMidiDevice(true, index);
}

void AppForm::delMidiOutDevice(qint16 index)
{
    delMidiDevice(false, index);
}

QStringList AppForm::getMidiInAvailableDevicesList()
{
    // Names of the system ports, independent of the entries stored in "param.ini".
    return App::midiAvailablePorts(true);
}

QStringList AppForm::getMidiOutAvailableDevicesList()
{
    return App::midiAvailablePorts(false);
}

QVariantList AppForm::getMidiInDevicesList()
{
    return midiDevicesList(true);
}

QVariantList AppForm::getMidiOutDevicesList()
{
    return midiDevicesList(false);
}

void AppForm::setMidiInDevice(qint16 index, QString name)
{
    setMidiValue(deviceKey(true, index), name);
}

void AppForm::setMidiInType(qint16 index, uchar type)
{
    setMidiValue(typeKey(true, index), int(type));
}

void AppForm::setMidiOutDevice(qint16 index, QString name)
{
    setMidiValue(deviceKey(false, index), name);
}

void AppForm::setMidiOutType(qint16 index, uchar type)
{
    setMidiValue(typeKey(false, index), int(type));
}

void AppForm::initMidi()
{
    m_app->initMidi();
}

int AppForm::midiNbLearntMessages()
{
    return int(m_app->midiLearntMessages()->size());
}

void AppForm::midiStartLearning()
{
    m_app->midiStartLearning();
}

void AppForm::midiStopLearning()
{
    m_app->midiStopLearning();
}

void AppForm::setMidiClock(bool value)
{
    m_app->setMidiClock(value);
}

void AppForm::setMidiClockDevice(qint16 device)
{
    // Only the low byte is kept: 260 becomes 4 and -1 becomes 255.
    m_app->setMidiClockDevice(quint8(device & 0xFF));
}

void AppForm::setMidiClockDivisor(qint16 devisor)
{
    // The same low-byte cut as the clock device: 300 becomes 44.
    m_app->setMidiClockDivisor(quint8(devisor & 0xFF));
}
