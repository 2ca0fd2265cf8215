// The scene boards creator over a temporary show patched with small models
// of our own; every project is checked as the generator reads it back.

#include "App.h"
#include "BoardTypes.h"
#include "BoardsForm.h"
#include "Fixtures.h"
#include "Generator.h"
#include "Groups.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "TestConfig.h"
#include <memory>

namespace {
// A model from a compact text: channels separated by ",", each a type word
// optionally followed by ":" and its levels "name=start-end" separated by "|".
FixtureMode makeMode(const QString &text)
{
    // The model name is "Test " followed by the whole text, so two different texts never share a
    // model name.
    FixtureMode mode;
    mode.model = "Test " + text;
    mode.mode = "Standard";
    // For example, "pan,tilt" gives two channels with no levels, and
    // "shutter:closed=0-0|open=1-31" gives one channel named shutter with two levels.
    for (const QString &channelText : text.split(',')) {
        FixtureChannel channel;
        // Section 0 is everything before the first ":". A text without ":" becomes the whole name,
        // and its levels string is empty, so no level is added.
        channel.name = channelText.section(':', 0, 0);
        const QString levels = channelText.section(':', 1);
        if (!levels.isEmpty()) {
            // "open=1-31" gives the name "open", the range "1-31", start 1 and end 31. A range
            // without "-" leaves end at 0, because the second section is empty and toInt returns 0
            // on failure.
            for (const QString &levelText : levels.split('|')) {
                FixtureLevel level;
                level.name = levelText.section('=', 0, 0);
                const QString range = levelText.section('=', 1);
                // The quint8 cast keeps only the low byte, so a bound above 255 would wrap. Every
                // model in this file stays within 0-255.
                level.start = quint8(range.section('-', 0, 0).toInt());
                level.end = quint8(range.section('-', 1, 1).toInt());
                channel.levels.append(level);
            }
        }
        mode.channels.append(channel);
    }
    // Called once, after every channel is appended, so the analysis sees the finished channel
    // list.
    Fixtures::analyseModeChannels(&mode);
    return mode;
}

// Points as "x y time value" separated by "|", so a failure shows them all.
QString pointsText(const QList<GeneratorPoint> &points)
{
    // One point at x 32767, y 32767, time 0, value 65535 prints as "32767 32767 0 65535". An empty
    // list prints as an empty string, so a missing list still compares unequal to any expected
    // one.
    QStringList parts;
    for (const GeneratorPoint &p : points)
        parts << QString("%1 %2 %3 %4").arg(p.x).arg(p.y).arg(p.time).arg(p.value);
    return parts.join('|');
}

// Returns the first channel whose name matches exactly, with case counting, or nullptr if none
// does. The pointer refers into the project's list and is only valid while that project lives
// unchanged.
const GeneratorChannel *channelNamed(const GeneratorProject &project, const QString &name)
{
    for (const GeneratorChannel &channel : project.channels) {
        if (channel.name == name)
            return &channel;
    }
    return nullptr;
}

// Matches on the channel's Type field and returns the first hit. Callers pass either a
// GeneratorChannel type constant or a literal type number.
const GeneratorChannel *channelOfType(const GeneratorProject &project, int type)
{
    for (const GeneratorChannel &channel : project.channels) {
        if (channel.Type == type)
            return &channel;
    }
    return nullptr;
}

// The models of the tests. The moving head's pan/tilt channel is not the
// first channel, so a main channel index left at 0 shows.
const QString kHead = "iris:open=0-255,pan,tilt,shutter:closed=0-0|open=1-31|strobe=32-255,"
                      "dimmer:full=0-255";
// Both colour models have three channels and no levels, so every channel keeps the generator's
// default points unless an effect sets them.
const QString kPar = "red,green,blue";
const QString kCmy = "cyan,magenta,yellow";

// The twelve pan/tilt effects, in the order their buttons are expected on the board. Each project
// is named prefix plus group name.
const QStringList kPanTiltPrefixes = {"BC_XY_circle_reverseX_", "BC_XY_circle_shift_",
    "BC_XY_circle_shift_reverseXY_", "BC_XY_small_circle_3dots_fan_",
    "BC_XY_vertical_rise_mirror_fan_", "BC_XY_vertical_rise_fan_", "BC_XY_triangles_",
    "BC_XY_triangles_reverseXY_", "BC_XY_left_right_fan100pc_", "BC_XY_up_down_fader_",
    "BC_XY_up_down_mirror_", "BC_XY_up_down_shift75pc_"};
// The six colour effects, in button order.
const QStringList kRgbPrefixes = {"BC_RGB_fade_", "BC_RGB_fade_mirror_", "BC_RGB_snap_",
    "BC_RGB_snap_mirror_", "BC_RGB_two_colors_", "BC_RGB_default_"};
// The six shutter effects, in button order. The random effect is the fifth, at index 5 of the
// button list counted from 0.
const QStringList kShutterPrefixes = {"BC_shutter_on_", "BC_shutter_strobe_", "BC_shutter_chase_",
    "BC_shutter_chase_one_shot_", "BC_shutter_random_strobe_", "BC_shutter_random_"};

const QString kLeftRightList = "56281 46654 0 0|10684 47885 32767 65535";
// The own point lists expected for the first and the last fixture of the left/right fan effect.
const QString kLeftRightFirst = "44834 47338 0 0|4674 47475 32767 65535";
const QString kLeftRightLast = "61528 48022 0 0|20795 47201 32767 65535";
// kFirstColour is the two-colour channel's list and what the default effect gives every fixture.
// kSecondColour is what the two-colour effect gives the first, third, and every other alternating
// fixture.
const QString kFirstColour = "24997 47034 0 0|25448 18279 22050 0|49545 31653 43690 0";
const QString kSecondColour = "40749 21327 0 0|39779 42513 22050 0|21433 34744 43690 0";
} // namespace

// Each test gets a fresh App from init and loses it in cleanup, so patched fixtures, groups and
// boards never carry over between tests.
class TestBoardsCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // QtTest runs each test once per row that its _data slot adds, fetching the columns by name.
    void boardsAndNames_data();
    void boardsAndNames();
    void failures_data();
    void failures();
    void fixedLevels_data();
    void fixedLevels();
    void unwritableProjectsFail();
    void buttonLooks();
    void iconsOutliveAPatchReload();

    // Pan and tilt
    void panTiltSettingsAndSliders();
    void panTiltFixtureFlags();
    void panTiltFans_data();
    void panTiltFans();
    void groupWithoutPanTilt();

    // Colours
    void rgbSettingsAndSliders();
    void twoColours_data();
    void twoColours();
    void rgbAndCmyChannelsAlike();

    // Shutter
    void shutterListsAndSettings();
    void shutterSwitchChangesNothing();
    void groupWithoutShutter();
    void openingsOfOneFixture();
    void openingsRejectTakenAndNearSlots();
    void openingsWhenOpenEqualsClosed();

