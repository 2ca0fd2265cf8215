/*
 * Runs Qt Test checks on App. Each test builds its own App from testConfig, mostly over a fresh
 * temporary data folder, and inspects the folders, ports, log messages and files it leaves. Some
 * tests change HOME, the current folder or the FAKE_ORVANE_ environment variables to steer App's
 * first run and its loading of the hardware library, and restore them before they end. The path
 * tests turn placeholders such as "<show>" into the real show folder, then compare App's relative,
 * absolute and URL conversions and what the forms store for chosen files.
 */
#include "App.h"
#include "AppForm.h"
#include "BoardsForm.h"
#include "DmxEngine.h"
#include "FadersForm.h"
#include "Fixtures.h"
#include "FixturesForm.h"
#include "GeneratorForm.h"
#include "GroupsForm.h"
#include "JobLayer.h"
#include "Live.h"
#include "StandAloneForm.h"
#include "TimeLineForm.h"
#include "TwoDViewForm.h"
#include "WavWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "TestConfig.h"
#include "TestFiles.h"
#include <atomic>
#include <memory>

namespace {
// A connection accepted within five seconds counts as a listening server; the socket closes when
// it goes out of scope.
bool tcpListening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(5000);
}

// True when another socket could take the port for itself.
bool udpPortFree(const QHostAddress &address, quint16 port)
{
    QUdpSocket socket;
    // DontShareAddress makes the bind fail while any other socket holds the port, so false means a
    // server still has it.
    return socket.bind(address, port, QUdpSocket::DontShareAddress);
}

bool tcpPortFree(quint16 port)
{
    QTcpServer server;
    // Listening on every address fails while another server holds the port.
    return server.listen(QHostAddress::Any, port);
}

// Runs a test step from another current folder: the hardware libraries are
// looked for there.
class CurrentFolder
{
public:
    // The previous folder is restored in the destructor, so it comes back even when a failed
    // QVERIFY returns early from the test.
    explicit CurrentFolder(const QString &path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // A file that cannot be opened reads as no lines, and empty lines, such as the one after the
    // last newline, are dropped.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}
} // namespace

class TestApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void firstRunCreatesDataFolders();
    void projectSetting_data();
    void projectSetting();

    void serversListenWhileAppLives();
    void takenPortIsLoggedAndAppRunsOn_data();
    void takenPortIsLoggedAndAppRunsOn();
    void shutdownReleasesHeldStreamAndWaitsForBusyThread();
    void teardownDeletesTheModulesWhilePlaying();

    void withoutLibrariesErrorCodeOne();
    void hardwareLibraryDispatch();
    void hardwareLibraryOpenFails_data();
    void hardwareLibraryOpenFails();

    void interfaceModelIndex_data();
    void interfaceModelIndex();
    void pathConversions_data();
    void pathConversions();
    void chosenFilesByPathKind_data();
    void chosenFilesByPathKind();
    void leadingColonNamesLieInTheShow_data();
    void leadingColonNamesLieInTheShow();
    void copyFolderReproducesTreeAndKeepsExistingFiles();

private:
    // One data folder shared by the tests that need no fresh show; each test that does need one
    // makes its own QTemporaryDir.
    QTemporaryDir m_data;
};

void TestApp::initTestCase()
{
    // Set before any App is built, and kept for the whole run.
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    QVERIFY(m_data.isValid());
}

void TestApp::firstRunCreatesDataFolders()
{
    QTemporaryDir home;
    // HOME is moved to an empty folder so the first run creates its folders there, and it is put
    // back once App is gone.
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    {
        // An empty data path makes App use the folder below HOME, as the checks below show.
        AppConfig config = testConfig(QString());
        App app(application(), nullptr, config);
        const QString userData = home.path() + "/Corvalux_II/";
        QVERIFY(QFileInfo(userData).isDir());
        QVERIFY(QFileInfo(userData + "LightShows").isDir());
        QVERIFY(QFileInfo(userData + "LightShows/default").isDir());
        QVERIFY(QFileInfo(userData + "LightShows/default/fixtures").isDir());
        // Building App creates the folders but no param.ini, and destroying it writes none either,
        // as the check after the scope shows.
        QVERIFY(!QFileInfo::exists(userData + "param.ini"));
        QCOMPARE(app.paramIniPath(), userData + "param.ini");
        QCOMPARE(app.lightShowsPath(), userData + "LightShows/");
        QCOMPARE(app.fixturesPath(), userData + "LightShows/default/fixtures/");
        QCOMPARE(app.groupsXmlPath(), userData + "LightShows/default/groups.xml");
    }
    qputenv("HOME", previousHome);
    QVERIFY(!QFileInfo::exists(home.path() + "/Corvalux_II/param.ini"));
}

