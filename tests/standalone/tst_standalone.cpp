/*
 * Tests of the stand-alone settings handler and of the scene files it renders for each interface's
 * buttons. One App is built for the whole run over a fake hardware library copied into a temporary
 * folder; environment variables give that library its call log and its interface names, and each
 * test starts from an empty INI file, no scene files and no fixtures. Helpers add fixtures, save
 * Generator projects with one selected channel, and read scene files back from their bytes: a
 * 32-byte header, one 2048-byte block per universe, then 1045-byte records. The tests cover the
 * model table, button and zone settings, function channels, erase through the library, scene files
 * following each button's project, step rendering, patch application and the exact file bytes.
 */
#include "AnalysedMode.h"
#include "App.h"
#include "FixtureTypes.h"
#include "Fixtures.h"
#include "Generator.h"
#include "StandAloneForm.h"
#include "StandAloneSceneFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "ProcessMemory.h"
#include "TestConfig.h"
#include "TestFiles.h"
#include <memory>
#include <vector>

namespace {
// Makes a folder the process's current folder for the life of the object and restores the previous
// one on destruction. initTestCase and noInterfaceGivesNoList build an App inside this scope, and
// only the one built over the folder holding the copied library finds it.
class CurrentFolder
{
public:
    // The previous path is taken in the initializer, before the constructor body changes it, so
    // the destructor can restore it.
    explicit CurrentFolder(const QString &path)
        : m_previous(QDir::currentPath())
    {
        // The result of setCurrent is not checked; if the path cannot be entered, the current
        // folder stays as it was.
        QDir::setCurrent(path);
    }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// One interface per model, in model order 1..11, then a name in no list.
const char kInterfaceNames[]
    = "Cable|Box|Pimlo|Solvan|Remote|Rack|Lirrow|Bramel|SolvanS|Rack1024|BramelW WIFI|Nowhere|";
// A zero-based position in kInterfaceNames, so the INI groups for this model are named
// interface3_…; the modelTable rows give it 16 buttons, 4 zones and no erase.
constexpr short kPimlo = 2; // 16 buttons, 4 zones, no erase
// Position 10 in kInterfaceNames, which gives INI groups named interface11_…, as
// functionChannelChoice checks.
constexpr short kBramelW = 10; // 16 buttons, 8 zones

// Builds a mode from a comma-separated channel list under the model name "Model", the same name
// addFixture and patchApplication look up in the fixture store's cache.
FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Model");
}

// time and y are positions from 0 to 65535; time is a fraction of the project's duration, so 21845
// in a 3000 ms project is 21845 / 65535 × 3000 = 1000 ms. Without a third argument the point uses
// TransitionPoint.
GeneratorPoint point(qint32 time, qint32 y, qint32 transition = GeneratorPoint::TransitionPoint)
{
    GeneratorPoint p;
    p.time = time;
    p.y = y;
    p.transition = transition;
    return p;
}

// The calls that reached the library, but the DMX frames it is handed on
// the engine's own clock whenever it likes.
QStringList libraryCalls(const QString &path)
{
    // The fake library appends its calls to the file named by FAKE_ORVANE_LOG. init deletes that
    // file, so a test that made no call finds no file and gets an empty list, which is what the
    // rows expecting no calls compare against.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // One call per line; empty lines, such as the one after the last newline, are dropped.
    QStringList calls = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // send_dmx lines are removed because their number depends on the engine's timing, while every
    // other call should come out the same on every run.
    calls.removeIf([](const QString &call) { return call.startsWith(QLatin1String("send_dmx")); });
    return calls;
}

// A scene file read back from its bytes, independently of the writer.
struct ParsedRecord
{
    // Byte 0 of a record; 0 marks the first universe and also the first record of a step.
    int universe = 0;
    // 512 bytes from offset 1; together with fades (512), length (4) and name (16) these make 1 +
    // 512 + 512 + 4 + 16 = 1045 bytes per record.
    QByteArray levels;
    // 512 bytes from offset 513, one per channel; renderedLevelsKeepTheFrame expects 1 for a
    // channel under a line transition.
    QByteArray fades;
    // Read from offset 1025, low byte first, in units of 10 ms: a 1000 ms step reads as 100.
    qint32 length = 0;
    // 16 bytes from offset 1029, padded with NULs after the text.
    QByteArray name;
};
// valid is set only when the header is complete and the bytes after the universe blocks divide
// exactly into 1045-byte records; otherwise records stay empty.
struct ParsedScene
{
    bool valid = false;
    // Header bytes 0 to 3; every file in these tests expects 6.
    qint32 format = 0;
    // Header bytes 4 to 7: the number of steps, which is fewer than the number of records once a
    // step has a record for a later universe.
    qint32 stepCount = 0;
    // Header bytes 8 to 23: the file name cut to 15 bytes, then a NUL.
    QByteArray nameField;
    // Header bytes 24 to 27; convertScene writes 0 there, while encode writes the value it is
    // given.
    qint32 value = 0;
    // Header bytes 28 to 31; it sets how many 2048-byte blocks parseScene reads before the
    // records.
    qint32 universes = 0;
    QList<QByteArray> blocks;
    // In file order: each step's universe-0 record comes first, followed by the records it has for
    // later universes.
    QList<ParsedRecord> records;

    // Step lengths, names and the universes of each step's records.
    QList<qint32> lengths() const
    {
        QList<qint32> list;
        // Only universe-0 records are counted, so the list has one entry per step, whatever
        // records for other universes follow.
        for (const ParsedRecord &r : records) {
            if (r.universe == 0)
                list << r.length;
        }
        return list;
    }
    QStringList names() const
    {
        QStringList list;
        for (const ParsedRecord &r : records) {
            // The name is cut at its first NUL, so "Step 1" plus ten NULs reads as "Step 1".
            if (r.universe == 0)
                list << QString::fromLatin1(r.name.left(r.name.indexOf('\0')));
        }
        return list;
    }
    QStringList universesPerStep() const
    {
        QStringList list;
        for (const ParsedRecord &r : records) {
            // A universe-0 record opens a new entry and each later record adds its universe to it;
            // a step with records for universes 0 and 1 reads as "0,1".
            if (r.universe == 0)
                list << "0";
            else
                list.last() += "," + QString::number(r.universe);
        }
        return list;
    }
};

// Low byte first.
qint32 int32At(const QByteArray &bytes, int offset)
{
    // Builds the value from byte 3 down to byte 0, so the bytes 04 03 02 01 read as 0x01020304, as
    // bytesOfASmallFile writes them.
    quint32 value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | quint8(bytes.at(offset + k));
    // The unsigned value is reinterpreted as signed, so a top byte of 0x80 or more gives a
    // negative number.
    return qint32(value);
}

ParsedScene parseScene(const QByteArray &bytes)
{
    ParsedScene scene;
    // Fewer than 32 bytes cannot hold the header; the returned scene has valid false and every
    // field zero.
    if (bytes.size() < 32)
        return scene;
    scene.format = int32At(bytes, 0);
    scene.stepCount = int32At(bytes, 4);
    scene.nameField = bytes.mid(8, 16);
    scene.value = int32At(bytes, 24);
    scene.universes = int32At(bytes, 28);
    int at = 32;
    // The block count comes from the file's own header, not from the App's universe count.
    for (int u = 0; u < scene.universes; ++u, at += 2048)
        scene.blocks << bytes.mid(at, 2048);
    // Leftover bytes that are not whole records leave the scene invalid, with its header and
    // blocks read but no records.
    if ((bytes.size() - at) % 1045 != 0)
        return scene;
    for (; at < bytes.size(); at += 1045) {
        ParsedRecord r;
        r.universe = quint8(bytes.at(at));
        r.levels = bytes.mid(at + 1, 512);
        r.fades = bytes.mid(at + 513, 512);
        r.length = int32At(bytes, at + 1025);
        r.name = bytes.mid(at + 1029, 16);
        scene.records << r;
    }
    scene.valid = true;
    return scene;
}
} // namespace

