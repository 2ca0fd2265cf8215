// Every file both programs replace, saved where the disk refuses the new
// content: the old file stays byte for byte and the save reports failure.
//
// The refusal is the kernel's: a file size limit (RLIMIT_FSIZE) makes a
// write past it fail with EFBIG, as a full disk fails with ENOSPC, and
// needs no privilege. A write that would cross the limit is first cut
// short to what fits, so both a partial write and a refused one are met.

#include "App.h"
#include "BoardTypes.h"
#include "Boards.h"
#include "EncipherFile.h"
#include "Fixtures.h"
#include "Generator.h"
#include "GeneratorProject.h"
#include "Groups.h"
#include "PictureFile.h"
#include "SafeFile.h"
#include "StandAloneForm.h"
#include "StandAloneSceneFile.h"
#include "TimeLine.h"
#include "TimeLineProject.h"

#include "ElementManager.h"
#include "FileManager.h"
#include "GroupeModel.h"
#include "LightManager.h"
#include "SceneInfo.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "LogRecorder.h"
#include "TestConfig.h"
#include "TestFiles.h"

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

// While it lives, no file of the process can grow past bytes: writes past
// it fail (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        m_set = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = m_set && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old {};
    bool m_set = false;
};

// Smaller than any file a save writes, larger than nothing: the first
// write is cut short, the next refused.
constexpr rlim_t kLimit = 12;

const QByteArray xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

QByteArray modelFile()
{
    return xmlDeclaration
        + "<Model brand=\"Old\" category=\"Heads\">\n"
          "  <Mode name=\"A\">\n"
          "    <Channels><Channel name=\"dimmer\" path=\"beam/\"/></Channels>\n"
          "  </Mode>\n"
          "</Model>\n";
}

QByteArray pngOf(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The names in a folder, the temporary files of a save among them.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestSaves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void settingsReadBackWhole();

private:
    // One save: the file it replaces, what that file held before, and the
    // save itself, true when it reports success.
    struct Save
    {
        QString path;
        QByteArray old;
        std::function<bool()> run;
    };
    Save save(const QString &row);

    QTemporaryDir m_data;
    QTemporaryDir m_outside;
    std::unique_ptr<App> m_app;
    std::unique_ptr<Boards> m_boards;
    stagescope::FileManager m_scene;
    stagescope::SceneInfo m_sceneInfo;
    stagescope::ElementManager m_elements;
    stagescope::GroupeModel m_groupes;
    stagescope::LightManager m_lighting;
};

void TestSaves::initTestCase()
{
    QVERIFY(m_data.isValid() && m_outside.isValid());
    LogRecorder::install();
    m_app = std::make_unique<App>(application(), nullptr, testConfig(m_data.path() + "/"));
    m_app->generator()->init();
    m_app->timeLine()->init();
    m_boards = std::make_unique<Boards>(m_app.get());
    m_boards->init();
    QVERIFY(QDir().mkpath(m_app->fixturesPath()));
    QVERIFY(QDir().mkpath(m_app->standAloneForm()->scenesPath()));

    m_scene.openLightShow("Show");
    QVERIFY(!m_scene.getPathSave().isEmpty());
    m_sceneInfo.setLoaded(true);
    m_sceneInfo.setSize({10, 4, 8});
    m_elements.addElement("A", {}, {}, {}, {1, 1, 1}, QColor(), "", "truss/t1", "");
    m_groupes.append(new stagescope::Groupe("Stage", "a", "A|"));
    m_lighting.addFixtureRecord("1", "Spot", {1, 2, 3}, {}, {1, 1, 1}, Qt::red);
    m_lighting.createLightFromRecord(*m_lighting.placements().front());
}

void TestSaves::cleanupTestCase()
{
    m_boards.reset();
    m_app.reset();
    LogRecorder::uninstall();
}