void TestApp::projectSetting_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("expected");
    // Only a plain single folder name is kept. Parent references, separators of either kind, a
    // drive prefix and the empty name all fall back to "default".
    QTest::newRow("name with a space") << "My Show"
                                       << "My Show";
    QTest::newRow("parent folder") << ".."
                                   << "default";
    QTest::newRow("climbs out") << "../elsewhere"
                                << "default";
    QTest::newRow("two components") << "a/b"
                                    << "default";
    QTest::newRow("backslash") << "a\\b"
                               << "default";
    QTest::newRow("drive") << "C:show"
                           << "default";
    QTest::newRow("empty") << ""
                           << "default";
}

// Runs once per row: a param.ini naming the project is written first, then App picks its show from
// it.
void TestApp::projectSetting()
{
    QFETCH(QString, project);
    QFETCH(QString, expected);
    QTemporaryDir data;
    {
        // QSettings writes param.ini when it is destroyed at the end of this scope, before App
        // reads it.
        QSettings settings(data.path() + "/param.ini", QSettings::IniFormat);
        settings.setValue("Other/PROJECT", project);
    }
    App app(application(), nullptr, testConfig(data.path()));
    const QString shows = data.path() + "/LightShows/";
    QCOMPARE(app.lightShowName(), expected);
    QCOMPARE(app.lightShowPath(), shows + expected + "/");
    QCOMPARE(app.fixturesXmlPath(), shows + expected + "/fixtures.xml");
    QVERIFY(QFileInfo(shows + expected + "/fixtures").isDir());
    // Nothing was created outside the light shows folder.
    QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({"LightShows", "param.ini"}));

    // The patch table always describes the current show: a new show starts empty.
    app.channelPatch()->limited[42] = true;
    app.channelPatch()->zoom[4000] = 7;
    // initLightShow must reset both patch arrays, whatever index was set.
    app.initLightShow();
    QVERIFY(!app.channelPatch()->limited[42]);
    QCOMPARE(app.channelPatch()->zoom[4000], qint16(0));
}

void TestApp::serversListenWhileAppLives()
{
    AppConfig config;
    {
        // App lives only in this scope, so the checks after it see its servers closed.
        App app(application(), nullptr, testConfig(m_data.path()));
        // The ports the servers bound.
        config = app.config();
        for (quint16 port :
            {config.extAppPort, config.os2lPort, config.stagescopePort, config.abletonLinkPort})
            QVERIFY(port != 0);
        QVERIFY(tcpListening(config.extAppPort));
        QVERIFY(tcpListening(config.os2lPort));
        // UDP ports are checked by binding them on the address each server uses: any address for
        // the visualiser, and IPv4 only for the tempo link.
        QVERIFY(!udpPortFree(QHostAddress::Any, config.stagescopePort));
        QVERIFY(!udpPortFree(QHostAddress::AnyIPv4, config.abletonLinkPort));
    }
    // Once App is destroyed, every port is free again.
    QVERIFY(tcpPortFree(config.extAppPort));
    QVERIFY(tcpPortFree(config.os2lPort));
    QVERIFY(udpPortFree(QHostAddress::Any, config.stagescopePort));
    QVERIFY(udpPortFree(QHostAddress::AnyIPv4, config.abletonLinkPort));
}

void TestApp::takenPortIsLoggedAndAppRunsOn_data()
{
    // server picks the taken port: 0 is the visualiser's UDP port, 1 the tempo link's UDP port, 2
    // the external applications' TCP port and 3 the OS2L TCP port.
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("message");
    QTest::newRow("visualiser")
        << 0 << "App::App : Stagescope UDP server bind error. Port already in use !";
    QTest::newRow("tempo link")
        << 1 << "App::App : Ableton Link UDP server bind error. Port already in use !";
    QTest::newRow("external applications")
        << 2 << "App::App : Ext. App. TCP server listen error. Port already in use !";
    QTest::newRow("OS2L") << 3 << "App::App : OS2L TCP server listen error. Port already in use !";
}