private:
    // Patches count fixtures of the model and makes them the group; returns
    // their ids.
    QStringList patchGroup(const QString &group, const QString &model, int count);
    // Adds one fixture in universe 1 with the next id and the next 16-channel block, and returns
    // the id.
    QString patch(const QString &model);
    // On a failed load this warns and returns a default project, so the test goes on and fails on
    // the checks that follow.
    GeneratorProject load(const QString &project);
    // The items of board `board` on page 0, in the board's itemIds order. An id missing from the
    // form's items yields nullptr.
    QList<BoardItem *> buttons(qint16 board = 0);
    // This reference points into page 0, so it must not be used once the pages are cleared; the
    // no-page row of failures avoids it.
    QList<Board> &boards() { return m_form->getBoardsProject().pages[0].boards; }

    // The App's data folder, which the config points at. It lasts the whole run.
    QTemporaryDir m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    // Owns the App; resetting it in cleanup tears everything down before the next init.
    std::unique_ptr<App> m_app;
    // Not owned: it belongs to whatever m_app hands out and is stale between cleanup and the next
    // init.
    BoardsForm *m_form = nullptr;
    // The first DMX channel of the next fixture patched. init resets it, so each test's first
    // fixture has start 0 and address 1.
    int m_nextStart = 0;
    // Not reset between tests. This is harmless because each test's fixtures live in a new App.
    int m_nextId = 1;
    // The openings' clock and random source.
    qint64 m_fakeTime = 0;
    // Each clock read adds this to m_fakeTime before returning it, so the form's time moves only
    // when it asks.
    qint64 m_clockStep = 100;
    // The state of the unscripted generator. shutterSwitchChangesNothing resets it to 1 to replay
    // the same draws.
    quint32 m_seed = 1;
    // When true, draws come from m_script until it is empty, then m_fallback on every later draw.
    bool m_scripted = false;
    QList<quint32> m_script; // then m_fallback, when scripted
    quint32 m_fallback = 0;
    // Counts every draw, scripted or not, so a test can check how many times the creator asked.
    int m_draws = 0;
};

void TestBoardsCreator::initTestCase()
{
    // Set once, before init builds the first App.
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
}

void TestBoardsCreator::init()
{
    // Data goes to the temporary folder, and Art-Net goes to the node this test holds.
    AppConfig config = testConfigWithArtNet(m_data.path(), m_artNetNode.port());
    m_app = std::make_unique<App>(application(), nullptr, config);
    // Fetched again in every init because the previous App, and so its form, is gone.
    m_form = m_app->boardsForm();
    m_nextStart = 0;
    // Every test starts with an empty projects folder.
    const QString projects = m_app->generator()->getPathProjects();
    QDir(projects).removeRecursively();
    QVERIFY(QDir().mkpath(projects));
    // Random openings that find no slot wait out their time on this clock
    // at once.
    m_fakeTime = 0;
    m_clockStep = 100;
    // With the step at 100, the first read returns 100 and the second 200.
    m_form->setBoardCreatorClock([this] { return m_fakeTime += m_clockStep; });
    m_seed = 1;
    m_scripted = false;
    m_script.clear();
    m_draws = 0;
    // Both hooks capture this, so they read and change the test's own fields during a creator
    // call.
    m_form->setBoardCreatorRandom([this]() -> quint32 {
        ++m_draws;
        if (m_scripted)
            return m_script.isEmpty() ? m_fallback : m_script.takeFirst();
        // A linear congruential step that wraps modulo 2^32 in quint32. From seed 1 the new seed
        // is 1103527590; shifted right by 8 that is 4310654, and the mask keeps it in 0..8388607,
        // so the draw is 4310654.
        m_seed = m_seed * 1103515245u + 12345u;
        return (m_seed >> 8) & 0x7fffff;
    });
}

void TestBoardsCreator::cleanup()
{
    // The App must go before init builds the next one, which also leaves m_form dangling until
    // then.
    m_app.reset();
}

QString TestBoardsCreator::patch(const QString &model)
{
    Fixtures *fixtures = m_app->fixtures();
    Fixture fixture;
    // The id doubles as the name suffix, e.g. id "3" is named "Fixture 3".
    fixture.id = QString::number(m_nextId++);
    fixture.name = "Fixture " + fixture.id;
    fixture.universe = 1;
    // The address is one-based and the start zero-based. The first patch gets start 0 and address
    // 1, the second start 16 and address 17.
    fixture.address = qint16(m_nextStart + 1);
    fixture.start = qint16(m_nextStart);
    fixture.mode = fixtures->cacheMode(makeMode(model));
    // Every fixture takes a 16-channel block whatever its channel count; the largest model here
    // has six channels.
    m_nextStart += 16;
    fixtures->addFixture(fixture);
    return fixture.id;
}

QStringList TestBoardsCreator::patchGroup(const QString &group, const QString &model, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << patch(model);
    // The group's name equals its key, and its fixtures are listed in patch order.
    Group g;
    g.name = group;
    g.fixtureIds = ids;
    m_app->groups()->groups().insert(group, g);
    return ids;
}

GeneratorProject TestBoardsCreator::load(const QString &project)
{
    GeneratorProject loaded;
    if (!m_app->generator()->loadProject(project, loaded, true))
        qWarning() << "cannot load" << project;
    return loaded;
}

QList<BoardItem *> TestBoardsCreator::buttons(qint16 board)
{
    QList<BoardItem *> list;
    // at() requires the board index to exist, so callers only ask for boards they just created.
    for (const QString &id : boards().at(board).itemIds)
        list << m_form->items().value(id);
    return list;
}

// ---- the operation ----

void TestBoardsCreator::boardsAndNames_data()
{
    // The family numbers, judged by the prefixes each row expects: 0 is pan/tilt, 1 shutter, 2
    // colour.
    QTest::addColumn<short>("family");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QStringList>("prefixes");
    QTest::addColumn<int>("perLine");

    // With no name the board is named after the family and the group. With a name it is "BC_" plus
    // that name, while the projects still carry the group.
    QTest::newRow("pan/tilt, no name") << short(0) << ""
                                       << "Pan/Tilt_Left/Right" << kPanTiltPrefixes << 4;
    QTest::newRow("pan/tilt, Wash") << short(0) << "Wash"
                                    << "BC_Wash" << kPanTiltPrefixes << 4;
    QTest::newRow("shutter, no name") << short(1) << ""
                                      << "Shutter_Left/Right" << kShutterPrefixes << 10;
    QTest::newRow("shutter, Wash") << short(1) << "Wash"
                                   << "BC_Wash" << kShutterPrefixes << 10;
    QTest::newRow("rgb, no name") << short(2) << ""
                                  << "RGB_Left/Right" << kRgbPrefixes << 10;
    QTest::newRow("rgb, Wash") << short(2) << "Wash"
                               << "BC_Wash" << kRgbPrefixes << 10;
}

