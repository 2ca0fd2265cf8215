/*
 * Exercises timeline playback against a full App that init builds fresh for every test: it patches
 * two dimmers, saves two generator effects and opens a new ten-minute project, and cleanup
 * destroys it. Tests stop the form's play timer right after play() and call timerTick()
 * themselves, so the play time, counted in tenths of a second, moves exactly one tenth per call.
 * The DMX stream stays locked and the engine clock returns m_now, so scenes keep what they were
 * given until a test unlocks the stream or moves the clock. Scenes are read through
 * timeLineScenes, the media player through FakePlayer's call list, and boards through their
 * buttons' pressed state.
 */
#include "Fixture.h"
#include "TimeLine.h"
#include "WavWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <limits>

using namespace PlayFixture;

namespace {
// Fixed value the engine's clock returns in most tests; itemAtZeroStartsAtTheFirstTick expects it
// back as the scene's startTime, and sceneEndedByTheEngineStopsThePlayerOnTheGuiThread adds 60000
// ms to m_now to make engine time pass.
constexpr qint64 kNow = 1'700'000'000'000;
// Used both as a project duration and as an item length, so that offsets multiplied by 100 into
// milliseconds no longer fit in an int.
constexpr int kLargestInt = std::numeric_limits<int>::max();
// 500 hours in tenths.
constexpr int kFiveHundredHours = 18'000'000;
// The longest duration the screen's field takes: 32767:32767:32767.
constexpr int kLongestTyped = 1'199'599'870;

// The timeline's scenes in the engine, in list order.
std::vector<LiveScene *> timeLineScenes(Live *live)
{
    // The engine's scene list is walked under its mutex, so a running engine cycle cannot change
    // it during the walk.
    QMutexLocker locker(&live->mutex());
    std::vector<LiveScene *> scenes;
    for (LiveScene &scene : live->getScenes()) {
        // Only scenes whose source is 1 are kept; every check that counts timeline scenes goes
        // through this filter.
        if (scene.source == 1)
            scenes.push_back(&scene);
    }
    return scenes;
}
} // namespace

// Playing timeline projects: the play timer's ticks (driven by hand), the
// items they start in the live engine, the media player and the tempo, and
// the TIMELINE buttons of the boards that play whole timelines.
class TestTimeLinePlay : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, and init and cleanup around every test function and every
    // data row, so each row gets a fresh App.
    void initTestCase();
    void init();
    void cleanup();

    // Generator items
    void itemAtZeroStartsAtTheFirstTick();
    // Each _data slot declares columns and rows; QtTest runs the matching test once per row, and
    // QFETCH and QTEST read that row's values.
    void startInsideAnItem_data();
    void startInsideAnItem();
    void snapshotHoldsTheOutputUniverses();
    void hiddenAndNegativeTracksNeverPlay_data();
    void hiddenAndNegativeTracksNeverPlay();
    void bpmItems_data();
    void bpmItems();
    void stopKeepsThePlayTime();
    void playPressedWhilePlayingPauses();
    void tickInsideAndOutsideTheView();
    void tickVisitsOnlyTheItemsAtThePlayTime();
    void longProjectsPlayOnTenthByTenth_data();
    void longProjectsPlayOnTenthByTenth();
    void longItemStartedInside_data();
    void longItemStartedInside();

    // Media, through the recording player
    void mediaItemPlaysPausesAndFollowsTheMarker();
    void loadedSourceIsPositionedAgain();
    void removedMediaSceneStopsAnIdlePlayer_data();
    void removedMediaSceneStopsAnIdlePlayer();
    void sceneEndedByTheEngineStopsThePlayerOnTheGuiThread();

    // The end of a project
    void endOfAProjectPlayedFromTheScreen();
    void timeLineButtonLoops_data();
    void timeLineButtonLoops();
    void longProjectLoops_data();
    void longProjectLoops();

    // Nothing dangles
    void editsWhilePlaying();
    void loadingAnotherProjectWhilePlaying();

    // The engine's lock and handlers
    void handlersOfBothHandlersAreInstalled();
    void engineLockIsFreeAcrossReleaseChaseAndWait();

    // Boards, end to end
    void timeLineButtonReachesArtNet();
    void buttonPressedDuringADecoding_data();
    void buttonPressedDuringADecoding();

private:
    TimeLineItem *addGenerator(const QString &name, int start, qint16 track, int length = -1);
    TimeLineItem *addMedia(const QString &file, int milliseconds, int start);
    TimeLineItem *added();
    void standInForTheScreen();
    QString addTimeLineButton(qint16 board, const QString &path, qint16 loops = 0);
    qint16 addBoard(bool chase = false);
    int artNetLevel(QUdpSocket &node, int channel);

    // Holds the saved effects, projects and sounds for the whole run; every init points its App
    // into it, so files one test saves are still there for later tests, which save each project
    // again before using it.
    QTemporaryDir m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    // Rebuilt by init and destroyed by cleanup; the raw pointers below point into it and are set
    // again by each init.
    std::unique_ptr<App> m_app;
    TimeLineForm *m_form = nullptr;
    Live *m_live = nullptr;
    BoardsForm *m_boards = nullptr;
    FakePlayer *m_player = nullptr;
    AppConfig m_config;
    // What the clock installed by init returns; tests make engine time pass by changing it.
    qint64 m_now = kNow;
    // Last level artNetLevel found; it starts at -1 and is kept between calls, so a poll with no
    // new datagram repeats the previous reading.
    int m_artNetLevel = -1;
};

void TestTimeLinePlay::initTestCase()
{
    // The data folder must exist before any config points into it.
    QVERIFY(m_data.isValid());
    // Application and organisation names are process-wide and set once, before init builds any
    // App.
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
}

void TestTimeLinePlay::init()
{
    // Points the App at the temporary folder and at the held UDP port, so its Art-Net goes to this
    // test's own node.
    m_config = config(m_data.path(), m_artNetNode.port());
    m_app = std::make_unique<App>(
        qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr, m_config);
    // Two dimmers on universes 1 and 2, the two output universes snapshotHoldsTheOutputUniverses
    // counts.
    patch(*m_app);
    m_form = m_app->timeLineForm();
    m_live = m_app->live();
    m_boards = m_app->boardsForm();
    // No cycle runs unless a test lets it: scenes keep what playItem gave
    // them, and the engine's clock stands still.
    m_app->lockDmxStream(true);
    m_now = kNow;
    // The lambda captures this, so the clock reads m_now at each call; timeLineButtonReachesArtNet
    // swaps in the wall clock instead.
    m_live->setClock([this] { return m_now; });
    // The recording player replaces the form's; tests read its calls list to see what playback
    // asked of it.
    m_player = new FakePlayer;
    m_form->setMediaPlayer(m_player);

    // red holds level 200 for 2000 ms, so its generator items are 20 tenths long; blue holds 90
    // for 8000 ms, 80 tenths.
    QVERIFY(saveEffect(*m_app, "red", 200, 2000));
    QVERIFY(saveEffect(*m_app, "blue", 90, 8000));
    m_form->newProject();
    // Ten minutes is 600 s, a duration of 6000 tenths.
    m_form->setProjectDuration("0:10:00");
    m_form->updateScrollBar(5000);
    m_form->updateVScrollBar(600);
    // The view is expected to end at tenth 1000, which tickInsideAndOutsideTheView relies on.
    QCOMPARE(m_form->project().viewEnd, 1000);
}

