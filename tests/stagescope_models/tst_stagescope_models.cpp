// The visualiser's fixture models and the texts the controller sends it:
// models, patch entries and colours.

#include "Channel.h"
#include "FileManager.h"
#include "LightManager.h"
#include "Patch.h"
#include "Profile.h"

// The controller's side, to produce texts exactly as it sends them.
#include "DmxTypes.h"
#include "Fixtures.h"

#include <QDomDocument>
#include <QReadWriteLock>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using stagescope::Channel;
using stagescope::FileManager;
using stagescope::Level;
using stagescope::Profile;
using stagescope::ProfileList;

namespace {

// Writes one level as "name=preset", adding "@wheel:gobo" only when either index is nonzero. So a
// still gobo in image slot 1 reads "gobo_pack/star=10@0:1", and the first open gobo, with both
// indexes 0, reads "gobo_generic/open=10".
QString levelDump(const Level &level)
{
    QString text = level.name() + '=' + QString::number(level.preset());
    if (level.wheel() != 0 || level.gobo() != 0)
        text += '@' + QString::number(level.wheel()) + ':' + QString::number(level.gobo());
    return text;
}

// Every channel as "name:type", "*ratio" when zoomed, "#goboMax" on gobo
// wheels and its levels as "name=preset@wheel:gobo".
QString channelsDump(const Profile &profile)
{
    QStringList channels;
    for (const auto &channel : profile.channels()) {
        QString text = channel->name() + ':' + QString::number(channel->type());
        // A ratio of exactly 1.0f is left out, so a zoom channel whose ratio was never raised
        // reads just "zoom:11", as the beam-angle-0 rows expect.
        if (channel->zoomRatio() != 1.0f)
            text += '*' + QString::number(channel->zoomRatio());
        // A zero goboMax is left out; channels off the gobo wheels read 0 (see channelGoboMax with
        // the prism), so most channels carry no "#".
        if (channel->goboMax() != 0)
            text += '#' + QString::number(channel->goboMax());
        QStringList levels;
        for (const auto &level : channel->levels())
            levels << levelDump(*level);
        // The parentheses appear only when the channel holds levels, so a bare channel reads
        // "dimmer:6".
        if (!levels.isEmpty())
            text += '(' + levels.join(',') + ')';
        channels << text;
    }
    // Channels keep the profile's own order, separated by single spaces, which makes positions
    // visible: "dimmer:6 dimmer:200" shows that only the first dimmer took the type.
    return channels.join(' ');
}

// Lists the capability flags that are set, always in the fixed order pan, tilt, dimmer, iris,
// shutter, trichro, wheel, whatever the channel order. A profile with no flag set gives an empty
// string.
QString capsDump(const Profile &profile)
{
    QStringList caps;
    const std::pair<bool, const char *> flags[]
        = {{profile.hasPan(), "pan"}, {profile.hasTilt(), "tilt"}, {profile.hasDimmer(), "dimmer"},
            {profile.hasIris(), "iris"}, {profile.hasShutter(), "shutter"},
            {profile.hasTrichro(), "trichro"}, {profile.hasWheelColor(), "wheel"}};
    for (const auto &flag : flags) {
        if (flag.first)
            caps << flag.second;
    }
    return caps.join(' ');
}

QString colorsDump(const Profile &profile)
{
    // Joins wheel 1 and wheel 2 with ';', so a profile without colours reads ";" and one with
    // colours on wheel 2 only would begin with ';'.
    return profile.wheel1Colors().join(',') + ';' + profile.wheel2Colors().join(',');
}

// Writes the shared gobo registry: each wheel's gobo names joined by commas, wheels joined by " |
// ". With no wheel registered the loop never runs and the result is empty, as the no-model rows
// expect.
QString wheelsDump(const FileManager &files)
{
    QStringList wheels;
    for (int wheel = 0; wheel < files.getNbRoue(); ++wheel)
        wheels << files.goboNames(wheel).join(',');
    return wheels.join(" | ");
}

// The whole of what a model text gave, for texts that must read alike.
QString profileDump(const Profile &profile)
{
    // Puts every read field on its own line so that two profiles can be compared as one string;
    // the bools print as 1 or 0.
    return QStringList {profile.name(), profile.viewType(), profile.path(), profile.power(),
        QString::number(profile.amplitudePan()), QString::number(profile.amplitudeTilt()),
        QString::number(profile.angleBeam()), QString::number(profile.angleBeamZoom()),
        QString::number(profile.reversePan()), QString::number(profile.reverseTilt()),
        QString::number(profile.reverseDimmer()), QString::number(profile.reverseIris()),
        profile.gel(), profile.shape3D(), QString::number(profile.atlasWheel()), capsDump(profile),
        colorsDump(profile), channelsDump(profile)}
        .join('\n');
}

// A model text as the controller's light-show answer carries it: one line,
// its line breaks written as character references.
QString controllerModelLine(const FixtureMode &mode, int indent = -1)
{
    // Builds a document whose root is <Model> and lets the controller's own Fixtures writers add
    // the View and Channels elements, so the text matches what the controller sends.
    QDomDocument document;
    QDomElement root = document.createElement("Model");
    // The model and mode join with '_': "Spot|Pro" and "16ch\nwide" give "Spot|Pro_16ch\nwide",
    // the name controllerOneLineText expects.
    root.setAttribute("name", mode.model + '_' + mode.mode);
    document.appendChild(root);
    Fixtures::writeViewElement(document, root, &mode);
    Fixtures::writeChannelsElement(document, root, &mode);
    // With an indent of -1 QDomDocument adds no whitespace between elements, yet line breaks
    // inside text content stay.
    QString text = document.toString(indent);
    // Only the one-line form rewrites those remaining breaks as "&#xa;"; the indented form keeps
    // real breaks, and both must read back to the same profile.
    if (indent < 0)
        text.replace('\n', "&#xa;");
    return text;
}

// Makes a controller-side channel with the given name and the levels appended in order; every
// other field keeps FixtureChannel's default.
FixtureChannel fixtureChannel(const QString &name, const QList<FixtureLevel> &levels = {})
{
    FixtureChannel channel;
    channel.name = name;
    for (const FixtureLevel &level : levels)
        channel.levels.append(level);
    return channel;
}

// Start and end are narrowed to quint8, so callers pass values within 0..255; shake is false
// unless asked for.
FixtureLevel fixtureLevel(const QString &name, int start, int end, bool shake = false)
{
    FixtureLevel level;
    level.name = name;
    level.start = quint8(start);
    level.end = quint8(end);
    level.shake = shake;
    return level;
}

} // namespace

// Qt Test suite: each slot with a _data twin runs once per row of that table, and QTEST_MAIN runs
// the private slots in their declared order.
class TestStagescopeModels : public QObject
{
    Q_OBJECT

private slots:
    // Names to codes.
    void channelTypes_data();
    void channelTypes();
    void continuousTypes();
    void levelPresets_data();
    void levelPresets();
    void powerFactors_data();
    void powerFactors();

    // The records.
    void levelRanges();
    void initColorLevel_data();
    void initColorLevel();
    void channelGoboMax();
    void profileDefaultsAndChannels();
    void wheelColorName_data();
    void wheelColorName();
    void angleBeamZoom_data();
    void angleBeamZoom();

    // Texts.
    void modelTexts_data();
    void modelTexts();
    void viewFields();
    void controllerOneLineText();
    void controllerBankScanner();
    void patchTexts_data();
    void patchTexts();
    void colorTexts();
    void readerHelpers();
};

