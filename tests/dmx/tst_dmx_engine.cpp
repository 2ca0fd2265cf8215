// The DMX engine on its own: ticks driven by hand on a clock of the test's,
// layers and sinks of the test's. No port is opened and nothing waits for
// time to pass.

#include "AnalysedMode.h"
#include "DmxEngine.h"
#include "DmxLayerSource.h"
#include "DmxOutputSink.h"
#include "Fixtures.h"
#include "VisualiserPeer.h"

#include <QReadWriteLock>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
// What the engine handed over, call by call.
class RecordingSink : public DmxOutputSink
{
public:
    // One entry per send or idle call: the tick time the engine passed and a copy of the whole
    // kMaxChannels-byte output as it was at that call, so later ticks cannot change what an
    // earlier entry shows.
    struct Call
    {
        bool sent = false; // send (true) or idle (false)
        qint64 now = 0;
        QByteArray output;
        quint8 at(int channel) const { return quint8(output.at(channel)); }
    };

    // Only the number of fixtures in each patch handed over is kept, in call order.
    void patchChanged(const StableList<Fixture> &fixtures) override
    {
        patchedFixtures.append(int(fixtures.size()));
    }
    void send(const quint8 *output, qint64 nowMs) override { record(true, output, nowMs); }
    void idle(const quint8 *output, qint64 nowMs) override { record(false, output, nowMs); }

    QList<Call> calls;
    QList<int> patchedFixtures;

private:
    void record(bool sent, const quint8 *output, qint64 now)
    {
        calls.append({sent, now, QByteArray(reinterpret_cast<const char *>(output), kMaxChannels)});
    }
};

// A layer the test fills by hand: active() reports the playing field, and compute() records the
// thread it ran on and then runs onCompute, which lets a test change the layer during the engine's
// own tick.
class TestLayer : public DmxLayerSource
{
public:
    TestLayer(Kind kind, QString name)
        : m_kind(kind)
        , m_name(std::move(name))
    {
    }

    Kind kind() const override { return m_kind; }
    QString name() const override { return m_name; }
    const PublishedLayer &publishedLayer() const override { return m_published; }
    bool active() override { return playing; }
    void compute() override
    {
        computeThreads.append(QThread::currentThread());
        if (onCompute)
            onCompute();
    }

    // Marks the channel as set, stores its value cut to 8 bits and publishes the whole page, so
    // every earlier set on this layer is published again with it.
    void set(int channel, int value)
    {
        m_layer.set[channel] = 1;
        m_layer.value[channel] = quint8(value);
        m_published.publish(m_layer);
    }

    bool playing = false;
    std::function<void()> onCompute;
    QList<QThread *> computeThreads;

private:
    Kind m_kind;
    QString m_name;
    PageBuffer m_layer {};
    PublishedLayer m_published;
};

// A visualiser whose greeting the test switches through connected; it never gives a peer address.
class TestPeer : public VisualiserPeer
{
public:
    bool stagescopeConnected() const override { return connected; }
    bool stagescopePeer(Address *) const override { return false; }
    bool connected = false;
};

FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Wash");
}
} // namespace

class TestDmxEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dueTickSendsTheMergeAndOthersIdle();
    void editedLayersKeepTheirOutputsDue_data();
    void editedLayersKeepTheirOutputsDue();
    void computedLayerIsReadyBeforeTheMerge();
    void monitorReportsWhatTheMergeChanged();
    void patchChangesReachTheCountAndTheSinks();
    void visualiserFramesWaitForAPeer();

private:
    // One tick at the time given, in ms.
    void tickAt(qint64 now)
    {
        m_now = now;
        m_engine->tick();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ChannelPatch> m_patch;
    // The same lock goes to the fixtures and to the engine, together with the same patch.
    QReadWriteLock m_patchLock;
    std::unique_ptr<Fixtures> m_fixtures;
    std::unique_ptr<DmxEngine> m_engine;
    // The test object lives through every test function, so this sink outlasts each engine; init
    // empties it before it is added again.
    RecordingSink m_sink;
    // What the engine's clock returns; only tickAt changes it.
    qint64 m_now = 0;
    std::unique_ptr<TestLayer> m_faders;
};

void TestDmxEngine::init()
{
    m_patch = std::make_unique<ChannelPatch>();
    m_patch->clear();
    m_fixtures = std::make_unique<Fixtures>(m_patch.get(), &m_patchLock, m_dir.path() + "/");
    m_engine = std::make_unique<DmxEngine>(m_patch.get(), &m_patchLock);
    m_engine->setFixtures(m_fixtures.get());
    // The engine reads the time only through this clock, so a tick's time is whatever tickAt set
    // just before it.
    m_engine->setClock([this] { return m_now; });
    // Drops the calls and patch counts recorded by the previous test.
    m_sink = RecordingSink();
    m_engine->addSink(&m_sink);
    m_faders = std::make_unique<TestLayer>(DmxLayerSource::Kind::Edited, "Faders");
    // Every test starts with this edited layer in the faders slot; whether it reaches an output
    // depends on the stream flags each test sets.
    m_engine->setLayerSource(DmxMerge::Faders, m_faders.get());
}