void TestTimeLinePlay::cleanup()
{
    // The stream is unlocked whatever state the test left it in, then the App is destroyed; the
    // member pointers are not used again until init sets them.
    m_app->lockDmxStream(false);
    m_app.reset();
}

TimeLineItem *TestTimeLinePlay::added()
{
    // The add helpers rely on the form leaving the item it has just added selected, so the first
    // selected item is the new one; with nothing selected this gives nullptr.
    for (TimeLineItem &item : m_form->project().items) {
        if (item.selected)
            return &item;
    }
    return nullptr;
}

TimeLineItem *TestTimeLinePlay::addGenerator(
    const QString &name, int start, qint16 track, int length)
{
    // start is in tenths and track is a track number; nullptr comes back when the form refuses the
    // add.
    if (!m_form->addGeneratorScene(name, start, track))
        return nullptr;
    TimeLineItem *item = added();
    // Overwriting the length after the add lets tests make items shorter or longer than their
    // effect, e.g. 10 tenths for the last item of endOfAProjectPlayedFromTheScreen.
    if (item && length >= 0)
        item->length = length;
    return item;
}

TimeLineItem *TestTimeLinePlay::addMedia(const QString &file, int milliseconds, int start)
{
    // The sound goes under the show's sounds folder, created first if missing; mkpath also
    // succeeds when the folder already exists.
    const QString path = m_app->lightShowPath() + "sounds/" + file;
    if (!QDir().mkpath(m_app->lightShowPath() + "sounds")
        || !WavWriter::writeSilence(path, milliseconds))
        return nullptr;
    // The form takes the file as a URL string and derives the item's length from the sound, e.g.
    // 5000 ms gives 50 tenths in mediaItemPlaysPausesAndFollowsTheMarker.
    if (!m_form->addMediaFile(QUrl::fromLocalFile(path).toString(), start, 0))
        return nullptr;
    return added();
}

// What the timeline screen does with the handler's signals.
void TestTimeLinePlay::standInForTheScreen()
{
    // The form only emits loadAndPlayProject and stopProject; without these connections a board
    // button's request would load and stop nothing. m_form is the context, so the connections end
    // with the form.
    connect(m_form, &TimeLineForm::loadAndPlayProject, m_form, [this](const QString &path) {
        m_form->loadProject(path);
        m_form->play();
    });
    connect(m_form, &TimeLineForm::stopProject, m_form, [this] { m_form->stop(); });
}

qint16 TestTimeLinePlay::addBoard(bool chase)
{
    // A board of type 0 with the given chase flag, appended to the first page; its index in that
    // page's list is returned as the board number.
    Board board;
    board.type = 0;
    board.chase = chase;
    QList<Board> &boards = m_boards->getBoardsProject().pages[0].boards;
    boards.append(board);
    return qint16(boards.size() - 1);
}

QString TestTimeLinePlay::addTimeLineButton(qint16 board, const QString &path, qint16 loops)
{
    BoardItem button;
    // nbLoops defaults to 0; a value of 2 makes timeLineButtonLoops play its project twice before
    // the button is released.
    button.type = 2;
    button.path = path;
    button.nbLoops = loops;
    // addItem returns the button's id, used later to press, release and look up the button.
    return m_boards->addItem(0, board, button);
}

// The channel's level in the last Art-Net datagram of universe 1 received.
int TestTimeLinePlay::artNetLevel(QUdpSocket &node, int channel)
{
    // A reference to the member, so the level found here is kept for the next call.
    int &level = m_artNetLevel;
    // Every pending datagram is drained and the level from the last matching one is kept, so the
    // reading reflects the newest frame.
    while (node.hasPendingDatagrams()) {
        const QByteArray packet = node.receiveDatagram().data();
        // Only full Art-Net DMX frames with byte 14 zero count: 18 header bytes plus 512 channels
        // make 530, so channel c sits at offset 18 + c.
        if (packet.size() == 530 && packet.startsWith("Art-Net") && packet.at(14) == 0)
            level = quint8(packet.at(18 + channel));
    }
    return level;
}

// ---- Generator items ----

void TestTimeLinePlay::itemAtZeroStartsAtTheFirstTick()
{
    // red is 2000 ms, so the item is 20 tenths long.
    QVERIFY(addGenerator("red", 0, 1));
    QCOMPARE(added()->length, 20);
    m_form->play();
    // Stopping the timer right after play() leaves only the ticks the test calls; play() itself
    // has already started whatever covers the play time.
    m_form->playTimer()->stop(); // the test drives the clock
    QVERIFY(m_form->isPlaying());
    // 0 is not below 0: left to the tick.
    QVERIFY(timeLineScenes(m_live).empty());

    // Each tick handles the current play time and then advances it: this one starts the item at 0
    // and leaves the time at one tenth, shown as 0:00:00.1.
    m_form->timerTick();
    const auto scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.size(), size_t(1));
    const LiveScene &scene = *scenes.front();
    // The generator scene starts at the beginning of its effect with the whole 2000 ms ahead; the
    // 3000 ms fades, speed 100 and priority 0 are what an item added with no changes carries.
    QCOMPARE(int(scene.kind), 0);
    QCOMPARE(scene.project.time, qint64(0));
    QCOMPARE(scene.duration, 2000);
    QCOMPARE(scene.startTime, kNow);
    QCOMPARE(scene.fadeInTime, qint16(3000));
    QCOMPARE(scene.fadeOutTime, qint16(3000));
    QCOMPARE(scene.speed, qint16(100));
    QCOMPARE(int(scene.priority), 0);
    QVERIFY(scene.itemId.isEmpty());
    QCOMPARE(scene.project.Duration, qint64(2000));
    QCOMPARE(m_form->playTime(), QString("0:00:00.1"));
}

