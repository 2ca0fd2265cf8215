// From DMX frames to light changes: what each channel type and each level
// preset gives the markup, which channels are mapped, and when the markup is
// told to refresh.

#include "Channel.h"
#include "Communication.h"
#include "FakeController.h"
#include "LightManager.h"
#include "Patch.h"
#include "Profile.h"
#include "SceneInfo.h"
#include "SceneManager.h"
#include "SceneSignals.h"

#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <memory>

using stagescope::Channel;
namespace ChannelType = stagescope::ChannelType;
using stagescope::Level;
namespace LevelPreset = stagescope::LevelPreset;
using stagescope::Profile;
using stagescope::SceneManager;

namespace {

// A scene controller linked to a controller of the test, with lights the
// test builds itself from profiles it owns.
struct Rig
{
    // The controller's settings are written before the scene is built, since the scene finds its
    // peer through them as it is made; the refreshDMX signal goes to its own list so that tests
    // can count refreshes apart from the light changes in log.
    Rig()
    {
        controller.writeSettings();
        scene = std::make_unique<SceneManager>();
        scenesignals::recordDmx(scene.get(), &log);
        scenesignals::record(scene.get(), &SceneManager::refreshDMX, "refreshDMX", &refreshes);
    }

    // Levels as "name start end", or "name start end preset" to force one.
    // Gobo channels put their levels on wheel 2, one image each, with 5 as
    // the widest wheel; colour channels name their colours from their levels.
    Profile *profile(const QStringList &channels, const QList<QStringList> &levels = {})
    {
        // The rig's list owns each profile, so the pointer returned stays valid for the rig's
        // life; names run Model_1, Model_2 and so on, one per profile made.
        profiles.push_back(std::make_unique<Profile>());
        Profile *profile = profiles.back().get();
        profile->setName(QStringLiteral("Model_%1").arg(profiles.size()));
        for (int c = 0; c < channels.size(); ++c) {
            auto channel = std::make_unique<Channel>(channels.at(c));
            // Colour channels get wheel 1 or 2 by type, every other type 0; gobo channels are
            // never colour wheels, so at most one of the two branches below applies to a level.
            const int type = channel->type();
            const bool gobo = type == ChannelType::GoboWheel || type == ChannelType::GoboWheel2;
            const int wheel = type == ChannelType::ColorWheel ? 1
                : type == ChannelType::ColorWheel2            ? 2
                                                              : 0;
            if (gobo)
                channel->setGoboMax(5);
            int colors = 0;
            // value() gives an empty list when fewer level lists than channels are passed, so such
            // a channel has no levels at all.
            const QStringList channelLevels = levels.value(c);
            for (int l = 0; l < channelLevels.size(); ++l) {
                // Each level needs at least three space-separated parts: "strobe 201 255" gives
                // the name strobe, start 201 and end 255.
                const QStringList parts = channelLevels.at(l).split(QLatin1Char(' '));
                auto level = std::make_unique<Level>(
                    parts.at(0), parts.at(1).toInt(), parts.at(2).toInt(), type);
                // Rotation levels on a colour wheel are not colours: "wheel_rotate_stop" contains
                // "rotate", so it takes no wheel slot and no colour name.
                if (wheel != 0 && !parts.at(0).contains(QLatin1String("rotate"))) {
                    level->initColorLevel(wheel, parts.at(0));
                    // Split colours take no slot; the others are numbered in order, so with "white
                    // 0 9" and "red 10 19" white gets slot 0 and red slot 1, and both names are
                    // added to the profile's wheel.
                    if (level->preset() != LevelPreset::SplitColor) {
                        level->setWheel(colors++);
                        profile->addWheelColor(wheel, parts.at(0));
                    }
                }
                // Gobo images all go on wheel 2, numbered by the level's position in the list, so
                // "gobo_generic/b" as the second level is image 1.
                if (gobo) {
                    level->setWheel(2);
                    level->setGobo(l);
                }
                // The forced preset is set last, so it overrides whatever initColorLevel chose.
                if (parts.size() > 3)
                    level->setPreset(parts.at(3).toInt());
                channel->addLevel(std::move(level));
            }
            profile->addChannel(std::move(channel));
        }
        profile->setPath(QStringLiteral("moving_head_spot"));
        return profile;
    }

