// The controller's model bank as the controller sends it to the visualiser,
// read by the visualiser's model reader: every gobo level names one of our
// gobo images and shows as a gobo (or a shaking gobo), every gobo rotation
// level as a rotation preset; and the bank's fixtures, sent as a light show,
// open, close and strobe their shutters as their frames say.
#include "AnalysedMode.h"
#include "Channel.h"
#include "FakeController.h"
#include "FileManager.h"
#include "LightManager.h"
#include "Profile.h"
#include "SceneManager.h"

// The controller's side, to write the texts exactly as it sends them.
#include "DmxTypes.h"
#include "Fixtures.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QReadWriteLock>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace stagescope;

namespace {

const QString kBank = QStringLiteral("../Corvalux/fixtures_bank/");

QStringList s_messages;
QtMessageHandler s_previousHandler = nullptr;

void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_messages << message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// A model text as the controller's light-show answer carries it.
QString modelLine(const FixtureMode &mode)
{
    QDomDocument document;
    QDomElement root = document.createElement("Model");
    root.setAttribute("name", mode.model + '_' + mode.mode);
    document.appendChild(root);
    Fixtures::writeViewElement(document, root, &mode);
    Fixtures::writeChannelsElement(document, root, &mode);
    return document.toString(-1).replace('\n', "&#xa;");
}

QByteArray fixtureLine(const FixtureMode &mode, const QByteArray &id, int address)
{
    return "FIXTURE|<Fixture><Address>" + QByteArray::number(address)
        + "</Address><Universe>1</Universe><Name>" + id + "</Name><Model>"
        + (mode.model + '_' + mode.mode).toUtf8() + "</Model><Id>" + id + "</Id></Fixture>";
}

// Channel values from a fixture's first channel on.
QByteArray values(std::initializer_list<int> bytes)
{
    QByteArray channels;
    for (int byte : bytes)
        channels.append(char(byte));
    return channels;
}

} // namespace

class TestStagescopeBank : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void goboLevelsShow_data();
    void goboLevelsShow();
    void shutterFollowsFrames_data();
    void shutterFollowsFrames();

private:
    QTemporaryDir m_models;
    std::unique_ptr<ChannelPatch> m_patch;
    QReadWriteLock m_lock;
    std::unique_ptr<Fixtures> m_store;
};

