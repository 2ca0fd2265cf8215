/*
 * Exercises the Live engine through Qt Test slots. Each slot runs on a fresh fixture store,
 * generator, boards project and engine, which init builds and wires together through
 * Live::Services. The engine's clock is the member m_now, so time moves only when cycle() computes
 * a frame and adds 50 ms. addScene lists a scene starting at that time, with the page buffer's
 * current levels as its snapshot and a BoardItem pointing at it. Assertions read the page buffer's
 * value and set arrays through level and flag, while handler lambdas record chases and releases.
 * Two slots leave this harness: one runs a second engine on its own clock while WallClock shifts
 * the system time, and one drives a whole App and its DMX output.
 */
#include "AnalysedMode.h"
#include "App.h"
#include "BoardTypes.h"
#include "BoardsForm.h"
#include "DmxTypes.h"
#include "Fixtures.h"
#include "Generator.h"
#include "Live.h"
#include "WallClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QReadWriteLock>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include "TestConfig.h"
#include <limits>
#include <memory>
#include <thread>

namespace {
FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Model");
}

// Times run over one pass from 0 to 65535, and y is a 16-bit level whose high byte lands on the
// coarse channel; faderSlider uses 32768 as the middle of the pass.
GeneratorPoint point(qint32 time, qint32 y, qint32 transition = GeneratorPoint::TransitionPoint)
{
    GeneratorPoint p;
    p.time = time;
    p.y = y;
    p.transition = transition;
    return p;
}

// A single channel held at one 16-bit value.
QList<GeneratorPoint> constant(qint32 y)
{
    return {point(0, y), point(65535, y)};
}

using ChannelPoints = QList<QPair<QString, QList<GeneratorPoint>>>;

// The fixture "1" of every test: a 16-bit dimmer and a gobo wheel.
constexpr int kDimmer = 0;
// These are page buffer indices: fixture 1 starts at 0 and its mode lists dimmer, dimmer_fine and
// gobo in that order, so a 16-bit dimmer value v reads as v >> 8 at 0 and v & 0xff at 1.
constexpr int kDimmerFine = 1;
constexpr int kGobo = 2;
} // namespace

// Each data-driven slot has a _data slot that QTest runs first to fill its rows, and init and
// cleanup run around every row.
class TestLive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Mixing
    void mixingFollowsListOrder();
    void merges_data();
    void merges();
    void faderSlider_data();
    void faderSlider();
    void fadeIn();
    void fadeOut();

    // Time and tempo
    void speed_data();
    void speed();
    void tempoCounters();
    void stepModes_data();
    void stepModes();
    void shiftStepsStayInRange_data();
    void shiftStepsStayInRange();
    void shiftStepsBackFollowTheCurve();

    // Board entries
    void dimmerAndChannelFaders();
    void colourAndSpotBoards();

    // Ending scenes
    void durationEnds();
    void loops_data();
    void loops();
    void endedSceneFadesOut();
    void releaseOfAnEndedScene_data();
    void releaseOfAnEndedScene();
    void callbacksMayEndOtherListedScenes();
    void emptyDmxClearsTheLayer();
    void channelFadersRunningOutClearTheLayer();
    void placeholderStopsThePlayerOnTheGuiThread();
    void wallClockSetDuringAChase_data();
    void wallClockSetDuringAChase();

    // Timeline
    void timeLineRun_data();
    void timeLineRun();
    void timeLineScenes();

    // With App: the tick, the merge and the outputs
    void runsOnTheDmxTick();

private:
    Fixture *addFixture(const QString &id, int start, const QString &channels);
    LiveScene &addScene(const ChannelPoints &channels, qint64 duration = 1000,
        const QStringList &fixtureIds = {"1"});
    // Makes the scene move only by shift steps of its gobo channel, which
    // has this shift, in the tempo mode and step given.
    static void stepByShift(LiveScene &scene, quint8 mode, float step, float shift);
    void cycle(int count = 1);
    // Reads the live layer's 8-bit output for a 0-based page channel, whatever scenes, faders or
    // boards put there.
    int level(int channel) const { return m_live->pageBuffer()->value[channel]; }
    // Nonzero when the live layer claims the channel; an unclaimed channel keeps flag 0 even when
    // its value reads 0.
    int flag(int channel) const { return m_live->pageBuffer()->set[channel]; }
    // What the boards handler does: ends the item's scene.
    void installRelease();

    std::unique_ptr<ChannelPatch> m_patch;
    QReadWriteLock m_lock;
    std::unique_ptr<Fixtures> m_store;
    std::unique_ptr<Generator> m_generator;
    std::unique_ptr<BoardsProject> m_project;
    std::unique_ptr<Live> m_live;
    // The engine's clock in milliseconds, read through the lambda that init gives to setClock;
    // only cycle() and direct writes move it.
    qint64 m_now = 0;
    QStringList m_released; // "<id>" or "<id>!" for a forced release
    // Ids passed to chaseNext, in call order.
    QStringList m_chased;
};

void TestLive::init()
{
    m_patch = std::make_unique<ChannelPatch>();
    m_patch->clear();
    m_store = std::make_unique<Fixtures>(m_patch.get(), &m_lock, QString());
    m_generator = std::make_unique<Generator>(nullptr, m_store.get());
    m_project = std::make_unique<BoardsProject>();
    m_live = std::make_unique<Live>(nullptr);
    // Stops the engine's BPM timer so the BPM counter moves only on the bpmTick calls the slots
    // make.
    m_live->bpmTimer().stop();
    Live::Services services;
    services.fixtures = m_store.get();
    services.generator = m_generator.get();
    services.channelPatch = m_patch.get();
    services.patchLock = &m_lock;
    services.project = m_project.get();
    services.nbUniverses = 1;
    m_live->setServices(services);
    // The clock starts well above zero; scenes take it as their startTime and each cycle adds 50
    // ms.
    m_now = 1000000;
    m_live->setClock([this] { return m_now; });
    m_released.clear();
    m_chased.clear();
    // Every slot starts with fixture 1 at page channel 0, which kDimmer, kDimmerFine and kGobo
    // index.
    addFixture("1", 0, "dimmer,dimmer_fine,gobo");
}

void TestLive::cleanup()
{
    // The engine goes first because Services handed it raw pointers to the project, generator,
    // store and patch; m_patch lives on until the next init replaces it.
    m_live.reset();
    m_project.reset();
    m_generator.reset();
    m_store.reset();
}

