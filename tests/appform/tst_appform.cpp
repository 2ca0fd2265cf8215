/*
 * Exercises the form object the GUI talks to, using one shared App built in a temporary data
 * folder for most tests and fresh App instances where building or tearing down is itself under
 * test. The faders tests write channel values into the faders layer, then read them back from the
 * layer, from the merged DMX output the engine's tick produces, and from monitor signals queued to
 * the GUI thread. lockDmxStream holds the engine mutex, so due flags and outputs can be checked
 * without a tick racing them. Version checks go to a loopback HTTP server whose status and body
 * each test sets, and results are read from a signal spy and the param ini file. init resets
 * switches, faders and stored settings before every test, so test order does not matter.
 */
#include "App.h"
#include "AppForm.h"
#include "DmxEngine.h"
#include "FadersForm.h"
#include "Launcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include "TestConfig.h"
#include <cstring>
#include <memory>
#include <thread>
#include <tuple>

namespace {
// Changes the process's working folder for the object's lifetime and restores the previous one on
// destruction, so a test's change does not leak into later tests even when a failed check returns
// early.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    // Captured in the initializer, before setCurrent runs, so it holds the folder to return to.
    QString m_previous;
};

// Records the commands instead of running them.
class RecordingLauncher : public Launcher
{
public:
    // Returns true, so the code under test takes its launched path; each call adds one list with
    // the program name first and its arguments after.
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        commands.append(QStringList {program} + arguments);
        return true;
    }
    QList<QStringList> commands;
};

// A one-file web server on loopback: every GET is answered with the same
// status and body, then the connection is closed.
class VersionServer : public QObject
{
public:
    // Port 0 lets the system pick a free loopback port; url() reads it back, so parallel runs do
    // not collide.
    VersionServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every queued connection in one signal, since several may arrive before the
            // slot runs.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
                // Each socket is freed once the client or answer() closes it.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // The path is fixed; versionCheck compares the recorded request line against it.
    QString url() const
    {
        return QString("http://127.0.0.1:%1/software/V_II/Corvalux/version")
            .arg(m_server.serverPort());
    }

    // status and body are read when a request completes, so a test sets them before starting a
    // check.
    int status = 200;
    QByteArray body;
    // First line of each completed request, in arrival order; tests clear it themselves.
    QStringList requests;

private:
    // Bytes accumulate per socket until the blank line that ends the headers, because a request
    // may come in several reads; a request body is ignored.
    void answer(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        // Keeps only the request line, for example "GET /software/... HTTP/1.1", which is what
        // versionCheck compares.
        requests.append(QString::fromLatin1(pending.left(pending.indexOf("\r\n"))));
        m_pending.remove(socket);
        // Content-Length comes from the body's size, and "Connection: close" tells the client not
        // to reuse the socket for the next check.
        const QByteArray reply = "HTTP/1.1 " + QByteArray::number(status)
            + " Answer\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Keyed by socket pointer; an entry is removed as soon as its request has been answered.
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// A DMX monitor report as received on the GUI thread.
using ChannelReport = std::tuple<int, int, int>;
} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies rows to the slot of
// the same name, and initTestCase, init and cleanupTestCase bracket them.
class TestAppForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void fadersLayer();
    void fadersIgnoreOutOfRange_data();
    void fadersIgnoreOutOfRange();
    void fadersMarkOutputsDue_data();
    void fadersMarkOutputsDue();
    void fadersReadOutputAndSwitchMonitor();
    void fadersReachMergedOutput();
    void monitorReportsChangedChannels();

    void streamSwitches_data();
    void streamSwitches();
    void liveProperties();

    void versionCheck_data();
    void versionCheck();
    void versionWarnsOncePerProgramVersion();
    void versionNotChecked_data();
    void versionNotChecked();
    void versionReplyAfterAppIsGone();

    void compilationDate();
    void interfaceNames_data();
    void interfaceNames();
    void interfacesOfApp();

    void shutDownGoesThroughLauncher();
    void lockDmxStreamHoldsTheEngine();
    void closingWhileLockedDoesNotHang();

private:
    // Runs one version check against the server and waits for its reply.
    void runVersionCheck();
    // Clears the due flags with the engine held, so no tick touches them.
    void clearDueFlags();