// A single App and its StandAloneForm serve every test; init empties the INI, the scene files, the
// fixtures and the call log between tests, while cached fixture modes and saved projects stay from
// earlier ones.
class TestStandAlone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Settings handler
    void modelTable_data();
    void modelTable();
    void buttonsOfAnEmptyIni();
    void fixedAutoStart_data();
    void fixedAutoStart();
    void zoneInvariant_data();
    void zoneInvariant();
    void functionChannelChoice();
    void functionChannelsList_data();
    void functionChannelsList();
    void noInterfaceGivesNoList();
    void eraseReachesTheEntry_data();
    void eraseReachesTheEntry();

    // Scene files follow the button's project
    void removingTheSceneRemovesTheFile();
    void sceneFileBelongsToTheNamedProject();
    void reRenderBeforeUpload();

    // Rendering
    void stepsOfASingleSegment();
    void secondSegmentStartsAStep();
    void durationZeroGivesOneStep();
    void recordsPerUniverse();
    void headerNameOfButtonTen();
    void renderedLevelsKeepTheFrame();
    void stepBound_data();
    void stepBound();
    void projectTooLongForAnInterface_data();
    void projectTooLongForAnInterface();
    void patchApplication_data();
    void patchApplication();

    // File bytes
    void bytesOfASmallFile();
    void failedWritesReportFalse();

private:
    // start is a zero-based channel counted over all universes; see the definition for how it
    // splits.
    Fixture *addFixture(const QString &id, int start, const QString &channels);
    // A project over the fixtures whose channel named `channel` alone is
    // selected, with these points, saved as `name`.
    void saveProject(const QString &name, const QStringList &ids, qint64 duration,
        const QString &channel, const QList<GeneratorPoint> &points);
    // Writes zones straight into the INI file without going through setButtonZone, so a test can
    // set up runs that its rules would not produce.
    void setZones(short interface, const QList<int> &zones);
    // Zones as the form reads them back, one per button of the model, in button order.
    QList<int> zones(short interface);
    // With interface 0 and button 9 this names interface1_button10.sce, the file
    // headerNameOfButtonTen reads.
    QString scenePath(short interface, short button) const
    {
        return m_form->scenesPath() + StandAloneForm::sceneFileName(interface, button);
    }

    // Given to testConfig as the data path of the App built in initTestCase.
    QTemporaryDir m_data;
    // Holds the copy of the fake library and its call log; the App built in initTestCase loads the
    // library from this folder.
    QTemporaryDir m_library;
    QString m_log;
    std::unique_ptr<App> m_app;
    // Belongs to m_app and is never deleted here; it stays valid only as long as m_app exists.
    StandAloneForm *m_form = nullptr;
};

void TestStandAlone::initTestCase()
{
    QCoreApplication::setOrganizationName("ORVANE");
    QCoreApplication::setApplicationName("Corvalux");
    // Without a proxy, Qt's sockets go straight to local addresses rather than through a system
    // proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_data.isValid() && m_library.isValid());
    // QFile::copy does not overwrite an existing file; the temporary folder is new on each run, so
    // the copy can succeed.
    QVERIFY(QFile::copy(FAKE_ORVANE_HARDWARE, m_library.filePath("liborvane_hardware.so")));
    m_log = m_library.filePath("calls.log");
    // Both variables are set before the App is built, since the interface names are already
    // checked right after its construction.
    qputenv("FAKE_ORVANE_LOG", m_log.toUtf8());
    qputenv("FAKE_ORVANE_NAMES", kInterfaceNames);
    {
        // The current folder is changed only while the App is built and goes back as the block
        // ends, so no later test depends on it.
        CurrentFolder current(m_library.path());
        m_app = std::make_unique<App>(application(), nullptr, testConfig(m_data.path()));
    }
    // The names reach the App exactly as the library gives them, trailing separator included.
    QCOMPARE(m_app->interfacesNames(), QString(kInterfaceNames));
    m_app->generator()->init();
    m_form = m_app->standAloneForm();
    // The INI file lives in the standalone folder under the light show's path, and the scenes
    // folder must already exist once the App is built.
    QVERIFY(m_form->iniPath().startsWith(m_app->lightShowPath() + "standalone/"));
    QVERIFY(QDir(m_form->scenesPath()).exists());
}

// Every test starts from an empty INI file, no scene files, no fixtures.
void TestStandAlone::init()
{
    // QFile::remove on a missing file just returns false, so the first test starts the same way as
    // the rest.
    QFile::remove(m_form->iniPath());
    // Only files are removed; subfolders of the scenes folder stay.
    QDir scenes(m_form->scenesPath());
    for (const QString &file : scenes.entryList(QDir::Files))
        scenes.remove(file);
    // The ids are copied first and deleted afterwards, so no fixture is deleted while fixturesList
    // is being walked.
    QStringList ids;
    for (const Fixture &fixture : m_app->fixtures()->fixturesList())
        ids << fixture.id;
    for (const QString &id : ids)
        m_app->fixtures()->deleteFixture(id);
    // The universe count follows the fixtures; bytesOfASmallFile expects 1 after adding a single
    // fixture on the first universe.
    m_app->updateNbUniverses();
    // Keeps the erase calls of earlier tests out of what libraryCalls returns.
    QFile::remove(m_log);
    // Only rows of eraseReachesTheEntry set the erase result, and no other test inherits it.
    qunsetenv("FAKE_ORVANE_ERASE");
}

void TestStandAlone::cleanupTestCase()
{
    // The App goes first, while the variables it was built with are still set.
    m_app.reset();
    qunsetenv("FAKE_ORVANE_LOG");
    qunsetenv("FAKE_ORVANE_NAMES");
}

// Splits start into a 1-based universe and address: 521 gives universe 2, address 10, and 1024
// gives universe 3, address 1. A negative start gives universe 1, address 0. The mode is the one
// cached for "Model" and this channel list, created and cached the first time it is asked for.
Fixture *TestStandAlone::addFixture(const QString &id, int start, const QString &channels)
{
    Fixtures *store = m_app->fixtures();
    FixtureMode *mode = store->cachedMode("Model", channels);
    if (!mode)
        mode = store->cacheMode(makeMode(channels));
    Fixture fixture;
    fixture.name = "fixture " + id;
    fixture.id = id;
    fixture.universe = qint16(start >= 0 ? start / 512 + 1 : 1);
    fixture.address = qint16(start >= 0 ? start % 512 + 1 : 0);
    fixture.start = qint16(start);
    fixture.mode = mode;
    Fixture *added = store->addFixture(fixture);
    // The universe count is recomputed after each addition; recordsPerUniverse expects 3 after
    // fixtures on three universes.
    m_app->updateNbUniverses();
    return added;
}

