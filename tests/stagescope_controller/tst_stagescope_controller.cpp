// The visualiser's core against the controller's own core in one process:
// the light show it answers with, the greeting, the frames of the faders and
// of the generator routed to the visualiser, selections both ways and the
// controller's quit.

#include "App.h"
#include "AppForm.h"
#include "FadersForm.h"
#include "Fixtures.h"
#include "GeneratorForm.h"
#include "GeneratorPoint.h"
#include "TwoDViewForm.h"

#include "Communication.h"
#include "FileManager.h"
#include "LightManager.h"
#include "SceneManager.h"
#include "SceneSignals.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "TestConfig.h"
#include <memory>

using stagescope::SceneManager;

namespace {

FixtureMode makeMode()
{
    FixtureMode mode;
    mode.model = "Spot";
    mode.mode = "3ch";
    mode.viewType = 1;
    for (const char *name : {"dimmer", "pan", "tilt"}) {
        FixtureChannel channel;
        channel.name = name;
        mode.channels.append(channel);
    }
    Fixtures::analyseModeChannels(&mode);
    return mode;
}

Fixture makeFixture(
    const QString &id, const QString &name, int universe, int address, FixtureMode *mode)
{
    Fixture fixture;
    fixture.id = id;
    fixture.name = name;
    fixture.universe = qint16(universe);
    fixture.address = qint16(address);
    fixture.start = qint16(universe * 512 + address - 513);
    fixture.mode = mode;
    return fixture;
}

} // namespace

class TestStagescopeController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showArrivesAndFramesFollow();
    void fadersForTheVisualiserOnly();
    void generatorFramesReachTheVisualiser();
    void selectionsBothWays();
    void controllerQuits();
    void quitterEndsThePeer();
    void controllerEndsThenSaveWrites();

private:
    QTemporaryDir m_data;
    AppConfig m_config;
    std::unique_ptr<App> m_app;
    std::unique_ptr<SceneManager> m_scene;
    QStringList m_dmx;
    QStringList m_log;
};

void TestStagescopeController::initTestCase()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    QVERIFY(m_data.isValid());
}

void TestStagescopeController::init()
{
    m_dmx.clear();
    m_log.clear();
    m_config = testConfig(m_data.path());
    m_app = std::make_unique<App>(application(), nullptr, m_config);
    // The ports its servers bound.
    m_config = m_app->config();
    Fixtures *fixtures = m_app->fixtures();
    FixtureMode *mode = fixtures->cacheMode(makeMode());
    fixtures->addFixture(makeFixture("101", "Front", 1, 1, mode));
    fixtures->addFixture(makeFixture("102", "Back", 2, 510, mode));
    m_app->updateNbUniverses();

    // The visualiser finds the controller through the shared settings file.
    const QString home
        = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/Corvalux_II/";
    QDir().mkpath(home);
    QSettings settings(home + "param.ini", QSettings::IniFormat);
    settings.setValue("Stagescope/AddressIP", "127.0.0.1");
    settings.setValue("Stagescope/PortTCP", m_config.extAppPort);
    settings.setValue("Stagescope/PortUDP", m_config.stagescopePort);
    settings.sync();

    m_scene = std::make_unique<SceneManager>();
    scenesignals::recordDmx(m_scene.get(), &m_dmx);
    scenesignals::recordScene(m_scene.get(), &m_log);
    QVERIFY(m_scene->getCommunication()->isConnected());
    // The greeting that follows the show reaches the controller.
    QTRY_VERIFY(m_app->stagescopeConnected());
    QVERIFY(m_app->stagescopeUsesIds());
}

void TestStagescopeController::cleanup()
{
    m_scene.reset();
    m_app.reset();
}

