/*
 * Drives the boards form of the running App end to end, through OS2L, MIDI and keyboard input, and
 * checks button, colour, spot, fader and tempo behaviour and the DMX values that result. init
 * builds a fresh App for each test slot, with six fixtures patched at fixed start channels on
 * universe 1. cleanup destroys that App, so no slot sees another's boards, scenes, triggers or
 * clock. Helpers add boards and items to page 0, save flat generator effects to disk and read the
 * live page buffer under the engine's mutex. Slots that need a predictable time inject a clock
 * into Live and step it by hand, then restore the wall clock before they return.
 */
#include "AnalysedMode.h"
#include "App.h"
#include "BoardTypes.h"
#include "Boards.h"
#include "BoardsForm.h"
#include "Fixtures.h"
#include "Generator.h"
#include "Groups.h"
#include "Live.h"
#include "TimeLine.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include "TestConfig.h"
#include <memory>
#include <thread>

namespace {
// Builds a mode whose channel list is the comma-separated names given and whose model name repeats
// that list, so each fixture gets exactly the channels the patch constants below describe.
FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Model " + channels);
}

// Builds one curve point of a generator channel: time on the curve's 0..65535 axis and a 16-bit y
// value.
GeneratorPoint point(qint32 time, qint32 y)
{
    GeneratorPoint p;
    p.time = time;
    p.y = y;
    return p;
}

// An OS2L client of the test on loopback, collecting what Corvalux sends.
struct Client
{
    // Connects to the OS2L server on loopback and blocks up to 5 s. A failed connection is not
    // reported here; it shows up when accepted() gets no beat back.
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // Waits until the received bytes are exactly expected (or a timeout).
    bool receives(const QByteArray &expected)
    {
        // Polls every 10 ms until at least as many bytes as expected have arrived, or 5 s pass.
        // The extra 50 ms read then catches any surplus, so an unexpected second message makes the
        // exact comparison fail. received is cleared either way, so the next call starts from
        // nothing.
        QDeadlineTimer deadline(5000);
        while (received.size() < expected.size() && !deadline.hasExpired()) {
            QTest::qWait(10);
            received += socket.readAll();
        }
        QTest::qWait(50);
        received += socket.readAll();
        const bool same = received == expected;
        if (!same)
            qWarning() << "received" << received << "expected" << expected;
        received.clear();
        return same;
    }
    QTcpSocket socket;
    QByteArray received;
};

using Messages = QList<QPair<int, int>>;

// Builds the OS2L feedback JSON the server sends for a button: the button's name and an on/off
// state, with no separators, so consecutive messages compare as a plain concatenation.
QByteArray buttonFeedback(const QByteArray &name, const QByteArray &state)
{
    return R"({"evt":"feedback","name":")" + name + R"(","state":")" + state + R"("})";
}

// Builds the OS2L feedback JSON for a fader: the fader's item id and its position as a percent
// string.
QByteArray faderFeedback(const QByteArray &id, const QByteArray &param)
{
    return R"({"evt":"feedback","id":")" + id + R"(","param":")" + param + R"("})";
}

// The patch of every test: absolute start channels of the fixtures.
constexpr int kRgb1 = 0; // red, green, blue
// Each constant is a 0-based absolute channel. The DMX address given to the fixture is this value
// plus one.
constexpr int kRgb2 = 3;
constexpr int kCmy = 6; // cyan, magenta, yellow
constexpr int kMover = 10; // pan, pan_fine, tilt, tilt_fine
constexpr int kWash = 20; // dimmer, gobo
constexpr int kHead = 30; // pan, tilt, dimmer
} // namespace

// Runs the slots in the listed order, with init and cleanup around each one, so every slot starts
// from an empty boards project on page 0 with the fixed patch.
class TestBoardsForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Project life
    void freshAndNewProjects();
    void loadKeepsTheOpenProjectOnFailure();
    void loadStartsAutoStartButtonsAndCloseReleases();

    // Press and release
    void generatorButtonPlaysIntoTheOutput();
    void pressingTwiceOrReleasingUnpressedDoesNothing();
    void soloAndRadioBoards_data();
    void soloAndRadioBoards();
    void feedbackReadsTheStateBeforeTheChange();
    void feedbackFromAWorkerKeepsItsState();
    void scenesGoInByPriority();
    void macroPlaysItsLinkedItems();
    void chaseRunsTheBoardInTurn();
    void presetAndShiftSlider();
    void timeLineButtons();

    // Colours, spots, faders
    void colourBoardDrivesItsGroup();
    void spotBoardDrivesPanAndTilt();
    void fadersReportPercentAndDriveChannels();
    void faderListsAndSpeedFaders();

    // Triggers and tempo
    void setBpm();
    void beatTaps();
    void bpmTaps();
    void faderTriggers_data();
    void faderTriggers();
    void buttonTriggers_data();
    void buttonTriggers();
    void faderSliderTrigger();
    void keysAndPages();

    // End to end
    void os2lPressReachesArtNet();

private:
    // The server has taken the client in: a beat it sends has arrived.
    bool accepted(Client &client);
    // Appends a board of the given type to page 0 directly in the project, bypassing the form's
    // own board creation. It returns the new board's index on that page.
    qint16 addBoard(quint8 type);
    QString addButton(qint16 board, quint8 type, const QString &path = QString(),
        const QString &name = QString());
    void saveEffect(const QString &name, const QStringList &fixtureIds, const QString &channel,
        int level, qint64 duration = 1000);
    // Reads the value the engine has mixed for an absolute channel into the live page buffer,
    // before output merging.
    int layer(int channel);
    bool layerSet(int channel);
    // Looks up an item by id in the form's live item set. It returns null for an unknown id, which
    // the callers treat as a test failure.
    BoardItem *item(const QString &id) { return m_form->items().value(id); }

    // Temporary data directory for the App. Each slot's saved effects, boards projects and
    // timelines land here, and the directory is removed when the test object dies.
    QTemporaryDir m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    // Holds the ports the App actually bound after init, such as the OS2L port that Client
    // connects to.
    AppConfig m_config;
    // Owned here so that cleanup can destroy the App, with its servers and worker threads, before
    // the next init builds a new one.
    std::unique_ptr<App> m_app;
    BoardsForm *m_form = nullptr;
    Live *m_live = nullptr;
};

// Sets the application and organisation names once for the whole run, before any App is built in
// init.
void TestBoardsForm::initTestCase()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
}

void TestBoardsForm::init()
{
    // Points the configuration at the temporary data path and makes the App send Art-Net to the
    // test's own UDP node.
    m_config = testConfigWithArtNet(m_data.path(), m_artNetNode.port());
    m_app = std::make_unique<App>(application(), nullptr, m_config);
    // The ports its servers bound.
    m_config = m_app->config();
    m_form = m_app->boardsForm();
    m_live = m_app->live();

    Fixtures *fixtures = m_app->fixtures();
    auto add = [&](const QString &id, int start, const QString &channels) {
        Fixture fixture;
        fixture.id = id;
        fixture.name = "Fixture " + id;
        fixture.universe = 1;
        // The address is the 1-based DMX address and start is its 0-based channel index, so kWash,
        // which is 20, gets address 21.
        fixture.address = qint16(start + 1);
        fixture.start = qint16(start);
        fixture.mode = fixtures->cacheMode(makeMode(channels));
        fixtures->addFixture(fixture);
    };
    add("1", kRgb1, "red,green,blue");
    add("2", kRgb2, "red,green,blue");
    add("3", kCmy, "cyan,magenta,yellow");
    add("4", kMover, "pan,pan_fine,tilt,tilt_fine");
    add("5", kWash, "dimmer,gobo");
    add("6", kHead, "pan,tilt,dimmer");
    // Recomputes the universe count after patching, because the fixtures were added after the App
    // was built.
    m_app->updateNbUniverses();
    m_app->streamDMXFlags()[4] = true;
}

