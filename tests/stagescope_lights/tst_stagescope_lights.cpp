// The visualiser's lights: the light list, the stored placements, the DMX
// channel lookup and the answers the markup reads.

#include "Channel.h"
#include "FileManager.h"
#include "LightManager.h"
#include "Patch.h"
#include "Profile.h"

#include <QJSEngine>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <climits>

using stagescope::Channel;
using stagescope::LightManager;
using stagescope::Patch;
using stagescope::Profile;
using stagescope::Projecteur;

namespace {

// A light show as the loader leaves it: profiles and patch entries in the
// scene controller's lists, lights pointing at them.
struct Show
{
    // The Show owns profiles and patches, and lights keep raw pointers into them. Because these
    // members are declared before lights, they are destroyed after it, so no light outlives what
    // it points at.
    stagescope::ProfileList profiles;
    stagescope::PatchList patches;
    LightManager lights;

    // Channels get positions in list order starting at 0, which are the positions the channel
    // tests compare against.
    Profile *profile(const QString &name, const QStringList &channels)
    {
        profiles.push_back(std::make_unique<Profile>());
        Profile *profile = profiles.back().get();
        profile->setName(name);
        for (const QString &channel : channels)
            profile->addChannel(std::make_unique<Channel>(channel));
        return profile;
    }

    // Lights are created at the origin with unit scale and grey colour. A universe of 0 or less
    // leaves the light without a patch entry. Otherwise a patch with the light's id, universe and
    // address is stored in patches and attached to it.
    Projecteur *light(const QString &id, Profile *profile, int universe, int address)
    {
        Projecteur *light = lights.createLight(
            id, "Light " + id, QVector3D(), QVector3D(), QVector3D(1, 1, 1), QColor(Qt::gray));
        light->setProfile(profile);
        if (universe > 0) {
            patches.push_back(std::make_unique<Patch>());
            Patch *patch = patches.back().get();
            patch->setId(id);
            patch->setUniverse(universe);
            patch->setAddress(address);
            light->setPatch(patch);
        }
        return light;
    }

    // These fixed values are the ones the placements test reads back. The name defaults to "Light
    // " plus the id, matching what light() gives createLight.
    void place(const QString &id, const QString &name = QString())
    {
        lights.addFixtureRecord(id, name.isEmpty() ? "Light " + id : name, QVector3D(1, 2, 3),
            QVector3D(0, 90, 0), QVector3D(2, 2, 2), QColor(10, 20, 30));
    }

    // Ids come in list order, so comparisons also check the order the manager keeps.
    QStringList lightIds() const
    {
        QStringList ids;
        for (const auto &light : lights.lights())
            ids << light->id();
        return ids;
    }

    // Placement ids also come in list order, which can differ from the light list.
    QStringList placementIds() const
    {
        QStringList ids;
        for (const auto &record : lights.placements())
            ids << record->id();
        return ids;
    }
};

} // namespace

class TestStagescopeLights : public QObject
{
    Q_OBJECT

private slots:
    void findDmxChannel_data();
    void findDmxChannel();
    void getColor_data();
    void getColor();
    void removeLight();
    void placements();
    void dropOrphanPlacements();
    void lightAnswers();
    void lightsOutOfRange_data();
    void lightsOutOfRange();
    void resetAndReinit();
    void lightsStayOwnedByTheManager();
};