void TestTimeLinePlay::startInsideAnItem_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("playTime");
    QTest::addColumn<bool>("fadeIn");
    QTest::addColumn<qint64>("generatorTime");
    QTest::addColumn<bool>("fading");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("duration");
    // Items start at 20.
    QTest::newRow("no fade in") << 20 << 25 << false << qint64(500) << false << 0 << 1500;
    // With the 3000 ms fade the first test saw, 500 ms in is still fading: the generator waits at
    // 0 while fadeElapsed is 500.
    QTest::newRow("fade in under way") << 20 << 25 << true << qint64(0) << true << 500 << 1500;
    // An 80-tenth item entered 50 tenths in, 5000 ms: past the 3000 ms fade, the generator is 5000
    // - 3000 = 2000 ms in, and 8000 - 5000 = 3000 ms remain.
    QTest::newRow("fade in over") << 80 << 70 << true << qint64(2000) << false << 0 << 3000;
}

void TestTimeLinePlay::startInsideAnItem()
{
    QFETCH(int, length);
    QFETCH(int, playTime);
    QFETCH(bool, fadeIn);
    TimeLineItem *item = addGenerator("blue", 20, 2, length);
    QVERIFY(item);
    // These item fields are copied into the scene, as the checks below compare.
    item->fadeIn = fadeIn;
    item->htp = true;
    item->speedMode = 2;
    item->speedStep = 0.5f;
    item->speedTrigger = 1;
    item->mainChannel = 0;
    // Setting the play time directly and then calling play() starts the item from inside it rather
    // than at its start.
    m_form->project().playTime = playTime;

    m_form->play();
    m_form->playTimer()->stop();
    const auto scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.size(), size_t(1));
    const LiveScene &scene = *scenes.front();
    QTEST(scene.project.time, "generatorTime");
    QTEST(scene.fadingIn, "fading");
    QTEST(int(scene.fadeElapsed), "elapsed");
    QTEST(int(scene.duration), "duration");
    QCOMPARE(scene.fadeIn, fadeIn);
    QVERIFY(scene.htp);
    QCOMPARE(int(scene.speedMode), 2);
    QCOMPARE(scene.speedStep, 0.5f);
    QCOMPARE(int(scene.speedTrigger), 1);
}

void TestTimeLinePlay::snapshotHoldsTheOutputUniverses()
{
    QCOMPARE(int(m_app->nbUniverses()), 2);
    {
        QMutexLocker locker(&m_live->mutex());
        // The whole page buffer is filled with 1..251 repeating, never 0, so a zero in the
        // snapshot means the channel was not copied.
        for (int i = 0; i < kMaxChannels; ++i)
            m_live->pageBuffer()->value[i] = quint8(i % 251 + 1);
    }
    QVERIFY(addGenerator("red", 10, 1));
    // 12 lies inside red at 10..30, so play() starts it and takes the snapshot.
    m_form->project().playTime = 12;
    m_form->play();
    m_form->playTimer()->stop();
    const auto scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.size(), size_t(1));
    const auto &snapshot = scenes.front()->snapshot;
    for (int i = 0; i < kMaxChannels; ++i) {
        // Two universes of 512 channels: channels 0..1023 carry the buffer's values and every
        // later one is expected to be 0.
        const int expected = i < 2 * 512 ? i % 251 + 1 : 0;
        QVERIFY2(snapshot[std::size_t(i)] == expected, qPrintable(QString::number(i)));
    }
}

void TestTimeLinePlay::hiddenAndNegativeTracksNeverPlay_data()
{
    QTest::addColumn<qint16>("track");
    QTest::addColumn<int>("playFrom");
    // The item covers 10..30: playing from 15 finds it already covering the start; from 10 it is
    // left to the first tick.
    QTest::newRow("hidden, covering the start") << qint16(2) << 15;
    QTest::newRow("hidden, reached by the tick") << qint16(2) << 10;
    QTest::newRow("negative, covering the start") << qint16(-1) << 15;
    QTest::newRow("negative, reached by the tick") << qint16(-1) << 10;
}

void TestTimeLinePlay::hiddenAndNegativeTracksNeverPlay()
{
    QFETCH(qint16, track);
    QFETCH(int, playFrom);
    TimeLineItem *item = addGenerator("red", 10, 2);
    QVERIFY(item);
    // Track -1 is forced onto the item; the positive rows stay on track 2, which the next line
    // hides.
    if (track < 0)
        item->trackIndex = track;
    // Fewer light tracks hide the item on track 2.
    m_form->setNbLightTracks(1);
    m_form->project().playTime = playFrom;

    m_form->play();
    m_form->playTimer()->stop();
    // Five ticks give both the start check and the tick check their chance; the play time still
    // advances, to playFrom + 5.
    for (int i = 0; i < 5; ++i)
        m_form->timerTick();
    QVERIFY(timeLineScenes(m_live).empty());
    QCOMPARE(m_form->project().playTime, qint64(playFrom + 5));
}

void TestTimeLinePlay::bpmItems_data()
{
    QTest::addColumn<qint16>("bpm");
    QTest::addColumn<int>("changes");
    // A tool at tenth 3 with tempo 128 makes bpmChanged fire once in the ticks handling 0..4; a
    // tempo of 0 fires nothing.
    QTest::newRow("128") << qint16(128) << 1;
    QTest::newRow("0 is ignored") << qint16(0) << 0;
}

void TestTimeLinePlay::bpmItems()
{
    QFETCH(qint16, bpm);
    // A tempo tool at tenth 3 on track 1, left selected so added() finds it.
    QVERIFY(m_form->addBpmTool(3, 1));
    m_form->setItemBPM(m_form->itemHandle(added()), bpm);
    // The spy is made after the tempo is set, so only emissions during playback are counted.
    QSignalSpy changes(m_boards, &BoardsForm::bpmChanged);
    m_form->play();
    m_form->playTimer()->stop();
    for (int i = 0; i < 5; ++i)
        m_form->timerTick();
    QTEST(int(changes.count()), "changes");
    if (!changes.isEmpty())
        QCOMPARE(changes.at(0).at(0).toInt(), 128);
    // A tempo tool starts no scene.
    QVERIFY(timeLineScenes(m_live).empty());
}

void TestTimeLinePlay::stopKeepsThePlayTime()
{
    QVERIFY(addGenerator("blue", 0, 1));
    m_form->play();
    m_form->playTimer()->stop();
    for (int i = 0; i < 5; ++i)
        m_form->timerTick();
    // Five ticks handle 0..4 and leave the play time at 5.
    QCOMPARE(timeLineScenes(m_live).size(), size_t(1));

    m_form->stop();
    QVERIFY(!m_form->isPlaying());
    QVERIFY(timeLineScenes(m_live).empty());
    QCOMPARE(m_form->project().playTime, qint64(5));
    // stop() also stops the media player, even though the project holds no media item.
    QCOMPARE(m_player->calls.last(), QString("stop"));

    // Playing again continues from there, with the item at its offset.
    m_form->play();
    QVERIFY(m_form->playTimer()->isActive());
    m_form->playTimer()->stop();
    const auto scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.size(), size_t(1));
    // Played again from 5 tenths: blue (8000 ms) starts 500 ms in, with 8000 - 500 = 7500 ms left.
    QCOMPARE(scenes.front()->project.time, qint64(500));
    QCOMPARE(scenes.front()->duration, 7500);
}