void TestStandAlone::saveProject(const QString &name, const QStringList &ids, qint64 duration,
    const QString &channel, const QList<GeneratorPoint> &points)
{
    Generator *generator = m_app->generator();
    GeneratorProject project;
    project.Duration = duration;
    for (const QString &id : ids) {
        GeneratorFixture fixture;
        QVERIFY(generator->initFixture(fixture, id));
        project.fixtures.append(fixture);
    }
    // Fixtures are renumbered before createChannels and initFixturesPoints, which come after it in
    // this order.
    project.renumberFixtures();
    generator->createChannels(project, false);
    project.initFixturesPoints();
    bool found = false;
    for (GeneratorChannel &c : project.channels) {
        // Every other channel is unselected, so only the named channel is rendered.
        c.Selected = c.name == channel;
        if (!c.Selected)
            continue;
        found = true;
        // An empty list keeps the points initFixturesPoints gave the channel, which the tests with
        // no points render as a plain run over the whole duration.
        if (!points.isEmpty()) {
            c.points = points;
            // The same points go to each fixture's copy of the channel at c.index, so the
            // project's channel and its fixtures agree.
            for (GeneratorFixture &f : project.fixtures)
                f.channels[c.index].points = points;
        }
    }
    // A name with no matching channel fails the test here rather than saving a project with
    // nothing selected.
    QVERIFY2(found, qPrintable("no channel " + channel));
    QVERIFY(generator->saveProject(name, project));
}

// Keys use 1-based numbers: interface kPimlo (2) with j = 0 writes interface3_button1/Zone.
void TestStandAlone::setZones(short interface, const QList<int> &zones)
{
    QSettings settings(m_form->iniPath(), QSettings::IniFormat);
    for (int j = 0; j < zones.size(); ++j)
        settings.setValue(
            QString("interface%1_button%2/Zone").arg(interface + 1).arg(j + 1), zones.at(j));
}

QList<int> TestStandAlone::zones(short interface)
{
    QList<int> list;
    for (const QVariant &entry : m_form->getButtonsList(interface))
        list << entry.toMap().value("zone").toInt();
    return list;
}

// ---- Settings handler ----

void TestStandAlone::modelTable_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("zones");
    QTest::addColumn<bool>("autoStartFixed");
    QTest::addColumn<bool>("canErase");
    QTest::newRow("1 Cable") << 0 << "Cable"
                             << "icon_cable" << 0 << 0 << false << false;
    QTest::newRow("2 Box") << 1 << "Box"
                           << "icon_box" << 1 << 0 << false << false;
    QTest::newRow("3 Pimlo") << 2 << "Pimlo"
                             << "icon_pimlo" << 16 << 4 << false << false;
    QTest::newRow("4 Solvan") << 3 << "Solvan"
                              << "icon_solvan" << 1 << 1 << true << true;
    QTest::newRow("5 Remote") << 4 << "Remote"
                              << "icon_remote" << 18 << 4 << false << true;
    QTest::newRow("6 Rack") << 5 << "Rack"
                            << "icon_rack" << 17 << 4 << false << true;
    QTest::newRow("7 Lirrow") << 6 << "Lirrow"
                              << "icon_lirrow" << 0 << 0 << false << false;
    QTest::newRow("8 Bramel") << 7 << "Bramel"
                              << "icon_bramel" << 1 << 1 << true << true;
    QTest::newRow("9 SolvanS") << 8 << "SolvanS"
                               << "icon_solvans" << 1 << 1 << true << true;
    QTest::newRow("10 Rack1024") << 9 << "Rack1024"
                                 << "icon_rack1024" << 17 << 4 << false << true;
    QTest::newRow("11 BramelW WIFI") << 10 << "BramelW WIFI"
                                     << "icon_bramelw" << 16 << 8 << false << true;
    QTest::newRow("0 in no list") << 11 << "Nowhere"
                                  << "icon_no_interface" << 0 << 0 << false << false;
    // Past the end: the empty name, which counts as model 1.
    QTest::newRow("past the end") << 12 << ""
                                  << "" << 0 << 0 << false << false;
}

void TestStandAlone::modelTable()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(int, buttons);
    QFETCH(int, zones);
    QFETCH(bool, autoStartFixed);
    QFETCH(bool, canErase);

    // Twelve entries, one per name in kInterfaceNames including "Nowhere"; position 12 lies past
    // them, so that row checks only the buttons and zones.
    const QVariantList interfaces = m_form->getInterfacesList();
    QCOMPARE(interfaces.size(), 12);
    if (position < interfaces.size()) {
        const QVariantMap entry = interfaces.at(position).toMap();
        QCOMPARE(entry.value("name").toString(), name);
        QCOMPARE(entry.value("iconPath").toString(), icon);
        QCOMPARE(entry.value("canErase").toBool(), canErase);
    }
    // The position is passed on without a range check; past the end it gives no buttons.
    const QVariantList list = m_form->getButtonsList(short(position));
    QCOMPARE(list.size(), buttons);
    for (const QVariant &button : list) {
        // A model with auto start fixed reports it on and not editable; every other model reports
        // it off and editable.
        QCOMPARE(button.toMap().value("autoStart").toBool(), autoStartFixed);
        QCOMPARE(button.toMap().value("enableAutoStart").toBool(), !autoStartFixed);
    }
    // The zone list holds "Disable" plus one entry per zone: BramelW's 8 zones give 9 entries, a
    // model with no zones gives 1.
    QCOMPARE(m_form->getZonesList(short(position)).size(), zones + 1);
}

void TestStandAlone::buttonsOfAnEmptyIni()
{
    // With the INI file removed by init, every button reads its defaults.
    const QVariantList list = m_form->getButtonsList(kPimlo);
    QCOMPARE(list.size(), 16);
    for (int j = 0; j < 16; ++j) {
        const QVariantMap entry = list.at(j).toMap();
        // Labels are 1-based: entry 0 shows 1.
        QCOMPARE(entry.value("label").toInt(), j + 1);
        QCOMPARE(entry.value("name").toString(), QString("Button %1").arg(j + 1));
        QCOMPARE(entry.value("zone").toInt(), 0);
        QCOMPARE(entry.value("autoStart").toBool(), false);
        QCOMPARE(entry.value("enableAutoStart").toBool(), true);
        QCOMPARE(entry.value("scene").toString(), QString());
    }
    // A stored name and auto start read back; an empty name reads as the default.
    m_form->setButtonName(kPimlo, 3, "Intro");
    m_form->setButtonAutoStart(kPimlo, 3, true);
    m_form->setButtonName(kPimlo, 4, "");
    const QVariantList after = m_form->getButtonsList(kPimlo);
    QCOMPARE(after.at(3).toMap().value("name").toString(), QString("Intro"));
    QCOMPARE(after.at(3).toMap().value("autoStart").toBool(), true);
    QCOMPARE(after.at(4).toMap().value("name").toString(), QString("Button 5"));
    // A button the model does not have stores nothing.
    m_form->setButtonName(kPimlo, 16, "Beyond");
    m_form->setButtonName(kPimlo, -1, "Before");
    QSettings settings(m_form->iniPath(), QSettings::IniFormat);
    // Button index 3 is stored under interface3_button4; the empty name still leaves a group for
    // button 5, while indexes 16 and -1 leave none.
    QCOMPARE(settings.childGroups(), QStringList({"interface3_button4", "interface3_button5"}));

    QCOMPARE(m_form->getZonesList(kBramelW),
        QStringList({"Disable", "Zone #1", "Zone #2", "Zone #3", "Zone #4", "Zone #5", "Zone #6",
            "Zone #7", "Zone #8"}));
    QCOMPARE(m_form->getZonesList(1), QStringList({"Disable"})); // Box
}

