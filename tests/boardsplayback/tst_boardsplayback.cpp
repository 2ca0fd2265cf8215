// The playback controller on a session of its own, without the boards
// handler: what it plays, releases and reports on a project built by hand.

#include "BoardsContext.h"
#include "BoardsPlayback.h"
#include "BoardsSession.h"
#include "Live.h"
#include "MidiService.h"
#include "TempoService.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Board type values written to Board::type by addBoard; the last test shows that an item on a
// kFaders board is not played as a button or colour.
constexpr quint8 kButtons = 0;
constexpr quint8 kFaders = 1;
constexpr quint8 kColors = 2;

// Only what the played items reach: the engine, the MIDI tables (of a
// service without ports) and the MIDI feedback the items send, recorded.
// The rest is absent, as in a show without a patch.
class PlaybackContext : public BoardsContext
{
public:
    // Set in init to the Live that the fixture owns, which live() then hands to the played items.
    Live *engine = nullptr;
    // Points into m_session->project, so it can only be set after the session is built, as init
    // does.
    BoardsProject *project = nullptr;
    // For example, pressing a macro with two linked macros records 1, 1, 1, and releasing it
    // appends 0, 0, 0.
    QList<int> feedback; // the states sent, in order

    Live *live() const override { return engine; }
    BoardsProject *boardsProject() const override { return project; }
    Fixtures *fixtures() const override { return nullptr; }
    Generator *generator() const override { return nullptr; }
    Groups *groups() const override { return nullptr; }
    ChannelPatch *channelPatch() override { return nullptr; }
    QReadWriteLock *patchLock() override { return nullptr; }
    const ShowPaths *showPaths() const override { return nullptr; }
    DmxOutputs *dmxOutputs() const override { return nullptr; }
    MidiTriggers *midiItemTriggers() override { return &m_midi; }
    const QHash<quint8, QString> &midiCommandNames() const override { return m_names; }
    MidiDevices *midiInDevices() override { return &m_inputs; }
    // The message is dropped and only the state is kept, so tests compare the order of on/off
    // states and not their content.
    void midiSendItemMessage(MidiOut, quint8 state) override { feedback.append(int(state)); }
    QString timeLineProjectsPath() const override { return QString(); }
    void stopTimeLine() override { }
    void loadAndPlayTimeLine(const QString &) override { }
    void stopTimeLineProject() override { }
    bool timeLinePlaying() const override { return false; }

private:
    // Returned by midiItemTriggers, so the items can look up their MIDI tables without a real
    // device.
    MidiService m_midi {nullptr};
    QHash<quint8, QString> m_names;
    MidiDevices m_inputs;
};
} // namespace

class TestBoardsPlayback : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void macroPlaysItsLinksAndReleasesThem();
    void soloBoardKeepsOneButtonPressed_data();
    void soloBoardKeepsOneButtonPressed();
    void chaseMovesOnAndWraps();
    void faderFollowsMidiControls_data();
    void faderFollowsMidiControls();
    void itemsOnOtherBoardTypesAreNotPlayed();

private:
    // A page with a board of that type; returns the board's index.
    qint16 addBoard(quint8 type);
    // A MACRO button on the board, optionally linking other items.
    QString addMacro(qint16 board, const QStringList &links = {});
    // Reads the flag straight from the project's item table; callers pass only ids that addItem or
    // the playback's add methods returned.
    bool pressed(const QString &id) { return m_session->project.items.value(id)->pressed; }

    // Destroyed in cleanup in the reverse order of their creation, because playback and tempo hold
    // references to the session, and the session holds the context.
    std::unique_ptr<PlaybackContext> m_context;
    std::unique_ptr<Live> m_live;
    std::unique_ptr<BoardsSession> m_session;
    std::unique_ptr<TempoService> m_tempo;
    std::unique_ptr<BoardsPlayback> m_playback;
    // Handed out by itemIdClock so item ids are predictable: 1000, then 1001, and so on,
    // restarting with each init.
    qint64 m_nextId = 1000;
};

// QtTest runs init before each test function and before each data row, so every row gets a fresh
// engine, session and project.
void TestBoardsPlayback::init()
{
    m_context = std::make_unique<PlaybackContext>();
    m_live = std::make_unique<Live>(nullptr);
    // Stopped so the engine's BPM timer cannot fire in the middle of a test, which drives playback
    // only by direct calls.
    m_live->bpmTimer().stop();
    m_context->engine = m_live.get();
    m_session = std::make_unique<BoardsSession>(m_context.get(), nullptr);
    m_context->project = &m_session->project;
    // The engine sees the same project the session edits, with a single universe.
    Live::Services services;
    services.project = &m_session->project;
    services.nbUniverses = 1;
    m_live->setServices(services);
    m_session->itemIdClock = [this] { return m_nextId++; };
    // A single page; every board and item in these tests lives on page 0.
    m_session->project.pages.append(BoardPage());
    m_tempo = std::make_unique<TempoService>(*m_session);
    // Built last because it takes both the session and the tempo service by reference.
    m_playback = std::make_unique<BoardsPlayback>(*m_session, *m_tempo);
}