void TestBoardsForm::cleanup()
{
    m_app.reset();
}

// A beat event round trip proves that the server has accepted the socket and reads it. Waiting on
// the connection alone does not show that the server side is ready.
bool TestBoardsForm::accepted(Client &client)
{
    QSignalSpy tics(m_form, &BoardsForm::beatTic);
    client.send(R"({"evt":"beat"})");
    // The count check covers a tic that was emitted before wait() started listening.
    return tics.wait(5000) || tics.count() > 0;
}

qint16 TestBoardsForm::addBoard(quint8 type)
{
    Board board;
    board.type = type;
    // Takes a reference into the project, so the board goes straight into page 0 and its index is
    // the list's last position.
    QList<Board> &boards = m_form->getBoardsProject().pages[0].boards;
    boards.append(board);
    return qint16(boards.size() - 1);
}

// Goes through addItem, so the form assigns the item id and files it under page 0 and the given
// board. An empty id means the board did not exist.
QString TestBoardsForm::addButton(
    qint16 board, quint8 type, const QString &path, const QString &name)
{
    BoardItem button;
    button.type = type;
    button.path = path;
    button.name = name;
    return m_form->addItem(0, board, button);
}

// Saves a generator project in which one named channel of every listed fixture holds a constant
// level for the whole duration. The buttons of type 1 then load it by name.
void TestBoardsForm::saveEffect(const QString &name, const QStringList &fixtureIds,
    const QString &channel, int level, qint64 duration)
{
    Generator *generator = m_app->generator();
    GeneratorProject project;
    // Duration is in ms. The curve's 0..65535 time axis is spread over it.
    project.Duration = duration;
    for (const QString &id : fixtureIds) {
        GeneratorFixture member;
        QVERIFY(generator->initFixture(member, id));
        project.fixtures.append(member);
    }
    // Renumbering and channel creation must come before initFixturesPoints, which fills the points
    // of the channels that createChannels has just made.
    project.renumberFixtures();
    generator->createChannels(project, false);
    project.initFixturesPoints();
    for (GeneratorChannel &c : project.channels) {
        if (c.name != channel)
            continue;
        c.Selected = true;
        // Three points at the start, middle and end give a flat curve. level << 8 puts the 8-bit
        // level in the high byte of the 16-bit y, so 123 becomes 31488 and the engine outputs 123
        // on the channel.
        c.points = {point(0, level << 8), point(32768, level << 8), point(65535, level << 8)};
        for (GeneratorFixture &f : project.fixtures)
            f.channels[c.index].points = c.points;
    }
    QVERIFY(generator->saveProject(name, project));
}

int TestBoardsForm::layer(int channel)
{
    // Locks the engine's mutex because the tick worker writes the page buffer concurrently.
    QMutexLocker locker(&m_live->mutex());
    return m_live->pageBuffer()->value[channel];
}

// Says whether any layer has claimed the channel. A fader at 0 still marks it set, unlike a
// channel that nothing drives.
bool TestBoardsForm::layerSet(int channel)
{
    QMutexLocker locker(&m_live->mutex());
    return m_live->pageBuffer()->set[channel] != 0;
}

// ---- Project life ----

void TestBoardsForm::freshAndNewProjects()
{
    // A fresh App starts with one page with four boards per line, no project path, and a projects
    // folder under the light show path.
    BoardsProject &project = m_form->getBoardsProject();
    QCOMPARE(project.pages.size(), 1);
    QCOMPARE(project.pages[0].name, QString("Page 1"));
    QCOMPARE(project.pages[0].maxBoardsInLine, qint16(4));
    QVERIFY(m_form->getProjectPath().isEmpty());
    // newProject below must drop pressed items and their live scenes, not only the pages, so a
    // button is pressed first.
    QCOMPARE(m_form->getPathProjects(), m_app->lightShowPath() + "boards/projects/");

    m_form->addPage();
    QCOMPARE(project.pages[1].name, QString("Page 2"));
    const qint16 board = addBoard(0);
    const QString id = addButton(board, 0);
    m_form->pressButton(id);
    QVERIFY(item(id)->pressed);
    m_form->newProject();
    QCOMPARE(project.pages.size(), 1);
    QVERIFY(project.items.isEmpty());
    QVERIFY(m_live->getScenes().empty());
    // A board index that does not exist takes no item.
    QVERIFY(m_form->addItem(0, 5, BoardItem()).isEmpty());
    // Page 3 does not exist, so the colour item is refused as well.
    QVERIFY(m_form->addColor(3, 0).isEmpty());
}

void TestBoardsForm::loadKeepsTheOpenProjectOnFailure()
{
    // Puts an item in the open project, which must survive both failed loads.
    const qint16 board = addBoard(0);
    const QString id = addButton(board, 0, QString(), "Kept");
    QFile broken(m_form->getPathProjects() + "broken.xml");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Truncated XML, so the file exists but cannot be parsed. This separates a parse failure from
    // the missing-file case.
    broken.write("<Boards><Pages>");
    broken.close();

    for (const QString &name : {QString("missing"), QString("broken")}) {
        // Both a missing file and an unreadable one return false and leave the project path, the
        // items and page 0's boards as they were.
        QVERIFY(!m_form->loadProject(name));
        QVERIFY(m_form->getProjectPath().isEmpty());
        QVERIFY(item(id));
        QCOMPARE(m_form->getBoardsProject().pages[0].boards.size(), 1);
    }
}

// Builds a project on a solo button board with three buttons, two of them auto-start, plus a fader
// board holding one fader. It saves the project through Boards, then loads it through the form, so
// the test also covers the writer and reader agreeing on the format.
void TestBoardsForm::loadStartsAutoStartButtonsAndCloseReleases()
{
    // Written with the project file writer, then read back.
    BoardsProject project;
    BoardPage page;
    page.name = "Live";
    Board solo;
    solo.type = 0;
    solo.solo = true;
    solo.itemIds = {"100", "200", "300"};
    Board faders;
    faders.type = 1;
    faders.itemIds = {"400"};
    page.boards = {solo, faders};
    project.pages = {page};
    for (int i = 0; i < 3; ++i) {
        BoardItem button;
        button.id = QString::number((i + 1) * 100);
        button.board = 0;
        button.position = qint16(i);
        // Buttons 100 and 200 auto-start, and 300 does not.
        button.autoStart = i < 2;
        project.items.insert(button);
    }
    BoardItem fader;
    fader.id = "400";
    fader.board = 1;
    fader.faderType = 2;
    fader.from = 0;
    fader.to = 100;
    fader.value = 40;
    project.items.insert(fader);
    Boards files(m_app.get());
    files.init();
    QVERIFY(files.saveProject("show", project));

    // The trigger names item 100. Close must remove it, while the unbound trigger added later must
    // remain.
    MidiTrigger trigger;
    trigger.itemId = "100";
    m_app->midiTriggers()->insert(midiKey(0, 0, 9, 1), trigger);
    // Loading presses the auto-start buttons. On a solo board, pressing 200 releases 100, so only
    // the last auto-start button in id order ends up pressed.
    QVERIFY(m_form->loadProject("show"));
    QCOMPARE(m_form->getProjectPath(), QString("show"));
    QCOMPARE(m_form->getBoardsProject().pages.size(), 1);
    // Items are visited in id order: the second AutoStart button stays.
    QVERIFY(!item("100")->pressed);
    QVERIFY(item("200")->pressed);
    QVERIFY(!item("300")->pressed);
    // The fader's stored value of 40 makes it an active channel fader right after the load.
    QCOMPARE(m_live->getChannelFaders().size(), size_t(1));
    QVERIFY(m_live->getActiveChannelFaders().contains("400"));

    // Close: everything released, the items' triggers and the entries gone;
    // a trigger that names no item stays.
    MidiTrigger unbound;
    m_app->midiTriggers()->insert(midiKey(0, 0, 9, 2), unbound);
    QSignalSpy released(m_form, &BoardsForm::buttonReleased);
    m_form->closeProject();
    // Only button 200 was still pressed, so close emits a single release.
    QCOMPARE(released.count(), 1);
    QVERIFY(m_live->getScenes().empty());
    QVERIFY(m_live->getChannelFaders().empty());
    QVERIFY(m_live->getActiveChannelFaders().isEmpty());
    // Only the trigger that names no item survives the close.
    QCOMPARE(m_app->midiTriggers()->size(), 1);
    QVERIFY(m_form->items().isEmpty());
    QVERIFY(m_form->getBoardsProject().pages.isEmpty());
}