void TestStagescopeController::showArrivesAndFramesFollow()
{
    QCOMPARE(m_scene->getNameShow(), QStringLiteral("  ") + m_app->lightShowName());
    QCOMPARE(m_scene->getNbUnivers(), 2);
    const stagescope::LightManager *lighting = m_scene->getLighting();
    QCOMPARE(lighting->getNbLights(), 2);
    QCOMPARE(lighting->getLightId(0), QStringLiteral("101"));
    QCOMPARE(lighting->getLightId(1), QStringLiteral("102"));
    QCOMPARE(lighting->fixtureAddress(1), 510);
    QCOMPARE(lighting->fixtureUnivers(1), 2);
    QCOMPARE(lighting->profileName(0), QStringLiteral("Spot_3ch"));
    QCOMPARE(lighting->path(0), QStringLiteral("moving_head_spot"));
    QVERIFY(lighting->hasPan(0) && lighting->hasTilt(0) && lighting->hasDimmer(0));

    // The first frame set after the greeting maps every channel a light
    // covers, whatever its value.
    QTRY_COMPARE(m_dmx.size(), 6);
    QCOMPARE(m_dmx,
        (QStringList {"dimmerChanged(0,0)", "panChanged(0,0)", "tiltChanged(0,0)",
            "dimmerChanged(1,0)", "panChanged(1,0)", "tiltChanged(1,0)"}));
    QTRY_VERIFY(m_log.contains("refreshDMX()"));
}

void TestStagescopeController::fadersForTheVisualiserOnly()
{
    QTRY_COMPARE(m_dmx.size(), 6);
    QTRY_VERIFY(m_log.contains("refreshDMX()"));
    m_dmx.clear();
    m_log.clear();

    // Set in one go, so that one frame carries both.
    m_app->lockDmxStream(true);
    m_app->appForm()->setStreamDMX("Faders", false);
    m_app->appForm()->setStream3D("Faders", true);
    m_app->fadersForm()->setChannelValue(0, 0, 255);
    m_app->fadersForm()->setChannelValue(0, 1, 128);
    m_app->lockDmxStream(false);

    QTRY_COMPARE(m_dmx.size(), 2);
    QTRY_COMPARE(m_log.size(), 1);
    // Later frames are the same: nothing more.
    QTest::qWait(300);
    QCOMPARE(m_dmx, (QStringList {"dimmerChanged(0,1)", "panChanged(0,128)"}));
    QCOMPARE(m_log, QStringList {"refreshDMX()"});
}

// A generator project played with its dimmer channel selected: a ramp over
// one second, so the visualiser's light dims up step after step.
void TestStagescopeController::generatorFramesReachTheVisualiser()
{
    QTRY_COMPARE(m_dmx.size(), 6);
    m_dmx.clear();
    GeneratorForm *form = m_app->generatorForm();
    form->init();
    form->createSelectedFixtures({"101"});
    const QVariantList channels = form->getChannelsList();
    short dimmer = -1;
    for (int i = 0; i < channels.size(); ++i) {
        if (channels.at(i).toMap().value("name") == "dimmer")
            dimmer = short(i);
    }
    QVERIFY(dimmer >= 0);
    {
        QMutexLocker locker(form->mutex());
        GeneratorProject *project = form->project();
        project->Duration = 1000;
        GeneratorPoint from;
        from.transition = GeneratorPoint::TransitionLine;
        GeneratorPoint to;
        to.time = to.x = 65535;
        to.y = 0xFF00;
        GeneratorChannel &channel = project->channels[dimmer];
        channel.points = {from, to};
        for (GeneratorFixture &fixture : project->fixtures)
            fixture.channels[channel.index].points = {from, to};
    }
    form->setCurrentChannel(dimmer);
    form->selectChannel(dimmer, true);
    m_app->appForm()->setStream3D("Generator", true);
    form->play();

    // Frames follow the play steps: several levels of the ramp arrive, and
    // nothing but the played dimmer changes.
    const auto levels = [this] { return QSet<QString>(m_dmx.cbegin(), m_dmx.cend()).size(); };
    QTRY_VERIFY_WITH_TIMEOUT(levels() >= 4, 5000);
    form->stop();
    for (const QString &change : std::as_const(m_dmx))
        QVERIFY2(change.startsWith("dimmerChanged(0,"), qPrintable(change));
}