Fixture *TestLive::addFixture(const QString &id, int start, const QString &channels)
{
    Fixture fixture;
    fixture.id = id;
    fixture.universe = 1;
    // The address is 1-based; start is the 0-based page channel of the fixture's first channel.
    fixture.address = qint16(start + 1);
    fixture.start = qint16(start);
    fixture.mode = m_store->cacheMode(makeMode(channels));
    return m_store->addFixture(fixture);
}

LiveScene &TestLive::addScene(
    const ChannelPoints &channels, qint64 duration, const QStringList &fixtureIds)
{
    LiveScene scene;
    scene.startTime = m_now;
    // Named after the count of listed scenes, so the first scene of a slot is item0, the id that
    // the release handlers and item lookups use.
    scene.itemId = QString("item%1").arg(m_live->getScenes().size());
    GeneratorProject &project = scene.project;
    // Duration is one pass of the curve in milliseconds; LiveScene::duration, which ends the
    // scene, is separate and set by the slots.
    project.Duration = duration;
    for (const QString &id : fixtureIds) {
        GeneratorFixture member;
        m_generator->initFixture(member, id);
        project.fixtures.append(member);
    }
    project.renumberFixtures();
    m_generator->createChannels(project, false);
    project.initFixturesPoints();
    // Each named channel gets the points on the project channel and on every member fixture, and
    // is selected. A name the mode lacks stops the run with qFatal, and when names repeat the last
    // match is used.
    for (const auto &[name, points] : channels) {
        GeneratorChannel *channel = nullptr;
        for (GeneratorChannel &c : project.channels) {
            if (c.name == name)
                channel = &c;
        }
        if (!channel)
            qFatal("no channel %s", qPrintable(name));
        channel->points = points;
        channel->Selected = true;
        for (GeneratorFixture &f : project.fixtures)
            f.channels[channel->index].points = points;
    }
    // The engine's mutex guards the list and the page buffer while the snapshot is taken and the
    // scene is listed.
    QMutexLocker locker(&m_live->mutex());
    scene.snapshot.fill(0);
    // The snapshot is the first 512 levels of the page buffer as they stand now; fades start from
    // it, as the 40 in fadeIn's snapshot shows.
    std::memcpy(scene.snapshot.data(), m_live->pageBuffer()->value, 512);
    m_live->getScenes().push_back(std::move(scene));
    // Slots hold this reference across later addScene calls, so they rely on listed scenes staying
    // in place as others are added.
    LiveScene &listed = m_live->getScenes().back();
    BoardItem item;
    item.id = listed.itemId;
    // The item points at the listed scene, not the local one; the release handler finds the scene
    // through it, and the pointer is cleared when the scene ends.
    item.scene = &listed;
    m_project->items.insert(item);
    return listed;
}

void TestLive::stepByShift(LiveScene &scene, quint8 mode, float step, float shift)
{
    // Speed 0 keeps the clock from moving the play time, so only steps move it; each step moves it
    // by shift percent of the pass, so 10 of 1000 ms gives 100.
    scene.speed = 0;
    scene.speedMode = mode;
    scene.speedStep = step;
    scene.speedTrigger = 2;
    for (GeneratorChannel &c : scene.project.channels) {
        if (c.name == "gobo") {
            // The gobo channel becomes the main channel, whose Shift sets the step.
            scene.mainChannel = c.index;
            c.Shift = shift;
        }
    }
}

void TestLive::cycle(int count)
{
    // Each cycle computes one frame at the current time and then advances the clock, so the first
    // frame of a scene added just before falls at 0 ms after its start.
    for (int i = 0; i < count; ++i) {
        m_live->computeDmx();
        m_now += 50;
    }
}

void TestLive::installRelease()
{
    Live::Handlers handlers;
    // Returning false means no chase takes over, so an ended scene is released.
    handlers.chaseNext = [this](const QString &id) {
        m_chased << id;
        return false;
    };
    // Records the id, with ! for a forced release, and removes the item's scene as the boards
    // handler would, which may start its fade-out.
    handlers.releaseButton = [this](const QString &id, bool force) {
        m_released << (force ? id + "!" : id);
        if (BoardItem *item = m_project->items.value(id))
            m_live->removeScene(item->scene);
    };
    m_live->setHandlers(handlers);
}

// ---- Mixing ----

void TestLive::mixingFollowsListOrder()
{
    addScene({{"gobo", constant(50 << 8)}});
    addScene({{"gobo", constant(60 << 8)}});
    cycle();
    // The later-listed scene is mixed last, so its 60 wins over 50.
    QCOMPARE(level(kGobo), 60);
    QCOMPARE(flag(kGobo), 1);
    // The order of the list, not of the starts, decides.
    m_live->getScenes().reverse();
    cycle();
    QCOMPARE(level(kGobo), 50);
    // Channels no scene drives stay out of the layer.
    QCOMPARE(flag(10), 0);
}

void TestLive::merges_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("htp");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("below"); // 16-bit value of an earlier scene; -1: none
    QTest::addColumn<int>("frame"); // 16-bit value of the scene
    QTest::addColumn<int>("expected"); // 16-bit result (coarse * 256 + fine)

    QTest::newRow("htp under") << "gobo" << true << false << (150 << 8) << (100 << 8) << (150 << 8);
    QTest::newRow("htp over") << "gobo" << true << false << (150 << 8) << (200 << 8) << (200 << 8);
    QTest::newRow("latest under") << "gobo" << false << false << (150 << 8) << (100 << 8)
                                  << (100 << 8);
    // The dimmer rows fit below + frame - 32767, clamped at 0: 40000 + 32768 - 32767 = 40001,
    // 40000 + 0 - 32767 = 7233, and 1000 + 0 - 32767 gives 0.
    QTest::newRow("relative 128/0 raises by 1")
        << "dimmer" << false << true << 40000 << 32768 << 40001;
    QTest::newRow("relative 127/255 leaves")
        << "dimmer" << false << true << 40000 << 32767 << 40000;
    QTest::newRow("relative 0 lowers") << "dimmer" << false << true << 40000 << 0 << 7233;
    QTest::newRow("relative 0 clamps") << "dimmer" << false << true << 1000 << 0 << 0;
    // The gobo has no fine channel and fits coarse below + coarse frame - 128: 130 + 100 - 128 =
    // 102, and with nothing below, 100 - 128 clamps to 0.
    QTest::newRow("relative no fine over 130")
        << "gobo" << false << true << (130 << 8) << (100 << 8) << (102 << 8);
    QTest::newRow("relative no fine over 0") << "gobo" << false << true << -1 << (100 << 8) << 0;
    // With htp, the higher of that sum and the level below wins: 202 over 130, but 130 over 102.
    QTest::newRow("relative htp raises")
        << "gobo" << true << true << (130 << 8) << (200 << 8) << (202 << 8);
    QTest::newRow("relative htp keeps")
        << "gobo" << true << true << (130 << 8) << (100 << 8) << (130 << 8);
}