    // The rig keeps the patch because the light only points at it; the DMX map is invalidated
    // after the profile and patch are set, so the next frame is mapped with this light included.
    void light(const QString &id, Profile *profile, int universe, int address)
    {
        patches.push_back(std::make_unique<stagescope::Patch>());
        stagescope::Patch *patch = patches.back().get();
        patch->setId(id);
        patch->setUniverse(universe);
        patch->setAddress(address);
        stagescope::Projecteur *light = scene->getLighting()->createLight(
            id, id, QVector3D(), QVector3D(), QVector3D(1, 1, 1), QColor(Qt::gray));
        light->setProfile(profile);
        light->setPatch(patch);
        scene->getLighting()->invalidateDmxMap();
    }

    // The count of universes, then the end of the show: the gate opens.
    void start(int universes)
    {
        // Logs are cleared after the gate opens, so a test sees only what its own frames cause.
        scene->onLoadNbUnivers(universes);
        scene->onRefreshLight();
        log.clear();
        refreshes.clear();
    }

    // A frame as it comes from the controller, through the link's reader.
    void frame(int universe, const QByteArray &channels)
    {
        // Frames go through the link's datagram reader, so the bytes FakeController builds are
        // parsed as on the wire; universe here counts from 0, so a light patched on universe 1 is
        // fed with frame(0, ...).
        scene->getCommunication()->handleDatagram(FakeController::frame(universe, channels));
    }
    // A full 512-byte universe with the listed values from channel 0 and zeros after: {0, 77} puts
    // 77 in byte 1; values above 127 keep their byte through char.
    static QByteArray channels(std::initializer_list<int> values)
    {
        QByteArray bytes(512, '\0');
        int i = 0;
        for (int value : values)
            bytes[i++] = char(value);
        return bytes;
    }

    // Declared before the scene: the lights point at them until it goes.
    stagescope::ProfileList profiles;
    stagescope::PatchList patches;
    FakeController controller;
    std::unique_ptr<SceneManager> scene;
    QStringList log;
    QStringList refreshes;
};

} // namespace

// Each test builds its own Rig, so no scene, profile or frame history carries over from one test
// to the next.
class TestStagescopeDmx : public QObject
{
    Q_OBJECT

private slots:
    void channelValue_data();
    void channelValue();
    void onlyChangesAreMapped();
    void firstFrameMapsEveryCoveredChannel();
    void overlappingLights();
    void colourWheelRemembersItsLastColour();
    void readDmx_data();
    void readDmx();
    void universeCounts_data();
    void universeCounts();
    void refreshFollowsUniverseZero();
    void refreshEverySecondFrameWhenSlow();
};

