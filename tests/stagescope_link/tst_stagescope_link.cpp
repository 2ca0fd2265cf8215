#include "App.h"
#include "AppForm.h"
#include "DmxEngine.h"
#include "DmxScrambler.h"
#include "FadersForm.h"
#include "Fixtures.h"
#include "TwoDViewForm.h"

#include "Communication.h"
#include "LinkSocket.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "LogRecorder.h"
#include "PacedSender.h"
#include "ReceiveDrops.h"
#include "TestConfig.h"
#include <cstring>
#include <memory>

namespace {
constexpr int kFrameSize = 517;

// A visualiser of the test on loopback: it keeps the texts and the DMX
// frames that reach it apart. It reads through the link's own socket, on a
// thread of its own, so that what a slow test thread does not take at once
// is not lost in a small receive buffer.
struct Peer
{
    explicit Peer(quint16 controllerPort)
        : controllerPort(controllerPort)
    {
        socket.bind(QHostAddress::LocalHost, 0);
    }
    void send(const QByteArray &text)
    {
        socket.writeDatagram(text, QHostAddress::LocalHost, controllerPort);
    }
    void pump()
    {
        for (const QNetworkDatagram &datagram : socket.takeReceived()) {
            const QByteArray data = datagram.data();
            if (data.startsWith("DMX|"))
                frames << data;
            else
                texts << data;
            arrivals << (data.startsWith("DMX|") ? QByteArray("DMX") : data);
        }
    }
    // Takes what arrives without running the event loop, until `count`
    // texts are in (false when they are not within ms).
    bool waitTextsWithoutEventLoop(qsizetype count, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (texts.size() < count && !deadline.hasExpired()) {
            QThread::msleep(5);
            pump();
        }
        return texts.size() >= count;
    }
    bool waitFrames(int count, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (frames.size() < count && !deadline.hasExpired()) {
            QTest::qWait(10);
            pump();
        }
        return frames.size() >= count;
    }
    bool waitTexts(int count, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (texts.size() < count && !deadline.hasExpired()) {
            QTest::qWait(10);
            pump();
        }
        return texts.size() >= count;
    }
    // Lets the application run a while and then takes what arrived.
    void settle(int ms = 300)
    {
        QTest::qWait(ms);
        pump();
    }
    LinkSocket socket;
    quint16 controllerPort;
    QList<QByteArray> frames;
    QList<QByteArray> texts;
    // Texts and frames ("DMX") in the order they arrived.
    QList<QByteArray> arrivals;
};

// A rig of one-channel fixtures, ids "1" to count, over as many universes
// as it needs.
QStringList patchRig(Fixtures *fixtures, int count)
{
    FixtureMode dimmer;
    dimmer.model = "Dimmer";
    dimmer.mode = "1ch";
    FixtureChannel channel;
    channel.name = "dimmer";
    dimmer.channels.append(channel);
    Fixtures::analyseModeChannels(&dimmer);
    FixtureMode *mode = fixtures->cacheMode(std::move(dimmer));
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        const QString id = QString::number(i + 1);
        Fixture fixture;
        fixture.id = id;
        fixture.name = "Dimmer " + id;
        fixture.universe = qint16(i / 512 + 1);
        fixture.address = qint16(i % 512 + 1);
        fixture.start = qint16(i);
        fixture.mode = mode;
        fixtures->addFixture(fixture);
        ids << id;
    }
    return ids;
}

FixtureMode makeMode()
{
    FixtureMode mode;
    mode.model = "Wash";
    mode.mode = "3ch";
    for (const char *name : {"dimmer", "pan", "tilt"}) {
        FixtureChannel channel;
        channel.name = name;
        mode.channels.append(channel);
    }
    Fixtures::analyseModeChannels(&mode);
    return mode;
}

Fixture makeFixture(
    const QString &id, const QString &name, int universe, int address, FixtureMode *mode)
{
    Fixture fixture;
    fixture.id = id;
    fixture.name = name;
    fixture.universe = qint16(universe);
    fixture.address = qint16(address);
    fixture.start = qint16(universe * 512 + address - 513);
    fixture.mode = mode;
    return fixture;
}
} // namespace

class TestStagescopeLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void greetingSendsScrambledFramesOfEveryUniverse_data();
    void greetingSendsScrambledFramesOfEveryUniverse();
    void outgoingTexts_data();
    void outgoingTexts();
    void selectionsReachThePlan_data();
    void selectionsReachThePlan();
    void onlyThePeerEndsTheLink();
    void nothingWithoutPeerOrUniverses();
    void aBurstGoesOutInSlices();
    void aReloadGoesBeforeItsFrames_data();
    void aReloadGoesBeforeItsFrames();
    void bigSelectionsReachTheVisualiserWhole_data();
    void bigSelectionsReachTheVisualiserWhole();
    void visualiserBurstReachesThePlanWhole();
    void aBurstWhileTheControllerIsHeldReachesThePlanWhole();

private:
    // Sets some faders levels, routed to the visualiser only.
    void setVisualiserLevels();

    QTemporaryDir m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    AppConfig m_config;
    std::unique_ptr<App> m_app;
};

void TestStagescopeLink::initTestCase()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    QVERIFY(m_data.isValid());
    LogRecorder::install();
}

void TestStagescopeLink::cleanupTestCase()
{
    LogRecorder::uninstall();
}

void TestStagescopeLink::init()
{
    LogRecorder::clear();
    m_config = testConfigWithArtNet(m_data.path(), m_artNetNode.port());
    m_app = std::make_unique<App>(application(), nullptr, m_config);
    // The ports its servers bound.
    m_config = m_app->config();
    Fixtures *fixtures = m_app->fixtures();
    FixtureMode *mode = fixtures->cacheMode(makeMode());
    fixtures->addFixture(makeFixture("101", "Front left", 1, 1, mode));
    fixtures->addFixture(makeFixture("102", "Back ä", 2, 510, mode));
    m_app->updateNbUniverses();
    QCOMPARE(int(m_app->nbUniverses()), 2);
}

void TestStagescopeLink::cleanup()
{
    m_app.reset();
}

void TestStagescopeLink::setVisualiserLevels()
{
    if (m_app->fadersForm()->isPlaying())
        m_app->fadersForm()->stop();
    m_app->lockDmxStream(true);
    for (const auto &[channel, value] : {std::pair {0, 10}, {5, 200}, {511, 7}, {1023, 77}})
        m_app->fadersForm()->setChannelValue(
            short(channel / 512), short(channel % 512), short(value));
    m_app->stream3DFlags()[0] = true;
    m_app->streamDMXFlags()[0] = false;
    m_app->lockDmxStream(false);
}

void TestStagescopeLink::greetingSendsScrambledFramesOfEveryUniverse_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<bool>("usesIds");
    QTest::newRow("HELLO") << QByteArray("STAGESCOPE|HELLO|") << true;
    QTest::newRow("HELLO, more fields") << QByteArray("STAGESCOPE_EDITOR|HELLO|x|y") << true;
    QTest::newRow("empty command") << QByteArray("STAGESCOPE|") << false;
    QTest::newRow("no field separator") << QByteArray("STAGESCOPE_EDITOR") << false;
}

void TestStagescopeLink::greetingSendsScrambledFramesOfEveryUniverse()
{
    QFETCH(QByteArray, greeting);
    QFETCH(bool, usesIds);
    setVisualiserLevels();
    QSignalSpy connectedChanged(m_app->appForm(), &AppForm::stagescopeConnectedChanged);

    // No peer yet: the output stays due and nothing is sent.
    m_app->updateStagescopeOutput();
    QTest::qWait(200);
    QVERIFY(m_app->dmxEngine()->stagescopeOutputDue());

    Peer peer(m_config.stagescopePort);
    peer.send(greeting);
    QVERIFY(peer.waitFrames(2));
    QCOMPARE(connectedChanged.size(), 1);
    QVERIFY(m_app->appForm()->property("stagescopeConnected").toBool());
    QCOMPARE(m_app->stagescopeUsesIds(), usesIds);

    quint8 expected[kMaxChannels];
    m_app->mergeDmxSources(expected, m_app->stream3DFlags());
    QCOMPARE(int(expected[5]), 200);
    QCOMPARE(int(expected[1023]), 77);
    const auto variant = usesIds ? DmxScrambler::First : DmxScrambler::Second;
    for (int universe = 0; universe < 2; ++universe) {
        QByteArray frame = peer.frames.at(universe);
        QCOMPARE(frame.size(), kFrameSize);
        QCOMPARE(frame.left(4), QByteArray("DMX|"));
        QCOMPARE(int(frame.at(4)), universe);
        auto *channels = reinterpret_cast<quint8 *>(frame.data() + 5);
        QVERIFY(std::memcmp(channels, expected + universe * 512, 512) != 0); // really scrambled
        DmxScrambler::descramble(channels, variant);
        QVERIFY(std::memcmp(channels, expected + universe * 512, 512) == 0);
    }

    // One frame set per due output; the next change sends the next set.
    peer.settle();
    QCOMPARE(peer.frames.size(), 2);
    m_app->updateStagescopeOutput();
    QVERIFY(peer.waitFrames(4));
    peer.settle();
    QCOMPARE(peer.frames.size(), 4);
    QCOMPARE(LogRecorder::countStartingWith("App::dmxSendStagescopeThread"), 0);
}

