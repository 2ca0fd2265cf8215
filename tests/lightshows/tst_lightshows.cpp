/*
 * Tests, with Qt Test, how AppForm manages light shows: listing, creating, renaming, deleting,
 * choosing, opening, exporting and importing them, plus plain file and folder operations. One App
 * is built in initTestCase over a temporary data folder and shared by every test. init wipes the
 * light-shows folder and chooses "default" again, so no test depends on another's leftovers. A
 * second temporary folder stands for places outside, such as a USB stick. File URLs handed to
 * QDesktopServices go to a UrlRecorder, and results are checked through return values and fileTree
 * snapshots.
 */
#include "App.h"
#include "AppForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUrl>
#include <QtTest>

#include <sys/resource.h>

#include "TestConfig.h"
#include "TestFiles.h"
#include <csignal>
#include <memory>

namespace {
// A light show as the program leaves it: a "fixtures" folder with a model,
// the patch and a project in a subfolder.
void makeShow(const QString &folder)
{
    // A failing QVERIFY here returns from makeShow only: the test is marked failed but the caller
    // keeps running.
    QVERIFY(writeFile(folder + "/fixtures/Spot 575.xml", "<model/>"));
    QVERIFY(writeFile(folder + "/fixtures.xml", "<fixtures/>"));
    // The subfolder gives copies a nested level, and its name has a space and "#", characters that
    // must be percent-encoded in a URL.
    QVERIFY(writeFile(folder + "/generator/chase #1.xml", "<generator/>"));
}

// While it lives, no file of the process grows past limit bytes: a write
// beyond fails as on a disk that is full (root is bound by it too).
class FileSizeLimit
{
public:
    // Only the soft limit is lowered; keeping the saved hard maximum lets the destructor raise the
    // soft limit back.
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // SIGXFSZ kills the process by default when the limit is crossed; while it is ignored, the
        // write fails instead.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered {limit, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit is restored before the signal handler, so no write past the old limit can
        // happen while SIGXFSZ would kill.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the saved limit and handler a second time.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}
} // namespace

// Stands in for the desktop's file browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public slots:
    // QDesktopServices calls this method by its name, "openUrl", which is why it is a slot.
    void openUrl(const QUrl &url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

class TestLightShows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void listsFoldersInCodeUnitOrder();
    void createRenameDelete();
    void refusedNames_data();
    void refusedNames();
    void deleteStaysInsideLightShows();
    void lightShowName_data();
    void lightShowName();
    void setLightShowRepointsApp();
    void openFolderThroughDesktopServices();
    void exportLightShow();
    void importLightShow();
    void failedCopyLeavesNoShow_data();
    void failedCopyLeavesNoShow();

    void filesList();
    void fileOperations();

private:
    // The path ends in a separator, so names are appended directly, e.g. shows() + "Club".
    QString shows() const { return m_app->lightShowsPath(); }

    QTemporaryDir m_data;
    // Wiped and recreated by init; stands for folders outside the light-shows folder.
    QTemporaryDir m_outside;
    std::unique_ptr<App> m_app;
    // Taken from m_app and used only while m_app lives.
    AppForm *m_form = nullptr;
    UrlRecorder m_recorder;
};

void TestLightShows::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_outside.isValid());
    m_app = std::make_unique<App>(application(), nullptr, testConfig(m_data.path()));
    m_form = m_app->appForm();
    // From here on, opening a file URL records it instead of launching a browser.
    QDesktopServices::setUrlHandler("file", &m_recorder, "openUrl");
}

// Every test starts with the "default" show alone and current, and an empty
// folder outside.
void TestLightShows::init()
{
    // Hidden and System widen the listing so dot-folders and links left by earlier tests are
    // removed too.
    const QStringList names = QDir(shows()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QFileInfo info(shows() + name);
        // A link to a folder is removed as a file, so the folder it points at, e.g. under
        // m_outside, is left alone.
        if (info.isDir() && !info.isSymLink())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
    // Choosing "default" after the wipe brings its folder back with "fixtures", which later tests
    // rely on.
    m_form->setLightShow("default");
    QCOMPARE(m_app->lightShowName(), QString("default"));
    QDir outside(m_outside.path());
    // removeRecursively deletes the temporary folder itself, so mkpath recreates it empty.
    outside.removeRecursively();
    QVERIFY(QDir().mkpath(m_outside.path()));
    m_recorder.urls.clear();
}

void TestLightShows::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("file");
    m_app.reset();
}