// Each row patches one light at universe 1, address 1, with a single channel, sends value on that
// channel and expects exactly the listed signals, in order.
void TestStagescopeDmx::channelValue_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<int>("wheelColors"); // extra colour names of wheel 1
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("expected");

    // wheelColors comes last so that most rows can leave it out, but it is streamed in column
    // order.
    auto row = [](const char *name, const QString &channel, const QStringList &levels, int value,
                   const QStringList &expected, int wheelColors = 0) {
        QTest::newRow(name) << channel << levels << wheelColors << value << expected;
    };

    // By channel type, without levels.
    row("pan", "pan", {}, 100, {"panChanged(0,100)"});
    row("fine pan", "pan_fine", {}, 7, {"panUChanged(0,7)"});
    row("tilt", "tilt", {}, 200, {"tiltChanged(0,200)"});
    row("fine tilt", "utilt", {}, 9, {"tiltUChanged(0,9)"});
    // Plain levels are value / 255: 51 gives 0.2, and the inverted colours give 1 minus that, so
    // magenta at 51 gives 0.8.
    row("dimmer", "dimmer", {}, 51, {"dimmerChanged(0,0.2)"});
    row("zoom", "zoom", {}, 51, {"zoomChanged(0,0.2,1)"});
    row("iris", "iris", {}, 255, {"irisChanged(0,1)"});
    row("red", "red", {}, 51, {"redChanged(0,0.2)"});
    row("blue", "blue", {}, 0, {"blueChanged(0,0)"});
    row("green", "green", {}, 255, {"greenChanged(0,1)"});
    row("white", "white", {}, 102, {"whiteChanged(0,0.4)"});
    row("cyan 0", "cyan", {}, 0, {"cyanChanged(0,1)"});
    row("cyan 255", "cyan", {}, 255, {"cyanChanged(0,0)"});
    row("magenta", "magenta", {}, 51, {"magentaChanged(0,0.8)"});
    row("yellow", "yellow", {}, 255, {"yellowChanged(0,0)"});
    row("frost", "frost", {}, 64, {"frostChanged(0,0.5)"});
    // Rows with an empty list expect no signal at all for that channel and value.
    row("shutter without levels", "shutter", {}, 100, {});
    row("prism", "prism", {}, 100, {});
    row("fine dimmer", "dimmer_fine", {}, 100, {});
    row("unknown function", "smoke", {}, 100, {});

    // Which level decides.
    row("no level holds the value", "dimmer", {"strobe 201 255"}, 100,
        {"dimmerChanged(0,0.392157)"});
    // 100 falls in level "x", which has no preset, yet the row expects the same shutter value as a
    // closed shutter.
    row("level without preset: first preset", "shutter", {"closed 0 9", "open 10 19", "x 20 255"},
        100, {"shutterChanged(0,0)"});
    row("level without preset, continuous type", "pan", {"closed 0 9", "x 10 255"}, 100,
        {"panChanged(0,100)"});

    // By level preset.
    row("dimmer level 255", "dimmer", {"dimmer 0 255"}, 255, {"dimmerChanged(0,1)"});
    row("dimmer level 51", "dimmer", {"dimmer 0 255"}, 51, {"dimmerChanged(0,0.2)"});
    // 100 in the 0–200 dimmer level gives 100 / 200 = 0.5 with the shutter open; values in the
    // strobe level keep the dimmer at 1, and the rows expect 500 at the strobe's start and 50 at
    // its end.
    row("dimmer beside strobe", "dimmer", {"dimmer 0 200", "strobe 201 255"}, 100,
        {"shutterChanged(0,1)", "dimmerChanged(0,0.5)"});
    row("strobe at its end", "dimmer", {"dimmer 0 200", "strobe 201 255"}, 255,
        {"dimmerChanged(0,1)", "shutterChanged(0,50)"});
    row("strobe at its start", "dimmer", {"dimmer 0 200", "strobe 201 255"}, 201,
        {"dimmerChanged(0,1)", "shutterChanged(0,500)"});
    row("strobe alone", "shutter", {"strobe 0 255"}, 255, {"shutterChanged(0,50)"});
    row("closed", "shutter", {"closed 0 9", "open 10 19"}, 5, {"shutterChanged(0,0)"});
    row("open", "shutter", {"closed 0 9", "open 10 19"}, 15, {"shutterChanged(0,1)"});
    row("open beside a dimmer", "shutter", {"open 0 127", "dimmer 128 255"}, 10,
        {"dimmerChanged(0,1)", "shutterChanged(0,1)"});
    row("gobo", "gobo", {"gobo_generic/a 0 9", "gobo_generic/b 10 19"}, 15,
        {"gobosChanged(0,2,1,0,0,5)"});
    row("gobo, second wheel", "gobo2", {"gobo_generic/a 0 9", "gobo_generic/b 10 19"}, 15,
        {"gobosChanged(0,2,1,0,1,5)"});
    // A gobo level forced to preset 10 on a prism channel gives nothing.
    row("gobo on another channel", "prism", {"gobo_generic/a 0 255 10"}, 15, {});
    row("shake", "gobo", {"shake_a 0 255"}, 255, {"gobosChanged(0,2,0,4.1,0,5)"});
    row("shake on another channel", "prism", {"shake_a 0 255"}, 0, {"gobosChanged(0,0,0,1.1,0,0)"});
    row("rotate, start", "gobo_rotate", {"left_rotate 0 255"}, 0, {"gobosRotateChanged(0,1.1,0)"});
    row("rotate, end", "gobo_rotate", {"left_rotate 0 255"}, 255, {"gobosRotateChanged(0,6.1,0)"});
    row("rotate back, second rotation", "gobo_rotate2", {"right_rotate 0 255"}, 255,
        {"gobosRotateChanged(0,-6.1,1)"});
    row("rotation stop, second wheel", "gobo2", {"stop 0 255"}, 3, {"gobosRotateChanged(0,0,1)"});
    row("wheel scroll", "gobo", {"miscellaneous/wheel_rotate_counter_clockwise 0 255"}, 255,
        {"gobosDefilementChanged(0,2,0,0,0,0.17,5)"});
    row("wheel scroll back", "gobo", {"miscellaneous/wheel_rotate_clockwise 0 255"}, 0,
        {"gobosDefilementChanged(0,2,0,0,0,-0.02,5)"});
    row("wheel scroll on another channel", "color",
        {"miscellaneous/wheel_rotate_counter_clockwise 0 255"}, 100, {});
    row("wheel scroll stop, any channel", "color", {"miscellaneous/wheel_rotate_stop 0 255"}, 0,
        {"gobosDefilementChanged(0,0,0,0,0,0,0)"});
    row("colour", "color", {"white 0 9", "red 10 19"}, 15, {"colorChanged(0,-1,1,1)"});
    row("colour, second wheel", "color2", {"white 0 9", "red 10 19"}, 5,
        {"color2Changed(0,-1,0,1)"});
    row("split colour", "color", {"split_2 0 255"}, 100, {});
    row("indexing", "gobo_rotate", {"indexing 0 255"}, 255,
        {"gobosRotateIndexChanged(0,6.28318,0)"});
    // Eight extra colour names on wheel 1 are what the row expects to see as 8 in the signal.
    row("colour scroll", "color", {"wheel_rotate_counter_clockwise 0 255"}, 0,
        {"colorDefilementChanged(0,1.1,8,1)"}, 8);
    row("colour scroll back", "color", {"wheel_rotate_clockwise 0 255"}, 255,
        {"colorDefilementChanged(0,6.1,8,-1)"}, 8);
    row("colour scroll stop", "color", {"wheel_rotate_stop 0 255"}, 9,
        {"colorDefilementChanged(0,0,1,1)"});
    row("unhandled preset", "shutter", {"x 0 255 8"}, 100, {});
    // The row expects 0 for a level whose start equals its end.
    row("range of one value", "shutter", {"dimmer 100 100"}, 100, {"dimmerChanged(0,0)"});
}