void TestTimeLinePlay::playPressedWhilePlayingPauses()
{
    QVERIFY(addGenerator("blue", 0, 1));
    m_form->play();
    // One tick handled; the timer keeps running since this test does not stop it.
    m_form->timerTick();
    QVERIFY(m_form->playTimer()->isActive());
    // A precise 100 ms timer: one tick per tenth of a second.
    QCOMPARE(m_form->playTimer()->timerType(), Qt::PreciseTimer);
    QCOMPARE(m_form->playTimer()->interval(), 100);

    // play() while playing pauses: the timer stops, the scene is frozen rather than removed, and
    // the player is paused.
    m_form->play();
    QVERIFY(!m_form->isPlaying());
    QVERIFY(!m_form->playTimer()->isActive());
    const auto scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.size(), size_t(1));
    QVERIFY(scenes.front()->frozen);
    QCOMPARE(m_player->calls.last(), QString("pause"));

    // Play again: the frozen scene gives way to one at the new offset.
    m_form->project().playTime = 30;
    m_form->play();
    m_form->playTimer()->stop();
    const auto again = timeLineScenes(m_live);
    QCOMPARE(again.size(), size_t(1));
    QVERIFY(!again.front()->frozen);
    QCOMPARE(again.front()->project.time, qint64(3000));
}

void TestTimeLinePlay::tickInsideAndOutsideTheView()
{
    TimeLineProject &project = m_form->project();
    QSignalSpy draws(m_form, &TimeLineForm::drawPlayTime);
    QSignalSpy times(m_form, &TimeLineForm::playTimeChanged);
    QSignalSpy scrolls(m_form, &TimeLineForm::scrollBarStateChanged);

    // The view ends at 1000: ticks up to 1000 redraw the marker, and the one reaching 1001 pages
    // the view instead of drawing.
    project.playTime = 998;
    m_form->timerTick(); // 999
    m_form->timerTick(); // 1000, the view's last tenth
    QCOMPARE(draws.count(), 2);
    QCOMPARE(scrolls.count(), 0);

    m_form->timerTick(); // 1001: the view pages to it
    // playTimeChanged fires on every tick, inside the view or not.
    QCOMPARE(times.count(), 3);
    QCOMPARE(draws.count(), 2);
    QCOMPARE(scrolls.count(), 1);
    // The view pages by its width of 1000 tenths to start at the new play time; 1001 tenths is
    // 100.1 s, shown as 0:01:40.1.
    QCOMPARE(project.viewStart, 1001);
    QCOMPARE(project.viewEnd, 2001);
    QCOMPARE(project.scrollBarState, 100);
    QCOMPARE(m_form->playTime(), QString("0:01:40.1"));

    // Past the project's end the view stays.
    project.playTime = project.duration;
    m_form->timerTick();
    QCOMPARE(project.viewStart, 1001);
    QCOMPARE(draws.count(), 2);
}

void TestTimeLinePlay::tickVisitsOnlyTheItemsAtThePlayTime()
{
    // 100 tempo tools, one per tenth at 0..99, each 1 tenth long with tempo 0, so they emit
    // nothing and start no scene.
    for (int start = 0; start < 100; ++start) {
        QVERIFY(m_form->addBpmTool(start, 1));
        added()->length = 1;
        m_form->setItemBPM(m_form->itemHandle(added()), 0);
    }
    m_form->project().playTime = 60;
    m_form->play();
    m_form->playTimer()->stop();
    // The first tick walks from the first item past those behind.
    m_form->timerTick();
    // From 60 the first tick visits items 0..60, 61 in all.
    QCOMPARE(m_form->lastTickVisits(), 61);
    // Then one item a tick, however many lie behind.
    for (int i = 0; i < 10; ++i) {
        m_form->timerTick();
        QCOMPARE(m_form->lastTickVisits(), 1);
    }
    // Past the last item nothing is visited.
    m_form->project().playTime = 200;
    m_form->timerTick();
    m_form->timerTick();
    QCOMPARE(m_form->lastTickVisits(), 0);
}

// Past 2^24 tenths (466:02:01.6) a float's tenths no longer count one by
// one: the play time must still advance a tenth a tick and reach the items
// that lie there.
void TestTimeLinePlay::longProjectsPlayOnTenthByTenth_data()
{
    // Row one starts six tenths below 2^24: 50 ticks from 16,777,210 reach 16,777,260 tenths,
    // 1,677,726 s, which is 466:02:06.0, and the item at 16,777,220 lies past 2^24.
    QTest::addColumn<int>("duration");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<QString>("after");
    // The item lies 10 tenths after the start; 50 ticks are played.
    QTest::newRow("466:02:01.0") << kFiveHundredHours << qint64(16'777'210)
                                 << QString("466:02:06.0");
    // 17,999,800 + 50 = 17,999,850 tenths, 1,799,985 s: 499 hours, 59 min and 45 s.
    QTest::newRow("499:59:40 of 500 hours")
        << kFiveHundredHours << qint64(17'999'800) << QString("499:59:45.0");
    // kLongestTyped is 32767 × (3600 + 60 + 1) × 10 tenths; the run ends 10 tenths before it.
    QTest::newRow("the longest typed duration")
        << kLongestTyped << qint64(kLongestTyped - 60) << QString("33322:13:06.0");
    // kLargestInt - 60 + 50 = 2,147,483,637 tenths, 214,748,363.7 s: 59652 hours and 1163.7 s,
    // shown as 59652:19:23.7.
    QTest::newRow("the largest int for a duration")
        << kLargestInt << qint64(kLargestInt - 60) << QString("59652:19:23.7");
}

void TestTimeLinePlay::longProjectsPlayOnTenthByTenth()
{
    QFETCH(int, duration);
    QFETCH(qint64, from);
    TimeLineItem *item = addGenerator("red", 0, 1);
    QVERIFY(item);
    // from + 10 stays within int for every row, the largest being kLargestInt - 50.
    item->startTime = int(from + 10);
    // Set directly, so durations beyond the typed field's longest can be used.
    m_form->project().duration = duration;
    m_form->project().playTime = from;
    m_form->play();
    m_form->playTimer()->stop();
    QVERIFY(timeLineScenes(m_live).empty());

    for (int tick = 0; tick < 50; ++tick) {
        // Before each tick the play time must equal from + tick: one tenth per tick, with no skip
        // and no stall.
        QCOMPARE(m_form->project().playTime, from + tick);
        m_form->timerTick();
        // The item starts at the tick that reaches its start, from its
        // beginning, for its whole length.
        const auto scenes = timeLineScenes(m_live);
        // Tick 10 handles from + 10, the item's start, so its scene appears then and stays, as no
        // engine cycle removes it.
        QCOMPARE(scenes.size(), size_t(tick < 10 ? 0 : 1));
        if (tick == 10) {
            QCOMPARE(scenes.front()->project.time, qint64(0));
            QCOMPARE(scenes.front()->duration, qint64(2000));
        }
    }
    QCOMPARE(m_form->project().playTime, from + 50);
    QTEST(m_form->playTime(), "after");
    QVERIFY(m_form->isPlaying());
}

