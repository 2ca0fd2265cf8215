/*
 * Exercises the effect generator end to end on a fresh fixture store for every test. The helpers
 * at the top build fixture modes from compact channel strings, add fixtures at a universe and
 * address, and build a project the way the editor does: each fixture is initialised by Id, the
 * fixtures are renumbered, channels are created from their modes and each fixture's points are
 * initialised. Tests then select channels, set curves or shifts and call computeFrame, and read
 * the resulting GeneratorFrame. A frame entry holds a level, a fade and an end level, keyed by the
 * zero-based absolute DMX channel. Data-driven slots pair a `_data` table with a body that fetches
 * its columns.
 */
#include "DmxTypes.h"
#include "Fixtures.h"
#include "Generator.h"

#include <QReadWriteLock>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// A mode from comma-separated items: "name", "name@head" (head number of the
// model file) or "name*n" (a channel with n levels); analysed.
FixtureMode makeMode(const QString &channels, const QString &modeName)
{
    FixtureMode mode;
    mode.model = "Model";
    mode.mode = modeName;
    for (const QString &item : channels.split(',')) {
        FixtureChannel channel;
        QString name = item;
        // A "*" suffix is parsed before "@". In "shutter*3" the part after the star is cut off,
        // which leaves "shutter" with the three levels level0, level1 and level2. A count that
        // does not parse as a number gives 0 levels.
        const int star = name.indexOf('*');
        if (star >= 0) {
            for (int i = 0; i < name.mid(star + 1).toInt(); ++i) {
                FixtureLevel level;
                level.name = QString("level%1").arg(i);
                channel.levels.append(level);
            }
            name = name.left(star);
        }
        const int at = name.indexOf('@');
        if (at >= 0) {
            // "pan@2" gives head 2 and the name "pan". Items without "@" keep the head that
            // FixtureChannel starts with.
            channel.head = qint16(name.mid(at + 1).toInt());
            name = name.left(at);
        }
        channel.name = name;
        mode.channels.append(channel);
    }
    // Runs only after every channel is appended, so whatever it derives from the list sees the
    // whole mode. The tests later read the mode's channelIndex and each channel's offset.
    Fixtures::analyseModeChannels(&mode);
    return mode;
}

// Builds a curve point. The transition and the value default to 0, which matches the plain
// position points used by pan/tilt and colour curves.
GeneratorPoint point(qint32 time, qint32 x, qint32 y, qint32 transition = 0, qint32 value = 0)
{
    GeneratorPoint p;
    p.time = time;
    p.x = x;
    p.y = y;
    p.transition = transition;
    p.value = value;
    return p;
}

// Level, fade and end level of a frame entry as one list; empty = no entry.
QList<int> entryOf(const GeneratorFrame &frame, int channel)
{
    // value() returns null when the frame has no entry for the channel. That null becomes an empty
    // list here, so a comparison can tell "no entry" apart from an entry of all zeros.
    const GeneratorFrame::Entry *e = frame.value(channel);
    if (!e)
        return {};
    return {e->level, e->fade, e->endLevel};
}

// Absent channels are listed as -1, so an unwritten channel is distinct from a level of 0. For
// example, levels(frame, 0, 4) reads {128, 255, 127, -1} when channel 3 was never written.
QList<int> levels(const GeneratorFrame &frame, int first, int count)
{
    QList<int> list;
    for (int i = first; i < first + count; ++i) {
        const GeneratorFrame::Entry *e = frame.value(i);
        list << (e ? int(e->level) : -1);
    }
    return list;
}

// "name:type:group" of every channel, joined by "|".
QString describeChannels(const GeneratorProject &project)
{
    QStringList list;
    for (const GeneratorChannel &c : project.channels)
        list << QString("%1:%2:%3").arg(c.name).arg(c.Type).arg(c.groupIndex);
    return list.join('|');
}

// Gives the named channel the curve, selects it, and copies the same points into every fixture's
// slot at the channel's index. That slot lookup only works while each channel's index equals its
// position in the list. On an unknown name QFAIL ends this helper and marks the test failed.
void setPoints(
    GeneratorProject &project, const QString &channel, const QList<GeneratorPoint> &points)
{
    for (GeneratorChannel &c : project.channels) {
        if (c.name != channel)
            continue;
        c.points = points;
        c.Selected = true;
        for (GeneratorFixture &f : project.fixtures)
            f.channels[c.index].points = points;
        return;
    }
    QFAIL(qPrintable("no channel " + channel));
}

// Returns a pointer into project.channels. The pointer is only valid while that list keeps its
// size, so callers look it up again after the project gains channels.
GeneratorChannel *channelNamed(GeneratorProject &project, const QString &name)
{
    for (GeneratorChannel &c : project.channels) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}
} // namespace

// Every slot gets a new patch, store and generator from init(). The temporary directory lasts as
// long as the test object, so every test's store shares it.
class TestGenerator : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs this before each test function and before each data row. Because of this, no fixture
    // or cached mode carries over between rows.
    void init();

    void createChannels_data();
    void createChannels();
    void createChannelsTwiceAddsNothing();
    void newFixturesMoveTheVirtualDimmerLastWithItsStates();
    void statesFollowADimmerMovedLast();
    void levelsAreCopiedWhenIconsAreAsked();
    void stringLists();
    void fanPoint();

    void fixtureNumbering_data();
    void fixtureNumbering();
    void defaultCircle_data();
    void defaultCircle();
    void singleDefaultsAreFullThroughout();
    void levelLineRisesAndFalls();
    void wheelColor_data();
    void wheelColor();
    void colourChannels();
    void dimmerScaling_data();
    void dimmerScaling();
    void dimmerChannelScalesFixturesThatLackIt();
    void disabledFirstPointSilencesItsSegment();
    void segmentReports();
    void fixturePastTheLastChannelIsSkipped();
    void nothingSelectedGivesAnEmptyFrame();
    void guardedCases();
    void passRepeatsWhateverTheTime_data();
    void passRepeatsWhateverTheTime();
    void shiftedPassesRepeatWhereverTheyStart_data();
    void shiftedPassesRepeatWhereverTheyStart();
    void patchChangesAreFollowed();
    void frameTableKeepsMapSemantics();

private:
    // Reuses a cached mode when one already has the same channel string. Two fixtures given the
    // same string therefore share one FixtureMode object.
    Fixture *addFixture(const QString &id, int universe, int address, const QString &channels);
    // A project over the fixtures with those Ids, as the editor builds one.
    GeneratorProject makeProject(const QStringList &ids, qint64 duration = 4000);
    // Appends the fixtures with these Ids to an existing project and brings every fixture's
    // channels up to date. The order of steps is the same as in makeProject.
    void addToProject(GeneratorProject &project, const QStringList &ids);

    // Owned here and handed to the store as a raw pointer. It must therefore outlive the store.
    std::unique_ptr<ChannelPatch> m_patch;
    // Lock shared with the store for access to fixtures and patch.
    QReadWriteLock m_lock;
    // Base directory for the store's files. It is created once per test object.
    QTemporaryDir m_dir;
    // Handed to the generator as a raw pointer, so it must outlive the generator.
    std::unique_ptr<Fixtures> m_store;
    std::unique_ptr<Generator> m_generator;
};

