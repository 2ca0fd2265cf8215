#include "App.h"

#include "AppForm.h"
#include "Boards.h"
#include "BoardsControl.h"
#include "BoardsForm.h"
#include "DmxEngine.h"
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
#include <initializer_list>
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

void App::keepAlive(std::initializer_list<const void *> objects)
{
    static auto *kept = new std::vector<const void *>;
    kept->insert(kept->end(), objects);
}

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

    m_lightShows = new LightShowStore(m_config.userDataPath);
    initLightShow();

    // The engine comes before the handlers, which mark its outputs due as
    // they start; it ticks once everything is wired.
    m_dmxEngine = new DmxEngine(&m_channelPatch, &m_patchLock);
    m_artNetSink = new ArtNetSink(m_config.artNetPort);
    m_interfaceSink = new InterfaceSink([this](quint8 *frame) { dmxSendInterfaces(frame); });
    m_dmxEngine->addSink(m_artNetSink);
    m_dmxEngine->addSink(m_interfaceSink);
    // App answers the link and the servers itself, through the narrow
    // interfaces they are given.
    StagescopeLinkListener *linkListener = this;
    m_stagescopeLink = std::make_unique<StagescopeLink>(linkListener);
    m_dmxEngine->setVisualiser(m_stagescopeLink.get());
    keepAlive({m_dmxEngine, m_artNetSink, m_interfaceSink});

    // The servers and MIDI come before the handlers, which read their
    // settings as they start; they reach the boards once the handler exists.
    m_boardsControl = std::make_unique<BoardsControl>();
    const LightShowSource *lightShow = this;
    m_controlServers = std::make_unique<ControlServers>(m_boardsControl.get(), lightShow);
    m_midi = std::make_unique<MidiService>(m_boardsControl.get());

    m_appForm = new AppForm(this);
    m_live = new Live(this);
    m_boards = new Boards(this);
    m_boardsForm = new BoardsForm(this, m_boards);
    m_fadersForm = new FadersForm(this);
    m_fixtures = new Fixtures(this);
    m_dmxEngine->setFixtures(m_fixtures);
    m_fixturesForm = new FixturesForm(this, m_fixtures);
    m_generator = new Generator(this, m_fixtures);
    m_generatorForm = new GeneratorForm(this, m_generator);
    m_groups = new Groups(this);
    m_groupsForm = new GroupsForm(this, m_groups);
    m_hardware = new Hardware(this);
    m_standAloneForm = new StandAloneForm(this);
    m_timeLine = new TimeLine(this);
    m_timeLineForm = new TimeLineForm(this, m_timeLine);
    m_twoDViewForm = new TwoDViewForm(this);
    keepAlive({m_lightShows, m_appForm, m_live, m_boards, m_boardsForm, m_fadersForm, m_fixtures,
        m_fixturesForm, m_generator, m_generatorForm, m_groups, m_groupsForm, m_hardware,
        m_standAloneForm, m_timeLine, m_timeLineForm, m_twoDViewForm});

    m_boardsControl->setForm(m_boardsForm);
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

    stagescopeSendOut("QUIT");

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
}

void App::wireLiveHandlers()
{
    // The engine ends scenes through the boards handler, on its worker with
    // its lock held, and drives the timeline through its handler. A posted
    // call of the worker may come after the timeline handler has gone: it
    // then does nothing.
    Live::Handlers handlers;
    BoardsForm *boards = m_boardsForm;
    handlers.chaseNext = [boards](const QString &id) { return boards->chaseNext(id); };
    handlers.releaseButton
        = [boards](const QString &id, bool force) { boards->releaseButton(id, force); };
    const QPointer<TimeLineForm> timeLine(m_timeLineForm);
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
    return m_lightShows;
}

DmxOutputs *App::dmxOutputs() const
{
    return m_dmxEngine;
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
    return m_live;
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

bool App::eraseStandAloneData(quint8 interface)
{
    if (m_hardwareLibrary.isLoaded()) {
        // The library answers 0 for done, as its other entries do.
        return m_hardwareLibrary.eraseData && m_hardwareLibrary.eraseData(interface) == 0;
    }
    return m_hardware->eraseData(interface);
}

int App::uploadStandAloneData(StandAloneButton *buttons, StandAloneFunctions *functions,
    quint8 interface, QString lightShowFolder)
{
    if (m_hardwareLibrary.isLoaded()) {
        if (!m_hardwareLibrary.uploadData)
            return 1;
        return m_hardwareLibrary.uploadData(
            buttons, interface, reinterpret_cast<const char16_t *>(lightShowFolder.utf16()));
    }
    qDebug() << "App::uploadStandAloneData" << static_cast<void *>(buttons)
             << static_cast<void *>(functions) << interface << lightShowFolder;
    return m_hardware->orvane_upload_data(buttons, functions, interface, lightShowFolder);
}
