// Loading the light show the controller sends: lights and their spots, the
// show's folder, reloading on the controller's request, and what the markup
// is told along the way. The controller is played by the test on loopback.

#include "Communication.h"
#include "ElementManager.h"
#include "FakeController.h"
#include "FileManager.h"
#include "Groupe.h"
#include "GroupeModel.h"
#include "LightManager.h"
#include "Patch.h"
#include "SceneInfo.h"
#include "SceneManager.h"
#include "SceneSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpSocket>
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

const QString kStillLoading = QStringLiteral(
    "The light show is still loading: nothing was saved. Save again once it has loaded.");
const QStringList kSceneFiles {"Stagescope.ini", "groups.xml", "objects.xml", "fixtures.xml"};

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
    void questionHoldsTheScene_data();
    void questionHoldsTheScene();
    void changeOfShowWithoutChanges();
    void fixtureWithoutModel();
    void removedLightStillExistsForTheMarkup();
    void unusableNames_data();
    void unusableNames();
    void endWithoutLights();
    void saveWhileLoadingWritesNothing_data();
    void saveWhileLoadingWritesNothing();

private:
    // Sends a show and waits for its end (the greeting that follows it).
    void load(const QByteArray &name, const QList<Fixture> &fixtures);
    // Placements as the show's fixtures file would give them, read right
    // after the show's scene is loaded.
    void storePlacements(const QList<QPair<QString, QVector3D>> &placements);
    QList<QVector3D> lightPositions() const;
    QStringList lightIds() const;
    QStringList placementIds() const;
    // The bytes of the scene files in the show's folder, by name.
    QHash<QString, QByteArray> sceneFiles(const QString &folder) const;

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

QHash<QString, QByteArray> TestStagescopeShowLoad::sceneFiles(const QString &folder) const
{
    QHash<QString, QByteArray> files;
    for (const QString &name : kSceneFiles) {
        QFile file(folder + name);
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("none"));
    }
    return files;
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

void TestStagescopeShowLoad::questionHoldsTheScene_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// While the user is asked whether to save show A's scene, the controller
// re-patches its new show B and B's lines arrive: A stays on view until the
// answer, a Yes writes A's edit into A's files, and B loads after.
void TestStagescopeShowLoad::questionHoldsTheScene()
{
    QFETCH(bool, save);
    load("Show A", {{"101"}});
    const QString folderA = m_scene->getFileManager()->getPathSave();
    QVERIFY(m_scene->save());
    const auto savedA = sceneFiles(folderA);
    m_scene->getElements()->addElement("crate_1", QVector3D(1, 0, 2), {}, {}, {1, 1, 1},
        QColor(1, 2, 3), "../Stagescope/elements/objects/crate.obj", "crate", {});
    m_scene->setObjectsModified(true);
    m_log.clear();

    m_controller->command("CHANGE_LIGHTSHOW");
    m_controller->command("RELOAD_FIXTURES");
    // Datagrams are read in order: once the selection is seen, the reload
    // was handled.
    m_controller->command("SELECT_FIXTURE|101|0");
    QVERIFY(QTest::qWaitFor([this] { return m_log.contains("select(101)"); }, 5000));
    QCOMPARE(m_log, (QStringList {"confirmationSave(Show A)", "select(101)"}));

    // B's answer reaches the socket and waits there.
    const QList<QByteArray> showB = showLines("Show B", {{"201"}, {"202", 1, 4}});
    m_controller->sendLines(showB);
    qint64 bytesB = 0;
    for (const QByteArray &line : showB)
        bytesB += line.size() + 2;
    auto *socket = m_scene->getCommunication()->findChild<QTcpSocket *>();
    QVERIFY(socket);
    QVERIFY(QTest::qWaitFor([&] { return socket->bytesAvailable() == bytesB; }, 5000));
    QCOMPARE(m_controller->requests(), 1);
    QCOMPARE(m_scene->getNameShow(), QStringLiteral("  Show A"));
    QCOMPARE(m_scene->getFileManager()->getPathSave(), folderA);
    QCOMPARE(m_scene->getElements()->getNbElements(), 1);
    QCOMPARE(lightIds(), QStringList {"101"});
    QVERIFY(!m_scene->showLoading());

    // The answer, as the window gives it: saved or not, then the reload.
    if (save)
        QVERIFY(m_scene->save());
    m_scene->reinitlightContinue();
    const QByteArray objectsA = sceneFiles(folderA).value("objects.xml");
    QCOMPARE(objectsA.contains("crate_1"), save);
    if (!save)
        QCOMPARE(objectsA, savedA.value("objects.xml"));

    // The lines that waited are read, and one request goes out for the
    // reload and the change together.
    ++m_hellos;
    QVERIFY(QTest::qWaitFor(
        [this] { return m_controller->datagrams.count("STAGESCOPE|HELLO|") == m_hellos; }, 5000));
    QCOMPARE(m_scene->getNameShow(), QStringLiteral("  Show B"));
    const QString folderB = m_scene->getFileManager()->getPathSave();
    QCOMPARE(folderB, home() + "LightShows/Show B/Stagescope/");
    QCOMPARE(lightIds(), (QStringList {"201", "202"}));
    QCOMPARE(m_scene->getElements()->getNbElements(), 0);
    QVERIFY(m_controller->waitRequests(2));
    load("Show B", {{"201"}, {"202", 1, 4}});
    QCOMPARE(m_controller->requests(), 2);
    QCOMPARE(lightIds(), (QStringList {"201", "202"}));
    QVERIFY(m_scene->getCommunication()->isDmxAccepted());

    // Nothing of A's went into B.
    QVERIFY(m_scene->save());
    QVERIFY(!sceneFiles(folderB).value("objects.xml").contains("crate_1"));
    QCOMPARE(sceneFiles(folderA).value("objects.xml"), objectsA);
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

void TestStagescopeShowLoad::unusableNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("colon") << QByteArray("Live: 1");
    QTest::newRow("parent") << QByteArray("..");
    QTest::newRow("outside") << QByteArray("../x");
    QTest::newRow("below") << QByteArray("a/b");
    QTest::newRow("backslash") << QByteArray("..\\x");
    QTest::newRow("drive") << QByteArray("C:x");
}