void TestBoardsCreator::boardsAndNames()
{
    QFETCH(short, family);
    QFETCH(QString, name);
    QFETCH(QString, board);
    QFETCH(QStringList, prefixes);
    QFETCH(int, perLine);

    const QStringList ids = {patch(kHead), patch(kPar)};
    // One head and one par in a single group, so a mixed group still makes every effect of the
    // family.
    m_app->groups()->groups().insert("Left/Right", Group {"Left/Right", ids});

    // The arguments are page 0, the name, the group, the family, then the shutter, dimmer and iris
    // switches, all off here.
    QVERIFY(m_form->boardCreatorScenes(0, name, "Left/Right", family, false, false, false));
    QCOMPARE(boards().size(), 1);
    const Board &made = boards().at(0);
    QCOMPARE(made.name, board);
    // Each created board is solo, with four buttons per line for pan/tilt and ten for the other
    // families.
    QVERIFY(made.solo);
    QCOMPARE(made.maxItemsInLine, qint16(perLine));

    QStringList names;
    for (const BoardItem *button : buttons()) {
        // Every button has type 1, a path equal to its name, and a project file on disk under that
        // path.
        QCOMPARE(button->type, quint8(1));
        QCOMPARE(button->path, button->name);
        QVERIFY(QFile::exists(m_app->generator()->projectFilePath(button->path)));
        names << button->name;
    }
    QStringList expected;
    for (const QString &prefix : prefixes)
        expected << prefix + "Left-Right";
    // The "/" of the group name becomes "-" in project and button names, while the board name
    // keeps "Left/Right".
    QCOMPARE(names, expected);
}

void TestBoardsCreator::failures_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<short>("family");
    QTest::addColumn<bool>("withPage");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("boardCount");

    // Rows: an unknown group makes no board at all and fails. A group of unpatched ids leaves an
    // empty default board and fails. Family 3 succeeds yet makes nothing but that board. Without a
    // page it fails.
    QTest::newRow("unknown group") << "Nowhere" << short(0) << true << false << 0;
    QTest::newRow("no id patched") << "Gone" << short(0) << true << false << 1;
    QTest::newRow("family 3") << "Heads" << short(3) << true << true << 1;
    QTest::newRow("no page") << "Heads" << short(0) << false << false << 0;
}

void TestBoardsCreator::failures()
{
    QFETCH(QString, group);
    QFETCH(short, family);
    QFETCH(bool, withPage);
    QFETCH(bool, result);
    QFETCH(int, boardCount);

    // Only two fixtures are patched in this fresh App, so ids "998" and "999" match no fixture.
    patchGroup("Heads", kHead, 2);
    m_app->groups()->groups().insert("Gone", Group {"Gone", {"998", "999"}});
    // With the pages gone, boards() cannot be used, so that row checks only that the pages stay
    // empty.
    if (!withPage)
        m_form->getBoardsProject().pages.clear();

    QCOMPARE(m_form->boardCreatorScenes(0, "Named", group, family, true, true, true), result);
    if (!withPage) {
        QVERIFY(m_form->getBoardsProject().pages.isEmpty());
    } else {
        QCOMPARE(boards().size(), boardCount);
        if (boardCount == 1) {
            // Left as a new buttons board.
            const Board &board = boards().at(0);
            QCOMPARE(board.name, QString("Buttons board 1"));
            QVERIFY(!board.solo);
            QCOMPARE(board.maxItemsInLine, qint16(10));
            QVERIFY(board.itemIds.isEmpty());
        }
    }
    // In every row no button is created and no project file is written.
    QVERIFY(m_form->items().isEmpty());
    QVERIFY(QDir(m_app->generator()->getPathProjects()).entryList(QDir::Files).isEmpty());
}

void TestBoardsCreator::fixedLevels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<short>("family");
    QTest::addColumn<bool>("shutter");
    QTest::addColumn<bool>("dimmer");
    QTest::addColumn<bool>("iris");
    QTest::addColumn<QString>("channel");
    // The fixed level; -1: selected without a fixed point; -2: unselected.
    QTest::addColumn<int>("level");

    // The expected levels equal a level's middle times 256: the dimmer level 20-255 ends at 255
    // and gives 255*256 = 65280, and open 0-31 has middle 15 and gives 15*256 = 3840.
    const QString shutterBoth = "pan,tilt,shutter:dimmer=20-255|open=0-31";
    QTest::newRow("dimmer on: shutter at its dimmer end")
        << "pan,tilt,shutter:dimmer=20-255" << short(0) << false << true << false << "shutter"
        << 65280;
    // A dimmer channel goes to 65535 with the dimmer switch on, whatever its own levels.
    QTest::newRow("dimmer on: dimmer with a level full")
        << "pan,tilt,dimmer:x=0-10" << short(0) << false << true << false << "dimmer" << 65535;
    // With both switches on, a shutter channel that has both levels takes its open level, not its
    // dimmer end.
    QTest::newRow("shutter on: middle of open")
        << "pan,tilt,shutter:open=0-31" << short(0) << true << false << false << "shutter" << 3840;
    QTest::newRow("both on: shutter takes open")
        << shutterBoth << short(0) << true << true << false << "shutter" << 3840;
    QTest::newRow("switches off: shutter unselected")
        << shutterBoth << short(0) << false << false << true << "shutter" << -2;
    QTest::newRow("shutter on without open level")
        << "pan,tilt,shutter:closed=0-7" << short(0) << true << false << false << "shutter" << -1;
    // -1 rows: the channel is selected but keeps the default points of its type, because no
    // matching level exists.
    QTest::newRow("dimmer without levels")
        << "pan,tilt,dimmer" << short(0) << false << true << false << "dimmer" << -1;
    // The names match with case counting: "Dimmer" stays unselected even with all three switches
    // on.
    QTest::newRow("Dimmer differs in case")
        << "pan,tilt,Dimmer:x=0-255" << short(0) << true << true << true << "Dimmer" << -2;
    // The project holds a channel named "Virtual Dimmer" although the model has none, and it must
    // stay unselected.
    QTest::newRow("Virtual Dimmer stays out")
        << "pan,tilt,Dimmer:x=0-255" << short(0) << true << true << true << "Virtual Dimmer" << -2;
    QTest::newRow("iris on") << "pan,tilt,iris:open=0-255" << short(0) << false << false << true
                             << "iris" << 65535;
    QTest::newRow("iris off") << "pan,tilt,iris:open=0-255" << short(0) << true << true << false
                              << "iris" << -2;
    const QString levels = "pan,tilt,shutter:open=0-31,dimmer:x=0-10,Dimmer:x=0-10,iris:x=0-9";
    // The shutter family applies the same dimmer and iris table; the iris goes full even though
    // its level ends at 9.
    QTest::newRow("shutter family: dimmer full")
        << levels << short(1) << false << true << false << "dimmer" << 65535;
    QTest::newRow("shutter family: Dimmer unselected")
        << levels << short(1) << true << true << true << "Dimmer" << -2;
    QTest::newRow("shutter family: iris full")
        << levels << short(1) << false << false << true << "iris" << 65535;
    QTest::newRow("shutter family: iris off")
        << levels << short(1) << true << true << false << "iris" << -2;
    // The colour family uses the same fixed-level table for a shutter channel.
    QTest::newRow("colour family, same table") << "red,green,blue,shutter:open=0-31" << short(2)
                                               << true << false << false << "shutter" << 3840;
}

