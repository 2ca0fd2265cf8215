#include "AnalysedMode.h"
#include "App.h"
#include "AppForm.h"
#include "DmxEngine.h"
#include "DmxScrambler.h"
#include "FadersForm.h"
#include "Fixtures.h"
#include "FixturesForm.h"
#include "JobLayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "LogRecorder.h"
#include "TestConfig.h"
#include <atomic>
#include <memory>

namespace {
FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Wash");
}

Fixture makeFixture(int universe, int address, FixtureMode *mode, const QString &artNetIp)
{
    Fixture fixture;
    fixture.universe = qint16(universe);
    fixture.address = qint16(address);
    fixture.start = qint16(universe * 512 + address - 513);
    fixture.mode = mode;
    fixture.artNetIp = artNetIp;
    return fixture;
}

// Sets faders channels and marks the DMX output due in one step, with the
// tick held off meanwhile.
// Writes the faders' layer as a screen would, with the faders not playing:
// a playing layer keeps every tick's output due, and these tests count
// what a single change sends. Returns the count of merges sent before the
// mark, for mergeSent.
quint64 setFaders(App &app, const QList<QPair<int, int>> &channels)
{
    if (app.fadersForm()->isPlaying())
        app.fadersForm()->stop();
    app.lockDmxStream(true);
    for (const auto &[channel, value] : channels)
        app.fadersForm()->setChannelValue(short(channel / 512), short(channel % 512), short(value));
    app.streamDMXFlags()[0] = true;
    const quint64 sent = app.dmxEngine()->outputsSent();
    app.updateDmxOutput();
    app.lockDmxStream(false);
    return sent;
}

// Waits until a merge made after setFaders has gone out, and delivers what
// its monitor posted to this thread. A cleared due flag is not enough: the
// tick clears it as its merge begins.
//
// The wait handles no events: what the tick posts is handled only once its
// count has been seen, so the count orders the two, for ThreadSanitizer too
// (handled during the wait, an event could come between the post and the
// count, out of the tool's sight).
bool mergeSent(App &app, quint64 sentBefore)
{
    QDeadlineTimer deadline(10000);
    while (app.dmxEngine()->outputsSent() <= sentBefore) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    QCoreApplication::sendPostedEvents();
    return true;
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}
} // namespace

class TestDmxTick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void universeCountFollowsThePatch();
    void artNetOnLoopback();
    void nodesLetGoOfWhatLeavesThem_data();
    void nodesLetGoOfWhatLeavesThem();
    void monitorReportsChangedChannelsInOrder();
    void screensWorkWhileTheTickRuns();
    void workersLiveFromTickToTick();
    void overrunningWorkerIsNotStartedAgain();
    void handOverScramblesForTheHardwareLibrary();

private:
    QTemporaryDir m_data;
};

void TestDmxTick::initTestCase()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    QVERIFY(m_data.isValid());
    LogRecorder::install();
}

void TestDmxTick::cleanupTestCase()
{
    LogRecorder::uninstall();
}

void TestDmxTick::universeCountFollowsThePatch()
{
    App app(application(), nullptr, testConfig(m_data.path()));
    // Everything is merged until the patch is first counted.
    QCOMPARE(int(app.nbUniverses()), 10);
    app.updateNbUniverses();
    QCOMPARE(int(app.nbUniverses()), 0);
    QCOMPARE(LogRecorder::count("nbUniverses = 0"), 1);

    FixtureMode *mode = app.fixtures()->cacheMode(makeMode("dimmer,pan,pan_fine"));
    app.fixtures()->addFixture(makeFixture(4, 511, mode, {}));
    app.updateNbUniverses();
    QCOMPARE(int(app.nbUniverses()), 5);
    QCOMPARE(LogRecorder::count("nbUniverses = 5"), 1);

    // With no universe counted the faders have no effect and the output
    // keeps what it held.
    app.fixtures()->reload();
    app.updateNbUniverses();
    app.lockDmxStream(true);
    app.dmxOutput()[7] = 99;
    app.lockDmxStream(false);
    QVERIFY(mergeSent(app, setFaders(app, {{7, 1}})));
    QCOMPARE(int(app.dmxOutputValue(7)), 99);
}