// Rows come from a table of type code against every name that gives it; a name outside the table,
// any case or spacing change included, expects 200. Codes 22, 27, 31 and 33 have no name here.
void TestStagescopeModels::channelTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("continuous");

    const QList<std::pair<int, QStringList>> table = {{1, {"pan"}}, {2, {"upan", "pan_fine"}},
        {3, {"tilt"}}, {4, {"utilt", "tilt_fine"}}, {5, {"shutter"}}, {6, {"dimmer"}},
        {7, {"color", "color_wheel"}}, {8, {"gobo", "gobo_wheel"}},
        {9, {"gobo_rotate", "gobo_wheel_rotate"}}, {10, {"prism"}}, {11, {"zoom"}}, {12, {"iris"}},
        {13, {"red"}}, {14, {"blue"}}, {15, {"green"}}, {16, {"white", "white_cool", "white_warm"}},
        {17, {"gobo2", "gobo_wheel2", "gobo2_wheel"}}, {18, {"cyan"}}, {19, {"magenta"}},
        {20, {"yellow"}}, {21, {"udimmer", "dimmer_fine"}}, {23, {"ured", "red_fine"}},
        {24, {"ublue", "blue_fine"}}, {25, {"ugreen", "green_fine"}},
        {26, {"uwhite", "white_fine", "white_cool_fine", "white_warm_fine"}},
        {28, {"ucyan", "cyan_fine"}}, {29, {"umagenta", "magenta_fine"}},
        {30, {"uyellow", "yellow_fine"}},
        {32, {"gobo_rotate2", "gobo_wheel2_rotate", "gobo2_rotate"}}, {34, {"frost"}},
        {35, {"color2", "color_wheel2", "color2_wheel"}}};
    // The continuous names that have a type code of their own.
    const QStringList continuousNames = {"pan", "upan", "pan_fine", "tilt", "utilt", "tilt_fine",
        "red", "ured", "red_fine", "green", "ugreen", "green_fine", "blue", "ublue", "blue_fine",
        "cyan", "ucyan", "cyan_fine", "magenta", "umagenta", "magenta_fine", "yellow", "uyellow",
        "yellow_fine", "white", "uwhite", "white_fine"};
    // One row per spelling, named by the name itself, so a failing row shows which spelling broke.
    for (const auto &row : table) {
        for (const QString &name : row.second) {
            QTest::newRow(qPrintable(name)) << name << row.first << continuousNames.contains(name);
        }
    }
    // Names of the mixing families: continuous, yet of no type.
    for (const char *name :
        {"pan-tilt/pan", "pan-tilt/pan_fine", "pan-tilt/tilt", "pan-tilt/tilt_fine", "RGB-CMY/red",
            "RGB-CMY/green_fine", "RGB-CMY/white", "RGB-CMY/white_fine"})
        QTest::newRow(name) << QString(name) << 200 << true;
    // Whole and case-sensitive names only.
    QTest::newRow("Pan") << "Pan" << 200 << false;
    QTest::newRow("pan ") << "pan " << 200 << false;
    // white_cool has type 16, a continuous type, yet is not a continuous name: isContinuous goes
    // by the name, isContinuousType by the code.
    QTest::newRow("white_cool is no continuous name") << "white_cool" << 16 << false;
    // Only the mixing names listed above count; a fine variant such as red_fine under RGB-CMY is
    // neither typed nor continuous.
    QTest::newRow("RGB-CMY/red_fine is no continuous name") << "RGB-CMY/red_fine" << 200 << false;
    QTest::newRow("strobe") << "strobe" << 200 << false;
    QTest::newRow("empty") << "" << 200 << false;
}

// Checks that the free function and the Channel constructor agree: the channel keeps its name,
// takes its type from it and judges continuity by it.
void TestStagescopeModels::channelTypes()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(bool, continuous);
    QCOMPARE(stagescope::channelTypeCode(name), type);
    const Channel channel(name);
    QCOMPARE(channel.name(), name);
    QCOMPARE(channel.type(), type);
    QCOMPARE(channel.isContinuous(), continuous);
}

void TestStagescopeModels::continuousTypes()
{
    // The continuous codes include 16 and 26, the white codes, and stop at 30; the sweep below
    // goes through 200 inclusive, so the untyped code is also checked as not continuous.
    const QList<int> continuous
        = {1, 2, 3, 4, 13, 14, 15, 16, 18, 19, 20, 23, 24, 25, 26, 28, 29, 30};
    // The name "red" gives type 13; the type is what the DMX mapping reads.
    Channel channel("red");
    // setType changes only the code, so the same "red" channel is judged under each of the 201
    // codes in turn.
    for (int type = 0; type <= 200; ++type) {
        channel.setType(type);
        QVERIFY2(channel.isContinuousType() == continuous.contains(type),
            qPrintable(QString::number(type)));
    }
    // Turned into values directly, yet no continuous type.
    for (const char *name : {"dimmer", "zoom", "iris", "frost"})
        QVERIFY(!Channel(name).isContinuousType());
}

// Rows follow the order of the rules, so a name that several rules match shows which rule comes
// first. Any name no rule matches expects 200.
void TestStagescopeModels::levelPresets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channelType");
    QTest::addColumn<int>("preset");

    // Each rule of the table, in its order.
    QTest::newRow("wheel ccw") << "miscellaneous/wheel_rotate_counter_clockwise" << 8 << 15;
    // With the "miscellaneous/" prefix clockwise gives 16; the bare "wheel_rotate_clockwise"
    // further down gives 24, the same as plain "wheel_rotate".
    QTest::newRow("wheel cw") << "miscellaneous/wheel_rotate_clockwise" << 8 << 16;
    QTest::newRow("wheel stop") << "miscellaneous/wheel_rotate_stop" << 8 << 22;
    QTest::newRow("left_rotate") << "left_rotate" << 9 << 12;
    QTest::newRow("gobo ccw") << "miscellaneous/gobo_rotate_counter_clockwise" << 9 << 12;
    QTest::newRow("right_rotate") << "right_rotate" << 9 << 13;
    QTest::newRow("gobo cw") << "miscellaneous/gobo_rotate_clockwise" << 9 << 13;
    QTest::newRow("stop") << "stop" << 9 << 14;
    // This rule ignores the channel type: it matches even on the untyped 200.
    QTest::newRow("misc stop, any channel") << "miscellaneous/stop" << 200 << 14;
    QTest::newRow("rotate stop") << "miscellaneous/rotate_stop" << 9 << 14;
    // Holds "gobo_" too: the earlier rule wins on a gobo wheel.
    QTest::newRow("gobo rotate stop on a wheel") << "miscellaneous/gobo_rotate_stop" << 8 << 14;
    QTest::newRow("indexing") << "indexing" << 9 << 19;
    QTest::newRow("misc index") << "miscellaneous/index" << 9 << 19;
    QTest::newRow("gobo index on a wheel") << "miscellaneous/gobo_rotate_index" << 17 << 19;
    QTest::newRow("misc // on wheel 1") << "miscellaneous//star" << 8 << 10;
    QTest::newRow("misc // on wheel 2") << "miscellaneous//star" << 17 << 10;
    // The "//" rule holds on gobo wheels 8 and 17 only; on colour wheel 7 nothing matches and the
    // result is 200.
    QTest::newRow("misc // elsewhere") << "miscellaneous//star" << 7 << 200;
    // The "//" rule comes before the shake rule on gobo wheels only.
    QTest::newRow("misc // shake on a wheel") << "miscellaneous//shake_star" << 8 << 10;
    QTest::newRow("misc // shake elsewhere") << "miscellaneous//shake_star" << 9 << 11;
    QTest::newRow("shake on a wheel") << "gobo_pack/shake_star" << 8 << 11;
    QTest::newRow("shake on a dimmer") << "shake_star" << 6 << 11;
    QTest::newRow("gobo_ on wheel 1") << "gobo_pack/star" << 8 << 10;
    QTest::newRow("gobo_ on wheel 2") << "gobo_pack/star" << 17 << 10;
    // A "gobo_" name gives 10 only on the gobo wheel types, 8 and 17; on the colour wheel or an
    // untyped channel it gives 200.
    QTest::newRow("gobo_ on a colour wheel") << "gobo_pack/star" << 7 << 200;
    QTest::newRow("gobo_ on no type") << "gobo_pack/star" << 200 << 200;
    QTest::newRow("closed") << "closed" << 5 << 6;
    QTest::newRow("open") << "open" << 5 << 5;
    // "open" gives 5 on any channel type, gobo wheels included.
    QTest::newRow("open on a wheel") << "open" << 8 << 5;
    QTest::newRow("strobe") << "strobe" << 5 << 7;
    QTest::newRow("dimmer") << "dimmer" << 5 << 20;
    QTest::newRow("wheel_rotate") << "wheel_rotate" << 7 << 24;
    QTest::newRow("wheel_rotate_clockwise") << "wheel_rotate_clockwise" << 7 << 24;
    QTest::newRow("wheel_rotate_ccw") << "wheel_rotate_counter_clockwise" << 7 << 23;
    QTest::newRow("wheel_rotate_stop") << "wheel_rotate_stop" << 7 << 25;
    // Whole names, case-sensitive.
    QTest::newRow("Open") << "Open" << 5 << 200;
    QTest::newRow("opened") << "opened" << 5 << 200;
    QTest::newRow("Miscellaneous/stop") << "Miscellaneous/stop" << 9 << 200;
    QTest::newRow("red") << "red" << 7 << 200;
    QTest::newRow("empty") << "" << 6 << 200;
}