// Index and universe are zero-based: index 0 of universe 0 is address 1 of universe 1. A covers
// indices 0 to 7 and B covers 4 to 9, so they overlap on 4 to 7. C starts at index 509 and only
// three of its six channels fit before 512. Position is the channel's place in its profile, and
// type is the value expected in the type output.
void TestStagescopeLights::findDmxChannel_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("universe");
    QTest::addColumn<QString>("light"); // id; empty for none
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("type");

    // A: universe 1 from 1, 8 channels; B: universe 1 from 5, 6 channels;
    // C: universe 2 from 510, 6 channels.
    QTest::newRow("first channel") << 0 << 0 << "A" << 0 << 1;
    QTest::newRow("overlap: the light created first") << 5 << 0 << "A" << 5 << 12;
    QTest::newRow("last of the first light") << 7 << 0 << "A" << 7 << 34;
    // Index 8 minus B's start of 4 gives position 4.
    QTest::newRow("second light") << 8 << 0 << "B" << 4 << 18;
    QTest::newRow("last of the second light") << 9 << 0 << "B" << 5 << 19;
    QTest::newRow("past both") << 10 << 0 << "" << 0 << 0;
    QTest::newRow("before the end of a universe") << 508 << 1 << "" << 0 << 0;
    QTest::newRow("end of a universe, first") << 509 << 1 << "C" << 0 << 13;
    // Index 511 minus C's start of 509 gives position 2; C's remaining three channels would fall
    // past the universe.
    QTest::newRow("end of a universe, last") << 511 << 1 << "C" << 2 << 14;
    QTest::newRow("no spill into the next universe") << 0 << 2 << "" << 0 << 0;
    QTest::newRow("nor from it") << 2 << 2 << "" << 0 << 0;
    QTest::newRow("other universe") << 509 << 0 << "" << 0 << 0;
    QTest::newRow("negative index") << -1 << 0 << "" << 0 << 0;
    // E sits at universe 1, address 60, but has no profile, so it matches nothing.
    QTest::newRow("light without model skipped") << 60 << 0 << "" << 0 << 0;
}

void TestStagescopeLights::findDmxChannel()
{
    QFETCH(int, index);
    QFETCH(int, universe);
    QFETCH(QString, light);
    QFETCH(int, position);
    QFETCH(int, type);

    Show show;
    Profile *spot = show.profile(
        "Spot", {"pan", "tilt", "dimmer", "shutter", "zoom", "iris", "prism", "frost"});
    Profile *wash = show.profile("Wash", {"red", "green", "blue", "white", "cyan", "magenta"});
    show.light("A", spot, 1, 1);
    show.light("B", wash, 1, 5);
    show.light("C", wash, 2, 510);
    // Looked at by every search that finds nothing before them.
    show.light("D", spot, 0, 0); // no patch
    show.light("E", nullptr, 1, 60); // no model

    // The sentinel -7 shows that a failed search leaves both outputs untouched.
    int number = -7;
    int foundType = -7;
    const Channel *channel = show.lights.findDmxChannel(index, universe, number, foundType);
    if (light.isEmpty()) {
        QVERIFY(!channel);
        QCOMPARE(number, -7);
        QCOMPARE(foundType, -7);
        return;
    }
    QVERIFY(channel);
    // number is the light's index in the manager's list.
    QCOMPARE(show.lights.getLightId(number), light);
    const Profile *profile = show.lights.getLight(number)->profile();
    // The returned pointer must be the profile's own channel object at that position.
    QCOMPARE(channel, profile->channel(position));
    QCOMPARE(foundType, type);
}

// numRoue picks the wheel, light is the light's index, and numCouleur picks a name on that wheel.
// The colour is then looked up by name in the table given to onColors.
void TestStagescopeLights::getColor_data()
{
    QTest::addColumn<int>("numRoue");
    QTest::addColumn<int>("light");
    QTest::addColumn<int>("numCouleur");
    QTest::addColumn<QVector4D>("color");

    const QVector4D white(1, 1, 1, 1);
    // Wheel 2 has five names, so index 7 wraps to 7 mod 5 = 2, which is w3 and maps to green.
    QTest::newRow("wheel 2, round the wheel") << 2 << 0 << 7 << QVector4D(0, 1, 0, 1);
    QTest::newRow("wheel 2, third") << 2 << 0 << 2 << QVector4D(0, 1, 0, 1);
    QTest::newRow("name missing from the table") << 2 << 0 << 0 << white;
    // A negative index gives the wheel's last name, w5, which is blue.
    QTest::newRow("negative: the last name") << 2 << 0 << -2 << QVector4D(0, 0, 1, 1);
    QTest::newRow("wheel 1") << 1 << 0 << 0 << QVector4D(1, 0, 0, 1);
    // Wheel 3 is read as wheel 1. Index 2 wraps to 0 on its two names, which is red.
    QTest::newRow("any other wheel is wheel 1") << 3 << 0 << 2 << QVector4D(1, 0, 0, 1);
    QTest::newRow("model without colours") << 1 << 1 << 0 << white;
    QTest::newRow("light without model") << 1 << 2 << 0 << white;
    QTest::newRow("light number -1") << 1 << -1 << 0 << white;
    QTest::newRow("light number past the list") << 1 << 3 << 0 << white;
}