    // Declared before m_app, so on destruction the App goes before its data folder is removed.
    QTemporaryDir m_data;
    std::unique_ptr<App> m_app;
    // Both pointers are owned by m_app and are valid only while it lives.
    AppForm *m_form = nullptr;
    FadersForm *m_faders = nullptr;
    // Shared by all version tests; each test resets the fields it relies on.
    VersionServer m_server;
    // A port where connections are refused, for a check nobody answers.
    RefusingTcpPort m_deadPort;
};

void TestAppForm::initTestCase()
{
    // These names decide where the default QSettings store lives, which holds the update server
    // address the version tests set.
    QCoreApplication::setOrganizationName("ORVANE");
    QCoreApplication::setApplicationName("Corvalux");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_data.isValid());
    // Built once and shared by every test that does not build its own App.
    m_app = std::make_unique<App>(application(), nullptr, testConfig(m_data.path()));
    m_form = m_app->appForm();
    m_faders = m_app->fadersForm();
}

// Every test starts from all switches off and an untouched faders layer.
void TestAppForm::init()
{
    // Held so the engine's tick does not read the switch arrays while they are being reset.
    m_app->lockDmxStream(true);
    for (int i = 0; i < 5; ++i) {
        // Five entries per array; the indexes match the module rows in streamSwitches_data.
        m_app->stream3DFlags()[i] = false;
        m_app->streamDMXFlags()[i] = false;
        m_app->showBeamsFlags()[i] = false;
    }
    m_app->showDmxOutput(false);
    // init empties the faders layer and leaves it playing, as fadersLayer checks.
    m_faders->init();
    m_app->lockDmxStream(false);
    // Removes the update server address, so no check reaches a server left by an earlier test.
    QSettings().remove(AppForm::kUpdateServerKey);
    // Clears the Software group, so LASTVERSIONWARN starts absent in every test.
    QSettings(m_app->paramIniPath(), QSettings::IniFormat).remove("Software");
}

void TestAppForm::cleanupTestCase()
{
    // Destroys the shared App before the test framework tears the application down.
    m_app.reset();
}

void TestAppForm::clearDueFlags()
{
    // Called with the engine held, so no tick clears or sets a flag between this and the test's
    // reads.
    m_app->dmxEngine()->clearOutputsDue();
}

void TestAppForm::fadersLayer()
{
    QVERIFY(m_faders->isPlaying());
    // -1 marks a channel the layer has never set.
    const QList<int> untouched(kUniverseSize, -1);
    QCOMPARE(m_faders->getUniverseChannelsValue(0), untouched);
    QCOMPARE(m_faders->getUniverseChannelsValue(9), untouched);

    m_faders->setChannelValue(0, 0, 255);
    // 300 does not fit a byte; 300 − 256 leaves 44.
    m_faders->setChannelValue(1, 511, 300); // the low byte: 44
    m_faders->setChannelValue(9, 5, 0); // touched at 0 is not untouched
    QList<int> first = untouched;
    first[0] = 255;
    QCOMPARE(m_faders->getUniverseChannelsValue(0), first);
    QCOMPARE(m_faders->getUniverseChannelsValue(1).at(511), 44);
    QCOMPARE(m_faders->getUniverseChannelsValue(9).at(5), 0);
    const PageBuffer *layer = m_faders->pageBuffer();
    // Universe 1, channel 511 lands at flat index 1023 (1 × 512 + 511) in the layer's arrays.
    QCOMPARE(int(layer->set[1023]), 1);
    QCOMPARE(int(layer->value[1023]), 44);
    // The neighbouring channel stays unset, so only the written slot is marked.
    QCOMPARE(int(layer->set[1022]), 0);

    // Reset is stop then play: the layer is emptied and plays again.
    m_faders->stop();
    QVERIFY(!m_faders->isPlaying());
    // After stop, every universe up to kMaxUniverses reads untouched.
    for (int universe = 0; universe < kMaxUniverses; ++universe)
        QCOMPARE(m_faders->getUniverseChannelsValue(short(universe)), untouched);
    // Not playing, a slider still writes into the layer.
    m_faders->setChannelValue(2, 3, 7);
    QCOMPARE(m_faders->getUniverseChannelsValue(2).at(3), 7);
    // play keeps what was written while stopped.
    m_faders->play();
    QVERIFY(m_faders->isPlaying());
    QCOMPARE(m_faders->getUniverseChannelsValue(2).at(3), 7);

    m_faders->stop();
    // init after stop both empties the layer and starts it playing.
    m_faders->init();
    QVERIFY(m_faders->isPlaying());
    QCOMPARE(m_faders->getUniverseChannelsValue(2), untouched);
}