// ---- Press and release ----

void TestBoardsForm::generatorButtonPlaysIntoTheOutput()
{
    // Saves effect "gobo", which holds the gobo channel of fixture 5 at 123. The second button's
    // path names no saved project.
    saveEffect("gobo", {"5"}, "gobo", 123);
    const qint16 board = addBoard(0);
    const QString id = addButton(board, 1, "gobo");
    const QString missing = addButton(board, 1, "nothing");
    QSignalSpy pressed(m_form, &BoardsForm::buttonPressed);
    QSignalSpy released(m_form, &BoardsForm::buttonReleased);

    m_form->pressButton(id);
    QCOMPARE(pressed.count(), 1);
    // The signal carries page 0, the board index, position 0 and the error flag, which is false
    // here.
    QCOMPARE(pressed.at(0), QVariantList({0, int(board), 0, false}));
    QVERIFY(item(id)->pressed);
    QVERIFY(item(id)->scene);
    QCOMPARE(m_live->getScenes().size(), size_t(1));
    QCOMPARE(m_live->getScenes().front().itemId, id);
    // The tick's worker mixes it into the layer, and the merge carries it out.
    QTRY_COMPARE(layer(kWash + 1), 123);
    QTRY_COMPARE(int(m_app->dmxOutputValue(kWash + 1)), 123);

    m_form->releaseButton(id);
    QCOMPARE(released.count(), 1);
    QVERIFY(!item(id)->pressed);
    QVERIFY(!item(id)->scene);
    QVERIFY(m_live->getScenes().empty());
    QTRY_COMPARE(int(m_app->dmxOutputValue(kWash + 1)), 0);

    // A project that cannot be loaded: pressed with an error, no scene.
    m_form->pressButton(missing);
    // The last argument is the error flag. The press still counts, but no scene is created.
    QCOMPARE(pressed.last().at(3).toBool(), true);
    QVERIFY(item(missing)->pressed);
    QVERIFY(!item(missing)->scene);
    QVERIFY(m_live->getScenes().empty());
    m_form->releaseButton(missing);
    QVERIFY(!item(missing)->pressed);
}

void TestBoardsForm::pressingTwiceOrReleasingUnpressedDoesNothing()
{
    const qint16 board = addBoard(0);
    const QString id = addButton(board, 0, QString(), "Macro");
    Client client(m_config.os2lPort);
    QVERIFY(accepted(client));
    QSignalSpy pressed(m_form, &BoardsForm::buttonPressed);
    QSignalSpy released(m_form, &BoardsForm::buttonReleased);

    // A forced release of a button that is not pressed must emit nothing.
    m_form->releaseButton(id, true);
    m_form->pressButton(id);
    // The second press of an already pressed button must emit no second signal and send no second
    // feedback. receives() would fail on the surplus bytes.
    m_form->pressButton(id);
    QVERIFY(client.receives(buttonFeedback("Macro", "on")));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 0);
    QCOMPARE(m_live->getScenes().size(), size_t(1));
    // Unknown ids and items without a board are left alone.
    BoardItem special;
    special.id = "beatButton";
    special.page = -1;
    special.board = -1;
    // A special item sits outside any board, with page and board set to -1. Pressing it, or
    // pressing an id that does not exist, changes nothing and emits nothing.
    m_form->items().insert(special);
    m_form->pressButton("beatButton");
    m_form->pressButton("nobody");
    QCOMPARE(pressed.count(), 1);
    QVERIFY(!item("beatButton")->pressed);
}

// Runs the same checks on a solo board and on a radio board. The two differ only in whether an
// unforced release is honoured.
void TestBoardsForm::soloAndRadioBoards_data()
{
    QTest::addColumn<bool>("radio");
    QTest::newRow("solo") << false;
    QTest::newRow("radio") << true;
}

// Two button-type items share one board. The test flips the flags in the project directly, so the
// form reads them on the next press.
void TestBoardsForm::soloAndRadioBoards()
{
    QFETCH(bool, radio);
    const qint16 board = addBoard(0);
    Board &b = m_form->getBoardsProject().pages[0].boards[board];
    b.solo = !radio;
    b.radio = radio;
    const QString a = addButton(board, 0);
    const QString c = addButton(board, 0);
    QSignalSpy pressed(m_form, &BoardsForm::buttonPressed);
    // The default press forces, which the later press of c relies on to switch buttons.
    m_form->pressButton(a);

    // Without force the press is refused while another button is pressed.
    m_form->pressButton(c, false);
    QVERIFY(item(a)->pressed);
    QVERIFY(!item(c)->pressed);
    QCOMPARE(pressed.count(), 1);

    // An unforced release does nothing on a radio board only.
    m_form->releaseButton(a);
    QCOMPARE(item(a)->pressed, radio);
    // Brings both cases back to the same state: on a solo board this re-presses a, and on a radio
    // board it is a no-op because a is still pressed.
    m_form->pressButton(a);

    // A forced press of c releases a first, so only c's scene remains.
    m_form->pressButton(c);
    QVERIFY(!item(a)->pressed);
    QVERIFY(item(c)->pressed);
    // A type 0 button still puts one scene in Live, so the count shows that a's scene was removed.
    QCOMPARE(m_live->getScenes().size(), size_t(1));
    m_form->closeProject();
    QVERIFY(m_live->getScenes().empty());
}

// On a solo board, the feedback for the released button comes before the feedback for the pressed
// one, and each reports the state it was changed to.
void TestBoardsForm::feedbackReadsTheStateBeforeTheChange()
{
    const qint16 board = addBoard(0);
    m_form->getBoardsProject().pages[0].boards[board].solo = true;
    const QString a = addButton(board, 0, QString(), "A");
    const QString b = addButton(board, 0, QString(), "B");
    Client client(m_config.os2lPort);
    QVERIFY(accepted(client));

    m_form->pressButton(a);
    QVERIFY(client.receives(buttonFeedback("A", "on")));
    // Pressing B releases A first: A goes off, then B on.
    m_form->pressButton(b);
    QVERIFY(client.receives(buttonFeedback("A", "off") + buttonFeedback("B", "on")));
    m_form->releaseButton(b);
    QVERIFY(client.receives(buttonFeedback("B", "off")));
}

