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
// are the program's own; tests give their own data folder, keep the
// multicast joins on loopback so nothing reaches a real network, and give a
// port of 0 to the visualiser link, the tempo link, the external-application
// and OS2L servers: the system picks a free one as the server binds, and
// App::config() then names the port bound (a port picked beforehand could be
// taken by another program before the bind).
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
// folders and the current light show. One object, made by main.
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

    AppForm *appForm() const { return m_appForm.get(); }
    BoardsForm *boardsForm() const { return m_boardsForm.get(); }
    FadersForm *fadersForm() const { return m_fadersForm.get(); }
    Fixtures *fixtures() const override { return m_fixtures.get(); }
    FixturesForm *fixturesForm() const { return m_fixturesForm.get(); }
    Generator *generator() const override { return m_generator.get(); }
    GeneratorForm *generatorForm() const { return m_generatorForm.get(); }
    Groups *groups() const override { return m_groups.get(); }
    GroupsForm *groupsForm() const { return m_groupsForm.get(); }
    Live *live() const override { return m_live.get(); }
    StandAloneForm *standAloneForm() const { return m_standAloneForm.get(); }
    // The internal interface driver (tests set its waits' time scale).
    Hardware *hardware() const { return m_hardware.get(); }
    TimeLine *timeLine() const { return m_timeLine.get(); }
    TimeLineForm *timeLineForm() const { return m_timeLineForm.get(); }
    TwoDViewForm *twoDViewForm() const { return m_twoDViewForm.get(); }

    // As given, with the ports the servers bound where it gave 0.
    const AppConfig &config() const { return m_config; }
    quint16 errorCode() const { return m_errorCode; }

    // The user's light shows and the paths of the one in use.
    LightShowStore *lightShows() const { return m_lightShows.get(); }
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
    // The outside library when it is loaded, else the internal driver.
    bool eraseStandAloneData(quint8 interface, std::function<void(bool)> done) override;
    bool uploadStandAloneData(const StandAloneButton *buttons, const StandAloneFunctions *functions,
        quint8 interface, QString lightShowFolder, std::function<void(int)> done) override;
    QString standAloneUnsavedCopy() const override;
    StandAloneSceneReach standAloneSceneReach(const StandAloneButton *buttons, quint8 interface,
        const QString &lightShowFolder) const override;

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
    // `afterSent`: StagescopeLink::sendOut.
    void stagescopeSendOut(const QString &text, DatagramPacer::AfterWrite afterSent = {})
    {
        m_stagescopeLink->sendOut(text, std::move(afterSent));
    }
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
    DmxEngine *dmxEngine() const { return m_dmxEngine.get(); }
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
    // Deletes the modules, in the one order they may go in.
    void deleteModules();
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

    std::unique_ptr<LightShowStore> m_lightShows;

    // The modules App owns. They are made in the constructor and go in the
    // order ~App states, not in the order of these members.
    std::unique_ptr<AppForm> m_appForm;
    std::unique_ptr<Boards> m_boards;
    std::unique_ptr<BoardsForm> m_boardsForm;
    std::unique_ptr<FadersForm> m_fadersForm;
    std::unique_ptr<Fixtures> m_fixtures;
    std::unique_ptr<FixturesForm> m_fixturesForm;
    std::unique_ptr<Generator> m_generator;
    std::unique_ptr<GeneratorForm> m_generatorForm;
    std::unique_ptr<Groups> m_groups;
    std::unique_ptr<GroupsForm> m_groupsForm;
    std::unique_ptr<Hardware> m_hardware;
    std::unique_ptr<Live> m_live;
    std::unique_ptr<StandAloneForm> m_standAloneForm;
    std::unique_ptr<TimeLine> m_timeLine;
    std::unique_ptr<TimeLineForm> m_timeLineForm;
    std::unique_ptr<TwoDViewForm> m_twoDViewForm;

    ChannelPatch m_channelPatch;
    QReadWriteLock m_patchLock;
    // The engine, its layer sources and its sinks.
    std::unique_ptr<DmxEngine> m_dmxEngine;
    std::vector<std::unique_ptr<DmxLayerSource>> m_layerSources;
    std::unique_ptr<ArtNetSink> m_artNetSink;
    std::unique_ptr<InterfaceSink> m_interfaceSink;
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
