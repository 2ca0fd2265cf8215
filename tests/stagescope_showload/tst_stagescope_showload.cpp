// Loading the light show the controller sends: lights and their spots, the
// show's folder, reloading on the controller's request, and what the markup
// is told along the way. The controller is played by the test on loopback.

#include "Communication.h"
#include "FakeController.h"
#include "FileManager.h"
#include "LightManager.h"
#include "Patch.h"
#include "SceneInfo.h"
#include "SceneManager.h"
#include "SceneSignals.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using stagescope::SceneManager;

namespace {

struct Fixture
{
    QByteArray id;
    int universe = 1;
    int address = 1;
    QByteArray model = "Spot_3ch";
};

const QByteArray kSpot = "MODEL|<Model name=\"Spot_3ch\"><View><Type>VIEW_TYPE_HEAD</Type></View>"
                         "<Channels><Channel name=\"dimmer\"/><Channel name=\"pan\"/>"
                         "<Channel name=\"tilt\"/></Channels></Model>";
// A model with no 3D body: its fixtures get no light.
const QByteArray kBodiless = "MODEL|<Model name=\"Hazer_1ch\"><View><Type>VIEW_TYPE_NOTHING</Type>"
                             "</View><Channels><Channel name=\"dimmer\"/></Channels></Model>";

QList<QByteArray> showLines(const QByteArray &name, const QList<Fixture> &fixtures)
{
    QList<QByteArray> lines {"LIGHTSHOW|" + name, "UNIVERSES|2", kSpot, kBodiless};
    for (const Fixture &fixture : fixtures) {
        lines << "FIXTURE|<Fixture><Address>" + QByteArray::number(fixture.address)
                + "</Address><Universe>" + QByteArray::number(fixture.universe)
                + "</Universe><Name>Light " + fixture.id + "</Name><Model>" + fixture.model
                + "</Model><Id>" + fixture.id + "</Id></Fixture>";
    }
    lines << "COLORS|<Colors><Color name=\"red\">#ff0000</Color></Colors>"
          << "END_LIGHTSHOW";
    return lines;
}

QString home()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
        + QStringLiteral("/Corvalux_II/");
}

} // namespace

class TestStagescopeShowLoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newLightsLineUp();
    void storedPlacementKeepsItsSpot();
    void reloadKeepsTheScene();
    void changeOfShowAsksFirst();
    void changeOfShowWithoutChanges();
    void fixtureWithoutModel();
    void removedLightStillExistsForTheMarkup();
    void emptyNameKeepsLightsAndLeavesNoSaveFolder();
    void unusableNames_data();
    void unusableNames();
    void endWithoutLights();

private:
    // Sends a show and waits for its end (the greeting that follows it).
    void load(const QByteArray &name, const QList<Fixture> &fixtures);
    // Placements as the show's fixtures file would give them, read right
    // after the show's scene is loaded.
    void storePlacements(const QList<QPair<QString, QVector3D>> &placements);
    QList<QVector3D> lightPositions() const;
    QStringList lightIds() const;
    QStringList placementIds() const;

    std::unique_ptr<FakeController> m_controller;
    std::unique_ptr<SceneManager> m_scene;
    stagescope::LightManager *m_lighting = nullptr;
    QStringList m_log;
    int m_hellos = 0;
};

void TestStagescopeShowLoad::init()
{
    QDir(home()).removeRecursively();
    m_log.clear();
    m_hellos = 0;
    m_controller = std::make_unique<FakeController>();
    m_controller->writeSettings();
    m_scene = std::make_unique<SceneManager>();
    m_lighting = m_scene->getLighting();
    scenesignals::recordScene(m_scene.get(), &m_log);
    QVERIFY(m_controller->waitRequests(1));
}

void TestStagescopeShowLoad::cleanup()
{
    m_scene.reset();
    m_controller.reset();
}

void TestStagescopeShowLoad::load(const QByteArray &name, const QList<Fixture> &fixtures)
{
    m_controller->sendLines(showLines(name, fixtures));
    ++m_hellos;
    QVERIFY(QTest::qWaitFor(
        [this] { return m_controller->datagrams.count("STAGESCOPE|HELLO|") == m_hellos; }, 5000));
}