void TestGenerator::init()
{
    // Teardown follows the ownership chain. The generator points at the store and the store at the
    // patch, so the generator goes first, then the store, and only then is the patch replaced.
    m_generator.reset();
    m_store.reset();
    m_patch = std::make_unique<ChannelPatch>();
    m_patch->clear();
    // The store receives the new patch, the shared lock and the temporary directory with a
    // trailing slash as its path.
    m_store = std::make_unique<Fixtures>(m_patch.get(), &m_lock, m_dir.path() + "/");
    m_generator = std::make_unique<Generator>(nullptr, m_store.get());
}

Fixture *TestGenerator::addFixture(
    const QString &id, int universe, int address, const QString &channels)
{
    // The model is always "Model" and the mode name is the channel string itself, because makeMode
    // is called with the string twice. Equal strings therefore find the same cached mode.
    FixtureMode *mode = m_store->cachedMode("Model", channels);
    if (!mode)
        mode = m_store->cacheMode(makeMode(channels, channels));
    Fixture fixture;
    fixture.name = "fixture " + id;
    fixture.id = id;
    fixture.universe = qint16(universe);
    fixture.address = qint16(address);
    // Zero-based absolute channel across universes of 512. For universe 1, address 1 this gives 0.
    // For universe 2, address 11 it gives 1024 + 11 - 513 = 522. For universe 10, address 510 it
    // gives 5117.
    fixture.start = qint16(universe * 512 + address - 513);
    fixture.mode = mode;
    return m_store->addFixture(fixture);
}

void TestGenerator::addToProject(GeneratorProject &project, const QStringList &ids)
{
    for (const QString &id : ids) {
        GeneratorFixture fixture;
        // A failed QVERIFY returns only from this helper. The caller carries on with whatever
        // fixtures were appended so far, and the test is still reported as failed.
        QVERIFY(m_generator->initFixture(fixture, id));
        project.fixtures.append(fixture);
    }
    // Renumbering comes before createChannels, and initFixturesPoints comes after it, so the
    // points are filled for the final channel list. Passing false leaves the channels' levels
    // uncopied.
    project.renumberFixtures();
    m_generator->createChannels(project, false);
    project.initFixturesPoints();
}

GeneratorProject TestGenerator::makeProject(const QStringList &ids, qint64 duration)
{
    GeneratorProject project;
    // The duration is set before the fixtures are added, so the point setup that follows sees the
    // project's pass length.
    project.Duration = duration;
    addToProject(project, ids);
    return project;
}

// Channels built from the fixtures' modes; later fixtures add only new names.
void TestGenerator::createChannels_data()
{
    // Each row lists one mode string per fixture and the expected channels as "name:type:group"
    // joined by "|".
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QString>("channels");

    QTest::newRow("no fixtures") << QStringList() << "";
    // A fixture with its own dimmer gets no Virtual Dimmer, and the real dimmer is moved after the
    // RGB group.
    QTest::newRow("dimmer moved last, no virtual dimmer")
        << QStringList {"dimmer,red,green,blue"} << "RGB:3:0|dimmer:0:-1";
    // Pan/tilt on two heads forms two groups, "Pan/Tilt" in group 0 and "Pan/Tilt#2" in group 1.
    // Both have type 2.
    QTest::newRow("two heads") << QStringList {"pan@1,pan_fine@1,tilt@1,pan@2,tilt@2"}
                               << "Pan/Tilt:2:0|Pan/Tilt#2:2:1|Virtual Dimmer:1:0";
    // Red and green without blue form no RGB group. Each stays a single channel of type 0.
    QTest::newRow("incomplete rgb gives singles")
        << QStringList {"red,green"} << "red:0:-1|green:0:-1|Virtual Dimmer:1:0";
    // A channel with levels ("shutter*3") is type 1. A repeated name gets a "#2" suffix.
    QTest::newRow("cmy and levels")
        << QStringList {"cyan,magenta,yellow,shutter*3,gobo,gobo"}
        << "CMY:4:0|shutter:1:-1|gobo:0:-1|gobo#2:0:-1|Virtual Dimmer:1:0";
    QTest::newRow("second rgb group")
        << QStringList {"red,green,blue,red,green,blue"} << "RGB:3:0|RGB#2:3:1|Virtual Dimmer:1:0";
    QTest::newRow("same model twice") << QStringList {"red,green,blue,strobe",
        "red,green,blue,strobe"} << "RGB:3:0|strobe:0:-1|Virtual Dimmer:1:0";
    // The second model contributes only "strobe". The dimmer stays last, after it.
    QTest::newRow("other model adds only new names") << QStringList {"dimmer,red,green,blue",
        "red,green,blue,strobe"} << "RGB:3:0|strobe:0:-1|dimmer:0:-1";
}

void TestGenerator::createChannels()
{
    QFETCH(QStringList, modes);
    QFETCH(QString, channels);

    QStringList ids;
    for (int i = 0; i < modes.size(); ++i) {
        // Fixture addresses are 20 apart, so no two fixtures overlap even with six channels.
        addFixture(QString::number(i + 1), 1, 1 + 20 * i, modes[i]);
        ids << QString::number(i + 1);
    }
    GeneratorProject project = makeProject(ids);
    QCOMPARE(describeChannels(project), channels);
    // Each channel's index must equal its position, because fixture slots are indexed by it.
    for (int i = 0; i < project.channels.size(); ++i)
        QCOMPARE(project.channels[i].index, i);
    for (const GeneratorFixture &f : project.fixtures) {
        QCOMPARE(f.channels.size(), project.channels.size());
        QCOMPARE(f.modelChannels.size(), project.channels.size());
        // The mapping names the model channel of the channel's own name.
        for (int i = 0; i < project.channels.size(); ++i) {
            const FixtureChannel *mc
                = f.fixture->mode->channelIndex.value(project.channels[i].name);
            // The expected mapping for each project channel is the mode offset of the model
            // channel with the same name, or -1 when the mode has none.
            QCOMPARE(f.modelChannels[i], mc ? mc->offset : -1);
        }
    }
    // With no fixtures there are no channels, so the string list is empty too.
    if (modes.isEmpty())
        QVERIFY(m_generator->getChannelsStringList(project).isEmpty());
}

void TestGenerator::createChannelsTwiceAddsNothing()
{
    addFixture("1", 1, 1, "dimmer,pan,tilt,red,green,blue");
    addFixture("2", 1, 20, "strobe,red,green,blue");
    GeneratorProject project = makeProject({"1", "2"});
    const QString before = describeChannels(project);
    // A second pass over the same fixtures must neither add channels nor change the per-fixture
    // list sizes.
    m_generator->createChannels(project, false);
    project.initFixturesPoints();
    QCOMPARE(describeChannels(project), before);
    for (const GeneratorFixture &f : project.fixtures) {
        QCOMPARE(f.modelChannels.size(), project.channels.size());
        QCOMPARE(f.channels.size(), project.channels.size());
    }
}