void TestStagescopeController::selectionsBothWays()
{
    // From the controller's plan to the scene; the markup's handlers read
    // the id from nameSelected while the signal runs.
    QStringList seen;
    connect(m_scene.get(), &SceneManager::select, this,
        [&] { seen << "select " + m_scene->getNameSelected(); });
    connect(m_scene.get(), &SceneManager::deselectOne, this,
        [&] { seen << "deselectOne " + m_scene->getNameSelected(); });
    AppForm *form = m_app->appForm();
    form->stagescopeSelectFixture("102", true);
    QTRY_VERIFY(m_log.contains("select(102)"));
    QCOMPARE(m_scene->getNameSelected(), QStringLiteral("102"));
    form->stagescopeSelectFixture("101", false);
    QTRY_VERIFY(m_log.contains("deselectOne()"));
    QCOMPARE(m_scene->getNameSelected(), QStringLiteral("101"));
    form->stagescopeDeSelectFixtures();
    QTRY_VERIFY(m_log.contains("deselect()"));
    QCOMPARE(seen, (QStringList {"select 102", "deselectOne 101"}));

    // From the scene to the controller's plan.
    TwoDViewForm *plan = m_app->twoDViewForm();
    QSignalSpy selected(plan, &TwoDViewForm::stagescopeFixtureSelected);
    QSignalSpy deselected(plan, &TwoDViewForm::stagescopeFixtureDeSelected);
    QSignalSpy all(plan, &TwoDViewForm::stagescopeFixturesDeSelected);
    m_scene->selectAppareil("101", 1);
    m_scene->deselectAppareil("102");
    m_scene->deselectAllAppareil();
    QTRY_COMPARE(all.size(), 1);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), (QVariantList {"101", false}));
    QCOMPARE(deselected.size(), 1);
    QCOMPARE(deselected.first(), QVariantList {"102"});
}

void TestStagescopeController::controllerQuits()
{
    QSignalSpy closing(m_scene.get(), &SceneManager::close);
    m_app.reset();
    // The controller's shutdown may run the event loop itself.
    QTRY_COMPARE(closing.size(), 1);
    QTest::qWait(200);
    QCOMPARE(closing.size(), 1);
    QVERIFY(!m_scene->getCommunication()->isConnected());
}

void TestStagescopeController::quitterEndsThePeer()
{
    QVERIFY(m_app->stagescopeConnected());
    m_scene->quitter();
    // Only the greeted socket's "QUIT" counts, so the controller really
    // heard it.
    QTRY_VERIFY(!m_app->stagescopeConnected());
    QVERIFY(!m_scene->getCommunication());
}

void TestStagescopeController::controllerEndsThenSaveWrites()
{
    const QString folder = m_scene->getPathSave();
    QVERIFY(folder.endsWith("/LightShows/" + m_app->lightShowName() + "/Stagescope/"));
    m_scene->setObjectsModified(true);
    m_scene->setPathModified(true);

    // The quit question comes after the controller closed the link, and a
    // Yes must still write the scene.
    QSignalSpy closing(m_scene.get(), &SceneManager::close);
    m_app.reset();
    QTRY_COMPARE(closing.size(), 1);
    QTRY_VERIFY(!m_scene->getConnected());
    QVERIFY(m_scene->save());
    QVERIFY(m_scene->isSaved());
    for (const char *file : {"Stagescope.ini", "groups.xml", "objects.xml", "fixtures.xml"})
        QVERIFY2(QFileInfo(folder + file).isFile(), file);
    // The two lights' placements are among what was written.
    QFile fixtures(folder + "fixtures.xml");
    QVERIFY(fixtures.open(QIODevice::ReadOnly));
    const QByteArray placements = fixtures.readAll();
    QVERIFY(placements.contains("101") && placements.contains("102"));
}

QTEST_MAIN(TestStagescopeController)
#include "tst_stagescope_controller.moc"