void TestAppForm::fadersIgnoreOutOfRange_data()
{
    // Each row is an address outside the layer's range.
    QTest::addColumn<short>("universe");
    QTest::addColumn<short>("channel");
    QTest::newRow("negative universe") << short(-1) << short(0);
    QTest::newRow("universe 10") << short(10) << short(0);
    QTest::newRow("negative channel") << short(0) << short(-1);
    QTest::newRow("channel 512") << short(0) << short(512);
    // The largest short in both places must not overflow an index.
    QTest::newRow("largest") << short(32767) << short(32767);
}

void TestAppForm::fadersIgnoreOutOfRange()
{
    QFETCH(short, universe);
    QFETCH(short, channel);
    // A byte copy of the whole layer; memcmp then proves no byte changed.
    PageBuffer before;
    std::memcpy(&before, m_faders->pageBuffer(), sizeof(before));
    m_faders->setChannelValue(universe, channel, 200);
    QVERIFY(std::memcmp(&before, m_faders->pageBuffer(), sizeof(before)) == 0);
    // Only an invalid universe yields empty lists; an invalid channel in a valid universe still
    // returns the full universe.
    if (universe < 0 || universe >= kMaxUniverses) {
        QVERIFY(m_faders->getUniverseChannelsValue(universe).isEmpty());
        QVERIFY(m_faders->getDMXChannelsValue(universe).isEmpty());
    }
}

void TestAppForm::fadersMarkOutputsDue_data()
{
    // marked tells whether the operation is expected to set due flags.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("switch3D");
    QTest::addColumn<bool>("switchDMX");
    QTest::addColumn<bool>("marked");
    // init and stop mark outputs due, but only for the outputs whose switch is on.
    const QStringList marking = {"init", "stop"};
    for (const QString &operation : marking) {
        QTest::addRow("%s, both switches on", qPrintable(operation))
            << operation << true << true << true;
        QTest::addRow("%s, visualiser switch on", qPrintable(operation))
            << operation << true << false << true;
        QTest::addRow("%s, DMX switch on", qPrintable(operation))
            << operation << false << true << true;
        QTest::addRow("%s, switches off", qPrintable(operation))
            << operation << false << false << false;
    }
    // The tick marks a playing layer due; these calls never do.
    QTest::newRow("play") << "play" << true << true << false;
    QTest::newRow("slider") << "slider" << true << true << false;
}

void TestAppForm::fadersMarkOutputsDue()
{
    QFETCH(QString, operation);
    QFETCH(bool, switch3D);
    QFETCH(bool, switchDMX);
    QFETCH(bool, marked);
    // Set before the hold; the due flags these calls raise are cleared once the engine is held.
    m_form->setStream3D("Faders", switch3D);
    m_form->setStreamDMX("Faders", switchDMX);

    // Held, so no tick clears or sets a due flag under the test.
    m_form->lockDmxStream(true);
    // Cleared after taking the hold, so only the operation's own marking remains.
    clearDueFlags();
    if (operation == "init")
        m_faders->init();
    else if (operation == "stop")
        m_faders->stop();
    else if (operation == "play")
        m_faders->play();
    else
        m_faders->setChannelValue(0, 1, 2);
    // Read before release, since the next tick may consume the flags.
    const bool stagescopeDue = m_app->dmxEngine()->stagescopeOutputDue();
    const bool dmxDue = m_app->dmxEngine()->dmxOutputDue();
    m_form->lockDmxStream(false);
    // For example, init with only the visualiser switch on gives stagescope due and DMX not due.
    QCOMPARE(stagescopeDue, marked && switch3D);
    QCOMPARE(dmxDue, marked && switchDMX);
}

void TestAppForm::fadersReadOutputAndSwitchMonitor()
{
    // The faders form reports the App's universe count narrowed to short.
    QCOMPARE(m_faders->getNbUniverses(), short(m_app->nbUniverses()));

    // The screen reads the copy of the output that the tick keeps for it,
    // not the buffer the tick is writing.
    QVERIFY(m_app->nbUniverses() >= 2);
    // Routes the faders layer to the DMX output, so the tick merges it.
    m_form->setStreamDMX("Faders", true);
    m_faders->setChannelValue(1, 7, 99);
    m_faders->setChannelValue(1, 511, 255);
    // Waits for a tick to merge the value into the copy the screen reads.
    QTRY_COMPARE(m_faders->getDMXChannelsValue(1).at(7), 99);
    m_form->lockDmxStream(true);
    // Index 519 is universe 1, channel 7 of the live output; writing it under the hold must not
    // show up in the copy read next.
    m_app->dmxOutput()[512 + 7] = 1;
    const QList<int> universe1 = m_faders->getDMXChannelsValue(1);
    // Restores the live value before the tick resumes.
    m_app->dmxOutput()[512 + 7] = 99;
    m_form->lockDmxStream(false);
    QCOMPARE(universe1.size(), kUniverseSize);
    QCOMPARE(universe1.at(7), 99);
    QCOMPARE(universe1.at(511), 255);

    // The faders form forwards the monitor switch to the engine.
    m_faders->showDmxOutput(true);
    QVERIFY(m_app->dmxEngine()->dmxOutputShown());
    m_faders->showDmxOutput(false);
    QVERIFY(!m_app->dmxEngine()->dmxOutputShown());
}