void TestStagescopeShowLoad::storePlacements(const QList<QPair<QString, QVector3D>> &placements)
{
    connect(m_scene.get(), &SceneManager::sceneLoaded, this, [this, placements] {
        for (const auto &[id, position] : placements)
            m_lighting->addFixtureRecord(id, "Stored " + id, position, QVector3D(0, 90, 0),
                QVector3D(2, 2, 2), QColor(10, 20, 30));
    });
}

QList<QVector3D> TestStagescopeShowLoad::lightPositions() const
{
    QList<QVector3D> positions;
    for (const auto &light : m_lighting->lights())
        positions << light->position();
    return positions;
}

QStringList TestStagescopeShowLoad::lightIds() const
{
    QStringList ids;
    for (const auto &light : m_lighting->lights())
        ids << light->id();
    return ids;
}

QStringList TestStagescopeShowLoad::placementIds() const
{
    QStringList ids;
    for (const auto &record : m_lighting->placements())
        ids << record->id();
    return ids;
}

void TestStagescopeShowLoad::newLightsLineUp()
{
    QVERIFY(m_scene->getAllGobos().isNull());
    // The markup finds each new light by the id in currentLight.
    QList<int> numbers;
    connect(m_scene.get(), &SceneManager::addLight, this,
        [&] { numbers << m_lighting->findIdInProjecteur(m_lighting->currentLight()); });

    load("Show A", {{"101"}, {"102", 1, 4}, {"103", 2, 1}});
    QCOMPARE(m_log,
        (QStringList {
            "sceneLoaded()", "addLight()", "addLight()", "addLight()", "refreshAllGobos(2,1)"}));
    QCOMPARE(numbers, (QList<int> {0, 1, 2}));
    QCOMPARE(lightIds(), (QStringList {"101", "102", "103"}));
    QCOMPARE(lightPositions(), (QList<QVector3D> {{-3, 3, 0}, {-2.5f, 3, 0}, {-2, 3, 0}}));
    QCOMPARE(placementIds(), (QStringList {"101", "102", "103"}));
    QCOMPARE(m_lighting->colorId("102"), QColor(100, 100, 100));
    QCOMPARE(m_lighting->fixtureAddress(1), 4);
    QCOMPARE(m_lighting->fixtureUnivers(2), 2);
    QVERIFY(m_lighting->colorTable().contains("red"));

    QCOMPARE(m_scene->getNameShow(), QStringLiteral("  Show A"));
    QCOMPARE(m_scene->getFileManager()->getPathSave(), home() + "LightShows/Show A/Stagescope/");
    QVERIFY(QFileInfo(m_scene->getFileManager()->getPathSave()).isDir());
    QVERIFY(m_scene->getCommunication()->isDmxAccepted());
    // One wheel per model, one image each.
    QCOMPARE(m_scene->getAllGobos().size(), QSize(128, 256));
}

void TestStagescopeShowLoad::storedPlacementKeepsItsSpot()
{
    storePlacements({{"102", {-2.5f, 3, 0}}, {"999", {7, 7, 7}}});
    load("Show A", {{"101"}, {"102", 1, 4}, {"103", 1, 7}});
    QCOMPARE(lightPositions(), (QList<QVector3D> {{-3, 3, 0}, {-2.5f, 3, 0}, {-2, 3, 0}}));
    const stagescope::Projecteur *stored = m_lighting->getLight(1);
    QCOMPARE(stored->name(), QStringLiteral("Stored 102"));
    QCOMPARE(stored->rotation(), QVector3D(0, 90, 0));
    QCOMPARE(stored->scale(), QVector3D(2, 2, 2));
    // The placement of a fixture the show no longer has is dropped, and the
    // scene needs saving.
    QCOMPARE(placementIds(), (QStringList {"102", "101", "103"}));
    QCOMPARE(m_log.last(), QStringLiteral("necessiteSave()"));
}