void TestStagescopeLink::outgoingTexts_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("by Id") << QByteArray("STAGESCOPE|HELLO")
                           << QStringList {"SELECT_FIXTURE|102|0", "DESELECT_FIXTURE|101",
                                  "SELECT_FIXTURE|999|0", "DESELECT_FIXTURES", "CHANGE_LIGHTSHOW",
                                  "RELOAD_FIXTURES"};
    QTest::newRow("by Name") << QByteArray("STAGESCOPE|")
                             << QStringList {"SELECT_FIXTURE|Back ä|0",
                                    "DESELECT_FIXTURE|Front left", "SELECT_FIXTURE||0",
                                    "DESELECT_FIXTURES", "CHANGE_LIGHTSHOW", "RELOAD_FIXTURES"};
}

void TestStagescopeLink::outgoingTexts()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QStringList, expected);
    Peer peer(m_config.stagescopePort);
    peer.send(greeting);
    QTRY_VERIFY(m_app->stagescopeConnected());

    AppForm *form = m_app->appForm();
    form->stagescopeSelectFixture("102", true);
    form->stagescopeSelectFixture("101", false);
    form->stagescopeSelectFixture("999", true);
    form->stagescopeDeSelectFixtures();
    QVERIFY(peer.waitTexts(4));

    // After a reload request the peer gets fresh frames, and so do the interfaces.
    peer.settle();
    peer.frames.clear();
    m_app->lockDmxStream(true);
    form->stagescopeChangeLightShow();
    QVERIFY(m_app->dmxEngine()->dmxOutputDue());
    QTRY_VERIFY(m_app->dmxEngine()->stagescopeOutputDue());
    form->stagescopeReloadFixtures();
    m_app->lockDmxStream(false);
    QVERIFY(peer.waitTexts(6));
    QVERIFY(peer.waitFrames(2));

    QStringList texts;
    for (const QByteArray &text : std::as_const(peer.texts))
        texts << QString::fromUtf8(text);
    QCOMPARE(texts, expected);
}

void TestStagescopeLink::selectionsReachThePlan_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("signal"); // "select", "deselect", "all" or "" for none
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("toggle");
    const QByteArray ids = "STAGESCOPE|HELLO|";
    const QByteArray names = "STAGESCOPE|";
    QTest::newRow("select, no toggle")
        << ids << QByteArray("STAGESCOPE|SELECT_FIXTURE|101") << "select"
        << "101" << false;
    QTest::newRow("select, toggle 1")
        << ids << QByteArray("STAGESCOPE|SELECT_FIXTURE|101|1") << "select"
        << "101" << true;
    QTest::newRow("select, toggle 0")
        << ids << QByteArray("STAGESCOPE|SELECT_FIXTURE|101|0") << "select"
        << "101" << false;
    QTest::newRow("select, toggle x")
        << ids << QByteArray("STAGESCOPE|SELECT_FIXTURE|101|x") << "select"
        << "101" << false;
    QTest::newRow("select, toggle huge")
        << ids << QByteArray("STAGESCOPE|SELECT_FIXTURE|101|99999999999") << "select"
        << "101" << false;
    QTest::newRow("select by name")
        << names << QByteArray("STAGESCOPE_EDITOR|SELECT_FIXTURE|Back ä|2") << "select"
        << "102" << true;
    QTest::newRow("unknown name") << names << QByteArray("STAGESCOPE|SELECT_FIXTURE|Nobody")
                                  << "select"
                                  << "" << false;
    QTest::newRow("deselect") << ids << QByteArray("STAGESCOPE|DESELECT_FIXTURE|102") << "deselect"
                              << "102" << false;
    QTest::newRow("deselect by name")
        << names << QByteArray("STAGESCOPE|DESELECT_FIXTURE|Front left") << "deselect"
        << "101" << false;
    QTest::newRow("deselect all") << ids << QByteArray("STAGESCOPE|DESELECT_FIXTURES") << "all"
                                  << "" << false;
    QTest::newRow("lower case") << ids << QByteArray("STAGESCOPE|select_fixture|101") << ""
                                << "" << false;
    QTest::newRow("other source") << ids << QByteArray("VISUAL|SELECT_FIXTURE|101") << ""
                                  << "" << false;
    QTest::newRow("background") << ids << QByteArray("STAGESCOPE|RELOAD_2DVIEW_BACKGROUND") << ""
                                << "" << false;
}