void TestAppForm::fadersReachMergedOutput()
{
    // Held so the switch and both values reach the same merge.
    m_form->lockDmxStream(true);
    QVERIFY(m_app->nbUniverses() >= 2);
    m_form->setStreamDMX("Faders", true);
    m_faders->setChannelValue(0, 0, 255);
    // Stored as 44, the low byte of 300, as fadersLayer shows.
    m_faders->setChannelValue(1, 511, 300);
    m_form->lockDmxStream(false);

    QTRY_COMPARE(m_faders->getDMXChannelsValue(0).at(0), 255);
    QTRY_COMPARE(m_faders->getDMXChannelsValue(1).at(511), 44);

    // Reset: the next merge goes without the faders layer.
    m_faders->stop();
    // stop then play leaves an empty layer, so the merged output falls back to 0.
    m_faders->play();
    QTRY_COMPARE(int(m_app->dmxOutputValue(0)), 0);
    // Index 1023 is universe 1, channel 511, the channel written with 300 above.
    QTRY_COMPARE(int(m_app->dmxOutputValue(1023)), 0);
}

void TestAppForm::monitorReportsChangedChannels()
{
    m_form->lockDmxStream(true);
    QVERIFY(m_app->nbUniverses() >= 2);
    m_form->setStreamDMX("Faders", true);
    m_form->lockDmxStream(false);
    // Let the merges settle on the empty layer before the monitor starts.
    QTRY_COMPARE(m_faders->getDMXChannelsValue(0), QList<int>(kUniverseSize, 0));

    // Emitted on the DMX thread, received queued here.
    QList<ChannelReport> reports;
    // Declared after reports, so it is destroyed first and the lambda is disconnected before the
    // list it appends to goes out of scope.
    QObject receiver;
    connect(m_form, &AppForm::dmxChannelChanged, &receiver,
        [&reports](short universe, short channel, short value) {
            reports.append({universe, channel, value});
        });
    // The monitor is switched on before the changes it must report.
    m_faders->showDmxOutput(true);
    m_form->lockDmxStream(true);
    // Written under the hold in reverse order; reports come in universe order, not in call order.
    m_faders->setChannelValue(1, 5, 20);
    m_faders->setChannelValue(0, 3, 10);
    m_form->lockDmxStream(false);
    QTRY_COMPARE(reports.size(), 2);
    QCOMPARE(reports.at(0), ChannelReport(0, 3, 10));
    QCOMPARE(reports.at(1), ChannelReport(1, 5, 20));

    // A value set again unchanged reports nothing; one changed channel
    // reports that channel alone.
    reports.clear();
    // Same value as before, so no report is expected for it.
    m_faders->setChannelValue(0, 3, 10);
    m_faders->setChannelValue(1, 5, 21);
    QTRY_COMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0), ChannelReport(1, 5, 21));

    // Off: changes are no longer reported.
    m_faders->showDmxOutput(false);
    reports.clear();
    m_faders->setChannelValue(0, 4, 1);
    // Waiting for the merged value proves a tick ran with the monitor off.
    QTRY_COMPARE(int(m_app->dmxOutputValue(4)), 1);
    // Extra time for any queued report to arrive before checking there is none.
    QTest::qWait(150);
    QVERIFY(reports.isEmpty());
}