void TestGenerator::newFixturesMoveTheVirtualDimmerLastWithItsStates()
{
    addFixture("1", 1, 1, "red,green,blue");
    addFixture("2", 1, 10, "strobe,dimmer");
    GeneratorProject project = makeProject({"1"});
    QCOMPARE(describeChannels(project), QString("RGB:3:0|Virtual Dimmer:1:0"));
    // Mark the first fixture's states so their moves can be followed.
    setPoints(project, "Virtual Dimmer", {point(0, 0, 0, 0, 12345)});
    project.fixtures[0].channels[0].points[0].name = "rgb state";

    // Fixture 2 brings strobe and dimmer. Both are inserted before the Virtual Dimmer, which stays
    // last.
    addToProject(project, {"2"});
    QCOMPARE(
        describeChannels(project), QString("RGB:3:0|strobe:0:-1|dimmer:0:-1|Virtual Dimmer:1:0"));
    const GeneratorFixture &first = project.fixtures[0];
    QCOMPARE(first.channels.size(), 4);
    QCOMPARE(first.channels[0].points[0].name, QString("rgb state"));
    // Fixture 0 has no strobe of its own, yet its new strobe slot is filled with default points.
    QCOMPARE(first.channels[1].points.size(), 2); // strobe defaults
    QCOMPARE(first.channels[3].points[0].value, 12345);
    // The new fixture received the current curves.
    QCOMPARE(project.fixtures[1].channels[3].points[0].value, 12345);
    QCOMPARE(project.fixtures[1].channels.size(), 4);
}

// A project whose dimmer is not last (as a file may hold it) gets fixtures
// that bring new channels: every fixture's states stay in channel order.
void TestGenerator::statesFollowADimmerMovedLast()
{
    addFixture("1", 1, 1, "dimmer,strobe");
    addFixture("2", 1, 10, "pan,tilt,strobe");
    GeneratorProject project = makeProject({"1"});
    // Strobe was created first and dimmer last. Moving index 1 to 0 puts the dimmer first, as a
    // loaded file may have it, so the fixture's slots are moved the same way.
    project.channels.move(1, 0);
    project.fixtures[0].channels.move(1, 0);
    for (int i = 0; i < project.channels.size(); ++i) {
        GeneratorChannel &c = project.channels[i];
        c.index = qint16(i);
        // Renumbers the indexes to the new positions, and names each first point after its channel
        // in both the project and the fixture. That way the later move can be traced.
        c.points[0].name = c.name;
        project.fixtures[0].channels[i].points[0].name = c.name;
    }
    QCOMPARE(describeChannels(project), QString("dimmer:0:-1|strobe:0:-1"));

    addToProject(project, {"2"});
    // Adding a fixture moves the dimmer back to last, with Pan/Tilt placed between.
    QCOMPARE(describeChannels(project), QString("strobe:0:-1|Pan/Tilt:2:0|dimmer:0:-1"));
    for (const GeneratorFixture &f : project.fixtures) {
        QCOMPARE(f.channels.size(), 3);
        // For every fixture, slot i must still hold the states of project channel i after the
        // move.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.channels[i].points[0].name, project.channels[i].points[0].name);
    }
}

void TestGenerator::levelsAreCopiedWhenIconsAreAsked()
{
    addFixture("1", 1, 1, "shutter*3,gobo*2");
    GeneratorProject project = makeProject({"1"});
    QVERIFY(channelNamed(project, "shutter")->levels.isEmpty());
    // Passing true copies the mode levels into the channels. The Virtual Dimmer has no mode
    // channel, so its levels stay empty.
    m_generator->createChannels(project, true);
    QCOMPARE(channelNamed(project, "shutter")->levels.size(), 3);
    QCOMPARE(channelNamed(project, "gobo")->levels.at(1).name, QString("level1"));
    QVERIFY(channelNamed(project, "Virtual Dimmer")->levels.isEmpty());
}

void TestGenerator::stringLists()
{
    addFixture("1", 1, 1, "pan,tilt,strobe,shutter*1");
    GeneratorProject project = makeProject({"1"});
    GeneratorChannel *panTilt = channelNamed(project, "Pan/Tilt");
    GeneratorChannel *strobe = channelNamed(project, "strobe");
    GeneratorChannel *shutter = channelNamed(project, "shutter");
    strobe->Selected = true;
    // Channels are listed in order Pan/Tilt, strobe, shutter, Virtual Dimmer. Only a selected
    // channel gets its name; the rest stay empty strings.
    QCOMPARE(m_generator->getChannelsStringList(project), QStringList({"", "strobe", "", ""}));

    // A levels channel starts with no points, yet it counts as initialised.
    QCOMPARE(shutter->points.size(), 0);
    QVERIFY(shutter->pointsInitialised);
    QCOMPARE(m_generator->getChannelPointsStringList(project, strobe->index), QStringList {"1"});
    panTilt->points[2].name = "left";
    // Points are numbered from 1, and a named point is shown as "number - name".
    QCOMPARE(m_generator->getChannelPointsStringList(project, panTilt->index),
        QStringList({"1", "2", "3 - left", "4"}));
    // Indexes outside the channel list give an empty list instead of failing.
    QVERIFY(m_generator->getChannelPointsStringList(project, 99).isEmpty());
    QVERIFY(m_generator->getChannelPointsStringList(project, -1).isEmpty());
}

void TestGenerator::fanPoint()
{
    QStringList ids;
    for (int i = 0; i < 5; ++i) {
        addFixture(QString::number(i + 1), 1, 1 + 2 * i, "pan,tilt");
        ids << QString::number(i + 1);
    }
    // With only two fixtures there is nothing to spread between them. Fixture 0 keeps its default
    // x of 32767 and fixture 1 keeps 40000.
    GeneratorProject project = makeProject(ids.mid(0, 2));
    GeneratorChannel &pt = project.channels[0];
    project.fixtures[1].channels[0].points[1].x = 40000;
    project.fanPoint(pt, 1);
    QCOMPARE(project.fixtures[0].channels[0].points[1].x, 32767);
    QCOMPARE(project.fixtures[1].channels[0].points[1].x, 40000);

    project = makeProject(ids);
    project.fixtures[0].channels[0].points[1].x = 0;
    project.fixtures[4].channels[0].points[1].x = 40000;
    project.fixtures[4].channels[0].points[1].y = 0;
    // Point 1 is spread linearly from the first fixture to the last. x runs from 0 to 40000 in
    // steps of 10000, and y from the default 65535 down to 0. The middle fixture keeps the shared
    // time of 16391.
    project.fanPoint(project.channels[0], 1);
    QList<int> xs;
    QList<int> ys;
    for (const GeneratorFixture &f : project.fixtures) {
        xs << f.channels[0].points[1].x;
        ys << f.channels[0].points[1].y;
    }
    QCOMPARE(xs, QList<int>({0, 10000, 20000, 30000, 40000}));
    QCOMPARE(ys, QList<int>({65535, 49152, 32768, 16384, 0}));
    QCOMPARE(project.fixtures[2].channels[0].points[1].time, 16391);
    // Index 9 is past the last point, so this call must change nothing.
    project.fanPoint(project.channels[0], 9); // no such point: nothing happens
}