void TestStagescopeLink::selectionsReachThePlan()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QByteArray, command);
    QFETCH(QString, signal);
    QFETCH(QString, id);
    QFETCH(bool, toggle);
    TwoDViewForm *plan = m_app->twoDViewForm();
    QSignalSpy selected(plan, &TwoDViewForm::stagescopeFixtureSelected);
    QSignalSpy deselected(plan, &TwoDViewForm::stagescopeFixtureDeSelected);
    QSignalSpy all(plan, &TwoDViewForm::stagescopeFixturesDeSelected);

    Peer peer(m_config.stagescopePort);
    Peer stranger(m_config.stagescopePort);
    peer.send(greeting);
    QTRY_VERIFY(m_app->stagescopeConnected());

    // The same command from another port of the same address counts for nothing.
    stranger.send(command);
    peer.send(command);
    // A marker the peer is sure to have had handled after the command.
    peer.send("STAGESCOPE|DESELECT_FIXTURES|marker");
    QTRY_COMPARE(LogRecorder::countStartingWith("App::stagescopeReadDatagrams :"), 4);
    QTRY_COMPARE(all.size(), signal == "all" ? 2 : 1);

    QCOMPARE(selected.size(), signal == "select" ? 1 : 0);
    QCOMPARE(deselected.size(), signal == "deselect" ? 1 : 0);
    if (signal == "select")
        QCOMPARE(selected.first(), (QVariantList {id, toggle}));
    if (signal == "deselect")
        QCOMPARE(deselected.first(), QVariantList {id});
    QVERIFY(m_app->stagescopeConnected());
}

void TestStagescopeLink::onlyThePeerEndsTheLink()
{
    setVisualiserLevels();
    Peer peer(m_config.stagescopePort);
    Peer stranger(m_config.stagescopePort);
    QSignalSpy connectedChanged(m_app->appForm(), &AppForm::stagescopeConnectedChanged);
    peer.send("STAGESCOPE|HELLO|");
    QVERIFY(peer.waitFrames(2));

    // Anyone else's quit is ignored, and a "HELLO" under another source
    // greets nobody.
    stranger.send("STAGESCOPE|QUIT");
    stranger.send("STAGESCOPE_QUIT");
    stranger.send("VISUAL|HELLO|");
    QTRY_COMPARE(LogRecorder::countStartingWith("App::stagescopeReadDatagrams :"), 4);
    QVERIFY(m_app->stagescopeConnected());
    QCOMPARE(connectedChanged.size(), 1);
    m_app->updateStagescopeOutput();
    QVERIFY(peer.waitFrames(4));
    stranger.settle(100);
    QVERIFY(stranger.frames.isEmpty());

    // From the peer, "QUIT" ends the frames.
    peer.send("STAGESCOPE|QUIT");
    QTRY_VERIFY(!m_app->stagescopeConnected());
    QCOMPARE(connectedChanged.size(), 2);
    peer.settle();
    peer.frames.clear();
    m_app->updateStagescopeOutput();
    m_app->appForm()->stagescopeSelectFixture("101", true);
    peer.settle();
    QVERIFY(peer.frames.isEmpty());
    QVERIFY(peer.texts.isEmpty());

    // A greeting from another port takes the peer's place; "STAGESCOPE_QUIT"
    // from it ends the link too.
    stranger.send("STAGESCOPE|HELLO");
    QVERIFY(stranger.waitFrames(2));
    stranger.send("STAGESCOPE_QUIT|anything");
    QTRY_VERIFY(!m_app->stagescopeConnected());
    QCOMPARE(connectedChanged.size(), 4);
}