void TestAppForm::streamSwitches_data()
{
    // Module names are matched case-sensitively, as the lower-case row shows.
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("streamIndex"); // -1: no module
    QTest::addColumn<int>("beamsIndex"); // -1: no show-beams switch
    // Faders streams through index 0 and has no show-beams switch.
    QTest::newRow("Faders") << "Faders" << 0 << -1;
    QTest::newRow("Fixtures") << "Fixtures" << 1 << 1;
    QTest::newRow("Groups") << "Groups" << 2 << 2;
    QTest::newRow("Generator") << "Generator" << 3 << 3;
    // Boards and TimeLine share index 4, the live switch.
    QTest::newRow("Boards") << "Boards" << 4 << -1;
    QTest::newRow("TimeLine") << "TimeLine" << 4 << -1;
    // Unknown names set no flag, and their getters read false.
    QTest::newRow("lower case") << "faders" << -1 << -1;
    QTest::newRow("Live") << "Live" << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1;
}

void TestAppForm::streamSwitches()
{
    QFETCH(QString, module);
    QFETCH(int, streamIndex);
    QFETCH(int, beamsIndex);
    // Index 4 is the switch that the live properties and signals report.
    const bool live = streamIndex == 4;
    QSignalSpy live3D(m_form, &AppForm::stream3DLiveChanged);
    QSignalSpy liveDMX(m_form, &AppForm::streamDMXLiveChanged);

    // True when exactly the entry at index is set, or none when index is -1.
    auto onlyAt = [](const std::atomic<bool> *flags, int index) {
        for (int i = 0; i < 5; ++i) {
            if (flags[i] != (i == index))
                return false;
        }
        return true;
    };

    // Each row switches on, then off, checking after each step.
    for (const bool value : {true, false}) {
        m_form->lockDmxStream(true);
        clearDueFlags();
        m_form->setStream3D(module, value);
        // setStream3D marks only the visualiser output due, even for an unknown module.
        QVERIFY(m_app->dmxEngine()->stagescopeOutputDue());
        QVERIFY(!m_app->dmxEngine()->dmxOutputDue());
        clearDueFlags();
        m_form->setStreamDMX(module, value);
        QVERIFY(m_app->dmxEngine()->dmxOutputDue());
        QVERIFY(!m_app->dmxEngine()->stagescopeOutputDue());
        m_form->lockDmxStream(false);

        // An unknown module reports false, even right after being set true.
        QCOMPARE(m_form->stream3D(module), value && streamIndex >= 0);
        QCOMPARE(m_form->streamDMX(module), value && streamIndex >= 0);
        // Switching off maps to -1, so every flag must then be clear.
        QVERIFY(onlyAt(m_app->stream3DFlags(), value ? streamIndex : -1));
        QVERIFY(onlyAt(m_app->streamDMXFlags(), value ? streamIndex : -1));
        // One switch streams both Boards and TimeLine.
        QCOMPARE(m_form->stream3D("Boards"), m_form->stream3D("TimeLine"));
        QCOMPARE(m_form->streamDMX("Boards"), m_form->streamDMX("TimeLine"));
        QCOMPARE(m_form->stream3DLive(), value && live);
        QCOMPARE(m_form->streamDMXLive(), value && live);
    }
    // Emitted on every call for the live switch, changed or not.
    QCOMPARE(live3D.size(), live ? 2 : 0);
    QCOMPARE(liveDMX.size(), live ? 2 : 0);

    // Only Fixtures, Groups and Generator have a show-beams switch.
    m_form->setShowBeams(module, true);
    QCOMPARE(m_form->showBeams(module), beamsIndex >= 0);
    // Rows with beamsIndex -1 must leave every show-beams flag clear.
    QVERIFY(onlyAt(m_app->showBeamsFlags(), beamsIndex));
    // Show-beams is no stream switch.
    QVERIFY(onlyAt(m_app->stream3DFlags(), -1));
    // Turning it off must clear every module's show-beams getter.
    m_form->setShowBeams(module, false);
    QVERIFY(!m_form->showBeams(module));
}

void TestAppForm::liveProperties()
{
    QSignalSpy live3D(m_form, &AppForm::stream3DLiveChanged);
    QSignalSpy liveDMX(m_form, &AppForm::streamDMXLiveChanged);
    // setProperty returns true for a declared property; stream3DLive turns on the shared
    // Boards/TimeLine switch for the visualiser only.
    QVERIFY(m_form->setProperty("stream3DLive", true));
    QVERIFY(m_form->stream3D("TimeLine"));
    QVERIFY(!m_form->streamDMX("TimeLine"));
    QCOMPARE(live3D.size(), 1);
    QVERIFY(m_form->setProperty("streamDMXLive", true));
    QVERIFY(m_form->streamDMX("Boards"));
    QCOMPARE(liveDMX.size(), 1);

    // Switching through a module name updates the property read back.
    m_form->setStreamDMX("TimeLine", false);
    QCOMPARE(m_form->property("streamDMXLive").toBool(), false);
    QCOMPARE(m_form->property("stream3DLive").toBool(), true);
}