void TestStagescopeDmx::channelValue()
{
    QFETCH(QString, channel);
    QFETCH(QStringList, levels);
    QFETCH(int, wheelColors);
    QFETCH(int, value);
    QFETCH(QStringList, expected);

    Rig rig;
    Profile *profile = rig.profile({channel}, {levels});
    // The extra names are added after the profile is built, always to wheel 1.
    for (int i = 0; i < wheelColors; ++i)
        profile->addWheelColor(1, QStringLiteral("colour %1").arg(i));
    rig.light("101", profile, 1, 1);
    rig.start(1);
    rig.frame(0, Rig::channels({value}));
    QCOMPARE(rig.log, expected);
}

// The light covers channels 0 to 2; identical frames give neither signals nor a refresh.
void TestStagescopeDmx::onlyChangesAreMapped()
{
    Rig rig;
    rig.light("101", rig.profile({"dimmer", "pan", "tilt"}), 1, 1);
    rig.start(1);
    rig.frame(0, Rig::channels({0, 0, 0}));
    QCOMPARE(rig.log, (QStringList {"dimmerChanged(0,0)", "panChanged(0,0)", "tiltChanged(0,0)"}));
    QCOMPARE(rig.refreshes.size(), 1);

    rig.log.clear();
    rig.frame(0, Rig::channels({0, 0, 0}));
    QVERIFY(rig.log.isEmpty());
    QCOMPARE(rig.refreshes.size(), 1);

    // A change on a channel no light covers asks for nothing either.
    rig.frame(0, Rig::channels({0, 0, 0, 99}));
    rig.frame(0, Rig::channels({0, 77, 0, 99}));
    QCOMPARE(rig.log, QStringList {"panChanged(0,77)"});
    QCOMPARE(rig.refreshes.size(), 2);
}

// Light 102 at address 511 of universe 2 covers bytes 510 and 511 of frame index 1, both 210 in
// the second frame.
void TestStagescopeDmx::firstFrameMapsEveryCoveredChannel()
{
    Rig rig;
    rig.light("101", rig.profile({"dimmer", "pan"}), 1, 1);
    rig.light("102", rig.profile({"dimmer", "pan"}), 2, 511);
    rig.start(2);
    // 210 is also what the first frame used to be compared with.
    rig.frame(0, Rig::channels({210, 210, 210}));
    QByteArray second(512, char(210));
    rig.frame(1, second);
    QCOMPARE(rig.log,
        (QStringList {"dimmerChanged(0,0.823529)", "panChanged(0,210)", "dimmerChanged(1,0.823529)",
            "panChanged(1,210)"}));

    // A new count starts afresh.
    rig.log.clear();
    // A new universe count forgets the previous frames, so the same frame is mapped again, but
    // only the light on that universe is signalled.
    rig.scene->onLoadNbUnivers(2);
    rig.frame(1, second);
    QCOMPARE(rig.log, (QStringList {"dimmerChanged(1,0.823529)", "panChanged(1,210)"}));
}

