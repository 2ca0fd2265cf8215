#pragma once

#include "ArtNet.h"
#include "BoardsContext.h"
#include "ControlServers.h"
#include "DmxTypes.h"
#include "FixturesContext.h"
#include "HardwareContext.h"
#include "HardwareLibrary.h"
#include "MidiService.h"
#include "StagescopeLink.h"
#include "TimeLineContext.h"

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
class ArtNetSink;
class DmxEngine;
class DmxLayerSource;
class InterfaceSink;
class LightShowStore;

class App;

class AppForm;
class BoardsControl;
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

// The controller's application core: owns every model and handler, the data
// folders and the current light show. One object, on the stack of main.
class App : public FixturesContext,
            public HardwareContext,
            public BoardsContext,
            public TimeLineContext,
            private LightShowSource,
            private StagescopeLinkListener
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
    Fixtures *fixtures() const override { return m_fixtures; }
    FixturesForm *fixturesForm() const { return m_fixturesForm; }
    Generator *generator() const override { return m_generator; }
    GeneratorForm *generatorForm() const { return m_generatorForm; }
    Groups *groups() const override { return m_groups; }
    GroupsForm *groupsForm() const { return m_groupsForm; }
    Live *live() const override { return m_live; }
    StandAloneForm *standAloneForm() const { return m_standAloneForm; }
    TimeLine *timeLine() const { return m_timeLine; }
    TimeLineForm *timeLineForm() const { return m_timeLineForm; }
    TwoDViewForm *twoDViewForm() const { return m_twoDViewForm; }

    const AppConfig &config() const { return m_config; }
    quint16 errorCode() const { return m_errorCode; }

    // The user's light shows and the paths of the one in use.
    LightShowStore *lightShows() const { return m_lightShows; }
    QString lightShowsPath() const;
    QString paramIniPath() const override;
    QString fixturesXmlPath() const override;
    QString groupsXmlPath() const override;
    QString fixturesPath() const override;
    QString lightShowPath() const override;
    QString lightShowName() const override;

    // Reads the show in use again; the patch table is emptied for it.
    void initLightShow();
    void changeLanguage(QString language);

    // A light-show name becomes a folder: it must be one path component.
    static bool isValidLightShowName(const QString &name);

    // Stored paths are relative to the light show; see the conversions below.
    QString toLightShowRelativePath(QString path) const override;
    QString toLightShowAbsolutePath(QString path, bool asUrl) const override;
    // Copies the folder tree source into destination (which exists); files
    // already there are kept, linked folders are not followed. False when a
    // folder could not be made or a file could not be copied; the rest is
    // copied all the same.
    bool copyFolder(QString source, QString destination);
    bool checkFileSystemAccess();

    static int interfaceModelIndex(QString name);
    QString interfacesNames() const override;
    QString softwareName() const;
    // True when an erase ran: false without an erase entry, on a refusal
    // (another upload or erase under way) or a failure of the library.
    bool eraseStandAloneData(quint8 interface) override;
    int uploadStandAloneData(StandAloneButton *buttons, StandAloneFunctions *functions,
        quint8 interface, QString lightShowFolder) override;

    // The output buffer itself: the tick's, on the DMX thread, under the DMX
    // mutex. Other threads read the copy the tick keeps (readDmxOutput).
    quint8 *dmxOutput();
    // count channels of the output from from on, as the last due tick left
    // it; any thread, never waits for a tick.
    void readDmxOutput(quint8 *out, int from, int count) const;
    quint8 dmxOutputValue(int channel) const;
    quint8 nbUniverses() const override;
    ChannelPatch *channelPatch() override { return &m_channelPatch; }
    QMutex *dmxMutex();
    // Patch and fixture-model changes take the write side; every merge the
    // read side. Separate from the DMX mutex, so the two never deadlock.
    QReadWriteLock *patchLock() override { return &m_patchLock; }
    // Holds (true) or releases (false) the DMX mutex for the markup, on the
    // GUI thread. A second hold or a release without a hold is ignored, and
    // shutting down releases a hold the markup forgot.
    void lockDmxStream(bool value);

    // The routing switches, by stream index: written on the GUI thread, read
    // by the tick, the workers and the visualiser sender.
    std::atomic<bool> *showBeamsFlags();
    std::atomic<bool> *stream3DFlags();
    std::atomic<bool> *streamDMXFlags();
    bool stagescopeUsesIds() const { return m_stagescopeLink->usesIds(); }

    // ---- Control servers: OS2L, external applications, tempo link ----
    ControlServers *controlServers() const { return m_controlServers.get(); }
    void setAbletonLink(bool value) { m_controlServers->setAbletonLink(value); }
    void os2lSendFeedback(const QString &notice, const QString &itemId)
    {
        m_controlServers->os2lSendFeedback(notice, itemId);
    }
    void os2lReadData(QTcpSocket *socket) { m_controlServers->os2lReadData(socket); }
    // The setting that holds the password's hash; see PasswordHash.
    static inline const QString &kExtAppPasswordKey = ControlServers::kExtAppPasswordKey;
    void setExtAppPassword(QString password) { m_controlServers->setExtAppPassword(password); }
    QString extAppPasswordHash() const { return m_controlServers->extAppPasswordHash(); }
    // ---- end control servers ----

    // ---- MIDI (GUI thread; input from RtMidi's thread is posted there) ----
    MidiService *midi() const { return m_midi.get(); }
    void initMidi() { m_midi->init(paramIniPath()); }
    void midiInMessage(quint8 device, quint8 channel, quint8 command, quint8 data1, quint8 data2)
    {
        m_midi->inMessage(device, channel, command, data1, data2);
    }
    void midiSendItemMessage(MidiOut message, quint8 state) override
    {
        m_midi->sendItemMessage(message, state);
    }
    void midiSendMessage(quint8 device, quint8 channel, quint8 command, quint8 data1, quint8 data2)
    {
        m_midi->sendMessage(device, channel, command, data1, data2);
    }
    void midiStartLearning() { m_midi->startLearning(); }
    void midiStopLearning() { m_midi->stopLearning(); }
    void setMidiClock(bool value) { m_midi->setClock(value); }
    void setMidiClockDevice(quint8 device) { m_midi->setClockDevice(device); }
    void setMidiClockDivisor(quint8 divisor) { m_midi->setClockDivisor(divisor); }
    bool midiClockOn() const { return m_midi->clockOn(); }
    quint8 midiClockDevice() const { return m_midi->clockDevice(); }
    quint8 midiClockDivisor() const { return m_midi->clockDivisor(); }
    bool midiLearning() const { return m_midi->learning(); }
    const QHash<quint8, QString> &midiCommandNames() const override
    {
        return m_midi->commandNames();
    }
    MidiDevices *midiInDevices() override { return m_midi->inDevices(); }
    MidiDevices *midiOutDevices() { return m_midi->outDevices(); }
    QMap<MidiKey, MidiTrigger> *midiLearntMessages() { return m_midi->learntMessages(); }
    QMultiHash<MidiKey, MidiTrigger> *midiTriggers() { return m_midi->triggers(); }
    MidiTriggers *midiItemTriggers() override { return m_midi.get(); }
    static QStringList midiAvailablePorts(bool input) { return MidiService::availablePorts(input); }
    static QString midiApiName() { return MidiService::apiName(); }
    // ---- end MIDI ----
    void updateStagescopeOutput();
    void updateDmxOutput();
    void showDmxOutput(bool value);

    // ---- Visualiser link (GUI thread unless marked) ----
    StagescopeLink *stagescopeLink() const { return m_stagescopeLink.get(); }
    // Sends one text datagram to the remembered peer; nothing without one.
    void stagescopeSendOut(const QString &text) { m_stagescopeLink->sendOut(text); }
    // Whether a visualiser has greeted. Any thread.
    bool stagescopeConnected() const { return m_stagescopeLink->stagescopeConnected(); }
    // ---- end visualiser link ----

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
    void highliteFixture(const Fixture *fixture, PageBuffer *layer) override;
    // The interface hand-over job, run on the interface sender thread.
    void dmxSendInterfaces(quint8 *frame);
    // Logs pending Art-Net datagrams; DMX thread only, connected to nothing.
    void artNetReadDatagrams();
    // A copy of the node map the tick sends to.
    ArtNetMap artNetMap() const;