void TestDmxEngine::cleanup()
{
    // Its workers end with it, before the layers they compute.
    m_engine.reset();
}

void TestDmxEngine::dueTickSendsTheMergeAndOthersIdle()
{
    // Both channel 0 and channel 5119 are set, so the merge is checked far from the start as well
    // as at it.
    m_faders->set(0, 7);
    m_faders->set(5119, 9);
    m_engine->streamDMXFlags()[DmxMerge::Faders] = true;

    // Nothing marked: the sinks hear the output they already have.
    tickAt(1000);
    QCOMPARE(m_sink.calls.size(), 1);
    QVERIFY(!m_sink.calls.at(0).sent);
    QCOMPARE(m_sink.calls.at(0).now, qint64(1000));
    QCOMPARE(m_sink.calls.at(0).at(0), quint8(0));

    // Marks the output for one merge: the tick at 1050 sends it, and the tick at 1100 only idles
    // with the same bytes.
    m_engine->updateDmxOutput();
    tickAt(1050);
    tickAt(1100);
    QCOMPARE(m_sink.calls.size(), 3);
    const RecordingSink::Call &merged = m_sink.calls.at(1);
    QVERIFY(merged.sent);
    QCOMPARE(merged.now, qint64(1050));
    QCOMPARE(merged.at(0), quint8(7));
    QCOMPARE(merged.at(5119), quint8(9));
    QCOMPARE(m_engine->dmxOutputValue(0), quint8(7));
    // Only one tick merges what was marked once.
    QVERIFY(!m_sink.calls.at(2).sent);
    QCOMPARE(m_sink.calls.at(2).output, merged.output);

    // A switch turned off takes the layer out of the next merge.
    m_engine->streamDMXFlags()[DmxMerge::Faders] = false;
    m_engine->updateDmxOutput();
    tickAt(1150);
    QVERIFY(m_sink.calls.last().sent);
    QCOMPARE(m_sink.calls.last().at(0), quint8(0));
    QCOMPARE(m_engine->dmxOutputValue(0), quint8(0));
}

void TestDmxEngine::editedLayersKeepTheirOutputsDue_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("toDmx");
    QTest::addColumn<bool>("to3D");
    QTest::addColumn<bool>("sends");
    QTest::addColumn<bool>("due3D");
    // sends is playing and toDmx, due3D is playing and to3D: a stopped layer is due nowhere,
    // whatever its flags.
    QTest::newRow("playing to both") << true << true << true << true << true;
    QTest::newRow("playing to DMX") << true << true << false << true << false;
    QTest::newRow("playing to 3D") << true << false << true << false << true;
    QTest::newRow("playing nowhere") << true << false << false << false << false;
    QTest::newRow("stopped") << false << true << true << false << false;
}

void TestDmxEngine::editedLayersKeepTheirOutputsDue()
{
    QFETCH(bool, playing);
    QFETCH(bool, toDmx);
    QFETCH(bool, to3D);
    QFETCH(bool, sends);
    QFETCH(bool, due3D);
    m_faders->playing = playing;
    m_engine->streamDMXFlags()[DmxMerge::Faders] = toDmx;
    m_engine->stream3DFlags()[DmxMerge::Faders] = to3D;

    // Every tick, not only the first.
    for (int tick = 0; tick < 3; ++tick)
        tickAt(tick * 50);
    QCOMPARE(m_sink.calls.size(), 3);
    for (const RecordingSink::Call &call : std::as_const(m_sink.calls))
        QCOMPARE(call.sent, sends);
    // No visualiser greeted: the frames stay due.
    QCOMPARE(m_engine->stagescopeOutputDue(), due3D);
}