void TestLive::merges()
{
    QFETCH(QString, channel);
    QFETCH(bool, htp);
    QFETCH(bool, relative);
    QFETCH(int, below);
    QFETCH(int, frame);
    QFETCH(int, expected);

    // A below of -1 lists no earlier scene.
    if (below >= 0)
        addScene({{channel, constant(below)}});
    LiveScene &scene = addScene({{channel, constant(frame)}});
    scene.htp = htp;
    scene.relative = relative;
    cycle();
    // Only the dimmer has a fine channel to check.
    const int coarse = channel == "gobo" ? kGobo : kDimmer;
    QCOMPARE(level(coarse), expected >> 8);
    QCOMPARE(flag(coarse), 1);
    if (channel == "dimmer")
        QCOMPARE(level(kDimmerFine), expected & 0xff);
}

void TestLive::faderSlider_data()
{
    QTest::addColumn<int>("faderValue");
    QTest::addColumn<int>("expected");
    QTest::newRow("100: the end level") << 100 << 255;
    QTest::newRow("0: the frame") << 0 << 0;
    // The rows fit 255 * faderValue / 100 rounded down, giving 84 for 33, between the frame's 0
    // and the end level 255.
    QTest::newRow("33: a third of the way") << 33 << 84;
}

void TestLive::faderSlider()
{
    QFETCH(int, faderValue);
    QFETCH(int, expected);
    // From 0 up to 255 at the middle, held there: the curve ends at 255.
    LiveScene &scene = addScene({{"gobo",
        {point(0, 0, GeneratorPoint::TransitionLine), point(32768, 65280), point(65535, 65280)}}});
    scene.faderSlider = true;
    scene.faderValue = qint16(faderValue);
    cycle(3);
    QCOMPARE(level(kGobo), expected);
    // The slider holds the play time.
    QCOMPARE(scene.project.time, qint64(0));
}

void TestLive::fadeIn()
{
    // The layer below the fade: 40 on the dimmer.
    addScene({{"dimmer", constant(40 << 8)}});
    cycle();
    // This scene is listed after a cycle, so its snapshot holds the 40 of the scene below.
    LiveScene &scene = addScene({{"dimmer", constant(200 << 8)}, {"gobo", constant(90 << 8)}});
    scene.fadeIn = true;
    scene.fadingIn = true;
    scene.fadeInTime = 3000;
    QCOMPARE(int(scene.snapshot[kDimmer]), 40);

    cycle();
    QCOMPARE(level(kDimmer), 40); // the snapshot
    QCOMPARE(level(kGobo), 90); // not an intensity channel: the frame
    cycle(58);
    // After 59 cycles of 50 ms, the fade has run 2950 of its 3000 ms.
    QCOMPARE(scene.fadeElapsed, 2950);
    cycle();
    // 40 * 256 + (200 - 40) * 256 * 2950 / 3000
    const int v = 10240 + 40960 * 2950 / 3000;
    // 50517 is 197 * 256 + 85, so coarse 197 and fine 85.
    QCOMPARE(level(kDimmer), v >> 8);
    QCOMPARE(level(kDimmerFine), v & 0xff);
    // The play time stays at 0 while the fade runs, and moves on only once the fade has ended, by
    // 50 ms the cycle after.
    QCOMPARE(scene.project.time, qint64(0));
    cycle();
    QCOMPARE(level(kDimmer), 200);
    QCOMPARE(level(kDimmerFine), 0);
    QCOMPARE(scene.project.time, qint64(50));
}

void TestLive::fadeOut()
{
    installRelease();
    LiveScene &scene = addScene({{"dimmer", constant(200 << 8)}});
    scene.fadeOut = true;
    scene.fadeOutTime = 1000;
    cycle();
    // With fadeOut set, removal starts the fade instead of unlisting the scene, and the snapshot
    // takes the current 200.
    m_live->removeScene(&scene);
    QVERIFY(scene.fadingOut);
    QCOMPARE(int(scene.snapshot[kDimmer]), 200);
    cycle(5);
    // Five fade cycles reach 200 ms of 1000, so 200 - 200 * 200 / 1000 = 160.
    QCOMPARE(level(kDimmer), 200 - 200 * 200 / 1000);
    cycle();
    QCOMPARE(level(kDimmer), 150); // at 250 ms of 1000
    const qint64 time = scene.project.time;
    cycle(13);
    QCOMPARE(m_live->getScenes().size(), std::size_t(1));
    // Nineteen fade cycles in, the scene is still listed and its play time has not moved.
    QCOMPARE(scene.project.time, time);
    // The fade ends it: the last fade cycle reaches 1000 ms.
    cycle();
    QVERIFY(m_live->getScenes().empty());
    // The item's scene pointer is cleared together with the scene.
    QVERIFY(!m_project->items.value("item0")->scene);

    // A second release while the fade runs ends the scene at once.
    LiveScene &again = addScene({{"dimmer", constant(200 << 8)}});
    again.fadeOut = true;
    again.fadeOutTime = 1000;
    cycle();
    m_live->removeScene(&again);
    QCOMPARE(m_live->getScenes().size(), std::size_t(1));
    m_live->removeScene(&again);
    QVERIFY(m_live->getScenes().empty());
    // An entry that is not listed is ignored.
    LiveScene stray;
    m_live->removeScene(&stray);
}

// ---- Time and tempo ----