// An item entered in its middle: the offset into it and the time it has
// left, exact however far into the project and however long the item.
void TestTimeLinePlay::longItemStartedInside_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<qint64>("playTime");
    QTest::addColumn<qint64>("generatorTime");
    QTest::addColumn<qint64>("remaining");
    QTest::newRow("past 466 hours")
        << 16'777'200 << 100 << qint64(16'777'235) << qint64(3500) << qint64(6500);
    // 10 tenths in is 1000 ms, and (kLargestInt - 10) × 100 ms are left, more than an int holds.
    QTest::newRow("more than 596 hours left")
        << 0 << kLargestInt << qint64(10) << qint64(1000) << (qint64(kLargestInt) - 10) * 100;
    // 5 tenths before the end of an item kLargestInt long: here the offset itself exceeds an int
    // once in milliseconds, and 500 ms remain.
    QTest::newRow("at the largest int") << 0 << kLargestInt << qint64(kLargestInt - 5)
                                        << (qint64(kLargestInt) - 5) * 100 << qint64(500);
}

void TestTimeLinePlay::longItemStartedInside()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(qint64, playTime);
    TimeLineItem *item = addGenerator("red", 0, 1);
    QVERIFY(item);
    item->startTime = start;
    item->length = length;
    // The project is as long as it can be, so every row's play time lies inside it.
    m_form->project().duration = kLargestInt;
    m_form->project().playTime = playTime;
    m_form->play();
    m_form->playTimer()->stop();
    const auto scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.size(), size_t(1));
    QTEST(scenes.front()->project.time, "generatorTime");
    QTEST(scenes.front()->duration, "remaining");
}

// ---- Media ----

void TestTimeLinePlay::mediaItemPlaysPausesAndFollowsTheMarker()
{
    // 5000 ms of silence placed at 10 gives a 50-tenth item.
    TimeLineItem *item = addMedia("song.wav", 5000, 10);
    QVERIFY(item);
    QCOMPARE(item->length, 50);
    m_form->play();
    m_form->playTimer()->stop();
    // Ticks handle 0..9: nothing reaches the item, so no source is set.
    for (int i = 0; i < 10; ++i)
        m_form->timerTick();
    QVERIFY(m_player->calls.filter("source").isEmpty());

    m_player->calls.clear();
    m_form->timerTick(); // play time 10
    // The source is set, positioned 0 ms into the item and played, in that order.
    QCOMPARE(m_player->calls, QStringList({"source song.wav", "position 0", "play"}));
    QCOMPARE(m_player->source(), QUrl::fromLocalFile(m_app->lightShowPath() + "sounds/song.wav"));
    QCOMPARE(m_form->currentMediaItem(), item);
    auto scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.size(), size_t(1));
    QCOMPARE(int(scenes.front()->kind), 1);
    QCOMPARE(scenes.front()->duration, 5000);

    // Pausing pauses the player (the timer runs again to be paused).
    m_form->playTimer()->start(100);
    m_player->calls.clear();
    m_form->pause();
    QCOMPARE(m_player->calls, QStringList({"pause"}));

    // The marker moved to 30: positioned, not played, the scene frozen.
    m_player->calls.clear();
    // 30 is 20 tenths into the item: the player is positioned at 2000 ms and the frozen scene has
    // 5000 - 2000 = 3000 ms left.
    m_form->project().playTime = 30;
    // markerMoved writes this debug message; ignoreMessage marks it as expected output.
    QTest::ignoreMessage(QtDebugMsg, "TimeLineForm::markerMoved()");
    m_form->markerMoved();
    QCOMPARE(m_player->calls, QStringList({"position 2000"}));
    scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.size(), size_t(1));
    QVERIFY(scenes.front()->frozen);
    QCOMPARE(scenes.front()->duration, 3000);
}

void TestTimeLinePlay::loadedSourceIsPositionedAgain()
{
    QVERIFY(addMedia("song.wav", 5000, 10));
    // Nothing handed to the player yet: a status change does nothing.
    m_player->finishLoading();
    QVERIFY(m_player->calls.isEmpty());

    m_form->project().playTime = 14;
    m_form->play();
    m_form->playTimer()->stop();
    // 14 is 4 tenths into the item at 10: 400 ms.
    QCOMPARE(m_player->calls, QStringList({"source song.wav", "position 400", "play"}));
    m_form->timerTick();
    m_form->timerTick();
    m_player->calls.clear();
    m_player->finishLoading();
    // Two ticks later the play time is 16, so a finished load seeks again to (16 - 10) × 100 = 600
    // ms.
    QCOMPARE(m_player->calls, QStringList({"position 600"}));

    // Another status is not a finished load.
    m_player->calls.clear();
    // LoadingMedia is not taken as a finished load, so nothing is repositioned.
    m_player->status = QMediaPlayer::LoadingMedia;
    emit m_player->mediaStatusChanged(m_player->status);
    QVERIFY(m_player->calls.isEmpty());
}

void TestTimeLinePlay::removedMediaSceneStopsAnIdlePlayer_data()
{
    QTest::addColumn<int>("playTime");
    QTest::addColumn<bool>("stops");
    // The item covers 10..60: with the play time at 15 the player keeps going; at either end of
    // the item the rows expect a stop.
    QTest::newRow("covered") << 15 << false;
    QTest::newRow("at the item's end") << 60 << true;
    QTest::newRow("at the item's start") << 10 << true;
}

void TestTimeLinePlay::removedMediaSceneStopsAnIdlePlayer()
{
    QFETCH(int, playTime);
    QFETCH(bool, stops);
    QVERIFY(addMedia("song.wav", 5000, 10));
    m_form->project().playTime = 12;
    m_form->play();
    m_form->playTimer()->stop();
    const auto scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.size(), size_t(1));

    m_form->project().playTime = playTime;
    m_player->calls.clear();
    // Removing the scene ends in a stop only when the play time is not strictly inside the media
    // item, as the rows expect.
    m_live->removeScene(scenes.front());
    QVERIFY(timeLineScenes(m_live).empty());
    QCOMPARE(m_player->calls.contains("stop"), stops);
}