// Releases a button from a non-GUI thread to check that feedback is queued, not lost, and still
// carries "off".
void TestBoardsForm::feedbackFromAWorkerKeepsItsState()
{
    const qint16 board = addBoard(0);
    const QString a = addButton(board, 0, QString(), "A");
    Client client(m_config.os2lPort);
    QVERIFY(accepted(client));
    m_form->pressButton(a);
    QVERIFY(client.receives(buttonFeedback("A", "on")));

    // The engine's worker releases it: the feedback is sent on the GUI
    // thread later, and still says what the release did.
    QSignalSpy released(m_form, &BoardsForm::buttonReleased);
    // Joins before checking, so the release has fully run on the worker. The spy records the
    // signal emitted from that thread.
    std::thread worker([&] { m_form->releaseButton(a, false); });
    worker.join();
    QVERIFY(!item(a)->pressed);
    QCOMPARE(released.count(), 1);
    QVERIFY(client.receives(buttonFeedback("A", "off")));
}

// Five buttons play the same effect with priorities 0, 2, 0, 0 and 1. The engine's scene list
// order decides which layers mix on top.
void TestBoardsForm::scenesGoInByPriority()
{
    saveEffect("gobo", {"5"}, "gobo", 10);
    const qint16 board = addBoard(0);
    QStringList ids;
    // Pressed in this order: N1, H, N2, N3, L.
    for (quint8 priority : {0, 2, 0, 0, 1}) {
        const QString id = addButton(board, 1, "gobo");
        item(id)->priority = priority;
        ids << id;
    }
    for (const QString &id : std::as_const(ids))
        m_form->pressButton(id);
    QStringList order;
    {
        QMutexLocker locker(&m_live->mutex());
        for (const LiveScene &scene : m_live->getScenes())
            order << scene.itemId;
    }
    // Expected order: the priority 1 scene first, then the three priority 0 scenes in press order,
    // then the priority 2 scene last.
    QCOMPARE(order, QStringList({ids[4], ids[0], ids[2], ids[3], ids[1]}));
}

// A macro button is linked to a colour item, a spot item and two effect buttons. Each link carries
// speed and fader slider values, which apply only where the item has that slider switched on.
void TestBoardsForm::macroPlaysItsLinkedItems()
{
    saveEffect("gobo", {"5"}, "gobo", 10);
    const qint16 buttons = addBoard(0);
    const qint16 colors = addBoard(2);
    const qint16 spots = addBoard(3);
    const QString color = m_form->addColor(0, colors);
    item(color)->color = QColor("#ff0000");
    const QString spot = m_form->addSpot(0, spots);
    // Gives the spot the pan and tilt that the macro must push onto its board, as currentPan 1000
    // shows below.
    m_form->setSpotPanTilt(spot, 1000, 2000);
    const QString first = addButton(buttons, 1, "gobo");
    item(first)->speedSlider = true;
    item(first)->faderSlider = true;
    const QString second = addButton(buttons, 1, "gobo");
    const QString macro = addButton(buttons, 0);
    for (const QString &id : {color, spot, first, second}) {
        LinkedItem link;
        link.itemId = id;
        link.speedSliderValue = 400;
        link.faderSliderValue = 30;
        item(macro)->linkedItems.append(link);
    }
    // Already pressed: stays pressed and is not pressed again.
    m_form->pressButton(second);
    // The macro must keep this scene rather than create a new one for an already pressed item.
    LiveScene *secondScene = item(second)->scene;
    QSignalSpy sliders(m_form, &BoardsForm::sliderMoved);

    // Pressing the macro presses every linked item. The colour and spot boards take the linked
    // items' values.
    m_form->pressButton(macro);
    for (const QString &id : {color, spot, first, second, macro})
        QVERIFY(item(id)->pressed);
    QCOMPARE(item(second)->scene, secondScene);
    const Board &colorBoard = m_form->getBoardsProject().pages[0].boards[colors];
    QCOMPARE(colorBoard.currentColor, QColor("#ff0000"));
    QCOMPARE(m_form->getBoardsProject().pages[0].boards[spots].currentPan, quint16(1000));
    QCOMPARE(item(first)->speedSliderValue, qint16(400));
    // The scene's speed is the speed curve applied to the stored slider value, not the raw 400.
    QCOMPARE(item(first)->scene->speed, LiveScene::speedCurve(400));
    QCOMPARE(item(first)->scene->faderValue, qint16(30));
    QCOMPARE(sliders.count(), 2); // speed, then fader
    // The colour and spot items make no scenes here. The three scenes are the two effect scenes
    // and the macro's own.
    QCOMPARE(m_live->getScenes().size(), size_t(3)); // two effects, the macro's placeholder

    m_form->releaseButton(macro);
    for (const QString &id : {color, spot, first, second, macro})
        QVERIFY(!item(id)->pressed);
    QVERIFY(m_live->getScenes().empty());
}

// A chase board plays its buttons one after another. Each button lasts 2000 ms, and the worker
// moves on when the injected clock passes that.
void TestBoardsForm::chaseRunsTheBoardInTurn()
{
    saveEffect("gobo", {"5"}, "gobo", 50);
    // A fixed, large starting time. Only the differences added by advance() matter.
    qint64 now = 10000000;
    QMutex clockMutex;
    // The clock is read from the tick's worker thread, so it is guarded by its own mutex.
    m_live->setClock([&] {
        QMutexLocker locker(&clockMutex);
        return now;
    });
    auto advance = [&](qint64 ms) {
        QMutexLocker locker(&clockMutex);
        now += ms;
    };
    const qint16 board = addBoard(0);
    m_form->getBoardsProject().pages[0].boards[board].chase = true;
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        ids << addButton(board, 1, "gobo");
        item(ids.last())->duration = 2000;
    }
    auto pressedOnes = [&] {
        QStringList result;
        QMutexLocker locker(&m_live->mutex());
        for (const QString &id : std::as_const(ids)) {
            if (item(id)->pressed)
                result << id;
        }
        return result;
    };

    m_form->pressButton(ids[0]);
    // The tick's worker ends each scene after 2 s and presses the next one.
    for (int step : {1, 2, 0, 1}) {
        // Each 2000 ms step ends the current scene. The expected order 1, 2, 0, 1 shows the chase
        // wrapping from the last button back to the first.
        advance(2000);
        QTRY_COMPARE(pressedOnes(), QStringList({ids[step]}));
    }
    QCOMPARE(m_live->getScenes().size(), size_t(1));
    // Restores the wall clock before the App is destroyed.
    m_live->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

