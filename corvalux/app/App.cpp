#include "App.h"

#include "AppForm.h"
#include "Boards.h"
#include "BoardsControl.h"
#include "BoardsForm.h"
#include "DmxEngine.h"
#include "DmxLayerSource.h"
#include "DmxSinks.h"
#include "FadersForm.h"
#include "Fixtures.h"
#include "FixturesForm.h"
#include "Generator.h"
#include "GeneratorForm.h"
#include "Groups.h"
#include "GroupsForm.h"
#include "Hardware.h"
#include "LightShowStore.h"
#include "Live.h"
#include "StandAloneForm.h"
#include "TimeLine.h"
#include "TimeLineForm.h"
#include "TimeLineScenes.h"
#include "TwoDViewForm.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QtDebug>

#include <cstdlib>
#include <vector>

namespace {
const QString kPathRoot = QStringLiteral("../Corvalux/");
const QString kLanguageFolder = QStringLiteral("../Corvalux/language/");

QString defaultLanguage()
{
    QString language = QLocale::system().name();
    if (language.size() > 2)
        language = language.left(2);
    return language;
}
} // namespace

App::App(QApplication *application, QQmlEngine *engine, const AppConfig &config)
    : m_config(config)
    , m_application(application)
    , m_engine(engine)
{
    QSettings userSettings;
    changeLanguage(userSettings.value("language", defaultLanguage()).toString());

    // The interface discovery probe and the board creator draw from it.
    std::srand(static_cast<unsigned>(QDateTime::currentSecsSinceEpoch()));

    qDebug().noquote() << "currentPath() = " + QDir::currentPath();
    qDebug().noquote() << "PATH_ROOT = " + kPathRoot;

    m_lightShows = std::make_unique<LightShowStore>(m_config.userDataPath);
    initLightShow();

    // The engine comes before the handlers, which mark its outputs due as
    // they start; it ticks once everything is wired.
    m_dmxEngine = std::make_unique<DmxEngine>(&m_channelPatch, &m_patchLock);
    m_artNetSink = std::make_unique<ArtNetSink>(m_config.artNetPort);
    m_interfaceSink
        = std::make_unique<InterfaceSink>([this](quint8 *frame) { dmxSendInterfaces(frame); });
    m_dmxEngine->addSink(m_artNetSink.get());
    m_dmxEngine->addSink(m_interfaceSink.get());
    // App answers the link and the servers itself, through the narrow
    // interfaces they are given.
    StagescopeLinkListener *linkListener = this;
    m_stagescopeLink = std::make_unique<StagescopeLink>(linkListener);
    m_dmxEngine->setVisualiser(m_stagescopeLink.get());

    // The servers and MIDI come before the handlers, which read their
    // settings as they start; they reach the boards once the handler exists.
    m_boardsControl = std::make_unique<BoardsControl>();
    const LightShowSource *lightShow = this;
    m_controlServers = std::make_unique<ControlServers>(m_boardsControl.get(), lightShow);
    m_midi = std::make_unique<MidiService>(m_boardsControl.get());

    m_appForm = std::make_unique<AppForm>(this);
    m_live = std::make_unique<Live>(this);
    m_boards = std::make_unique<Boards>(this);
    m_boardsForm = std::make_unique<BoardsForm>(this, m_boards.get());
    m_fadersForm = std::make_unique<FadersForm>(this);
    m_fixtures = std::make_unique<Fixtures>(this);
    m_dmxEngine->setFixtures(m_fixtures.get());
    m_fixturesForm = std::make_unique<FixturesForm>(this, m_fixtures.get());
    m_generator = std::make_unique<Generator>(this, m_fixtures.get());
    m_generatorForm = std::make_unique<GeneratorForm>(this, m_generator.get());
    m_groups = std::make_unique<Groups>(this);
    m_groupsForm = std::make_unique<GroupsForm>(this, m_groups.get());
    m_hardware = std::make_unique<Hardware>(this);
    m_standAloneForm = std::make_unique<StandAloneForm>(this);
    m_timeLine = std::make_unique<TimeLine>(this);
    m_timeLineForm = std::make_unique<TimeLineForm>(this, m_timeLine.get());
    m_twoDViewForm = std::make_unique<TwoDViewForm>(this);

    m_boardsControl->setForm(m_boardsForm.get());
    m_boardsForm->setFeedback(m_controlServers.get());
    wireLiveHandlers();

    wireDmxEngine();
    bindHardware();
    buildArtNetMap();
    m_controlServers->loadExtAppPassword();
    bindServers();
    initMidi();

    m_dmxEngine->start();
}