void TestDmxEngine::computedLayerIsReadyBeforeTheMerge()
{
    TestLayer generator(DmxLayerSource::Kind::Computed, "Generator");
    int computed = 0;
    // Sets channel 5 to the compute count and marks the output from inside compute, so the sent
    // byte equals the tick number only if the compute finished before that same tick's merge.
    generator.onCompute = [&] {
        ++computed;
        generator.set(5, computed);
        m_engine->updateDmxOutput();
    };
    m_engine->setLayerSource(DmxMerge::Generator, &generator);
    m_engine->streamDMXFlags()[DmxMerge::Generator] = true;
    FixtureMode *mode = m_fixtures->cacheMode(makeMode("dimmer,red,green,blue,white,amber"));
    Fixture fixture;
    fixture.universe = 1;
    fixture.address = 1;
    fixture.start = 0;
    fixture.mode = mode;
    m_fixtures->addFixture(fixture);

    // Not active: never computed.
    tickAt(0);
    QCOMPARE(computed, 0);
    QVERIFY(!m_sink.calls.last().sent);

    generator.playing = true;
    for (int tick = 1; tick <= 3; ++tick) {
        tickAt(tick * 50);
        QCOMPARE(computed, tick);
        QVERIFY(m_sink.calls.last().sent);
        QCOMPARE(int(m_sink.calls.last().at(5)), tick);
    }
    // On a worker of its own, the same from tick to tick.
    QCOMPARE(generator.computeThreads.size(), 3);
    QVERIFY(generator.computeThreads.first() != QThread::currentThread());
    QCOMPARE(
        QSet<QThread *>(generator.computeThreads.cbegin(), generator.computeThreads.cend()).size(),
        1);
    // The generator is local: the engine and its compute worker must end here, before it goes out
    // of scope, since cleanup runs after it is gone.
    m_engine.reset();
}

void TestDmxEngine::monitorReportsWhatTheMergeChanged()
{
    QList<QList<int>> reported;
    m_engine->setMonitor([&reported](short universe, short channel, short value) {
        reported.append({universe, channel, value});
    });
    m_engine->streamDMXFlags()[DmxMerge::Faders] = true;
    m_engine->showDmxOutput(true);

    m_faders->set(4000, 3);
    m_faders->set(600, 2);
    m_faders->set(5, 1);
    m_engine->updateDmxOutput();
    tickAt(50);
    // Reported in channel order, not in set order, each as a universe and a channel within it: 600
    // is 512 + 88 in universe 1, and 4000 is 7 × 512 + 416 in universe 7.
    const QList<QList<int>> first = {{0, 5, 1}, {1, 88, 2}, {7, 416, 3}};
    QCOMPARE(reported, first);

    reported.clear();
    // Channel 5 gets the value it already holds, so only the change at 600 is reported.
    m_faders->set(5, 1);
    m_faders->set(600, 20);
    m_engine->updateDmxOutput();
    tickAt(100);
    const QList<QList<int>> second = {{1, 88, 20}};
    QCOMPARE(reported, second);

    reported.clear();
    // With the display off nothing is reported, yet the merge still updates the output, as channel
    // 6 shows.
    m_engine->showDmxOutput(false);
    m_faders->set(6, 1);
    m_engine->updateDmxOutput();
    tickAt(150);
    QVERIFY(reported.isEmpty());
    QCOMPARE(m_engine->dmxOutputValue(6), quint8(1));
}

void TestDmxEngine::patchChangesReachTheCountAndTheSinks()
{
    // Everything is merged until the patch is first counted.
    QCOMPARE(int(m_engine->nbUniverses()), kMaxUniverses);
    FixtureMode *mode = m_fixtures->cacheMode(makeMode("dimmer,pan,pan_fine"));
    Fixture fixture;
    // Start 512 is the first channel of the second universe, so counting the patch gives 2
    // universes.
    fixture.universe = 2;
    fixture.address = 1;
    fixture.start = 512;
    fixture.mode = mode;
    m_fixtures->addFixture(fixture);
    m_engine->updateNbUniverses();
    QCOMPARE(int(m_engine->nbUniverses()), 2);
    m_engine->buildArtNetMap();
    // Building the map hands the patch to each sink: one call, with one fixture.
    QCOMPARE(m_sink.patchedFixtures, QList<int>({1}));

    // Channels of the universes behind the count keep what they held.
    m_engine->streamDMXFlags()[DmxMerge::Faders] = true;
    m_faders->set(1023, 4);
    // 1023 is the last channel of the second universe and is merged; 1024 is the first of the
    // third, past the count, and keeps its 0.
    m_faders->set(1024, 5);
    m_engine->updateDmxOutput();
    tickAt(50);
    QCOMPARE(m_sink.calls.last().at(1023), quint8(4));
    QCOMPARE(m_sink.calls.last().at(1024), quint8(0));
}

void TestDmxEngine::visualiserFramesWaitForAPeer()
{
    TestPeer peer;
    m_engine->setVisualiser(&peer);
    // Marks the visualiser frames due; with no peer greeted, the tick at 50 leaves them due.
    m_engine->updateStagescopeOutput();
    tickAt(50);
    QVERIFY(m_engine->stagescopeOutputDue());

    // Once a peer greeted, the tick hands the frames to its sender.
    peer.connected = true;
    tickAt(100);
    QVERIFY(!m_engine->stagescopeOutputDue());
    // The peer is local, so the engine must end before it does.
    m_engine.reset();
}

QTEST_GUILESS_MAIN(TestDmxEngine)
#include "tst_dmx_engine.moc"
