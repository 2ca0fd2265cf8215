#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUdpSocket>
#include <QVariantList>

class App;
class Launcher;
class QNetworkReply;

// Application handler of the markup: which source layers reach the DMX
// outputs and the visualiser, the show-beams switches, the interfaces found,
// build information and the version check, holding the DMX engine still and
// powering the computer off.
class AppForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dmxConnected READ dmxConnected NOTIFY dmxConnectedChanged)
    Q_PROPERTY(QString softwareName READ softwareName NOTIFY softwareNameChanged)
    Q_PROPERTY(bool stagescopeConnected READ stagescopeConnected NOTIFY stagescopeConnectedChanged)
    Q_PROPERTY(bool stream3DLive READ stream3DLive WRITE setStream3DLive NOTIFY stream3DLiveChanged)
    Q_PROPERTY(
        bool streamDMXLive READ streamDMXLive WRITE setStreamDMXLive NOTIFY streamDMXLiveChanged)

public:
    explicit AppForm(App *app, QObject *parent = nullptr);
    // App is going: a version reply that arrives later is dropped.
    void detachApp();

    // Program constants.
    static const QString kSoftwareVersion;
    // Per-user setting: the whole URL of the version file on the update
    // server; empty (the default) means the version is never checked.
    static const QString kUpdateServerKey;

    // Every command that would act on the machine goes through the launcher;
    // null restores the one that really runs programs. Not owned.
    void setLauncher(Launcher *launcher);

    // The interface names are held as one text, each name followed by "|".
    static short interfacesCount(const QString &names);
    static QString interfacesList(const QString &names);

    // ---- Network interfaces ----
    // The discovery challenge and the answer the interfaces give for it are
    // per-user settings whose defaults are the values the interface line
    // ships with.
    static const QString kDiscoveryChallengeKey;
    static const QString kDiscoveryAnswerKey;
    static const QString kDefaultDiscoveryChallenge;
    static const QString kDefaultDiscoveryAnswer;
    static QString discoveryChallenge();
    static QString discoveryAnswer();
    // The Wi-Fi password fields of a configuration message (outgoing) or of
    // a reply (incoming) replaced by "***", for the log.
    static QString maskInterfacePasswords(const QString &text, bool outgoing);
    // Reads every pending reply of the interface socket; run by its readyRead.
    void hardwareReadDatagrams();
    // ---- end network interfaces ----

signals:
    void stagescopeConnectedChanged();
    void dmxChannelChanged(short universe, short channel, short value);
    void dmxConnectedChanged();
    void interfaceDetected(QString ip);
    void interfaceResponded(QString ip, QString strData);
    void newSoftwareVersionAvailable(bool warn);
    void softwareNameChanged();
    void stream3DLiveChanged();
    void streamDMXLiveChanged();

public:
    Q_INVOKABLE int maxUniverses();
    Q_INVOKABLE bool specialGeneratorOnly();
    Q_INVOKABLE void checkNewVersion();
    Q_INVOKABLE QString getArchitectureName();
    Q_INVOKABLE bool getCompilationDebug();
    Q_INVOKABLE QString getCompilationDate();
    Q_INVOKABLE QString getCompilationYear();
    Q_INVOKABLE short getErrorCodeFromApp();
    Q_INVOKABLE short getInterfacesCount();
    Q_INVOKABLE QString getInterfacesList();
    Q_INVOKABLE QString getSoftwareVersion();
    Q_INVOKABLE void setExtAppPassword(QString password);
    Q_INVOKABLE void lockDmxStream(bool value);
    Q_INVOKABLE void changeLanguage(QString language);
    Q_INVOKABLE bool checkFileSystemAccess();
    Q_INVOKABLE void processEvents();
    Q_INVOKABLE void shutDown();
    Q_INVOKABLE bool showBeams(QString module);
    Q_INVOKABLE bool stream3D(QString module);
    Q_INVOKABLE bool streamDMX(QString module);
    Q_INVOKABLE void setShowBeams(QString module, bool value);
    Q_INVOKABLE void setStream3D(QString module, bool value);
    Q_INVOKABLE void setStreamDMX(QString module, bool value);

    // ---- Visualiser link: texts to the remembered peer ----
    Q_INVOKABLE void stagescopeChangeLightShow();
    Q_INVOKABLE void stagescopeDeSelectFixtures();
    Q_INVOKABLE void stagescopeSelectFixture(QString fixtureId, bool value);
    Q_INVOKABLE void stagescopeReloadFixtures();
    bool stagescopeConnected();
    // ---- end visualiser link ----

    // ---- Light shows and file manager ----
    Q_INVOKABLE void addFolder(QString path);
    Q_INVOKABLE void delFile(QString path);
    Q_INVOKABLE bool delFolder(QString path);
    Q_INVOKABLE QVariantList getFilesList(QString path);
    Q_INVOKABLE void renFile(QString oldPath, QString newPath);
    Q_INVOKABLE void renFolder(QString oldPath, QString newPath);
    Q_INVOKABLE void delLightShow(QString name);
    Q_INVOKABLE bool exportExternalLightShow(QString lightShow, QString path);
    Q_INVOKABLE QString getCurrentDir();
    Q_INVOKABLE QStringList getLightShowsList();
    Q_INVOKABLE QString getLightShowName(QString path = QString());
    Q_INVOKABLE bool importExternalLightShow(QString path);
    Q_INVOKABLE bool newLightShow(QString name);
    Q_INVOKABLE void openLighShowFolder(QString name);
    Q_INVOKABLE void renLightShow(QString oldName, QString newName);
    Q_INVOKABLE void setLightShow(QString name);
    // Whether the last export or import failed while copying (rather than
    // for a target that exists or a folder that is no light show).
    Q_INVOKABLE bool lastCopyFailed() const;
    // ---- end light shows ----

    // ---- Network interfaces ----
    Q_INVOKABLE void autoDetectInterfaces(int port);
    Q_INVOKABLE QStringList getInterfacesIp();
    Q_INVOKABLE QString getInterfacePort();
    Q_INVOKABLE bool sendInterfaceData(QString ip, int port, QString strData);
    Q_INVOKABLE void setInterfacesSettings(QStringList ips, QString port);
    // ---- end network interfaces ----

    bool dmxConnected();
    QString softwareName();
    bool stream3DLive();
    void setStream3DLive(bool value);
    bool streamDMXLive();
    void setStreamDMXLive(bool value);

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
    void versionReplyFinished(QNetworkReply *reply);

    App *m_app;
    // ---- Network interfaces ----
    // Bound by its first datagram; the interfaces answer to that port.
    QUdpSocket m_interfaceSocket;
    // Addresses (IPv4 text) asked for each kind of configuration request.
    QHash<QString, QSet<QString>> m_askedInterfaces;
    // The networks the last discovery was broadcast to; empty until then.
    QList<QPair<QHostAddress, int>> m_discoveryNetworks;
    // ---- end network interfaces ----
    QNetworkAccessManager m_versionManager;
    Launcher *m_launcher;
};