void TestStandAlone::fixedAutoStart_data()
{
    QTest::addColumn<short>("interface");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Solvan, stored false") << short(3) << false;
    QTest::newRow("Bramel, stored false") << short(7) << false;
    QTest::newRow("SolvanS, stored false") << short(8) << false;
    QTest::newRow("SolvanS, stored true") << short(8) << true;
}

// For models with fixed auto start, the list shows it on and not editable whatever was stored, and
// the stored value is kept as given.
void TestStandAlone::fixedAutoStart()
{
    QFETCH(short, interface);
    QFETCH(bool, stored);
    m_form->setButtonAutoStart(interface, 0, stored);
    const QVariantList list = m_form->getButtonsList(interface);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).toMap().value("autoStart").toBool(), true);
    QCOMPARE(list.at(0).toMap().value("enableAutoStart").toBool(), false);
    // The stored value itself is kept for the upload.
    QSettings settings(m_form->iniPath(), QSettings::IniFormat);
    // The key is 1-based: interface 8 (SolvanS) and button 0 give interface9_button1/AutoStart.
    QCOMPARE(settings.value(QString("interface%1_button1/AutoStart").arg(interface + 1)).toBool(),
        stored);
}

// Every row starts from zones 2, 2, 2 on the first three buttons and 0 after. A button inside the
// run cannot drop to 0; the last button of the run can; a zone set further on fills the buttons
// between with the same zone; and a button inside the run can take another non-zero zone alone.
void TestStandAlone::zoneInvariant_data()
{
    QTest::addColumn<short>("button");
    QTest::addColumn<short>("zone");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("button 2 inside the run to 0: nothing stored")
        << short(1) << short(0) << QList<int>({2, 2, 2, 0, 0, 0, 0});
    QTest::newRow("last button 3 to 0")
        << short(2) << short(0) << QList<int>({2, 2, 0, 0, 0, 0, 0});
    QTest::newRow("button 6 to 1 fills 4 and 5")
        << short(5) << short(1) << QList<int>({2, 2, 2, 1, 1, 1, 0});
    QTest::newRow("button 2 to 3 changes it alone")
        << short(1) << short(3) << QList<int>({2, 3, 2, 0, 0, 0, 0});
}

void TestStandAlone::zoneInvariant()
{
    QFETCH(short, button);
    QFETCH(short, zone);
    QFETCH(QList<int>, expected);
    // Only three values are written; every later button reads zone 0.
    setZones(kPimlo, {2, 2, 2});
    m_form->setButtonZone(kPimlo, button, zone);
    // Only the first seven of Pimlo's 16 buttons are compared.
    QCOMPARE(zones(kPimlo).mid(0, 7), expected);
}

void TestStandAlone::functionChannelChoice()
{
    addFixture("500", 0, "dimmer,dimmer,red");
    addFixture("501", 10, "dimmer");
    // interface11 is BramelW, dimmer2 is the function "dimmer" at index 1, and the key is the
    // fixture id; the value lists channel names, each followed by "|".
    const QString key = "interface11_dimmer2/500";
    QSettings settings(m_form->iniPath(), QSettings::IniFormat);
    auto stored = [&] {
        settings.sync();
        return settings.value(key);
    };

    // "dimmer#2" names fixture 500's second dimmer channel, which appears at index 1 of the
    // channel list below.
    m_form->setFunctionFixtureChannel(kBramelW, "dimmer", 1, "500", "dimmer#2", true);
    m_form->setFunctionFixtureChannel(kBramelW, "dimmer", 1, "500", "dimmer", true);
    // Checking a channel that is already stored adds nothing, so the value stays
    // "dimmer#2|dimmer|".
    m_form->setFunctionFixtureChannel(kBramelW, "dimmer", 1, "500", "dimmer", true); // no twice
    QCOMPARE(stored().toString(), QString("dimmer#2|dimmer|"));

    // Both fixtures with a dimmer are listed, 500 checked because it has channels stored, 501 not.
    const QVariantList fixtures = m_form->getFunctionFixturesList(kBramelW, "dimmer", 1);
    QCOMPARE(fixtures.size(), 2);
    QCOMPARE(fixtures.at(0).toMap().value("id").toString(), QString("500"));
    QCOMPARE(fixtures.at(0).toMap().value("name").toString(), QString("fixture 500"));
    QCOMPARE(fixtures.at(0).toMap().value("checked").toBool(), true);
    QCOMPARE(fixtures.at(1).toMap().value("checked").toBool(), false);
    // All three of fixture 500's channels are offered for "dimmer", red included, since the
    // function accepts colour channels as well.
    const QVariantList channels = m_form->getFunctionChannelsList(kBramelW, "dimmer", 1, "500");
    QCOMPARE(channels.size(), 3);
    QCOMPARE(channels.at(1).toMap().value("name").toString(), QString("dimmer#2"));
    QCOMPARE(channels.at(1).toMap().value("type").toString(), QString("dimmer"));
    QCOMPARE(channels.at(1).toMap().value("index").toInt(), 1);
    QCOMPARE(channels.at(1).toMap().value("checked").toBool(), true);
    QCOMPARE(channels.at(2).toMap().value("checked").toBool(), false);

    // Unchecking one channel leaves the other.
    m_form->setFunctionFixtureChannel(kBramelW, "dimmer", 1, "500", "dimmer", false);
    QCOMPARE(stored().toString(), QString("dimmer#2|"));
    m_form->setFunctionFixtureChannel(kBramelW, "dimmer", 1, "500", "dimmer#2", false);
    // Unchecking the last one removes the key, so value() returns an invalid QVariant.
    QVERIFY(!stored().isValid());

    // Function index 0 is stored in the group interface11_spot1, as checked at the end.
    m_form->setFunctionEnabled(kBramelW, "spot", 0, true);
    m_form->setFunctionName(kBramelW, "spot", 0, "Front");
    QCOMPARE(m_form->getFunctionEnabled(kBramelW, "spot", 0), true);
    QCOMPARE(m_form->getFunctionEnabled(kBramelW, "spot", 1), false);
    QCOMPARE(m_form->getFunctionName(kBramelW, "spot", 0), QString("Front"));
    settings.sync();
    QCOMPARE(settings.value("interface11_spot1/Name").toString(), QString("Front"));
}

void TestStandAlone::functionChannelsList_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("expected");
    const QStringList all {"pan", "pan_fine", "tilt", "tilt_fine", "red", "green", "blue", "dimmer",
        "gobo", "shutter"};
    QTest::newRow("spot") << "spot" << QStringList({"pan", "pan_fine", "tilt", "tilt_fine"});
    QTest::newRow("color") << "color" << QStringList({"red", "green", "blue"});
    QTest::newRow("dimmer") << "dimmer" << QStringList({"red", "green", "blue", "dimmer"});
    // "speed" is the function that offers every channel type, in the mode's order.
    QTest::newRow("speed") << "speed" << all;
}

void TestStandAlone::functionChannelsList()
{
    QFETCH(QString, function);
    QFETCH(QStringList, expected);
    // One fixture with ten channels; each row compares the channels its function lets through, in
    // the mode's order.
    addFixture("600", 0, "pan,pan_fine,tilt,tilt_fine,red,green,blue,dimmer,gobo,shutter");
    QStringList names;
    for (const QVariant &entry : m_form->getFunctionChannelsList(kBramelW, function, 0, "600"))
        names << entry.toMap().value("name").toString();
    QCOMPARE(names, expected);
    QVERIFY(m_form->getFunctionChannelsList(kBramelW, function, 0, "no such").isEmpty());
}