// Saves a three-fixture effect whose gobo curve rises to 100 at mid-time. It then presses a button
// with a shift slider and a preset, and checks the derived slider range, the held preset time and
// how the setters act.
void TestBoardsForm::presetAndShiftSlider()
{
    // Three fixtures: the shift slider's range becomes 0..33.
    Generator *generator = m_app->generator();
    GeneratorProject project;
    project.Duration = 2000;
    for (const char *id : {"1", "2", "5"}) {
        GeneratorFixture member;
        generator->initFixture(member, id);
        project.fixtures.append(member);
    }
    project.renumberFixtures();
    generator->createChannels(project, false);
    project.initFixturesPoints();
    int gobo = -1;
    for (GeneratorChannel &c : project.channels) {
        if (c.name != "gobo")
            continue;
        gobo = c.index;
        // A triangle from 0 up to 100 << 8 at time 32768 and back to 0.
        c.points = {point(0, 0), point(32768, 100 << 8), point(65535, 0)};
        for (GeneratorFixture &f : project.fixtures)
            f.channels[c.index].points = c.points;
    }
    QVERIFY(gobo >= 0);
    QVERIFY(generator->saveProject("three", project));

    const qint16 board = addBoard(0);
    const QString id = addButton(board, 1, "three");
    BoardItem *button = item(id);
    button->shiftSlider = true;
    button->shiftSliderValue = 20;
    button->mainChannel = qint16(gobo);
    button->preset = 1;
    m_form->pressButton(id);
    // 100 spread over three fixtures gives 100 / 3, which is 33 in integer division.
    QCOMPARE(button->shiftSliderFrom, qint16(0));
    QCOMPARE(button->shiftSliderTo, qint16(33));
    LiveScene *scene = button->scene;
    QVERIFY(scene);
    QMutexLocker locker(&m_live->mutex());
    QCOMPARE(scene->project.channels[gobo].Shift, 20.0f);
    QVERIFY(scene->presetHold);
    // Preset 1 holds the scene at the middle point: 32768 * 2000 / 65535 is 1000 in integer
    // division, plus 1, which gives 1001 ms.
    const qint64 presetTime = qint64(32768) * 2000 / 65535 + 1;
    QCOMPARE(scene->project.time, presetTime);
    // A held scene does not move.
    locker.unlock();
    // The lock is released while waiting, so the worker can tick. The time must still be 1001
    // afterwards.
    QTest::qWait(200);
    locker.relock();
    QCOMPARE(scene->project.time, presetTime);
    locker.unlock();

    // Stored presets: -1 clears the name and lets the scene go.
    m_form->setButtonPreset(id, -1, "x");
    // The name passed in is ignored for -1, and the hold is dropped.
    QCOMPARE(button->preset, qint16(-1));
    QVERIFY(button->presetName.isEmpty());
    QVERIFY(!scene->presetHold);

    // Sliders act only when switched on.
    QSignalSpy sliders(m_form, &BoardsForm::sliderMoved);
    // faderSlider was never switched on, so this call emits nothing. Only the shift call below
    // emits, which is the single signal counted.
    m_form->setButtonFaderValue(id, 40);
    m_form->setButtonShiftValue(id, 12.5f);
    QCOMPARE(sliders.count(), 1);
    QCOMPARE(sliders.at(0).at(3).toInt(), 2);
    // The stored slider value is the truncated 12, while the channel keeps the exact 12.5.
    QCOMPARE(button->shiftSliderValue, qint16(12));
    QCOMPARE(scene->project.channels[gobo].Shift, 12.5f);
}