void TestStagescopeLink::nothingWithoutPeerOrUniverses()
{
    // Before any greeting a selection sends nothing and logs nothing.
    m_app->appForm()->stagescopeSelectFixture("101", true);
    m_app->appForm()->stagescopeReloadFixtures();
    QCOMPARE(LogRecorder::countStartingWith("App::stagescopeSendOut"), 0);

    // With no universe, a known peer still gets no frame.
    m_app->fixtures()->reload();
    m_app->updateNbUniverses();
    QCOMPARE(int(m_app->nbUniverses()), 0);
    Peer peer(m_config.stagescopePort);
    peer.send("STAGESCOPE|HELLO|");
    QTRY_VERIFY(m_app->stagescopeConnected());
    QTRY_VERIFY(!m_app->dmxEngine()->stagescopeOutputDue());
    peer.settle();
    QVERIFY(peer.frames.isEmpty());
    m_app->appForm()->stagescopeDeSelectFixtures();
    QVERIFY(peer.waitTexts(1));
    QCOMPARE(peer.texts, QList<QByteArray> {"DESELECT_FIXTURES"});
    QCOMPARE(LogRecorder::countStartingWith("App::stagescopeSendOut : DESELECT_FIXTURES"), 1);
}

// A selection of hundreds of fixtures is one datagram each, sent by the
// plan in one go: the first of them leave at once, the rest follow from the
// event loop, in order and behind them what is sent later.
void TestStagescopeLink::aBurstGoesOutInSlices()
{
    Peer peer(m_config.stagescopePort);
    peer.send("STAGESCOPE|HELLO|");
    QTRY_VERIFY(m_app->stagescopeConnected());
    peer.settle();
    peer.texts.clear();

    // A lone selection leaves without the event loop.
    AppForm *form = m_app->appForm();
    form->stagescopeSelectFixture("101", true);
    QCOMPARE(m_app->stagescopeLink()->waitingTexts(), 0);
    QVERIFY(peer.waitTextsWithoutEventLoop(1));
    QCOMPARE(peer.texts, QList<QByteArray> {"SELECT_FIXTURE|101|0"});

    // Without the event loop at most a slice per period of the burst has
    // left (one, where the burst takes less than a period to give).
    QList<QByteArray> expected;
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 1000; ++i) {
        form->stagescopeSelectFixture(QString::number(i), true);
        expected << "SELECT_FIXTURE|" + QByteArray::number(i) + "|0";
    }
    form->stagescopeReloadFixtures();
    expected << "RELOAD_FIXTURES";
    const qint64 slices = burst.elapsed() / DatagramPacer::kSliceMs + 2;
    peer.texts.clear();
    // What left without the event loop: all but what still waits.
    const qsizetype left = expected.size() - m_app->stagescopeLink()->waitingTexts();
    QVERIFY(peer.waitTextsWithoutEventLoop(left));
    QCOMPARE(peer.texts.size(), left);
    QVERIFY(!peer.texts.isEmpty());
    QVERIFY2(peer.texts.size() <= slices * DatagramPacer::kSliceTexts,
        qPrintable(QStringLiteral("%1 in %2 slices").arg(peer.texts.size()).arg(slices)));
    QVERIFY(peer.waitTexts(expected.size(), 20000));
    QCOMPARE(peer.texts, expected);

    // The peer's quit drops what still waits for it; a new peer gets
    // nothing of it.
    for (int i = 0; i < 1000; ++i)
        form->stagescopeSelectFixture(QString::number(i), true);
    peer.send("STAGESCOPE|QUIT");
    QTRY_VERIFY(!m_app->stagescopeConnected());
    Peer next(m_config.stagescopePort);
    next.send("STAGESCOPE|HELLO|");
    QTRY_VERIFY(m_app->stagescopeConnected());
    form->stagescopeDeSelectFixtures();
    QVERIFY(next.waitTexts(1));
    next.settle();
    QCOMPARE(next.texts, QList<QByteArray> {"DESELECT_FIXTURES"});

    // A greeting from another port without a quit (a visualiser started
    // again after a crash) drops what waited for the peer it replaces...
    for (int i = 0; i < 1000; ++i)
        form->stagescopeSelectFixture(QString::number(i), true);
    Peer restarted(m_config.stagescopePort);
    restarted.send("STAGESCOPE|HELLO|");
    QTRY_VERIFY(LogRecorder::count("App::stagescopeReadDatagrams : STAGESCOPE|HELLO|") == 3);
    form->stagescopeDeSelectFixtures();
    QVERIFY(restarted.waitTexts(1));
    restarted.settle();
    QCOMPARE(restarted.texts, QList<QByteArray> {"DESELECT_FIXTURES"});

    // ... while the same peer greeting again, as it does after each reload,
    // keeps its own.
    expected.clear();
    for (int i = 0; i < 1000; ++i) {
        form->stagescopeSelectFixture(QString::number(i), true);
        expected << "SELECT_FIXTURE|" + QByteArray::number(i) + "|0";
    }
    restarted.send("STAGESCOPE|HELLO|");
    form->stagescopeDeSelectFixtures();
    expected << "DESELECT_FIXTURES";
    restarted.texts.clear();
    QVERIFY(restarted.waitTexts(expected.size(), 20000));
    QCOMPARE(restarted.texts, expected);

    // Shutting down in the middle of a burst: the quit still reaches the
    // peer, and last.
    for (int i = 0; i < 1000; ++i)
        form->stagescopeSelectFixture(QString::number(i), true);
    m_app.reset();
    QVERIFY(QTest::qWaitFor(
        [&] {
            restarted.pump();
            return restarted.texts.last() == "QUIT";
        },
        5000));
}