// Runs once per row: one of the four ports is taken before App starts, and App must log the
// failure and keep running.
void TestApp::takenPortIsLoggedAndAppRunsOn()
{
    QFETCH(int, server);
    QFETCH(QString, message);
    AppConfig config = testConfig(m_data.path());

    // Another program holds one of the ports; App is given that one.
    QUdpSocket udpHolder;
    QTcpServer tcpHolder;
    if (server == 0) {
        // Port 0 lets the system pick a free port. The holder keeps it for the whole test, and App
        // is given the same one.
        QVERIFY(udpHolder.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress));
        config.stagescopePort = udpHolder.localPort();
    } else if (server == 1) {
        QVERIFY(udpHolder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
        config.abletonLinkPort = udpHolder.localPort();
    } else {
        QVERIFY(tcpHolder.listen(QHostAddress::Any, 0));
        (server == 2 ? config.extAppPort : config.os2lPort) = tcpHolder.serverPort();
    }

    // The test fails if App does not log this message, so the check proves the error is reported.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
    // The joins are still tried on the unbound socket; Qt complains about them.
    if (server == 1)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("joinMulticastGroup"));
    App app(application(), nullptr, config);
    const AppConfig &bound = app.config();

    // The other servers work.
    if (server != 2)
        QVERIFY(tcpListening(bound.extAppPort));
    if (server != 3)
        QVERIFY(tcpListening(bound.os2lPort));
    if (server != 0)
        QVERIFY(!udpPortFree(QHostAddress::Any, bound.stagescopePort));
    // The show still loads despite the failed server.
    QCOMPARE(app.lightShowName(), QString("default"));
}

void TestApp::shutdownReleasesHeldStreamAndWaitsForBusyThread()
{
    // Atomic because the worker runs on the DMX thread while the test reads the counters.
    std::atomic<int> runs {0};
    std::atomic<int> ends {0};
    {
        auto app = std::make_unique<App>(application(), nullptr, testConfig(m_data.path()));
        QThread *dmxThread = app->dmxEngine()->thread();
        QVERIFY(dmxThread && dmxThread->isRunning());
        QCOMPARE(dmxThread->objectName(), QString("DMX"));

        // Every tick runs a worker that takes a while.
        JobLayer slowLayer("Generator", [&runs, &ends] {
            ++runs;
            QThread::msleep(100);
            ++ends;
        });
        // The layer source and the beam flag change only while the stream is held.
        app->lockDmxStream(true);
        app->dmxEngine()->setLayerSource(DmxMerge::Generator, &slowLayer);
        app->showBeamsFlags()[3] = true;
        app->lockDmxStream(false);
        // Polls while processing events, for up to ten seconds, until a tick has run the worker.
        QTRY_VERIFY_WITH_TIMEOUT(runs > 0, 10000);

        // The markup holds the DMX stream and the ticks wait for it.
        app->lockDmxStream(true);
        app->lockDmxStream(true); // a second hold must not deadlock the GUI thread
        // App is destroyed while the stream is still held twice; its shutdown must release the
        // stream and wait for any tick in progress.
        app.reset();
    }
    // Nothing of the engine runs on past App.
    QCOMPARE(ends.load(), runs.load());
}

void TestApp::teardownDeletesTheModulesWhilePlaying()
{
    // Held in a unique_ptr so that reset can destroy App while the test still holds QPointers to
    // its modules.
    auto app = std::make_unique<App>(application(), nullptr, testConfig(m_data.path()));
    // Something plays when App goes: a pressed MACRO button with its scene
    // in the live engine, on a boards project.
    BoardsForm *boards = app->boardsForm();
    // The first board gets index 0.
    QCOMPARE(boards->addBoard(0, 0), short(0));
    boards->addMacroButton(0, 0);
    const QString button = boards->getBoardsProject().pages.at(0).boards.at(0).itemIds.value(0);
    QVERIFY(!button.isEmpty());
    boards->pressButton(button, true);
    QVERIFY(boards->items().value(button)->pressed);
    // The pressed button has put a scene in the live engine.
    QVERIFY(!app->live()->getScenes().empty());

    // A QPointer becomes null when its object is deleted, so afterwards it shows which modules App
    // destroyed.
    const QList<QPointer<QObject>> modules {app->appForm(), app->boardsForm(), app->fadersForm(),
        app->fixturesForm(), app->generatorForm(), app->groupsForm(), app->live(),
        app->standAloneForm(), app->timeLineForm(), app->twoDViewForm()};
    for (const QPointer<QObject> &module : modules)
        QVERIFY(module);
    app.reset();
    // App owned them: none is left behind.
    for (const QPointer<QObject> &module : modules)
        QVERIFY2(!module, module ? module->metaObject()->className() : "");
}

// In an empty current folder App finds no hardware library. It falls back to its internal driver
// and reports error code 1 with the fallback names.
void TestApp::withoutLibrariesErrorCodeOne()
{
    QTemporaryDir empty;
    CurrentFolder folder(empty.path());
    // Each expected message must be logged, or the test fails.
    QTest::ignoreMessage(QtDebugMsg, "Failed to load translation file, falling back to English");
    QTest::ignoreMessage(QtDebugMsg, "Failed to load English translation file");
    QTest::ignoreMessage(
        QtDebugMsg, "App::App : Unable to load hardware library, using internal one !");
    QTest::ignoreMessage(QtDebugMsg, "App::App : *** orvane_usb library not found ! ***");
    App app(application(), nullptr, testConfig(m_data.path()));
    QCOMPARE(app.errorCode(), quint16(1));
    QCOMPARE(app.softwareName(), QString("Corvalux"));
    QCOMPARE(app.interfacesNames(), QString("Unable to load hardware library !"));
}