// The Level constructor must derive the same preset as levelPresetCode, keep name, range and
// channel type, and start with wheel and gobo at 0.
void TestStagescopeModels::levelPresets()
{
    QFETCH(QString, name);
    QFETCH(int, channelType);
    QFETCH(int, preset);
    QCOMPARE(stagescope::levelPresetCode(name, channelType), preset);
    const Level level(name, 3, 9, channelType);
    QCOMPARE(level.preset(), preset);
    QCOMPARE(level.name(), name);
    QCOMPARE(level.start(), 3);
    QCOMPARE(level.end(), 9);
    QCOMPARE(level.channelType(), channelType);
    QCOMPARE(level.wheel(), 0);
    QCOMPARE(level.gobo(), 0);
}

// Each power may be given by its lamp name or its number, 1 to 6 mapping to 0.4 up to 2.0. Number
// 7, lower case and the empty name all fall back to 1.0, the same as LAMP250W.
void TestStagescopeModels::powerFactors_data()
{
    QTest::addColumn<QString>("power");
    QTest::addColumn<float>("factor");
    QTest::newRow("LED30W") << "VIEW_POWER_LED30W" << 0.4f;
    QTest::newRow("1") << "VIEW_POWER_1" << 0.4f;
    QTest::newRow("LED60W") << "VIEW_POWER_LED60W" << 0.7f;
    QTest::newRow("2") << "VIEW_POWER_2" << 0.7f;
    QTest::newRow("LAMP250W") << "VIEW_POWER_LAMP250W" << 1.0f;
    QTest::newRow("3") << "VIEW_POWER_3" << 1.0f;
    QTest::newRow("LAMP575W") << "VIEW_POWER_LAMP575W" << 1.3f;
    QTest::newRow("4") << "VIEW_POWER_4" << 1.3f;
    QTest::newRow("LAMP700W") << "VIEW_POWER_LAMP700W" << 1.7f;
    QTest::newRow("5") << "VIEW_POWER_5" << 1.7f;
    QTest::newRow("LAMP1200W") << "VIEW_POWER_LAMP1200W" << 2.0f;
    QTest::newRow("6") << "VIEW_POWER_6" << 2.0f;
    QTest::newRow("7") << "VIEW_POWER_7" << 1.0f;
    QTest::newRow("lower case") << "view_power_6" << 1.0f;
    QTest::newRow("empty") << "" << 1.0f;
}

void TestStagescopeModels::powerFactors()
{
    QFETCH(QString, power);
    QFETCH(float, factor);
    // A fresh profile per row, so a factor cannot come from an earlier row's setPower.
    Profile profile;
    profile.setPower(power);
    QCOMPARE(profile.powerFactor(), factor);
}

// Ranges here: low 0..9, strobe 5..20, open 30..30. Value 7 lies in both low and strobe and yields
// low, the earlier one; 21 to 29 fall in no range, and -1 and 256 lie outside every range.
void TestStagescopeModels::levelRanges()
{
    Channel channel("shutter");
    // A channel without levels has no preset index to give and returns -1.
    QCOMPARE(channel.firstPresetIndex(), -1);
    channel.addLevel(std::make_unique<Level>("low", 0, 9, 5));
    channel.addLevel(std::make_unique<Level>("strobe", 5, 20, 5));
    channel.addLevel(std::make_unique<Level>("open", 30, 30, 5));

    // Overlaps resolve by list order; ranges are inclusive at both ends.
    QCOMPARE(channel.levelAt(7)->name(), QString("low"));
    QCOMPARE(channel.levelAt(0)->name(), QString("low"));
    QCOMPARE(channel.levelAt(10)->name(), QString("strobe"));
    QCOMPARE(channel.levelAt(20)->name(), QString("strobe"));
    QCOMPARE(channel.levelAt(30)->name(), QString("open"));
    QVERIFY(!channel.levelAt(21));
    QVERIFY(!channel.levelAt(-1));
    QVERIFY(!channel.levelAt(256));

    // level() takes a list index, 0 to 2 here; -1 and 3 lie outside and give null.
    QCOMPARE(channel.level(2)->name(), QString("open"));
    QVERIFY(!channel.level(-1));
    QVERIFY(!channel.level(3));
    // "low" has no preset (200) and "strobe" has 7, so the first level with a preset is index 1.
    QCOMPARE(channel.firstPresetIndex(), 1);
    // hasPreset looks through all levels: 7 is strobe's, 5 open's, 200 low's, while 6, the closed
    // preset, belongs to none.
    QVERIFY(channel.hasPreset(7));
    QVERIFY(channel.hasPreset(5));
    QVERIFY(!channel.hasPreset(6));
    QVERIFY(channel.hasPreset(200));
}

// Wheel 2 gives preset 21 and every other wheel number 17. Any name holding "split_" gets 18; its
// wheel field is the number after it less one (split_3 gives 2, split_12_b gives 11), and -1 for
// split_x, split_ and half_split_5.
void TestStagescopeModels::initColorLevel_data()
{
    QTest::addColumn<int>("wheelNumber");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("wheel");
    QTest::newRow("wheel 1") << 1 << "red" << 17 << 0;
    QTest::newRow("wheel 2") << 2 << "red" << 21 << 0;
    QTest::newRow("any other wheel counts as 1") << 0 << "red" << 17 << 0;
    QTest::newRow("split_3") << 1 << "split_3" << 18 << 2;
    QTest::newRow("split_3 on wheel 2") << 2 << "split_3" << 18 << 2;
    QTest::newRow("split_x") << 1 << "split_x" << 18 << -1;
    QTest::newRow("split_ alone") << 1 << "split_" << 18 << -1;
    QTest::newRow("second part of the name") << 1 << "half_split_5" << 18 << -1;
    QTest::newRow("split_12_b") << 1 << "split_12_b" << 18 << 11;
}

void TestStagescopeModels::initColorLevel()
{
    QFETCH(int, wheelNumber);
    QFETCH(QString, name);
    QFETCH(int, preset);
    QFETCH(int, wheel);
    // The level starts as "before" on type 7 so the rows show that initColorLevel replaces the
    // name and preset rather than keeping them.
    Level level("before", 0, 10, 7);
    level.initColorLevel(wheelNumber, name);
    QCOMPARE(level.name(), name);
    QCOMPARE(level.preset(), preset);
    QCOMPARE(level.wheel(), wheel);
}

// An unset gobo wheel reads -1. setGoboMax keeps the larger value: 3 then 2 leaves 3.
void TestStagescopeModels::channelGoboMax()
{
    Channel wheel1("gobo_wheel");
    QCOMPARE(wheel1.goboMax(), -1);
    wheel1.setGoboMax(3);
    wheel1.setGoboMax(2);
    QCOMPARE(wheel1.goboMax(), 3);
    Channel wheel2("gobo2");
    wheel2.setGoboMax(4);
    QCOMPARE(wheel2.goboMax(), 4);
    // The value is kept but only read on gobo wheels.
    Channel prism("prism");
    prism.setGoboMax(5);
    // Prism is type 10, so the stored 5 reads as 0; once setType(8) makes it a gobo wheel the same
    // 5 shows.
    QCOMPARE(prism.goboMax(), 0);
    prism.setType(8);
    QCOMPARE(prism.goboMax(), 5);
}