void TestLive::speed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("masterFrom"); // 1: no master named
    QTest::addColumn<int>("masterValue");
    QTest::addColumn<int>("advance");

    // advance is the play milliseconds per 50 ms cycle, 50 * speed / 100 rounded down, so 12 for
    // speed 25.
    QTest::newRow("100") << 100 << 1 << 0 << 50;
    QTest::newRow("25") << 25 << 1 << 0 << 12;
    QTest::newRow("400") << 400 << 1 << 0 << 200;
    // The ends of a -400..400 master match speeds 25 and 400, and 50 on 0..100 advances as speed
    // 50 does; a master name with no item behind it leaves the scene's own speed.
    QTest::newRow("master -400 of -400..400") << 100 << -400 << -400 << 12;
    QTest::newRow("master 400 of -400..400") << 100 << -400 << 400 << 200;
    QTest::newRow("master 50 of 0..100") << 100 << 0 << 50 << 25;
    QTest::newRow("master naming nothing") << 100 << 2 << 0 << 50;
}

void TestLive::speed()
{
    QFETCH(int, speed);
    QFETCH(int, masterFrom);
    QFETCH(int, masterValue);
    QFETCH(int, advance);

    LiveScene &scene = addScene({{"gobo", constant(100 << 8)}});
    scene.speed = qint16(speed);
    // masterFrom 1 names no master, and 2 names one with no item behind it.
    if (masterFrom != 1) {
        scene.masterSpeed = "speed";
        if (masterFrom != 2) {
            BoardItem master;
            master.id = "speed";
            master.faderType = 1;
            master.from = qint16(masterFrom);
            master.to = masterFrom == 0 ? 100 : 400;
            master.value = qint16(masterValue);
            m_project->items.insert(master);
        }
    }
    cycle();
    QCOMPARE(scene.project.time, qint64(advance));
    cycle(3);
    // Four cycles at speed 25 give 48, not 50: the half millisecond of each cycle is not carried
    // over.
    QCOMPARE(scene.project.time, qint64(4 * advance));
}

void TestLive::tempoCounters()
{
    QList<int> beat;
    for (int i = 0; i < 5; ++i) {
        beat << m_live->beatStep();
        m_live->beatTick();
    }
    // The beat counter climbs to the beat's last quarter and holds there until syncBeat moves it
    // on to 4.
    QCOMPARE(beat, QList<int>({0, 1, 2, 3, 3}));
    m_live->syncBeat("tap");
    QCOMPARE(int(m_live->beatStep()), 4);

    // The BPM counter runs freely round its 16 quarters.
    for (int i = 0; i < 17; ++i)
        m_live->bpmTick();
    // Seventeen ticks from 0 wrap past 16 back to 1.
    QCOMPARE(int(m_live->bpmStep()), 1);

    // The snap table: the first quarter of the next beat.
    const QList<int> expected = {4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0};
    for (int step = 0; step < 16; ++step)
        QCOMPARE(int(Live::nextBeatStart(quint8(step))), expected.at(step));
    // A step outside the range comes back unchanged.
    QCOMPARE(int(Live::nextBeatStart(16)), 16);
}

void TestLive::stepModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("steps"); // over 16 quarters

    // Steps of 2, 1, 0.5 and 0.25 fire every 8, 4 and 2 quarters and on each quarter; 0.75 fires
    // on none of the 16.
    QTest::newRow("beat 2: every 8th quarter") << 1 << 2.0 << 2;
    QTest::newRow("beat 1") << 1 << 1.0 << 4;
    QTest::newRow("beat 0.5") << 1 << 0.5 << 8;
    QTest::newRow("beat 0.25: every change") << 1 << 0.25 << 16;
    QTest::newRow("beat 0.75: never") << 1 << 0.75 << 0;
    QTest::newRow("bpm 2") << 2 << 2.0 << 2;
    QTest::newRow("bpm 0.25") << 2 << 0.25 << 16;
}

void TestLive::stepModes()
{
    QFETCH(int, mode);
    QFETCH(double, step);
    QFETCH(int, steps);

    // Each step moves the play time on by the shift: 10 % of 1000 ms.
    LiveScene &scene = addScene({{"gobo", constant(100 << 8)}}, 1000);
    // Beat or BPM mode with the row's step, moving the play time 100 ms a step.
    stepByShift(scene, quint8(mode), float(step), 10);
    for (int quarter = 1; quarter <= 16; ++quarter) {
        if (mode == 1) {
            // The beat counter holds on a beat's last quarter until a tap.
            if (quarter % 4 == 0)
                m_live->syncBeat(QString());
            else
                m_live->beatTick();
        } else {
            m_live->bpmTick();
        }
        cycle(2); // a quarter spans cycles; only its change counts
    }
    // Only steps moved the play time, 100 ms each, because speed 0 holds it otherwise.
    QCOMPARE(scene.project.time, qint64(steps * 100));
}

// A shift from a file may be any real: a step moves the play time by a
// bounded amount, or not at all.
void TestLive::shiftStepsStayInRange_data()
{
    QTest::addColumn<float>("shift");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("expected");

    // Steps are capped at 2^40 ms either way; NaN and infinite shifts leave the time where it was.
    constexpr qint64 bound = qint64(1) << 40;
    QTest::newRow("10 % of 1000 ms") << 10.0f << qint64(1000) << qint64(0) << qint64(100);
    QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << qint64(1000) << qint64(7)
                         << qint64(7);
    QTest::newRow("inf") << std::numeric_limits<float>::infinity() << qint64(1000) << qint64(7)
                         << qint64(7);
    QTest::newRow("-inf") << -std::numeric_limits<float>::infinity() << qint64(1000) << qint64(7)
                          << qint64(7);
    QTest::newRow("1e30") << 1e30f << qint64(1000) << qint64(7) << 7 + bound;
    QTest::newRow("-1e30") << -1e30f << qint64(1000) << qint64(7) << 7 - bound;
    // The end of a 16-bit slider on the longest pass is not bounded.
    QTest::newRow("32767 of the longest pass") << 32767.0f << qint64(2147483647) << qint64(0)
                                               << qint64(float(2147483647) * 32767.0f / 100.0f);
    // Near the end of its range the time is first taken back by whole passes.
    const qint64 late = std::numeric_limits<qint64>::max() - 5;
    // late % 1000 is 802, so the time is reduced to 802 within the pass before the capped step is
    // added.
    QTest::newRow("late") << 1e30f << qint64(1000) << late << late % 1000 + bound;
}