void TestApp::hardwareLibraryDispatch()
{
    QTemporaryDir folder;
    // FAKE_ORVANE_HARDWARE is the built fake. Copied under the name App looks for in the current
    // folder, it is loaded in place of the real library.
    QVERIFY(QFile::copy(FAKE_ORVANE_HARDWARE, folder.filePath("liborvane_hardware.so")));
    const QString log = folder.filePath("calls.log");
    qputenv("FAKE_ORVANE_LOG", log.toUtf8());
    // The fake's open answers 7 and its upload answers 3.
    qputenv("FAKE_ORVANE_OPEN", "7");
    qputenv("FAKE_ORVANE_UPLOAD", "3");
    {
        CurrentFolder current(folder.path());
        // With the fake loaded, App reports error code 0 and the fake's names.
        App app(application(), nullptr, testConfig(m_data.path()));
        QCOMPARE(app.errorCode(), quint16(0));
        QCOMPARE(app.softwareName(), QString("Fake Brand"));
        QCOMPARE(app.interfacesNames(), QString("Rack1024|Solvan+|"));

        // The library does its work in the call, and answers there.
        bool erased = false;
        QVERIFY(app.eraseStandAloneData(3, [&erased](bool value) { erased = value; }));
        QVERIFY(erased);
        // 1200 bytes, the size the fake writes out. The first byte is 9 and the rest are 0, and
        // the fake logs the first byte, so "upload_data 9" shows that the buffer arrived.
        unsigned char buttons[20 * 60] = {9};
        int result = -1;
        QVERIFY(app.uploadStandAloneData(reinterpret_cast<const StandAloneButton *>(buttons),
            nullptr, 2, "/shows/My Show/", [&result](int value) { result = value; }));
        // The fake's answer to the upload reaches the callback.
        QCOMPARE(result, 3);
    }
    // The log gives the calls in order: open and the two name queries at start, the erase and the
    // upload made by the test, and close when App was destroyed at the end of the scope.
    QCOMPARE(readLines(log),
        QStringList({"open", "get_name_of_software", "get_name_of_interfaces", "erase_data 3",
            "upload_data 9 2 /shows/My Show/", "close"}));
    // Unset so that later tests get the fake's defaults.
    qunsetenv("FAKE_ORVANE_LOG");
    qunsetenv("FAKE_ORVANE_OPEN");
    qunsetenv("FAKE_ORVANE_UPLOAD");
}

void TestApp::hardwareLibraryOpenFails_data()
{
    QTest::addColumn<QByteArray>("openResult");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("message");
    // An open that answers −1 gives error code 2, and one that answers −2 gives 1, each with its
    // own log message.
    QTest::newRow("file missing") << QByteArray(
        "-1") << 2 << "App::App : A file was not found, please reinstall the software !";
    QTest::newRow("USB library missing")
        << QByteArray("-2") << 1 << "App::App : *** orvane_usb library not found ! ***";
}

// Runs once per row with the fake's open failing; App must drop the library and use its internal
// driver.
void TestApp::hardwareLibraryOpenFails()
{
    QFETCH(QByteArray, openResult);
    QFETCH(int, errorCode);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QVERIFY(QFile::copy(FAKE_ORVANE_HARDWARE, folder.filePath("liborvane_hardware.so")));
    const QString log = folder.filePath("calls.log");
    qputenv("FAKE_ORVANE_LOG", log.toUtf8());
    qputenv("FAKE_ORVANE_OPEN", openResult);
    {
        CurrentFolder current(folder.path());
        // The message of this row must be logged.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
        App app(application(), nullptr, testConfig(m_data.path()));
        QCOMPARE(app.errorCode(), quint16(errorCode));
        QCOMPARE(app.softwareName(), QString("Corvalux"));
        QCOMPARE(app.interfacesNames(), QString("Unable to load hardware library !"));
        // The library is gone: stand-alone work goes to the internal driver,
        // which has no interface to address.
        QVERIFY(!app.eraseStandAloneData(0, [](bool) { QFAIL("no erase starts"); }));
    }
    // After a failed open App makes no further call, not even close.
    QCOMPARE(readLines(log), QStringList({"open"}));
    qunsetenv("FAKE_ORVANE_LOG");
    qunsetenv("FAKE_ORVANE_OPEN");
}