void TestStagescopeModels::profileDefaultsAndChannels()
{
    Profile profile;
    QCOMPARE(profile.name(), QString("??"));
    QCOMPARE(profile.angleBeam(), 10);
    QCOMPARE(profile.angleBeamZoom(), -1);
    QCOMPARE(profile.gel(), QString("white"));
    QCOMPARE(profile.shape3D(), QString("?"));
    QCOMPARE(profile.amplitudePan(), 0);
    QCOMPARE(profile.amplitudeTilt(), 0);
    QCOMPARE(profile.atlasWheel(), 0);
    QCOMPARE(profile.powerFactor(), 1.0f);
    QCOMPARE(profile.indexOfType(6), -1);

    profile.addChannel(std::make_unique<Channel>("dimmer"));
    profile.addChannel(std::make_unique<Channel>("shutter"));
    profile.addChannel(std::make_unique<Channel>("dimmer"));
    QCOMPARE(profile.channelCount(), 3);
    // A name met again maps to its newer position; a missing name gives 0,
    // like the first channel.
    QCOMPARE(profile.channelNumber("dimmer"), 2);
    QCOMPARE(profile.channelNumber("shutter"), 1);
    QCOMPARE(profile.channelNumber("pan"), 0);
    QCOMPARE(profile.indexOfType(6), 0);
    QCOMPARE(profile.indexOfType(5), 1);

    profile.addLevel(1, std::make_unique<Level>("open", 0, 9, 5));
    // Channel indexes -1 and 3 lie outside the three channels, so both "lost" levels are dropped
    // and only shutter gains a level.
    profile.addLevel(-1, std::make_unique<Level>("lost", 0, 9, 5));
    profile.addLevel(3, std::make_unique<Level>("lost", 0, 9, 5));
    QCOMPARE(channelsDump(profile), QString("dimmer:6 shutter:5(open=5) dimmer:6"));

    profile.addWheelColor(1, "red");
    profile.addWheelColor(2, "blue");
    // Any wheel number other than 2 lands on wheel 1, so green on wheel 3 follows red:
    // "red,green;blue".
    profile.addWheelColor(3, "green");
    QCOMPARE(colorsDump(profile), QString("red,green;blue"));

    // clearChannels also empties both colour lists and the name map, so "shutter" falls back to 0
    // and colours read ";".
    profile.clearChannels();
    QCOMPARE(profile.channelCount(), 0);
    QVERIFY(profile.channels().empty());
    QCOMPARE(profile.channelNumber("shutter"), 0);
    QCOMPARE(colorsDump(profile), QString(";"));
}

// Five colours per wheel. Positive indexes wrap: 7 gives position 2, "c3". Negative ones do not
// wrap the same way: -1 and -3 both give the last colour, -5 the first, and the lowest int gives
// the last. Wheel 0 reads wheel 1.
void TestStagescopeModels::wheelColorName_data()
{
    QTest::addColumn<int>("wheelNumber");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 1 << 0 << "c1";
    QTest::newRow("round the wheel") << 1 << 7 << "c3";
    QTest::newRow("-1 is the last") << 1 << -1 << "c5";
    QTest::newRow("-3 is the last too") << 1 << -3 << "c5";
    QTest::newRow("-5 is the first") << 1 << -5 << "c1";
    QTest::newRow("wheel 2") << 2 << 7 << "d3";
    QTest::newRow("wheel 0 reads wheel 1") << 0 << 1 << "c2";
    QTest::newRow("extreme index") << 1 << std::numeric_limits<int>::min() << "c5";
}

void TestStagescopeModels::wheelColorName()
{
    QFETCH(int, wheelNumber);
    QFETCH(int, index);
    QFETCH(QString, name);
    Profile profile;
    // Before any colour is added the lookup gives an empty string, not a fault, for every row's
    // wheel and index.
    QCOMPARE(profile.wheelColorName(wheelNumber, index), QString());
    for (int i = 1; i <= 5; ++i) {
        profile.addWheelColor(1, "c" + QString::number(i));
        profile.addWheelColor(2, "d" + QString::number(i));
    }
    QCOMPARE(profile.wheelColorName(wheelNumber, index), name);
}

// Every row fits zoom = 1.4 × angle + 5 cut to a whole number: 20 gives 28 + 5 = 33 and 0 gives 5.
// For 85, 1.4 × 85 lands just above 119 in single precision, giving 124.
void TestStagescopeModels::angleBeamZoom_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("zoom");
    QTest::newRow("10") << 10 << 19;
    QTest::newRow("15") << 15 << 26;
    QTest::newRow("20") << 20 << 33;
    // Single precision: double would give 123.
    QTest::newRow("85") << 85 << 124;
    QTest::newRow("0") << 0 << 5;
}

void TestStagescopeModels::angleBeamZoom()
{
    QFETCH(int, angle);
    QFETCH(int, zoom);
    // A fresh profile per row, since the first setAngleBeam is the one that fixes the zoom angle.
    Profile profile;
    profile.setAngleBeam(angle);
    QCOMPARE(profile.angleBeam(), angle);
    QCOMPARE(profile.angleBeamZoom(), zoom);
    // Set once: a later beam angle leaves it.
    profile.setAngleBeam(30);
    QCOMPARE(profile.angleBeam(), 30);
    QCOMPARE(profile.angleBeamZoom(), zoom);
}