void TestLive::shiftStepsStayInRange()
{
    QFETCH(float, shift);
    QFETCH(qint64, duration);
    QFETCH(qint64, start);
    QFETCH(qint64, expected);

    LiveScene &scene = addScene({{"gobo", constant(100 << 8)}}, duration);
    // BPM mode at 0.25 steps on every change of the BPM quarter.
    stepByShift(scene, 2, 0.25f, shift);
    scene.project.time = start;
    // One quarter change, then one cycle that applies its step.
    m_live->bpmTick();
    cycle();
    QCOMPARE(scene.project.time, expected);
    // The scene still computes its frame there.
    QCOMPARE(level(kGobo), 100);
}

// Shift steps back take the play time below 0 and keep it there: each
// fixture still follows the curve, a quarter of the pass behind the one
// before it, step after step.
void TestLive::shiftStepsBackFollowTheCurve()
{
    for (int k = 1; k < 4; ++k)
        addFixture(QString::number(k + 1), 10 * k, "gobo");
    // A level for each quarter of the pass: 10, 20, 30, 40.
    QList<GeneratorPoint> quarters;
    for (int q = 0; q < 4; ++q)
        quarters << point(16384 * q, (10 * (q + 1)) << 8);
    quarters << point(65535, 40 << 8);
    // A 4000 ms pass for four fixtures, so each quarter lasts 1000 ms.
    LiveScene &scene = addScene({{"gobo", quarters}}, 4000, {"1", "2", "3", "4"});
    // A shift of -25 on 4000 ms steps the time back by 1000 ms, one quarter.
    stepByShift(scene, 2, 0.25f, -25);
    // 500 ms lies in the first quarter, level 10.
    scene.project.time = 500;

    const int gobo[4] = {kGobo, 10, 20, 30};
    for (int step = 0; step < 8; ++step) {
        // The frame at 500 - 1000 x step, then the step back.
        m_live->bpmTick();
        cycle();
        for (int k = 0; k < 4; ++k) {
            // Fixture k lags k quarters and each step goes back one more; adding 4 before the
            // second % keeps the index nonnegative. For step 1 and fixture 0, (-1 % 4 + 4) % 4 =
            // 3, level 40, since -500 ms lies in the pass's last quarter.
            const int quarter = ((-step - k) % 4 + 4) % 4;
            QCOMPARE(level(gobo[k]), 10 * (quarter + 1));
        }
    }
    QCOMPARE(scene.project.time, qint64(500 - 8 * 1000));
}

// ---- Board entries ----

void TestLive::dimmerAndChannelFaders()
{
    addFixture("2", 10, "dimmer,gobo");
    addScene({{"gobo", constant(201 << 8)}});
    LiveFader dimmer;
    // At -50 the driven gobo value of 201 reads 101; at -100 it reads 0.
    dimmer.value = -50;
    dimmer.channels.insert("1,gobo", {"1", "gobo"});
    dimmer.channels.insert("2,gobo", {"2", "gobo"}); // driven by nothing
    dimmer.channels.insert("9,gobo", {"9", "gobo"}); // no such fixture
    m_live->getDimmerFaders().push_back(dimmer);
    cycle();
    QCOMPARE(level(kGobo), 101);
    // Fixture 2's gobo at channel 11 is driven by nothing, and the dimmer fader neither claims nor
    // sets it.
    QCOMPARE(flag(11), 0);
    QCOMPARE(level(11), 0);
    m_live->getDimmerFaders().back().value = -100;
    cycle();
    QCOMPARE(level(kGobo), 0);

    // Channel faders come after the dimmer faders and are not dimmed.
    LiveFader channel;
    // At 50, the channel fader sets 127 on fixture 1's gobo despite the dimmer fader at -100, and
    // on fixture 2's dimmer at 10; the unknown channel name is passed over.
    channel.value = 50;
    channel.channels.insert("1,gobo", {"1", "gobo"});
    channel.channels.insert("2,dimmer", {"2", "dimmer"});
    channel.channels.insert("2,nothing", {"2", "nothing"});
    m_live->getChannelFaders().push_back(channel);
    cycle();
    QCOMPARE(level(kGobo), 127);
    QCOMPARE(level(10), 127);
    QCOMPARE(flag(10), 1);
    m_live->getChannelFaders().back().value = 100;
    cycle();
    QCOMPARE(level(10), 255);
    m_live->getChannelFaders().back().value = 0;
    cycle();
    // At 0 the channel fader lets go, and fixture 2's dimmer is unclaimed again.
    QCOMPARE(flag(10), 0);
    QCOMPARE(level(kGobo), 0); // the dimmer fader at -100 again
}

void TestLive::colourAndSpotBoards()
{
    addFixture("2", 10, "red,green,blue,white");
    addFixture("3", 20, "cyan,magenta,yellow");
    addFixture("4", 30, "pan,pan_fine,tilt,tilt_fine");
    // A scene gives the white channel its level; the board only claims it.
    addScene({{"white", constant(77 << 8)}}, 1000, {"2"});

    LiveColor color;
    // #ff8000 is red 255, green 128, blue 0.
    color.color = QColor("#ff8000");
    for (const QString &name : QStringList {"red", "green", "blue", "white"})
        color.channels.insert("2," + name, {"2", name});
    for (const QString &name : QStringList {"cyan", "magenta", "yellow"})
        color.channels.insert("3," + name, {"3", name});
    color.channels.insert("7,red", {"7", "red"}); // gone
    m_live->getColors().push_back(color);

    LiveSpot spot;
    spot.pan = 300;
    spot.tilt = 65535;
    for (const QString &name : QStringList {"pan", "pan_fine", "tilt", "tilt_fine"})
        spot.channels.insert("4," + name, {"4", name});
    m_live->getSpots().push_back(spot);

    cycle();
    QCOMPARE(QList<int>({level(10), level(11), level(12)}), QList<int>({255, 128, 0}));
    QCOMPARE(flag(13), 1);
    QCOMPARE(level(13), 77);
    // The CMY fixture gets 255 minus each of those: 0, 127, 255.
    QCOMPARE(QList<int>({level(20), level(21), level(22)}), QList<int>({0, 127, 255}));
    QCOMPARE(
        QList<int>({level(30), level(31), level(32), level(33)}), QList<int>({1, 44, 255, 255}));

    // Removing the last entries tells the layer is empty.
    m_live->getScenes().clear();
    // emptyDmx is expected only once no scene, colour or spot remains; a colour that is not in the
    // list is ignored.
    QSignalSpy empty(m_live.get(), &Live::emptyDmx);
    m_live->removeColor(&m_live->getColors().front());
    QCOMPARE(empty.count(), 0);
    LiveColor stray;
    m_live->removeColor(&stray);
    m_live->removeSpot(&m_live->getSpots().front());
    QCOMPARE(empty.count(), 1);
}

