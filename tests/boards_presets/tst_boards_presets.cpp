// The board creator's preset boards, channel lists and master dimmer faders,
// on a temporary show with small fixture models of the test's own. Projects
// are read back the way the generator reads them.

#include "App.h"
#include "BoardTypes.h"
#include "BoardsForm.h"
#include "Fixtures.h"
#include "Generator.h"
#include "GeneratorProject.h"
#include "Groups.h"
#include "Live.h"
#include "LiveTypes.h"

#include <QApplication>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "TestConfig.h"
#include <memory>

namespace {
FixtureLevel level(const QString &name, int start, int end, bool fixed, QImage *icon)
{
    FixtureLevel l;
    l.name = name;
    l.start = quint8(start);
    l.end = quint8(end);
    l.fixed = fixed;
    l.icon = icon;
    return l;
}

QImage filled(int size, const QColor &colour)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage translucent(const QColor &colour)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Holds the fields of a GeneratorPoint that the tests compare; the QTest::toString below prints
// it, so a failed QCOMPARE names each point.
struct PointData
{
    QString name;
    qint32 x;
    qint32 y;
    qint32 time;
    qint32 value;
};

// Copies the points in their order, so two lists compare equal only when their order matches as
// well.
QList<PointData> pointData(const QList<GeneratorPoint> &points)
{
    QList<PointData> list;
    for (const GeneratorPoint &p : points)
        list.append({p.name, p.x, p.y, p.time, p.value});
    return list;
}

// Lives in the same anonymous namespace as PointData, so QCOMPARE on a QList<PointData> finds it
// through argument lookup.
bool operator==(const PointData &a, const PointData &b)
{
    return a.name == b.name && a.x == b.x && a.y == b.y && a.time == b.time && a.value == b.value;
}
} // namespace