void TestStagescopeShowLoad::reloadKeepsTheScene()
{
    load("Show A", {{"101"}, {"102", 1, 4}});
    m_lighting->setPositionId("101", QVector3D(1, 2, 3));
    m_log.clear();

    m_controller->command("RELOAD_FIXTURES");
    QVERIFY(m_controller->waitRequests(2));
    QVERIFY(!m_scene->getCommunication()->isDmxAccepted());
    load("Show A", {{"101"}, {"102", 1, 4}});
    QCOMPARE(
        m_log, (QStringList {"resetLight()", "addLight()", "addLight()", "refreshAllGobos(2,1)"}));
    QCOMPARE(lightPositions(), (QList<QVector3D> {{1, 2, 3}, {-2.5f, 3, 0}}));
    QVERIFY(m_scene->getCommunication()->isDmxAccepted());
}

void TestStagescopeShowLoad::changeOfShowAsksFirst()
{
    storePlacements({{"101", {5, 5, 5}}});
    load("Show A", {{"101"}, {"102", 1, 4}});
    m_lighting->setPositionId("101", QVector3D(1, 2, 3));
    m_scene->setPathModified(true);
    m_log.clear();

    m_controller->command("CHANGE_LIGHTSHOW");
    QVERIFY(QTest::qWaitFor([this] { return !m_log.isEmpty(); }, 5000));
    QCOMPARE(m_log, QStringList {"confirmationSave(Show A)"});
    QVERIFY(!m_scene->getCommunication()->isDmxAccepted());
    QTest::qWait(100);
    QCOMPARE(m_controller->requests(), 1);
    QCOMPARE(m_lighting->getNbLights(), 2);

    // The user answered; the controller switched away and back meanwhile.
    m_scene->reinitlightContinue();
    QCOMPARE(m_log.last(), QStringLiteral("resetLight()"));
    QCOMPARE(m_lighting->getNbLights(), 0);
    QVERIFY(m_lighting->placements().empty());
    QVERIFY(m_controller->waitRequests(2));

    // The answer names the same show: its files are read again, so the
    // lights stand where the files put them, not at the spots of new lights.
    m_log.clear();
    load("Show A", {{"101"}, {"102", 1, 4}});
    QCOMPARE(m_log.first(), QStringLiteral("sceneLoaded()"));
    QCOMPARE(lightPositions(), (QList<QVector3D> {{5, 5, 5}, {-3, 3, 0}}));
}

void TestStagescopeShowLoad::changeOfShowWithoutChanges()
{
    load("Show A", {{"101"}});
    m_log.clear();
    m_controller->command("CHANGE_LIGHTSHOW");
    QVERIFY(m_controller->waitRequests(2));
    QCOMPARE(m_log, QStringList {"resetLight()"});
    QCOMPARE(m_lighting->getNbLights(), 0);
    QCOMPARE(m_scene->getNameShow(), QStringLiteral("  "));

    load("Show B", {{"201"}});
    QCOMPARE(lightIds(), QStringList {"201"});
    QCOMPARE(m_scene->getFileManager()->getPathSave(), home() + "LightShows/Show B/Stagescope/");
}

void TestStagescopeShowLoad::fixtureWithoutModel()
{
    storePlacements({{"104", {1, 1, 1}}, {"105", {2, 2, 2}}});
    load("Show A",
        {{"101"}, {"104", 1, 10, "Nobody_1ch"}, {"105", 1, 20, "Hazer_1ch"}, {"102", 1, 4}});
    QCOMPARE(lightIds(), (QStringList {"101", "102"}));
    QCOMPARE(int(m_scene->getPatches().size()), 4);
    QVERIFY(!m_log.contains("removeLight()"));
    QCOMPARE(placementIds(), (QStringList {"101", "102"}));
    QCOMPARE(m_log.last(), QStringLiteral("necessiteSave()"));
}

