#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>

class App;

// Application handler of the markup: light shows, switches, interfaces and preferences.
class AppForm : public QObject
{
    Q_OBJECT
public:
    explicit AppForm(App *app, QObject *parent = nullptr);

    // ---- MIDI device settings: the "Midi" group of "param.ini", the
    // learning forwarders and the clock settings ----
    Q_INVOKABLE void addMidiInDevice(qint16 index);
    Q_INVOKABLE void addMidiOutDevice(qint16 index);
    Q_INVOKABLE void delMidiInDevice(qint16 index);
    Q_INVOKABLE void delMidiOutDevice(qint16 index);
    Q_INVOKABLE QStringList getMidiInAvailableDevicesList();
    Q_INVOKABLE QStringList getMidiOutAvailableDevicesList();
    Q_INVOKABLE QVariantList getMidiInDevicesList();
    Q_INVOKABLE QVariantList getMidiOutDevicesList();
    Q_INVOKABLE void setMidiInDevice(qint16 index, QString name);
    Q_INVOKABLE void setMidiInType(qint16 index, uchar type);
    Q_INVOKABLE void setMidiOutDevice(qint16 index, QString name);
    Q_INVOKABLE void setMidiOutType(qint16 index, uchar type);
    Q_INVOKABLE void initMidi();
    Q_INVOKABLE int midiNbLearntMessages();
    Q_INVOKABLE void midiStartLearning();
    Q_INVOKABLE void midiStopLearning();
    Q_INVOKABLE void setMidiClock(bool value);
    Q_INVOKABLE void setMidiClockDevice(qint16 device);
    Q_INVOKABLE void setMidiClockDivisor(qint16 devisor);
    // ---- end MIDI ----

private:
    // ---- MIDI ----
    void addMidiDevice(bool input, qint16 index);
    void delMidiDevice(bool input, qint16 index);
    QVariantList midiDevicesList(bool input);
    void setMidiValue(const QString &key, const QVariant &value);
    // ---- end MIDI ----

    App *m_app;
};