void TestTimeLinePlay::sceneEndedByTheEngineStopsThePlayerOnTheGuiThread()
{
    // 1000 ms at 10: the item covers 10..20.
    QVERIFY(addMedia("song.wav", 1000, 10));
    m_form->project().playTime = 12;
    m_form->play();
    m_form->playTimer()->stop();
    QCOMPARE(timeLineScenes(m_live).size(), size_t(1));
    // The item is over and so is its scene's time: the engine's worker
    // removes it and the stop reaches the player here.
    m_form->project().playTime = 25;
    m_player->calls.clear();
    m_now += 60'000;
    // Unlocking lets the engine's worker run cycles; the stop starts there and must reach the
    // player on this thread, which QTRY gives the chance by running the event loop while it waits.
    m_app->lockDmxStream(false);
    QTRY_VERIFY_WITH_TIMEOUT(timeLineScenes(m_live).empty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->calls.contains("stop"), 10000);
    // Locked again, as init left it.
    m_app->lockDmxStream(true);
}

// ---- The end of a project ----

void TestTimeLinePlay::endOfAProjectPlayedFromTheScreen()
{
    standInForTheScreen();
    // 30 s is 300 tenths.
    m_form->setProjectDuration("0:00:30");
    m_form->updateScrollBar(5000);
    QCOMPARE(m_form->project().duration, 300);
    // An item starting exactly at the end, 10 tenths long.
    TimeLineItem *last = addGenerator("red", 300, 1, 10);
    QVERIFY(last);
    QCOMPARE(last->startTime, 300);
    QSignalSpy stops(m_form, &TimeLineForm::stopProject);

    m_form->project().playTime = 299;
    m_form->play();
    m_form->playTimer()->stop();
    // Handles 299.
    m_form->timerTick();
    QCOMPARE(stops.count(), 0);
    m_form->timerTick(); // at 300
    QCOMPARE(stops.count(), 1);
    QVERIFY(!m_form->isPlaying());
    // After handling 300, the tick advanced to 301 before stopping.
    QCOMPARE(m_form->project().playTime, qint64(301));
    QCOMPARE(m_form->playTime(), QString("0:00:30.1"));
    // The item that starts exactly at the end was started in that tick.
    QCOMPARE(timeLineScenes(m_live).size(), size_t(1));

    // Play stops again at its first tick.
    m_form->play();
    QVERIFY(m_form->isPlaying());
    m_form->playTimer()->stop();
    // The play time 301 is past the end, so the first tick stops again.
    m_form->timerTick();
    QCOMPARE(stops.count(), 2);
    QVERIFY(!m_form->isPlaying());

    // Until the marker goes back.
    m_form->project().playTime = 100;
    QTest::ignoreMessage(QtDebugMsg, "TimeLineForm::markerMoved()");
    m_form->markerMoved();
    m_form->play();
    m_form->playTimer()->stop();
    m_form->timerTick();
    QCOMPARE(stops.count(), 2);
    QVERIFY(m_form->isPlaying());
}

void TestTimeLinePlay::timeLineButtonLoops_data()
{
    QTest::addColumn<bool>("chase");
    QTest::newRow("then stops") << false;
    QTest::newRow("then chases") << true;
}

void TestTimeLinePlay::timeLineButtonLoops()
{
    QFETCH(bool, chase);
    standInForTheScreen();
    QVERIFY(addGenerator("red", 0, 1));
    // show lasts 5 s, 50 tenths, with red at 0.
    m_form->setProjectDuration("0:00:05");
    QVERIFY(m_form->saveProject("show"));
    m_form->newProject();
    // next holds blue on track 2 and keeps the new project's duration.
    QVERIFY(addGenerator("blue", 0, 2));
    QVERIFY(m_form->saveProject("next"));
    m_form->newProject();

    const qint16 board = addBoard(chase);
    const QString id = addTimeLineButton(board, "show", 2);
    const QString next = addTimeLineButton(board, "next");
    QSignalSpy requests(m_form, &TimeLineForm::loadAndPlayProject);
    // The press asks for the project; the request waits for the engine's lock and arrives through
    // the event loop QTRY runs.
    m_boards->pressButton(id);
    // The request is made once the engine's lock is free.
    QCOMPARE(requests.count(), 0);
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(m_form->getProjectPath(), QString("show"));
    QVERIFY(m_form->isPlaying());
    m_form->playTimer()->stop();

    // First pass.
    for (int i = 0; i < 50; ++i)
        m_form->timerTick();
    // 50 ticks handle 0..49; the red scene is still there, as no engine cycle removes it.
    QCOMPARE(timeLineScenes(m_live).size(), size_t(1));
    // Handling 50, the end, starts the second loop from 0: the item at 0 starts again beside the
    // old scene, and the time is left at 1.
    m_form->timerTick(); // the end: restarted, the item at 0 again
    QCOMPARE(m_form->project().playTime, qint64(1));
    QCOMPARE(timeLineScenes(m_live).size(), size_t(2));
    QCOMPARE(m_live->getTimeLineButtonId(), id);
    QVERIFY(m_form->isPlaying());

    // Second pass: the button's loops are done.
    for (int i = 0; i < 49; ++i)
        m_form->timerTick();
    QSignalSpy stops(m_form, &TimeLineForm::stopProject);
    // Handling 50 the second time finishes both loops and releases the button.
    m_form->timerTick();
    QVERIFY(!m_boards->items().value(id)->pressed);
    QVERIFY(timeLineScenes(m_live).empty() || chase);
    if (!chase) {
        QCOMPARE(stops.count(), 2); // the engine's, then the release's
        QVERIFY(m_live->getTimeLineButtonId().isEmpty());
        QVERIFY(!m_form->isPlaying());
        // Waits so a late request would show up; none may come.
        QTest::qWait(50);
        QCOMPARE(requests.count(), 1);
        return;
    }
    // On a chase board the next button is pressed and becomes the timeline's owner.
    QVERIFY(m_boards->items().value(next)->pressed);
    QCOMPARE(m_live->getTimeLineButtonId(), next);
    QTRY_COMPARE(requests.count(), 2);
    QCOMPARE(requests.last().at(0).toString(), QString("next"));
    QCOMPARE(m_form->getProjectPath(), QString("next"));
    QVERIFY(m_form->isPlaying());
}

// A TIMELINE button's project loops however long it is.
void TestTimeLinePlay::longProjectLoops_data()
{
    QTest::addColumn<int>("duration");
    QTest::newRow("500 hours") << kFiveHundredHours;
    QTest::newRow("the largest int") << kLargestInt;
}