void TestAppForm::runVersionCheck()
{
    // The form's network manager is found among its children.
    auto *manager = m_form->findChild<QNetworkAccessManager *>();
    QVERIFY(manager);
    // The spy exists before the check starts, so a fast reply is not missed.
    QSignalSpy finished(manager, &QNetworkAccessManager::finished);
    m_form->checkNewVersion();
    // The handler is connected first, so it has run once this spy sees the reply.
    QVERIFY(finished.wait(20000));
}

void TestAppForm::versionCheck_data()
{
    // One row per server answer and whether it counts as a newer version.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("newer");
    QTest::newRow("0.1.42") << QByteArray("0.1.42") << 200 << true;
    // Text after '|' and a trailing line end are ignored when reading the version.
    QTest::newRow("0.1.42 with notes") << QByteArray("0.1.42|Faster boards\n") << 200 << true;
    QTest::newRow("0.1.42 and line end") << QByteArray("0.1.42\r\n") << 200 << true;
    QTest::newRow("0.2.0") << QByteArray("0.2.0") << 200 << true;
    QTest::newRow("1") << QByteArray("1") << 200 << true;
    QTest::newRow("0.0.99") << QByteArray("0.0.99") << 200 << false;
    QTest::newRow("0.1.41") << QByteArray("0.1.41") << 200 << false;
    // A version with letters after its last number is not taken as newer.
    QTest::newRow("0.1.42b1") << QByteArray("0.1.42b1") << 200 << false;
    QTest::newRow("0.1.40") << QByteArray("0.1.40") << 200 << false;
    // A part too large to be read is not taken as newer.
    QTest::newRow("out of range") << QByteArray("0.1.99999") << 200 << false;
    QTest::newRow("error page") << QByteArray("<html>Bad gateway</html>") << 200 << false;
    QTest::newRow("empty") << QByteArray() << 200 << false;
    // A non-200 status is rejected whatever the body says.
    QTest::newRow("not found") << QByteArray("0.1.42") << 404 << false;
    QTest::newRow("server error") << QByteArray("9.9.9") << 500 << false;
}

void TestAppForm::versionCheck()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, newer);
    // Set before the check, since the server reads these when the request completes.
    m_server.body = body;
    m_server.status = status;
    m_server.requests.clear();
    // The check reads its address from the default QSettings store.
    QSettings().setValue(AppForm::kUpdateServerKey, m_server.url());

    QSignalSpy warnings(m_form, &AppForm::newSoftwareVersionAvailable);
    runVersionCheck();
    // Exactly one GET per check, on the fixed path.
    QCOMPARE(m_server.requests, QStringList {"GET /software/V_II/Corvalux/version HTTP/1.1"});
    const QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    if (newer) {
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.at(0).at(0).toBool(), true);
        // Every newer row stores 0.1.41 whatever the server offers, so the value recorded is the
        // running program's version, which the once-per-version test relies on.
        QCOMPARE(settings.value("Software/LASTVERSIONWARN").toString(), QString("0.1.41"));
    } else {
        QCOMPARE(warnings.size(), 0);
        QVERIFY(!settings.contains("Software/LASTVERSIONWARN"));
    }
}

void TestAppForm::versionWarnsOncePerProgramVersion()
{
    // A newer version with notes after the separator.
    m_server.body = "0.1.42|notes";
    m_server.status = 200;
    QSettings().setValue(AppForm::kUpdateServerKey, m_server.url());
    {
        // The warning of an earlier program version does not count.
        QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
        // Stored before the spy, so the check sees a warning from another program version.
        settings.setValue("Software/LASTVERSIONWARN", "0.1.40");
    }
    QSignalSpy warnings(m_form, &AppForm::newSoftwareVersionAvailable);
    runVersionCheck();
    runVersionCheck();
    runVersionCheck();
    // The signal is emitted on every check; its argument is true only on the first, before the
    // current version is stored.
    QCOMPARE(warnings.size(), 3);
    QCOMPARE(warnings.at(0).at(0).toBool(), true);
    QCOMPARE(warnings.at(1).at(0).toBool(), false);
    QCOMPARE(warnings.at(2).at(0).toBool(), false);
    const QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("Software/LASTVERSIONWARN").toString(), QString("0.1.41"));
}