// Each row's texts are read in order by one FileManager into one list; the last profile's
// channels, caps and colours are checked, together with the registry of gobo wheels and the most
// images on one wheel.
void TestStagescopeModels::modelTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("profiles");
    QTest::addColumn<QString>("channels"); // of the profile added or read last
    QTest::addColumn<QString>("caps");
    QTest::addColumn<QString>("colors");
    QTest::addColumn<int>("atlasWheel");
    QTest::addColumn<QString>("wheels"); // the gobo registry
    QTest::addColumn<int>("gobosMax");

    // Builds <Model name='…'><View>…</View><Channels>…</Channels></Model>; an empty view part
    // gives an empty View element.
    auto model = [](const QString &name, const QString &view, const QString &channels) {
        return "<Model name='" + name + "'><View>" + view + "</View><Channels>" + channels
            + "</Channels></Model>";
    };
    const QString head = "<Type>VIEW_TYPE_HEAD</Type>";
    // The default wheel most rows expect: the registry holds this one image and gobosMax is 1.
    const QString open = "gobo_generic/open";

    // The first colour channel decides the family: red comes first, so cyan, magenta and yellow
    // keep their places but get 200. Strobe has no type code at all.
    QTest::newRow("RGB first: CMY ignored, offsets kept")
        << QStringList {model("M", "",
               "<Channel name='dimmer'/><Channel name='red'/><Channel name='green'/>"
               "<Channel name='blue'/><Channel name='cyan'/><Channel name='magenta'/>"
               "<Channel name='yellow'/><Channel name='strobe'/>")}
        << 1 << "dimmer:6 red:13 green:15 blue:14 cyan:200 magenta:200 yellow:200 strobe:200"
        << "dimmer trichro"
        << ";" << 0 << open << 1;
    // Cyan first: every RGB name, the fine one included, turns to 200.
    QTest::newRow("CMY first: RGB ignored")
        << QStringList {model("M", "",
               "<Channel name='cyan'/><Channel name='magenta'/><Channel name='yellow'/>"
               "<Channel name='red'/><Channel name='green_fine'/><Channel name='blue'/>")}
        << 1 << "cyan:18 magenta:19 yellow:20 red:200 green_fine:200 blue:200"
        << "trichro"
        << ";" << 0 << open << 1;
    // Only the first dimmer channel takes type 6; the second reads 200, though its level stays.
    QTest::newRow("two dimmer channels") << QStringList {model("M", "",
        "<Channel name='dimmer'/><Channel name='dimmer'>"
        "<Level name='full' start='0' end='255'/></Channel>")}
                                         << 1 << "dimmer:6 dimmer:200"
                                         << "dimmer"
                                         << ";" << 0 << open << 1;
    // A shutter level named "dimmer" (preset 20) makes the later dimmer channel 200, while iris
    // keeps type 12 despite its own "dimmer" level; caps list dimmer though no channel has type 6.
    QTest::newRow("a dimmer level takes the dimmer")
        << QStringList {model("M", "",
               "<Channel name='shutter'><Level name='closed' start='0' end='9'/>"
               "<Level name='dimmer' start='10' end='255'/></Channel>"
               "<Channel name='dimmer'><Level name='full' start='0' end='255'/></Channel>"
               "<Channel name='iris'><Level name='dimmer' start='0' end='255'/></Channel>")}
        << 1 << "shutter:5(closed=6,dimmer=20) dimmer:200 iris:12"
        << "dimmer iris shutter"
        << ";" << 0 << open << 1;
    // Images count distinct still gobos: open, star and dots give #3 and a three-name registry.
    // Open sits in slot 0 so shows no "@"; the shaking star, preset 11, reuses the still star's
    // slot 1.
    QTest::newRow("gobo wheel with a shaking copy")
        << QStringList {model("M", head,
               "<Channel name='gobo_wheel'>"
               "<Level name='gobo_generic/open' start='0' end='9'/>"
               "<Level name='gobo_pack/star' start='10' end='19'/>"
               "<Level name='gobo_pack/star' start='20' end='29' shake='TRUE'/>"
               "<Level name='gobo_pack/dots' start='30' end='39'/></Channel>")}
        << 1
        << "gobo_wheel:8#3(gobo_generic/open=10,gobo_pack/star=10@0:1,"
           "gobo_pack/star=11@0:1,gobo_pack/dots=10@0:2)"
        << ""
        << ";" << 0 << "gobo_generic/open,gobo_pack/star,gobo_pack/dots" << 3;
    // Lower-case "true" is no shake, so the second x is a still gobo of its own: slot 1, a second
    // registry entry and #2.
    QTest::newRow("shake needs TRUE exactly") << QStringList {model("M", head,
        "<Channel name='gobo'><Level name='gobo_a/x' start='0' end='9'/>"
        "<Level name='gobo_a/x' start='10' end='19' shake='true'/></Channel>")}
                                              << 1 << "gobo:8#2(gobo_a/x=10,gobo_a/x=10@0:1)"
                                              << ""
                                              << ";" << 0 << "gobo_a/x,gobo_a/x" << 2;
    // A shaking gobo with no still copy before it takes preset 11 but no slot, so the registry
    // stays empty and gobosMax is 0.
    QTest::newRow("a shaking gobo first on its wheel") << QStringList {model("M", head,
        "<Channel name='gobo'>"
        "<Level name='gobo_a/x' start='0' end='9' shake='TRUE'/></Channel>")}
                                                       << 1 << "gobo:8(gobo_a/x=11)"
                                                       << ""
                                                       << ";" << 0 << "" << 0;
    // On a wash head the open gobo is registered as "gobo_generic/wash".
    QTest::newRow("wash head: the open gobo is the wash image")
        << QStringList {model("M", "<Type>VIEW_TYPE_HEAD_WASH</Type>",
               "<Channel name='gobo'><Level name='gobo_generic/open' start='0' end='9'/>"
               "</Channel>")}
        << 1 << "gobo:8#1(gobo_generic/open=10)"
        << ""
        << ";" << 0 << "gobo_generic/wash" << 1;
    // The leading "Miscellaneous" is read in lower case before the preset rules, so
    // wheel_rotate_stop gets 22. "miscellaneous/open" is not "open" and gets 200, yet still takes
    // the first registry slot.
    QTest::newRow("miscellaneous levels on a gobo wheel")
        << QStringList {model("M", head,
               "<Channel name='gobo'>"
               "<Level name='Miscellaneous/wheel_rotate_stop' start='0' end='9'/>"
               "<Level name='Miscellaneous/open' start='10' end='19'/>"
               "<Level name='miscellaneous/gobo_x' start='20' end='29'/></Channel>")}
        << 1
        << "gobo:8#2(miscellaneous/wheel_rotate_stop=22,miscellaneous/open=200,"
           "miscellaneous/gobo_x=10@0:1)"
        << ""
        << ";" << 0 << "miscellaneous/open,miscellaneous/gobo_x" << 2;
    // Model B, a LED bar with no gobo wheel, gets a default wheel after A's, at slot 1, which is
    // its atlasWheel; for a LED bar that wheel holds the wash image.
    QTest::newRow("LED bar without gobo wheel: its default wheel")
        << QStringList {model("A", head,
                            "<Channel name='gobo'>"
                            "<Level name='gobo_a/x' start='0' end='9'/></Channel>"),
               model("B", "<Type>VIEW_TYPE_LEDBAR</Type>", "<Channel name='dimmer'/>")}
        << 2 << "dimmer:6"
        << "dimmer"
        << ";" << 1 << "gobo_a/x | gobo_generic/wash" << 1;
    QTest::newRow("head without gobo wheel")
        << QStringList {model("M", head, "<Channel name='dimmer'/>")} << 1 << "dimmer:6"
        << "dimmer"
        << ";" << 0 << open << 1;
    // A's gobo2 becomes wheel 0 and A then gets a default wheel, 1. B's gobo_wheel2 becomes wheel
    // 2, so its level reads @2:0, and B's default wheel, 3, is its atlasWheel. gobosMax stays 2
    // from A.
    QTest::newRow("second wheels count from 0, and get a default wheel")
        << QStringList {model("A", head,
                            "<Channel name='gobo2'><Level name='gobo_a/x' start='0' end='9'/>"
                            "<Level name='gobo_a/y' start='10' end='19'/></Channel>"),
               model("B", head,
                   "<Channel name='gobo_wheel2'><Level name='gobo_b/z' start='0' end='9'/>"
                   "</Channel>")}
        << 2 << "gobo_wheel2:17#1(gobo_b/z=10@2:0)"
        << ""
        << ";" << 3 << "gobo_a/x,gobo_a/y | " + open + " | gobo_b/z | " + open << 2;
    // A colour wheel without levels adds no colours and does not set the wheel cap.
    QTest::newRow("colour wheel without levels")
        << QStringList {model("M", head, "<Channel name='color_wheel'/>")} << 1 << "color_wheel:7"
        << ""
        << ";" << 0 << open << 1;
    // "index" and "wheel_rotate" are not colours (200 and 24); white and blue each take preset 17
    // and count colour positions, 0 and 1, which colorsDump lists as "white,blue".
    QTest::newRow("colour wheel levels")
        << QStringList {model("M", head,
               "<Channel name='color_wheel'><Level name='index' start='0' end='9'/>"
               "<Level name='white' start='10' end='19'/>"
               "<Level name='wheel_rotate' start='20' end='29'/>"
               "<Level name='blue' start='30' end='39'/></Channel>")}
        << 1 << "color_wheel:7(index=200,white=17,wheel_rotate=24,blue=17@1:0)"
        << "wheel"
        << "white,blue;" << 0 << open << 1;
    // color2 is type 35 and its colours take 21. split_2 gets 18 with wheel 2 − 1 = 1 and adds no
    // colour, so green still lands at position 1 after red.
    QTest::newRow("second colour wheel and a split")
        << QStringList {model("M", head,
               "<Channel name='color'><Level name='amber' start='0' end='9'/></Channel>"
               "<Channel name='color2'><Level name='red' start='0' end='9'/>"
               "<Level name='split_2' start='10' end='19'/>"
               "<Level name='green' start='20' end='29'/></Channel>")}
        << 1 << "color:7(amber=17) color2:35(red=21,split_2=18@1:0,green=21@1:0)"
        << "wheel"
        << "amber;red,green" << 0 << open << 1;
    // The second text with the same name replaces the profile in place, so one profile remains
    // with only "pan". The caps still show dimmer and trichro from the first text, and each
    // reading appends a default wheel, leaving atlasWheel at 1.
    QTest::newRow("a known model is refreshed")
        << QStringList {model("M", head, "<Channel name='dimmer'/><Channel name='red'/>"),
               model("M", head, "<Channel name='pan'/>")}
        << 1 << "pan:1"
        << "pan dimmer trichro"
        << ";" << 1 << open + " | " + open << 1;
    // Model and mode names that join alike ("A_B" + "C", "A" + "B_C"): the
    // colours of the second text replace those of the first.
    QTest::newRow("a refreshed model names its colours anew")
        << QStringList {model("A_B_C", head,
                            "<Channel name='color_wheel'><Level name='red' start='0' end='9'/>"
                            "<Level name='green' start='10' end='19'/></Channel>"),
               model("A_B_C", head,
                   "<Channel name='color_wheel'><Level name='blue' start='0' end='9'/>"
                   "</Channel>")}
        << 1 << "color_wheel:7(blue=17)"
        << "wheel"
        << "blue;" << 1 << open + " | " + open << 1;
    // No zoom angle is given, so it comes from beam 10 as 19; the ratio is 19 / 10 = 1.9.
    QTest::newRow("zoom ratio from the default zoom angle")
        << QStringList {model("M", "<AngleBeam>10</AngleBeam>", "<Channel name='zoom'/>")} << 1
        << "zoom:11*1.9"
        << ""
        << ";" << 0 << open << 1;
    // Ratio 50 / 20 = 2.5.
    QTest::newRow("zoom ratio from the zoom angle") << QStringList {model("M",
        "<AngleBeam>20</AngleBeam><AngleBeamZoom>50</AngleBeamZoom>", "<Channel name='zoom'/>")}
                                                    << 1 << "zoom:11*2.5"
                                                    << ""
                                                    << ";" << 0 << open << 1;
    // The controller sends 0 for a model without a beam angle.
    QTest::newRow("zoom at beam angle 0") << QStringList {model(
        "M", "<AngleBeam>0</AngleBeam><AngleBeamZoom>0</AngleBeamZoom>", "<Channel name='zoom'/>")}
                                          << 1 << "zoom:11"
                                          << ""
                                          << ";" << 0 << open << 1;
    // Beam 0 still yields a default zoom angle of 5, yet the ratio stays 1 and nothing is divided
    // by the zero angle.
    QTest::newRow("zoom at beam angle 0, default zoom angle")
        << QStringList {model("M", "<AngleBeam>0</AngleBeam>", "<Channel name='zoom'/>")} << 1
        << "zoom:11"
        << ""
        << ";" << 0 << open << 1;
    // A par can drops the type of pan and tilt to 200 but keeps pan_fine at 2, and the pan and
    // tilt caps stay set.
    QTest::newRow("a par can shows no pan and tilt")
        << QStringList {model("M", "<Type>VIEW_TYPE_PARCAN</Type>",
               "<Channel name='pan'/><Channel name='tilt'/><Channel name='pan_fine'/>")}
        << 1 << "pan:200 tilt:200 pan_fine:2"
        << "pan tilt"
        << ";" << 0 << open << 1;
    // The channels come before the View, so when pan is typed the model still has its default view
    // and pan keeps type 1.
    QTest::newRow("channels before the view see the defaults")
        << QStringList {"<Model name='M'><Channels><Channel name='pan'/></Channels>"
                        "<View><Type>VIEW_TYPE_PARCAN</Type></View></Model>"}
        << 1 << "pan:1"
        << "pan"
        << ";" << 0 << open << 1;
    // Red keeps its type 13 and the trichro cap; pan-tilt/pan has no type. Both lose their levels,
    // so neither shows parentheses.
    QTest::newRow("continuous channels drop their levels") << QStringList {model("M", head,
        "<Channel name='red'><Level name='x' start='0' end='9'/></Channel>"
        "<Channel name='pan-tilt/pan'><Level name='x' start='0' end='9'/></Channel>")}
                                                           << 1 << "red:13 pan-tilt/pan:200"
                                                           << "trichro"
                                                           << ";" << 0 << open << 1;
    // Matrix, Lens, Head, Icon and Note are skipped with all they hold: Matrix's pan and Lens's
    // view type are never read, so only shutter with its open level remains.
    QTest::newRow("unknown elements are skipped whole")
        << QStringList {"<Model name='M'><Matrix><Channels><Channel name='pan'/></Channels>"
                        "</Matrix><View><Lens><Type>VIEW_TYPE_LEDBAR</Type></Lens></View>"
                        "<Channels><Head/><Channel name='shutter'><Icon><Level name='x'/></Icon>"
                        "<Level name='open' start='0' end='9'><Note/></Level></Channel>"
                        "</Channels></Model>"}
        << 1 << "shutter:5(open=5)"
        << "shutter"
        << ";" << 0 << open << 1;
    // The reader finds a Model at any depth, not only as the root.
    QTest::newRow("a model inside another element") << QStringList {"<Show><Models>"
        + model("M", head, "<Channel name='iris'/>") + "</Models></Show>"}
                                                    << 1 << "iris:12"
                                                    << "iris"
                                                    << ";" << 0 << open << 1;
    // Both models are read, but only B, the last, gets the default wheel, so the registry holds
    // one wheel.
    QTest::newRow("two models in one text: the last gets the default wheel")
        << QStringList {"<Show>" + model("A", head, "<Channel name='iris'/>")
               + model("B", head, "<Channel name='prism'/>") + "</Show>"}
        << 2 << "prism:10"
        << ""
        << ";" << 0 << open << 1;
    // A text without Model, an empty one and one that is not XML add no profile and no wheel, so
    // gobosMax stays 0.
    QTest::newRow("no model changes nothing")
        << QStringList {"<Fixture><Name>M</Name></Fixture>", "", "not xml"} << 0 << ""
        << ""
        << "" << 0 << "" << 0;
    // The text stops inside strobe's attribute: dimmer and shutter's open level are kept, strobe
    // is dropped, and the model still gets its default wheel.
    QTest::newRow("a text broken half-way keeps what came before")
        << QStringList {"<Model name='M'><View>" + head
               + "</View><Channels><Channel name='dimmer'/>"
                 "<Channel name='shutter'><Level name='open' start='0' end='9'/>"
                 "<Level name='strobe' sta"}
        << 1 << "dimmer:6 shutter:5(open=5)"
        << "dimmer shutter"
        << ";" << 0 << open << 1;
    // The stray </Channels> ends the reading after iris, so prism is never reached.
    QTest::newRow("a wrong end tag stops the reading")
        << QStringList {model("M", head, "<Channel name='iris'></Channels><Channel name='prism'/>")}
        << 1 << "iris:12"
        << "iris"
        << ";" << 0 << open << 1;
}