// A show whose name cannot be a folder is still a show: it replaces the
// lights and the scene, is reloaded like any other, and writes nothing.
void TestStagescopeShowLoad::unusableNames()
{
    QFETCH(QByteArray, name);
    load("Show A", {{"101"}, {"102", 1, 4}});
    m_scene->getSceneInfo()->setIntensity(0.9f);
    QVERIFY(m_scene->save());
    const QString showA = m_scene->getFileManager()->getPathSave();
    const auto saved = sceneFiles(showA);
    m_log.clear();

    load(name, {{"101"}, {"102", 1, 4}, {"103", 1, 7}});
    QCOMPARE(m_log.first(), QStringLiteral("sceneLoaded()"));
    QCOMPARE(lightIds(), (QStringList {"101", "102", "103"}));
    QCOMPARE(lightPositions(), (QList<QVector3D> {{-3, 3, 0}, {-2.5f, 3, 0}, {-2, 3, 0}}));
    QCOMPARE(m_scene->getSceneInfo()->getIntensity(), 0.5f);
    QVERIFY(m_scene->getFileManager()->getPathSave().isEmpty());
    QVERIFY(!m_scene->save());
    QVERIFY(m_scene->getCommunication()->isDmxAccepted());

    // The controller re-patched: the lights come back where they stood.
    m_lighting->setPositionId("102", QVector3D(1, 2, 3));
    m_controller->command("RELOAD_FIXTURES");
    QVERIFY(m_controller->waitRequests(2));
    load(name, {{"101"}, {"102", 1, 4}});
    QCOMPARE(lightIds(), (QStringList {"101", "102"}));
    QCOMPARE(lightPositions(), (QList<QVector3D> {{-3, 3, 0}, {1, 2, 3}}));

    // Frames reach the lights of this show.
    QStringList dmx;
    scenesignals::recordDmx(m_scene.get(), &dmx);
    m_controller->sendFrame(0, QByteArray(4, char(255)));
    QVERIFY(QTest::qWaitFor([&] { return dmx.size() == 6; }, 5000));
    QCOMPARE(dmx.first(), QStringLiteral("dimmerChanged(0,1)"));
    QCOMPARE(dmx.at(3), QStringLiteral("dimmerChanged(1,1)"));

    // Nothing was written anywhere, not even into the show left before.
    load("Show B", {{"201"}});
    QCOMPARE(sceneFiles(showA), saved);
    QCOMPARE(QDir(home()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        (QStringList {"LightShows", "param.ini"}));
    QCOMPARE(QDir(home() + "LightShows").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        (QStringList {"Show A", "Show B"}));
}

void TestStagescopeShowLoad::endWithoutLights()
{
    load("Empty show", {});
    QCOMPARE(m_log, QStringList {"sceneLoaded()"});
    QVERIFY(!m_scene->getCommunication()->isDmxAccepted());
    QVERIFY(m_scene->getAllGobos().isNull());
    QCOMPARE(m_controller->datagrams, QList<QByteArray> {"STAGESCOPE|HELLO|"});
}

void TestStagescopeShowLoad::saveWhileLoadingWritesNothing_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("midAnswer");
    QTest::newRow("change, before the answer") << QByteArray("CHANGE_LIGHTSHOW") << false;
    QTest::newRow("change, scene read") << QByteArray("CHANGE_LIGHTSHOW") << true;
    QTest::newRow("reload, before the answer") << QByteArray("RELOAD_FIXTURES") << false;
    QTest::newRow("reload, scene read") << QByteArray("RELOAD_FIXTURES") << true;
}