// An App built in an empty folder finds no library: the names hold the error text, every list is
// empty and erase cannot start.
void TestStandAlone::noInterfaceGivesNoList()
{
    QTemporaryDir empty;
    QTemporaryDir data;
    CurrentFolder current(empty.path());
    App app(application(), nullptr, testConfig(data.path()));
    QCOMPARE(app.interfacesNames(), QString("Unable to load hardware library !"));
    QVERIFY(app.standAloneForm()->getInterfacesList().isEmpty());
    QVERIFY(app.standAloneForm()->getButtonsList(0).isEmpty());
    QCOMPARE(app.standAloneForm()->eraseData(0), false);
}

// libraryResult is what the fake library is told to return for erase_data ("0" success, "1"
// refusal). An empty calls list means eraseData should not start at all, as for the models without
// erase and the positions with no model.
void TestStandAlone::eraseReachesTheEntry_data()
{
    QTest::addColumn<short>("interface");
    QTest::addColumn<QByteArray>("libraryResult");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("Solvan") << short(3) << QByteArray("0") << true << QStringList({"erase_data 3"});
    QTest::newRow("BramelW") << short(10) << QByteArray("0") << true
                             << QStringList({"erase_data 10"});
    QTest::newRow("Pimlo: no erase") << short(2) << QByteArray("0") << false << QStringList();
    QTest::newRow("Lirrow: no erase") << short(6) << QByteArray("0") << false << QStringList();
    QTest::newRow("in no list") << short(11) << QByteArray("0") << false << QStringList();
    QTest::newRow("past the end") << short(12) << QByteArray("0") << false << QStringList();
    QTest::newRow("library refuses")
        << short(5) << QByteArray("1") << false << QStringList({"erase_data 5"});
}

void TestStandAlone::eraseReachesTheEntry()
{
    QFETCH(short, interface);
    QFETCH(QByteArray, libraryResult);
    QFETCH(bool, result);
    QFETCH(QStringList, calls);
    // Set before the call, so the fake library returns this result for the erase.
    qputenv("FAKE_ORVANE_ERASE", libraryResult);
    QSignalSpy finished(m_form, &StandAloneForm::eraseFinished);
    // eraseData tells whether an erase started, which happens only for models that can erase.
    const bool started = m_form->eraseData(interface);
    QCOMPARE(started, !calls.isEmpty());
    // The form is busy from the start of an erase until it reports.
    QCOMPARE(m_form->busy(), started);
    // Told from the event loop, once.
    QVERIFY(finished.isEmpty());
    if (started) {
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), result);
    }
    // Busy ends once the result is reported, and it was never set when nothing started.
    QVERIFY(!m_form->busy());
    // Gives a second eraseFinished the time to arrive, so the count below also catches a
    // duplicate.
    QTest::qWait(10);
    QCOMPARE(finished.count(), started ? 1 : 0);
    // The call carries the interface position: "erase_data 3" for Solvan at position 3.
    QCOMPARE(libraryCalls(m_log), calls);
}

// ---- Scene files follow the button's project ----

void TestStandAlone::removingTheSceneRemovesTheFile()
{
    addFixture("700", 0, "dimmer");
    // Projects can sit in subfolders of the projects path, named with a slash as "show/fade".
    QVERIFY(QDir().mkpath(m_app->generator()->getPathProjects() + "show"));
    saveProject("show/fade", {"700"}, 1000, "dimmer", {});
    // Choosing a scene renders its file at once.
    m_form->setButtonScene(kPimlo, 0, "show/fade");
    QVERIFY(QFile::exists(scenePath(kPimlo, 0)));
    QSettings settings(m_form->iniPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("interface3_button1/Scene").toString(), QString("show/fade"));
    // Date holds the project file's modification time in whole seconds since the epoch.
    const qint64 date = QFileInfo(m_app->generator()->projectFilePath("show/fade"))
                            .lastModified()
                            .toSecsSinceEpoch();
    QCOMPARE(settings.value("interface3_button1/Date").toLongLong(), date);
    QCOMPARE(m_form->getButtonsList(kPimlo).at(0).toMap().value("scene").toString(),
        QString("show/fade"));

    // Clearing the scene removes the Scene key but keeps Date.
    m_form->setButtonScene(kPimlo, 0, "");
    settings.sync();
    QVERIFY(!settings.contains("interface3_button1/Scene"));
    QCOMPARE(settings.value("interface3_button1/Date").toLongLong(), date);
    // The upload would send a file left behind for a button that names none.
    QVERIFY(!QFile::exists(scenePath(kPimlo, 0)));
}

void TestStandAlone::sceneFileBelongsToTheNamedProject()
{
    addFixture("710", 0, "dimmer");
    saveProject("a", {"710"}, 1000, "dimmer", {});
    m_form->setButtonScene(kPimlo, 1, "a");
    // A good render of project "a", kept to compare against after the failed one.
    const QByteArray good = readFile(scenePath(kPimlo, 1));
    QVERIFY(parseScene(good).valid);

    // The same project fails to render: the last good file stays.
    QFile project(m_app->generator()->projectFilePath("a"));
    QVERIFY(project.open(QIODevice::WriteOnly | QIODevice::Truncate));
    project.write("<not a project");
    project.close();
    // Choosing the same project again when it cannot be rendered leaves the earlier file as it
    // was.
    m_form->setButtonScene(kPimlo, 1, "a");
    QCOMPARE(readFile(scenePath(kPimlo, 1)), good);

    // Another project that cannot be rendered: the file of "a" goes.
    m_form->setButtonScene(kPimlo, 1, "missing");
    QSettings settings(m_form->iniPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("interface3_button2/Scene").toString(), QString("missing"));
    QVERIFY(!QFile::exists(scenePath(kPimlo, 1)));
}

void TestStandAlone::reRenderBeforeUpload()
{
    addFixture("720", 0, "dimmer");
    saveProject("one", {"720"}, 1000, "dimmer", {});
    saveProject("two", {"720"}, 1000, "dimmer", {});
    // Zones 1 on buttons 0 to 2 form the run whose scenes are rendered again before the upload.
    setZones(kPimlo, {1, 1, 1});
    m_form->setButtonScene(kPimlo, 0, "one");
    m_form->setButtonScene(kPimlo, 1, "two");
    m_form->setButtonScene(kPimlo, 3, "one"); // beyond the run: never rendered again
    QFile::remove(scenePath(kPimlo, 3));
    // A file left for the zoned button 3, which names no scene.
    QVERIFY(QFile::copy(scenePath(kPimlo, 1), scenePath(kPimlo, 2)));
    // Lengths count 10 ms: a 1000 ms project gives a single step of 100.
    QCOMPARE(parseScene(readFile(scenePath(kPimlo, 0))).lengths(), QList<qint32>({100}));

    // The projects change after they were chosen.
    saveProject("one", {"720"}, 4500, "dimmer", {});
    saveProject("two", {"720"}, 300, "dimmer", {});
    // convertButtonsScenes returns one message per button it could not render; an empty list means
    // every button of the run was rendered.
    QVERIFY(m_form->convertButtonsScenes(kPimlo).isEmpty());
    // The new 4500 ms of "one" is 450 units, split into steps of at most 205: 205 + 205 + 40.
    QCOMPARE(parseScene(readFile(scenePath(kPimlo, 0))).lengths(), QList<qint32>({205, 205, 40}));
    // The new 300 ms of "two" is a single step of 30.
    QCOMPARE(parseScene(readFile(scenePath(kPimlo, 1))).lengths(), QList<qint32>({30}));
    // The copied file for button 2, which names no scene, is removed.
    QVERIFY(!QFile::exists(scenePath(kPimlo, 2)));
    // Button 3 lies outside the run, so its removed file is not made again.
    QVERIFY(!QFile::exists(scenePath(kPimlo, 3)));
}