namespace QTest {
// QTest frees the returned text with delete[], which is why it is copied with qstrdup, which
// allocates with new[].
template <> char *toString(const PointData &p)
{
    return qstrdup(QStringLiteral("%1 (%2, %3) t %4 v %5")
                       .arg(p.name)
                       .arg(p.x)
                       .arg(p.y)
                       .arg(p.time)
                       .arg(p.value)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

// Each test builds its own App in init() on an empty temporary folder, patches its own fixtures
// and groups, and checks the boards, items and generator projects that the board creator writes.
class TestBoardsPresets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void presetBoard();
    void names_data();
    void names();
    void levelEntries_data();
    void levelEntries();
    void eightPresetLevels();
    void buttonColour_data();
    void buttonColour();
    void presetFailures();
    void unwritableProject();
    void lists();
    void listsFromMarkup();
    void masterDimmers_data();
    void masterDimmers();
    void masterDimmersWithoutPage();

private:
    // A model of the channels shutter (closed 0..0, open 1..1 fixed,
    // strobe 16..255, the strobe's icon given), speed, gobo (two ranges) and
    // dimmer; nine colour presets on color_wheel when asked.
    FixtureMode *spotMode(QImage *strobeIcon, const QString &strobeName = "strobe");
    // Builds a mode whose channels carry only names, in the given order. The model name gets a
    // counter that is never reset, so each call in the run gives a new model, for example "Spot1"
    // and then "Dimmer2".
    FixtureMode *plainMode(const QString &model, const QStringList &channels);
    void patch(const QString &id, FixtureMode *mode, int address);
    void addGroup(const QString &name, const QStringList &ids);
    // The Spots group of two patched spots.
    void spots(QImage *strobeIcon = nullptr, const QString &strobeName = "strobe");
    // Reads a generator project the way the generator reads it. If loading fails, it warns and
    // returns an empty project, and the test's next comparison fails.
    GeneratorProject load(const QString &name);
    const Board &board(int index) { return m_form->getBoardsProject().pages[0].boards[index]; }
    int boardCount() { return m_form->getBoardsProject().pages[0].boards.size(); }
    // Gives null for an id that the form does not know.
    BoardItem *item(const QString &id) { return m_form->items().value(id); }
    bool projectExists(const QString &name)
    {
        // Checks the file path that the generator would use for the name, so this also works for
        // names that contain '/' and for names that could not be written.
        return QFileInfo::exists(m_app->generator()->projectFilePath(name));
    }

    // A fresh show for every test: no project of an earlier one is left.
    std::unique_ptr<QTemporaryDir> m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    // Rebuilt in each init() with the current temporary folder and the port of m_artNetNode.
    AppConfig m_config;
    std::unique_ptr<App> m_app;
    BoardsForm *m_form = nullptr;
    // The icons below are members, so level icons can point at them for the whole run; the App
    // that uses them is destroyed in cleanup(), before this object.
    QImage m_red = filled(4, Qt::red);
    QImage m_green = filled(4, Qt::green);
    QImage m_black = filled(4, Qt::black);
    // A 1×1 image has no pixel at (1, 1); the buttonColour row of that name expects the grey
    // fallback for it.
    QImage m_tiny = filled(1, Qt::red);
    QImage m_halfGreen = translucent(QColor(0, 255, 0, 128));
    QImage m_clear = translucent(Qt::transparent);
    // Counter behind the model names in plainMode().
    int m_models = 0;
};

void TestBoardsPresets::initTestCase()
{
    // Set once, before init() creates the first App.
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
}

void TestBoardsPresets::init()
{
    // A new folder for each test, so no project written by an earlier test can be found.
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    m_config = testConfigWithArtNet(m_data->path(), m_artNetNode.port());
    m_app = std::make_unique<App>(application(), nullptr, m_config);
    m_form = m_app->boardsForm();
    // Removes any group the App starts with, so the tests see only the groups they add; lists()
    // checks that the keys are exactly "Spots" and "Unpatched".
    m_app->groups()->groups().clear();
    // Leaves the form with exactly one page: after delPage(0) the tests find no pages at all.
    m_form->newProject();
}

void TestBoardsPresets::cleanup()
{
    // The App is destroyed before its data folder is removed.
    m_app.reset();
    m_data.reset();
}

FixtureMode *TestBoardsPresets::plainMode(const QString &model, const QStringList &channels)
{
    FixtureMode mode;
    mode.model = model + QString::number(++m_models);
    mode.mode = "Standard";
    for (const QString &name : channels) {
        FixtureChannel channel;
        channel.name = name;
        mode.channels.append(channel);
    }
    // The channels are analysed here, before the mode is cached; spotMode() adds levels to the
    // cached copy afterwards, through the returned pointer.
    Fixtures::analyseModeChannels(&mode);
    return m_app->fixtures()->cacheMode(std::move(mode));
}

FixtureMode *TestBoardsPresets::spotMode(QImage *strobeIcon, const QString &strobeName)
{
    // Fixed channel indexes that the tests rely on: 0 shutter, 1 speed, 2 gobo, 3 color_wheel, 4
    // dimmer. Speed and dimmer get no levels.
    FixtureMode *mode = plainMode("Spot", {"shutter", "speed", "gobo", "color_wheel", "dimmer"});
    FixtureChannel &shutter = mode->channels[0];
    // closed (0..0) and open (1..1) are single values and become preset points; the strobe range
    // 16..255 becomes a range project and a fader button.
    shutter.levels.append(level("closed", 0, 0, false, &m_green));
    shutter.levels.append(level("open", 1, 1, true, &m_green));
    shutter.levels.append(level(strobeName, 16, 255, false, strobeIcon));
    FixtureChannel &gobo = mode->channels[2];
    gobo.levels.append(level("dots", 0, 99, false, &m_red));
    gobo.levels.append(level("rings", 100, 255, false, &m_red));
    FixtureChannel &wheel = mode->channels[3];
    // Single-value levels at 0, 20, … 160; "colour 8" sits at 8 × 20 = 160.
    for (int i = 0; i < 9; ++i)
        wheel.levels.append(level(QString("colour %1").arg(i), i * 20, i * 20, false, &m_red));
    return mode;
}

void TestBoardsPresets::patch(const QString &id, FixtureMode *mode, int address)
{
    Fixture fixture;
    fixture.id = id;
    fixture.name = id;
    fixture.universe = 1;
    fixture.address = qint16(address);
    // The start is zero-based: address 11 gives start 10. The mode may be null, as for "bare" in
    // masterDimmers().
    fixture.start = qint16(address - 1);
    fixture.mode = mode;
    m_app->fixtures()->addFixture(fixture);
}

void TestBoardsPresets::addGroup(const QString &name, const QStringList &ids)
{
    Group group;
    group.name = name;
    group.fixtureIds = ids;
    m_app->groups()->groups().insert(name, group);
}

void TestBoardsPresets::spots(QImage *strobeIcon, const QString &strobeName)
{
    FixtureMode *mode = spotMode(strobeIcon ? strobeIcon : &m_red, strobeName);
    patch("s1", mode, 1);
    patch("s2", mode, 11);
    // "missing" is an id with no patched fixture; presetBoard() expects a project with only two
    // fixtures, so such ids are skipped.
    addGroup("Spots", {"s1", "missing", "s2"});
}

GeneratorProject TestBoardsPresets::load(const QString &name)
{
    GeneratorProject project;
    if (!m_app->generator()->loadProject(name, project, true))
        qWarning() << "no project" << name;
    return project;
}

// ---- preset boards ----

void TestBoardsPresets::presetBoard()
{
    spots();
    // The levels are indexes into shutter's levels as text: 0 closed, 1 open, 2 strobe. With an
    // empty board name, the name becomes "BC_Preset_" followed by the group.
    QVERIFY(m_form->boardCreatorPresets(0, "", "Spots", 0, {"0", "1", "2"}));

    QCOMPARE(boardCount(), 1);
    const Board &b = board(0);
    QCOMPARE(b.name, QString("BC_Preset_Spots"));
    QCOMPARE(b.type, quint8(0));
    QVERIFY(b.solo);
    QCOMPARE(b.maxItemsInLine, qint16(5));

    // The preset project: the single-value levels on the grid, played by
    // every fixture of the group; nothing else takes part.
    const GeneratorProject presets = load("BC_Spots_shutter");
    QCOMPARE(presets.Duration, qint64(5000));
    QCOMPARE(presets.fixtures.size(), 2);
    const QList<PointData> expected
        = {{"closed", 5000, 5000, 0, 0}, {"open", 5000, 15000, 21845, 256}};
    QCOMPARE(pointData(presets.channels[0].points), expected);
    for (const GeneratorFixture &fixture : presets.fixtures)
        QCOMPARE(pointData(fixture.channels[0].points), expected);
    // Only the shutter channel, index 0, is selected in the preset project.
    for (const GeneratorChannel &channel : presets.channels)
        QCOMPARE(channel.Selected, channel.index == 0);

    // The range project: start and end of the strobe range.
    const GeneratorProject range = load("BC_Spots_shutter_strobe");
    QCOMPARE(range.Duration, qint64(5000));
    const QList<PointData> rangePoints
        = {{"", 21845, 32767, 0, 4096}, {"", 43690, 32767, 32767, 65280}};
    QCOMPARE(pointData(range.channels[0].points), rangePoints);
    for (const GeneratorFixture &fixture : range.fixtures)
        QCOMPARE(pointData(fixture.channels[0].points), rangePoints);
    QVERIFY(range.channels[0].Selected);
    // In the range project the shutter is selected and the dimmer (index 4) is not.
    QVERIFY(!range.channels[4].Selected);

    // The two preset buttons, then the strobe button.
    QCOMPARE(b.itemIds.size(), 3);
    // The preset buttons come first, in point order, and the range buttons after them.
    const BoardItem *closed = item(b.itemIds[0]);
    const BoardItem *open = item(b.itemIds[1]);
    QCOMPARE(closed->path, QString("BC_Spots_shutter"));
    QCOMPARE(closed->presetName, QString("closed"));
    QCOMPARE(closed->preset, qint16(0));
    QCOMPARE(open->presetName, QString("open"));
    QCOMPARE(open->preset, qint16(1));
    const BoardItem *strobe = item(b.itemIds[2]);
    QCOMPARE(strobe->type, quint8(1));
    QCOMPARE(strobe->name, QString("BC_Spots_shutter"));
    QCOMPARE(strobe->path, QString("BC_Spots_shutter_strobe"));
    QCOMPARE(strobe->presetName, QString("strobe"));
    QVERIFY(strobe->faderSlider);
    QCOMPARE(strobe->faderSliderFrom, qint16(0));
    QCOMPARE(strobe->faderSliderTo, qint16(100));
    QVERIFY(!strobe->speedSlider);
    // A range button has no preset index; it gives -1, where the preset buttons give 0 and 1.
    QCOMPARE(strobe->preset, qint16(-1));
    // spots() without an icon gives the strobe m_red, so the button colour is red.
    QCOMPARE(strobe->icon, m_red);
    QCOMPARE(strobe->color, QColor(Qt::red));
    // The level icon of the range button lies in the same top folder as the channel icons of the
    // preset project.
    const QString folder = presets.channels[0].iconPath.section('/', 0, 0);
    QCOMPARE(strobe->levelIconPath, folder + "/strobe");
}

void TestBoardsPresets::names_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("boardName");
    QTest::addColumn<QString>("presetProject");
    QTest::addColumn<QString>("rangeProject");
    QTest::addColumn<QString>("rangeButton");

    // A '/' in the group is kept in the board and button names but becomes '-' in project file
    // names.
    QTest::newRow("slash in the group") << "A/B"
                                        << ""
                                        << "BC_Preset_A/B"
                                        << "BC_A-B_shutter"
                                        << "BC_A-B_shutter_strobe"
                                        << "BC_A/B_shutter";
    // A board name given by the caller replaces "BC_Preset_" + group with "BC_" + name; the
    // project names still use the group.
    QTest::newRow("board name") << "Spots"
                                << "Wash"
                                << "BC_Wash"
                                << "BC_Spots_shutter"
                                << "BC_Spots_shutter_strobe"
                                << "BC_Spots_shutter";
    // A '/' in the level name becomes '-' only in the range project's file name.
    QTest::newRow("slash in the level") << "Spots"
                                        << ""
                                        << "BC_Preset_Spots"
                                        << "BC_Spots_shutter"
                                        << "BC_Spots_shutter_strobe-fast"
                                        << "BC_Spots_shutter";
}

void TestBoardsPresets::names()
{
    QFETCH(QString, group);
    QFETCH(QString, name);
    QFETCH(QString, boardName);
    QFETCH(QString, presetProject);
    QFETCH(QString, rangeProject);
    QFETCH(QString, rangeButton);

    // The level name "strobe/fast" is chosen only for the row whose range project ends in "fast".
    spots(nullptr, rangeProject.endsWith("fast") ? "strobe/fast" : "strobe");
    // For the "Spots" rows this replaces the group of the same name made by spots(), leaving s1
    // and s2 only.
    addGroup(group, {"s1", "s2"});
    // Levels 1 and 2, open and strobe, give exactly one preset button and one range button.
    QVERIFY(m_form->boardCreatorPresets(0, name, group, 0, {"1", "2"}));
    QCOMPARE(board(0).name, boardName);
    QVERIFY(projectExists(presetProject));
    QVERIFY(projectExists(rangeProject));
    const QStringList ids = board(0).itemIds;
    QCOMPARE(ids.size(), 2);
    QCOMPARE(item(ids[0])->path, presetProject);
    QCOMPARE(item(ids[1])->path, rangeProject);
    QCOMPARE(item(ids[1])->name, rangeButton);
}

void TestBoardsPresets::levelEntries_data()
{
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QStringList>("presets");
    QTest::addColumn<QStringList>("ranges");

    QTest::newRow("a letter chooses the first")
        << QStringList {"x"} << QStringList {"closed"} << QStringList {};
    QTest::newRow("beyond 16 bits counts as 0")
        << QStringList {"70000"} << QStringList {"closed"} << QStringList {};
    // Shutter has only three levels (0..2), so both entries are skipped and no button is made.
    QTest::newRow("no such level") << QStringList {"3", "-1"} << QStringList {} << QStringList {};
    QTest::newRow("only a range") << QStringList {"2"} << QStringList {} << QStringList {"strobe"};
    // Duplicates are handled differently: a preset point is made once, at its first appearance,
    // while each range entry gets its own button.
    QTest::newRow("list order") << QStringList {"2", "1", "0", "2"}
                                << QStringList {"open", "closed"}
                                << QStringList {"strobe", "strobe"};
}

void TestBoardsPresets::levelEntries()
{
    QFETCH(QStringList, levels);
    QFETCH(QStringList, presets);
    QFETCH(QStringList, ranges);

    spots();
    QVERIFY(m_form->boardCreatorPresets(0, "", "Spots", 0, levels));

    // The preset project is written even without a preset point.
    const GeneratorProject project = load("BC_Spots_shutter");
    QStringList pointNames;
    for (const GeneratorPoint &point : project.channels[0].points)
        pointNames << point.name;
    QCOMPARE(pointNames, presets);
    // Only the "list order" row has two points.
    if (presets.size() == 2) {
        // The time steps follow the order of the points.
        QCOMPARE(project.channels[0].points[0].time, 0);
        QCOMPARE(project.channels[0].points[1].time, 21845);
    }

    QStringList buttons;
    for (const QString &id : board(0).itemIds)
        buttons << item(id)->presetName;
    // All preset buttons come before all range buttons, whatever order the levels were given in.
    QCOMPARE(buttons, presets + ranges);
}

void TestBoardsPresets::eightPresetLevels()
{
    spots();
    QVERIFY(
        m_form->boardCreatorPresets(0, "", "Spots", 3, {"0", "1", "2", "3", "4", "5", "6", "7"}));
    const GeneratorProject project = load("BC_Spots_color_wheel");
    const QList<GeneratorPoint> &points = project.channels[3].points;
    QCOMPARE(points.size(), 8);
    // Seven to a column, then the next column from the top.
    QCOMPARE(PointData({points[6].name, points[6].x, points[6].y, 0, 0}),
        PointData({"colour 6", 5000, 65000, 0, 0}));
    QCOMPARE(pointData({points[7]}).first(), PointData({"colour 7", 25000, 5000, 50967, 35840}));
    // One button for each point.
    QCOMPARE(board(0).itemIds.size(), 8);
}

void TestBoardsPresets::buttonColour_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("expected");