void TestBoardsCreator::fixedLevels()
{
    QFETCH(QString, model);
    QFETCH(short, family);
    QFETCH(bool, shutter);
    QFETCH(bool, dimmer);
    QFETCH(bool, iris);
    QFETCH(QString, channel);
    QFETCH(int, level);

    // Two fixtures, so each fixture's own copy of the channel is compared as well.
    patchGroup("G", model, 2);
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", family, shutter, dimmer, iris));
    // Every effect of the family holds the same fixed levels.
    const QStringList prefixes = family == 0 ? kPanTiltPrefixes
        : family == 1                        ? kShutterPrefixes
                                             : kRgbPrefixes;
    // All effects of the family must carry the same fixed levels; QVERIFY2 names the failing
    // prefix.
    for (const QString &prefix : prefixes) {
        const GeneratorProject project = load(prefix + "G");
        const GeneratorChannel *c = channelNamed(project, channel);
        QVERIFY2(c, qPrintable(prefix));
        // -2 only requires the channel to exist and be unselected; its points are not checked.
        if (level == -2) {
            QVERIFY2(!c->Selected, qPrintable(prefix));
            continue;
        }
        QVERIFY2(c->Selected, qPrintable(prefix));
        if (level == -1) {
            QCOMPARE(pointsText(c->points), pointsText(GeneratorChannel::defaultPoints(c->Type)));
            continue;
        }
        // A fixed level is one point at the centre at time 0. For example, level 3840 gives "32767
        // 32767 0 3840".
        QCOMPARE(pointsText(c->points), QString("32767 32767 0 %1").arg(level));
        // c->index indexes each fixture's channel list, so every fixture must hold the same single
        // point.
        for (const GeneratorFixture &fixture : project.fixtures)
            QCOMPARE(pointsText(fixture.channels[c->index].points), pointsText(c->points));
    }
}

void TestBoardsCreator::unwritableProjectsFail()
{
    patchGroup("G", kHead, 2);
    // A plain file where the projects folder should be: nothing can be saved.
    const QString projects = m_app->generator()->getPathProjects();
    // removeRecursively must succeed, or the file could not take the folder's place.
    QVERIFY(QDir(projects).removeRecursively());
    // chopped(1) drops the projects path's last character, so the file takes the folder's own name
    // and saving has nowhere to go.
    QFile blocker(projects.chopped(1));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The call fails, but the board it started stays: named, solo, four per line, and without
    // buttons.
    QVERIFY(!m_form->boardCreatorScenes(0, "", "G", 0, true, true, true));
    QCOMPARE(boards().size(), 1);
    const Board &board = boards().at(0);
    QCOMPARE(board.name, QString("Pan/Tilt_G"));
    QVERIFY(board.solo);
    QCOMPARE(board.maxItemsInLine, qint16(4));
    QVERIFY(board.itemIds.isEmpty());

    // The file is removed and the folder rebuilt, so nothing of this test's setup blocks later
    // ones; init also recreates the folder.
    QVERIFY(QFile::remove(projects.chopped(1)));
    QVERIFY(QDir().mkpath(projects));
}

// The patch reload that a change of screen or of light show makes frees the
// fixtures' icon caches; the buttons keep showing their pictures.
void TestBoardsCreator::iconsOutliveAPatchReload()
{
    patchGroup("G", kHead, 2);
    // channelIcon returns a pointer into the fixtures' icon store, which the test overwrites in
    // place.
    QImage *icon = m_app->fixtures()->channelIcon("pan-tilt");
    *icon = QImage(32, 32, QImage::Format_RGB32);
    icon->fill(QColor("#123456"));
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 0, false, false, false));
    const QList<BoardItem *> made = buttons();
    QVERIFY(!made.isEmpty());

    // The reload runs after the buttons exist, so their pictures must not depend on the icon store
    // keeping this entry.
    m_app->fixtures()->reload();
    // Pictures the reload left behind are overwritten, as new ones would be.
    for (int i = 0; i < 64; ++i)
        m_app->fixtures()->channelIcon(QStringLiteral("none/%1").arg(i));
    // Each button must still show the 32x32 picture in the colour filled before the reload.
    for (const BoardItem *button : made) {
        const QImage shown = m_form->getButtonIcon(button->id);
        QCOMPARE(shown.size(), QSize(32, 32));
        QCOMPARE(shown.pixelColor(1, 1), QColor("#123456"));
    }
}

void TestBoardsCreator::buttonLooks()
{
    patchGroup("G", kHead, 2);
    // A 32x32 picture, so its pixel (1, 1) exists and its colour becomes the buttons' colour.
    QImage *icon = m_app->fixtures()->channelIcon("pan-tilt");
    *icon = QImage(32, 32, QImage::Format_RGB32);
    icon->fill(QColor("#123456"));
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 0, false, false, false));
    for (const BoardItem *button : buttons()) {
        QCOMPARE(button->channelIconPath, QString("pan-tilt"));
        QCOMPARE(button->icon, *icon);
        QCOMPARE(button->color, QColor("#123456"));
    }

    // An icon without pixel (1, 1) leaves the buttons their default colour.
    *icon = QImage(1, 1, QImage::Format_RGB32);
    // Only pixel (0, 0) exists in this picture.
    icon->fill(Qt::red);
    // This second call adds a second board, whose buttons are read with buttons(1).
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 0, false, false, false));
    for (const BoardItem *button : buttons(1)) {
        QCOMPARE(button->channelIconPath, QString("pan-tilt"));
        QCOMPARE(button->color, QColor("#aaaaaa"));
    }
}