// A type 2 button plays a timeline by name. An empty show.xml is enough for the press to succeed.
void TestBoardsForm::timeLineButtons()
{
    QFile file(m_app->timeLine()->getPathProjects() + "show.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const qint16 board = addBoard(0);
    // nbLoops must be carried into the scene made by the press.
    const QString id = addButton(board, 2, "show");
    item(id)->nbLoops = 3;
    const QString missing = addButton(board, 2, "none");
    QSignalSpy pressed(m_form, &BoardsForm::buttonPressed);

    m_form->pressButton(id);
    // The error flag is false, and Live now names this button as the one that plays the timeline.
    QCOMPARE(pressed.last().at(3).toBool(), false);
    QCOMPARE(m_live->getTimeLineButtonId(), id);
    QVERIFY(item(id)->scene);
    QCOMPARE(int(item(id)->scene->kind), 2);
    QCOMPARE(item(id)->scene->nbLoops, qint16(3));

    // A timeline that cannot be loaded reports an error and leaves the running timeline button in
    // place.
    m_form->pressButton(missing);
    QCOMPARE(pressed.last().at(3).toBool(), true);
    QCOMPARE(m_live->getTimeLineButtonId(), id);

    m_form->releaseButton(id);
    QVERIFY(m_live->getTimeLineButtonId().isEmpty());
    QCOMPARE(m_live->getScenes().size(), size_t(0));
}

// ---- Colours, spots, faders ----

void TestBoardsForm::colourBoardDrivesItsGroup()
{
    // Group "Front" lists two RGB fixtures, the CMY fixture and an id that matches no fixture,
    // which must be skipped.
    Group group;
    group.name = "Front";
    // The board's base colour is blue. Releasing every colour item returns the board to it.
    group.fixtureIds = {"1", "2", "3", "gone"};
    m_app->groups()->groups().insert(group.name, group);
    const qint16 board = addBoard(2);
    Board *b = &m_form->getBoardsProject().pages[0].boards[board];
    b->color = b->currentColor = QColor("#0000ff");
    const QString orange = m_form->addColor(0, board);
    item(orange)->color = QColor("#ff8000");
    const QString white = m_form->addColor(0, board);
    item(white)->color = QColor("#ffffff");
    m_form->setBoardGroup(0, board, "Front");

    // Inactive: the board takes the colour, the output does not.
    m_form->pressColor(orange);
    QCOMPARE(b->currentColor, QColor("#ff8000"));
    QVERIFY(m_live->getColors().empty());

    // Activating shows the pressed colour; a second activation adds nothing.
    m_form->enableBoardColor(0, board, true);
    m_form->enableBoardColor(0, board, true);
    QCOMPARE(m_live->getColors().size(), size_t(1));
    // Nine channels, three for each of the three fixtures that exist, so "gone" adds none.
    QCOMPARE(b->liveColor->channels.size(), 9);
    QTRY_COMPARE(layer(kRgb1), 255);
    QCOMPARE(layer(kRgb1 + 1), 128);
    QCOMPARE(layer(kRgb1 + 2), 0);
    QCOMPARE(layer(kRgb2), 255);
    QCOMPARE(layer(kCmy), 0);
    // Orange #ff8000 is 255, 128, 0 on the RGB fixtures. The CMY fixture gets 255 minus each: cyan
    // 0, magenta 127, yellow 255.
    QCOMPARE(layer(kCmy + 1), 127);
    QCOMPARE(layer(kCmy + 2), 255);

    // Pressing another item releases the first; releasing returns to base.
    QSignalSpy released(m_form, &BoardsForm::buttonReleased);
    // Colour items on a board act as radio buttons: pressing white releases orange and emits one
    // release.
    m_form->pressColor(white);
    QCOMPARE(released.count(), 1);
    QVERIFY(!item(orange)->pressed);
    QTRY_COMPARE(layer(kRgb1 + 2), 255);
    // Releasing the only pressed colour falls back to the base blue, so red goes to 0 and blue to
    // 255.
    m_form->releaseColor(white);
    QCOMPARE(b->currentColor, QColor("#0000ff"));
    QTRY_COMPARE(layer(kRgb1), 0);
    QCOMPARE(layer(kRgb1 + 2), 255);

    m_form->enableBoardColor(0, board, false);
    QVERIFY(m_live->getColors().empty());
    QVERIFY(!b->liveColor);
}

void TestBoardsForm::spotBoardDrivesPanAndTilt()
{
    // setBoardFixture returns the fixture's name, or an empty string for an id that matches no
    // fixture. The last call leaves fixture 4 bound.
    const qint16 board = addBoard(3);
    QCOMPARE(m_form->setBoardFixture(0, board, "4"), QString("Fixture 4"));
    QCOMPARE(m_form->setBoardFixture(0, board, "nobody"), QString());
    m_form->setBoardFixture(0, board, "4");
    const QString spot = m_form->addSpot(0, board);
    m_form->setSpotPanTilt(spot, 300, 513);
    m_form->enableBoardSpot(0, board, true);
    // A second enable must not add a second live spot.
    m_form->enableBoardSpot(0, board, true);
    QCOMPARE(m_live->getSpots().size(), size_t(1));

    // Pressed through its key, as the keyboard plays it.
    item(spot)->key = 'S';
    m_form->keyboardTriggerItem('S', false);
    QVERIFY(item(spot)->pressed);
    // The 16-bit pan 300 splits into coarse 1 and fine 44, since 1 * 256 + 44 = 300. Tilt 513
    // splits into 2 and 1.
    QTRY_COMPARE(layer(kMover), 1);
    QCOMPARE(layer(kMover + 1), 44);
    QCOMPARE(layer(kMover + 2), 2);
    QCOMPARE(layer(kMover + 3), 1);

    // A new board position releases the pressed item.
    m_form->setBoardSpot(0, board, 256, 0);
    // Setting the board position directly releases the pressed spot item, and the layer follows
    // the new position.
    QVERIFY(!item(spot)->pressed);
    QTRY_COMPARE(layer(kMover + 1), 0);
    QCOMPARE(layer(kMover), 1);
    // Pan 256 gives coarse 1 and fine 0, and tilt 0 clears both tilt channels.
    QCOMPARE(layer(kMover + 2), 0);
}

// The effect holds fixture 5's dimmer at 200. A dimmer fader on fixture 5 scales that layer, and a
// channel fader on fixture 6's dimmer drives the channel directly.
void TestBoardsForm::fadersReportPercentAndDriveChannels()
{
    saveEffect("gobo", {"5"}, "dimmer", 200);
    const qint16 buttons = addBoard(0);
    const qint16 faders = addBoard(1);
    const QString dimmer = m_form->addDimmerFader(0, faders);
    const QString channel = m_form->addChannelFader(0, faders);
    QCOMPARE(item(dimmer)->name, QString("Dimmer 1"));
    QCOMPARE(item(channel)->name, QString("Channel 2"));
    QCOMPARE(m_form->findFaderId(dimmer), dimmer);
    QVERIFY(m_form->findFaderId("123").isEmpty());
    m_form->setFaderFixtureChannel(dimmer, "5", "dimmer", true);
    m_form->setFaderFixtureChannel(channel, "6", "dimmer", true);
    QVERIFY(m_form->getFaderFixtureChannel(channel, "6", "dimmer"));
    m_form->pressButton(addButton(buttons, 1, "gobo"));
    QTRY_COMPARE(layer(kWash), 200);

    Client client(m_config.os2lPort);
    QVERIFY(accepted(client));
    QSignalSpy moved(m_form, &BoardsForm::faderMoved);
    // The dimmer fader's value -100 reports 0 percent and zeroes the layer, yet the channel stays
    // marked as set.
    m_form->setFaderValue(dimmer, -100);
    QVERIFY(client.receives(faderFeedback(dimmer.toUtf8(), "0")));
    QTRY_COMPARE(layer(kWash), 0);
    QVERIFY(layerSet(kWash));
    // -50 reports 50 percent and halves the effect's 200 to 100.
    m_form->setFaderValue(dimmer, -50);
    QVERIFY(client.receives(faderFeedback(dimmer.toUtf8(), "50")));
    QTRY_COMPARE(layer(kWash), 100);

    // The channel fader at 50 reports 50 percent, becomes active and puts 127 on fixture 6's
    // dimmer.
    m_form->setFaderValue(channel, 50);
    QVERIFY(client.receives(faderFeedback(channel.toUtf8(), "50")));
    QVERIFY(m_live->getActiveChannelFaders().contains(channel));
    // Fixture 6's channels are pan, tilt and dimmer, so the dimmer is kHead + 2.
    QTRY_COMPARE(layer(kHead + 2), 127);
    m_form->setFaderValue(channel, 0);
    QVERIFY(client.receives(faderFeedback(channel.toUtf8(), "0")));
    QVERIFY(!m_live->getActiveChannelFaders().contains(channel));
    // Four setFaderValue calls so far, each moving a fader once. The last one carries page 0, the
    // fader board, position 1 and the value 0.
    QCOMPARE(moved.count(), 4);
    QCOMPARE(moved.last(), QVariantList({0, int(faders), 1, 0}));

    // A range without length reports 0 percent.
    m_form->setFaderRange(channel, 20, 20);
    // With from equal to to, the percent would divide by zero, so 0 is reported instead.
    m_form->setFaderValue(channel, 20);
    QVERIFY(client.receives(faderFeedback(channel.toUtf8(), "0")));
}

// Checks the channel and fixture lists that the fader editor offers, and how updateSpeedFader
// links the selected buttons to a speed fader.
void TestBoardsForm::faderListsAndSpeedFaders()
{
    const qint16 buttons = addBoard(0);
    const qint16 faders = addBoard(1);
    const QString dimmer = m_form->addDimmerFader(0, faders);
    const QString channel = m_form->addChannelFader(0, faders);
    const QString speed = m_form->addSpeedFader(0, faders);
    // A new speed fader starts its range at -400 and has no live fader behind it.
    QCOMPARE(item(speed)->from, qint16(-400));
    QVERIFY(!item(speed)->liveFader);
    // For a dimmer fader only fixture 6's dimmer channel is listed. A channel fader lists all
    // three of its channels, and an unknown fixture gives an empty list.
    QCOMPARE(m_form->getFaderChannelsList(dimmer, "6").size(), 1);
    QCOMPARE(m_form->getFaderChannelsList(dimmer, "6")[0].toMap().value("name").toString(),
        QString("dimmer"));
    QCOMPARE(m_form->getFaderChannelsList(channel, "6").size(), 3);
    QVERIFY(m_form->getFaderChannelsList(channel, "nobody").isEmpty());
    m_form->setFaderFixtureChannel(channel, "6", "tilt", true);
    const QVariantList fixtures = m_form->getFaderFixturesList(channel);
    // One entry for each of the six patched fixtures. Only fixture 6, the last entry, is checked,
    // because its tilt was just assigned.
    QCOMPARE(fixtures.size(), 6);
    QCOMPARE(fixtures[5].toMap().value("checked").toBool(), true);
    QCOMPARE(fixtures[0].toMap().value("checked").toBool(), false);
    QCOMPARE(m_form->getSpotFixturesList().size(), 6);

    // Paths "x" and "y" need not exist: linking to a speed fader does not load the effects.
    const QString macro = addButton(buttons, 0);
    const QString a = addButton(buttons, 1, "x");
    const QString b = addButton(buttons, 1, "y");
    m_form->selection() = {macro, a, b};
    // Only the two effect buttons in the selection take the speed fader as master and become its
    // linked items, in selection order. The macro button is skipped.
    m_form->updateSpeedFader(speed);
    QVERIFY(item(macro)->masterSpeed.isEmpty());
    QCOMPARE(item(a)->masterSpeed, speed);
    QCOMPARE(item(b)->masterSpeed, speed);
    QCOMPARE(item(speed)->linkedItems.size(), 2);
    QCOMPARE(item(speed)->linkedItems[1].itemId, b);
}

// ---- Triggers and tempo ----

void TestBoardsForm::setBpm()
{
    // bpmTic fires once per setBPM with an empty source, unlike the tap paths.
    QSignalSpy changed(m_form, &BoardsForm::bpmChanged);
    QSignalSpy tics(m_form, &BoardsForm::bpmTic);
    m_form->setBPM(120);
    // 120 BPM is 500 ms per beat, and the timer runs at a quarter of that, 125 ms.
    QCOMPARE(m_live->bpmTimer().interval(), 125);
    QVERIFY(m_live->bpmTimer().isActive());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 120);
    QCOMPARE(tics.count(), 1);
    QCOMPARE(tics.at(0).at(0).toString(), QString());
    // 9 and 501 lie outside the accepted range and change neither the timer nor the signals.
    m_form->setBPM(9);
    m_form->setBPM(501);
    QCOMPARE(m_live->bpmTimer().interval(), 125);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tics.count(), 1);
}