void TestLightShows::listsFoldersInCodeUnitOrder()
{
    for (const char *name : {"beta", "Alpha", "alpha", ".hidden"})
        QVERIFY(QDir().mkdir(shows() + name));
    QVERIFY(writeFile(shows() + "notes.txt", "not a show"));
    // Code-unit order: "A" (0x41) comes before "a" (0x61), so "Alpha" precedes "alpha". The hidden
    // folder and the plain file are left out.
    QCOMPARE(m_form->getLightShowsList(), QStringList({"Alpha", "alpha", "beta", "default"}));
}

void TestLightShows::createRenameDelete()
{
    QVERIFY(m_form->newLightShow("Club"));
    // A duplicate name is refused with false.
    QVERIFY(!m_form->newLightShow("Club"));
    QVERIFY(QFileInfo(shows() + "Club").isDir());
    // Made current only later: no "fixtures" yet.
    QVERIFY(!QFileInfo::exists(shows() + "Club/fixtures"));
    // A plain file of that name is taken too.
    QVERIFY(writeFile(shows() + "Taken", "x"));
    QVERIFY(!m_form->newLightShow("Taken"));

    makeShow(shows() + "Club");
    const auto content = fileTree(shows() + "Club");
    // Contents must move unchanged; the snapshot was taken before the rename.
    m_form->renLightShow("Club", "Theatre");
    QVERIFY(!QFileInfo::exists(shows() + "Club"));
    QCOMPARE(fileTree(shows() + "Theatre"), content);

    // A rename onto an existing show changes neither.
    QVERIFY(m_form->newLightShow("Arena"));
    // No return value exists to check, so only the file trees show the refusal.
    m_form->renLightShow("Theatre", "Arena");
    QCOMPARE(fileTree(shows() + "Theatre"), content);
    QVERIFY(QFileInfo(shows() + "Arena").isDir());

    m_form->delLightShow("Theatre");
    QVERIFY(!QFileInfo::exists(shows() + "Theatre"));
    QCOMPARE(m_form->getLightShowsList(), QStringList({"Arena", "default"}));
    // Deleting a show that is not there harms nothing.
    m_form->delLightShow("Theatre");
    // Deleting a missing show must not remove the light-shows folder itself.
    QVERIFY(QFileInfo(shows()).isDir());
}

void TestLightShows::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("up and out") << "../escaped";
    QTest::newRow("backslash") << "a\\b";
    // A drive-letter form, which would leave the folder on Windows.
    QTest::newRow("colon") << "C:show";
    QTest::newRow("absolute") << "/tmp";
    // A hidden folder, which the list of shows leaves out.
    QTest::newRow("leading dot") << ".secret";
    QTest::newRow("leading dot, more dots") << "..show";
}