TestSaves::Save TestSaves::save(const QString &row)
{
    Fixtures *fixtures = m_app->fixtures();
    const QString models = m_app->fixturesPath();
    const QString outside = m_outside.path() + "/";
    const QString scene = m_scene.getPathSave();

    if (row == "patch")
        return {m_app->fixturesXmlPath(),
            xmlDeclaration + "<Fixtures><Fixture><Name>Old</Name></Fixture></Fixtures>\n",
            [fixtures] {
                Fixture added;
                added.name = QStringLiteral("Added");
                fixtures->addFixture(added);
                return fixtures->saveFixtures();
            }};
    if (row == "groups")
        return {m_app->groupsXmlPath(),
            xmlDeclaration + "<Groups><Group><Name>Old</Name></Group></Groups>\n",
            [this] { return m_app->groups()->saveGroups(); }};
    if (row == "model profile")
        return {models + "Head.xml", modelFile(), [fixtures] {
                    return fixtures->saveFixtureModel(fixtures->loadFixtureModel("Head", "A"));
                }};
    if (row == "model library")
        return {models + "Lib.xml", modelFile(),
            [fixtures] { return fixtures->addModelMode("Lib", "B"); }};
    if (row == "new model")
        return {models + "Fresh.xml", QByteArray(),
            [fixtures] { return fixtures->createFixtureModel("Fresh"); }};
    // The files a save reads are there before the disk refuses writes.
    if (row == "model copied in") {
        writeFile(outside + "bank.xml", modelFile().replace("Old", "Bank"));
        return {models + "Copied.xml", modelFile(), [fixtures, outside, models] {
                    return fixtures->copyXML(outside + "bank.xml", models + "Copied.xml");
                }};
    }
    if (row == "picture kept unchanged")
        return {
            models + "Head.png", pngOf(Qt::red), [models] {
                return PictureFile::fromData(pngOf(Qt::blue)).writeUnchanged(models + "Head.png");
            }};
    if (row == "picture drawn")
        return {models + "Drawn.png", pngOf(Qt::red), [models] {
                    QImage image(16, 16, QImage::Format_RGB32);
                    image.fill(Qt::green);
                    return PictureFile::writeImage(models + "Drawn.png", image, "png");
                }};
    if (row == "enciphered file") {
        writeFile(outside + "plain.xml", modelFile());
        return {outside + "model.bin", "old cipher text", [outside] {
                    return encipherFile(outside + "plain.xml", outside + "model.bin", 0x1234,
                        ModelCipher::IntegrityCrc16);
                }};
    }
    if (row == "generator project")
        return {m_app->generator()->projectFilePath("Effect"), xmlDeclaration + "<Generator/>\n",
            [this] { return m_app->generator()->saveProject("Effect", GeneratorProject()); }};
    if (row == "boards project")
        return {m_boards->projectFilePath("Desk"), xmlDeclaration + "<Boards/>\n",
            [this] { return m_boards->saveProject("Desk", BoardsProject()); }};
    if (row == "timeline project")
        return {m_app->timeLine()->getPathProjects() + "Show.xml", xmlDeclaration + "<TimeLine/>\n",
            [this] { return m_app->timeLine()->saveProject("Show", TimeLineProject()); }};
    if (row == "stand-alone scene")
        return {m_app->standAloneForm()->scenesPath() + "b.sce", QByteArray(2000, 'o'), [this] {
                    SceneStep step;
                    step.clear();
                    step.length = 5;
                    return m_app->standAloneForm()->saveBinayScene("b.sce", {step}, 1);
                }};
    if (row == "visualiser settings")
        return {scene + "Stagescope.ini", "[Scene]\nSize=8|6|8\nUnit=meters\n",
            [this] { return m_scene.saveSceneIni("Stagescope.ini", &m_sceneInfo); }};
    if (row == "visualiser placements")
        return {scene + "fixtures.xml", xmlDeclaration + "<Patch/>",
            [this] { return m_scene.saveAppareils("fixtures.xml", &m_lighting); }};
    if (row == "visualiser groups")
        return {scene + "groups.xml", xmlDeclaration + "<Root/>",
            [this] { return m_scene.saveGroupe("groups.xml", &m_groupes); }};
    if (row == "visualiser objects")
        return {scene + "objects.xml", xmlDeclaration + "<Scene/>",
            [this] { return m_scene.saveObj("objects.xml", &m_elements); }};
    if (row == "visualiser scene")
        return {scene + "scene.xml", xmlDeclaration + "<Root/>", [this] {
                    m_sceneInfo.setModified(true);
                    return m_scene.saveScene("scene.xml", &m_sceneInfo);
                }};
    return {};
}

void TestSaves::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("row");
    for (const char *row :
        {"patch", "groups", "model profile", "model library", "new model", "model copied in",
            "picture kept unchanged", "picture drawn", "enciphered file", "generator project",
            "boards project", "timeline project", "stand-alone scene", "visualiser settings",
            "visualiser placements", "visualiser groups", "visualiser objects", "visualiser scene"})
        QTest::newRow(row) << QString::fromLatin1(row);
}

void TestSaves::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, row);
    const Save saving = save(row);
    QVERIFY(saving.run);
    QFile::remove(saving.path);
    if (!saving.old.isNull())
        QVERIFY(writeFile(saving.path, saving.old));
    const QString folder = QFileInfo(saving.path).absolutePath();
    const QStringList before = entries(folder);

    bool saved = true;
    {
        FileSizeLimit limit(kLimit);
        QVERIFY(limit.isSet());
        saved = saving.run();
    }
    QVERIFY2(!saved, "a save the disk refused reported success");
    if (saving.old.isNull())
        QVERIFY(!QFileInfo::exists(saving.path));
    else
        QCOMPARE(readFile(saving.path), saving.old);
    // No temporary file left behind either.
    QCOMPARE(entries(folder), before);

    // With room on the disk the same save goes through: the row met the
    // save it names, not some other refusal.
    QVERIFY(saving.run());
    QVERIFY(readFile(saving.path).size() > qsizetype(kLimit));
    QVERIFY(readFile(saving.path) != saving.old);
}

// The settings object reports no error for settings it could not write out
// whole; what it wrote is read back before it replaces the file.
void TestSaves::settingsReadBackWhole()
{
    const QString path = m_outside.path() + "/kept.ini";
    const QByteArray old = "[Show]\nName=Old\nUnknown=kept\n";
    QVERIFY(writeFile(path, old));
    const auto set = [](QSettings &settings) {
        settings.setValue("Show/Name", "New");
        settings.setValue("Show/Notes", QString(400, 'n'));
        return true;
    };
    {
        // Room for the settings object's lock file, not for the settings.
        FileSizeLimit limit(160);
        QVERIFY(limit.isSet());
        QVERIFY(!SafeFile::saveSettings(path, set));
    }
    QCOMPARE(readFile(path), old);

    QVERIFY(SafeFile::saveSettings(path, set));
    const QSettings written(path, QSettings::IniFormat);
    QCOMPARE(written.value("Show/Name").toString(), QString("New"));
    QCOMPARE(written.value("Show/Unknown").toString(), QString("kept"));
    QCOMPARE(written.value("Show/Notes").toString(), QString(400, 'n'));
}

QTEST_MAIN(TestSaves)
#include "tst_saves.moc"