void TestTimeLinePlay::longProjectLoops()
{
    QFETCH(int, duration);
    standInForTheScreen();
    QVERIFY(addGenerator("red", 0, 1));
    // The row's duration must survive the save and the load, as the check after the press shows.
    m_form->project().duration = duration;
    QVERIFY(m_form->saveProject("long"));
    m_form->newProject();

    const QString id = addTimeLineButton(addBoard(), "long", 2);
    QSignalSpy requests(m_form, &TimeLineForm::loadAndPlayProject);
    m_boards->pressButton(id);
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(m_form->project().duration, duration);
    m_form->playTimer()->stop();

    // Three ticks handle duration - 3 to duration - 1 and leave the time at the duration.
    m_form->project().playTime = qint64(duration) - 3;
    for (int i = 0; i < 3; ++i)
        m_form->timerTick();
    QCOMPARE(m_form->project().playTime, qint64(duration));
    QVERIFY(timeLineScenes(m_live).empty());
    m_form->timerTick(); // the end: restarted, the item at 0 starts
    QCOMPARE(m_form->project().playTime, qint64(1));
    QCOMPARE(timeLineScenes(m_live).size(), size_t(1));
    QCOMPARE(m_live->getTimeLineButtonId(), id);
    QVERIFY(m_form->isPlaying());
}

// ---- Nothing dangles ----

void TestTimeLinePlay::editsWhilePlaying()
{
    // The media item covers 0..30; the three 5-tenth generators sit at 10 and 20 on track 1 and at
    // 30 on track 2.
    TimeLineItem *media = addMedia("song.wav", 3000, 0);
    QVERIFY(media);
    QVERIFY(addGenerator("red", 10, 1, 5));
    QVERIFY(addGenerator("red", 20, 1, 5));
    QVERIFY(addGenerator("blue", 30, 2, 5));
    m_form->project().playTime = 2;
    m_form->play();
    m_form->playTimer()->stop();
    // Ticks handle 2..4; the media item, started by play(), is current.
    for (int i = 0; i < 3; ++i)
        m_form->timerTick();
    QCOMPARE(m_form->currentMediaItem(), media);

    // The current media item goes: a finished load then positions nothing.
    for (TimeLineItem &item : m_form->project().items)
        item.selected = &item == media;
    // deleteItems acts on the selection and on this count, which is set by hand because the loop
    // above selects without the form.
    m_form->project().selectedCount = 1;
    m_form->deleteItems();
    QCOMPARE(m_form->currentMediaItem(), nullptr);
    m_player->calls.clear();
    // The form must have forgotten the deleted item, or this load would position it.
    m_player->finishLoading();
    QVERIFY(m_player->calls.isEmpty());

    // The cursor's item (the next ahead, at 10) goes: the one at 20 plays.
    for (TimeLineItem &item : m_form->project().items)
        item.selected = item.startTime == 10;
    // Deleting the item at 10 removes the one the ticks would start next; the following ticks then
    // start the item at 20.
    m_form->project().selectedCount = 1;
    m_form->deleteItems();
    for (int i = 0; i < 16; ++i)
        m_form->timerTick(); // to 21
    QCOMPARE(timeLineScenes(m_live).size(), size_t(2)); // the media scene and the one at 20

    // The item at 30 is moved ahead to 25, then another behind the play
    // time ahead of it again: both start when reached.
    TimeLineItem *at30 = nullptr;
    for (TimeLineItem &item : m_form->project().items) {
        item.selected = false;
        if (item.startTime == 30)
            at30 = &item;
    }
    m_form->project().selectedCount = 0;
    // Moved ahead of play time 21, to 25 on track 2.
    QVERIFY(m_form->moveItem(at30, 25, 2));
    TimeLineItem *at20 = nullptr;
    for (TimeLineItem &item : m_form->project().items) {
        if (item.startTime == 20)
            at20 = &item;
    }
    // The item at 20 has already started; moved to 23 it lies ahead of the play time again.
    QVERIFY(m_form->moveItem(at20, 23, 1));
    for (int i = 0; i < 5; ++i)
        m_form->timerTick(); // to 26
    // Ticks handle 21..25: the items at 23 and 25 start, beside the media scene and the earlier
    // start at 20.
    QCOMPARE(timeLineScenes(m_live).size(), size_t(4));
}

void TestTimeLinePlay::loadingAnotherProjectWhilePlaying()
{
    QVERIFY(addGenerator("blue", 50, 1));
    // later holds blue at 50.
    QVERIFY(m_form->saveProject("later"));
    m_form->newProject();
    TimeLineItem *media = addMedia("song.wav", 3000, 0);
    QVERIFY(media);
    QVERIFY(addGenerator("red", 5, 1));
    m_form->project().playTime = 1;
    m_form->play();
    m_form->playTimer()->stop();
    for (int i = 0; i < 3; ++i)
        m_form->timerTick();
    // Ticks handle 1..3; play() started the media item at 0, which covers the start.
    QCOMPARE(m_form->currentMediaItem(), media);

    // Loading while playing clears the current media item and rewinds to 0.
    QVERIFY(m_form->loadProject("later"));
    QCOMPARE(m_form->currentMediaItem(), nullptr);
    QCOMPARE(m_form->project().playTime, qint64(0));
    // A load that finishes now has no media item to position.
    m_player->finishLoading();
    // 51 ticks handle 0..50 and reach blue at 50; the last scene in the list is its, with the 8000
    // ms effect.
    for (int i = 0; i < 51; ++i)
        m_form->timerTick();
    const auto scenes = timeLineScenes(m_live);
    QCOMPARE(scenes.back()->project.Duration, qint64(8000));
}

// ---- The engine's lock and handlers ----

void TestTimeLinePlay::handlersOfBothHandlersAreInstalled()
{
    // Every handler the engine calls back must be set once init has run.
    const Live::Handlers handlers = m_live->handlers();
    QVERIFY(handlers.chaseNext);
    QVERIFY(handlers.releaseButton);
    QVERIFY(handlers.restartTimeLine);
    QVERIFY(handlers.stopTimeLine);
    QVERIFY(handlers.stopPlayerIfIdle);
}