// A name that is not one path component creates, renames, deletes and
// chooses nothing, inside or outside the light-shows folder.
void TestLightShows::refusedNames()
{
    QFETCH(QString, name);
    // "default" gets real content, so a wrongly accepted empty or "." name would visibly damage
    // it.
    makeShow(shows() + "default");
    QVERIFY(QDir().mkdir(shows() + "a"));
    // Makes "a/b" a real folder, so a delete that took "a/b" as a path would remove it; checked
    // again further down.
    QVERIFY(writeFile(shows() + "a/b/keep.xml", "keep"));
    const auto showsBefore = fileTree(shows());
    const QStringList dataBefore
        = QDir(m_data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QVERIFY(!m_form->newLightShow(name));
    // Both directions are tried: a refused name as new name and as old name.
    m_form->renLightShow("default", name);
    m_form->renLightShow(name, "renamed");
    m_form->delLightShow(name);
    m_form->openLighShowFolder(name);
    QVERIFY(!m_form->exportExternalLightShow(name, m_outside.path()));
    m_form->setLightShow(name);

    QCOMPARE(fileTree(shows()), showsBefore);
    QVERIFY(QFileInfo(shows() + "a/b").isDir());
    QCOMPARE(QDir(m_data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), dataBefore);
    // A refused name must not open any folder.
    QVERIFY(m_recorder.urls.isEmpty());
    QCOMPARE(m_app->lightShowName(), QString("default"));
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    // The saved current show must still be "default" after setLightShow with a refused name.
    QCOMPARE(settings.value("Other/PROJECT").toString(), QString("default"));
}

// A show that is a link to a folder elsewhere: deleting it removes the link
// and nothing of what it points at.
void TestLightShows::deleteStaysInsideLightShows()
{
    const QString elsewhere = m_outside.path() + "/precious";
    makeShow(elsewhere);
    const auto content = fileTree(elsewhere);
    QVERIFY(QFile::link(elsewhere, shows() + "Linked"));
    QVERIFY(QDir().mkdir(shows() + "Real"));
    // A link inside a real show, so deleting the show must remove the link without following it.
    QVERIFY(QFile::link(elsewhere, shows() + "Real/inner link"));

    m_form->delLightShow("Linked");
    // Only the link must go; the check does not require anything else to vanish.
    QVERIFY(!QFileInfo(shows() + "Linked").isSymLink());
    m_form->delLightShow("Real");
    QVERIFY(!QFileInfo::exists(shows() + "Real"));
    // The linked-to folder is compared as a whole, covering both links.
    QCOMPARE(fileTree(elsewhere), content);
    // Deleting other shows leaves the current show intact.
    QVERIFY(QFileInfo(shows() + "default/fixtures").isDir());
}

void TestLightShows::lightShowName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("path") << "/media/usb/Club"
                          << "Club";
    QTest::newRow("trailing slash") << "/media/usb/Club/"
                                    << "Club";
    QTest::newRow("backslashes") << "C:\\Shows\\Club\\"
                                 << "Club";
    QTest::newRow("url") << "file:///media/usb/Club"
                         << "Club";
    // Decoding turns "%20" into a space and "%23" into "#", giving "Club #1".
    QTest::newRow("encoded url") << "file:///media/usb/Club%20%231"
                                 << "Club #1";
    QTest::newRow("current") << ""
                             << "default";
}

void TestLightShows::lightShowName()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(m_form->getLightShowName(path), expected);
    // Asking about a path must not change the current show.
    QCOMPARE(m_form->getLightShowName(), QString("default"));
}

void TestLightShows::setLightShowRepointsApp()
{
    QVERIFY(m_form->newLightShow("Club"));
    // A marker in the patch: choosing another show must reload it, so the flag reads false
    // afterwards.
    m_app->channelPatch()->limited[42] = true;
    m_form->setLightShow("Club");
    QCOMPARE(m_app->lightShowName(), QString("Club"));
    QCOMPARE(m_form->getLightShowName(), QString("Club"));
    // The show path ends in a separator, while the fixtures path names the file.
    QCOMPARE(m_app->lightShowPath(), shows() + "Club/");
    QCOMPARE(m_app->fixturesXmlPath(), shows() + "Club/fixtures.xml");
    QVERIFY(QFileInfo(shows() + "Club/fixtures").isDir());
    QVERIFY(!m_app->channelPatch()->limited[42]);

    // Choosing the current show again still writes the setting.
    QSettings(m_app->paramIniPath(), QSettings::IniFormat).remove("Other/PROJECT");
    m_form->setLightShow("Club");
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("Other/PROJECT").toString(), QString("Club"));
}

void TestLightShows::openFolderThroughDesktopServices()
{
    QVERIFY(m_form->newLightShow("Club #1"));
    m_form->openLighShowFolder("Club #1");
    // A QUrl comparison, so the "#" in the name must be carried as part of the path, not as a
    // fragment.
    QCOMPARE(m_recorder.urls, QList<QUrl>({QUrl::fromLocalFile(shows() + "Club #1")}));
}