void TestApp::interfaceModelIndex_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // Names map to model indices by their content: "TalliskRack1024" gives the same index as
    // "Rack1024", so a name is not matched only as a whole. "rack" differs from "Rack" by case and
    // gives 0, like an unknown name, while an empty name gives 1, as "Cable" does.
    QTest::newRow("Rack1024") << "Rack1024" << 10;
    QTest::newRow("Rack") << "Rack" << 6;
    QTest::newRow("Solvan+") << "Solvan+" << 5;
    QTest::newRow("SolvanS") << "SolvanS" << 9;
    QTest::newRow("TalliskRack1024") << "TalliskRack1024" << 10;
    QTest::newRow("BramelW USB") << "BramelW USB" << 11;
    QTest::newRow("Quintar512 in two rows") << "Quintar512" << 4;
    QTest::newRow("Quintar512Plus") << "Quintar512Plus" << 5;
    QTest::newRow("Cable") << "Cable" << 1;
    QTest::newRow("case-sensitive") << "rack" << 0;
    QTest::newRow("unknown") << "Nothing" << 0;
    QTest::newRow("empty") << "" << 1;
}

void TestApp::interfaceModelIndex()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    // interfaceModelIndex is static, so no App is needed.
    QCOMPARE(App::interfaceModelIndex(name), index);
}

void TestApp::pathConversions_data()
{
    // "<show>" stands for the light-show folder, "<url>" for its file URL.
    QTest::addColumn<QString>("conversion");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // The conversion "abs" calls toLightShowAbsolutePath without the URL form, "url" calls it with
    // that form, and "rel" calls toLightShowRelativePath, as pathConversions shows.
    QTest::newRow("absolute: relative path") << "abs"
                                             << "img/a.png"
                                             << "<show>img/a.png";
    QTest::newRow("absolute url: relative path") << "url"
                                                 << "img/a.png"
                                                 << "<url>img/a.png";
    // The URL form encodes "#" as %23 but keeps the space.
    QTest::newRow("absolute url: name with # and space") << "url"
                                                         << "img/a b#1.png"
                                                         << "<url>img/a b%231.png";
    // A drive letter followed by a separator counts as absolute and stays as given, with either
    // kind of slash.
    QTest::newRow("absolute: drive letter") << "abs"
                                            << "C:/x.png"
                                            << "C:/x.png";
    QTest::newRow("absolute url: drive letter") << "url"
                                                << "C:/x.png"
                                                << "file:///C:/x.png";
    QTest::newRow("absolute: Linux path") << "abs"
                                          << "/opt/pics/x.png"
                                          << "/opt/pics/x.png";
    QTest::newRow("absolute url: Linux path") << "url"
                                              << "/opt/pics/x.png"
                                              << "file:///opt/pics/x.png";
    // The relative form accepts the show's URL or its path, and decodes percent escapes whether or
    // not the space was encoded.
    QTest::newRow("relative: show url") << "rel"
                                        << "<url>img/a.png"
                                        << "img/a.png";
    QTest::newRow("relative: show path") << "rel"
                                         << "<show>img/a.png"
                                         << "img/a.png";
    QTest::newRow("relative: percent-encoded url") << "rel"
                                                   << "<url>img/a%20b%231.png"
                                                   << "img/a b#1.png";
    QTest::newRow("relative: url as the conversion gives it") << "rel"
                                                              << "<url>img/a b%231.png"
                                                              << "img/a b#1.png";
    QTest::newRow("relative: outside url") << "rel"
                                           << "file:///opt/x.png"
                                           << "/opt/x.png";
    QTest::newRow("relative: drive letter") << "rel"
                                            << "C:/x.png"
                                            << "C:/x.png";
    QTest::newRow("relative: drive letter url") << "rel"
                                                << "file:///C:/x.png"
                                                << "C:/x.png";
    QTest::newRow("relative: drive letter, backslashes") << "rel"
                                                         << "D:\\shows\\a.png"
                                                         << "D:\\shows\\a.png";
    QTest::newRow("absolute: drive letter, backslashes") << "abs"
                                                         << "D:\\shows\\a.png"
                                                         << "D:\\shows\\a.png";
    // A ":" without a leading drive letter is part of a name.
    QTest::newRow("relative: name with colon") << "rel"
                                               << "<url>plan: stage.png"
                                               << "plan: stage.png";
    QTest::newRow("absolute: name with colon") << "abs"
                                               << "Track 1: intro.wav"
                                               << "<show>Track 1: intro.wav";
    QTest::newRow("absolute url: name with colon") << "url"
                                                   << "plan: stage.png"
                                                   << "<url>plan: stage.png";
    // A leading ":" is part of a name too, never one of Qt's resources.
    QTest::newRow("relative: leading colon") << "rel"
                                             << "<show>:x.png"
                                             << ":x.png";
    QTest::newRow("relative: leading colon and slash") << "rel"
                                                       << "<show>:/x.png"
                                                       << ":/x.png";
    QTest::newRow("relative: leading colon, url") << "rel"
                                                  << "<url>:x.png"
                                                  << ":x.png";
    QTest::newRow("absolute: leading colon") << "abs"
                                             << ":x.png"
                                             << "<show>:x.png";
    QTest::newRow("absolute: leading colon and slash") << "abs"
                                                       << ":/x.png"
                                                       << "<show>:/x.png";
    QTest::newRow("absolute url: leading colon and slash") << "url"
                                                           << ":/x.png"
                                                           << "<url>:/x.png";
    // A drive letter without a separator after it counts as relative and is placed in the show.
    QTest::newRow("absolute: drive letter without separator") << "abs"
                                                              << "C:x.png"
                                                              << "<show>C:x.png";
    QTest::newRow("relative: file: begins a name") << "rel"
                                                   << "<show>file:notes.wav"
                                                   << "file:notes.wav";
    QTest::newRow("absolute: file: begins a name") << "abs"
                                                   << "file:notes.wav"
                                                   << "<show>file:notes.wav";
    // The show's folder counts only as the path's prefix, ending at a
    // separator.
    QTest::newRow("relative: show folder in the middle") << "rel"
                                                         << "/data/mirror<show>snd.wav"
                                                         << "/data/mirror<show>snd.wav";
    QTest::newRow("relative: show folder in the middle of a url")
        << "rel"
        << "file:///data/mirror<show>snd.wav"
        << "/data/mirror<show>snd.wav";
    // "<bare>2" names a sibling folder whose name begins with the show's name, such as "default2"
    // beside "default"; it must not count as inside the show.
    QTest::newRow("relative: a sibling show of a longer name") << "rel"
                                                               << "<bare>2/a.png"
                                                               << "<bare>2/a.png";
    // The show's folder itself is not turned into an empty relative path.
    QTest::newRow("relative: the show's folder itself") << "rel"
                                                        << "<show>"
                                                        << "<show>";
    QTest::newRow("relative: url with # and %") << "rel"
                                                << "<url>img/a%23b%25c.png"
                                                << "img/a#b%c.png";
    QTest::newRow("absolute url: name with # and %") << "url"
                                                     << "img/a#b%c.png"
                                                     << "<url>img/a%23b%25c.png";
    // A URL inside the show comes back as a plain path with its escapes decoded.
    QTest::newRow("absolute: url inside the show") << "abs"
                                                   << "<url>img/a%23b.png"
                                                   << "<show>img/a#b.png";
}