App::~App()
{
    // A hold the markup still has would keep a waiting tick, and with it the
    // thread's exit, blocked for ever.
    m_dmxEngine->lockDmxStream(false);
    m_dmxEngine->stop();

    // The timeline stops playing before the buttons that own it are released;
    // then the engine no longer drives it.
    m_timeLineForm->detachApp();
    Live::Handlers handlers = m_live->handlers();
    handlers.restartTimeLine = nullptr;
    handlers.stopTimeLine = nullptr;
    handlers.stopPlayerIfIdle = nullptr;
    m_live->setHandlers(handlers);
    // Pressed items send their release feedback while the MIDI outputs are open.
    m_boardsForm->closeProject();
    m_midi->close();

    // Selections still on their way are moot once the visualiser quits;
    // the quit itself must not wait behind them.
    m_stagescopeLink->sendOutLast(QStringLiteral("QUIT"));

    // Before the engine goes (deleteModules): a reload's text leaves on the
    // link socket's thread, which then asks the engine for fresh frames.
    // Closing the link waits until that thread has run every write handed
    // to it, so nothing there reaches the engine afterwards.
    m_stagescopeLink->close();
    m_controlServers->close();

    if (m_hardwareLibrary.isLoaded()) {
        if (m_hardwareLibrary.close)
            m_hardwareLibrary.close();
        m_hardwareLibrary.unload();
    } else {
        m_hardware->close();
    }

    // The handlers outlive App; their timers, replies and posted calls must
    // not reach it any more.
    m_live->detachApp();
    m_boardsForm->setFeedback(nullptr);
    m_boardsForm->detachApp();
    m_appForm->detachApp();

    deleteModules();
}

void App::deleteModules()
{
    // The one place the teardown order is decided. Everything has stopped
    // by now (the DMX thread, the timeline, MIDI, the servers, the link).
    // The engine goes first: its layer sources read the handlers' layers
    // and the live engine, its sinks and patch reader the fixtures. That
    // holds only because the link was closed before (see ~App): its
    // thread's after-write steps call into the engine.
    m_dmxEngine.reset();
    m_layerSources.clear();
    m_interfaceSink.reset();
    m_artNetSink.reset();
    // What calls into the boards handler: the servers, MIDI and the link,
    // then the boards' side of their interface.
    m_controlServers.reset();
    m_midi.reset();
    m_stagescopeLink.reset();
    m_boardsControl.reset();
    // The screens' handlers, before the models and the engine they use.
    m_twoDViewForm.reset();
    m_standAloneForm.reset();
    m_timeLineForm.reset();
    m_boardsForm.reset();
    m_generatorForm.reset();
    m_groupsForm.reset();
    m_fixturesForm.reset();
    m_fadersForm.reset();
    m_appForm.reset();
    // The models; the patch's fixtures and the show's store last, since the
    // others read them.
    m_timeLine.reset();
    m_hardware.reset();
    m_boards.reset();
    m_live.reset();
    m_generator.reset();
    m_groups.reset();
    m_fixtures.reset();
    m_lightShows.reset();
}

void App::wireLiveHandlers()
{
    // The engine ends scenes through the boards handler, on its worker with
    // its lock held, and drives the timeline through its handler. A posted
    // call of the worker may come after the timeline handler has gone: it
    // then does nothing.
    Live::Handlers handlers;
    BoardsForm *boards = m_boardsForm.get();
    handlers.chaseNext = [boards](const QString &id) { return boards->chaseNext(id); };
    handlers.releaseButton
        = [boards](const QString &id, bool force) { boards->releaseButton(id, force); };
    const QPointer<TimeLineForm> timeLine(m_timeLineForm.get());
    handlers.restartTimeLine = [timeLine] {
        if (timeLine)
            timeLine->restartProject();
    };
    handlers.stopTimeLine = [timeLine] {
        if (timeLine)
            emit timeLine->stopProject();
    };
    handlers.stopPlayerIfIdle = [timeLine] {
        if (timeLine)
            timeLine->stopPlayerIfIdle();
    };
    m_live->setHandlers(handlers);
}