void TestStagescopeBank::initTestCase()
{
    QVERIFY(m_models.isValid());
    m_patch = std::make_unique<ChannelPatch>();
    m_patch->clear();
    m_store = std::make_unique<Fixtures>(m_patch.get(), &m_lock, m_models.path() + '/');
    m_store->setInstallationPath("../Corvalux/");
    // The store reads a model from the show's own copy.
    QDirIterator it(kBank, {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString model = QFileInfo(file).completeBaseName();
        QVERIFY2(m_store->copyXML(file, m_models.filePath(model + ".xml")), qPrintable(file));
    }
    s_previousHandler = qInstallMessageHandler(collectMessages);
}

void TestStagescopeBank::cleanupTestCase()
{
    qInstallMessageHandler(s_previousHandler);
}

void TestStagescopeBank::goboLevelsShow_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("mode");

    // Every model and mode of the bank, enciphered or not.
    QDirIterator it(kBank, {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
    int rows = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString model = QFileInfo(file).completeBaseName();
        QDomDocument document;
        if (!document.setContent(Fixtures::loadCrypted(file, m_store->modelKey())))
            QFAIL(qPrintable("unreadable " + file));
        for (QDomElement mode = document.documentElement().firstChildElement("Mode");
             !mode.isNull(); mode = mode.nextSiblingElement("Mode")) {
            const QString name = mode.attribute("name");
            QTest::newRow(qPrintable(model + " " + name)) << model << name;
            ++rows;
        }
    }
    QVERIFY(rows >= 8);
}

void TestStagescopeBank::goboLevelsShow()
{
    QFETCH(QString, model);
    QFETCH(QString, mode);

    const FixtureMode *fixtureMode = m_store->loadFixtureModel(model, mode);
    QVERIFY(fixtureMode);
    FileManager files;
    ProfileList profiles;
    files.readModel(modelLine(*fixtureMode), profiles);
    QCOMPARE(int(profiles.size()), 1);
    const Profile &profile = *profiles.front();

    for (const auto &channel : profile.channels()) {
        const bool wheel = channel->type() == ChannelType::GoboWheel
            || channel->type() == ChannelType::GoboWheel2;
        const bool rotation = channel->type() == ChannelType::GoboRotate
            || channel->type() == ChannelType::GoboRotate2;
        for (const auto &level : channel->levels()) {
            const QString where = channel->name() + " " + level->name();
            if (rotation) {
                QVERIFY2(level->preset() == 12 || level->preset() == 13 || level->preset() == 14,
                    qPrintable(where));
            } else if (wheel) {
                QVERIFY2(level->preset() == 10 || level->preset() == 11, qPrintable(where));
                // The image at the level's place on its wheel is the one it
                // names, and we have it.
                const QStringList names = files.goboNames(level->wheel());
                QVERIFY2(level->gobo() < names.size(), qPrintable(where));
                QCOMPARE(names.at(level->gobo()), level->name());
                QVERIFY2(QFileInfo(FileManager::goboFilePath(level->name())).isFile(),
                    qPrintable(where));
            }
        }
    }
    // A shaking gobo is a level of the controller's shake flag.
    for (const FixtureChannel &channel : fixtureMode->channels) {
        const int index = profile.indexOfType(ChannelType::GoboWheel);
        if (channel.name != QLatin1String("gobo_wheel") || index < 0)
            continue;
        int i = 0;
        for (const FixtureLevel &level : channel.levels) {
            const Level *read = profile.channels().at(size_t(index))->level(i++);
            QVERIFY(read);
            QCOMPARE(read->preset() == 11, level.shake);
        }
    }

    // Every image the show needs is painted from our files.
    s_messages.clear();
    files.buildGoboAtlas();
    QVERIFY2(s_messages.filter("Error gobos").isEmpty(), qPrintable(s_messages.join('\n')));
}

void TestStagescopeBank::shutterFollowsFrames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("mode");
    // The model's "dimmer" channel gets the ranges "dimmer" 0-200 and
    // "strobe" 201-255, as the model editor saves them.
    QTest::addColumn<bool>("strobeRange");
    QTest::addColumn<QList<QByteArray>>("frames");
    // The light's shutter and dimmer signals; "--" ends each frame.
    QTest::addColumn<QStringList>("expected");

    // pan, pan_fine, tilt, tilt_fine, speed, dimmer, shutter, colour, gobo,
    // gobo rotation, prism ("open" over its whole range), focus, zoom, control
    QTest::newRow("prism under a closed shutter")
        << "Kestrel Spot 150"
        << "14ch" << false
        << QList<QByteArray> {values({0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0}),
               values({0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 200}),
               values({0, 0, 0, 0, 0, 255, 12, 0, 0, 0, 200})}
        << QStringList {"dimmerChanged(0,1)", "shutterChanged(0,0)", "--", "--",
               "shutterChanged(0,1)", "--"};
    // pan, tilt, speed, dimmer, shutter
    QTest::newRow("spot strobing")
        << "Kestrel Spot 150"
        << "9ch" << false
        << QList<QByteArray> {values({0, 0, 0, 255, 255}), values({0, 0, 0, 255, 16}),
               values({0, 0, 0, 255, 3})}
        << QStringList {"dimmerChanged(0,1)", "shutterChanged(0,50)", "--", "shutterChanged(0,500)",
               "--", "shutterChanged(0,0)", "--"};
    QTest::newRow("wash opening") << "Kestrel Wash 19"
                                  << "13ch" << false
                                  << QList<QByteArray> {values({0, 0, 0, 0, 0, 51, 0}),
                                         values({0, 0, 0, 0, 0, 51, 8})}
                                  << QStringList {"dimmerChanged(0,0.2)", "shutterChanged(0,0)",
                                         "--", "shutterChanged(0,1)", "--"};
    // pan, tilt, colour, gobo, shutter, dimmer
    QTest::newRow("scanner") << "Luminor Scan 250"
                             << "6ch" << false << QList<QByteArray> {values({0, 0, 0, 0, 8, 255})}
                             << QStringList {"shutterChanged(0,1)", "dimmerChanged(0,1)", "--"};
    // dimmer, red, green, blue, strobe ("open" 0-9, "strobe" 10-255)
    QTest::newRow("par's strobe channel")
        << "Brightvale Par 7"
        << "7ch" << false
        << QList<QByteArray> {values({255, 0, 0, 0, 0}), values({255, 0, 0, 0, 255})}
        << QStringList {
               "dimmerChanged(0,1)", "shutterChanged(0,1)", "--", "shutterChanged(0,50)", "--"};
    QTest::newRow("bar's strobe channel")
        << "Luminor Bar 8"
        << "26ch" << false << QList<QByteArray> {values({255, 10}), values({255, 0})}
        << QStringList {
               "dimmerChanged(0,1)", "shutterChanged(0,500)", "--", "shutterChanged(0,1)", "--"};
    QTest::newRow("dimmer with a strobe range")
        << "Brightvale Dim 1"
        << "1ch" << true << QList<QByteArray> {values({255}), values({100}), values({0})}
        << QStringList {"dimmerChanged(0,1)", "shutterChanged(0,50)", "--", "shutterChanged(0,1)",
               "dimmerChanged(0,0.5)", "--", "shutterChanged(0,1)", "dimmerChanged(0,0)", "--"};
}