// Runs once per row in a fresh data folder, so the placeholders stand for that App's show.
void TestApp::pathConversions()
{
    QFETCH(QString, conversion);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QTemporaryDir data;
    App app(application(), nullptr, testConfig(data.path()));
    const QString show = app.lightShowPath();
    // The show path is absolute, so its URL starts with three slashes.
    const QString url = QUrl::fromLocalFile(show).toString();
    QVERIFY(url.startsWith("file:///"));
    // "<bare>": the show's folder without its closing "/".
    const QString bare = show.chopped(1);
    path.replace("<show>", show).replace("<url>", url).replace("<bare>", bare);
    expected.replace("<show>", show).replace("<url>", url).replace("<bare>", bare);

    // Only "rel" goes to the relative conversion; "abs" and "url" differ only by the URL flag.
    if (conversion == "rel")
        QCOMPARE(app.toLightShowRelativePath(path), expected);
    else
        QCOMPARE(app.toLightShowAbsolutePath(path, conversion == "url"), expected);
}

// Each row places a chosen sound and picture, hands them to the forms in one of three shapes and
// states where the timeline stores the sound.
void TestApp::chosenFilesByPathKind_data()
{
    // Where the chosen sound ("<where>.wav") and picture ("<where>.png")
    // lie: "<show>" stands for the light-show folder, "<out>" for a folder
    // outside it.
    QTest::addColumn<QString>("where");
    // How the screen hands it: "url" as a file dialog gives it, "path", or
    // "relative" to the show as a stored path.
    QTest::addColumn<QString>("given");
    // The sound item's stored path, without ".wav".
    QTest::addColumn<QString>("stored");

    QTest::newRow("name with colon inside the show, url") << "<show>media/Track 1: intro"
                                                          << "url"
                                                          << "media/Track 1: intro";
    QTest::newRow("name with colon inside the show, relative") << "<show>media/plan: stage"
                                                               << "relative"
                                                               << "media/plan: stage";
    // A path that holds the show folder only after another prefix lies outside the show and is
    // stored whole.
    QTest::newRow("show folder in the middle, url") << "<out>mirror<show>snd"
                                                    << "url"
                                                    << "<out>mirror<show>snd";
    QTest::newRow("show folder in the middle, path") << "<out>mirror<show>snd"
                                                     << "path"
                                                     << "<out>mirror<show>snd";
    QTest::newRow("inside the show, path") << "<show>sub/in show"
                                           << "path"
                                           << "sub/in show";
    QTest::newRow("url with # and %") << "<out>a #1 100%"
                                      << "url"
                                      << "<out>a #1 100%";
    // Stored by a show made elsewhere: kept as written, not found here.
    QTest::newRow("drive-letter path") << "C:/shows/far"
                                       << "path"
                                       << "C:/shows/far";
}

