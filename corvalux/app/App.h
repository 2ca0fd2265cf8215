#pragma once

#include "ArtNet.h"
#include "DmxTypes.h"
#include "VisualiserPeer.h"
#include "HardwareLibrary.h"
#include "MidiTrigger.h"
#include "PendingBytes.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QMutex>
#include <QNetworkDatagram>
#include <QPair>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>
#include <QTranslator>
#include <QUdpSocket>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

class QApplication;
class QQmlEngine;
class QTcpSocket;
class RtMidi;
class ArtNetSink;
class DmxEngine;
class DmxLayerSource;
class InterfaceSink;
class LightShowStore;

class App;

class AppForm;
class Fixture;
class Boards;
class BoardsForm;
class FadersForm;
class Fixtures;
class FixturesForm;
class Generator;
class GeneratorForm;
class Groups;
class GroupsForm;
class Hardware;
class Live;
class StandAloneForm;
class TimeLine;
class TimeLineForm;
class TwoDViewForm;
struct StandAloneButton;
struct StandAloneFunctions;

// Where App keeps its data and which ports its servers take. The defaults
// are the program's own; tests choose free ports, their own data folder and
// keep the multicast joins on loopback so nothing reaches a real network.
struct AppConfig
{
    quint16 stagescopePort = 7347;
    quint16 abletonLinkPort = 20808;
    quint16 extAppPort = 7348;
    quint16 os2lPort = 7350;
    // Where Art-Net nodes listen; tests give their own receiver's port.
    quint16 artNetPort = 6454;
    // Empty: the home folder + "/Corvalux_II/".
    QString userDataPath;
    bool multicastLoopbackOnly = false;
};

// ---- MIDI ----
// Key of a MIDI message in the trigger and learnt tables:
// device << 16 | data1 << 8 | command << 4 | channel. data2 is never part of it.
using MidiKey = quint32;
inline MidiKey midiKey(quint8 device, quint8 channel, quint8 command, quint8 data1)
{
    return MidiKey(device) << 16 | MidiKey(data1) << 8 | MidiKey(command & 0x0F) << 4
        | MidiKey(channel & 0x0F);
}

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
    App *app = nullptr; // inputs only
};
using MidiDevices = std::vector<std::unique_ptr<MidiDevice>>;
// ---- end MIDI ----

// The TCP clients of the external-application and OS2L servers, by socket,
// with the name each client gave.
using ExtAppClients = QHash<QTcpSocket *, QString>;

// The controller's application core: owns every model and handler, the data
// folders and the current light show. One object, on the stack of main.
class App : public VisualiserPeer
{
public:
    App(QApplication *application, QQmlEngine *engine, const AppConfig &config = AppConfig());
    ~App() override;

    App(const App &) = delete;
    App &operator=(const App &) = delete;

    // Start-up error codes.
    enum : quint16 { NoError = 0, UsbLibraryMissing = 1, InstallationFileMissing = 2 };

    AppForm *appForm() const { return m_appForm; }
    BoardsForm *boardsForm() const { return m_boardsForm; }
    FadersForm *fadersForm() const { return m_fadersForm; }
    Fixtures *fixtures() const { return m_fixtures; }
    FixturesForm *fixturesForm() const { return m_fixturesForm; }
    Generator *generator() const { return m_generator; }
    GeneratorForm *generatorForm() const { return m_generatorForm; }
    Groups *groups() const { return m_groups; }
    GroupsForm *groupsForm() const { return m_groupsForm; }
    Live *live() const { return m_live; }
    StandAloneForm *standAloneForm() const { return m_standAloneForm; }
    TimeLine *timeLine() const { return m_timeLine; }
    TimeLineForm *timeLineForm() const { return m_timeLineForm; }
    TwoDViewForm *twoDViewForm() const { return m_twoDViewForm; }

    const AppConfig &config() const { return m_config; }
    quint16 errorCode() const { return m_errorCode; }

    // The user's light shows and the paths of the one in use.
    LightShowStore *lightShows() const { return m_lightShows; }
    QString lightShowsPath() const;
    QString paramIniPath() const;
    QString fixturesXmlPath() const;
    QString groupsXmlPath() const;
    QString fixturesPath() const;
    QString lightShowPath() const;
    QString lightShowName() const;