// ---- Rendering ----

void TestStandAlone::stepsOfASingleSegment()
{
    addFixture("800", 0, "dimmer");
    addFixture("801", 1, "dimmer");
    saveProject("single", {"800", "801"}, 5000, "dimmer", {});
    // convertScene renders the project for this interface and button and writes the file itself,
    // without going through the INI file.
    QVERIFY(m_form->convertScene(0, 0, "single"));
    const ParsedScene scene = parseScene(readFile(scenePath(0, 0)));
    QVERIFY(scene.valid);
    QCOMPARE(scene.stepCount, 3);
    // 5000 ms is 500 units: two full steps of 205 and a last step of 90.
    QCOMPARE(scene.lengths(), QList<qint32>({205, 205, 90}));
    // Steps are named "Step 1", "Step 2" and so on, in order.
    QCOMPARE(scene.names(), QStringList({"Step 1", "Step 2", "Step 3"}));
}

void TestStandAlone::secondSegmentStartsAStep()
{
    addFixture("810", 0, "dimmer");
    // Segments entered at 0 and at 1000 ms of 3000 ms.
    saveProject("two segments", {"810"}, 3000, "dimmer",
        {point(0, 0), point(21845, 65535), point(65535, 65535)});
    QVERIFY(m_form->convertScene(0, 1, "two segments"));
    const ParsedScene scene = parseScene(readFile(scenePath(0, 1)));
    // A new segment starts a step at 1000 ms (100 units) instead of waiting for the 205-unit
    // bound; the remaining 2000 ms fit in one step of 200.
    QCOMPARE(scene.lengths(), QList<qint32>({100, 200}));
    // Each step holds the frame at its own end.
    QCOMPARE(quint8(scene.records.at(0).levels.at(0)), quint8(255));
}

void TestStandAlone::durationZeroGivesOneStep()
{
    addFixture("820", 0, "dimmer");
    saveProject("instant", {"820"}, 0, "dimmer", {point(0, 51400), point(65535, 0)});
    QVERIFY(m_form->convertScene(0, 2, "instant"));
    const ParsedScene scene = parseScene(readFile(scenePath(0, 2)));
    // A project of zero duration still gives one step, of 5 units.
    QCOMPARE(scene.lengths(), QList<qint32>({5}));
    // The level is the high byte of the first point's y: 51400 >> 8 = 200.
    QCOMPARE(quint8(scene.records.at(0).levels.at(0)), quint8(51400 >> 8));
    QCOMPARE(quint8(scene.blocks.at(0).at(0)), quint8(1)); // set flag of the first step
}

void TestStandAlone::recordsPerUniverse()
{
    addFixture("830", 0, "dimmer");
    // Channel 521 is universe 2, address 10, so its level sits at index 9 of the second universe's
    // record.
    addFixture("831", 512 + 9, "dimmer");
    addFixture("832", 1024, "dimmer");
    QCOMPARE(int(m_app->nbUniverses()), 3);
    // Level 0 until 2000 ms, then full; segments entered at 1000 and 2000 ms.
    saveProject("u1", {"831"}, 3000, "dimmer",
        {point(0, 0), point(21845, 0), point(43690, 65535), point(65535, 65535)});
    QVERIFY(m_form->convertScene(0, 3, "u1"));
    const QByteArray bytes = readFile(scenePath(0, 3));
    const ParsedScene scene = parseScene(bytes);
    QCOMPARE(scene.universes, 3);
    // Five records: three on universe 0, one per step, and two on universe 1, for the two steps in
    // which fixture 831 is at full; universe 2 gets none.
    QCOMPARE(bytes.size(), 32 + 3 * 2048 + 5 * 1045);
    QCOMPARE(scene.lengths(), QList<qint32>({100, 100, 100}));
    QCOMPARE(scene.universesPerStep(), QStringList({"0", "0,1", "0,1"}));
    // Universe 0 stays dark in every step, since fixture 830 is not in the project.
    for (const ParsedRecord &r : scene.records) {
        if (r.universe == 0)
            QCOMPARE(r.levels, QByteArray(512, '\0'));
        else
            QCOMPARE(quint8(r.levels.at(9)), quint8(255));
    }
}

void TestStandAlone::headerNameOfButtonTen()
{
    addFixture("840", 0, "dimmer");
    saveProject("p", {"840"}, 100, "dimmer", {});
    // Button index 9 gives the file interface1_button10.sce.
    QVERIFY(m_form->convertScene(0, 9, "p"));
    const ParsedScene scene
        = parseScene(readFile(m_form->scenesPath() + "interface1_button10.sce"));
    // The 23-character file name is cut to 15 bytes and ended with a NUL.
    QCOMPARE(scene.nameField, QByteArray("interface1_butt") + QByteArray(1, '\0'));
    QCOMPARE(scene.format, 6);
    QCOMPARE(scene.value, 0);
    // A project that does not exist renders nothing and reports false.
    QVERIFY(!m_form->convertScene(0, 9, "no such project"));
}

void TestStandAlone::renderedLevelsKeepTheFrame()
{
    // A straight fade, no limits: the file holds the generator's levels.
    addFixture("850", 0, "gobo,dimmer");
    // A line from 0 to full over 1000 ms, on the fixture's second channel.
    saveProject("fade", {"850"}, 1000, "dimmer",
        {point(0, 0, GeneratorPoint::TransitionLine), point(65535, 65535)});
    QVERIFY(m_form->convertScene(0, 4, "fade"));
    const ParsedScene scene = parseScene(readFile(scenePath(0, 4)));
    QCOMPARE(scene.lengths(), QList<qint32>({100}));
    const ParsedRecord &r = scene.records.at(0);
    GeneratorProject project;
    QVERIFY(m_app->generator()->loadProject("fade", project, false));
    // The record's level is compared with the generator's own frame computed at 950 ms of the 1000
    // ms step.
    project.time = 950;
    GeneratorFrame frame;
    m_app->generator()->computeFrame(project, frame, nullptr);
    QCOMPARE(quint8(r.levels.at(1)), frame.value(1)->level);
    // The line transition marks the channel as a fade.
    QCOMPARE(quint8(r.fades.at(1)), quint8(1));
    QCOMPARE(quint8(r.levels.at(0)), quint8(0)); // the gobo is not driven
    // The first block's set flags: 0 for the gobo at channel 0, which the project does not drive,
    // and 1 for the dimmer at channel 1.
    QCOMPARE(quint8(scene.blocks.at(0).at(0)), quint8(0));
    QCOMPARE(quint8(scene.blocks.at(0).at(1)), quint8(1));
}