// ---- pan and tilt ----

void TestBoardsCreator::panTiltSettingsAndSliders()
{
    // Four fixtures, so the shift and sub-group settings have a group to spread over.
    patchGroup("G", kHead, 4);
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 0, false, false, false));

    // The expected settings of each pan/tilt effect, in kPanTiltPrefixes order.
    struct Row
    {
        qint64 duration;
        float shift;
        qint16 subGroups;
        bool lastEqFirst;
        qint32 transition;
    };
    const Row rows[] = {
        {10000, 0, 0, false, 2},
        {10000, 12.5f, 0, false, 2},
        {10000, 12.5f, 0, false, 2},
        {10000, 25, 2, false, 2},
        {10000, 12.5f, 0, true, 1},
        {10000, 0, 0, false, 1},
        {20000, 6.25f, 0, false, 1},
        {20000, 6.25f, 0, false, 1},
        {5000, 25, 0, false, 2},
        {5000, 0, 0, false, 2},
        {5000, 6.25f, 0, true, 2},
        {5000, 18.75f, 0, false, 2},
    };
    const QList<BoardItem *> made = buttons();
    QCOMPARE(made.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const QString prefix = kPanTiltPrefixes.at(i);
        const GeneratorProject project = load(prefix + "G");
        const GeneratorChannel *c = channelOfType(project, GeneratorChannel::TypePanTilt);
        QVERIFY(c);
        // kHead starts with iris, so the pan/tilt channel sits at index 1, not 0.
        QCOMPARE(c->index, qint16(1));
        QVERIFY2(c->Selected, qPrintable(prefix));
        QCOMPARE(project.Duration, rows[i].duration);
        QCOMPARE(c->Shift, rows[i].shift);
        QCOMPARE(c->SubGroups, rows[i].subGroups);
        QCOMPARE(c->LastEqFirst, rows[i].lastEqFirst);
        for (const GeneratorPoint &p : c->points)
            QCOMPARE(p.transition, rows[i].transition);

        const BoardItem *button = made.at(i);
        // Only the up/down fader effect gets a fader slider; every other effect gets speed and
        // shift sliders.
        const bool fader = prefix == "BC_XY_up_down_fader_";
        QCOMPARE(button->faderSlider, fader);
        QCOMPARE(button->speedSlider, !fader);
        QCOMPARE(button->shiftSlider, !fader);
        // The fader effect's button keeps the default main channel.
        QCOMPARE(button->mainChannel, qint16(fader ? 0 : 1));
        if (!fader) {
            QCOMPARE(button->speedSliderFrom, qint16(-400));
            QCOMPARE(button->shiftSliderTo, qint16(25));
            // The slider value is the float shift truncated to qint16: 12.5 gives 12, 6.25 gives
            // 6, 18.75 gives 18.
            QCOMPARE(button->shiftSliderValue, qint16(rows[i].shift));
        } else {
            QCOMPARE(button->faderSliderFrom, qint16(0));
            QCOMPARE(button->faderSliderTo, qint16(100));
        }
    }
    QCOMPARE(made.at(1)->shiftSliderValue, qint16(12));
}

void TestBoardsCreator::panTiltFixtureFlags()
{
    // Three fixtures, which fills the three letters of each flag string.
    patchGroup("G", kHead, 3);
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 0, false, false, false));
    // Per fixture: P reverse pan, T reverse tilt, - neither.
    const QStringList flags
        = {"P-P", "---", "PTP", "P-P", "---", "---", "---", "PTP", "---", "---", "---", "---"};
    for (int i = 0; i < 12; ++i) {
        const GeneratorProject project = load(kPanTiltPrefixes.at(i) + "G");
        QString text;
        for (const GeneratorFixture &fixture : project.fixtures) {
            // An effect never reverses both pan and tilt on one fixture, which lets one letter
            // describe it.
            QVERIFY(!(fixture.ReversePan && fixture.ReverseTilt));
            text += fixture.ReversePan ? "P" : fixture.ReverseTilt ? "T" : "-";
        }
        // The message prints the effect and the actual letters, so a mismatch is readable.
        QVERIFY2(text == flags.at(i), qPrintable(kPanTiltPrefixes.at(i) + ": " + text));
    }
}

void TestBoardsCreator::panTiltFans_data()
{
    QTest::addColumn<int>("fixtures");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("points");

    // A single fixture takes the last fanned list, not the first; with two fixtures, the first and
    // last get the two ends.
    QTest::newRow("one fixture holds the last list")
        << 1 << "BC_XY_left_right_fan100pc_" << 0 << kLeftRightLast;
    QTest::newRow("two fixtures: first")
        << 2 << "BC_XY_left_right_fan100pc_" << 0 << kLeftRightFirst;
    // The index column picks which fixture's own list is compared.
    QTest::newRow("two fixtures: last") << 2 << "BC_XY_left_right_fan100pc_" << 1 << kLeftRightLast;
    QTest::newRow("five fixtures, up-down fader, index 2")
        << 5 << "BC_XY_up_down_fader_" << 2 << "32481 26610 0 0|33006 65535 32767 65535";
    // In the rising fan, every fixture keeps the last point and only the middle fixture keeps the
    // main time of the second point.
    QTest::newRow("rising, middle keeps the main time")
        << 3 << "BC_XY_vertical_rise_fan_" << 1
        << "32615 65535 0 0|32615 65535 31651 65535|32868 0 36216 0";
    QTest::newRow("rising, first") << 3 << "BC_XY_vertical_rise_fan_" << 0
                                   << "60868 65535 0 0|60868 65535 30637 65535|32868 0 36216 0";
    QTest::newRow("rising, last") << 3 << "BC_XY_vertical_rise_fan_" << 2
                                  << "4362 65535 0 0|4362 65535 30637 65535|32868 0 36216 0";
    // In the small circle, only points 2 and 4 move per fixture.
    QTest::newRow("small circle fans points 2 and 4")
        << 3 << "BC_XY_small_circle_3dots_fan_" << 1
        << "25057 32767 0 0|33376 42711 16391 0|40984 32767 32782 0|33426 22322 49179 0";
    // The circle shift effect gives every fixture the same four-point circle.
    QTest::newRow("unfanned effect, every fixture alike")
        << 3 << "BC_XY_circle_shift_" << 2
        << "0 32767 0 0|32767 65535 16391 0|65535 32767 32782 0|32767 0 49179 0";
}