void TestStagescopeModels::modelTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(int, profiles);
    // One FileManager for all texts of a row, so its registry grows from text to text.
    FileManager files;
    ProfileList list;
    for (const QString &text : std::as_const(texts))
        files.readModel(text, list);

    QCOMPARE(int(list.size()), profiles);
    QTEST(wheelsDump(files), "wheels");
    QTEST(files.getNbGobosMax(), "gobosMax");
    // Rows without a profile check only the registry and gobosMax.
    if (list.empty())
        return;
    // The profile read last is the last added, or the only one.
    const Profile &profile = *list.back();
    QTEST(channelsDump(profile), "channels");
    QTEST(capsDump(profile), "caps");
    QTEST(colorsDump(profile), "colors");
    QTEST(profile.atlasWheel(), "atlasWheel");
    // channelCount must agree with the size of the channel list it reports.
    QCOMPARE(profile.channelCount(), int(profile.channels().size()));
}

void TestStagescopeModels::viewFields()
{
    FileManager files;
    ProfileList list;
    // Mirror maps to the "scanner" path and power 5 to 1.7. The pan and tilt amplitudes are read
    // as signed numbers; colour and shape are taken as written.
    files.readModel("<Model name='Spot_16ch'><View>"
                    "<Type>VIEW_TYPE_MIRROR</Type><Power>VIEW_POWER_5</Power>"
                    "<AnglePan>540</AnglePan><AngleTilt>-270</AngleTilt>"
                    "<AngleBeam>15</AngleBeam><AngleBeamZoom>40</AngleBeamZoom>"
                    "<ReversePan>TRUE</ReversePan><ReverseTilt>true</ReverseTilt>"
                    "<ReverseDimmer>TRUE </ReverseDimmer><ReverseIris>TRUE</ReverseIris>"
                    "<Color>#ff8000</Color><_3DShape>box</_3DShape></View></Model>",
        list);
    QCOMPARE(int(list.size()), 1);
    const Profile &spot = *list.front();
    QCOMPARE(spot.name(), QString("Spot_16ch"));
    QCOMPARE(spot.viewType(), QString("VIEW_TYPE_MIRROR"));
    QCOMPARE(spot.path(), QString("scanner"));
    QCOMPARE(spot.power(), QString("VIEW_POWER_5"));
    QCOMPARE(spot.powerFactor(), 1.7f);
    QCOMPARE(spot.amplitudePan(), 540);
    QCOMPARE(spot.amplitudeTilt(), -270);
    QCOMPARE(spot.angleBeam(), 15);
    QCOMPARE(spot.angleBeamZoom(), 40);
    // Flags are true for "TRUE" only.
    QVERIFY(spot.reversePan());
    // "true" in lower case and "TRUE " with a trailing space both read false.
    QVERIFY(!spot.reverseTilt());
    QVERIFY(!spot.reverseDimmer());
    QVERIFY(spot.reverseIris());
    QCOMPARE(spot.gel(), QString("#ff8000"));
    QCOMPARE(spot.shape3D(), QString("box"));

    // Numbers that are not whole base-10 numbers of 32 bits read as 0.
    files.readModel("<Model name='Bad'><View><AnglePan>12abc</AnglePan>"
                    "<AngleTilt>99999999999</AngleTilt><AngleBeam>0x10</AngleBeam>"
                    "<AngleBeamZoom>2.5</AngleBeamZoom></View><Channels>"
                    "<Channel name='shutter'><Level name='open' start='' end='-'/></Channel>"
                    "</Channels></Model>",
        list);
    // The second text is appended to the same list, so it is read from the back.
    const Profile &bad = *list.back();
    QCOMPARE(bad.amplitudePan(), 0);
    QCOMPARE(bad.amplitudeTilt(), 0);
    QCOMPARE(bad.angleBeam(), 0);
    QCOMPARE(bad.angleBeamZoom(), 0);
    // The first channel is the shutter; its empty start and its "-" end both read as 0.
    const Level *open = bad.channels().front()->level(0);
    QCOMPARE(open->start(), 0);
    QCOMPARE(open->end(), 0);
}