void TestStagescopeLink::aReloadGoesBeforeItsFrames_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("reload") << QByteArray("RELOAD_FIXTURES");
    QTest::newRow("other show") << QByteArray("CHANGE_LIGHTSHOW");
}

// A reload asked for while a big selection still drains towards the peer
// waits behind it, and the fresh frames asked for with it follow it: a frame
// that came first would be dropped by a peer about to reload, which would
// then show the rig without its levels.
void TestStagescopeLink::aReloadGoesBeforeItsFrames()
{
    QFETCH(QByteArray, text);
    setVisualiserLevels();
    const QStringList ids = patchRig(m_app->fixtures(), 1000);
    m_app->updateNbUniverses();
    Peer peer(m_config.stagescopePort);
    peer.send("STAGESCOPE|HELLO|");
    QVERIFY(peer.waitFrames(2));
    peer.settle();
    peer.arrivals.clear();

    AppForm *form = m_app->appForm();
    for (const QString &id : ids)
        form->stagescopeSelectFixture(id, true);
    if (text == "RELOAD_FIXTURES")
        form->stagescopeReloadFixtures();
    else
        form->stagescopeChangeLightShow();
    QVERIFY(peer.waitFrames(4, 20000));
    peer.settle();

    const qsizetype at = peer.arrivals.indexOf(text);
    QVERIFY(at >= 0);
    QCOMPARE(peer.arrivals.indexOf("DMX"), at + 1);
    QCOMPARE(at, qsizetype(ids.size()));
}

void TestStagescopeLink::bigSelectionsReachTheVisualiserWhole_data()
{
    QTest::addColumn<bool>("defaultCap");
    QTest::newRow("buffer as the kernel grants it") << false;
    // What a kernel with the default limit (net.core.rmem_max of 208 KiB)
    // grants the visualiser whatever it asks for.
    QTest::newRow("buffer of the default limit") << true;
}