void TestBoardsCreator::panTiltFans()
{
    QFETCH(int, fixtures);
    QFETCH(QString, prefix);
    QFETCH(int, index);
    QFETCH(QString, points);

    patchGroup("G", kHead, fixtures);
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 0, false, false, false));
    const GeneratorProject project = load(prefix + "G");
    QCOMPARE(project.fixtures.size(), fixtures);
    const GeneratorChannel *c = channelOfType(project, GeneratorChannel::TypePanTilt);
    QVERIFY(c);
    // Compares the chosen fixture's own copy at the pan/tilt channel's index.
    QCOMPARE(pointsText(project.fixtures[index].channels[c->index].points), points);
    // For the rising fan, the channel's own list is checked as well, since it matches no fixture's
    // list.
    if (prefix == "BC_XY_vertical_rise_fan_")
        QCOMPARE(pointsText(c->points),
            QString("32868 65535 0 0|32767 64390 31651 65535|32868 0 36216 0"));
}

void TestBoardsCreator::groupWithoutPanTilt()
{
    // Pars with a dimmer but no pan/tilt channel, with all three switches on.
    patchGroup("Pars", "red,green,blue,dimmer:full=0-255", 3);
    QVERIFY(m_form->boardCreatorScenes(0, "", "Pars", 0, true, true, true));
    const QList<BoardItem *> made = buttons();
    QCOMPARE(made.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const GeneratorProject project = load(kPanTiltPrefixes.at(i) + "Pars");
        QStringList selected;
        for (const GeneratorChannel &c : project.channels) {
            if (c.Selected)
                selected << c.name;
        }
        // Only the dimmer is selected, at full; no colour or pan/tilt channel is picked.
        QCOMPARE(selected, QStringList {"dimmer"});
        QCOMPARE(
            pointsText(channelNamed(project, "dimmer")->points), QString("32767 32767 0 65535"));
        // Only the fixture flags of the table are applied.
        const bool evenPan = i == 0 || i == 2 || i == 3 || i == 7;
        QCOMPARE(project.fixtures[0].ReversePan, evenPan);
        // The look comes from the first channel, the index never set.
        QCOMPARE(made.at(i)->channelIconPath, QString("rgb"));
        QCOMPARE(made.at(i)->mainChannel, qint16(0));
    }
}

// ---- colours ----

void TestBoardsCreator::rgbSettingsAndSliders()
{
    // Two groups of four and three fixtures; the second call makes a second board, so buttons()
    // reads G's board.
    patchGroup("G", kPar, 4);
    // "Three" exists only to compare the fade shift across group sizes.
    patchGroup("Three", kPar, 3);
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 2, false, false, false));
    QVERIFY(m_form->boardCreatorScenes(0, "", "Three", 2, false, false, false));

    // The expected shift, mirroring and transition of each colour effect, in kRgbPrefixes order.
    const float shifts[] = {3.75f, 12.5f, 5, 2.5f, 0, 0};
    const bool mirrored[] = {false, true, false, true, false, false};
    const qint32 transitions[] = {1, 1, 0, 0, 2, 2};
    const QList<BoardItem *> made = buttons();
    QCOMPARE(made.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const QString prefix = kRgbPrefixes.at(i);
        const GeneratorProject project = load(prefix + "G");
        QCOMPARE(project.Duration, qint64(80000));
        const GeneratorChannel *c = channelOfType(project, GeneratorChannel::TypeRgb);
        QVERIFY(c);
        QVERIFY(c->Selected);
        QCOMPARE(c->Shift, shifts[i]);
        QCOMPARE(c->LastEqFirst, mirrored[i]);
        QCOMPARE(c->SubGroups, qint16(0));
        for (const GeneratorPoint &p : c->points)
            QCOMPARE(p.transition, transitions[i]);

        const BoardItem *button = made.at(i);
        const bool last = i == 5;
        QCOMPARE(button->speedSlider, !last);
        QCOMPARE(button->shiftSlider, last);
        QVERIFY(!button->faderSlider);
        QCOMPARE(button->channelIconPath, QString("rgb"));
    }
    QCOMPARE(made.at(5)->shiftSliderTo, qint16(25));
    QCOMPARE(made.at(5)->shiftSliderValue, qint16(0));
    // The type-3 channel's points for the fade and snap effects, checked in full.
    QCOMPARE(pointsText(channelOfType(load("BC_RGB_fade_G"), 3)->points),
        QString("23130 14022 0 0|23130 14022 11362 65535|52042 33482 21811 0|"
                "52042 33482 32970 65535|21811 49652 44332 65535|21811 49652 54984 65535"));
    QCOMPARE(pointsText(channelOfType(load("BC_RGB_snap_G"), 3)->points),
        QString("42709 17170 0 0|23941 17170 10956 65535|15825 32767 22216 0|"
                "24753 48078 32868 65535|41187 47648 44433 65535|50825 30191 55187 65535"));

    // The fade shift follows the group size here: 3.75 * 4 = 15 = 5 * 3.
    QCOMPARE(channelOfType(load("BC_RGB_fade_Three"), 3)->Shift, 5.0f);
}

void TestBoardsCreator::twoColours_data()
{
    QTest::addColumn<int>("fixtures");
    QTest::addColumn<QStringList>("own");

    // With three fixtures the own lists alternate second, first, second; a single fixture gets the
    // second list.
    QTest::newRow("three fixtures")
        << 3 << QStringList {kSecondColour, kFirstColour, kSecondColour};
    QTest::newRow("one fixture") << 1 << QStringList {kSecondColour};
}

void TestBoardsCreator::twoColours()
{
    QFETCH(int, fixtures);
    QFETCH(QStringList, own);

    patchGroup("G", kPar, fixtures);
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 2, false, false, false));
    // The channel keeps the first list whatever the fixtures hold.
    const GeneratorProject project = load("BC_RGB_two_colors_G");
    const GeneratorChannel *c = channelOfType(project, GeneratorChannel::TypeRgb);
    QVERIFY(c);
    QCOMPARE(pointsText(c->points), kFirstColour);
    QStringList held;
    for (const GeneratorFixture &fixture : project.fixtures)
        held << pointsText(fixture.channels[c->index].points);
    QCOMPARE(held, own);
    // The default effect gives every fixture the first list.
    const GeneratorProject plain = load("BC_RGB_default_G");
    // c->index comes from the two-colour project, which has the same channel layout.
    for (const GeneratorFixture &fixture : plain.fixtures)
        QCOMPARE(pointsText(fixture.channels[c->index].points), kFirstColour);
}