void TestStagescopeLights::getColor()
{
    QFETCH(int, numRoue);
    QFETCH(int, light);
    QFETCH(int, numCouleur);
    QFETCH(QVector4D, color);

    Show show;
    Profile *wheels = show.profile("Wheels", {"color_wheel"});
    wheels->addWheelColor(1, "red");
    wheels->addWheelColor(1, "amber");
    for (const char *name : {"w1", "w2", "w3", "w4", "w5"})
        wheels->addWheelColor(2, name);
    show.light("A", wheels, 1, 1);
    show.light("B", show.profile("Plain", {"dimmer"}), 1, 20);
    show.light("C", nullptr, 1, 30);
    // The table maps names to hex colours. getColor returns them as 0 to 1 components with alpha
    // 1, and gives white for anything unresolved.
    show.lights.onColors("<Colors><Color name='red'>#ff0000</Color>"
                         "<Color name='w3'>#00ff00</Color><Color name='w5'>#0000ff</Color>"
                         "</Colors>");

    QCOMPARE(show.lights.getColor(numRoue, light, numCouleur), color);
}

// Removing a light also removes the placement with the same id. A placement with no light, X,
// stays.
void TestStagescopeLights::removeLight()
{
    Show show;
    Profile *profile = show.profile("Spot", {"dimmer"});
    show.light("A", profile, 1, 1);
    show.light("B", profile, 1, 2);
    show.light("C", profile, 1, 3);
    show.place("B");
    show.place("A");
    show.place("X");

    // Joined by id: the lists run in different orders.
    show.lights.removeLight(0);
    QCOMPARE(show.lightIds(), (QStringList {"B", "C"}));
    QCOMPARE(show.placementIds(), (QStringList {"B", "X"}));
    QCOMPARE(show.lights.getLightId(0), QString("B"));

    // A light without placement; numbers outside the list change nothing.
    show.lights.removeLight(1);
    show.lights.removeLight(1);
    show.lights.removeLight(-1);
    QCOMPARE(show.lightIds(), QStringList {"B"});
    QCOMPARE(show.placementIds(), (QStringList {"B", "X"}));
}

// A placement is keyed by id. The first record of an id wins, and a missing id reads as defaults.
void TestStagescopeLights::placements()
{
    Show show;
    show.place("7", "Front");
    // A second placement of an id changes nothing, whatever it holds.
    show.lights.addFixtureRecord(
        "7", "Back", QVector3D(9, 9, 9), QVector3D(9, 9, 9), QVector3D(9, 9, 9), Qt::red);
    QCOMPARE(show.placementIds(), QStringList {"7"});
    QCOMPARE(show.lights.getLightNameId("7"), QString("Front"));
    QCOMPARE(show.lights.positionId("7"), QVector3D(1, 2, 3));
    QCOMPARE(show.lights.rotationId("7"), QVector3D(0, 90, 0));
    QCOMPARE(show.lights.scaleId("7"), QVector3D(2, 2, 2));
    QCOMPARE(show.lights.colorId("7"), QColor(10, 20, 30));

    // Answers for an id without placement.
    QCOMPARE(show.lights.getLightNameId("8"), QString());
    QCOMPARE(show.lights.positionId("8"), QVector3D(0, 0, 0));
    QCOMPARE(show.lights.rotationId("8"), QVector3D(0, 0, 0));
    QCOMPARE(show.lights.scaleId("8"), QVector3D(1, 1, 1));
    // The default colour for a missing id is an opaque grey of 100, 100, 100.
    QCOMPARE(show.lights.colorId("8"), QColor(100, 100, 100));
    QCOMPARE(show.lights.colorId("8").alpha(), 255);

    show.lights.setPositionId("7", QVector3D(4, 5, 6));
    show.lights.setRotationId("7", QVector3D(0, 0, 45));
    show.lights.setScaleId("7", QVector3D(3, 3, 3));
    show.lights.setColorId("7", Qt::blue);
    // Setting a field for an id with no placement does not create a record.
    show.lights.setPositionId("8", QVector3D(4, 5, 6));
    const auto &record = *show.lights.placements().front();
    QCOMPARE(record.position(), QVector3D(4, 5, 6));
    QCOMPARE(record.rotation(), QVector3D(0, 0, 45));
    QCOMPARE(record.scale(), QVector3D(3, 3, 3));
    QCOMPARE(record.color(), QColor(Qt::blue));
    QCOMPARE(show.placementIds(), QStringList {"7"});

    // By name, each look-up is logged as obsolete.
    const char *obsolete = "OBSOLETE --------- light manager find with name : Front";
    QTest::ignoreMessage(QtDebugMsg, obsolete);
    show.lights.setScale("Front", QVector3D(5, 5, 5));
    QTest::ignoreMessage(QtDebugMsg, obsolete);
    QCOMPARE(show.lights.scale("Front"), QVector3D(5, 5, 5));
    const char *missing = "OBSOLETE --------- light manager find with name : Nobody";
    for (int i = 0; i < 4; ++i)
        QTest::ignoreMessage(QtDebugMsg, missing);
    QCOMPARE(show.lights.position("Nobody"), QVector3D(0, 0, 0));
    QCOMPARE(show.lights.rotation("Nobody"), QVector3D(0, 0, 0));
    QCOMPARE(show.lights.scale("Nobody"), QVector3D(1, 1, 1));
    QCOMPARE(show.lights.color("Nobody"), QColor(100, 100, 100));

    // Removing an id that has no placement does nothing.
    show.lights.removeFixtureRecord("8");
    show.lights.removeFixtureRecord("7");
    QVERIFY(show.lights.placements().empty());
}