// The number a fixture computes with, seen through its shifted play time.
void TestGenerator::fixtureNumbering_data()
{
    // Each row gives, per fixture, the number it is expected to compute with under LastEqFirst and
    // SubGroups. The shift is chosen so that each number step equals 1000 ms: 25% of 4000 or 10%
    // of 10000.
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("lastEqFirst");
    QTest::addColumn<int>("subGroups");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<float>("shift");
    QTest::addColumn<QList<int>>("numbers");

    QTest::newRow("shift 25 of 4000")
        << 4 << false << 0 << qint64(4000) << 25.0f << QList<int> {0, 1, 2, 3};
    // LastEqFirst mirrors the numbers. Four fixtures give 0, 1, 1, 0.
    QTest::newRow("4 last=first") << 4 << true << 0 << qint64(4000) << 25.0f
                                  << QList<int> {0, 1, 1, 0};
    QTest::newRow("4 sub 1") << 4 << false << 1 << qint64(4000) << 25.0f << QList<int> {0, 1, 0, 1};
    QTest::newRow("4 sub 6") << 4 << false << 6 << qint64(4000) << 25.0f << QList<int> {0, 0, 1, 1};
    QTest::newRow("4 sub 7") << 4 << false << 7 << qint64(4000) << 25.0f << QList<int> {0, 0, 0, 1};
    QTest::newRow("5 last=first") << 5 << true << 0 << qint64(10000) << 10.0f
                                  << QList<int> {0, 1, 2, 1, 0};
    QTest::newRow("5 sub 2") << 5 << false << 2 << qint64(10000) << 10.0f
                             << QList<int> {0, 1, 2, 0, 1};
    QTest::newRow("5 sub 4") << 5 << false << 4 << qint64(10000) << 10.0f
                             << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("6 last=first") << 6 << true << 0 << qint64(10000) << 10.0f
                                  << QList<int> {0, 1, 2, 2, 1, 0};
    QTest::newRow("6 sub 1") << 6 << false << 1 << qint64(10000) << 10.0f
                             << QList<int> {0, 1, 0, 1, 0, 1};
    QTest::newRow("6 sub 3") << 6 << false << 3 << qint64(10000) << 10.0f
                             << QList<int> {0, 1, 2, 3, 0, 1};
    QTest::newRow("6 sub 4") << 6 << false << 4 << qint64(10000) << 10.0f
                             << QList<int> {0, 1, 2, 3, 4, 0};
    QTest::newRow("6 sub 5") << 6 << false << 5 << qint64(10000) << 10.0f
                             << QList<int> {0, 1, 2, 3, 4, 5};
    QTest::newRow("6 sub 6") << 6 << false << 6 << qint64(10000) << 10.0f
                             << QList<int> {0, 0, 1, 1, 2, 2};
    QTest::newRow("6 sub 7") << 6 << false << 7 << qint64(10000) << 10.0f
                             << QList<int> {0, 0, 0, 1, 1, 1};
    QTest::newRow("6 last=first, sub 6")
        << 6 << true << 6 << qint64(10000) << 10.0f << QList<int> {0, 0, 1, 1, 0, 0};
    // A sub-group count of 8 leaves the plain numbers 0 to 3 unchanged.
    QTest::newRow("sub 8 leaves numbers")
        << 4 << false << 8 << qint64(4000) << 25.0f << QList<int> {0, 1, 2, 3};
}

void TestGenerator::fixtureNumbering()
{
    QFETCH(int, n);
    QFETCH(bool, lastEqFirst);
    QFETCH(int, subGroups);
    QFETCH(qint64, duration);
    QFETCH(float, shift);
    QFETCH(QList<int>, numbers);

    QStringList ids;
    for (int i = 0; i < n; ++i) {
        addFixture(QString::number(i + 1), 1, 1 + 2 * i, "pan,tilt");
        ids << QString::number(i + 1);
    }
    GeneratorProject project = makeProject(ids, duration);
    GeneratorChannel &c = project.channels[0];
    c.Selected = true;
    c.LastEqFirst = lastEqFirst;
    c.SubGroups = qint16(subGroups);
    c.Shift = shift;
    GeneratorFrame frame;
    // Fixture k is computed at time + k × 1000 ms.
    for (qint64 time : {qint64(0), qint64(500)}) {
        project.time = time;
        m_generator->computeFrame(project, frame, &c);
        for (int i = 0; i < n; ++i) {
            const qint64 t = time + 1000 * numbers[i];
            // The current time is the position within the pass, scaled to 0..65535. At time 500,
            // fixture number 2 over 4000 ms gives t = 2500, and 2500 × 65535 / 4000 = 40959.
            QCOMPARE(project.fixtures[i].current.time, qint32(t % duration * 65535 / duration));
        }
    }
}

// The default circle at time 0: pan 0, tilt 32767, ending on its last point.
void TestGenerator::defaultCircle_data()
{
    QTest::addColumn<bool>("reversePan");
    QTest::addColumn<bool>("reverseTilt");
    QTest::addColumn<QList<int>>("pan");
    QTest::addColumn<QList<int>>("panFine");
    QTest::addColumn<QList<int>>("tilt");
    QTest::addColumn<QList<int>>("tiltFine");

    // Rows give {level, fade, end level}. Tilt 32767 splits into coarse 127 and fine 255.
    // Reversing pan turns 0 into 65535, which is 255 and 255. Reversing tilt turns 32767 into
    // 32768, which is 128 and 0.
    QTest::newRow("plain") << false << false << QList<int> {0, 1, 127} << QList<int> {0, 1, 255}
                           << QList<int> {127, 1, 0} << QList<int> {255, 1, 0};
    QTest::newRow("reverse pan") << true << false << QList<int> {255, 1, 127}
                                 << QList<int> {255, 1, 255} << QList<int> {127, 1, 0}
                                 << QList<int> {255, 1, 0};
    QTest::newRow("reverse tilt") << false << true << QList<int> {0, 1, 127}
                                  << QList<int> {0, 1, 255} << QList<int> {128, 1, 0}
                                  << QList<int> {0, 1, 0};
}

void TestGenerator::defaultCircle()
{
    QFETCH(bool, reversePan);
    QFETCH(bool, reverseTilt);
    QFETCH(QList<int>, pan);
    QFETCH(QList<int>, panFine);
    QFETCH(QList<int>, tilt);
    QFETCH(QList<int>, tiltFine);

    // Universe 2, address 11: absolute channel 522.
    addFixture("1", 2, 11, "dimmer,pan,pan_fine,tilt,tilt_fine");
    GeneratorProject project = makeProject({"1"});
    project.fixtures[0].ReversePan = reversePan;
    project.fixtures[0].ReverseTilt = reverseTilt;
    project.channels[0].Selected = true;
    GeneratorFrame frame;
    QVERIFY(m_generator->computeFrame(project, frame, nullptr));
    // The dimmer sits at 522 and is neither selected nor written. Only pan 523, pan_fine 524, tilt
    // 525 and tilt_fine 526 appear.
    QCOMPARE(frame.keys(), QList<int>({523, 524, 525, 526}));
    QCOMPARE(entryOf(frame, 523), pan);
    QCOMPARE(entryOf(frame, 524), panFine);
    QCOMPARE(entryOf(frame, 525), tilt);
    QCOMPARE(entryOf(frame, 526), tiltFine);
}