void TestBoardsCreator::rgbAndCmyChannelsAlike()
{
    // An RGB par, a CMY fixture, then another RGB par, all in one group.
    const QStringList ids = {patch(kPar), patch(kCmy), patch(kPar)};
    m_app->groups()->groups().insert("Mixed", Group {"Mixed", ids});
    QVERIFY(m_form->boardCreatorScenes(0, "", "Mixed", 2, false, false, false));

    const GeneratorProject project = load("BC_RGB_snap_mirror_Mixed");
    const GeneratorChannel *rgb = channelOfType(project, GeneratorChannel::TypeRgb);
    const GeneratorChannel *cmy = channelOfType(project, GeneratorChannel::TypeCmy);
    QVERIFY(rgb && cmy);
    // The RGB channel comes before the CMY one in the project's channel list.
    QVERIFY(rgb->index < cmy->index);
    QVERIFY(rgb->Selected && cmy->Selected);
    QCOMPARE(cmy->Shift, rgb->Shift);
    QCOMPARE(cmy->LastEqFirst, rgb->LastEqFirst);
    QCOMPARE(pointsText(cmy->points), pointsText(rgb->points));

    // The last colour channel is the main one: look and MainChannel.
    const QList<BoardItem *> made = buttons();
    QCOMPARE(made.size(), 6);
    // The main channel and the look come from the CMY channel, the later of the two colour
    // channels.
    QCOMPARE(made.at(5)->mainChannel, cmy->index);
    for (const BoardItem *button : made)
        QCOMPARE(button->channelIconPath, QString("cmy"));
}

// ---- shutter ----

namespace {
// Two "open" levels: the first gives 768, the last 2816; closed 5376.
const QString kShutterHead
    = "pan,tilt,shutter:open=0-7|closed=20-23|open=8-15|strobe=16-255,dimmer:full=0-255";

// For each fixture of the random effect: the points at the open value.
QList<QList<int>> openPoints(const GeneratorProject &project, const GeneratorChannel &c, int open)
{
    // For each fixture in project order, the indexes of its own points whose value equals `open`.
    // A point at the open value but another y is reported by a warning, not a failure.
    QList<QList<int>> all;
    for (const GeneratorFixture &fixture : project.fixtures) {
        QList<int> points;
        const QList<GeneratorPoint> &own = fixture.channels[c.index].points;
        for (int k = 0; k < own.size(); ++k) {
            if (own.at(k).value == open) {
                points << k;
                // An opened point must also carry the open value as y.
                if (own.at(k).y != open)
                    qWarning() << "point" << k << "opened without its y";
            }
        }
        all << points;
    }
    return all;
}
} // namespace

void TestBoardsCreator::shutterListsAndSettings()
{
    // Four fixtures; the expected values follow kShutterHead's levels, e.g. open 8-15 has middle
    // 11, and 11*256 = 2816.
    patchGroup("G", kShutterHead, 4);
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 1, false, false, false));

    struct Row
    {
        qint64 duration;
        qint32 type;
        float shift;
        QString points;
    };
    // Per effect: duration, channel type, shift, and the expected list. An empty list skips the
    // list checks, as for the random effect.
    const Row rows[] = {
        {5000, 1, 0, "32767 32767 32767 768"},
        {5000, 1, 0, "21845 32767 21845 4096|43690 32767 43690 65280"},
        {2000, 1, 12.5f,
            "16028 22133 0 5376|20390 47897 16840 2816|38854 48589 32868 5376|"
            "42607 21268 50825 2816"},
        {4000, 1, 5, "12782 17464 0 5376|30738 43574 26985 2816|48187 18329 27999 5376"},
        {20000, 0, 25,
            "0 19392 0 19392|17488 34688 17488 34688|32959 49984 32959 49984|"
            "49007 34688 49007 34688|65535 19392 65535 19392"},
        {40000, 0, 0, QString()},
    };
    const QList<BoardItem *> made = buttons();
    QCOMPARE(made.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const QString prefix = kShutterPrefixes.at(i);
        const GeneratorProject project = load(prefix + "G");
        const GeneratorChannel *c = channelNamed(project, "shutter");
        QVERIFY(c);
        QCOMPARE(c->index, qint16(1));
        QVERIFY(c->Selected);
        QCOMPARE(project.Duration, rows[i].duration);
        QCOMPARE(c->Type, rows[i].type);
        QCOMPARE(c->Shift, rows[i].shift);
        QCOMPARE(c->SubGroups, qint16(0));
        QVERIFY(!c->LastEqFirst);
        for (const GeneratorPoint &p : c->points)
            QCOMPARE(p.transition, qint32(0));
        // Where a list is given, the channel and every fixture's copy must hold exactly it.
        if (!rows[i].points.isEmpty()) {
            QCOMPARE(pointsText(c->points), rows[i].points);
            for (const GeneratorFixture &fixture : project.fixtures)
                QCOMPARE(pointsText(fixture.channels[c->index].points), rows[i].points);
        }
        for (const GeneratorFixture &fixture : project.fixtures)
            QVERIFY(!fixture.ReversePan && !fixture.ReverseTilt);

        // Sliders: fader on the strobe, speed on the chases and the random
        // effect; no main channel set, the look of the shutter all the same.
        const BoardItem *button = made.at(i);
        // Index 1 is the strobe, 2 and 3 the chases, 5 the random effect.
        QCOMPARE(button->faderSlider, i == 1);
        QCOMPARE(button->speedSlider, i == 2 || i == 3 || i == 5);
        QVERIFY(!button->shiftSlider);
        QCOMPARE(button->mainChannel, qint16(0));
        QCOMPARE(button->channelIconPath, QString("shutter"));
    }

    // The random list: 21 points, y 0 and the closed value, whatever the
    // fixtures opened in their own copies.
    const GeneratorProject random = load("BC_shutter_random_G");
    const GeneratorChannel *c = channelNamed(random, "shutter");
    // Times are k*65535/20 with integer division, e.g. 1 gives 3276 and 2 gives 6553; x equals the
    // time.
    const QList<int> times = {0, 3276, 6553, 9830, 13107, 16383, 19660, 22937, 26214, 29490, 32767,
        36044, 39321, 42597, 45874, 49151, 52428, 55704, 58981, 62258, 65535};
    QCOMPARE(c->points.size(), times.size());
    for (int k = 0; k < times.size(); ++k) {
        const GeneratorPoint &p = c->points.at(k);
        QCOMPARE(p.time, times.at(k));
        QCOMPARE(p.x, times.at(k));
        QCOMPARE(p.y, 0);
        QCOMPARE(p.value, 5376);
    }

    // The openings: pairs of points; at most five per fixture; two slots of
    // one fixture at least two slots apart; no slot opened twice.
    const QList<QList<int>> open = openPoints(random, *c, 2816);
    QSet<int> slotsTaken;
    for (const QList<int> &points : open) {
        QVERIFY(!points.isEmpty());
        QVERIFY(points.size() % 2 == 0);
        QVERIFY(points.size() <= 10);
        for (int i = 0; i < points.size(); i += 2) {
            // A slot opens two neighbouring points, e.g. slot 3 opens points 3 and 4.
            QCOMPARE(points.at(i + 1), points.at(i) + 1);
            if (i > 0)
                QVERIFY(points.at(i) >= points.at(i - 1) + 2);
            // Only each opening's first point is recorded, and no two fixtures may share one.
            QVERIFY(!slotsTaken.contains(points.at(i)));
            slotsTaken.insert(points.at(i));
        }
    }
}