// The bank's models as the controller sends them, patched at address 1,
// driven by frames. A dimmer at the universe's last channel marks the end of
// each frame.
void TestStagescopeBank::shutterFollowsFrames()
{
    QFETCH(QString, model);
    QFETCH(QString, mode);
    QFETCH(bool, strobeRange);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QStringList, expected);

    const FixtureMode *bankMode = m_store->loadFixtureModel(model, mode);
    QVERIFY(bankMode);
    FixtureMode ranged;
    if (strobeRange) {
        ranged = analysedMode("dimmer", model + " strobe");
        ranged.viewType = bankMode->viewType;
        FixtureLevel dimmer;
        dimmer.name = "dimmer";
        dimmer.end = 200;
        FixtureLevel strobe;
        strobe.name = "strobe";
        strobe.start = 201;
        strobe.end = 255;
        ranged.channelAt(0)->levels.append(dimmer);
        ranged.channelAt(0)->levels.append(strobe);
    }
    const FixtureMode &tested = strobeRange ? ranged : *bankMode;
    const FixtureMode *marker = m_store->loadFixtureModel("Brightvale Dim 1", "1ch");
    QVERIFY(marker);

    FakeController controller;
    controller.writeSettings();
    SceneManager scene;
    QVERIFY(controller.waitRequests(1));
    controller.sendLines({"LIGHTSHOW|Bank", "UNIVERSES|1", "MODEL|" + modelLine(tested).toUtf8(),
        "MODEL|" + modelLine(*marker).toUtf8(), fixtureLine(tested, "1", 1),
        fixtureLine(*marker, "marker", 512), "END_LIGHTSHOW"});
    QVERIFY(controller.waitGreeting());
    QCOMPARE(scene.getLighting()->getNbLights(), 2);

    QStringList log;
    const auto text = [](float value) { return QString::number(double(value), 'g', 6); };
    connect(&scene, &SceneManager::shutterChanged, this, [&](int light, float value) {
        if (light == 0)
            log << "shutterChanged(0," + text(value) + ")";
    });
    connect(&scene, &SceneManager::dimmerChanged, this, [&](int light, float value) {
        log << (light == 0 ? "dimmerChanged(0," + text(value) + ")" : QString("--"));
    });
    for (int i = 0; i < frames.size(); ++i) {
        QByteArray channels = frames.at(i);
        channels.resize(512, '\0');
        channels[511] = char(i + 1);
        controller.sendFrame(0, channels);
        QVERIFY(QTest::qWaitFor([&] { return log.count("--") == i + 1; }, 5000));
    }
    QCOMPARE(log, expected);
}

QTEST_MAIN(TestStagescopeBank)
#include "tst_stagescope_bank.moc"