// A scene holds no more steps than the bound; one that would have more is
// not made, whether its length alone says so or its segments.
void TestStandAlone::stepBound_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<bool>("segment"); // a second segment entered at 1000 ms
    QTest::addColumn<int>("bound");
    QTest::addColumn<QList<qint32>>("lengths"); // empty: refused

    // 500 units: 205 + 205 + 90, three steps.
    QTest::newRow("5000 ms: three steps, three allowed")
        << qint64(5000) << false << 3 << QList<qint32> {205, 205, 90};
    QTest::newRow("5000 ms: three steps, two allowed")
        << qint64(5000) << false << 2 << QList<qint32> {};
    // The segment starts a step at 1000 ms (100 units); the remaining 3100 ms give 205 + 105.
    QTest::newRow("4100 ms with a segment: three steps, three allowed")
        << qint64(4100) << true << 3 << QList<qint32> {100, 205, 105};
    QTest::newRow("4100 ms with a segment: three steps, two allowed")
        << qint64(4100) << true << 2 << QList<qint32> {};
    // Without the segment, 4100 ms is 410 units: exactly two steps of 205.
    QTest::newRow("4100 ms: two steps, two allowed")
        << qint64(4100) << false << 2 << QList<qint32> {205, 205};
}

void TestStandAlone::stepBound()
{
    QFETCH(qint64, duration);
    QFETCH(bool, segment);
    QFETCH(int, bound);
    QFETCH(QList<qint32>, lengths);

    addFixture("840", 0, "dimmer");
    // Position 15984 of 65535 is reached at 1000 ms of 4100.
    const QList<GeneratorPoint> points = segment
        ? QList<GeneratorPoint> {point(0, 0), point(15984, 65535), point(65535, 65535)}
        : QList<GeneratorPoint> {};
    saveProject("bounded", {"840"}, duration, "dimmer", points);
    GeneratorProject project;
    QVERIFY(m_app->generator()->loadProject("bounded", project, false));
    // render returns the steps, or an empty list when the project needs more than bound of them.
    const QList<SceneStep> steps = SceneFile::render(*m_app->generator(), project, bound);
    QList<qint32> rendered;
    for (const SceneStep &step : steps)
        rendered << step.length;
    QCOMPARE(rendered, lengths);
}

// A project longer than an interface's memory can count in steps is refused
// for its button, told at the upload like a project that cannot be read,
// and found out without rendering it (a 2147483647 ms project once asked
// for some 16 GB).
void TestStandAlone::projectTooLongForAnInterface_data()
{
    QTest::addColumn<qint64>("duration");

    // The step that ends at 65535 x 2050 ms is one more than the image
    // counts, with the last step after it.
    QTest::newRow("one step past the bound") << qint64(65535) * 2050 + 1;
    QTest::newRow("2147483647 ms") << qint64(2147483647);
}

void TestStandAlone::projectTooLongForAnInterface()
{
    QFETCH(qint64, duration);

    addFixture("845", 0, "dimmer");
    saveProject("endless", {"845"}, duration, "dimmer", {});
    saveProject("short", {"845"}, 1000, "dimmer", {});
    // Buttons 0 and 1 share zone 1, so convertButtonsScenes renders both.
    setZones(kPimlo, {1, 1});
    m_form->setButtonScene(kPimlo, 1, "short");
    QVERIFY(QFile::exists(scenePath(kPimlo, 1)));

    // resetPeakResident says whether the process's peak memory can be measured here; the memory
    // check at the end runs only if it can.
    const bool measured = resetPeakResident();
    const qint64 before = peakResidentKiB();
    StandAloneForm::SceneFailure failure = StandAloneForm::SceneFailure::None;
    // The failure is reported through the out-parameter as TooManySteps, apart from an ordinary
    // read failure.
    QVERIFY(!m_form->convertScene(kPimlo, 0, "endless", &failure));
    QCOMPARE(failure, StandAloneForm::SceneFailure::TooManySteps);
    m_form->setButtonScene(kPimlo, 0, "endless");
    QVERIFY(!QFile::exists(scenePath(kPimlo, 0)));
    // The message gives the 1-based button number, the button's name (here its default) and the
    // project's name.
    QCOMPARE(m_form->convertButtonsScenes(kPimlo),
        QStringList({"Button 1 \"Button 1\": its Generator project \"endless\" is too long for "
                     "the interface's memory, so it has no scene to upload."}));
    // The other button is made as before.
    QVERIFY(QFile::exists(scenePath(kPimlo, 1)));
    // The peak may grow by less than 64 MiB (64 × 1024 KiB) across the refused render and the
    // upload check.
    if (measured && before > 0) {
        const qint64 grown = peakResidentKiB() - before;
        QVERIFY2(grown < 64 * 1024, qPrintable(QString("%1 KiB").arg(grown)));
    }
}

// Each row gives a fixture's mode, its start channel, its pan limits, zoom and offset, then
// per-channel set flags, the levels handed in and the levels expected after the patch.
void TestStandAlone::patchApplication_data()
{
    QTest::addColumn<QString>("channels");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("levels");
    QTest::addColumn<QByteArray>("expected");
    using B = QByteArray;
    const B on2("\x01\x01", 2);
    // The full 16-bit value 0xffff under limits 0 to 32767 comes out as 0x7fff.
    QTest::newRow("16-bit pan, limits 0..32767") << "pan,pan_fine" << 0 << 0 << 32767 << 0 << 0
                                                 << on2 << B("\xff\xff", 2) << B("\x7f\xff", 2);
    // v * (high - low) is past 32 bits here.
    QTest::newRow("16-bit pan, limits 0..65534") << "pan,pan_fine" << 0 << 0 << 65534 << 0 << 0
                                                 << on2 << B("\xff\xff", 2) << B("\xff\xfe", 2);
    QTest::newRow("no limit, zoom or offset") << "pan,pan_fine" << 0 << 0 << 65535 << 0 << 0 << on2
                                              << B("\xc8\x11", 2) << B("\xc8\x11", 2);
    // With the limits reversed, level 0 maps to 40000, whose high byte 40000 >> 8 = 156 is 0x9c.
    QTest::newRow("reversed limits")
        << "pan" << 0 << 40000 << 0 << 0 << 0 << B("\x01", 1) << B("\x00", 1) << B("\x9c", 1);
    QTest::newRow("zoom 100") << "pan" << 0 << 0 << 65535 << 100 << 0 << B("\x01", 1)
                              << B("\x64", 1) << B("\x48", 1);
    // An offset of 30000 pushes 0xf0 past the top of the range, and the result stops at 0xff.
    QTest::newRow("offset clamps")
        << "pan" << 0 << 0 << 65535 << 0 << 30000 << B("\x01", 1) << B("\xf0", 1) << B("\xff", 1);
    // A channel whose set flag is 0 keeps its level whatever the limits.
    QTest::newRow("set flag 0 keeps the level")
        << "pan" << 0 << 0 << 32767 << 0 << 0 << B("\x00", 1) << B("\xff", 1) << B("\xff", 1);
    // The fixture starts at channel 2; channels 0 and 1 are unpatched.
    QTest::newRow("unpatched channels")
        << "pan" << 2 << 0 << 32767 << 0 << 0 << B("\x01\x01\x01", 3) << B("\xc8\x64\x00", 3)
        << B("\xc8\x64\x00", 3);
    // pan_fine without a pan is an 8-bit channel: offset 0 names the dimmer.
    QTest::newRow("orphan fine channel") << "dimmer,pan_fine" << 0 << 0 << 32767 << 0 << 0 << on2
                                         << B("\x4d\xff", 2) << B("\x4d\x7f", 2);
    // The coarse byte would be channel -1: the fine byte is left alone.
    QTest::newRow("coarse byte before channel 0") << "pan,pan_fine" << -1 << 0 << 32767 << 0 << 0
                                                  << B("\x01", 1) << B("\xff", 1) << B("\xff", 1);
}