// ---- Ending scenes ----

void TestLive::durationEnds()
{
    installRelease();
    LiveScene &scene = addScene({{"gobo", constant(100 << 8)}});
    scene.duration = 5000;
    LiveScene &frozen = addScene({{"dimmer", constant(100 << 8)}});
    frozen.duration = 5000;
    frozen.frozen = true;
    LiveScene &endless = addScene({{"dimmer", constant(50 << 8)}});
    endless.duration = 0;
    cycle(100); // 0 .. 4950 ms after the press
    QVERIFY(m_released.isEmpty());
    // The next cycle reaches 5000 ms: chaseNext sees item0 and returns false, so item0 is released
    // and removed, while the frozen scene and the endless scene stay.
    cycle();
    QCOMPARE(m_released, QStringList({"item0"}));
    QCOMPARE(m_chased, QStringList({"item0"}));
    QCOMPARE(m_live->getScenes().size(), std::size_t(2));
    QCOMPARE(flag(kGobo), 0); // an ended scene computes nothing
    cycle(100);
    QCOMPARE(m_live->getScenes().size(), std::size_t(2));
}

void TestLive::loops_data()
{
    QTest::addColumn<int>("nbLoops");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("endCycle"); // 0: never

    // Runs of 500 ms: 10 cycles at speed 100.
    QTest::newRow("once") << 1 << 100 << 11;
    // The rows fit cycle i seeing play time (i - 1) * 50 * speed / 100 and ending once that
    // reaches nbLoops passes: cycle 31 sees 1500 ms.
    QTest::newRow("three times") << 3 << 100 << 31;
    QTest::newRow("endless") << 0 << 100 << 0;
    // The count follows the play time: 200 ms a cycle.
    QTest::newRow("three times at 400") << 3 << 400 << 9;
}

void TestLive::loops()
{
    QFETCH(int, nbLoops);
    QFETCH(int, speed);
    QFETCH(int, endCycle);

    installRelease();
    LiveScene &scene = addScene({{"gobo", constant(100 << 8)}}, 500);
    scene.nbLoops = qint16(nbLoops);
    scene.speed = qint16(speed);
    int ended = 0;
    // Stops at the first release or after 200 cycles, so the endless row ends with 0.
    for (int i = 1; i <= 200 && ended == 0; ++i) {
        cycle();
        if (!m_released.isEmpty())
            ended = i;
    }
    QCOMPARE(ended, endCycle);
}

void TestLive::endedSceneFadesOut()
{
    installRelease();
    LiveScene &scene = addScene({{"dimmer", constant(200 << 8)}});
    scene.duration = 1000;
    scene.fadeOut = true;
    scene.fadeOutTime = 500;
    cycle(21); // the release at 1000 ms begins the fade-out
    QCOMPARE(m_released.size(), 1);
    QVERIFY(scene.fadingOut);
    QCOMPARE(int(scene.snapshot[kDimmer]), 200);
    cycle();
    // The first fade cycle still shows the snapshot's 200.
    QCOMPARE(level(kDimmer), 200);
    cycle(5);
    // Five more cycles reach 250 of 500 ms, so 200 - 100 = 100.
    QCOMPARE(level(kDimmer), 200 - 200 * 250 / 500);
    // Played to its end, then unlinked, never released again.
    cycle(3);
    // Nine fade cycles in, the scene is still listed; the tenth reaches 500 ms and unlists it
    // without a second release.
    QCOMPARE(m_live->getScenes().size(), std::size_t(1));
    cycle();
    QVERIFY(m_live->getScenes().empty());
    QCOMPARE(m_released.size(), 1);
}

void TestLive::releaseOfAnEndedScene_data()
{
    QTest::addColumn<bool>("radio");
    QTest::addColumn<bool>("chase");
    QTest::addColumn<QString>("released");
    QTest::newRow("plain board") << false << false << "item0";
    QTest::newRow("radio board: forced") << true << false << "item0!";
    QTest::newRow("chase moves on") << false << true << "";
}

void TestLive::releaseOfAnEndedScene()
{
    QFETCH(bool, radio);
    QFETCH(bool, chase);
    QFETCH(QString, released);

    // One page holding one board whose radio and chase flags come from the row; item0 is placed on
    // that board.
    BoardPage page;
    Board board;
    board.radio = radio;
    board.chase = chase;
    page.boards << board;
    m_project->pages << page;
    LiveScene &scene = addScene({{"gobo", constant(100 << 8)}});
    scene.duration = 100;
    BoardItem *item = m_project->items.value("item0");
    item->page = 0;
    item->board = 0;

    Live::Handlers handlers;
    // Returning true means the chase moves on and the ended scene is not released.
    handlers.chaseNext = [this, chase](const QString &id) {
        m_chased << id;
        return chase;
    };
    handlers.releaseButton
        = [this](const QString &id, bool force) { m_released << (force ? id + "!" : id); };
    m_live->setHandlers(handlers);
    // The third cycle reaches the 100 ms duration.
    cycle(3);
    QCOMPARE(m_chased.first(), QString("item0"));
    // value(0) gives an empty string when nothing was released, which is what the chase row
    // expects.
    QCOMPARE(m_released.value(0), released);
}

void TestLive::callbacksMayEndOtherListedScenes()
{
    // Both end in the same cycle; releasing the first ends the second too,
    // as a radio board would.
    LiveScene &first = addScene({{"gobo", constant(100 << 8)}});
    LiveScene &second = addScene({{"gobo", constant(110 << 8)}});
    first.duration = 100;
    second.duration = 100;
    Live::Handlers handlers;
    handlers.releaseButton = [this](const QString &id, bool) {
        m_released << id;
        // Pointers are gathered first because removeScene changes the list being walked.
        std::vector<LiveScene *> all;
        for (LiveScene &s : m_live->getScenes())
            all.push_back(&s);
        for (LiveScene *s : all)
            m_live->removeScene(s);
    };
    m_live->setHandlers(handlers);
    cycle(3);
    // The second scene is gone before its own end is handled, so only item0 is released.
    QCOMPARE(m_released, QStringList({"item0"}));
    QVERIFY(m_live->getScenes().empty());
}