void TestBoardsCreator::shutterSwitchChangesNothing()
{
    patchGroup("G", kShutterHead, 3);
    // The raw bytes of each shutter project, so any difference in the written files shows.
    auto files = [this] {
        QList<QByteArray> contents;
        for (const QString &prefix : kShutterPrefixes) {
            QFile file(m_app->generator()->projectFilePath(prefix + "G"));
            if (!file.open(QIODevice::ReadOnly))
                qWarning() << "missing" << prefix;
            contents << file.readAll();
        }
        return contents;
    };
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 1, false, true, false));
    const QList<QByteArray> off = files();
    // Reseeding makes the random effect draw the same numbers, so only the shutter switch differs
    // between the two runs.
    m_seed = 1;
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 1, true, true, false));
    // Turning on the shutter switch must not change any of the six files.
    QCOMPARE(files(), off);
}

void TestBoardsCreator::groupWithoutShutter()
{
    // The capital "Shutter" is not taken as a shutter channel, so only the dimmer is selected in
    // each effect.
    patchGroup("G", "pan,tilt,Shutter:open=0-31,dimmer:full=0-255", 2);
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 1, true, true, true));
    QCOMPARE(buttons().size(), 6);
    for (const QString &prefix : kShutterPrefixes) {
        const GeneratorProject project = load(prefix + "G");
        QStringList selected;
        for (const GeneratorChannel &c : project.channels) {
            if (c.Selected)
                selected << c.name;
        }
        QCOMPARE(selected, QStringList {"dimmer"});
    }
}

void TestBoardsCreator::openingsOfOneFixture()
{
    patchGroup("G", kShutterHead, 1);
    // Each case scripts two slots and the expected opened points: slot 0 gives 0 and 1, slot 3
    // gives 3 and 4.
    const QList<QPair<QList<quint32>, QString>> cases = {
        {{0, 3}, "0 1 3 4"},
        {{1, 4}, "1 2 4 5"},
    };
    for (const auto &[script, expected] : cases) {
        m_scripted = true;
        m_script = script;
        m_fallback = 2; // never fits beside both openings
        m_draws = 0;
        const qint64 started = m_fakeTime;
        QVERIFY(m_form->boardCreatorScenes(0, "", "G", 1, false, false, false));
        const GeneratorProject project = load("BC_shutter_random_G");
        const GeneratorChannel *c = channelNamed(project, "shutter");
        // One fixture gives 6 points; two give 11 and four give 21, i.e. five slots per fixture
        // plus a closing point.
        QCOMPARE(c->points.size(), 6);
        const auto openings = openPoints(project, *c, 2816);
        QStringList open;
        for (int k : openings.at(0))
            open << QString::number(k);
        QCOMPARE(open.join(' '), expected);
        // Two attempts take their first draw; the other three each draw
        // first and then wait out their 3000 ms.
        QCOMPARE(m_draws, 2 + 3 * 29);
        // Each failing attempt moves the fake clock by its 3000 ms wait.
        QVERIFY(m_fakeTime - started >= 3 * 3000);
    }
}

void TestBoardsCreator::openingsRejectTakenAndNearSlots()
{
    // Two fixtures give ten slots, 0 to 9, so slot 9 borders slot 0.
    patchGroup("G", kShutterHead, 2);
    m_scripted = true;
    // First fixture: slot 0; then 1 (next to it), 9 (next to it across the
    // end), 2 (its neighbour slot 1's point) are refused and 3 is taken;
    // three attempts find only refused draws. Second fixture: 0 and 3 are
    // the first one's, 1 is free for it.
    m_script = {0, 1, 9, 2, 3};
    // 87 zeros, refused, to exhaust the first fixture's three failing attempts.
    for (int i = 0; i < 3 * 29; ++i)
        m_script << 0;
    // The second fixture's draws; m_fallback 0 then fills its four failing attempts.
    m_script << 0 << 3 << 1;
    m_fallback = 0;
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 1, false, false, false));
    QVERIFY(m_script.isEmpty());
    // 5 + 87 draws for the first fixture and 3 + 116 for the second, five attempts each.
    QCOMPARE(m_draws, 5 + 3 * 29 + 3 + 4 * 29);

    const GeneratorProject project = load("BC_shutter_random_G");
    const GeneratorChannel *c = channelNamed(project, "shutter");
    QCOMPARE(c->points.size(), 11);
    const QList<QList<int>> open = openPoints(project, *c, 2816);
    // The first fixture holds slots 0 and 3.
    QCOMPARE(open.at(0), (QList<int> {0, 1, 3, 4}));
    // The second fixture holds only slot 1.
    QCOMPARE(open.at(1), (QList<int> {1, 2}));
    // Points not opened stay as the random list made them.
    const GeneratorPoint &closed = project.fixtures[1].channels[c->index].points.at(5);
    QCOMPARE(closed.y, 0);
    QCOMPARE(closed.value, 5376);
}

void TestBoardsCreator::openingsWhenOpenEqualsClosed()
{
    // Neither "open" nor "closed": both are 0, every point already counts
    // as open and no draw is accepted.
    patchGroup("G", "pan,tilt,shutter:strobe=16-255", 2);
    QVERIFY(m_form->boardCreatorScenes(0, "", "G", 1, false, false, false));
    const GeneratorProject project = load("BC_shutter_random_G");
    const GeneratorChannel *c = channelNamed(project, "shutter");
    // Two fixtures, so 2 * 5 + 1 = 11 points, and every fixture keeps the channel's list.
    QCOMPARE(c->points.size(), 11);
    for (const GeneratorFixture &fixture : project.fixtures)
        QCOMPARE(pointsText(fixture.channels[c->index].points), pointsText(c->points));
    // Two fixtures times five attempts times 29 draws, all refused.
    QCOMPARE(m_draws, 2 * 5 * 29);
}

// QTEST_MAIN builds the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestBoardsCreator)
#include "tst_boards_creator.moc"