void TestGenerator::singleDefaultsAreFullThroughout()
{
    addFixture("1", 1, 1, "strobe");
    addFixture("2", 1, 5, "pan,strobe");
    GeneratorProject project = makeProject({"1", "2"});
    channelNamed(project, "strobe")->Selected = true;
    channelNamed(project, "strobe")->Shift = 30;
    GeneratorFrame frame;
    // The curve is sampled every 350 ms over two 4000 ms passes with a shift of 30. Every sample
    // must give both strobes (channel 0 and channel 5) full with fade 0.
    for (qint64 time = 0; time < 8000; time += 350) {
        project.time = time;
        m_generator->computeFrame(project, frame, nullptr);
        QCOMPARE(frame.keys(), QList<int>({0, 5}));
        QCOMPARE(entryOf(frame, 0), QList<int>({255, 0, 255}));
        QCOMPARE(entryOf(frame, 5), QList<int>({255, 0, 255}));
    }
}

void TestGenerator::levelLineRisesAndFalls()
{
    addFixture("1", 1, 1, "shutter*2");
    // A duration of 65535 makes milliseconds equal to curve positions.
    GeneratorProject project = makeProject({"1"}, 65535);
    // The curve rises from 0 at position 0 to 65535 at 32768, then falls back toward the first
    // point at the end of the pass.
    setPoints(project, "shutter",
        {point(0, 0, 0, GeneratorPoint::TransitionLine, 0),
            point(32768, 0, 0, GeneratorPoint::TransitionLine, 65535)});
    GeneratorFrame frame;
    auto levelAt = [&](qint64 time) {
        project.time = time;
        m_generator->computeFrame(project, frame, nullptr);
        return entryOf(frame, 0);
    };
    QCOMPARE(levelAt(0), QList<int>({0, 1, 255}));
    QCOMPARE(levelAt(16384), QList<int>({127, 1, 255}));
    QCOMPARE(levelAt(32768), QList<int>({255, 1, 255}));
    // The fall is checked within one step of 127, since rounding differs there.
    const int threeQuarters = levelAt(49151).at(0);
    QVERIFY2(
        threeQuarters >= 126 && threeQuarters <= 128, qPrintable(QString::number(threeQuarters)));
    QCOMPARE(levelAt(65534).at(0), 0);
}

void TestGenerator::wheelColor_data()
{
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("py");
    QTest::addColumn<QColor>("colour");

    // Wheel coordinates run from 0 to 256 with the centre at 128. Saturation grows from white at
    // the centre to full at a radius of 64. Value then falls to black at a radius of 128. Hue 90
    // lies above the centre.
    QTest::newRow("centre white") << 128 << 128 << QColor(255, 255, 255);
    QTest::newRow("right red") << 192 << 128 << QColor(255, 0, 0);
    QTest::newRow("corner outside black") << 0 << 0 << QColor(0, 0, 0);
    QTest::newRow("above: hue 90") << 128 << 64 << QColor(127, 255, 0);
    QTest::newRow("left cyan") << 64 << 128 << QColor(0, 255, 255);
    QTest::newRow("below: hue 270") << 128 << 192 << QColor(127, 0, 255);
    QTest::newRow("half saturation red") << 160 << 128 << QColor(255, 127, 127);
    QTest::newRow("half value red") << 224 << 128 << QColor(127, 0, 0);
    QTest::newRow("rim black") << 256 << 128 << QColor(0, 0, 0);
}

void TestGenerator::wheelColor()
{
    QFETCH(int, px);
    QFETCH(int, py);
    QFETCH(QColor, colour);
    // The global wheelColor is named with "::" so that it is not confused with the slot of the
    // same name.
    QCOMPARE(::wheelColor(qint16(px), qint16(py)), colour);
}

void TestGenerator::colourChannels()
{
    addFixture("1", 1, 1, "red,green,blue");
    addFixture("2", 1, 4, "cyan,magenta,yellow");
    GeneratorProject project = makeProject({"1", "2"});
    // Point x 49344 is wheel px 192, point y 32639 is wheel py 128: red.
    setPoints(project, "RGB", {point(0, 49344, 32639, GeneratorPoint::TransitionPoint)});
    // CMY x 32896 is 257 × 128, which is the wheel centre, i.e. white. White needs no cyan,
    // magenta or yellow, so channels 3 to 5 read 0.
    setPoints(project, "CMY", {point(0, 32896, 32639, GeneratorPoint::TransitionCurve)});
    GeneratorFrame frame;
    m_generator->computeFrame(project, frame, nullptr);
    QCOMPARE(levels(frame, 0, 6), QList<int>({255, 0, 0, 0, 0, 0}));
    // The curve transition gives the CMY entry a fade of 1.
    QCOMPARE(entryOf(frame, 3), QList<int>({0, 1, 0}));

    // Black has no cyan, magenta or yellow either.
    setPoints(project, "CMY", {point(0, 0, 0, GeneratorPoint::TransitionPoint)});
    m_generator->computeFrame(project, frame, nullptr);
    QCOMPARE(levels(frame, 3, 3), QList<int>({0, 0, 0}));
    // Red is magenta and yellow.
    setPoints(project, "CMY", {point(0, 49344, 32639, GeneratorPoint::TransitionPoint)});
    m_generator->computeFrame(project, frame, nullptr);
    QCOMPARE(levels(frame, 3, 3), QList<int>({0, 255, 255}));
}

// The "Virtual Dimmer" scales the intensity the other channels wrote.
void TestGenerator::dimmerScaling_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("expected");

    // 8-bit white at 255 scaled by 32768 of 65535 gives 127. The strobe is not scaled.
    QTest::newRow("half") << "white,strobe" << 32768 << QList<int> {127, 255};
    QTest::newRow("full") << "white,strobe" << 65535 << QList<int> {255, 255};
    QTest::newRow("zero") << "white,strobe" << 0 << QList<int> {0, 255};
    // 16-bit white at full (65535) scaled by 32768 gives 32768, which is coarse 128 and fine 0.
    QTest::newRow("16-bit half") << "white,white_fine" << 32768 << QList<int> {128, 0};
    QTest::newRow("16-bit quarter") << "white,white_fine" << 16384 << QList<int> {64, 0};
}

void TestGenerator::dimmerScaling()
{
    QFETCH(QString, mode);
    QFETCH(int, value);
    QFETCH(QList<int>, expected);

    addFixture("1", 1, 1, mode);
    GeneratorProject project = makeProject({"1"});
    project.channels[0].Selected = true;
    // For "white,strobe" the channels are white, strobe and Virtual Dimmer, so strobe is selected
    // as well. A mode with only two channels is left with just its first one selected.
    if (project.channels.size() > 2)
        project.channels[1].Selected = true;
    setPoints(project, "Virtual Dimmer", {point(0, 0, 0, GeneratorPoint::TransitionPoint, value)});
    GeneratorFrame frame;
    m_generator->computeFrame(project, frame, nullptr);
    QCOMPARE(levels(frame, 0, 2), expected);
    // Fade and end level stay those of the channel that wrote the level.
    QCOMPARE(frame.value(0)->endLevel, 255);
}