void App::bindHardware()
{
    if (m_hardwareLibrary.load(QDir::currentPath() + "/orvane_hardware")) {
        const int result = m_hardwareLibrary.open ? m_hardwareLibrary.open() : 0;
        if (result == kOrvaneFileMissing) {
            qDebug("App::App : A file was not found, please reinstall the software !");
            m_errorCode = InstallationFileMissing;
            m_hardwareLibrary.unload();
        } else if (result == kOrvaneUsbLibraryMissing) {
            qDebug("App::App : *** orvane_usb library not found ! ***");
            m_errorCode = UsbLibraryMissing;
            m_hardwareLibrary.unload();
        } else {
            // The library keeps its texts; copy them at once.
            if (m_hardwareLibrary.getNameOfSoftware)
                m_softwareName = QString::fromUtf16(m_hardwareLibrary.getNameOfSoftware());
            if (m_hardwareLibrary.getNameOfInterfaces)
                m_interfacesNames = QString::fromUtf16(m_hardwareLibrary.getNameOfInterfaces());
        }
        return;
    }

    qDebug("App::App : Unable to load hardware library, using internal one !");
    const int result = m_hardware->loadLibrary();
    if (result == -2) {
        qDebug("App::App : *** orvane_usb library not found ! ***");
        m_errorCode = UsbLibraryMissing;
    } else if (result == -1) {
        qDebug("App::App : A file was not found, please reinstall the software !");
        m_errorCode = InstallationFileMissing;
    } else {
        m_hardware->init();
        m_softwareName = m_hardware->getSoftwareName();
        m_interfacesNames = m_hardware->getInterfacesNames();
    }
}

void App::bindServers()
{
    m_stagescopeLink->listen(m_config.stagescopePort);
    ControlServerPorts ports;
    ports.extApp = m_config.extAppPort;
    ports.os2l = m_config.os2lPort;
    ports.abletonLink = m_config.abletonLinkPort;
    ports.multicastLoopbackOnly = m_config.multicastLoopbackOnly;
    m_controlServers->listen(ports);

    // A port of 0 took a free one: the configuration names the one bound.
    if (m_config.stagescopePort == 0)
        m_config.stagescopePort = m_stagescopeLink->localPort();
    if (m_config.extAppPort == 0)
        m_config.extAppPort = m_controlServers->extAppPort();
    if (m_config.os2lPort == 0)
        m_config.os2lPort = m_controlServers->os2lPort();
    if (m_config.abletonLinkPort == 0)
        m_config.abletonLinkPort = m_controlServers->abletonLinkPort();
}

QStringList App::fixtureLines() const
{
    return m_fixtures->peerDescription();
}

void App::stagescopeConnectedChanged()
{
    emit m_appForm->stagescopeConnectedChanged();
}

QString App::stagescopeFixtureId(const QString &name) const
{
    return m_fixtures->fixtureIdByName(name);
}

void App::stagescopeFixtureSelected(const QString &id, bool toggle)
{
    emit m_twoDViewForm->stagescopeFixtureSelected(id, toggle);
}

void App::stagescopeFixtureDeSelected(const QString &id)
{
    emit m_twoDViewForm->stagescopeFixtureDeSelected(id);
}

void App::stagescopeFixturesDeSelected()
{
    emit m_twoDViewForm->stagescopeFixturesDeSelected();
}

const ShowPaths *App::showPaths() const
{
    return m_lightShows.get();
}

DmxOutputs *App::dmxOutputs() const
{
    return m_dmxEngine.get();
}

BoardsProject *App::boardsProject() const
{
    return m_boardsForm ? &m_boardsForm->getBoardsProject() : nullptr;
}

BoardControl *App::boardControl() const
{
    return m_boardsControl.get();
}

TimeLineScenes *App::liveScenes() const
{
    return m_live.get();
}

QString App::timeLineProjectsPath() const
{
    return m_timeLine->getPathProjects();
}

void App::stopTimeLine()
{
    if (m_timeLineForm)
        m_timeLineForm->stop();
}

void App::loadAndPlayTimeLine(const QString &path)
{
    if (!m_timeLineForm)
        return;
    // Whatever the timeline did meanwhile stops; the button stays.
    m_timeLineForm->stopForButton();
    m_timeLineForm->requestLoadAndPlay(path);
}

void App::stopTimeLineProject()
{
    if (m_timeLineForm)
        emit m_timeLineForm->stopProject();
}