    // The channel's icon is a half-transparent blue: buttons keep only the
    // RGB of a pixel, so they are opaque and read back as made.
    QTest::newRow("level colour") << 0 << "#00ff00";
    QTest::newRow("black level: the channel's colour") << 1 << "#0000ff";
    // Without a readable pixel, or without an icon, the button falls back to the grey #aaaaaa.
    QTest::newRow("no pixel (1, 1)") << 2 << "#aaaaaa";
    QTest::newRow("no icon") << 3 << "#aaaaaa";
    QTest::newRow("half-transparent level") << 4 << "#00ff00";
    QTest::newRow("transparent level: the channel's colour") << 5 << "#0000ff";
}

void TestBoardsPresets::buttonColour()
{
    QFETCH(int, icon);
    QFETCH(QString, expected);

    // The preset button of "closed" and the range button of "strobe", both
    // with the row's icon, take their colour the same way.
    QImage *icons[] = {&m_green, &m_black, &m_tiny, nullptr, &m_halfGreen, &m_clear};
    *m_app->fixtures()->channelIcon("shutter") = translucent(QColor(0, 0, 255, 128));
    // The icon of the row is passed directly, null included, for the strobe level.
    FixtureMode *mode = spotMode(icons[icon]);
    // Gives "closed" the same icon of the row, so that both buttons are checked against it.
    mode->channels[0].levels[0].icon = icons[icon];
    patch("s1", mode, 1);
    addGroup("Spots", {"s1"});
    // Levels 0 and 2 give one preset button (closed) and one range button (strobe).
    QVERIFY(m_form->boardCreatorPresets(0, "", "Spots", 0, {"0", "2"}));
    QCOMPARE(board(0).itemIds.size(), 2);
    const QColor colour(expected);
    QCOMPARE(load("BC_Spots_shutter").channels[0].icon, m_app->fixtures()->channelIcon("shutter"));
    for (const QString &id : board(0).itemIds) {
        const BoardItem *button = item(id);
        // Each button keeps the level's image itself, or an empty image when the level has none.
        QCOMPARE(button->icon, icons[icon] ? *icons[icon] : QImage());
        QCOMPARE(button->color, colour);
        // The button colour is always opaque, even when it is taken from a translucent icon.
        QCOMPARE(button->color.alpha(), 255);
    }

    // The colours come back as they were made.
    QVERIFY(m_form->saveProject("colours"));
    // A round trip through a saved boards project must keep each colour.
    QVERIFY(m_form->loadProject("colours"));
    QCOMPARE(board(0).itemIds.size(), 2);
    for (const QString &id : board(0).itemIds)
        QCOMPARE(item(id)->color, colour);
}