void TestGenerator::dimmerChannelScalesFixturesThatLackIt()
{
    addFixture("1", 1, 1, "dimmer,white");
    addFixture("2", 1, 3, "white");
    GeneratorProject project = makeProject({"1", "2"});
    // The dimmer comes from fixture 1 alone. Fixture 2 has no dimmer, so no Virtual Dimmer is
    // created.
    QCOMPARE(describeChannels(project), QString("white:0:-1|dimmer:0:-1"));
    channelNamed(project, "white")->Selected = true;
    // The dimmer curve is held at y 32768. setPoints selects the dimmer too, so it is computed.
    setPoints(project, "dimmer",
        {point(0, 0, 32768, GeneratorPoint::TransitionPoint),
            point(65535, 65535, 32768, GeneratorPoint::TransitionPoint)});
    GeneratorFrame frame;
    m_generator->computeFrame(project, frame, nullptr);
    // The first fixture gets its dimmer; the second has its white scaled.
    QCOMPARE(levels(frame, 0, 4), QList<int>({128, 255, 127, -1}));
}

void TestGenerator::disabledFirstPointSilencesItsSegment()
{
    addFixture("1", 1, 1, "pan,tilt");
    addFixture("2", 1, 3, "pan,tilt");
    GeneratorProject project = makeProject({"1", "2"}, 4000);
    GeneratorChannel &c = project.channels[0];
    c.Selected = true;
    project.fixtures[0].channels[0].points[0].disabled = true;
    GeneratorFrame frame;
    QList<qint64> silent;
    int reports = 0;
    for (qint64 time = 0; time < 4000; time += 50) {
        project.time = time;
        m_generator->computeFrame(project, frame, &c);
        // Channel 0 is fixture 1's pan. While that fixture is in its disabled first segment,
        // nothing is written for it.
        if (!frame.contains(0)) {
            silent << time;
            QVERIFY(project.fixtures[0].current.disabled);
        }
        QVERIFY(frame.contains(2)); // the other fixture plays on
        reports = project.fixtures[0].channels[0].segment;
    }
    // Segment 0 runs to point 1 at 16391 / 65535 of 4000 ms.
    QCOMPARE(silent.first(), 0);
    // Point 1 lies at 16391 / 65535 × 4000 ≈ 1000.4 ms. The 50 ms samples from 0 to 1000 inclusive
    // make 21 silent frames.
    QCOMPARE(silent.last(), 1000);
    QCOMPARE(silent.size(), 21);
    // The disabled segment is never reported, so the count waits at it.
    QCOMPARE(reports, 0);
    // The second fixture's segment count has moved on to 4 by the last sample.
    QCOMPARE(project.fixtures[1].channels[0].segment, 4);
}

void TestGenerator::segmentReports()
{
    addFixture("1", 1, 1, "red,green,blue");
    GeneratorProject project = makeProject({"1"}, 3000);
    project.channels[0].Selected = true;
    GeneratorFrame frame;
    QList<qint64> reported;
    for (qint64 time = 0; time < 6000; time += 50) {
        project.time = time;
        // The default RGB curve has three segments of 1000 ms in a 3000 ms pass. computeFrame
        // returns true only on the first frame of each segment in the first pass.
        if (m_generator->computeFrame(project, frame, nullptr))
            reported << time;
        QCOMPARE(project.channels[0].currentSegment, qint16(time % 3000 / 1000));
    }
    // Once per segment in the first pass; nothing more afterwards.
    QCOMPARE(reported, QList<qint64>({0, 1000, 2000}));
}

void TestGenerator::fixturePastTheLastChannelIsSkipped()
{
    // Fixture 1 ends at 5120, past the frame's last channel 5119, so it is skipped as a whole. The
    // keys are fixture 2's four channels.
    addFixture("1", 10, 510, "red,green,blue,white"); // 5117..5120
    addFixture("2", 10, 509, "red,green,blue,white"); // 5116..5119
    GeneratorProject project = makeProject({"1", "2"});
    project.channels[0].Selected = true;
    project.channels[1].Selected = true;
    GeneratorFrame frame;
    m_generator->computeFrame(project, frame, nullptr);
    QCOMPARE(frame.keys(), QList<int>({5116, 5117, 5118, 5119}));
}

void TestGenerator::nothingSelectedGivesAnEmptyFrame()
{
    addFixture("1", 1, 1, "pan,tilt,shutter*1");
    GeneratorProject project = makeProject({"1"});
    GeneratorFrame frame;
    // A stale entry from an earlier frame. computeFrame must clear it even when it computes
    // nothing.
    frame.insert(7, 1, 1, 1); // a former frame's entries go
    QVERIFY(!m_generator->computeFrame(project, frame, nullptr));
    QVERIFY(frame.isEmpty());
    // Selected channels without points compute nothing either.
    channelNamed(project, "shutter")->Selected = true;
    channelNamed(project, "Virtual Dimmer")->Selected = true;
    QVERIFY(!m_generator->computeFrame(project, frame, nullptr));
    QVERIFY(frame.isEmpty());
}

// Cases the computation must survive with a defined result.
void TestGenerator::guardedCases()
{
    addFixture("1", 1, 1, "pan,tilt,red,green,blue,strobe");
    GeneratorFrame frame;

    // A duration of 0 or less computes position 0, whatever the time.
    for (qint64 duration : {qint64(0), qint64(-500)}) {
        // Pan 0 and tilt 127 are the start of the default circle, which is position 0.
        GeneratorProject project = makeProject({"1"}, duration);
        project.channels[0].Selected = true;
        project.time = 1234;
        m_generator->computeFrame(project, frame, &project.channels[0]);
        QCOMPARE(project.fixtures[0].current.time, 0);
        QCOMPARE(levels(frame, 0, 2), QList<int>({0, 127}));
    }

    // Segments shorter than a millisecond (here every one of them) are held
    // at their start point.
    {
        GeneratorProject project = makeProject({"1"}, 2);
        project.channels[0].Selected = true;
        // With 2 ms per pass every segment is shorter than a millisecond. The frame holds the
        // start of segment 1: pan 127 and tilt 255.
        project.time = 1; // position 32767: segment 1, the circle's top
        m_generator->computeFrame(project, frame, nullptr);
        QCOMPARE(levels(frame, 0, 2), QList<int>({127, 255}));
        GeneratorPoint out;
        // Interpolating segment 0 over a pass of 2 ms returns x 65535 and y 32767.
        project.channels[0].interpolate(project.channels[0].points, 2, 0, 0, out);
        QCOMPARE(out.x, 65535);
        QCOMPARE(out.y, 32767);
        // A level line of no length keeps its first value.
        setPoints(project, "strobe",
            {point(0, 0, 0, GeneratorPoint::TransitionLine, 1000),
                point(30000, 0, 0, GeneratorPoint::TransitionLine, 60000)});
        GeneratorChannel *strobe = channelNamed(project, "strobe");
        strobe->Type = GeneratorChannel::TypeSingleLevels;
        // pointAtTime reports segment 0 and the first point's value, 1000.
        QCOMPARE(strobe->pointAtTime(project.fixtures[0], 2, 0, out), 0);
        QCOMPARE(out.value, 1000);
    }

    // A group channel without a group is computed as a single channel.
    {
        GeneratorProject project = makeProject({"1"});
        project.channels[0].Selected = true;
        // Pan/Tilt and RGB are made ungrouped. Computed as singles, they look for model channels
        // with their own names and find none.
        project.channels[0].groupIndex = -1;
        channelNamed(project, "RGB")->Selected = true;
        channelNamed(project, "RGB")->groupIndex = -1;
        m_generator->computeFrame(project, frame, nullptr);
        QVERIFY(frame.isEmpty()); // no model channel has their names
        channelNamed(project, "RGB")->name = "green";
        // After the rename the model mapping must be rebuilt. Only then does "green" find its mode
        // channel at offset 3 (pan 0, tilt 1, red 2, green 3).
        Generator::rebuildModelChannels(project, project.fixtures[0]);
        m_generator->computeFrame(project, frame, nullptr);
        QCOMPARE(frame.keys(), QList<int>({3}));
        // Point y 47034 of the default colour curve as a level.
        QCOMPARE(entryOf(frame, 3), QList<int>({183, 1, 123}));
        // A group beyond the mode's is computed the same way.
        channelNamed(project, "green")->groupIndex = 5;
        m_generator->computeFrame(project, frame, nullptr);
        QCOMPARE(frame.keys(), QList<int>({3}));
    }

    // A single channel with one point holds it, and ends on it.
    {
        GeneratorProject project = makeProject({"1"});
        setPoints(project, "strobe", {point(0, 0, 40000)});
        for (qint64 time : {0, 1999, 3999}) {
            project.time = time;
            m_generator->computeFrame(project, frame, nullptr);
            // 40000 of 65535 is 155.6 of 255, written as 156. It is held with fade 0 at the start,
            // middle and end of the pass.
            QCOMPARE(entryOf(frame, 5), QList<int>({156, 0, 156}));
        }
    }
}