bool App::timeLinePlaying() const
{
    return m_timeLineForm && m_timeLineForm->isPlaying();
}

void App::changeLanguage(QString language)
{
    if (!m_translator.isEmpty())
        QCoreApplication::removeTranslator(&m_translator);
    if (!m_translator.load("Corvalux_" + language, kLanguageFolder)) {
        qDebug("Failed to load translation file, falling back to English");
        if (!m_translator.load("Corvalux_en", kLanguageFolder))
            qDebug("Failed to load English translation file");
    }
    QCoreApplication::installTranslator(&m_translator);
    if (m_engine)
        m_engine->retranslate();
}

bool App::isValidLightShowName(const QString &name)
{
    return LightShowStore::isValidLightShowName(name);
}

void App::initLightShow()
{
    m_lightShows->initLightShow();
    // A merge may be running on the DMX thread; it reads under the patch lock.
    QWriteLocker locker(&m_patchLock);
    m_channelPatch.clear();
}

QString App::lightShowsPath() const
{
    return m_lightShows->lightShowsPath();
}

QString App::paramIniPath() const
{
    return m_lightShows->paramIniPath();
}

QString App::fixturesXmlPath() const
{
    return m_lightShows->fixturesXmlPath();
}

QString App::groupsXmlPath() const
{
    return m_lightShows->groupsXmlPath();
}

QString App::fixturesPath() const
{
    return m_lightShows->fixturesPath();
}

QString App::lightShowPath() const
{
    return m_lightShows->lightShowPath();
}

QString App::lightShowName() const
{
    return m_lightShows->lightShowName();
}

QString App::toLightShowRelativePath(QString path) const
{
    return m_lightShows->toLightShowRelativePath(path);
}

QString App::toLightShowAbsolutePath(QString path, bool asUrl) const
{
    return m_lightShows->toLightShowAbsolutePath(path, asUrl);
}

bool App::copyFolder(QString source, QString destination)
{
    return LightShowStore::copyFolder(source, destination);
}

bool App::checkFileSystemAccess()
{
    qDebug("App::checkFileSystemAccess()");
    qDebug("True");
    return true;
}

int App::interfaceModelIndex(QString name)
{
    return ::interfaceModelIndex(name);
}

QString App::interfacesNames() const
{
    return m_interfacesNames.isEmpty() ? QString("Unable to load hardware library !")
                                       : m_interfacesNames;
}

QString App::softwareName() const
{
    return m_softwareName.isEmpty() ? QString("Corvalux") : m_softwareName;
}

bool App::eraseStandAloneData(quint8 interface, std::function<void(bool)> done)
{
    if (m_hardwareLibrary.isLoaded()) {
        if (!m_hardwareLibrary.eraseData)
            return false;
        // The library answers 0 for done, as its other entries do.
        const bool erased = m_hardwareLibrary.eraseData(interface) == 0;
        done(erased);
        return true;
    }
    return m_hardware->eraseData(interface, std::move(done));
}

bool App::uploadStandAloneData(const StandAloneButton *buttons,
    const StandAloneFunctions *functions, quint8 interface, QString lightShowFolder,
    std::function<void(int)> done)
{
    if (m_hardwareLibrary.isLoaded()) {
        int result = 1;
        if (m_hardwareLibrary.uploadData) {
            result = m_hardwareLibrary.uploadData(
                buttons, interface, reinterpret_cast<const char16_t *>(lightShowFolder.utf16()));
        }
        done(result);
        return true;
    }
    qDebug() << "App::uploadStandAloneData" << static_cast<const void *>(buttons)
             << static_cast<const void *>(functions) << interface << lightShowFolder;
    return m_hardware->orvane_upload_data(
        buttons, functions, interface, lightShowFolder, std::move(done));
}

QString App::standAloneUnsavedCopy() const
{
    return m_hardwareLibrary.isLoaded() || !m_hardware ? QString() : m_hardware->unsavedCopy();
}

StandAloneSceneReach App::standAloneSceneReach(
    const StandAloneButton *buttons, quint8 interface, const QString &lightShowFolder) const
{
    // The outside library builds an image of its own.
    if (m_hardwareLibrary.isLoaded())
        return StandAloneSceneReach();
    return m_hardware->sceneReach(buttons, interface, lightShowFolder);
}