// The controller selects a rig of a thousand fixtures at once, asks for a
// reload and clears them one by one: the visualiser, the real link object
// on loopback, hears every one of them in order.
void TestStagescopeLink::bigSelectionsReachTheVisualiserWhole()
{
    QFETCH(bool, defaultCap);
    const QStringList ids = patchRig(m_app->fixtures(), 1000);
    m_app->updateNbUniverses();

    stagescope::Communication link(
        QStringLiteral("127.0.0.1"), m_config.extAppPort, m_config.stagescopePort);
    QStringList heard;
    connect(&link, &stagescope::Communication::SendSelect, this,
        [&](const QString &id) { heard << "select " + id; });
    connect(&link, qOverload<QString>(&stagescope::Communication::SendDeselect), this,
        [&](const QString &id) { heard << "deselect " + id; });
    connect(&link, qOverload<>(&stagescope::Communication::SendDeselect), this,
        [&] { heard << "deselect all"; });
    connect(
        &link, &stagescope::Communication::SendReloadFixtures, this, [&] { heard << "reload"; });
    QTRY_VERIFY(m_app->stagescopeConnected());
    auto *socket = link.findChild<LinkSocket *>();
    QVERIFY(socket);
    if (defaultCap)
        socket->setReceiveBufferSize(212992);
    const int granted = socket->receiveBufferSize();
    const ReceiveDrops drops;

    QStringList expected;
    AppForm *form = m_app->appForm();
    for (const QString &id : ids) {
        form->stagescopeSelectFixture(id, true);
        expected << "select " + id;
    }
    form->stagescopeReloadFixtures();
    expected << "reload";
    for (const QString &id : ids) {
        form->stagescopeSelectFixture(id, false);
        expected << "deselect " + id;
    }
    form->stagescopeDeSelectFixtures();
    expected << "deselect all";

    // Lost datagrams never come: the bound only ends a failing wait.
    const bool whole = QTest::qWaitFor([&] { return heard.size() >= expected.size(); }, 30000);
    QVERIFY2(whole,
        (drops.report(heard.size(), expected.size()) + "; receive buffer of "
            + QByteArray::number(granted) + " bytes")
            .constData());
    QCOMPARE(heard, expected);
}

// The reverse way: the visualiser's link sends a selection of a thousand
// fixtures in one go and the controller's plan hears every one.
void TestStagescopeLink::visualiserBurstReachesThePlanWhole()
{
    const QStringList ids = patchRig(m_app->fixtures(), 1000);
    m_app->updateNbUniverses();
    stagescope::Communication link(
        QStringLiteral("127.0.0.1"), m_config.extAppPort, m_config.stagescopePort);
    QTRY_VERIFY(m_app->stagescopeConnected());
    TwoDViewForm *plan = m_app->twoDViewForm();
    QStringList heard;
    connect(plan, &TwoDViewForm::stagescopeFixtureSelected, this,
        [&](const QString &id, bool) { heard << id; });
    QSignalSpy cleared(plan, &TwoDViewForm::stagescopeFixturesDeSelected);
    const ReceiveDrops drops;

    for (const QString &id : ids)
        link.sendUdp("STAGESCOPE|SELECT_FIXTURE|" + id);
    link.sendUdp("STAGESCOPE|DESELECT_FIXTURES");

    const bool whole = QTest::qWaitFor([&] { return !cleared.isEmpty(); }, 30000);
    QVERIFY2(whole, drops.report(heard.size(), ids.size()).constData());
    QCOMPARE(heard, ids);
}

// The same towards the controller: a visualiser of the test sends a
// selection of the largest rig, paced as the visualiser sends, while the
// controller's window holds its thread for a second, into a receive buffer
// as a stock system grants it: the plan hears every one, in order.
void TestStagescopeLink::aBurstWhileTheControllerIsHeldReachesThePlanWhole()
{
    const QStringList ids = patchRig(m_app->fixtures(), 5120);
    m_app->updateNbUniverses();
    auto *socket = m_app->stagescopeLink()->socket();
    QVERIFY(socket);
    socket->setReceiveBufferSize(212992);
    QCOMPARE(socket->receiveBufferSize(), 2 * 212992);
    TwoDViewForm *plan = m_app->twoDViewForm();
    QStringList heard;
    connect(plan, &TwoDViewForm::stagescopeFixtureSelected, this,
        [&](const QString &id, bool) { heard << id; });
    const ReceiveDrops drops;

    QList<QByteArray> texts {"STAGESCOPE|HELLO|"};
    for (const QString &id : ids)
        texts << "STAGESCOPE|SELECT_FIXTURE|" + id.toUtf8();
    PacedSender visualiser(m_config.stagescopePort, texts);
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 1000) { }
    QVERIFY2(!visualiser.done(), "the burst must still be arriving while the window is held");

    // Lost datagrams never come: the bound only ends a failing wait.
    const bool whole = QTest::qWaitFor([&] { return heard.size() >= ids.size(); }, 30000);
    QVERIFY2(whole, drops.report(heard.size(), ids.size()).constData());
    QCOMPARE(heard, ids);
}

QTEST_MAIN(TestStagescopeLink)
#include "tst_stagescope_link.moc"