// Builds real files, then hands them to the timeline, the 2D plan and the fixture's picture, and
// checks what each one stores.
void TestApp::chosenFilesByPathKind()
{
    QFETCH(QString, where);
    QFETCH(QString, given);
    QFETCH(QString, stored);
    QTemporaryDir data;
    QTemporaryDir outside;
    App app(application(), nullptr, testConfig(data.path()));
    const QString show = app.lightShowPath();
    // The trailing slash lets "<out>" be followed directly by a name, as in the rows.
    const QString out = outside.path() + "/";
    where.replace("<show>", show).replace("<out>", out);
    stored.replace("<show>", show).replace("<out>", out);
    // Only the drive-letter row lies nowhere on this system, so its files are never made and it
    // tests the not-found case.
    const bool here = !where.startsWith("C:");

    // The files chosen, and the pictures the plan and the model had.
    QImage image(24, 16, QImage::Format_RGB32);
    // Chosen pictures are magenta and the existing background and model picture grey, so file
    // contents show which picture ended up in place.
    image.fill(Qt::magenta);
    if (here) {
        QVERIFY(QDir().mkpath(QFileInfo(where).path()));
        QVERIFY(WavWriter::writeSilence(where + ".wav", 200));
        QVERIFY(image.save(where + ".png", "PNG"));
    }
    image.fill(Qt::gray);
    const QString background = show + "2dview_background.png";
    QVERIFY(image.save(background, "PNG"));
    QVERIFY(image.save(app.fixturesPath() + "Lamp.png", "PNG"));
    // The grey content both existing pictures hold, which is the expected result when nothing is
    // replaced.
    const QByteArray former = readFile(background);
    // A minimal model with one mode and one channel, enough for loadFixtureModel.
    QVERIFY(writeFile(app.fixturesPath() + "Lamp.xml",
        "<?xml version=\"1.0\"?><Model brand=\"B\" category=\"C\"><Mode name=\"Standard\">"
        "<Channels><Channel name=\"dimmer\" path=\"dimmer/\"/></Channels></Mode></Model>"));
    Fixture fixture;
    fixture.name = "Lamp";
    fixture.universe = 1;
    fixture.address = 1;
    fixture.mode = app.fixtures()->loadFixtureModel("Lamp", "Standard");
    QVERIFY(fixture.mode);
    // setModelImage works on the current fixture, so the added fixture is made current.
    app.fixturesForm()->setCurrentFixture(
        app.fixtures()->fixturesList().indexOf(app.fixtures()->addFixture(fixture)));

    // "relative" strips the show's folder, and only the rows inside the show use it; "path" hands
    // the file as it is.
    const auto hand = [&](const QString &suffix) {
        const QString file = where + suffix;
        if (given == "url")
            return QUrl::fromLocalFile(file).toString();
        return given == "relative" ? file.mid(show.size()) : file;
    };

    // A sound on the timeline: stored relative to the show only from inside
    // it, and opened where it lies.
    QVERIFY(app.timeLineForm()->addMediaFile(hand(".wav"), 0, 0));
    // front() is the sound just added to the fresh show's timeline.
    const TimeLineItem &sound = app.timeLineForm()->project().items.front();
    QCOMPARE(sound.path, stored + ".wav");
    // A file that is not found is still kept in the project, marked as missing.
    QCOMPARE(sound.fileMissing, !here);

    // The 2D plan's background and the model's picture: the chosen file
    // itself, or nothing changed where it is not found.
    QCOMPARE(app.twoDViewForm()->setBackgroundImage(hand(".png")) == PictureFile::Accepted, here);
    QCOMPARE(readFile(background), here ? readFile(where + ".png") : former);
    QCOMPARE(app.fixturesForm()->setModelImage(hand(".png")) == PictureFile::Accepted, here);
    QCOMPARE(readFile(app.fixturesPath() + "Lamp.png"), here ? readFile(where + ".png") : former);
}

void TestApp::leadingColonNamesLieInTheShow_data()
{
    QTest::addColumn<QString>("name");
    // How the screen hands the picture: "url" as a file dialog gives it,
    // "path" whole, or "relative" to the show as a stored path.
    QTest::addColumn<QString>("given");

    // Names that start with ":" are ordinary files in the show, never Qt resources.
    QTest::newRow(":x.png, relative") << ":x.png"
                                      << "relative";
    QTest::newRow(":x.png, url") << ":x.png"
                                 << "url";
    QTest::newRow(":/x.png, relative") << ":/x.png"
                                       << "relative";
    QTest::newRow(":/x.png, path") << ":/x.png"
                                   << "path";
}