private:
    // The owned objects outlive App on purpose and are never deleted; keeping
    // them reachable says so to leak checkers.
    static void keepAlive(std::initializer_list<const void *> objects);
    void bindHardware();
    void bindServers();
    // Installs the live engine's calls into the boards and timeline handlers.
    void wireLiveHandlers();

    // What the external-application server tells of the show.
    QStringList fixtureLines() const override;
    // What the visualiser link tells.
    void stagescopeGreeted() override { updateStagescopeOutput(); }
    void stagescopeConnectedChanged() override;
    QString stagescopeFixtureId(const QString &name) const override;
    void stagescopeFixtureSelected(const QString &id, bool toggle) override;
    void stagescopeFixtureDeSelected(const QString &id) override;
    void stagescopeFixturesDeSelected() override;
    // What the boards and the timeline read of the show and the engine.
    const ShowPaths *showPaths() const override;
    DmxOutputs *dmxOutputs() const override;
    BoardsProject *boardsProject() const override;
    BoardControl *boardControl() const override;
    TimeLineScenes *liveScenes() const override;
    // The timeline player, as the boards' TIMELINE buttons drive it.
    QString timeLineProjectsPath() const override;
    void stopTimeLine() override;
    void loadAndPlayTimeLine(const QString &path) override;
    void stopTimeLineProject() override;
    bool timeLinePlaying() const override;
    // Creates the engine, its layers and sinks, once the handlers exist.
    void wireDmxEngine();
    // One tick of the engine, on the DMX thread.
    void dmxTimerTick();

    AppConfig m_config;
    QApplication *m_application = nullptr;
    QQmlEngine *m_engine = nullptr;
    QTranslator m_translator;

    LightShowStore *m_lightShows = nullptr;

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

    std::unique_ptr<BoardsControl> m_boardsControl;
    std::unique_ptr<MidiService> m_midi;
    std::unique_ptr<ControlServers> m_controlServers;
    std::unique_ptr<StagescopeLink> m_stagescopeLink;

    QString m_softwareName;
    QString m_interfacesNames;
    quint16 m_errorCode = NoError;
    HardwareLibrary m_hardwareLibrary;
};