void TestBoardsPresets::presetFailures()
{
    spots();
    FixtureMode *mode = plainMode("Dimmer", {"dimmer"});
    addGroup("Unpatched", {"nobody", "nothing"});
    // d1 has only a dimmer channel and is in no group; it shows that a patched fixture outside the
    // group adds nothing.
    patch("d1", mode, 40);

    // An unknown group (also one that differs only in case) adds nothing.
    QVERIFY(!m_form->boardCreatorPresets(0, "", "Nobody", 0, {"0"}));
    // Group names are matched with case: "spots" does not find "Spots".
    QVERIFY(!m_form->boardCreatorPresets(0, "", "spots", 0, {"0"}));
    // An unknown group fails before any board is added.
    QCOMPARE(boardCount(), 0);

    // Without patched fixtures, or with a channel the group lacks, the board
    // stays named and solo, without buttons and without projects.
    QVERIFY(!m_form->boardCreatorPresets(0, "", "Unpatched", 0, {"0"}));
    // Channel index 5 is beyond the five channels of a spot, and -1 is below them; each call still
    // adds its named board.
    QVERIFY(!m_form->boardCreatorPresets(0, "Far", "Spots", 5, {"0"}));
    QVERIFY(!m_form->boardCreatorPresets(0, "", "Spots", -1, {"0"}));
    QCOMPARE(boardCount(), 3);
    const QStringList names = {"BC_Preset_Unpatched", "BC_Far", "BC_Preset_Spots"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(board(i).name, names[i]);
        QVERIFY(board(i).solo);
        QVERIFY(board(i).itemIds.isEmpty());
    }
    QVERIFY(!projectExists("BC_Spots_shutter"));
    // No item is left over from any failed call.
    QCOMPARE(m_form->items().size(), 0);

    // A project without a page.
    m_form->delPage(0);
    QVERIFY(!m_form->boardCreatorPresets(0, "", "Spots", 0, {"0"}));
    // A failed call on a project with no page does not create a page.
    QVERIFY(m_form->getBoardsProject().pages.isEmpty());
    QCOMPARE(m_form->items().size(), 0);
}