// Placements whose id matches no light are dropped, and survivors keep their own order. The first
// call removes X and Y but returns false; the second, with nothing to drop, returns true.
void TestStagescopeLights::dropOrphanPlacements()
{
    Show show;
    Profile *profile = show.profile("Spot", {"dimmer"});
    show.place("A");
    show.place("X");
    show.place("B");
    show.place("Y");
    show.light("B", profile, 1, 1);
    show.light("A", profile, 1, 2);

    QVERIFY(!show.lights.dropOrphanPlacements());
    QCOMPARE(show.placementIds(), (QStringList {"A", "B"}));
    QVERIFY(show.lights.dropOrphanPlacements());
    QCOMPARE(show.placementIds(), (QStringList {"A", "B"}));
}

void TestStagescopeLights::lightAnswers()
{
    Show show;
    stagescope::FileManager files;
    // The model is read from markup into show.profiles, and the later checks read its view
    // settings back through the lights. Its channel positions are pan 0, tilt 1, dimmer 2 and iris
    // 3.
    files.readModel("<Model name='Spot_9ch'><View><Type>VIEW_TYPE_HEAD</Type>"
                    "<Power>VIEW_POWER_6</Power><AnglePan>540</AnglePan>"
                    "<AngleTilt>270</AngleTilt><AngleBeam>12</AngleBeam>"
                    "<ReversePan>TRUE</ReversePan><ReverseIris>TRUE</ReverseIris>"
                    "<Color>#ff8000</Color></View><Channels><Channel name='pan'/>"
                    "<Channel name='tilt'/><Channel name='dimmer'/><Channel name='iris'/>"
                    "</Channels></Model>",
        show.profiles);
    Profile *spot = show.profiles.back().get();
    // The wheel number is set on the light itself, not on the profile.
    show.light("A", spot, 3, 17)->setNumRoue(4);
    show.light("B", spot, 1, 1);
    show.light("C", show.profile("Gel", {"dimmer"}), 1, 40);
    // "no colour" is not a colour name, so the Gel light's getGelatine is an invalid QColor.
    show.profiles.back()->setGel("no colour");

    LightManager &lights = show.lights;
    QCOMPARE(lights.getNbLights(), 3);
    QCOMPARE(lights.getLightName(0), QString("Light A"));
    QCOMPARE(lights.findIdInProjecteur("B"), 1);
    QCOMPARE(lights.findIdInProjecteur("Z"), -1);
    QCOMPARE(lights.getLightFromId("B"), lights.getLight(1));
    QVERIFY(!lights.getLightFromId("Z"));
    QVERIFY(lights.hasLightWithId("C"));
    QVERIFY(!lights.hasLightWithId("Z"));
    QVERIFY(lights.isPatched(0));

    QCOMPARE(lights.fixtureUnivers(0), 3);
    QCOMPARE(lights.fixtureAddress(0), 17);
    // An index past the three lights gives -1 for the universe.
    QCOMPARE(lights.fixtureUnivers(3), -1);
    QCOMPARE(lights.profileName(1), QString("Spot_9ch"));
    QCOMPARE(lights.path(0), QString("moving_head_spot"));
    QCOMPARE(lights.amplitudePan(0), 540);
    QCOMPARE(lights.getLight(0)->amplitudePan(), 540);
    QCOMPARE(lights.amplitudeTilt(0), 270);
    QCOMPARE(lights.angleBeam(0), 12);
    QVERIFY(lights.reversePan(0) && lights.reverseIris(0));
    QVERIFY(!lights.reverseTilt(0) && !lights.reverseDimmer(0));
    QVERIFY(lights.hasPan(0) && lights.hasTilt(0) && lights.hasDimmer(0) && lights.hasIris(0));
    QVERIFY(!lights.hasShutter(0) && !lights.hasTrichro(0) && !lights.hasWheelColor(0));
    QCOMPARE(lights.getChannel(0, "iris"), 3);
    // A channel the profile lacks gives 0.
    QCOMPARE(lights.getChannel(0, "zoom"), 0);
    QCOMPARE(lights.getPower(0), 2.0f);
    QCOMPARE(lights.getNumRoue(0), 4);
    QCOMPARE(lights.getGelatine(0), QColor(255, 128, 0));
    QVERIFY(!lights.getGelatine(2).isValid());

    // The path belongs to the model: every light of it follows.
    lights.setPath(1, "scanner");
    QCOMPARE(lights.path(0), QString("scanner"));
    QCOMPARE(lights.path(2), QString());
}