void TestAppForm::versionNotChecked_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("requested"); // a request is made that gets no answer
    // Each row but the last is rejected before any request is made.
    QTest::newRow("no address") << QString() << false;
    QTest::newRow("blank address") << QString("  ") << false;
    QTest::newRow("not a web address") << QString("version.txt") << false;
    QTest::newRow("local file") << QString("file:VERSION") << false;
    // A loopback port that refuses connections: the request fails without an answer.
    QTest::newRow("nobody listening")
        << QString("http://127.0.0.1:%1/software/V_II/Corvalux/version").arg(m_deadPort.port())
        << true;
}

void TestAppForm::versionNotChecked()
{
    QFETCH(QString, address);
    QFETCH(bool, requested);
    // A newer version wherever the check might look.
    QTemporaryDir folder;
    // A newer version in a VERSION file in the current folder, so a relative or file address would
    // find it.
    QFile file(folder.filePath("VERSION"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("9.9.9");
    file.close();
    CurrentFolder current(folder.path());
    m_server.body = "9.9.9";
    m_server.requests.clear();
    // Replaced by a file URL to the absolute path of that file.
    if (address.startsWith("file:"))
        address = QUrl::fromLocalFile(folder.filePath("VERSION")).toString();
    QSettings().setValue(AppForm::kUpdateServerKey, address);

    QSignalSpy warnings(m_form, &AppForm::newSoftwareVersionAvailable);
    if (requested) {
        runVersionCheck();
    } else {
        // finished counts requests that end, so zero after the wait means none was started.
        auto *manager = m_form->findChild<QNetworkAccessManager *>();
        QSignalSpy finished(manager, &QNetworkAccessManager::finished);
        m_form->checkNewVersion();
        // Long enough for a local request to fail or finish.
        QTest::qWait(200);
        QCOMPARE(finished.size(), 0);
    }
    QCOMPARE(warnings.size(), 0);
    // The server on m_server's port is never contacted.
    QVERIFY(m_server.requests.isEmpty());
}

// The reply of a check arrives while the program is closing: App takes the
// handler and its network access down with it, and the reply reaches
// nothing.
void TestAppForm::versionReplyAfterAppIsGone()
{
    // Holds the connection without answering until the test writes.
    QTcpServer server; // answers only when the test says so
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QSettings().setValue(AppForm::kUpdateServerKey,
        QString("http://127.0.0.1:%1/software/V_II/Corvalux/version").arg(server.serverPort()));
    QTemporaryDir data;
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    AppForm *form = app->appForm();
    const QString paramIni = app->paramIniPath();
    // QPointer turns null when the manager is deleted, which the test checks after the App goes.
    const QPointer<QNetworkAccessManager> manager(form->findChild<QNetworkAccessManager *>());
    QVERIFY(manager);
    form->checkNewVersion();
    // The request has connected to the server.
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 20000);
    QTcpSocket *client = server.nextPendingConnection();
    // Request bytes have arrived, so the check is in flight.
    QTRY_VERIFY_WITH_TIMEOUT(client->bytesAvailable() > 0, 20000);

    // Destroys the App and, with it, the form and its network manager.
    app.reset();
    QVERIFY(!manager);
    // The request's connection went with the manager.
    QTRY_VERIFY_WITH_TIMEOUT(client->state() == QAbstractSocket::UnconnectedState, 20000);
    // Written to a closed connection, so nothing in the program receives it.
    client->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n"
                  "Connection: close\r\n\r\n9.9.9");
    client->disconnectFromHost();
    // No warning was recorded from the late reply.
    QVERIFY(!QSettings(paramIni, QSettings::IniFormat).contains("Software/LASTVERSIONWARN"));
}

void TestAppForm::compilationDate()
{
    // A three-letter month, a two-character day padded with a space below 10, and a four-digit
    // year: 3 + 1 + 2 + 1 + 4 = 11 characters.
    const QString date = m_form->getCompilationDate();
    QCOMPARE(date.size(), 11);
    static const QRegularExpression form(
        "^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ( [1-9]|[12][0-9]|3[01]) (\\d{4})$");
    const QRegularExpressionMatch match = form.match(date);
    QVERIFY2(match.hasMatch(), qPrintable(date));
    // The year getter must agree with the year in the date string.
    QCOMPARE(m_form->getCompilationYear(), match.captured(3));
}