void TestBoardsPresets::unwritableProject()
{
    // A level name too long for a file name: its project cannot be written,
    // so it gets no button and the call reports it; the rest is built.
    const QString longName = QString(250, QLatin1Char('z'));
    spots(nullptr, longName);
    // The call reports false, yet the preset project and its two buttons are still made.
    QVERIFY(!m_form->boardCreatorPresets(0, "", "Spots", 0, {"0", "1", "2"}));
    QVERIFY(projectExists("BC_Spots_shutter"));
    QStringList buttons;
    for (const QString &id : board(0).itemIds)
        buttons << item(id)->presetName;
    QCOMPARE(buttons, QStringList({"closed", "open"}));
    QCOMPARE(board(0).maxItemsInLine, qint16(5));
}

// ---- channel and level lists ----

void TestBoardsPresets::lists()
{
    spots();
    addGroup("Unpatched", {"nobody"});
    const QStringList channels = {"shutter", "speed", "gobo", "color_wheel", "dimmer"};
    // The default call gives the same result as passing false: every channel of the group's mode,
    // in mode order.
    QCOMPARE(m_form->boardCreatorGetChannelsOrLevels("Spots"), channels);
    QCOMPARE(m_form->boardCreatorGetChannelsOrLevels("Spots", false), channels);
    // Same length and positions: the dialog passes the position back.
    QCOMPARE(m_form->boardCreatorGetChannelsOrLevels("Spots", true),
        QStringList({"shutter", "", "gobo", "color_wheel", ""}));
    QCOMPARE(m_form->boardCreatorGetChannelsOrLevels("Spots", true, 0),
        QStringList({"closed", "open", "strobe"}));
    QCOMPARE(
        m_form->boardCreatorGetChannelsOrLevels("Spots", false, 2), QStringList({"dots", "rings"}));
    // Channel 1, speed, has no levels.
    QCOMPARE(m_form->boardCreatorGetChannelsOrLevels("Spots", true, 1), QStringList());

    // Nothing for a channel that does not exist, an unpatched group or no
    // group, and nothing is changed on the way.
    QCOMPARE(m_form->boardCreatorGetChannelsOrLevels("Spots", true, 5), QStringList());
    QCOMPARE(m_form->boardCreatorGetChannelsOrLevels("Spots", true, -2), QStringList());
    QCOMPARE(m_form->boardCreatorGetChannelsOrLevels("Unpatched", true), QStringList());
    QCOMPARE(m_form->boardCreatorGetChannelsOrLevels("Nobody"), QStringList());
    // The lookups leave the groups and boards as they were.
    QCOMPARE(m_app->groups()->groups().keys(), QStringList({"Spots", "Unpatched"}));
    QCOMPARE(boardCount(), 0);
}