void TestLightShows::exportLightShow()
{
    // Created, never opened: not a light show yet.
    QVERIFY(m_form->newLightShow("Fresh"));
    // A show without "fixtures" is refused, and nothing is copied outside.
    QVERIFY(!m_form->exportExternalLightShow("Fresh", m_outside.path()));
    QVERIFY(QDir(m_outside.path()).isEmpty());
    QVERIFY(!m_form->exportExternalLightShow("Missing", m_outside.path()));

    makeShow(shows() + "Club");
    // The dialog's URL, percent-encoded, of a folder with "#" in its name.
    const QString destination = m_outside.path() + "/usb #2";
    QVERIFY(QDir().mkdir(destination));
    // The destination is given as a URL; the copy lands in a subfolder named after the show.
    QVERIFY(m_form->exportExternalLightShow("Club", fileUrl(destination)));
    QCOMPARE(fileTree(destination + "/Club"), fileTree(shows() + "Club"));

    // An existing target is never written over.
    QVERIFY(writeFile(destination + "/Club/fixtures.xml", "mine"));
    // A folder of the same name already exists, so export is refused instead of merging into it.
    QVERIFY(!m_form->exportExternalLightShow("Club", destination));
    QCOMPARE(readFile(destination + "/Club/fixtures.xml"), QByteArray("mine"));

    // Into the show itself the copy would never end.
    QVERIFY(!m_form->exportExternalLightShow("Club", shows() + "Club/generator"));
    QVERIFY(!QFileInfo::exists(shows() + "Club/generator/Club"));
}

void TestLightShows::importLightShow()
{
    const QString source = m_outside.path() + "/Club #1";
    makeShow(source);
    // Hidden files must travel with the show.
    QVERIFY(writeFile(source + "/.hidden", "kept too"));
    // A trailing slash after the URL is accepted; the name still comes from "Club #1".
    QVERIFY(m_form->importExternalLightShow(fileUrl(source) + "/"));
    QCOMPARE(fileTree(shows() + "Club #1"), fileTree(source));
    QVERIFY(m_form->getLightShowsList().contains(m_form->getLightShowName(fileUrl(source))));

    // A show of that name exists: nothing is copied over it.
    const QString sameName = m_outside.path() + "/other/default";
    makeShow(sameName);
    const auto current = fileTree(shows() + "default");
    // The imported name comes from the last component, "default", which already exists.
    QVERIFY(!m_form->importExternalLightShow(sameName));
    QCOMPARE(fileTree(shows() + "default"), current);

    // A folder without "fixtures" is no light show.
    QVERIFY(writeFile(m_outside.path() + "/Plain/fixtures.xml", "<fixtures/>"));
    QVERIFY(!m_form->importExternalLightShow(m_outside.path() + "/Plain"));
    QVERIFY(!QFileInfo::exists(shows() + "Plain"));
    // The root has no last component to name a show after.
    QVERIFY(!m_form->importExternalLightShow("/"));

    // A show whose folder is hidden would be copied and never listed.
    makeShow(m_outside.path() + "/.secret");
    QVERIFY(!m_form->importExternalLightShow(fileUrl(m_outside.path() + "/.secret")));
    QVERIFY(!QFileInfo::exists(shows() + ".secret"));
}

void TestLightShows::failedCopyLeavesNoShow_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::newRow("export to a folder that fills up halfway") << true;
    QTest::newRow("import of a show with a file that cannot be read") << false;
}

// A copy that fails halfway is reported as such, and leaves neither the
// half-made show nor its hidden working folder behind.
void TestLightShows::failedCopyLeavesNoShow()
{
    QFETCH(bool, exporting);
    const QString source = exporting ? shows() + "Club" : m_outside.path() + "/Club";
    makeShow(source);
    // 64 KiB, four times the 16 KiB limit used for export, so that copy fails partway. For import
    // the file is only bulk.
    QVERIFY(writeFile(source + "/generator/big.xml", QByteArray(64 * 1024, 'x')));
    const QString operation = exporting ? "exportExternalLightShow" : "importExternalLightShow";
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression("^AppForm::" + operation + " : copy failed .*/Club$"));

    const QStringList showsBefore = m_form->getLightShowsList();
    const QString destination = m_outside.path() + "/usb";
    QVERIFY(QDir().mkpath(destination));
    // Starts true, so only a false return from the call passes the check below.
    bool done = true;
    if (exporting) {
        // Scoped to this block: the limit is lifted before the checks below run.
        const FileSizeLimit full(16 * 1024);
        done = m_form->exportExternalLightShow("Club", destination);
    } else {
        // A link whose file has gone: no one can read it.
        QVERIFY(QFile::link(source + "/gone.xml", source + "/generator/moved.xml"));
        done = m_form->importExternalLightShow(source);
    }
    QVERIFY(!done);
    // Tells a copy that failed apart from a name or folder that was refused.
    QVERIFY(m_form->lastCopyFailed());
    QCOMPARE(m_form->getLightShowsList(), showsBefore);
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // No half-made show and no hidden working folder may remain at the target.
    if (exporting)
        QVERIFY(QDir(destination).entryList(everything).isEmpty());
    else
        QCOMPARE(QDir(shows()).entryList(everything), QStringList({"default"}));

    // A refusal for another reason is no failed copy.
    QVERIFY(!m_form->importExternalLightShow(m_outside.path() + "/usb"));
    QVERIFY(!m_form->lastCopyFailed());
}