// A is light 0, B light 1, C light 2: B's red and green fall on A's bytes 1 and 2, so only its
// blue (102 / 255 = 0.4) is signalled, and byte 4's value of 5 reaches no light; C at address 510
// reads bytes 509 to 511: iris 255 gives 1, frost 0 and white 51 gives 0.2.
void TestStagescopeDmx::overlappingLights()
{
    Rig rig;
    // A covers channels 0 to 2, B 1 to 3 (B's first two are A's), C the
    // last three of the second universe.
    rig.light("A", rig.profile({"dimmer", "pan", "tilt"}), 1, 1);
    rig.light("B", rig.profile({"red", "green", "blue"}), 1, 2);
    rig.light("C", rig.profile({"iris", "frost", "white"}), 2, 510);
    rig.start(2);
    rig.frame(0, Rig::channels({51, 20, 30, 102, 5}));
    QByteArray second(512, '\0');
    second[509] = char(255);
    second[511] = char(51);
    rig.frame(1, second);
    QCOMPARE(rig.log,
        (QStringList {"dimmerChanged(0,0.2)", "panChanged(0,20)", "tiltChanged(0,30)",
            "blueChanged(1,0.4)", "irisChanged(2,1)", "frostChanged(2,0)", "whiteChanged(2,0.2)"}));
}

// Colours are ten values wide: 25 is colour2 and 55 colour5; the expected signals carry the
// previous colour then the current one, with -1 before any, so 25 then 55 gives (-1,2) then (2,5),
// while the second wheel goes (-1,0) then (0,3).
void TestStagescopeDmx::colourWheelRemembersItsLastColour()
{
    Rig rig;
    QStringList colours;
    for (int i = 0; i < 6; ++i)
        colours << QStringLiteral("colour%1 %2 %3").arg(i).arg(i * 10).arg(i * 10 + 9);
    rig.light("101", rig.profile({"color", "color2"}, {colours, colours}), 1, 1);
    rig.start(1);
    rig.frame(0, Rig::channels({25, 0}));
    rig.frame(0, Rig::channels({55, 0}));
    rig.frame(0, Rig::channels({55, 35}));
    QCOMPARE(rig.log,
        (QStringList {"colorChanged(0,-1,2,1)", "color2Changed(0,-1,0,1)", "colorChanged(0,2,5,1)",
            "color2Changed(0,0,3,1)"}));
}

// Universes here count from 1; the byte read is address + index and the low byte is address +
// index16, with index16 0 giving no low byte. Before any frame the expected values carry 181 in
// the high byte, so filled is 46336; anything out of range reads 0.
void TestStagescopeDmx::readDmx_data()
{
    QTest::addColumn<int>("universe");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("index16");
    QTest::addColumn<bool>("afterFrame");
    QTest::addColumn<int>("expected");

    const int filled = 181 << 8;
    QTest::newRow("before any frame") << 1 << 0 << 0 << 0 << false << filled;
    QTest::newRow("16 bits before any frame") << 1 << 0 << 0 << 1 << false << (filled | 181);
    QTest::newRow("last byte") << 2 << 0 << 511 << 0 << false << filled;
    // Address 4 + index 1 reads byte 5 (0x12) and address 4 + index16 2 reads byte 6 (0x34),
    // giving 0x1234.
    QTest::newRow("from a frame") << 1 << 4 << 1 << 2 << true << 0x1234;
    QTest::newRow("fine channel only from 1") << 1 << 4 << 1 << 0 << true << 0x1200;
    QTest::newRow("past the end") << 2 << 0 << 512 << 0 << false << 0;
    QTest::newRow("fine channel past the end") << 2 << 0 << 0 << 512 << false << 0;
    QTest::newRow("universe 0") << 0 << 0 << 0 << 0 << false << 0;
    QTest::newRow("negative address") << 1 << -1 << 0 << 0 << false << 0;
    QTest::newRow("huge") << INT_MAX << INT_MAX << INT_MAX << INT_MAX << false << 0;
    QTest::newRow("huge negative") << INT_MIN << INT_MIN << INT_MIN << 0 << false << 0;
}