    // Reads the show in use again; the patch table is emptied for it.
    void initLightShow();
    void changeLanguage(QString language);

    // A light-show name becomes a folder: it must be one path component.
    static bool isValidLightShowName(const QString &name);

    // Stored paths are relative to the light show; see the conversions below.
    QString toLightShowRelativePath(QString path) const;
    QString toLightShowAbsolutePath(QString path, bool asUrl) const;
    // Copies the folder tree source into destination (which exists); files
    // already there are kept, linked folders are not followed. False when a
    // folder could not be made or a file could not be copied; the rest is
    // copied all the same.
    bool copyFolder(QString source, QString destination);
    bool checkFileSystemAccess();

    static int interfaceModelIndex(QString name);
    QString interfacesNames() const;
    QString softwareName() const;
    // True when an erase ran: false without an erase entry, on a refusal
    // (another upload or erase under way) or a failure of the library.
    bool eraseStandAloneData(quint8 interface);
    int uploadStandAloneData(StandAloneButton *buttons, StandAloneFunctions *functions,
        quint8 interface, QString lightShowFolder);

    // The output buffer itself: the tick's, on the DMX thread, under the DMX
    // mutex. Other threads read the copy the tick keeps (readDmxOutput).
    quint8 *dmxOutput();
    // count channels of the output from from on, as the last due tick left
    // it; any thread, never waits for a tick.
    void readDmxOutput(quint8 *out, int from, int count) const;
    quint8 dmxOutputValue(int channel) const;
    quint8 nbUniverses() const;
    ChannelPatch *channelPatch() { return &m_channelPatch; }
    QMutex *dmxMutex();
    // Patch and fixture-model changes take the write side; every merge the
    // read side. Separate from the DMX mutex, so the two never deadlock.
    QReadWriteLock *patchLock() { return &m_patchLock; }
    // Holds (true) or releases (false) the DMX mutex for the markup, on the
    // GUI thread. A second hold or a release without a hold is ignored, and
    // shutting down releases a hold the markup forgot.
    void lockDmxStream(bool value);

    // The routing switches, by stream index: written on the GUI thread, read
    // by the tick, the workers and the visualiser sender.
    std::atomic<bool> *showBeamsFlags();
    std::atomic<bool> *stream3DFlags();
    std::atomic<bool> *streamDMXFlags();
    bool stagescopeUsesIds() const { return m_stagescopeUsesIds; }

    void setAbletonLink(bool value) { m_abletonLinkOn = value; }

    // ---- OS2L server and tempo link (GUI thread) ----
    void os2lSendFeedback(const QString &notice, const QString &itemId);
    // A button change whose state was read before its pressed flag changed
    // (on: it was not pressed); what a worker posts here instead of the above.
    void os2lSendButtonChange(const QString &itemId, bool on);
    void os2lSendButtonFeedback(QTcpSocket *socket, const QString &name, const QString &state);
    void os2lSendFaderFeedback(QTcpSocket *socket, const QString &id, const QString &param);
    // ---- end OS2L ----

    // ---- MIDI (GUI thread; input from RtMidi's thread is posted here) ----
    void initMidi();
    void midiInMessage(quint8 device, quint8 channel, quint8 command, quint8 data1, quint8 data2);
    void midiSendItemMessage(MidiOut message, quint8 state);
    void midiSendMessage(quint8 device, quint8 channel, quint8 command, quint8 data1, quint8 data2);
    void midiStartLearning();
    void midiStopLearning();
    void setMidiClock(bool value) { m_midiClockOn = value; }
    void setMidiClockDevice(quint8 device) { m_midiClockDevice = device; }
    void setMidiClockDivisor(quint8 divisor) { m_midiClockDivisor = divisor; }
    bool midiClockOn() const { return m_midiClockOn; }
    quint8 midiClockDevice() const { return m_midiClockDevice; }
    quint8 midiClockDivisor() const { return m_midiClockDivisor; }
    bool midiLearning() const { return m_midiLearning; }
    const QHash<quint8, QString> &midiCommandNames() const { return m_midiCommandNames; }
    MidiDevices *midiInDevices() { return &m_midiInDevices; }
    MidiDevices *midiOutDevices() { return &m_midiOutDevices; }
    QMap<MidiKey, MidiTrigger> *midiLearntMessages() { return &m_midiLearntMessages; }
    QMultiHash<MidiKey, MidiTrigger> *midiTriggers() { return &m_midiTriggers; }
    // "*** None ***" first, then the system's port names without our own.
    static QStringList midiAvailablePorts(bool input);
    // The RtMidi API every MIDI object uses ("alsa", "jack", "" for none).
    static QString midiApiName();
    // ---- end MIDI ----
    void updateStagescopeOutput();
    void updateDmxOutput();
    void showDmxOutput(bool value);