void TestBoardsForm::beatTaps()
{
    // The injected clock makes the tap intervals exact.
    qint64 now = 50000000;
    m_live->setClock([&] { return now; });
    QSignalSpy tics(m_form, &BoardsForm::beatTic);
    QVERIFY(!m_live->beatTimer().isActive());
    m_form->tapBeat("mouse");
    // A first tap alone starts the beat timer at 58 ms.
    QCOMPARE(m_live->beatTimer().interval(), 58);
    QVERIFY(m_live->beatTimer().isActive());
    for (int i = 0; i < 2; ++i) {
        // Taps 500 ms apart mean 120 BPM, so the timer runs at a quarter beat, 125 ms.
        now += 500;
        m_form->tapBeat("mouse");
        QCOMPARE(m_live->beatTimer().interval(), 125);
    }
    // A tap 2 s later starts a new series; the interval stays.
    now += 2000;
    m_form->tapBeat("os2l");
    QCOMPARE(m_live->beatTimer().interval(), 125);
    // The tap after the 2 s gap restarted the series and kept 125 ms. A 300 ms gap is 200 BPM,
    // which gives 75 ms.
    now += 300; // 200 BPM
    m_form->tapBeat("os2l");
    // Five taps give five tics, each tagged with the source it was given.
    QCOMPARE(m_live->beatTimer().interval(), 75);
    QCOMPARE(tics.count(), 5);
    QCOMPARE(tics.last().at(0).toString(), QString("os2l"));
    m_live->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

void TestBoardsForm::bpmTaps()
{
    // Taps on the BPM button, 400 ms apart, through the injected clock.
    qint64 now = 50000000;
    m_live->setClock([&] { return now; });
    QSignalSpy changed(m_form, &BoardsForm::bpmChanged);
    QSignalSpy tics(m_form, &BoardsForm::bpmTic);
    // The first three taps only synchronise: no bpmChanged, a tic for each tap with "sync" on the
    // third, and the timer at 250 ms.
    for (int i = 0; i < 3; ++i) {
        m_form->tapBPM();
        now += 400;
    }
    QCOMPARE(changed.count(), 0);
    QCOMPARE(tics.count(), 3);
    QCOMPARE(tics.at(2).at(0).toString(), QString("sync"));
    QCOMPARE(m_live->bpmTimer().interval(), 250);
    // The fourth tap sets the tempo: 400 ms per beat is 150 BPM, and a quarter beat is 100 ms.
    m_form->tapBPM();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 150);
    QCOMPARE(m_live->bpmTimer().interval(), 100);
    m_live->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

// Each row sets a dimmer fader to start, sends one MIDI control change with data2 and gives the
// expected fader value. The fader's range runs from -100 to 0.
void TestBoardsForm::faderTriggers_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("data2");
    QTest::addColumn<int>("value");
    // The default control maps data2 onto the range: 127 gives 0, 0 gives -100 and 64 gives -50.
    QTest::newRow("default 127") << 0 << -30 << 127 << 0;
    QTest::newRow("default 0") << 0 << -30 << 0 << -100;
    QTest::newRow("default 64") << 0 << -30 << 64 << -50;
    // Control 4 is relative: 3 adds 3, and 125 (128 minus 3) takes 3 away. The result is clamped,
    // so -1 + 3 stops at 0 and -99 - 3 stops at -100.
    QTest::newRow("knob up 3") << 4 << -30 << 3 << -27;
    QTest::newRow("knob down 3") << 4 << -30 << 125 << -33;
    QTest::newRow("knob at the top") << 4 << -1 << 3 << 0;
    QTest::newRow("knob at the bottom") << 4 << -99 << 125 << -100;
    // Controls 5 and 6 step by one up and down, also clamped at the range ends.
    QTest::newRow("wheel up") << 5 << -30 << 1 << -29;
    QTest::newRow("wheel up at the top") << 5 << 0 << 1 << 0;
    // Control 1 leaves the fader where it was.
    QTest::newRow("wheel down") << 6 << -100 << 1 << -100;
    QTest::newRow("monostable does nothing") << 1 << -30 << 127 << -30;
}

// The dimmer fader goes on a new fader board and is set to the row's start value before the
// trigger arrives.
void TestBoardsForm::faderTriggers()
{
    QFETCH(int, control);
    QFETCH(int, start);
    QFETCH(int, data2);
    QFETCH(int, value);
    const QString fader = m_form->addDimmerFader(0, addBoard(1));
    m_form->setFaderValue(fader, qint16(start));
    MidiTrigger trigger;
    trigger.itemId = fader;
    // Command 11 is the MIDI control change status.
    trigger.command = 11;
    trigger.control = qint8(control);
    // data2 is the message's second data byte, the controller value.
    m_form->midiTriggerItem(trigger, quint8(data2));
    QCOMPARE(int(item(fader)->value), value);
}

void TestBoardsForm::buttonTriggers_data()
{
    // Messages in turn, each "<command> <data2>", and the pressed state
    // after each.
    QTest::addColumn<int>("portType");
    QTest::addColumn<bool>("flash");
    QTest::addColumn<int>("control");
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<QList<bool>>("states");
    // A non-flash button toggles on a 127 value and ignores a 0.
    QTest::newRow("cc toggles a button")
        << 0 << false << 0 << Messages({{11, 127}, {11, 0}, {11, 127}})
        << QList<bool>({true, true, false});
    QTest::newRow("cc plays a flash button")
        << 0 << true << 0 << Messages({{11, 127}, {11, 0}}) << QList<bool>({true, false});
    // On the default port, note-on 100 presses. Note-off and note-on with velocity 0 leave the
    // button pressed, and note-on 1 toggles it off.
    QTest::newRow("default port notes")
        << 0 << false << 0 << Messages({{9, 100}, {8, 0}, {9, 0}, {9, 1}})
        << QList<bool>({true, true, true, false});
    // Port type 1 ignores the note-on and toggles on each note-off.
    QTest::newRow("Akai: the note-off toggles")
        << 1 << false << 0 << Messages({{9, 127}, {8, 0}, {9, 127}, {8, 0}})
        << QList<bool>({false, true, true, false});
    QTest::newRow("X-Touch: flash follows the note")
        << 2 << true << 1 << Messages({{9, 127}, {8, 0}}) << QList<bool>({true, false});
    // Control 2 toggles on any message, whatever its command or value.
    QTest::newRow("bistable toggles on everything")
        << 0 << false << 2 << Messages({{11, 0}, {8, 0}}) << QList<bool>({true, false});
    // Control 3 on a button without a fader slider: 100 leaves it off, 121 presses it, 50 keeps it
    // pressed and 10 releases it.
    QTest::newRow("fader control without slider")
        << 0 << false << 3 << Messages({{11, 100}, {11, 121}, {11, 50}, {11, 10}})
        << QList<bool>({false, true, true, false});
    // Control -1 ignores every message.
    QTest::newRow("ignore") << 0 << false << -1 << Messages({{11, 127}}) << QList<bool>({false});
}

// Sends the row's messages in turn to one button through input device 1 and checks the pressed
// state after each. A failure reports the message index.
void TestBoardsForm::buttonTriggers()
{
    QFETCH(int, portType);
    QFETCH(bool, flash);
    QFETCH(int, control);
    QFETCH(Messages, messages);
    QFETCH(QList<bool>, states);
    // Port 1 of the configured inputs has the type; none of them is open.
    for (int i = 0; i < 2; ++i) {
        // Two devices are registered, numbered 0 and 1. Only device 1 takes the row's port type,
        // which the trigger selects below.
        auto device = std::make_unique<MidiDevice>();
        device->number = quint8(i);
        device->type = quint8(i == 1 ? portType : 0);
        m_app->midiInDevices()->push_back(std::move(device));
    }
    const QString id = addButton(addBoard(0), 0);
    item(id)->flash = flash;
    MidiTrigger trigger;
    trigger.itemId = id;
    // Selects the second registered device, whose type decides how notes are read.
    trigger.device = 1;
    trigger.control = qint8(control);
    for (int i = 0; i < messages.size(); ++i) {
        trigger.command = quint8(messages[i].first);
        m_form->midiTriggerItem(trigger, quint8(messages[i].second));
        QVERIFY2(item(id)->pressed == states[i], qPrintable(QString::number(i)));
    }
}