// From the controller's reload request until the show is complete the light
// list is being rebuilt: a save then would write the placements of the
// lights built so far, none at first.
void TestStagescopeShowLoad::saveWhileLoadingWritesNothing()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, midAnswer);
    const QList<Fixture> fixtures {{"101"}, {"102", 1, 4}, {"103", 2, 1}};
    load("Show A", fixtures);
    m_lighting->setPositionId("101", QVector3D(1, 2, 3));
    m_lighting->setPositionId("103", QVector3D(-4, 0.5f, 2));
    // A large scene, so that reading it again takes a while.
    auto *elements = m_scene->getElements();
    for (int i = 0; i < 4000; ++i) {
        elements->addElement(QString("box%1").arg(i), QVector3D(i % 50, 0, i / 50), {}, {},
            {1, 1, 1}, QColor(1, 2, 3), "../Stagescope/elements/objects/box.obj", "box", {});
    }
    for (int i = 0; i < 2000; ++i) {
        m_scene->getGroupeModel()->append(new stagescope::Groupe(
            QString("group%1").arg(i), {}, QString("box%1|box%2|").arg(i).arg(i + 2000)));
    }
    QVERIFY(m_scene->save());
    const QString folder = m_scene->getFileManager()->getPathSave();
    const auto saved = sceneFiles(folder);
    QVERIFY(saved.value("fixtures.xml").contains("Position=\"1|2|-3\""));
    QVERIFY(!m_scene->showLoading());

    QSignalSpy loading(m_scene.get(), &SceneManager::showLoadingChanged);
    QSignalSpy noticed(m_scene.get(), &SceneManager::noticesChanged);
    m_controller->command(command);
    QVERIFY(m_controller->waitRequests(2));
    QVERIFY(m_scene->showLoading());
    QList<QByteArray> lines = showLines("Show A", fixtures);
    if (midAnswer) {
        // The scene and the models are read, the fixtures are yet to come.
        m_controller->sendLines(lines.mid(0, 4));
        lines = lines.mid(4);
        QVERIFY(QTest::qWaitFor([this] { return m_scene->getProfiles().size() == 2; }, 5000));
    }

    QVERIFY(!m_scene->save());
    QCOMPARE(noticed.count(), 1);
    QCOMPARE(m_scene->takeNotices(), QStringList {kStillLoading});
    QVERIFY(m_scene->takeNotices().isEmpty());
    QCOMPARE(sceneFiles(folder), saved);

    m_controller->sendLines(lines);
    ++m_hellos;
    QVERIFY(QTest::qWaitFor(
        [this] { return m_controller->datagrams.count("STAGESCOPE|HELLO|") == m_hellos; }, 5000));
    QVERIFY(!m_scene->showLoading());
    QCOMPARE(loading.count(), 2);
    QCOMPARE(lightPositions(), (QList<QVector3D> {{1, 2, 3}, {-2.5f, 3, 0}, {-4, 0.5f, 2}}));
    QVERIFY(m_scene->save());
    QCOMPARE(sceneFiles(folder).value("fixtures.xml"), saved.value("fixtures.xml"));
    QVERIFY(m_scene->takeNotices().isEmpty());
}

QTEST_GUILESS_MAIN(TestStagescopeShowLoad)
#include "tst_stagescope_showload.moc"