    // ---- Visualiser link (GUI thread unless marked) ----
    // Sends one text datagram to the remembered peer; nothing without one.
    void stagescopeSendOut(const QString &text);
    // ---- end visualiser link ----

    // ---- External-application server (GUI thread) ----
    // The setting that holds the password's hash; see PasswordHash.
    static const QString kExtAppPasswordKey;
    // Takes the password in clear, keeps and stores only its hash (an empty
    // password stays empty). The stored hash handed back is no change.
    void setExtAppPassword(QString password);
    QString extAppPasswordHash() const { return m_extAppPassword; }
    void extAppReadData(QTcpSocket *socket);
    void extAppSendLightShow(QTcpSocket *socket);
    void extAppSendData(QTcpSocket *socket, const QString &text);
    // ---- end external-application server ----

    // Recomputed whenever the patch changes; the Art-Net map too. Both run
    // on the GUI thread and may be called with the patch lock held (they
    // take neither it nor the DMX mutex).
    void updateNbUniverses();
    void buildArtNetMap();

    // ---- DMX engine: tick, source merge, hand-over and Art-Net output ----
    // The engine itself: the outputs the layer owners and screens use.
    DmxEngine *dmxEngine() const { return m_dmxEngine; }
    // Merges the five source layers, as last published, into out under one
    // set of routing switches; any thread, takes the read side of the patch
    // lock. The switches of App are read once, so one merge sees one set.
    void mergeDmxSources(quint8 *out, const bool flags[5]);
    void mergeDmxSources(quint8 *out, const std::atomic<bool> flags[5]);
    // Writes the levels that light a fixture up into a layer.
    void highliteFixture(const Fixture *fixture, PageBuffer *layer);
    // The interface hand-over job, run on the interface sender thread.
    void dmxSendInterfaces(quint8 *frame);
    // Logs pending Art-Net datagrams; DMX thread only, connected to nothing.
    void artNetReadDatagrams();
    // A copy of the node map the tick sends to.
    ArtNetMap artNetMap() const;
    // Whether a visualiser has greeted; the tick sends to it only then. Any thread.
    bool stagescopeConnected() const override;
    bool stagescopePeer(Address *address) const override;

private:
    friend class TestApp;
    friend class TestAppForm;
    friend class TestDmxTick;

    // The owned objects outlive App on purpose and are never deleted; keeping
    // them reachable says so to leak checkers.
    static void keepAlive(std::initializer_list<const void *> objects);
    void bindHardware();
    void bindServers();
    // Creates the engine, its layers and sinks, once the handlers exist.
    void wireDmxEngine();
    // One tick of the engine, on the DMX thread.
    void dmxTimerTick();
    void stagescopeReadDatagrams();
    void abletonLinkReadDatagrams();
    void extAppNewConnection();
    void os2lNewConnection();

    // ---- Visualiser link ----
    friend class TestStagescopeLink;
    // Remembers a greeting (null datagram: forgets the peer).
    void setStagescopePeer(const QNetworkDatagram &greeting, bool usesIds);
    // The datagram comes from the remembered peer's address and port.
    bool fromStagescopePeer(const QNetworkDatagram &datagram) const;
    // The last greeting: written on the GUI thread under the peer lock, read
    // by the sender thread under it.
    mutable QMutex m_stagescopePeerLock;
    // ---- end visualiser link ----