// Puts a picture whose name starts with ":" in the show and checks each way of handing it over.
void TestApp::leadingColonNamesLieInTheShow()
{
    QFETCH(QString, name);
    QFETCH(QString, given);
    QTemporaryDir data;
    App app(application(), nullptr, testConfig(data.path()));
    const QString show = app.lightShowPath();
    const QString file = show + name;
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(file, "PNG"));
    // The picture is handed as a URL, as the full path, or as the bare name relative to the show.
    const QString handed = given == "url" ? QUrl::fromLocalFile(file).toString()
        : given == "path"                 ? file
                                          : name;

    // Stored relative to the show, read back as the file inside it.
    QCOMPARE(app.toLightShowRelativePath(handed), name);
    QCOMPARE(app.toLightShowAbsolutePath(name, false), file);
    QCOMPARE(QUrl(app.toLightShowAbsolutePath(name, true)).toLocalFile(), file);

    // A board button's picture: taken, stored by its name and handed to the
    // screen as the file in the show.
    BoardsForm *boards = app.boardsForm();
    QCOMPARE(boards->addBoard(0, 0), short(0));
    boards->addMacroButton(0, 0);
    // getButtonsList(0, 0) lists the button just added as its first entry.
    const QVariantMap button = boards->getButtonsList(0, 0).value(0).toMap();
    const QString id = button.value("id").toString();
    QVERIFY(!id.isEmpty());
    QCOMPARE(boards->setItemImage(id, handed), PictureFile::Accepted);
    const QString listed = boards->getButtonsList(0, 0).value(0).toMap().value("image").toString();
    // The list hands the image over as a URL of the file in the show.
    QCOMPARE(QUrl(listed).toLocalFile(), file);
    // Handed back as the list gives it, and as the stored name, it stays.
    QCOMPARE(boards->setItemImage(id, listed), PictureFile::Accepted);
    QCOMPARE(boards->setItemImage(id, name), PictureFile::Accepted);
    // Handing the picture over again, in either form, leaves the listed image unchanged.
    QCOMPARE(boards->getButtonsList(0, 0).value(0).toMap().value("image").toString(), listed);

    // The plan's background: the picture is the file in the show.
    QCOMPARE(app.twoDViewForm()->setBackgroundImage(handed), PictureFile::Accepted);
    // The background was replaced by a copy of the chosen file.
    QCOMPARE(readFile(show + "2dview_background.png"), readFile(file));
}

void TestApp::copyFolderReproducesTreeAndKeepsExistingFiles()
{
    QTemporaryDir source;
    QTemporaryDir destination;
    // The source has nested files, an empty folder and kept.txt, whose copy already exists in the
    // destination with other content.
    QVERIFY(QDir(source.path()).mkpath("one/two"));
    QVERIFY(QDir(source.path()).mkpath("empty"));
    QVERIFY(writeFile(source.filePath("top.txt"), "top"));
    QVERIFY(writeFile(source.filePath("one/mid.txt"), "mid"));
    QVERIFY(writeFile(source.filePath("one/two/deep.txt"), "deep"));
    QVERIFY(writeFile(source.filePath("one/two/kept.txt"), "new"));
    QVERIFY(QDir(destination.path()).mkpath("one/two"));
    QVERIFY(writeFile(destination.filePath("one/two/kept.txt"), "old"));

    App app(application(), nullptr, testConfig(m_data.path()));
    // The copy adds the missing files and folders but leaves the existing kept.txt with its "old"
    // content.
    app.copyFolder(source.path(), destination.path());
    QCOMPARE(readFile(destination.filePath("top.txt")), QByteArray("top"));
    QCOMPARE(readFile(destination.filePath("one/mid.txt")), QByteArray("mid"));
    QCOMPARE(readFile(destination.filePath("one/two/deep.txt")), QByteArray("deep"));
    QCOMPARE(readFile(destination.filePath("one/two/kept.txt")), QByteArray("old"));
    QVERIFY(QFileInfo(destination.filePath("empty")).isDir());

    // A missing source copies nothing.
    QTemporaryDir untouched;
    // The destination is a fresh empty folder, so any entry in it would show a copy.
    app.copyFolder(source.filePath("missing"), untouched.path());
    QVERIFY(QDir(untouched.path()).isEmpty());
}

// QTEST_MAIN builds the application object and runs the private slots in declaration order, each
// test once for each row of its _data slot.
QTEST_MAIN(TestApp)
#include "tst_app.moc"