void TestStagescopeShowLoad::removedLightStillExistsForTheMarkup()
{
    // Two entries of one id: the first light takes the second entry, the
    // second light has none and goes at the end of the show.
    int lightsSeen = -1;
    QString nameSeen;
    connect(m_scene.get(), &SceneManager::removeLight, this, [&] {
        lightsSeen = m_lighting->getNbLights();
        nameSeen = m_lighting->getLightNameId(m_lighting->currentLight());
    });
    load("Show A", {{"101"}, {"101", 1, 4}});
    QCOMPARE(m_log.count("removeLight()"), 1);
    QCOMPARE(lightsSeen, 2);
    QCOMPARE(nameSeen, QStringLiteral("Light 101"));
    QCOMPARE(m_lighting->getNbLights(), 1);
    QCOMPARE(m_lighting->fixtureAddress(0), 4);
}

void TestStagescopeShowLoad::emptyNameKeepsLightsAndLeavesNoSaveFolder()
{
    load("Show A", {{"101"}, {"102", 2, 511}});
    const QString showFolder = m_scene->getFileManager()->getPathSave();
    m_scene->getSceneInfo()->setIntensity(0.9f);
    m_log.clear();

    QSignalSpy loaded(m_scene.get(), &SceneManager::sceneLoaded);
    m_controller->sendLines({"LIGHTSHOW|"});
    QVERIFY(loaded.wait());
    QCOMPARE(m_log, QStringList {"sceneLoaded()"});
    QCOMPARE(m_scene->getSceneInfo()->getIntensity(), 0.5f);
    QCOMPARE(m_lighting->getNbLights(), 2);
    QCOMPARE(m_scene->getNameShow(), QStringLiteral("  Show A"));
    // The show left kept its settings; this scene has nowhere to be saved.
    QVERIFY(QFileInfo::exists(showFolder + "Stagescope.ini"));
    QVERIFY(m_scene->getFileManager()->getPathSave().isEmpty());

    // The gate is still open: frames reach the lights of the old show,
    // whose models and patch entries must still be there.
    QStringList dmx;
    scenesignals::recordDmx(m_scene.get(), &dmx);
    m_controller->sendFrame(0, QByteArray(1, char(255)));
    QByteArray second(512, '\0');
    second[511] = char(7);
    m_controller->sendFrame(1, second);
    QVERIFY(QTest::qWaitFor([&] { return dmx.size() == 5; }, 5000));
    QCOMPARE(dmx,
        (QStringList {"dimmerChanged(0,1)", "panChanged(0,0)", "tiltChanged(0,0)",
            "dimmerChanged(1,0)", "panChanged(1,7)"}));

    // The next show with a name replaces them.
    load("Show B", {{"201"}});
    QCOMPARE(lightIds(), QStringList {"201"});
}

void TestStagescopeShowLoad::unusableNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("parent") << QByteArray("..");
    QTest::newRow("outside") << QByteArray("../x");
    QTest::newRow("below") << QByteArray("a/b");
    QTest::newRow("backslash") << QByteArray("..\\x");
    QTest::newRow("drive") << QByteArray("C:x");
}

void TestStagescopeShowLoad::unusableNames()
{
    QFETCH(QByteArray, name);
    load("Show A", {{"101"}});
    m_log.clear();
    load(name, {{"101"}, {"102", 1, 4}});
    QCOMPARE(m_log.first(), QStringLiteral("sceneLoaded()"));
    QVERIFY(m_scene->getFileManager()->getPathSave().isEmpty());
    QCOMPARE(QDir(home()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        (QStringList {"LightShows", "param.ini"}));
    QCOMPARE(QDir(home() + "LightShows").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList {"Show A"});
}

void TestStagescopeShowLoad::endWithoutLights()
{
    load("Empty show", {});
    QCOMPARE(m_log, QStringList {"sceneLoaded()"});
    QVERIFY(!m_scene->getCommunication()->isDmxAccepted());
    QVERIFY(m_scene->getAllGobos().isNull());
    QCOMPARE(m_controller->datagrams, QList<QByteArray> {"STAGESCOPE|HELLO|"});
}

QTEST_GUILESS_MAIN(TestStagescopeShowLoad)
#include "tst_stagescope_showload.moc"