    // ---- External-application server ----
    friend class TestExtApp;
    // Reads the stored hash; a clear value found there is hashed and stored back.
    void loadExtAppPassword();
    // Bytes of each client not yet cut into lines; a line grown past the
    // bound without its end is dropped up to the next line feed. A map whose
    // entries stay put while other clients come and go.
    std::unordered_map<QTcpSocket *, PendingBytes> m_extAppBuffers;
    // ---- end external-application server ----

    // ---- OS2L server and tempo link ----
    friend class TestOs2l;
    void os2lReadData(QTcpSocket *socket);
    // Bytes of each OS2L client not yet cut into objects; past the bound
    // without a "}", they are dropped up to the next "{".
    std::unordered_map<QTcpSocket *, PendingBytes> m_os2lBuffers;
    // The last tempo handed on: tempo, beat-origin and time-origin words.
    quint32 m_abletonLinkTempo = 0;
    quint32 m_abletonLinkBeatOrigin = 0;
    quint32 m_abletonLinkTimeOrigin = 0;
    // ---- end OS2L ----

    // ---- MIDI ----
    friend class TestMidi;
    static void midiInCallback(
        double timeStamp, std::vector<unsigned char> *message, void *userData);
    void closeMidi();
    static QHash<quint8, QString> midiCommandNameTable();
    QHash<quint8, QString> m_midiCommandNames = midiCommandNameTable();
    MidiDevices m_midiInDevices;
    MidiDevices m_midiOutDevices;
    quint32 m_midiLastOut = 0;
    qint64 m_midiLastOutTime = 0;
    QMultiHash<MidiKey, MidiTrigger> m_midiTriggers;
    bool m_midiLearning = false;
    QMap<MidiKey, MidiTrigger> m_midiLearntMessages;
    bool m_midiClockOn = false;
    quint8 m_midiClockDevice = 0;
    quint8 m_midiClockDivisor = 24;
    static qint16 midiClockCount;
    // Input arrives on RtMidi's thread and is handled through this object's
    // (the GUI thread's) event queue; pending messages die with it.
    QObject m_midiContext;
    // ---- end MIDI ----

    AppConfig m_config;
    QApplication *m_application = nullptr;
    QQmlEngine *m_engine = nullptr;
    QTranslator m_translator;

    LightShowStore *m_lightShows = nullptr;
    // The hash of the external-application password; empty for none.
    QString m_extAppPassword;

    std::atomic<bool> m_stagescopeUsesIds {false};
    std::atomic<bool> m_abletonLinkOn {false};

    // The sixteen owned objects live as long as the process; never deleted.
    AppForm *m_appForm = nullptr;
    Boards *m_boards = nullptr;
    BoardsForm *m_boardsForm = nullptr;
    FadersForm *m_fadersForm = nullptr;
    Fixtures *m_fixtures = nullptr;
    FixturesForm *m_fixturesForm = nullptr;
    Generator *m_generator = nullptr;
    GeneratorForm *m_generatorForm = nullptr;
    Groups *m_groups = nullptr;
    GroupsForm *m_groupsForm = nullptr;
    Hardware *m_hardware = nullptr;
    Live *m_live = nullptr;
    StandAloneForm *m_standAloneForm = nullptr;
    TimeLine *m_timeLine = nullptr;
    TimeLineForm *m_timeLineForm = nullptr;
    TwoDViewForm *m_twoDViewForm = nullptr;

    ChannelPatch m_channelPatch;
    QReadWriteLock m_patchLock;
    // The engine and its sinks; like the handlers that use them, they
    // outlive App.
    DmxEngine *m_dmxEngine = nullptr;
    ArtNetSink *m_artNetSink = nullptr;
    InterfaceSink *m_interfaceSink = nullptr;
    // Set and cleared by the interface hand-over job itself.
    std::atomic<bool> m_interfacesBusy {false};

    QUdpSocket m_stagescopeSocket;
    QNetworkDatagram m_stagescopeGreeting;
    QUdpSocket m_abletonLinkSocket;
    QTcpServer m_extAppServer;
    ExtAppClients m_extAppClients;
    QTcpServer m_os2lServer;

    QString m_softwareName;
    QString m_interfacesNames;
    quint16 m_errorCode = NoError;
    HardwareLibrary m_hardwareLibrary;
};