// A control 3 trigger on a button with a fader slider presses, moves and releases the button from
// the value alone. The press is not forced.
void TestBoardsForm::faderSliderTrigger()
{
    saveEffect("gobo", {"5"}, "gobo", 10);
    const qint16 board = addBoard(0);
    m_form->getBoardsProject().pages[0].boards[board].solo = true;
    const QString other = addButton(board, 0);
    const QString id = addButton(board, 1, "gobo");
    BoardItem *button = item(id);
    button->faderSlider = true;
    button->faderSliderFrom = 0;
    button->faderSliderTo = 100;
    button->faderSliderValue = 70;
    MidiTrigger trigger;
    trigger.itemId = id;
    trigger.command = 11;
    // Control 3 maps data2 onto the slider's 0..100 range.
    trigger.control = 3;

    // The press is not forced: a solo board with another pressed refuses it.
    m_form->pressButton(other);
    // The solo board already has "other" pressed and the press is unforced, so nothing happens.
    m_form->midiTriggerItem(trigger, 1);
    QVERIFY(!button->pressed);
    m_form->releaseButton(other);

    // Once the board is free, data2 1 presses the button and moves the slider to the bottom, 0, in
    // both the item and its scene.
    m_form->midiTriggerItem(trigger, 1);
    QVERIFY(button->pressed);
    QCOMPARE(button->faderSliderValue, qint16(0));
    QCOMPARE(button->scene->faderValue, qint16(0));
    // 127 is the top of the range, 100.
    m_form->midiTriggerItem(trigger, 127);
    QCOMPARE(button->faderSliderValue, qint16(100));
    QCOMPARE(button->scene->faderValue, qint16(100));
    // 0 releases the button and leaves the slider at 0.
    m_form->midiTriggerItem(trigger, 0);
    QVERIFY(!button->pressed);
    QCOMPARE(button->faderSliderValue, qint16(0));
}

// Keyboard keys play flash and toggle buttons and special items, and MIDI drives page items and
// the beat button.
void TestBoardsForm::keysAndPages()
{
    const qint16 board = addBoard(0);
    const QString flash = addButton(board, 0);
    item(flash)->flash = true;
    item(flash)->key = 'A';
    const QString toggle = addButton(board, 0);
    item(toggle)->key = 'B';
    // Four special items are given key P. "boardsPage|x" and "boardsPage|99999" have no usable
    // page number.
    for (const QString &id : {QString("boardsPage|3"), QString("beatButton"),
             QString("boardsPage|x"), QString("boardsPage|99999")}) {
        BoardItem special;
        special.id = id;
        special.page = -1;
        special.board = -1;
        special.key = 'P';
        m_form->items().insert(special);
    }
    // Moves beatButton to key T, so P stays on the three page items.
    item("beatButton")->key = 'T';

    // A flash button follows the key: pressed on key down and released on key up.
    m_form->keyboardTriggerItem('A', false);
    QVERIFY(item(flash)->pressed);
    m_form->keyboardTriggerItem('A', true);
    QVERIFY(!item(flash)->pressed);
    // A toggle button ignores key up and changes on each key down.
    m_form->keyboardTriggerItem('B', false);
    m_form->keyboardTriggerItem('B', true);
    QVERIFY(item(toggle)->pressed);
    m_form->keyboardTriggerItem('B', false);
    QVERIFY(!item(toggle)->pressed);

    QSignalSpy pages(m_form, &BoardsForm::pageChanged);
    QSignalSpy taps(m_form, &BoardsForm::beatTap);
    // Key down and key up on P together give three page signals, one per page item. The two
    // unusable ids give -1, and "boardsPage|3" gives page index 2.
    m_form->keyboardTriggerItem('P', false);
    m_form->keyboardTriggerItem('P', true);
    QList<int> shown;
    for (const auto &args : pages)
        shown << args.at(0).toInt();
    // Sorting makes the check independent of the order in which the items are visited.
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, QList<int>({-1, -1, 2}));
    // Key T taps the beat and tags the tap with "keyboard".
    m_form->keyboardTriggerItem('T', false);
    QCOMPARE(taps.count(), 1);
    QCOMPARE(taps.at(0).at(0).toString(), QString("keyboard"));

    // From MIDI a page item changes the page; a special item is never pressed.
    pages.clear();
    MidiTrigger trigger;
    trigger.itemId = "boardsPage|3";
    trigger.command = 11;
    // Each MIDI trigger changes the page to index 2, and the page item itself is never marked
    // pressed.
    m_form->midiTriggerItem(trigger, 127);
    m_form->midiTriggerItem(trigger, 127);
    QCOMPARE(pages.count(), 2);
    QCOMPARE(pages.at(0).at(0).toInt(), 2);
    QVERIFY(!item("boardsPage|3")->pressed);
    trigger.itemId = "beatButton";
    m_form->midiTriggerItem(trigger, 127);
    QCOMPARE(taps.last().at(0).toString(), QString("midi"));
}

// ---- End to end ----

void TestBoardsForm::os2lPressReachesArtNet()
{
    // Full path: an OS2L button event presses the button by name, the engine plays the effect, and
    // Art-Net datagrams to the test's node carry the level.
    QUdpSocket &node = m_artNetNode.socket;
    QVERIFY(m_artNetNode.port() != 0);
    // Gives fixture 5 a loopback Art-Net address, then rebuilds the map, which must happen after
    // the change.
    m_app->fixtures()->fixtureById("5")->artNetIp = "127.0.0.1";
    m_app->buildArtNetMap();
    saveEffect("gobo", {"5"}, "gobo", 77);
    const qint16 board = addBoard(0);
    const QString id = addButton(board, 1, "gobo", "Gobo spin");
    QCOMPARE(m_form->findButtonIdByName("Gobo spin"), id);

    Client client(m_config.os2lPort);
    QVERIFY(accepted(client));
    // Presses the button by name, as an external OS2L client would. The server answers with the
    // "on" feedback.
    client.send(R"({"evt":"btn","name":"Gobo spin","state":"on"})");
    QVERIFY(client.receives(buttonFeedback("Gobo spin", "on")));
    QVERIFY(item(id)->pressed);

    // Art-Net datagrams of universe 1 carry the effect's level.
    int level = -1;
    // Drains every pending datagram on each retry and keeps the last level seen, because earlier
    // packets may still carry 0.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (node.hasPendingDatagrams()) {
                const QByteArray packet = node.receiveDatagram().data();
                // An ArtDmx packet is an 18-byte header plus 512 channels, 530 bytes in all. Byte
                // 14 is the low byte of the universe and channel data starts at byte 18, so the
                // gobo channel kWash + 1 is byte 39.
                if (packet.size() == 530 && packet.startsWith("Art-Net") && packet.at(14) == 0)
                    level = quint8(packet.at(18 + kWash + 1));
            }
            return level == 77;
        }(),
        10000);
}

// Creates the QApplication that App needs, then runs each private slot, with init before it and
// cleanup after it.
QTEST_MAIN(TestBoardsForm)
#include "tst_boardsform.moc"