void TestTimeLinePlay::engineLockIsFreeAcrossReleaseChaseAndWait()
{
    QVERIFY(m_form->saveProject("show"));
    const qint16 board = addBoard(true);
    const QString id = addTimeLineButton(board, "show", 1);
    const QString other = addTimeLineButton(board, "show");

    // Stopping the timeline's scenes releases the owner without the lock.
    Live::Handlers handlers = m_live->handlers();
    // The originals are kept so the wrappers can forward to them and put them back later.
    const auto release = handlers.releaseButton;
    const auto chase = handlers.chaseNext;
    QStringList seen;
    handlers.releaseButton = [&](const QString &button, bool force) {
        // freeElsewhere tries the mutex from a new thread, so it reports whether any thread, this
        // one included, holds it; the expectations read 1 for free.
        seen << QString("release free %1").arg(freeElsewhere(m_live->mutex()));
        release(button, force);
    };
    handlers.chaseNext = [&](const QString &button) {
        seen << QString("chase free %1").arg(freeElsewhere(m_live->mutex()));
        return chase(button);
    };
    m_live->setHandlers(handlers);

    // The press makes the button the timeline's owner; stopping the scenes then releases it
    // through the wrapper, exactly once.
    m_boards->pressButton(id);
    m_live->stopTimeLineScenes();
    QCOMPARE(seen, QStringList({"release free 1"}));
    QVERIFY(!m_boards->items().value(id)->pressed);

    // The end of the last loop chases without the lock.
    seen.clear();
    // With one loop, the project's end chases to the other button on the chase board.
    m_boards->pressButton(id);
    m_live->timeLineProjectEnded();
    QCOMPARE(seen, QStringList({"chase free 1"}));
    QVERIFY(m_boards->items().value(other)->pressed);

    // A screen that answers late: the release waits for it, with the lock
    // free, and returns once the timeline has stopped.
    m_live->setHandlers([&] {
        Live::Handlers h = handlers;
        h.releaseButton = release;
        h.chaseNext = chase;
        return h;
    }());
    m_form->play();
    m_form->playTimer()->stop();
    bool freeDuringWait = false;
    // Queued, so the stop can only run once control returns to an event loop; the checks after
    // releaseButton pass only if the release waited in one with the lock free.
    connect(
        m_form, &TimeLineForm::stopProject, m_form,
        [&] {
            freeDuringWait = freeElsewhere(m_live->mutex());
            m_form->stop();
        },
        Qt::QueuedConnection);
    m_boards->releaseButton(other);
    QVERIFY(!m_form->isPlaying());
    QVERIFY(freeDuringWait);
}

// ---- Boards, end to end ----

void TestTimeLinePlay::timeLineButtonReachesArtNet()
{
    standInForTheScreen();
    // A real player replaces the recording one for this end-to-end run.
    m_form->setMediaPlayer(new QtTimeLineMediaPlayer);
    // saveEffect stores level << 8 in each point, so 77 becomes 19712 on the 16-bit curve and must
    // come out as 77 on channel 0.
    QVERIFY(saveEffect(*m_app, "dim77", 77, 60000));
    QVERIFY(saveEffect(*m_app, "dim120", 120, 60000));
    // 600 tenths, the whole 60 s effect, so the level holds while the test waits.
    QVERIFY(addGenerator("dim77", 0, 1, 600));
    QVERIFY(m_form->saveProject("first"));
    m_form->newProject();
    QVERIFY(addGenerator("dim120", 0, 1, 600));
    QVERIFY(m_form->saveProject("second"));
    m_form->newProject();

    QUdpSocket &node = m_artNetNode.socket;
    QVERIFY(m_artNetNode.port() != 0);
    // Fixture 1, on universe 1, is sent to loopback, where the held node listens; the map is
    // rebuilt to take the address.
    m_app->fixtures()->fixtureById("1")->artNetIp = "127.0.0.1";
    m_app->buildArtNetMap();
    m_app->streamDMXFlags()[4] = true;
    // The wall clock and an unlocked stream let the engine run real cycles and send frames.
    m_live->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
    m_app->lockDmxStream(false);

    const qint16 board = addBoard();
    const QString first = addTimeLineButton(board, "first");
    const QString second = addTimeLineButton(board, "second");
    m_boards->pressButton(first);
    // Polls the node for up to 10 s until channel 0 carries the first project's level.
    QTRY_COMPARE_WITH_TIMEOUT(artNetLevel(node, 0), 77, 10000);
    QCOMPARE(m_form->getProjectPath(), QString("first"));

    // Another timeline button: the first one stops, the second plays.
    m_boards->pressButton(second);
    // Pressing another timeline button releases the first and hands ownership to the second.
    QVERIFY(!m_boards->items().value(first)->pressed);
    QCOMPARE(m_live->getTimeLineButtonId(), second);
    QTRY_COMPARE_WITH_TIMEOUT(artNetLevel(node, 0), 120, 10000);
    QCOMPARE(m_form->getProjectPath(), QString("second"));

    // Released: stopped by the time the release returns.
    m_boards->releaseButton(second);
    // The release waits for the stop, so both checks hold as soon as it returns.
    QVERIFY(!m_form->isPlaying());
    QVERIFY(timeLineScenes(m_live).empty());
    // Later frames bring channel 0 back to 0.
    QTRY_COMPARE_WITH_TIMEOUT(artNetLevel(node, 0), 0, 10000);
    m_app->lockDmxStream(true);
}

void TestTimeLinePlay::buttonPressedDuringADecoding_data()
{
    QTest::addColumn<bool>("releasedMeanwhile");
    QTest::newRow("plays once the decoding ends") << false;
    QTest::newRow("released meanwhile, never starts") << true;
}

void TestTimeLinePlay::buttonPressedDuringADecoding()
{
    QFETCH(bool, releasedMeanwhile);
    standInForTheScreen();
    QVERIFY(addGenerator("red", 0, 1));
    QVERIFY(m_form->saveProject("show"));
    m_form->newProject();
    QVERIFY(addMedia("long.wav", 3000, 0));
    QVERIFY(m_form->saveProject("with sound"));
    m_form->newProject();

    const qint16 board = addBoard();
    const QString id = addTimeLineButton(board, "show");
    QSignalSpy requests(m_form, &TimeLineForm::loadAndPlayProject);
    // These are set inside the event loop that runs during loadProject and read once it returns.
    bool busyAtPress = false;
    bool busyAtRelease = false;
    int requestsAtRelease = -1;
    // Fires from the event loop while loadProject decodes the sound, so the press meets a busy
    // form.
    QTimer::singleShot(0, m_form, [&] {
        busyAtPress = m_form->isBusy();
        m_boards->pressButton(id);
        if (!releasedMeanwhile)
            return;
        // Posted after the press's request, so it comes once that request
        // is held.
        QMetaObject::invokeMethod(
            m_form,
            [&] {
                busyAtRelease = m_form->isBusy();
                requestsAtRelease = int(requests.count());
                m_boards->releaseButton(id);
            },
            Qt::QueuedConnection);
    });
    // The check below needs the single shot to have run inside this call, while the form was busy.
    QVERIFY(m_form->loadProject("with sound"));
    QVERIFY(busyAtPress);

    if (releasedMeanwhile) {
        QVERIFY(busyAtRelease);
        // The release came before any request, and none follows: the held request is dropped.
        QCOMPARE(requestsAtRelease, 0);
        QTest::qWait(100);
        QCOMPARE(requests.count(), 0);
        // The project with the sound stays loaded and idle.
        QCOMPARE(m_form->getProjectPath(), QString("with sound"));
        QVERIFY(!m_form->isPlaying());
        return;
    }
    // With no release, the held request goes out once the decoding ends, and show replaces the
    // loaded project and plays.
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(m_form->getProjectPath(), QString("show"));
    QVERIFY(m_form->isPlaying());
}

QTEST_MAIN(TestTimeLinePlay)
#include "tst_timelineplay.moc"