void TestLive::emptyDmxClearsTheLayer()
{
    QSignalSpy empty(m_live.get(), &Live::emptyDmx);
    LiveScene &scene = addScene({{"gobo", constant(100 << 8)}});
    cycle();
    m_live->removeScene(&scene);
    // Removing the last scene emits emptyDmx once.
    QCOMPARE(empty.count(), 1);
    // The layer stays for 200 ms: a press meanwhile starts from it.
    QCOMPARE(level(kGobo), 100);
    // clearTimeout is called directly in place of the 200 ms wait.
    m_live->clearTimeout();
    QCOMPARE(level(kGobo), 0);
    QCOMPARE(flag(kGobo), 0);

    LiveScene &next = addScene({{"gobo", constant(90 << 8)}});
    cycle();
    m_live->removeScene(&next);
    LiveScene &pressed = addScene({{"dimmer", constant(10 << 8)}});
    // A press in that window starts from the kept 90, and the clear then leaves the layer as it
    // is, since a scene is listed again.
    QCOMPARE(int(pressed.snapshot[kGobo]), 90);
    m_live->clearTimeout();
    QCOMPARE(level(kGobo), 90);
}

void TestLive::channelFadersRunningOutClearTheLayer()
{
    QSignalSpy empty(m_live.get(), &Live::emptyDmx);
    LiveFader fader;
    fader.value = 40;
    fader.channels.insert("1,gobo", {"1", "gobo"});
    m_live->getChannelFaders().push_back(fader);
    // An active channel fader on its own gives the engine work.
    m_live->getActiveChannelFaders().insert("fader");
    QVERIFY(m_live->hasWork());
    cycle();
    // 40 on a channel fader gives 255 * 40 / 100 = 102.
    QCOMPARE(level(kGobo), 102);
    // Back at 0: no further cycle runs, so the layer is cleared.
    m_live->getChannelFaders().back().value = 0;
    m_live->getActiveChannelFaders().clear();
    // hasWork with nothing left emits emptyDmx, and a second call does not emit it again.
    QVERIFY(!m_live->hasWork());
    QCOMPARE(empty.count(), 1);
    QVERIFY(!m_live->hasWork());
    QCOMPARE(empty.count(), 1);
    m_live->clearTimeout();
    QCOMPARE(level(kGobo), 0);
}

void TestLive::placeholderStopsThePlayerOnTheGuiThread()
{
    int stops = 0;
    QThread *stoppedOn = nullptr;
    Live::Handlers handlers;
    handlers.stopPlayerIfIdle = [&] {
        ++stops;
        stoppedOn = QThread::currentThread();
    };
    m_live->setHandlers(handlers);
    LiveScene &media = addScene({});
    media.kind = 1;
    media.source = 1;
    LiveScene *pointer = &media;
    // removeScene runs off the GUI thread; the stop handler is posted to the GUI thread, and
    // QTRY_COMPARE spins the event loop until it runs there.
    std::thread worker([this, pointer] { m_live->removeScene(pointer); });
    worker.join();
    QVERIFY(m_live->getScenes().empty());
    QCOMPARE(stops, 0); // posted, not waited for
    QTRY_COMPARE(stops, 1);
    QCOMPARE(stoppedOn, QThread::currentThread());
}

void TestLive::wallClockSetDuringAChase_data()
{
    QTest::addColumn<qint64>("shiftMs");
    QTest::newRow("set back an hour") << qint64(-3600000);
    QTest::newRow("set forward an hour") << qint64(3600000);
}

// A chase of timed scenes runs on the engine's own clock, in real time, and
// the system's time is set mid-show: the chase keeps stepping at its tempo,
// neither frozen for an hour nor jumping on at once, and the released
// scene's fade still takes its length.
void TestLive::wallClockSetDuringAChase()
{
    QFETCH(qint64, shiftMs);
    constexpr int kStepMs = 300;
    constexpr int kFadeMs = 200;

    Live live(nullptr); // on its own clock
    live.bpmTimer().stop();
    Live::Services services;
    services.fixtures = m_store.get();
    services.generator = m_generator.get();
    services.channelPatch = m_patch.get();
    services.patchLock = &m_lock;
    services.project = m_project.get();
    services.nbUniverses = 1;
    live.setServices(services);

    LiveScene *current = nullptr;
    // Lists a step starting at the engine's own now, timed to 300 ms with a 200 ms fade-out, and
    // points current at it.
    auto press = [&] {
        LiveScene scene;
        scene.itemId = QString("step%1").arg(live.getScenes().size());
        scene.startTime = live.now();
        scene.duration = kStepMs;
        scene.fadeOut = true;
        scene.fadeOutTime = kFadeMs;
        live.getScenes().push_back(std::move(scene));
        current = &live.getScenes().back();
    };
    QElapsedTimer show;
    show.start();
    QList<qint64> steps;
    Live::Handlers handlers;
    // Each chase step records its real time, starts the fade of the current scene, presses the
    // next step and returns true so the ended step is not released.
    handlers.chaseNext = [&](const QString &) {
        steps.append(show.elapsed());
        live.removeScene(current); // begins its fade-out
        press();
        return true;
    };
    live.setHandlers(handlers);
    press();

    // Runs the engine's cycles until the chase has taken count steps.
    auto runUntil = [&](int count) {
        QElapsedTimer limit;
        limit.start();
        // Cycles in real time, 50 ms apart, giving up after 10 s.
        while (steps.size() < count && limit.elapsed() < 10000) {
            live.computeDmx();
            QTest::qWait(50);
        }
        return steps.size() >= count;
    };

    QVERIFY(runUntil(1));
    // The system time is set once the first step has happened.
    WallClock::setShiftMs(shiftMs);
    const qint64 setAt = show.elapsed();
    // The scene released by the step fades out over its length in cycles.
    int fadeCycles = 0;
    // These cycles run back to back with no wait, so the fade must count 50 ms per cycle: 200 / 50
    // = 4 cycles, whatever the wall clock did.
    while (live.getScenes().size() > 1 && fadeCycles <= kFadeMs / 50) {
        live.computeDmx();
        ++fadeCycles;
    }
    QCOMPARE(fadeCycles, kFadeMs / 50);
    const bool stepped = runUntil(3);
    // The shift is reset before any check, since a failed QVERIFY returns at once and would leave
    // the whole process's clock moved.
    WallClock::setShiftMs(0);
    QVERIFY2(stepped, "the chase stopped when the clock was set");
    // This reduces to steps.at(1) - steps.at(0) >= 200: with the first step at 1000 and the set at
    // 1020, the second step must come at 1200 or later.
    QVERIFY2(steps.at(1) - setAt >= kStepMs - 100 - (setAt - steps.at(0)),
        "the chase jumped on when the clock was set");
    // The step after that keeps most of its 300 ms.
    QVERIFY(steps.at(2) - steps.at(1) >= kStepMs - 50);
}