void TestLightShows::filesList()
{
    const QString folder = m_outside.path() + "/projects";
    // Only ".xml" files count, in any case. Their extension is stripped from the last dot only
    // ("take 1.2.xml" gives "take 1.2"), and hidden files are skipped.
    for (const char *name : {"Show.XML", "song.mp3", "take 1.2.xml", ".hidden.xml"})
        QVERIFY(writeFile(folder + "/" + name, "x"));
    QVERIFY(QDir().mkpath(folder + "/old"));
    QVERIFY(QDir().mkpath(folder + "/old/deeper"));

    QVariantList expected;
    // Folders and files are mixed in code-unit order: "S" (0x53) < "o" (0x6f) < "t" (0x74). Only
    // the direct subfolder "old" is listed.
    expected << QVariantMap {{"name", "Show"}, {"isDir", false}}
             << QVariantMap {{"name", "old"}, {"isDir", true}}
             << QVariantMap {{"name", "take 1.2"}, {"isDir", false}};
    QCOMPARE(m_form->getFilesList(folder), expected);
    QCOMPARE(m_form->getFilesList(fileUrl(folder)), expected);
    // A missing folder yields an empty list rather than failing.
    QCOMPARE(m_form->getFilesList(m_outside.path() + "/missing"), QVariantList());
}

void TestLightShows::fileOperations()
{
    const QString base = m_outside.path() + "/";
    m_form->addFolder(base + "songs");
    QVERIFY(QFileInfo(base + "songs").isDir());
    // Exactly one folder: a missing parent is not made.
    m_form->addFolder(base + "a/b");
    QVERIFY(!QFileInfo::exists(base + "a"));

    QVERIFY(writeFile(base + "songs/intro.xml", "intro"));
    // A non-empty folder is not deleted, and false is returned.
    QVERIFY(!m_form->delFolder(base + "songs"));
    QVERIFY(QFileInfo::exists(base + "songs/intro.xml"));

    // Names are given without ".xml"; the extension is added to both.
    m_form->renFile(base + "songs/intro", base + "songs/opening");
    QCOMPARE(readFile(base + "songs/opening.xml"), QByteArray("intro"));
    QVERIFY(writeFile(base + "songs/finale.xml", "finale"));
    // A rename onto an existing file is refused; both files keep their contents.
    m_form->renFile(base + "songs/finale", base + "songs/opening");
    QCOMPARE(readFile(base + "songs/opening.xml"), QByteArray("intro"));
    QCOMPARE(readFile(base + "songs/finale.xml"), QByteArray("finale"));

    // A rename onto an existing folder, even an empty one, changes nothing.
    QVERIFY(QDir().mkdir(base + "empty"));
    m_form->renFolder(base + "songs", base + "empty");
    QVERIFY(QFileInfo::exists(base + "songs/opening.xml"));
    QVERIFY(QDir(base + "empty").isEmpty());
    m_form->renFolder(base + "songs", base + "set list");
    QVERIFY(QFileInfo::exists(base + "set list/opening.xml"));

    // Again without extension; once both files are gone the folder is empty and can be deleted.
    m_form->delFile(base + "set list/opening");
    m_form->delFile(base + "set list/finale");
    QVERIFY(QDir(base + "set list").isEmpty());
    // A URL is accepted here as well as a plain path.
    QVERIFY(m_form->delFolder(fileUrl(base + "set list")));
    QVERIFY(!QFileInfo::exists(base + "set list"));
    QVERIFY(!m_form->delFolder(base + "set list"));

    // The current folder is the test program's own folder.
    QCOMPARE(m_form->getCurrentDir(), QCoreApplication::applicationDirPath());
}

QTEST_MAIN(TestLightShows)
#include "tst_lightshows.moc"