void TestBoardsPlayback::cleanup()
{
    m_playback.reset();
    m_tempo.reset();
    m_session.reset();
    m_live.reset();
    m_context.reset();
}

// Returns the new board's position on page 0: the first board added is 0 and the second is 1.
qint16 TestBoardsPlayback::addBoard(quint8 type)
{
    Board board;
    board.type = type;
    QList<Board> &boards = m_session->project.pages[0].boards;
    boards.append(board);
    return qint16(boards.size() - 1);
}

// The one MidiOut makes the macro send feedback when it is pressed and released; each link names
// another item by its id.
QString TestBoardsPlayback::addMacro(qint16 board, const QStringList &links)
{
    BoardItem item;
    item.type = 0; // MACRO
    item.midiOutMessages.append(MidiOut());
    for (const QString &link : links) {
        LinkedItem linked;
        linked.itemId = link;
        item.linkedItems.append(linked);
    }
    return m_session->addItem(0, board, item);
}

void TestBoardsPlayback::macroPlaysItsLinksAndReleasesThem()
{
    const qint16 buttons = addBoard(kButtons);
    const qint16 colors = addBoard(kColors);
    const QString first = addMacro(buttons);
    const QString second = addMacro(buttons);
    const QString color = m_playback->addColor(0, colors);
    QVERIFY(!color.isEmpty());
    const QString macro = addMacro(buttons, {first, color, second});

    QSignalSpy pressedSpy(&m_session->notifier(), &BoardsNotifier::buttonPressed);
    QSignalSpy releasedSpy(&m_session->notifier(), &BoardsNotifier::buttonReleased);
    m_playback->pressButton(macro, true);
    QVERIFY(pressed(macro));
    QVERIFY(pressed(first));
    QVERIFY(pressed(second));
    QVERIFY(pressed(color));
    // Each MACRO scene runs in the engine; the colour has no scene.
    QCOMPARE(int(m_live->getScenes().size()), 3);
    // The links are played before the macro itself is marked pressed.
    QCOMPARE(pressedSpy.size(), 4);
    // The last emission's third argument is 2; the macro was the third item added to the buttons
    // board.
    QCOMPARE(pressedSpy.last().at(2).value<short>(), short(2));
    // MIDI feedback "on" for each button (the colour has no messages).
    QCOMPARE(m_context->feedback, QList<int>({1, 1, 1}));

    // Releasing the macro releases every item it linked, as the four buttonReleased signals and
    // the three 0 states show.
    m_playback->releaseButton(macro, false);
    for (const QString &id : {macro, first, second, color})
        QVERIFY2(!pressed(id), qPrintable(id));
    QCOMPARE(releasedSpy.size(), 4);
    QCOMPARE(m_context->feedback, QList<int>({1, 1, 1, 0, 0, 0}));
    // The engine is left with no scenes, so releasing removes what pressing started.
    QCOMPARE(int(m_live->getScenes().size()), 0);
}

void TestBoardsPlayback::soloBoardKeepsOneButtonPressed_data()
{
    QTest::addColumn<bool>("radio");
    QTest::addColumn<bool>("forcePress");
    QTest::addColumn<bool>("secondPressed");
    QTest::addColumn<bool>("firstPressed");
    // Each row sets only one of solo and radio; forcePress decides whether a second press may
    // replace the button already held.
    QTest::newRow("solo, forced: the second takes over") << false << true << true << false;
    QTest::newRow("solo, not forced: the first stays") << false << false << false << true;
    QTest::newRow("radio, forced: the second takes over") << true << true << true << false;
    QTest::newRow("radio, not forced: the first stays") << true << false << false << true;
}

void TestBoardsPlayback::soloBoardKeepsOneButtonPressed()
{
    QFETCH(bool, radio);
    QFETCH(bool, forcePress);
    QFETCH(bool, secondPressed);
    QFETCH(bool, firstPressed);
    const qint16 board = addBoard(kButtons);
    m_session->project.pages[0].boards[board].solo = !radio;
    m_session->project.pages[0].boards[board].radio = radio;
    const QString first = addMacro(board);
    const QString second = addMacro(board);
    m_playback->pressButton(first, true);
    // Without force, this press is refused while first holds the board, so first stays pressed.
    m_playback->pressButton(second, forcePress);
    QCOMPARE(pressed(first), firstPressed);
    QCOMPARE(pressed(second), secondPressed);
    // A radio board keeps its button until another one is pressed.
    m_playback->releaseButton(secondPressed ? second : first, false);
    // The release takes effect on a solo board; on a radio board the button stays pressed, so the
    // result equals radio.
    QCOMPARE(pressed(secondPressed ? second : first), radio);
}