// An effect left playing for weeks: the frame at a time equals the frame one
// pass later, and moves from frame to frame as it did in its first pass.
void TestGenerator::passRepeatsWhateverTheTime_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<float>("shift");

    for (const int power : {0, 30, 31, 40}) {
        // Power 0 stands for a start of 0, since 1 << 0 would be 1.
        const qint64 start = power == 0 ? 0 : qint64(1) << power;
        QTest::addRow("at 2^%d ms, pass 4000", power) << start << qint64(4000) << 25.0f;
    }
    QTest::newRow("at 2^40 ms, pass 999 s") << (qint64(1) << 40) << qint64(999000) << 25.0f;
    // Shifted by far more than 2^31 ms past the end of the pass.
    QTest::newRow("at 2^40 ms, longest pass, shift 100")
        << (qint64(1) << 40) << qint64(2147483647) << 100.0f;
    QTest::newRow("at 2^31 ms, shift of 1e30") << (qint64(1) << 31) << qint64(3000) << 1e30f;
}

void TestGenerator::passRepeatsWhateverTheTime()
{
    QFETCH(qint64, start);
    QFETCH(qint64, duration);
    QFETCH(float, shift);

    addFixture("1", 1, 1, "pan,pan_fine,tilt,tilt_fine,shutter*2");
    addFixture("2", 1, 11, "pan,pan_fine,tilt,tilt_fine,shutter*2");
    addFixture("3", 1, 21, "pan,pan_fine,tilt,tilt_fine,shutter*2");
    GeneratorProject project = makeProject({"1", "2", "3"}, duration);
    GeneratorChannel &panTilt = *channelNamed(project, "Pan/Tilt");
    panTilt.Selected = true;
    panTilt.Shift = shift;
    setPoints(project, "shutter",
        {point(0, 0, 0, GeneratorPoint::TransitionLine, 0),
            point(32768, 0, 0, GeneratorPoint::TransitionLine, 65535)});
    channelNamed(project, "shutter")->Type = GeneratorChannel::TypeSingleLevels;
    channelNamed(project, "shutter")->Shift = shift;

    GeneratorFrame frame;
    // Every level of the three fixtures and where each one is in its pass.
    auto lookAt = [&](qint64 time) {
        project.time = time;
        m_generator->computeFrame(project, frame, &panTilt);
        // Channels 0 to 24 cover the three fixtures at 0, 10 and 20, each six channels wide.
        // Channels between them read -1.
        QList<int> look = levels(frame, 0, 25);
        // std::as_const keeps the range loop from detaching the shared list.
        for (const GeneratorFixture &f : std::as_const(project.fixtures))
            look << f.current.time << f.current.x << f.current.y;
        return look;
    };

    // The same point within the first pass. Its frame must match the frame at the far-off start
    // time.
    const qint64 firstPass = start % duration;
    QSet<QList<int>> looks;
    for (qint64 step = 0; step < 3000; step += 50) {
        const QList<int> look = lookAt(start + step);
        // One whole pass later, and within the first pass, the frame must be identical.
        QCOMPARE(lookAt(start + duration + step), look);
        QCOMPARE(lookAt(firstPass + step), look);
        looks.insert(look);
    }
    // The first pass moves every frame, unless the pass is too long for a
    // step to show.
    if (duration < 1000000)
        QCOMPARE(looks.size(), 60);
}

// A shift back (a board's shift slider below 0) moves the fixtures back
// by their share of the pass; shift steps back can take the play time
// below 0. Wherever a fixture's time falls, below 0 included, it is where
// the same shift forward by a whole pass more would put it, lit as the
// effect is: every pass, the first and those before 0 too, is the same.
void TestGenerator::shiftedPassesRepeatWhereverTheyStart_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<float>("shift");
    // The same point of the pass for every fixture: offsets apart by whole passes.
    QTest::addColumn<float>("sameAs");

    const QList<QPair<QString, qint64>> starts {{"the first pass", 0}, {"one pass", 4000},
        {"two passes and 100", 8100}, {"2^31", qint64(1) << 31}, {"2^40", qint64(1) << 40}};
    for (const auto &[name, start] : starts) {
        // A shift difference of 100 moves fixture k by exactly k whole passes. So -25 must look
        // like 75, and -100 like 0.
        QTest::addRow("-25 at %s", qPrintable(name)) << start << -25.0f << 75.0f;
        QTest::addRow("-100 at %s", qPrintable(name)) << start << -100.0f << 0.0f;
    }
    QTest::newRow("-37.5 at 2^40") << (qint64(1) << 40) << -37.5f << 62.5f;
    // Passes wholly below 0, as shift steps back leave the play time.
    const QList<QPair<QString, qint64>> below {
        {"the pass ending at -1", -4000}, {"-2 passes - 1", -8001}, {"-2^31", -(qint64(1) << 31)}};
    for (const auto &[name, start] : below) {
        QTest::addRow("-25 from %s", qPrintable(name)) << start << -25.0f << 75.0f;
        QTest::addRow("0 from %s", qPrintable(name)) << start << 0.0f << 100.0f;
        QTest::addRow("75 from %s", qPrintable(name)) << start << 75.0f << -25.0f;
    }
}