void TestBoardsPresets::listsFromMarkup()
{
    spots();
    QQmlEngine engine;
    // Exposes the form to QML under the name the dialog uses.
    engine.rootContext()->setContextProperty("boardsFormHandler", m_form);
    const auto evaluate = [&](const QString &code) {
        QQmlExpression expression(engine.rootContext(), nullptr, code);
        const QVariant result = expression.evaluate();
        if (expression.hasError())
            qWarning() << expression.error().toString();
        // Errors are only printed; the comparison that follows then fails on the empty list.
        return result.toStringList();
    };
    QCOMPARE(evaluate("boardsFormHandler.boardCreatorGetChannelsOrLevels(\"Spots\")"),
        QStringList({"shutter", "speed", "gobo", "color_wheel", "dimmer"}));
    QCOMPARE(evaluate("boardsFormHandler.boardCreatorGetChannelsOrLevels(\"Spots\", true)"),
        QStringList({"shutter", "", "gobo", "color_wheel", ""}));
    QCOMPARE(evaluate("boardsFormHandler.boardCreatorGetChannelsOrLevels(\"Spots\", true, 2)"),
        QStringList({"dots", "rings"}));
    // The dialog hands its choices over as an array of texts.
    QQmlExpression create(engine.rootContext(), nullptr,
        "boardsFormHandler.boardCreatorPresets(0, \"\", \"Spots\", 0, [\"1\", \"2\"])");
    // Two levels, open and strobe, give two buttons, and the call returns true.
    QCOMPARE(create.evaluate(), QVariant(true));
    QCOMPARE(board(0).itemIds.size(), 2);
}