void TestAppForm::interfaceNames_data()
{
    // Names are separated by '|', with a trailing separator after the last.
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("list");
    // "A|B|" gives two names, listed as "A, B".
    QTest::newRow("two") << "A|B|" << 2 << "A, B";
    QTest::newRow("one") << "Rack1024|" << 1 << "Rack1024";
    // A message with no separator counts as no names.
    QTest::newRow("no names") << "Unable to load hardware library !" << 0 << "";
    QTest::newRow("empty") << "" << 0 << "";
    // A lone separator counts one but lists nothing.
    QTest::newRow("separator alone") << "|" << 1 << "";
}

void TestAppForm::interfaceNames()
{
    QFETCH(QString, names);
    QFETCH(int, count);
    QFETCH(QString, list);
    QCOMPARE(int(AppForm::interfacesCount(names)), count);
    QCOMPARE(AppForm::interfacesList(names), list);
}

void TestAppForm::interfacesOfApp()
{
    // The shared App runs without the hardware library: no names.
    QCOMPARE(m_form->getInterfacesCount(), short(0));
    // Without the library, the list is empty and no DMX connection is reported.
    QCOMPARE(m_form->getInterfacesList(), QString());
    QCOMPARE(m_form->property("dmxConnected").toBool(), false);

    // The stand-in library names two interfaces.
    QTemporaryDir folder;
    // Copies the library file set by the build configuration into a temporary folder.
    QVERIFY(QFile::copy(FAKE_ORVANE_HARDWARE, folder.filePath("liborvane_hardware.so")));
    // The folder must be current before the App below is built.
    CurrentFolder current(folder.path());
    QTemporaryDir data;
    // Destroyed first at scope end, before its data folder and while the copied folder is still
    // current.
    App app(application(), nullptr, testConfig(data.path()));
    AppForm *form = app.appForm();
    QCOMPARE(form->getErrorCodeFromApp(), short(App::NoError));
    QCOMPARE(form->getInterfacesCount(), short(2));
    QCOMPARE(form->getInterfacesList(), QString("Rack1024, Solvan+"));
    QCOMPARE(form->property("dmxConnected").toBool(), true);
    // The software name comes from the loaded library.
    QCOMPARE(form->property("softwareName").toString(), QString("Fake Brand"));
}

void TestAppForm::shutDownGoesThroughLauncher()
{
    RecordingLauncher launcher;
    // Cleared after the call so the form keeps no pointer to this local launcher.
    m_form->setLauncher(&launcher);
    m_form->shutDown();
    m_form->setLauncher(nullptr);
    // One shutdown, one command.
    QCOMPARE(launcher.commands.size(), 1);
#ifdef Q_OS_WIN
    // The command depends on the platform.
    QCOMPARE(launcher.commands.at(0), (QStringList {"shutdown", "/p"}));
#else
    QCOMPARE(launcher.commands.at(0), (QStringList {"systemctl", "poweroff"}));
#endif
}

void TestAppForm::lockDmxStreamHoldsTheEngine()
{
    // Whether another thread could take the mutex within a second: the DMX
    // tick holds it too, but only for a moment at a time.
    auto engineFree = [this] {
        // Written by the probe thread and read only after join.
        bool taken = false;
        std::thread probe([this, &taken] {
            // Tried from another thread because the hold belongs to the GUI thread; waiting up to
            // a second rides out the tick's brief holds.
            taken = m_app->dmxMutex()->tryLock(1000);
            if (taken)
                m_app->dmxMutex()->unlock();
        });
        // Joined before returning, so taken is final when read.
        probe.join();
        return taken;
    };

    QVERIFY(engineFree());
    m_form->lockDmxStream(false); // a release without a hold is ignored
    QVERIFY(engineFree());
    m_form->lockDmxStream(true);
    QVERIFY(!engineFree());
    // A second hold while held must return, and the engine stays held.
    m_form->lockDmxStream(true); // a second hold must not deadlock the GUI thread
    QVERIFY(!engineFree());
    // One release frees the engine after two holds, so holds are not counted.
    m_form->lockDmxStream(false);
    QVERIFY(engineFree());
}

void TestAppForm::closingWhileLockedDoesNotHang()
{
    // Its own App, so the shared one is never left held.
    QTemporaryDir data;
    auto app = std::make_unique<App>(application(), nullptr, testConfig(data.path()));
    app->appForm()->lockDmxStream(true);
    // Ticks come due and wait on the held engine meanwhile.
    QTest::qWait(200);
    // Destroying the App while it is held must return; the test passes when reset completes.
    app.reset();
}

// Creates the application object and runs every test slot.
QTEST_MAIN(TestAppForm)
#include "tst_appform.moc"