void TestStagescopeDmx::readDmx()
{
    QFETCH(int, universe);
    QFETCH(int, address);
    QFETCH(int, index);
    QFETCH(int, index16);
    QFETCH(bool, afterFrame);
    QFETCH(int, expected);
    Rig rig;
    rig.light("101", rig.profile({"dimmer"}), 1, 1);
    rig.start(2);
    if (afterFrame)
        rig.frame(0, Rig::channels({0, 0, 0, 0, 0, 0x12, 0x34}));
    QCOMPARE(rig.scene->readDmx(universe, address, index, index16), expected);
}

// Counts from 0 to 256 are taken as sent; 257, negative and oversized counts all leave 0.
void TestStagescopeDmx::universeCounts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("count");

    QTest::newRow("two") << QByteArray("UNIVERSES|2") << 2;
    QTest::newRow("none") << QByteArray("UNIVERSES|0") << 0;
    QTest::newRow("as many as a byte names") << QByteArray("UNIVERSES|256") << 256;
    QTest::newRow("one too many") << QByteArray("UNIVERSES|257") << 0;
    QTest::newRow("negative") << QByteArray("UNIVERSES|-1") << 0;
    QTest::newRow("past memory") << QByteArray("UNIVERSES|2000000000") << 0;
}

// Light 102 sits on universe 256, which is frame index 255, the last one a count of 256 includes.
void TestStagescopeDmx::universeCounts()
{
    QFETCH(QByteArray, line);
    QFETCH(int, count);
    Rig rig;
    rig.light("101", rig.profile({"dimmer"}), 1, 1);
    rig.light("102", rig.profile({"dimmer"}), 256, 1);
    rig.start(1);
    // The line is sent only after the scene's first request reaches the fake controller, and the
    // spy waits until the count is handled.
    QVERIFY(rig.controller.waitRequests(1));
    QSignalSpy counted(rig.scene->getCommunication(), &stagescope::Communication::SendUniverses);
    rig.controller.sendLines({line});
    QVERIFY(counted.wait());
    QCOMPARE(rig.scene->getNbUnivers(), count);

    // Only universes inside the count are mapped.
    rig.frame(0, Rig::channels({255}));
    rig.frame(255, Rig::channels({255}));
    // The frame just past the count must not be mapped; with a count of 256 that index would be
    // 256, which is not sent.
    if (count < 256)
        rig.frame(count, Rig::channels({51}));
    QStringList expected;
    if (count > 0)
        expected << "dimmerChanged(0,1)";
    if (count == 256)
        expected << "dimmerChanged(1,1)";
    QCOMPARE(rig.log, expected);
    // With any count the first universe holds 255 from the frame above, read as 255 in the high
    // byte.
    QCOMPARE(rig.scene->readDmx(1, 0, 0, 0), count > 0 ? 255 << 8 : 0);
}

// A refresh is asked for only with a frame of universe 0, and only when some signal was given
// since the last one.
void TestStagescopeDmx::refreshFollowsUniverseZero()
{
    Rig rig;
    rig.light("101", rig.profile({"dimmer", "prism"}), 1, 1);
    rig.light("102", rig.profile({"dimmer"}), 2, 1);
    rig.start(2);
    rig.frame(0, Rig::channels({1}));
    QCOMPARE(rig.refreshes.size(), 1);
    // A change that gives no signal asks for no refresh.
    rig.frame(0, Rig::channels({1, 50}));
    QCOMPARE(rig.refreshes.size(), 1);
    // A change on universe 1 is announced with the next frame of universe 0.
    rig.frame(1, Rig::channels({1}));
    QCOMPARE(rig.refreshes.size(), 1);
    rig.frame(0, Rig::channels({1}));
    QCOMPARE(rig.refreshes.size(), 2);
    // Five frames of universe 0 with a new dimmer each add five refreshes: 2 + 5 = 7.
    for (int value = 10; value < 15; ++value)
        rig.frame(0, Rig::channels({value}));
    QCOMPARE(rig.refreshes.size(), 7);
}

// With the high frame rate off, six changing frames still give six signals but only three
// refreshes, one every second frame.
void TestStagescopeDmx::refreshEverySecondFrameWhenSlow()
{
    Rig rig;
    rig.light("101", rig.profile({"dimmer"}), 1, 1);
    rig.start(1);
    rig.scene->getSceneInfo()->setFpsHigh(false);
    for (int value = 10; value < 16; ++value)
        rig.frame(0, Rig::channels({value}));
    QCOMPARE(rig.log.size(), 6);
    QCOMPARE(rig.refreshes.size(), 3);
}

QTEST_GUILESS_MAIN(TestStagescopeDmx)
#include "tst_stagescope_dmx.moc"