// The rows cover -1, the count itself (2), and both int extremes.
void TestStagescopeLights::lightsOutOfRange_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("count") << 2;
    QTest::newRow("max") << INT_MAX;
    QTest::newRow("min") << INT_MIN;
}

// Every accessor must return a neutral value for a bad index, and the two setters must change
// nothing.
void TestStagescopeLights::lightsOutOfRange()
{
    QFETCH(int, index);
    Show show;
    Profile *profile = show.profile("Spot", {"pan", "dimmer"});
    profile->setPath("moving_head_spot");
    profile->addWheelColor(1, "red");
    show.light("A", profile, 1, 1);
    show.light("B", profile, 1, 3);
    LightManager &lights = show.lights;

    QCOMPARE(lights.getLightName(index), QString());
    QCOMPARE(lights.getLightId(index), QString());
    QCOMPARE(lights.path(index), QString());
    QCOMPARE(lights.profileName(index), QString());
    QCOMPARE(lights.amplitudePan(index), 0);
    QCOMPARE(lights.amplitudeTilt(index), 0);
    QCOMPARE(lights.angleBeam(index), 0);
    QVERIFY(!lights.reversePan(index) && !lights.reverseTilt(index));
    QVERIFY(!lights.reverseIris(index) && !lights.reverseDimmer(index));
    QVERIFY(!lights.hasPan(index) && !lights.hasTilt(index) && !lights.hasDimmer(index));
    QVERIFY(!lights.hasIris(index) && !lights.hasShutter(index));
    QVERIFY(!lights.hasTrichro(index) && !lights.hasWheelColor(index));
    QCOMPARE(lights.getChannel(index, "dimmer"), 0);
    QCOMPARE(lights.getColor(1, index, 0), QVector4D(1, 1, 1, 1));
    QCOMPARE(lights.getPower(index), 0.0f);
    QCOMPARE(lights.fixtureUnivers(index), -1);
    QCOMPARE(lights.fixtureAddress(index), 0);
    QVERIFY(!lights.getGelatine(index).isValid());
    QVERIFY(!lights.isPatched(index));
    QVERIFY(!lights.getLight(index));
    QCOMPARE(lights.getNumRoue(index), 0);

    lights.setPath(index, "scanner");
    lights.removeLight(index);
    QCOMPARE(show.lightIds(), (QStringList {"A", "B"}));
    // The profile's path is untouched by the out-of-range setPath.
    QCOMPARE(profile->path(), QString("moving_head_spot"));
}