void TestDmxTick::artNetOnLoopback()
{
    HeldUdpPort artNetNode;
    QUdpSocket &node = artNetNode.socket;
    QVERIFY(artNetNode.port() != 0);

    App app(application(), nullptr, testConfigWithArtNet(m_data.path(), artNetNode.port()));
    Fixtures *fixtures = app.fixtures();
    FixtureMode *mode = fixtures->cacheMode(makeMode("dimmer,pan,pan_fine"));
    fixtures->addFixture(makeFixture(1, 1, mode, "127.0.0.1"));
    fixtures->addFixture(makeFixture(1, 100, mode, "127.0.0.1"));
    fixtures->addFixture(makeFixture(3, 1, mode, "127.0.0.1"));
    // Behind the end of universe 10.
    fixtures->addFixture(makeFixture(11, 1, mode, "127.0.0.1"));
    fixtures->addFixture(makeFixture(2, 1, mode, ""));
    app.updateNbUniverses();
    app.buildArtNetMap();
    ArtNetMap expected;
    expected.insert("127.0.0.1", {1, 3});
    QCOMPARE(app.artNetMap(), expected);

    // Nothing is due yet: ticks and interface repeats send no Art-Net.
    QTest::qWait(700);
    QVERIFY(!node.hasPendingDatagrams());

    // What the node receives, with when.
    QList<QPair<qint64, QByteArray>> packets;
    QElapsedTimer clock;
    clock.start();
    auto receive = [&](int atLeast) {
        while (node.hasPendingDatagrams())
            packets.append({clock.elapsed(), node.receiveDatagram().data()});
        return packets.size() >= atLeast;
    };

    setFaders(app, {{0, 11}, {511, 12}, {512, 13}, {1024, 14}, {1535, 15}});
    QTRY_VERIFY_WITH_TIMEOUT(receive(2), 10000);
    std::sort(packets.begin(), packets.end(),
        [](const auto &a, const auto &b) { return a.second.at(14) < b.second.at(14); });
    quint8 output[kMaxChannels];
    app.readDmxOutput(output, 0, kMaxChannels);
    const QByteArray header("Art-Net\0\x00\x50\x00\x0e\x00\x00", 14);
    for (int i = 0; i < 2; ++i) {
        const QByteArray &packet = packets.at(i).second;
        const int universe = i == 0 ? 1 : 3;
        QCOMPARE(packet.size(), 530);
        QCOMPARE(packet.left(14), header);
        QCOMPARE(int(packet.at(14)), universe - 1);
        QCOMPARE(packet.mid(15, 3), QByteArray("\x00\x02\x00", 3));
        QCOMPARE(packet.mid(18),
            QByteArray(reinterpret_cast<const char *>(output) + (universe - 1) * 512, 512));
    }
    QCOMPARE(int(quint8(packets.at(0).second.at(18))), 11);
    QCOMPARE(int(quint8(packets.at(0).second.at(18 + 511))), 12);
    QCOMPARE(int(quint8(packets.at(1).second.at(18))), 14);
    QCOMPARE(int(quint8(packets.at(1).second.at(18 + 511))), 15);

    // Nothing changes any more, yet the nodes hear every universe again
    // each second, so one that restarted lights up again. The spacing is
    // checked against the protocol's bounds, which load cannot break: never
    // early, and well within the 4 s after which nodes drop a universe.
    QTRY_VERIFY_WITH_TIMEOUT(receive(6), 15000);
    for (int i = 2; i < 6; ++i) {
        const QByteArray &packet = packets.at(i).second;
        const QByteArray &first = packets.at(packet.at(14) == 0 ? 0 : 1).second;
        QCOMPARE(packet, first);
    }
    for (int universe : {0, 2}) {
        QList<qint64> times;
        for (const auto &[time, packet] : std::as_const(packets)) {
            if (packet.at(14) == universe)
                times.append(time);
        }
        QVERIFY(times.size() >= 3);
        for (int i = 1; i < times.size(); ++i) {
            const qint64 gap = times.at(i) - times.at(i - 1);
            QVERIFY2(gap >= 900 && gap < 4000, qPrintable(QString::number(gap)));
        }
    }

    // A change still goes out at once, not at the next refresh.
    packets.clear();
    setFaders(app, {{0, 21}});
    auto changed = [&] {
        receive(1);
        return std::any_of(packets.cbegin(), packets.cend(),
            [](const auto &p) { return p.second.at(14) == 0 && quint8(p.second.at(18)) == 21; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(changed(), 10000);
}

// A lit fixture deleted, moved or sent to another node: the node it leaves
// hears its channels at 0, as it keeps the last levels it heard.
void TestDmxTick::nodesLetGoOfWhatLeavesThem_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("universe"); // A's, before the change
    QTest::addColumn<bool>("other"); // B lit on universe 2, at the same node

    QTest::newRow("deleted") << "delete" << 1 << true;
    QTest::newRow("moved to another universe") << "universe 3" << 1 << true;
    // The count of universes falls to 1: universe 2 is no longer merged.
    QTest::newRow("moved below the universes in use") << "universe 1" << 2 << false;
    QTest::newRow("moved within its universe") << "address 101" << 1 << true;
    QTest::newRow("its node's address changed") << "node 127.0.0.2" << 1 << true;
}

void TestDmxTick::nodesLetGoOfWhatLeavesThem()
{
    QFETCH(QString, change);
    QFETCH(int, universe);
    QFETCH(bool, other);

    // The changes are saved into the patch: a show of its own.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    HeldUdpPort artNetNode;
    QUdpSocket &node = artNetNode.socket;
    QVERIFY(artNetNode.port() != 0);
    const AppConfig config = testConfigWithArtNet(data.path(), artNetNode.port());
    App app(application(), nullptr, config);
    Fixtures *fixtures = app.fixtures();
    FixturesForm *form = app.fixturesForm();
    FixtureMode *mode = fixtures->cacheMode(makeMode("dimmer,pan,tilt"));
    const QString a = fixtures->addFixture(makeFixture(universe, 1, mode, "127.0.0.1"))->id;
    if (other)
        fixtures->addFixture(makeFixture(2, 1, mode, "127.0.0.1"))->selected = true;
    app.updateNbUniverses();
    app.buildArtNetMap();

    // The Fixtures screen lights A (the current fixture) and B (selected).
    form->setCurrentFixture(0);
    app.streamDMXFlags()[DmxMerge::FixturesEditor] = true;
    form->highliteFixture();
    form->play();

    // Every packet heard, in order, as its universe and A's three channels.
    QList<QPair<int, QByteArray>> heard;
    auto receive = [&] {
        while (node.hasPendingDatagrams()) {
            const QByteArray packet = node.receiveDatagram().data();
            if (packet.size() == ArtNet::kPacketSize)
                heard.append({packet.at(14) + 1, packet.mid(18, 3)});
        }
    };
    // The levels the node holds for A's first three channels of a universe.
    auto held = [&](int u) {
        receive();
        for (auto it = heard.crbegin(); it != heard.crend(); ++it) {
            if (it->first == u)
                return it->second;
        }
        return QByteArray();
    };
    const QByteArray lit("\x80\x80\x80", 3);
    const QByteArray dark(3, '\0');
    QTRY_COMPARE_WITH_TIMEOUT(held(universe), lit, 10000);
    if (other)
        QTRY_COMPARE_WITH_TIMEOUT(held(2), lit, 10000);

    // No tick runs while the patch changes, so no send of the old map can
    // carry the new patch's levels: the node hears of the change only from
    // the map that follows it.
    app.lockDmxStream(true);
    const QStringList words = change.split(' ');
    if (words.at(0) == "delete") {
        form->deleteFixture(a);
    } else {
        form->setCurrentFixture(0);
        QCOMPARE(form->getFixtureData().value("name"), fixtures->fixtureById(a)->name);
        if (words.at(0) == "universe")
            form->setFixtureUniverse(short(words.at(1).toInt()));
        else if (words.at(0) == "address")
            form->setFixtureAddress(short(words.at(1).toInt()));
        else
            form->setFixtureArtnetIp(words.at(1));
    }
    app.lockDmxStream(false);
    QTRY_COMPARE_WITH_TIMEOUT(held(universe), dark, 10000);
    // The fixture that stays is still lit where it is.
    if (other)
        QCOMPARE(held(2), lit);
    if (words.at(0) == "universe") {
        // Where A went the node hears it, once the highlight writes it there.
        const int now = words.at(1).toInt();
        form->setCurrentFixture(int(fixtures->fixturesList().size()) - 1);
        form->highliteFixture();
        QTRY_COMPARE_WITH_TIMEOUT(held(now), lit, 10000);
    }

    // A pair that left is heard no more once it has been let go of.
    if (words.at(0) == "address")
        return;
    QTest::qWait(1500);
    receive();
    qsizetype afterDark = -1;
    for (const auto &[u, levels] : std::as_const(heard)) {
        if (u != universe)
            continue;
        if (afterDark >= 0)
            ++afterDark;
        else if (levels == dark)
            afterDark = 0;
    }
    QCOMPARE(afterDark, 0);
}

void TestDmxTick::monitorReportsChangedChannelsInOrder()
{
    App app(application(), nullptr, testConfig(m_data.path()));
    QList<QList<int>> reported;
    connect(app.appForm(), &AppForm::dmxChannelChanged, this,
        [&reported](short universe, short channel, short value) {
            reported.append({universe, channel, value});
        });
    app.showDmxOutput(true);

    QVERIFY(mergeSent(app, setFaders(app, {{4000, 3}, {600, 2}, {5, 1}})));
    const QList<QList<int>> first = {{0, 5, 1}, {1, 88, 2}, {7, 416, 3}};
    QCOMPARE(reported, first);

    // Only what changed in the next due merge.
    reported.clear();
    QVERIFY(mergeSent(app, setFaders(app, {{5, 1}, {600, 20}, {5119, 4}})));
    const QList<QList<int>> second = {{1, 88, 20}, {9, 511, 4}};
    QCOMPARE(reported, second);

    // Off: nothing is reported.
    reported.clear();
    app.showDmxOutput(false);
    QVERIFY(mergeSent(app, setFaders(app, {{6, 1}})));
    QVERIFY(reported.isEmpty());
    QCOMPARE(int(app.dmxOutputValue(6)), 1);
}

// As the screens do it: a fader moves, switches flip and the output bars are
// read without holding the DMX stream, while the tick merges on its thread
// and the generator's worker publishes its layer on every tick. Under the
// race checker this shows each of them is shared safely; here, that the
// last move is what goes out.
void TestDmxTick::screensWorkWhileTheTickRuns()
{
    App app(application(), nullptr, testConfig(m_data.path()));
    FadersForm *faders = app.fadersForm();
    QVERIFY(faders->isPlaying());
    app.streamDMXFlags()[0] = true;
    app.showBeamsFlags()[3] = true;
    QElapsedTimer moving;
    moving.start();
    int value = 0;
    while (moving.elapsed() < 500) {
        value = value % 255 + 1;
        faders->setChannelValue(0, 5, short(value));
        app.streamDMXFlags()[3] = value % 2 == 0;
        QCOMPARE(faders->getDMXChannelsValue(0).size(), 512);
        QThread::msleep(1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(app.dmxOutputValue(5)), value, 10000);
}

// The tick wakes its workers rather than starting a thread for each job.
void TestDmxTick::workersLiveFromTickToTick()
{
    QMutex mutex;
    QList<QThread *> threads;
    QStringList names;
    JobLayer recorder("Generator", [&] {
        QMutexLocker locker(&mutex);
        threads.append(QThread::currentThread());
        names.append(QThread::currentThread()->objectName());
    });
    App app(application(), nullptr, testConfig(m_data.path()));
    app.lockDmxStream(true);
    app.dmxEngine()->setLayerSource(DmxMerge::Generator, &recorder);
    app.showBeamsFlags()[3] = true;
    app.lockDmxStream(false);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QMutexLocker locker(&mutex);
            return threads.size() >= 5;
        }(),
        10000);
    app.lockDmxStream(true);
    QCOMPARE(QSet<QThread *>(threads.cbegin(), threads.cend()).size(), 1);
    QCOMPARE(names.first(), QString("Generator"));
    app.lockDmxStream(false);
}

void TestDmxTick::overrunningWorkerIsNotStartedAgain()
{
    std::atomic<int> starts {0};
    std::atomic<bool> release {false};
    const QString line = "DMX 'Generator' thread not responding !";
    const int linesBefore = LogRecorder::count(line);
    {
        // Stops only when asked to, and then only once the test lets it.
        JobLayer stubborn("Generator", [&starts, &release] {
            ++starts;
            while (!QThread::currentThread()->isInterruptionRequested())
                QThread::msleep(2);
            while (!release)
                QThread::msleep(2);
        });
        App app(application(), nullptr, testConfig(m_data.path()));
        app.lockDmxStream(true);
        app.dmxEngine()->setLayerSource(DmxMerge::Generator, &stubborn);
        app.showBeamsFlags()[3] = true;
        app.lockDmxStream(false);

        QTRY_COMPARE_WITH_TIMEOUT(LogRecorder::count(line), linesBefore + 1, 15000);
        // The ticks go on while the worker still runs, without it.
        for (int i = 0; i < 5; ++i) {
            app.updateDmxOutput();
            QTRY_VERIFY_WITH_TIMEOUT(!app.dmxEngine()->dmxOutputDue(), 10000);
        }
        QCOMPARE(starts.load(), 1);
        QCOMPARE(LogRecorder::count(line), linesBefore + 1);

        // Once it has ended, a later tick starts it again.
        release = true;
        QTRY_COMPARE_WITH_TIMEOUT(starts.load(), 2, 10000);
        // Shutting down while it runs stops it and waits for it.
    }
    QVERIFY(starts >= 2);
}

void TestDmxTick::handOverScramblesForTheHardwareLibrary()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(FAKE_ORVANE_HARDWARE, folder.filePath("liborvane_hardware.so")));
    const QString log = folder.filePath("calls.log");
    qputenv("FAKE_ORVANE_LOG", log.toUtf8());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());

    // The fake library logs the first byte of what it receives: the byte
    // that the first scramble of universe 1 moves there.
    int channel = 0;
    while (DmxScrambler::target(DmxScrambler::First, channel) != 0)
        ++channel;
    {
        App app(application(), nullptr, testConfig(m_data.path()));
        // Unchanged output is handed over again at the repeat.
        QTRY_VERIFY_WITH_TIMEOUT(readLines(log).count("send_dmx 0") >= 2, 10000);
        setFaders(app, {{channel, 77}, {0, 5}});
        QTRY_VERIFY_WITH_TIMEOUT(readLines(log).contains("send_dmx 77"), 10000);
        // The output itself stays in channel order.
        QCOMPARE(int(app.dmxOutput()[channel]), 77);
        QCOMPARE(int(app.dmxOutput()[0]), 5);
    }
    QDir::setCurrent(previous);
    qunsetenv("FAKE_ORVANE_LOG");
    QCOMPARE(readLines(log).last(), QString("close"));
}

QTEST_MAIN(TestDmxTick)
#include "tst_dmx_tick.moc"