void TestGenerator::shiftedPassesRepeatWhereverTheyStart()
{
    QFETCH(qint64, start);
    QFETCH(float, shift);
    QFETCH(float, sameAs);

    const qint64 duration = 4000;
    QStringList ids;
    for (int i = 0; i < 4; ++i) {
        addFixture(QString::number(i + 1), 1, 1 + 3 * i, "red,green,blue");
        ids << QString::number(i + 1);
    }
    GeneratorProject project = makeProject(ids, duration);
    GeneratorChannel &rgb = *channelNamed(project, "RGB");
    rgb.Selected = true;
    GeneratorFrame frame;
    auto lookAt = [&](qint64 time, float withShift) {
        project.time = time;
        rgb.Shift = withShift;
        m_generator->computeFrame(project, frame, &rgb);
        QList<int> look = levels(frame, 0, 12);
        for (const GeneratorFixture &f : std::as_const(project.fixtures))
            look << f.current.time;
        return look;
    };
    // A modulo that stays non-negative. -500 becomes (-500 % 4000 + 4000) % 4000 = 3500, and -8001
    // becomes 3999.
    const auto withinPass = [duration](qint64 t) { return (t % duration + duration) % duration; };

    // The same point of the eighth pass.
    const qint64 later = withinPass(start) + 7 * duration;
    QList<qint64> steps;
    for (qint64 step = 0; step < duration; step += 50)
        steps << step;
    // The last millisecond of the pass is checked as well.
    steps << duration - 1;
    int lit = 0;
    for (const qint64 step : std::as_const(steps)) {
        const QList<int> look = lookAt(start + step, shift);
        // The frame under this shift must equal the frame under the shift one whole pass away.
        QCOMPARE(look, lookAt(start + step, sameAs));
        QCOMPARE(lookAt(later + step, shift), look);
        // Every fixture within its pass.
        for (int k = 0; k < 4; ++k) {
            // Each fixture's current time must stay within [0, 65535), below 0 included.
            QVERIFY(look[12 + k] >= 0 && look[12 + k] < 65535);
            // A fixture counts as lit when any of its red, green or blue is above 0.
            lit += look[3 * k] + look[3 * k + 1] + look[3 * k + 2] > 0 ? 1 : 0;
        }
    }
    // The default colour curve lights a fixture all through its pass.
    QCOMPARE(lit, 4 * steps.size());

    // In the first pass fixture k is at 500 + k x 4000 x the shift / 100,
    // taken within the pass where that falls before it.
    lookAt(500, shift);
    for (int k = 0; k < 4; ++k) {
        const qint64 t = 500 + qint64(float(k * duration) * shift / 100.0f);
        // With shift -25, fixture 1 is at 500 - 1000 = -500, which is 3500 within the pass. That
        // gives 3500 × 65535 / 4000 = 57343.
        QCOMPARE(project.fixtures[k].current.time, qint32(withinPass(t) * 65535 / duration));
    }
}

// The project refers to fixtures by Id and follows the patch.
void TestGenerator::patchChangesAreFollowed()
{
    addFixture("1", 1, 1, "strobe,pan,tilt");
    addFixture("2", 1, 11, "strobe,pan,tilt");
    addFixture("3", 1, 21, "strobe,pan,tilt");
    GeneratorProject project = makeProject({"1", "2", "3"}, 4000);
    GeneratorChannel *strobe = channelNamed(project, "strobe");
    GeneratorChannel &panTilt = *channelNamed(project, "Pan/Tilt");
    strobe->Selected = true;
    panTilt.Selected = true;
    panTilt.Shift = 25;
    GeneratorFrame frame;
    m_generator->computeFrame(project, frame, &panTilt);
    // Fixtures at 0, 10 and 20 write strobe, pan and tilt.
    QCOMPARE(frame.keys(), QList<int>({0, 1, 2, 10, 11, 12, 20, 21, 22}));

    // A deleted fixture keeps its place, and the others their numbers.
    m_store->deleteFixture("2");
    m_generator->computeFrame(project, frame, &panTilt);
    QCOMPARE(frame.keys(), QList<int>({0, 1, 2, 20, 21, 22}));
    QVERIFY(!project.fixtures[1].fixture);
    // The deleted fixture's slot stays, with a null fixture, so fixture 3 keeps number 2. With
    // shift 25 that is 2000 ms, or 32767.
    QCOMPARE(project.fixtures[2].current.time, qint32(2000 * 65535 / 4000));

    // Fixtures that change places in the patch list are still found.
    addFixture("0", 1, 6, "strobe");
    // Sorting by address puts Id "0" at address 6 before Id "3", moving it to index 2. The project
    // still finds fixtures by Id.
    m_store->sortFixtures();
    QCOMPARE(m_store->fixturesList().indexOf(m_store->fixtureById("3")), 2);
    m_generator->computeFrame(project, frame, &panTilt);
    QCOMPARE(frame.keys(), QList<int>({0, 1, 2, 20, 21, 22}));

    // A fixture given another mode gets its channels mapped again.
    Fixture *third = m_store->fixtureById("3");
    // The new mode puts pan at 20, tilt at 21, dimmer at 22 and strobe at 23. The dimmer is not
    // selected, so 22 stays unwritten.
    third->mode = m_store->cacheMode(makeMode("pan,tilt,dimmer,strobe", "other"));
    m_generator->computeFrame(project, frame, &panTilt);
    QCOMPARE(frame.keys(), QList<int>({0, 1, 2, 20, 21, 23}));

    // A mode cut short in place: nothing is written past its channels.
    third->mode->channels.removeAt(3);
    third->mode->channels.removeAt(1);
    Fixtures::analyseModeChannels(third->mode);
    m_generator->computeFrame(project, frame, &panTilt);
    QCOMPARE(frame.keys(), QList<int>({0, 1, 2, 20}));

    // A fixture that comes back under its Id is found again.
    addFixture("2", 1, 31, "strobe,pan,tilt");
    m_generator->computeFrame(project, frame, &panTilt);
    QCOMPARE(frame.keys(), QList<int>({0, 1, 2, 20, 30, 31, 32}));
}

void TestGenerator::frameTableKeepsMapSemantics()
{
    GeneratorFrame frame;
    QVERIFY(frame.isEmpty());
    // insert takes channel, level, fade and end level. Valid channels run from 0 to 5119.
    frame.insert(5119, 1, 0, 2);
    frame.insert(3, 4, 1, 5);
    frame.insert(3, 6, 0, 7); // replaces
    frame.insert(5120, 1, 1, 1); // outside: ignored
    // Negative channels are ignored, just as 5120 is.
    frame.insert(-1, 1, 1, 1);
    QCOMPARE(frame.count(), 2);
    QCOMPARE(frame.keys(), QList<int>({3, 5119}));
    QCOMPARE(entryOf(frame, 3), QList<int>({6, 0, 7}));
    QVERIFY(!frame.value(4));
    // entry() returns null outside the range. Inside the range it creates a zeroed entry, as for
    // channel 4 below.
    QVERIFY(!frame.entry(-7));
    QCOMPARE(entryOf(frame, 4), QList<int>());
    frame.entry(4)->level = 9;
    QCOMPARE(entryOf(frame, 4), QList<int>({9, 0, 0}));
    QList<int> visited;
    // Entries are visited in ascending channel order, including the one created through entry().
    frame.forEach([&](int channel, const GeneratorFrame::Entry &) { visited << channel; });
    QCOMPARE(visited, QList<int>({3, 4, 5119}));
    frame.clear();
    QVERIFY(frame.isEmpty());
    QVERIFY(!frame.contains(3));
}

// Runs the tests without a GUI application object. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