// The mode puts '|' and line breaks into model, mode and level names to show they survive the
// controller's writer, both in one line and indented.
void TestStagescopeModels::controllerOneLineText()
{
    FixtureMode mode;
    mode.model = "Spot|Pro";
    mode.mode = "16ch\nwide";
    mode.viewType = Fixtures::viewTypeFromString("VIEW_TYPE_HEAD_WASH");
    mode.viewPower = Fixtures::viewPowerFromString("VIEW_POWER_4");
    mode.anglePan = 540;
    mode.angleTilt = 270;
    mode.angleBeam = 15;
    mode.angleBeamZoom = 40;
    mode.reverseTilt = true;
    mode.color = QColor(255, 128, 0);
    mode.channels.append(fixtureChannel("pan"));
    mode.channels.append(fixtureChannel("tilt"));
    mode.channels.append(fixtureChannel("color_wheel",
        {fixtureLevel("deep|red", 0, 9), fixtureLevel("two\nlines", 10, 19),
            fixtureLevel("index", 20, 29)}));
    mode.channels.append(fixtureChannel("gobo_wheel",
        {fixtureLevel("gobo_generic/open", 0, 9), fixtureLevel("gobo_a|b/x", 10, 19),
            fixtureLevel("gobo_a|b/x", 20, 29, true)}));
    mode.channels.append(fixtureChannel("zoom"));
    mode.channels.append(fixtureChannel("dimmer"));

    // The one-line form may hold no raw break, must carry the escaped ones and keep '|' as
    // written.
    const QString line = controllerModelLine(mode);
    QVERIFY(!line.contains('\n'));
    QVERIFY(line.contains("&#xa;"));
    QVERIFY(line.contains('|'));
    // Indent 4 spreads the elements over more than ten lines.
    const QString indented = controllerModelLine(mode, 4);
    QVERIFY(indented.count('\n') > 10);

    FileManager fromLine;
    ProfileList lineProfiles;
    fromLine.readModel(line, lineProfiles);
    FileManager fromIndented;
    ProfileList indentedProfiles;
    fromIndented.readModel(indented, indentedProfiles);

    QCOMPARE(int(lineProfiles.size()), 1);
    QCOMPARE(int(indentedProfiles.size()), 1);
    const Profile &profile = *lineProfiles.front();
    // Both forms must read to identical profiles and registries, every field included.
    QCOMPARE(profileDump(profile), profileDump(*indentedProfiles.front()));
    QCOMPARE(wheelsDump(fromLine), wheelsDump(fromIndented));

    QCOMPARE(profile.name(), QString("Spot|Pro_16ch\nwide"));
    // VIEW_TYPE_HEAD_WASH maps to the moving_head_wash path; power 4 gives 1.3.
    QCOMPARE(profile.path(), QString("moving_head_wash"));
    QCOMPARE(profile.gel(), QString("#ff8000"));
    QCOMPARE(profile.powerFactor(), 1.3f);
    // index on the colour wheel is no colour (200), so the two colours sit at 0 and 1. The shaking
    // "gobo_a|b/x" reuses slot 1. Zoom ratio is 40 / 15 = 2.66667.
    QCOMPARE(channelsDump(profile),
        QString("pan:1 tilt:3 color_wheel:7(deep|red=17,two\nlines=17@1:0,index=200) "
                "gobo_wheel:8#2(gobo_generic/open=10,gobo_a|b/x=10@0:1,gobo_a|b/x=11@0:1) "
                "zoom:11*2.66667 dimmer:6"));
    QCOMPARE(colorsDump(profile), QString("deep|red,two\nlines;"));
    // On this wash head the open gobo registers as the wash image.
    QCOMPARE(wheelsDump(fromLine), QString("gobo_generic/wash,gobo_a|b/x"));
}

// The scanner file is copied from the controller's bank into a temporary model folder, and its 6ch
// mode is loaded and then written out as the controller would send it.
void TestStagescopeModels::controllerBankScanner()
{
    // The scanner of the controller's model bank, as the controller's light
    // show answer carries it.
    QTemporaryDir models;
    // Without a usable temporary folder nothing can be copied, so the slot stops here.
    QVERIFY(models.isValid());
    auto patch = std::make_unique<ChannelPatch>();
    // The controller's store is given a cleared patch and a lock of its own.
    patch->clear();
    QReadWriteLock lock;
    Fixtures store(patch.get(), &lock, models.path() + '/');
    store.setInstallationPath("../Corvalux/");
    // copyXML must report success, else loading the model would fail for an unrelated reason.
    QVERIFY(store.copyXML(store.bankPath() + "Luminor/Scanners/Luminor Scan 250.xml",
        models.path() + "/Luminor Scan 250.xml"));
    const FixtureMode *mode = store.loadFixtureModel("Luminor Scan 250", "6ch");
    // A null mode means the 6ch mode could not be loaded and ends the slot.
    QVERIFY(mode);

    FileManager files;
    ProfileList list;
    files.readModel(controllerModelLine(*mode), list);
    QCOMPARE(int(list.size()), 1);
    const Profile &scanner = *list.front();
    QCOMPARE(scanner.name(), QString("Luminor Scan 250_6ch"));
    QCOMPARE(scanner.path(), QString("scanner"));
    QCOMPARE(capsDump(scanner), QString("pan tilt dimmer shutter wheel"));
    // The shaking gobos come after all the still ones and shake their own
    // images: the cross in column 1, the ring in column 2, the bars in 4.
    QCOMPARE(channelsDump(scanner),
        QString("pan:1 tilt:3 "
                "color_wheel:7(white=17,red=17@1:0,orange=17@2:0,yellow=17@3:0,green=17@4:0,"
                "cyan=17@5:0,blue=17@6:0,magenta=17@7:0,cto=17@8:0,rainbow=17@9:0) "
                "gobo_wheel:8#5(gobo_generic/open=10,gobo_basic/cross=10@0:1,"
                "gobo_basic/ring=10@0:2,gobo_basic/star=10@0:3,gobo_basic/bars=10@0:4,"
                "gobo_basic/cross=11@0:1,gobo_basic/ring=11@0:2,gobo_basic/bars=11@0:4) "
                "shutter:5(closed=6,open=5,strobe=7) dimmer:6"));
    // The registry holds the five still images only; the shaking copies add no name.
    QCOMPARE(wheelsDump(files),
        QString("gobo_generic/open,gobo_basic/cross,gobo_basic/ring,gobo_basic/star,"
                "gobo_basic/bars"));
    // Open plus four still gobos makes 5 images on the one wheel.
    QCOMPARE(files.getNbGobosMax(), 5);
    QCOMPARE(scanner.atlasWheel(), 0);
}