void TestBoardsPlayback::chaseMovesOnAndWraps()
{
    const qint16 board = addBoard(kButtons);
    m_session->project.pages[0].boards[board].chase = true;
    const QStringList ids {addMacro(board), addMacro(board), addMacro(board)};
    // Starting at the middle of three buttons: chaseNext moves the press from 1 to 2, then wraps
    // from 2 back to 0.
    m_playback->pressButton(ids.at(1), true);
    QVERIFY(m_playback->chaseNext(ids.at(1)));
    QVERIFY(!pressed(ids.at(1)));
    QVERIFY(pressed(ids.at(2)));
    QVERIFY(m_playback->chaseNext(ids.at(2)));
    QVERIFY(pressed(ids.at(0)));
    QVERIFY(!pressed(ids.at(2)));
    // Only one scene plays at a time.
    QCOMPARE(int(m_live->getScenes().size()), 1);

    // Not a chase board: nothing moves on.
    m_session->project.pages[0].boards[board].chase = false;
    QVERIFY(!m_playback->chaseNext(ids.at(0)));
    QVERIFY(pressed(ids.at(0)));
}

void TestBoardsPlayback::faderFollowsMidiControls_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("data2");
    QTest::addColumn<int>("expected");
    // Range 10..110.
    QTest::newRow("default: 0 is the bottom") << 0 << 50 << 0 << 10;
    QTest::newRow("default: 127 is the top") << 0 << 50 << 127 << 110;
    QTest::newRow("default: scaled") << 0 << 50 << 64 << 60;
    QTest::newRow("knob: up by the step") << 4 << 50 << 5 << 55;
    // Data at 64 or more counts down as a 7-bit two's complement: 123 − 128 = −5, so 50 becomes
    // 45.
    QTest::newRow("knob: down, two's complement") << 4 << 50 << 123 << 45;
    QTest::newRow("knob: held at the top") << 4 << 108 << 10 << 110;
    // 118 is −10, and 12 − 10 = 2 is clamped up to the bottom, 10.
    QTest::newRow("knob: held at the bottom") << 4 << 12 << 118 << 10;
    // Controls 5 and 6 move one step up or down from 50 with data2 of 1, and stop at the range
    // ends.
    QTest::newRow("wheel up") << 5 << 50 << 1 << 51;
    QTest::newRow("wheel up at the top") << 5 << 110 << 1 << 110;
    QTest::newRow("wheel down") << 6 << 50 << 1 << 49;
    QTest::newRow("wheel down at the bottom") << 6 << 10 << 1 << 10;
    QTest::newRow("bistable does not move a fader") << 2 << 50 << 127 << 50;
}

void TestBoardsPlayback::faderFollowsMidiControls()
{
    QFETCH(int, control);
    QFETCH(int, start);
    QFETCH(int, data2);
    QFETCH(int, expected);
    const qint16 board = addBoard(kFaders);
    const QString fader = m_playback->addSpeedFader(0, board);
    QVERIFY(!fader.isEmpty());
    // The range is set before the value, so a start such as 108 or 12 falls inside 10..110.
    m_playback->setFaderRange(fader, 10, 110);
    m_playback->setFaderValue(fader, qint16(start));

    QSignalSpy moved(&m_session->notifier(), &BoardsNotifier::faderMoved);
    MidiTrigger trigger;
    trigger.itemId = fader;
    trigger.command = 11;
    trigger.control = qint8(control);
    m_playback->midiTriggerItem(trigger, quint8(data2));
    QCOMPARE(int(m_session->project.items.value(fader)->value), expected);
    // Only the bistable row expects no faderMoved; rows clamped at an end, such as wheel up at
    // 110, still expect one signal even though the value stays the same.
    QCOMPARE(moved.size(), expected == start && control == 2 ? 0 : 1);
}

void TestBoardsPlayback::itemsOnOtherBoardTypesAreNotPlayed()
{
    const qint16 faders = addBoard(kFaders);
    const QString fader = m_playback->addSpeedFader(0, faders);
    // A button press, a colour press and a chase name a fader: nothing.
    QSignalSpy pressedSpy(&m_session->notifier(), &BoardsNotifier::buttonPressed);
    m_playback->pressButton(fader, true);
    m_playback->pressColor(fader);
    // chaseNext on a fader returns false, just as it does on a button board without chase.
    QVERIFY(!m_playback->chaseNext(fader));
    QVERIFY(!pressed(fader));
    QCOMPARE(pressedSpy.size(), 0);
    // The fader's own id is found as a fader, although the button and colour calls ignored it.
    QCOMPARE(m_playback->findFaderId(fader), fader);
    QVERIFY(m_playback->findButtonIdByName(QString()).isEmpty());
    // Unknown ids change nothing either.
    m_playback->pressButton(QStringLiteral("nothing"), true);
    QCOMPARE(pressedSpy.size(), 0);
}

// Runs without a GUI application object; the tests need only the event machinery and signals.
QTEST_GUILESS_MAIN(TestBoardsPlayback)
#include "tst_boardsplayback.moc"