// ---- master dimmer faders ----

void TestBoardsPresets::masterDimmers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("boardName");
    QTest::addColumn<QStringList>("faders");
    // Per fader, its channel keys joined by spaces.
    QTest::addColumn<QStringList>("channels");

    // Each pair is "fixture,channel". rgb has no dimmer, so it gives its colour channels; dim has
    // a dimmer, so it gives only that channel.
    const QString front = "rgb,red rgb,green rgb,blue dim,dimmer";
    // twin has two channels named "dimmer" (indexes 0 and 2); the second one is keyed with the
    // "#2" suffix.
    const QString back = "twin,dimmer twin,dimmer#2";
    // With no groups, the board is still made under the default name, with no faders.
    QTest::newRow("nothing") << "" << QStringList() << "BC_Master_Dimmer_Faders" << QStringList()
                             << QStringList();
    QTest::newRow("front and back")
        << "Masters" << QStringList({"Front", "Back"}) << "BC_Masters"
        << QStringList({"Dimmer - Front", "Dimmer - Back"}) << QStringList({front, back});
    // A group listed twice gives two faders with the same channels.
    QTest::newRow("a group twice")
        << "" << QStringList({"Front", "Front"}) << "BC_Master_Dimmer_Faders"
        << QStringList({"Dimmer - Front", "Dimmer - Front"}) << QStringList({front, front});
    // Each name gets a fader even when no channel matches. "front" differs in case, "Nobody" is
    // not a group, and Plain holds only a fixture without dimmer or colour and a fixture with no
    // mode.
    QTest::newRow("other case, no group, nothing to map")
        << "" << QStringList({"front", "Nobody", "Plain"}) << "BC_Master_Dimmer_Faders"
        << QStringList({"Dimmer - front", "Dimmer - Nobody", "Dimmer - Plain"})
        << QStringList({"", "", ""});
}