// A light is created from a record and the current light is set. The manager is then cleared three
// ways: onReinit and resetLights(false) keep placements, while resetLights(true) also drops them.
// currentLightChanged must never fire through any of it.
void TestStagescopeLights::resetAndReinit()
{
    Show show;
    Profile *profile = show.profile("Spot", {"dimmer"});
    QSignalSpy changed(&show.lights, &LightManager::currentLightChanged);

    stagescope::FixtureRecord record(
        "Front", "A", QVector3D(1, 2, 3), QVector3D(4, 5, 6), QVector3D(7, 8, 9), QColor(Qt::red));
    Projecteur *light = show.lights.createLightFromRecord(record);
    QCOMPARE(light->name(), QString("Front"));
    QCOMPARE(light->id(), QString("A"));
    QCOMPARE(light->position(), QVector3D(1, 2, 3));
    QCOMPARE(light->rotation(), QVector3D(4, 5, 6));
    QCOMPARE(light->scale(), QVector3D(7, 8, 9));
    QCOMPARE(light->color(), QColor(Qt::red));
    // Both last-colour fields start at -1.
    QCOMPARE(light->lastColor(), -1);
    QCOMPARE(light->lastColor2(), -1);
    QVERIFY(!light->patched());
    QVERIFY(!light->patch());
    // patched() follows the patch pointer. It is cleared again so the light does not keep the
    // address of this stack Patch, which is destroyed before the Show.
    Patch patch;
    light->setPatch(&patch);
    QVERIFY(light->patched());
    light->setPatch(nullptr);
    QVERIFY(!light->patched());

    show.place("A");
    show.light("B", profile, 1, 1);
    // The markup writes a number; it is kept as text, and never announced.
    QVERIFY(show.lights.setProperty("currentLight", 0));
    QCOMPARE(show.lights.currentLight(), QString("0"));
    show.lights.setCurrentLight("B");

    show.lights.onReinit();
    QCOMPARE(show.lights.getNbLights(), 0);
    QCOMPARE(show.lights.currentLight(), QString());
    QCOMPARE(show.placementIds(), QStringList {"A"});

    show.light("B", profile, 1, 1);
    show.lights.setCurrentLight("B");
    show.lights.resetLights(false);
    QCOMPARE(show.lights.getNbLights(), 0);
    QCOMPARE(show.lights.currentLight(), QString());
    QCOMPARE(show.placementIds(), QStringList {"A"});

    show.light("B", profile, 1, 1);
    show.lights.resetLights(true);
    QCOMPARE(show.lights.getNbLights(), 0);
    QVERIFY(show.lights.placements().empty());
    QCOMPARE(changed.count(), 0);
}

// Lights handed to a script engine stay owned by the manager. The script reads 360 from the pan
// amplitude, adds 1 for the found light and 1 for the null miss, giving 362.
void TestStagescopeLights::lightsStayOwnedByTheManager()
{
    Show show;
    Profile *profile = show.profile("Spot", {"dimmer"});
    profile->setAmplitudePan(360);
    show.light("A", profile, 1, 1);
    QPointer<Projecteur> light = show.lights.getLight(0);

    QJSEngine engine;
    // CppOwnership keeps the engine from deleting the manager when its wrapper is collected.
    QJSEngine::setObjectOwnership(&show.lights, QJSEngine::CppOwnership);
    engine.globalObject().setProperty("lighting", engine.newQObject(&show.lights));
    const QJSValue result = engine.evaluate("var pan = lighting.getLight(0).amplitudePan();"
                                            "var byId = lighting.getLightFromId('A');"
                                            "var none = lighting.getLightFromId('Z');"
                                            "pan + (byId ? 1 : 0) + (none === null ? 1 : 0)");
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    QCOMPARE(result.toInt(), 362);

    // Dropping the script's references frees nothing of the manager's.
    engine.evaluate("pan = undefined; byId = undefined;");
    engine.collectGarbage();
    // This runs any pending deleteLater, so a light the engine had scheduled for deletion would be
    // gone before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(light);
    // The manager's list must still hold the very same object the QPointer tracks.
    QCOMPARE(show.lights.getLight(0), light.data());
}

// QTEST_MAIN supplies main(), and the moc include builds the meta-object for the test class
// declared in this file.
QTEST_MAIN(TestStagescopeLights)
#include "tst_stagescope_lights.moc"