void TestStandAlone::patchApplication()
{
    QFETCH(QString, channels);
    QFETCH(int, start);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, zoom);
    QFETCH(int, offset);
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, levels);
    QFETCH(QByteArray, expected);

    Fixtures *store = m_app->fixtures();
    FixtureMode *mode = store->cachedMode("Model", channels);
    if (!mode)
        mode = store->cacheMode(makeMode(channels));
    Fixture fixture;
    fixture.id = "900";
    fixture.start = qint16(start);
    fixture.mode = mode;
    fixture.limitPan1 = quint16(low);
    fixture.limitPan2 = quint16(high);
    fixture.zoomPan = qint16(zoom);
    fixture.offsetPan = qint16(offset);
    // Added to the store directly, without recomputing the universe count the way addFixture does.
    store->addFixture(fixture);

    std::vector<SceneStep> buffer(1);
    // The step is cleared, then only the first set.size() channels get a flag and a level.
    buffer[0].clear();
    for (int i = 0; i < set.size(); ++i) {
        buffer[0].set[std::size_t(i)] = quint8(set.at(i));
        buffer[0].levels[std::size_t(i)] = quint8(levels.at(i));
    }
    // Two identical steps, so the patch must come out the same on each.
    QList<SceneStep> steps {buffer[0], buffer[0]};
    SceneFile::applyPatch(steps, *m_app->channelPatch(), 1);
    for (const SceneStep &step : steps) {
        // Only as many levels as the row expects are compared, and the set flags must come back
        // unchanged.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(step.levels.data()), expected.size()),
            expected);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(step.set.data()), set.size()), set);
    }
}

// ---- File bytes ----

void TestStandAlone::bytesOfASmallFile()
{
    // A 16-bit pan at channels 100 and 101 of the first universe.
    addFixture("950", 100, "pan,pan_fine");
    std::vector<SceneStep> buffer(2);
    buffer[0].clear();
    buffer[0].set[5] = 1;
    buffer[0].levels[5] = 9;
    buffer[0].fades[5] = 1;
    // A length with four different bytes shows their order in the file.
    buffer[0].length = 0x01020304;
    buffer[0].setName("Step 1");
    buffer[1].clear();
    // Channel 3 of the second universe.
    buffer[1].levels[512 + 3] = 7;
    buffer[1].length = 5;
    buffer[1].setName("Step 2");
    const QList<SceneStep> steps {buffer[0], buffer[1]};

    const QByteArray bytes
        = SceneFile::encode("abcdefghijklmnopq.sce", steps, 0x11223344, 2, *m_app->channelPatch());
    using B = QByteArray;
    // Three records: one for each step on universe 0, plus step 2's record on universe 1.
    QCOMPARE(bytes.size(), 32 + 2 * 2048 + 3 * 1045);
    // Format 6, then the step count 2, each low byte first.
    QCOMPARE(bytes.mid(0, 8), B("\x06\x00\x00\x00\x02\x00\x00\x00", 8));
    QCOMPARE(bytes.mid(8, 16), B("abcdefghijklmno") + B(1, '\0'));
    // The value 0x11223344 low byte first, then the universe count 2.
    QCOMPARE(bytes.mid(24, 8), B("\x44\x33\x22\x11\x02\x00\x00\x00", 8));

    const QByteArray block0 = bytes.mid(32, 2048);
    QCOMPARE(block0.at(5), '\x01'); // set flag from the first step
    // The first 512 bytes of the block hold the set flags of the first step; the next 512 mark the
    // fine channel 101 of the pan.
    QCOMPARE(block0.count('\x01'), 2); // and the fine flag of 101, nothing else set
    QCOMPARE(block0.at(512 + 101), '\x01');
    QCOMPARE(block0.at(512 + 100), '\x00');
    // From byte 1024 each channel has two bytes, low byte first; channels 100 and 101 hold each
    // other's numbers.
    QCOMPARE(block0.mid(1024 + 2 * 100, 4), B("\x65\x00\x64\x00", 4)); // 100 -> 101, 101 -> 100
    // The second universe has no fixture, so its block is all zero.
    QCOMPARE(bytes.mid(32 + 2048, 2048), B(2048, '\0'));

    const int records = 32 + 2 * 2048;
    const QByteArray r0 = bytes.mid(records, 1045);
    QCOMPARE(r0.at(0), '\x00');
    QCOMPARE(r0.at(1 + 5), '\x09');
    QCOMPARE(r0.at(513 + 5), '\x01');
    // The length 0x01020304 is written low byte first.
    QCOMPARE(r0.mid(1025, 4), B("\x04\x03\x02\x01", 4));
    QCOMPARE(r0.mid(1029, 16), B("Step 1") + B(10, '\0'));
    const QByteArray r1 = bytes.mid(records + 1045, 1045);
    QCOMPARE(r1.at(0), '\x00');
    QCOMPARE(r1.mid(1025, 4), B("\x05\x00\x00\x00", 4));
    const QByteArray r2 = bytes.mid(records + 2 * 1045, 1045);
    // Step 2's record on universe 1 carries the level 7 at channel 3.
    QCOMPARE(r2.at(0), '\x01');
    QCOMPARE(r2.at(1 + 3), '\x07');
    QCOMPARE(r2.mid(1029, 16), B("Step 2") + B(10, '\0'));

    // The handler writes exactly these bytes with the show's universe count.
    QCOMPARE(int(m_app->nbUniverses()), 1);
    // saveBinayScene encodes with the App's own universe count of 1, so step 2's universe-1 record
    // and the second block are left out: 32 + 2048 + 2 × 1045 bytes.
    QVERIFY(m_form->saveBinayScene("small.sce", steps, 0x11223344));
    const QByteArray written = readFile(m_form->scenesPath() + "small.sce");
    QCOMPARE(written, SceneFile::encode("small.sce", steps, 0x11223344, 1, *m_app->channelPatch()));
    QCOMPARE(written.size(), 32 + 2048 + 2 * 1045);
}

void TestStandAlone::failedWritesReportFalse()
{
    std::vector<SceneStep> buffer(1);
    buffer[0].clear();
    buffer[0].length = 5;
    const QList<SceneStep> steps {buffer[0]};

    // With no steps, nothing is written and no file is created.
    QVERIFY(!m_form->saveBinayScene("empty.sce", {}, 0));
    QVERIFY(!QFile::exists(m_form->scenesPath() + "empty.sce"));

    // The debug message is expected exactly once, from the write into a subfolder that does not
    // exist.
    QTest::ignoreMessage(QtDebugMsg, "StandAloneForm::saveBinayScene : !file.open()");
    QVERIFY(!m_form->saveBinayScene("no folder/x.sce", steps, 0));

    // A scenes folder that has gone: the render reports failure.
    addFixture("960", 0, "dimmer");
    saveProject("p", {"960"}, 100, "dimmer", {});
    // The scenes folder is removed from under the form after the project is saved.
    QVERIFY(QDir(m_form->scenesPath()).removeRecursively());
    QTest::ignoreMessage(QtDebugMsg, "StandAloneForm::saveBinayScene : !file.open()");
    QVERIFY(!m_form->convertScene(0, 0, "p"));
    // init makes the scenes folder again, and the same render then succeeds.
    m_form->init(); // brings the folder back
    QVERIFY(m_form->convertScene(0, 0, "p"));
}

QTEST_MAIN(TestStandAlone)
#include "tst_standalone.moc"