void TestBoardsPresets::masterDimmers()
{
    QFETCH(QString, name);
    QFETCH(QStringList, groups);
    QFETCH(QString, boardName);
    QFETCH(QStringList, faders);
    QFETCH(QStringList, channels);

    // Colours carry the intensity only without a dimmer; "red_fine" and
    // "white" are no colour words.
    patch("rgb", plainMode("Wash", {"red", "red_fine", "green", "blue", "white"}), 1);
    patch("dim", plainMode("Par", {"dimmer", "red", "green", "blue"}), 10);
    patch("twin", plainMode("Twin", {"dimmer", "pan", "dimmer"}), 20);
    patch("plain", plainMode("Plain", {"pan", "tilt", "white"}), 30);
    patch("bare", nullptr, 40);
    addGroup("Front", {"rgb", "ghost", "dim"});
    addGroup("Back", {"twin"});
    addGroup("Plain", {"plain", "bare"});
    // The board added first makes the master board land at index 1, after it.
    m_form->addBoard(0, 0);
    // Each fader made must add exactly one dimmer fader to the live state.
    const std::size_t dimmersBefore = m_app->live()->getDimmerFaders().size();

    QVERIFY(m_form->boardCreatorMasterDimmers(0, name, groups));

    QCOMPARE(boardCount(), 2);
    const Board &b = board(1);
    QCOMPARE(b.name, boardName);
    // Master boards are type 1 and not solo, with ten items per line, where preset boards are type
    // 0, solo and five per line.
    QCOMPARE(b.type, quint8(1));
    QVERIFY(!b.solo);
    QCOMPARE(b.maxItemsInLine, qint16(10));
    QCOMPARE(b.itemIds.size(), faders.size());
    QCOMPARE(m_app->live()->getDimmerFaders().size(), dimmersBefore + std::size_t(faders.size()));
    for (int i = 0; i < faders.size(); ++i) {
        const BoardItem *fader = item(b.itemIds[i]);
        QCOMPARE(fader->name, faders[i]);
        QCOMPARE(fader->faderType, quint8(0));
        QVERIFY(fader->liveFader);
        QStringList expected;
        // Turns each "fixture,channel" pair into the key form used by the live fader.
        for (const QString &pair : channels[i].split(' ', Qt::SkipEmptyParts))
            expected << liveChannelKey(pair.section(',', 0, 0), pair.section(',', 1));
        // Sorted to match the order in which the live fader's channel keys are returned.
        expected.sort();
        QCOMPARE(fader->liveFader->channels.keys(), expected);
    }
}

void TestBoardsPresets::masterDimmersWithoutPage()
{
    // A group with no fixtures; the call still fails, because there is no page.
    addGroup("Front", {});
    m_form->delPage(0);
    QVERIFY(!m_form->boardCreatorMasterDimmers(0, "", {"Front"}));
    QVERIFY(m_form->getBoardsProject().pages.isEmpty());
    QCOMPARE(m_form->items().size(), 0);
    // A fresh App starts with no dimmer faders, and the failed call adds none.
    QCOMPARE(m_app->live()->getDimmerFaders().size(), std::size_t(0));
}

QTEST_MAIN(TestBoardsPresets)
#include "tst_boards_presets.moc"