// Each expected entry joins id, address, universe, name and model with '|'; a name that itself
// holds '|' makes the entry one field longer, as the first row shows.
void TestStagescopeModels::patchTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("patches"); // id|address|universe|name|model

    // Entities are decoded: "&amp;" becomes '&' and "&#xa;" a line break.
    QTest::newRow("as the controller sends it") << QStringList {
        "<Fixture><Address>12</Address><Universe>2</Universe>"
        "<Name>Front &amp; left|Two&#xa;lines</Name><Model>Wash_2ch</Model>"
        "<Id>101</Id></Fixture>"} << QStringList {"101|12|2|Front & left|Two\nlines|Wash_2ch"};
    QTest::newRow("defaults") << QStringList {"<Fixture><Id>7</Id><Model>M</Model></Fixture>",
        "<Fixture/>"} << QStringList {"7|0|0|???|M", "|0|0|???|"};
    // A repeated child replaces the earlier value: address 5, name B.
    QTest::newRow("a child twice: the later one") << QStringList {
        "<Fixture><Address>1</Address><Name>A</Name><Address>5</Address>"
        "<Name>B</Name></Fixture>"} << QStringList {"|5|0|B|"};
    // "1e2" and a number beyond 32 bits both read as 0.
    QTest::newRow("bad numbers") << QStringList {
        "<Fixture><Address>1e2</Address><Universe>4294967297</Universe>"
        "</Fixture>"} << QStringList {"|0|0|???|"};
    // Fixtures are found at any depth and kept in document order.
    QTest::newRow("fixtures inside another root") << QStringList {
        "<Show><Fixture><Id>1</Id></Fixture><Group><Fixture><Id>2</Id>"
        "</Fixture></Group></Show>"} << QStringList {"1|0|0|???|", "2|0|0|???|"};
    // Extra is skipped with its Id, and only the text before the nested <b> is kept as the name.
    QTest::newRow("unknown children are skipped whole")
        << QStringList {"<Fixture><Extra><Id>9</Id></Extra><Name>N<b>x</b></Name></Fixture>"}
        << QStringList {"|0|0|N|"};
    // The text breaks inside Universe's end tag, so id and address are kept while universe stays
    // 0.
    QTest::newRow("a broken text keeps what came before")
        << QStringList {"<Fixture><Id>3</Id><Address>7</Address><Universe>2</Univ"}
        << QStringList {"3|7|0|???|"};
    // Texts with no Fixture add nothing, leaving the list empty.
    QTest::newRow("no fixture") << QStringList {"<Colors/>", "", "junk"} << QStringList {};
}

void TestStagescopeModels::patchTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, patches);
    // readPatch is static and appends to the list it is given.
    stagescope::PatchList list;
    for (const QString &text : std::as_const(texts))
        FileManager::readPatch(text, list);
    QStringList read;
    for (const auto &patch : list) {
        read << QStringList {patch->id(), QString::number(patch->address()),
            QString::number(patch->universe()), patch->name(), patch->model()}
                    .join('|');
    }
    QCOMPARE(read, patches);
}

void TestStagescopeModels::colorTexts()
{
    stagescope::LightManager lights;
    // Writes each entry as name=r,g,b,a with three significant digits for the colour parts, then
    // sorts them so the hash order of colorTable does not matter.
    auto table = [&lights] {
        QStringList entries;
        const auto &colors = lights.colorTable();
        for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
            const QVector4D c = it.value();
            entries << QString("%1=%2,%3,%4,%5")
                           .arg(it.key())
                           .arg(c.x(), 0, 'g', 3)
                           .arg(c.y(), 0, 'g', 3)
                           .arg(c.z(), 0, 'g', 3)
                           .arg(c.w());
        }
        entries.sort();
        return entries;
    };

    // As the controller sends it.
    lights.onColors("<Colors><Color name=\"blue\">#0000ff</Color>"
                    "<Color name=\"deep/uv\">#7f00ff</Color><Color name=\"red\">red</Color>"
                    "<Color name=\"half\">#80ff0000</Color><Color name=\"bad\">nope</Color>"
                    "<Note name=\"x\">#ffffff</Note></Colors>");
    QCOMPARE(table(),
        (QStringList {
            "bad=0,0,0,1", "blue=0,0,1,1", "deep/uv=0.498,0,1,1", "half=1,0,0,1", "red=1,0,0,1"}));

    // Another root is refused whole.
    lights.onColors("<Colours><Color name=\"blue\">#ffffff</Color></Colours>");
    lights.onColors("<Color name=\"blue\">#ffffff</Color>");
    lights.onColors("");
    QCOMPARE(table().size(), 5);
    QVERIFY(table().contains("blue=0,0,1,1"));

    // A later text replaces its keys and never empties the table.
    lights.onColors("<Colors><Color name=\"blue\">#00ff00</Color>"
                    "<Color name=\"amber\">#ffbf00</Color></Colors>");
    QCOMPARE(table(),
        (QStringList {"amber=1,0.749,0,1", "bad=0,0,0,1", "blue=0,1,0,1", "deep/uv=0.498,0,1,1",
            "half=1,0,0,1", "red=1,0,0,1"}));
    // An empty Colors adds and removes nothing, so six entries remain.
    lights.onColors("<Colors/>");
    QCOMPARE(table().size(), 6);

    // A broken text keeps the entries read before the break.
    lights.onColors("<Colors><Color name=\"cto\">#ffa060</Color><Color name=\"uv\">#40");
    QVERIFY(lights.colorTable().contains("cto"));
    QVERIFY(!lights.colorTable().contains("uv"));
}

void TestStagescopeModels::readerHelpers()
{
    ProfileList list;
    // indexOfProfile gives the first matching index, or the list size when no name matches: 0 for
    // the empty list, 3 for "a" or "" here.
    QCOMPARE(FileManager::indexOfProfile("A", list), 0);
    for (const char *name : {"A", "B", "A"}) {
        list.push_back(std::make_unique<Profile>());
        list.back()->setName(name);
    }
    QCOMPARE(FileManager::indexOfProfile("A", list), 0);
    QCOMPARE(FileManager::indexOfProfile("B", list), 1);
    QCOMPARE(FileManager::indexOfProfile("a", list), 3);
    QCOMPARE(FileManager::indexOfProfile("", list), 3);

    // Each view type maps to its model path; several par-like types share par_can, while unknown
    // types, lower case and the empty name give an empty path.
    const QList<std::pair<const char *, const char *>> paths = {{"VIEW_TYPE_MIRROR", "scanner"},
        {"VIEW_TYPE_HEAD", "moving_head_spot"}, {"VIEW_TYPE_HEAD_WASH", "moving_head_wash"},
        {"VIEW_TYPE_LEDBAR", "led_bar"}, {"VIEW_TYPE_LEDBAR_PANTILT", "led_bar_pantilt"},
        {"VIEW_TYPE_PAR_CAN", "par_can"}, {"VIEW_TYPE_COLOR_CHANGER", "par_can"},
        {"VIEW_TYPE_STROBE", "par_can"}, {"VIEW_TYPE_PARCAN", "par_can"}, {"VIEW_TYPE_NOTHING", ""},
        {"VIEW_TYPE_COLOR_PANEL", ""}, {"VIEW_TYPE_COLOR_TUBE", ""}, {"VIEW_TYPE_COLOR_SPHERE", ""},
        {"view_type_head", ""}, {"", ""}};
    for (const auto &row : paths)
        QCOMPARE(FileManager::pathOfViewType(row.first), QString(row.second));

    const QStringList rgb = {
        "red", "green", "blue", "ured", "ugreen", "ublue", "red_fine", "green_fine", "blue_fine"};
    const QStringList cmy = {"cyan", "magenta", "yellow", "ucyan", "umagenta", "uyellow",
        "cyan_fine", "magenta_fine", "yellow_fine"};
    // With neither family chosen every colour name is kept; with RGB chosen (first flag) only RGB
    // names are, and with CMY chosen (second flag) only CMY names.
    for (const QString &name : rgb + cmy) {
        QVERIFY(FileManager::keepColorChannel(name, false, false));
        QCOMPARE(FileManager::keepColorChannel(name, true, false), rgb.contains(name));
        QCOMPARE(FileManager::keepColorChannel(name, false, true), cmy.contains(name));
    }
    // Names outside both lists are always kept, white and its fine channel included, as is "Red",
    // which the exact match treats as unknown.
    for (const char *name : {"RGB-CMY/cyan", "white", "white_fine", "dimmer", "Red"}) {
        QVERIFY(FileManager::keepColorChannel(name, true, false));
        QVERIFY(FileManager::keepColorChannel(name, false, true));
    }
}

// Creates the application and runs every slot; the moc include is needed because the Q_OBJECT
// class lives in this file.
QTEST_MAIN(TestStagescopeModels)
#include "tst_stagescope_models.moc"