// ---- Timeline ----

void TestLive::timeLineRun_data()
{
    QTest::addColumn<int>("nbLoops");
    QTest::addColumn<bool>("chase");
    QTest::addColumn<QString>("calls"); // at each of three ends

    // With 2 loops the first end restarts and later ends stop, or move the chase on when chaseNext
    // returns true.
    QTest::newRow("endless") << 0 << false << "restart restart restart";
    QTest::newRow("twice") << 2 << false << "restart stop stop";
    QTest::newRow("twice on a chase") << 2 << true << "restart chase chase";
}

void TestLive::timeLineRun()
{
    QFETCH(int, nbLoops);
    QFETCH(bool, chase);
    QFETCH(QString, calls);

    QStringList made;
    Live::Handlers handlers;
    handlers.chaseNext = [&made, chase](const QString &) {
        if (chase)
            made << "chase";
        return chase;
    };
    handlers.restartTimeLine = [&made] { made << "restart"; };
    handlers.stopTimeLine = [&made] { made << "stop"; };
    m_live->setHandlers(handlers);

    LiveScene &placeholder = addScene({});
    placeholder.kind = 2;
    placeholder.nbLoops = qint16(nbLoops);
    // Ends of the timeline are matched to the placeholder through this button id.
    m_live->setTimeLineButtonId(placeholder.itemId);
    for (int i = 0; i < 3; ++i)
        m_live->timeLineProjectEnded();
    QCOMPARE(made.join(' '), calls);
}

void TestLive::timeLineScenes()
{
    installRelease();
    LiveScene &button = addScene({{"gobo", constant(100 << 8)}});
    LiveScene &timed = addScene({{"dimmer", constant(100 << 8)}});
    timed.source = 1;
    timed.duration = 100;
    // Freezes the scene with source 1 only; the button's scene runs on.
    m_live->pauseTimeLineScenes();
    QVERIFY(timed.frozen);
    QVERIFY(!button.frozen);
    cycle(10);
    // Frozen: neither ended by its duration nor moved on.
    QCOMPARE(m_live->getScenes().size(), std::size_t(2));
    QCOMPARE(timed.project.time, qint64(0));

    m_live->setTimeLineButtonId("timelineButton");
    // Unlists the timeline's scenes and releases the timeline button id through the handler,
    // leaving the button's scene listed.
    m_live->stopTimeLineScenes();
    QCOMPARE(m_live->getScenes().size(), std::size_t(1));
    QCOMPARE(&m_live->getScenes().front(), &button);
    QCOMPARE(m_released, QStringList({"timelineButton"}));
}

// ---- With App ----

void TestLive::runsOnTheDmxTick()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // artNetNode holds a UDP port whose number the config takes for Art-Net output.
    HeldUdpPort artNetNode;
    AppConfig config = testConfigWithArtNet(data.path(), artNetNode.port());
    auto app = std::make_unique<App>(application(), nullptr, config);
    Live *live = app->live();
    live->bpmTimer().stop();

    // The BPM counter tells the boards handler at each beat.
    QSignalSpy bpmTics(app->boardsForm(), &BoardsForm::bpmTic);
    for (int i = 0; i < 8; ++i)
        live->bpmTick();
    // Eight quarters make two beats, each reported with an empty id.
    QCOMPARE(bpmTics.count(), 2);
    QCOMPARE(bpmTics.first().first().toString(), QString());
    QSignalSpy beatTics(app->boardsForm(), &BoardsForm::beatTic);
    live->syncBeat("tap");
    QCOMPARE(beatTics.count(), 1);
    QCOMPARE(beatTics.first().first().toString(), QString("tap"));

    Fixtures *fixtures = app->fixtures();
    Fixture fixture;
    fixture.universe = 1;
    // Start 4 puts the gobo on page channel 5, which dmxOutputValue(5) then reads.
    fixture.address = 5;
    fixture.start = 4;
    fixture.mode = fixtures->cacheMode(makeMode("dimmer,gobo"));
    const QString id = fixtures->addFixture(fixture)->id;
    app->updateNbUniverses();
    app->streamDMXFlags()[4] = true;

    LiveScene scene;
    scene.startTime = live->now();
    GeneratorFixture member;
    app->generator()->initFixture(member, id);
    scene.project.Duration = 1000;
    scene.project.fixtures.append(member);
    scene.project.renumberFixtures();
    app->generator()->createChannels(scene.project, false);
    scene.project.initFixturesPoints();
    for (GeneratorChannel &c : scene.project.channels) {
        if (c.name != "gobo")
            continue;
        c.Selected = true;
        c.points = constant(123 << 8);
        for (GeneratorFixture &f : scene.project.fixtures)
            f.channels[c.index].points = c.points;
    }
    {
        // The engine's mutex is taken because the DMX tick's worker reads the list.
        QMutexLocker locker(&live->mutex());
        live->getScenes().push_back(std::move(scene));
    }
    // The tick's worker computes the layer and the merge carries it out.
    QTRY_COMPARE(int(app->dmxOutputValue(5)), 123);
    {
        QMutexLocker locker(&live->mutex());
        live->removeScene(&live->getScenes().front());
    }
    // 200 ms later the layer is cleared and the output follows.
    QTRY_COMPARE(int(app->dmxOutputValue(5)), 0);
    QCOMPARE(int(live->pageBuffer()->set[5]), 0);

    // App takes the engine, and with it its clocks, down.
    live->bpmTimer().start();
    const QPointer<Live> engine(live);
    app.reset();
    QVERIFY(!engine);
}

QTEST_MAIN(TestLive)
#include "tst_live.moc"
