// The scene controller on its own: its settings, saving and the quit
// sequence, reconnection, group editing and the lists of the editing
// screens over a small library of its own.

#include "Communication.h"
#include "FakeController.h"
#include "FileManager.h"
#include "Groupe.h"
#include "GroupeModel.h"
#include "ImportModel.h"
#include "Program.h"
#include "SceneInfo.h"
#include "SceneManager.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "SvgBomb.h"
#include "TestPorts.h"
#include <memory>

using stagescope::SceneManager;

namespace {

// Every path in these tests is built by appending straight to this string, so the trailing slash
// is part of the rule; it lies under the user's writable home location.
QString home()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
        + QStringLiteral("/Corvalux_II/");
}

// The shared INI file: the scene keeps its "Stagescope" group here beside groups it does not own,
// and both the tests and the scene open it in IniFormat.
QString paramIni()
{
    return home() + QStringLiteral("param.ini");
}

// Reads each row's TypeRole text in model order, so a comparison checks the order of the rows as
// well as their names; an empty model gives an empty list.
QStringList rows(const stagescope::ImportModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->data(model->index(row), stagescope::ImportModel::TypeRole).toString();
    return texts;
}

// Parent folders are made first, so a deep library path such as a category's subfolder needs no
// other preparation; the default content is the single byte "x". A failed open fails the test and
// leaves only this helper, without writing.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The four files that a full save writes into the show's save folder; the save tests check each
// one by name.
const QStringList kSceneFiles {"Stagescope.ini", "groups.xml", "objects.xml", "fixtures.xml"};

} // namespace

// Each slot runs after init(), which wipes the home folder and the user store, so no row sees
// files or settings that an earlier one left.
class TestStagescopeManager : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void settingsAtStart_data();
    void settingsAtStart();
    void quitterKeepsSettingsAndStage();
    void quitterRunsOnce();
    void save_data();
    void save();
    void failedSaveIsNoticed_data();
    void failedSaveIsNoticed();
    void brokenFileKeptIsNoticed_data();
    void brokenFileKeptIsNoticed();
    void settingsAfterByteOrderMarkRead();
    void refusedShowNameIsNoticed_data();
    void refusedShowNameIsNoticed();
    void reinitIP_data();
    void reinitIP();
    void notices();

    void groupEditing_data();
    void groupEditing();

    void libraryLists();
    void copyImage_data();
    void copyImage();
    void copyNothingWithoutShowOrPicture();
    void copyImageJudgesThePicture_data();
    void copyImageJudgesThePicture();
    void facesAndApiNames();

private:
    // A library tree of its own, with the current folder in its "bin/", so
    // that the controller's relative library paths land in it.
    void enterLibrary();
    // The controller's address with ports where nothing listens.
    void writeSilentController();

    // Ports held for the whole run, where nothing listens.
    RefusingTcpPort m_silentTcp;
    HeldUdpPort m_silentUdp;
};

// Points the scene at the loopback address and at the two held ports, so a SceneManager built
// afterwards never connects and the tests run with the link down. The folder is made first because
// init() removed it.
void TestStagescopeManager::writeSilentController()
{
    QDir().mkpath(home());
    QSettings settings(paramIni(), QSettings::IniFormat);
    settings.setValue("Stagescope/AddressIP", "127.0.0.1");
    settings.setValue("Stagescope/PortTCP", m_silentTcp.port());
    settings.setValue("Stagescope/PortUDP", m_silentUdp.port());
}

// Runs before every test function and before each of its data rows.
void TestStagescopeManager::init()
{
    // Removes the shared INI file, the show folders and every saved scene together.
    QDir(home()).removeRecursively();
    // Clears the per-user store that holds the theme, the language and the window rectangle.
    QSettings("ORVANE", "Stagescope").clear();
}

void TestStagescopeManager::settingsAtStart_data()
{
    QTest::addColumn<QVariantMap>("shared");
    QTest::addColumn<QVariantMap>("user");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("tcp");
    QTest::addColumn<int>("udp");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");

    // Nothing is stored, so every value comes back as its default.
    QTest::newRow("none stored") << QVariantMap() << QVariantMap() << "127.0.0.1" << 7348 << 7347
                                 << QRect(100, 100, 800, 600) << "System"
                                 << "English";
    // "abc" cannot be read as a number, so the TCP port comes back as 0, while the text "7400" is
    // read as 7400. The theme and language are taken from the user store, and the window keeps its
    // default because no window key is set.
    QTest::newRow("port not a number")
        << QVariantMap {{"AddressIP", "127.0.0.2"}, {"PortTCP", "abc"}, {"PortUDP", "7400"}}
        << QVariantMap {{"Theme", "Dark"}, {"Language", "Français"}} << "127.0.0.2" << 0 << 7400
        << QRect(100, 100, 800, 600) << "Dark"
        << "Français";
    // The test screen is 800 pixels wide from x 0.
    QTest::newRow("x beyond every screen")
        << QVariantMap()
        << QVariantMap {{"window_x", 5000}, {"window_y", 40}, {"window_width", 300},
               {"window_height", 200}}
        << "127.0.0.1" << 7348 << 7347 << QRect(100, 100, 800, 600) << "System"
        << "English";
    // Unlike an x beyond the screen, which sends the whole rectangle back to its default, a y of
    // 5000 leaves the stored rectangle as it is.
    QTest::newRow("y far below kept")
        << QVariantMap()
        << QVariantMap {{"window_x", 10}, {"window_y", 5000}, {"window_width", 300},
               {"window_height", 200}}
        << "127.0.0.1" << 7348 << 7347 << QRect(10, 5000, 300, 200) << "System"
        << "English";
    // The test screen is 800 x 800, all of it free.
    QTest::newRow("larger than the screen")
        << QVariantMap()
        << QVariantMap {{"window_x", 100}, {"window_y", 100}, {"window_width", 30000},
               {"window_height", 30000}}
        << "127.0.0.1" << 7348 << 7347 << QRect(0, 0, 800, 800) << "System"
        << "English";
    // A width of INT_MIN and a height of 801 on the 800 x 800 screen come back as width 400 and
    // height 800. x moves from 700 to 400 so that the right edge lands at 400 + 400 = 800, and y
    // moves to 0.
    QTest::newRow("too high, least width")
        << QVariantMap()
        << QVariantMap {{"window_x", 700}, {"window_y", 100}, {"window_width", INT_MIN},
               {"window_height", 801}}
        << "127.0.0.1" << 7348 << 7347 << QRect(400, 0, 400, 800) << "System"
        << "English";
}

// The scene reads all these settings in its constructor, so they must be on disk before it is
// built.
void TestStagescopeManager::settingsAtStart()
{
    QFETCH(QVariantMap, shared);
    QFETCH(QVariantMap, user);
    QDir().mkpath(home());
    {
        // These objects live in their own block, so both QSettings are destroyed, and so write
        // their values, before the SceneManager below reads them.
        QSettings settings(paramIni(), QSettings::IniFormat);
        for (auto it = shared.cbegin(); it != shared.cend(); ++it)
            settings.setValue("Stagescope/" + it.key(), it.value());
        // The per-user store is opened by organisation and application name; it is separate from
        // the shared INI file.
        QSettings store("ORVANE", "Stagescope");
        for (auto it = user.cbegin(); it != user.cend(); ++it)
            store.setValue(it.key(), it.value());
    }

    SceneManager scene;
    // QTEST compares against the column of the same name in the current data row.
    QTEST(scene.getAdresseIP(), "address");
    QTEST(scene.getPortTcp(), "tcp");
    QTEST(scene.getPortUdp(), "udp");
    QTEST(QRect(scene.getWinX(), scene.getWinY(), scene.getWinWidth(), scene.getWinHeight()),
        "window");
    QTEST(scene.getTheme(), "theme");
    QTEST(scene.getLanguage(), "language");
}

// Quitting must write the stage file, the shared INI file and the user store, and must send the
// quit datagram, even after the controller has gone away.
void TestStagescopeManager::quitterKeepsSettingsAndStage()
{
    FakeController controller;
    controller.writeSettings();
    {
        // The controller's own groups of the shared file.
        QSettings settings(paramIni(), QSettings::IniFormat);
        // These groups belong to the controller. The checks at the end show that writing the
        // scene's own group leaves them as they were.
        settings.setValue("Other/PROJECT", "default");
        settings.setValue("Midi/MidiIn", "Keys 1");
    }
    SceneManager scene;
    // Waits until the scene's first request reaches the fake controller, which proves that the
    // scene connected.
    QVERIFY(controller.waitRequests(1));
    // A show named show1 with one universe; this sets the save folder under
    // LightShows/show1/Stagescope/.
    controller.sendLines({"LIGHTSHOW|show1", "UNIVERSES|1", "END_LIGHTSHOW"});
    QVERIFY(controller.waitGreeting());
    const QString saveFolder = scene.getPathSave();
    QVERIFY(saveFolder.endsWith("/LightShows/show1/Stagescope/"));
    // Nothing has written the stage file yet, so its presence afterwards comes from quitter()
    // alone.
    QVERIFY(!QFileInfo::exists(saveFolder + "Stagescope.ini"));

    // The controller goes away: the stage settings are written all the same.
    controller.client->close();
    // Spins the event loop until the scene notices that the socket was closed.
    QTRY_VERIFY(!scene.getConnected());

    scene.setAdresseIP("127.0.0.1");
    scene.setPortTcp(9001);
    scene.setPortUdp(9002);
    scene.setTheme("Dark");
    scene.setLanguage("Français");
    scene.setWinX(20);
    scene.setWinY(30);
    scene.setWinWidth(640);
    scene.setWinHeight(480);
    scene.setAmbient(0.8f);
    // Writes everything set above, then sends the quit datagram.
    scene.quitter();

    QVERIFY(QFileInfo::exists(saveFolder + "Stagescope.ini"));
    QSettings stage(saveFolder + "Stagescope.ini", QSettings::IniFormat);
    // The ambient light is stored as a percentage: 0.8 × 100 gives "80".
    // settingsAfterByteOrderMarkRead reads it back the other way.
    QCOMPARE(stage.value("Scene/AmbientLight").toString(), QStringLiteral("80"));
    // The datagram arrives through the event loop, so the check polls rather than looking once.
    QTRY_VERIFY(controller.datagrams.contains("STAGESCOPE|QUIT"));

    QSettings shared(paramIni(), QSettings::IniFormat);
    QCOMPARE(shared.value("Stagescope/AddressIP").toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(shared.value("Stagescope/PortTCP").toInt(), 9001);
    QCOMPARE(shared.value("Stagescope/PortUDP").toInt(), 9002);
    QCOMPARE(shared.value("Other/PROJECT").toString(), QStringLiteral("default"));
    QCOMPARE(shared.value("Midi/MidiIn").toString(), QStringLiteral("Keys 1"));

    QSettings store("ORVANE", "Stagescope");
    QCOMPARE(store.value("Theme").toString(), QStringLiteral("Dark"));
    QCOMPARE(store.value("Language").toString(), QStringLiteral("Français"));
    QCOMPARE(store.value("window_x").toInt(), 20);
    QCOMPARE(store.value("window_y").toInt(), 30);
    QCOMPARE(store.value("window_width").toInt(), 640);
    QCOMPARE(store.value("window_height").toInt(), 480);
}

// A second quitter() must do nothing. Timers armed before the quit must not fire afterwards, and
// every call the markup can still make must neither crash nor emit.
void TestStagescopeManager::quitterRunsOnce()
{
    FakeController controller;
    controller.writeSettings();
    SceneManager scene;
    QVERIFY(controller.waitRequests(1));
    controller.sendLines({"LIGHTSHOW|show1", "UNIVERSES|1", "END_LIGHTSHOW"});
    QVERIFY(controller.waitGreeting());
    // Neither spy may see a signal, even after the wait below.
    QSignalSpy errors(&scene, &SceneManager::errorConnexion);
    QSignalSpy captures(&scene, &SceneManager::capturefinish);

    // Timers still pending when the quit sequence deletes their targets.
    scene.setPortTcp(m_silentTcp.port());
    // With the TCP port pointed at the silent port, this arms a reconnection attempt that would
    // report an error after about 1.2 s (see reinitIP).
    scene.reinitIP();
    scene.capturer();
    // The first call tears the objects down; the second must find nothing left to do.
    scene.quitter();
    scene.quitter();

    // What the markup may still call until the event loop ends.
    QVERIFY(!scene.getSceneInfo());
    // Each object pointer is null after the quit, so the markup's bindings read nothing.
    QVERIFY(!scene.getLighting() && !scene.getElements() && !scene.getGroupeModel());
    QVERIFY(scene.getPathObjet().isEmpty() && scene.getPathSave().isEmpty());
    QVERIFY(!scene.getConnected());
    QVERIFY(scene.getAllGobos().isNull());
    // A save after quitting writes nothing and reports failure.
    QVERIFY(!scene.save());
    QCOMPARE(scene.getAmbient(), 0.0f);
    // Every call from here on reaches a scene with no objects; each must be ignored without a
    // crash.
    scene.setAmbient(0.3f);
    scene.ajouterNewGroupe(-1, "G", "g", "a|");
    scene.deleteElementGroupe(0, "a");
    scene.supprimerGroupe("G");
    scene.changeCategory(0);
    scene.copyImage("file:///nowhere.png");
    scene.selectAppareil("1", 1);
    scene.reinitIP();
    scene.reinitlightContinue();
    scene.closePort();
    scene.capturer();
    // The list models stay until the controller goes.
    QVERIFY(scene.getCategories() && scene.getImportTextures());

    // 1.5 s is longer than the 1.2 s before a refused reconnection is reported, so a timer that
    // survived the quit would show up in the spies.
    QTest::qWait(1500);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(captures.size(), 0);
    // Exactly one quit datagram, although quitter() was called twice.
    QCOMPARE(controller.datagrams.count("STAGESCOPE|QUIT"), 1);
}

void TestStagescopeManager::save_data()
{
    QTest::addColumn<QString>("show");
    QTest::addColumn<bool>("folderIsAFile");
    QTest::addColumn<bool>("written");

    // The show is loaded locally through loadContinue while the controller stays silent, so the
    // save does not depend on the link.
    QTest::newRow("show loaded, link down") << "show1" << false << true;
    // Without a show there is no save folder: getPathSave() is empty and nothing may be written.
    QTest::newRow("no show loaded") << "" << false << false;
    // A plain file takes the save folder's name, so nothing can be created inside it.
    QTest::newRow("save folder is a file") << "show1" << true << false;
}

void TestStagescopeManager::save()
{
    QFETCH(QString, show);
    QFETCH(bool, folderIsAFile);
    QFETCH(bool, written);
    writeSilentController();
    SceneManager scene;
    QVERIFY(!scene.getConnected());
    // An empty show name skips loading, which leaves the save folder empty.
    if (!show.isEmpty())
        scene.loadContinue(show);
    const QString folder = scene.getPathSave();
    if (folderIsAFile) {
        // Clears whatever loadContinue left there, so that the file can take the folder's place.
        QVERIFY(QDir(folder).removeRecursively());
        // chopped(1) drops the trailing slash, so the file is named exactly like the folder.
        writeFile(folder.chopped(1));
    }

    QSignalSpy notices(&scene, &SceneManager::necessiteSave);
    scene.setPathModified(true);
    scene.setObjectsModified(true);
    // Either flag alone makes the scene unsaved.
    QVERIFY(!scene.isSaved());

    QCOMPARE(scene.save(), written);
    QCOMPARE(scene.isSaved(), written);
    for (const QString &file : kSceneFiles)
        QCOMPARE(!folder.isEmpty() && QFileInfo(folder + file).isFile(), written);
    // Nothing lands beside the program either.
    for (const QString &file : kSceneFiles)
        QVERIFY(!QFileInfo::exists(file));
    // The count is 2 in every row, written or not, so it comes from the two setters turning their
    // flags on and not from the outcome of the save.
    QCOMPARE(notices.size(), 2);
}

void TestStagescopeManager::failedSaveIsNoticed_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("placements") << "fixtures.xml";
    QTest::newRow("stage settings") << "Stagescope.ini";
}

// A folder where a scene file should be: that file is named, the others are
// written, and the scene stays unsaved until a save writes all four.
void TestStagescopeManager::failedSaveIsNoticed()
{
    // The chosen file name is made into a folder, so opening it for writing fails while the other
    // three files can still be written.
    QFETCH(QString, file);
    writeSilentController();
    SceneManager scene;
    scene.loadContinue("show1");
    const QString folder = scene.getPathSave();
    QVERIFY(QDir(folder).mkpath(file));
    scene.setObjectsModified(true);
    // The spy starts after the set-up, so it counts only what the save reports.
    QSignalSpy noticed(&scene, &SceneManager::noticesChanged);

    QVERIFY(!scene.save());
    QVERIFY(!scene.isSaved());
    QCOMPARE(noticed.size(), 1);
    // takeNotices() hands over the pending notices and empties the list, which is why the list is
    // empty after the good save below.
    QCOMPARE(scene.takeNotices(),
        QStringList {"Could not write " + folder + file + ": the scene is not saved."});
    // The write goes on past the failure: every file except the blocked one is on disk.
    for (const QString &other : kSceneFiles)
        QCOMPARE(QFileInfo(folder + other).isFile(), other != file);

    // Once the folder is gone, the next save writes all four files and reports nothing.
    QVERIFY(QDir(folder + file).removeRecursively());
    QVERIFY(scene.save());
    QVERIFY(scene.isSaved());
    QVERIFY(scene.takeNotices().isEmpty());
}

void TestStagescopeManager::brokenFileKeptIsNoticed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    // Each row cuts a file off partway through, so its reader gets only part of the content.
    QTest::newRow("decor objects") << "objects.xml" << QByteArray("<Scene><Object Path=\"chair\"");
    QTest::newRow("groups") << "groups.xml" << QByteArray("<Root><Groups><Group Name=");
    QTest::newRow("placements") << "fixtures.xml" << QByteArray("<Patch><Object Id=\"1\"");
    // A line without "=" cannot be read as a key.
    QTest::newRow("stage settings") << "Stagescope.ini" << QByteArray("[Scene]\nSize 1|2|3\n");
    // The mark is read past, yet the line without "=" still marks the file as read only in part.
    QTest::newRow("stage settings after a byte order mark")
        << "Stagescope.ini" << QByteArray("\xEF\xBB\xBF[Scene]\nSize 1|2|3\n");
}

// A scene file read only in part is kept aside as soon as the show is
// read, and the window is told which copy holds it. Loaded again unchanged,
// it is told of again with the same copy; the save over it keeps no
// second one.
void TestStagescopeManager::brokenFileKeptIsNoticed()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    writeSilentController();
    // Built independently of the scene, so that getPathSave() is checked against it.
    const QString folder = home() + "LightShows/show1/Stagescope/";
    // Written before any scene exists, so the first load reads the broken content.
    writeFile(folder + file, content);
    QStringList copies;
    // The first load must keep one copy. The second, of the same unchanged file, must name the
    // same copy and make no new one, and then saves.
    for (int load = 0; load < 2; ++load) {
        SceneManager scene;
        scene.loadContinue("show1");
        QCOMPARE(scene.getPathSave(), folder);
        // Matches the copy by the file's name plus the ".broken-" prefix; exactly one may exist
        // after either load.
        copies = QDir(folder).entryList({file + ".broken-*"});
        QCOMPARE(copies.size(), 1);
        QFile copy(folder + copies.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The kept copy holds the original bytes unchanged.
        QCOMPARE(copy.readAll(), content);
        QCOMPARE(scene.takeNotices(),
            QStringList {file + " could not be read and was kept as " + copies.first()
                + ". The scene shows what could be read of it."});
        // The first pass does not save, so the second load still finds the broken file.
        if (load == 0)
            continue;

        // The save writes the file whole; the list of copies afterwards must be unchanged.
        QVERIFY(scene.save());
        QVERIFY(scene.takeNotices().isEmpty());
        QCOMPARE(QDir(folder).entryList({file + ".broken-*"}), copies);
    }

    // The file written since is whole: nothing to tell when it is read.
    SceneManager scene;
    // Now that the file is whole, loading it reports nothing and a further save keeps no new copy.
    scene.loadContinue("show1");
    QVERIFY(scene.takeNotices().isEmpty());
    QVERIFY(scene.save());
    QCOMPARE(QDir(folder).entryList({file + ".broken-*"}), copies);
}

// An editor saving "UTF-8 with BOM" starts the stage settings with the mark:
// the file reads whole, so there is nothing to tell and nothing to keep.
void TestStagescopeManager::settingsAfterByteOrderMarkRead()
{
    writeSilentController();
    const QString folder = home() + "LightShows/show1/Stagescope/";
    // Written with the byte order mark, then a valid Size and AmbientLight.
    writeFile(folder + "Stagescope.ini", "\xEF\xBB\xBF[Scene]\nSize=9|4|6\nAmbientLight=80\n");
    SceneManager scene;
    scene.loadContinue("show1");
    QCOMPARE(scene.getPathSave(), folder);
    // "9|4|6" is read as the vector 9, 4, 6.
    QCOMPARE(scene.getSceneInfo()->getSize(), QVector3D(9, 4, 6));
    // The stored 80 is read back as 80 / 100 = 0.8.
    QCOMPARE(scene.getAmbient(), 0.8f);
    QVERIFY(scene.takeNotices().isEmpty());
    QVERIFY(scene.save());
    QVERIFY(scene.takeNotices().isEmpty());
    // A file that read whole leaves no kept copy, even after a save.
    QVERIFY(QDir(folder).entryList({"Stagescope.ini.broken-*"}).isEmpty());
}

void TestStagescopeManager::refusedShowNameIsNoticed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("notice");
    // Each row's notice is the exact text that the save must report and log.
    QTest::newRow("empty") << ""
                           << "The light show has no name to use as its folder name: nothing "
                              "was saved.";
    QTest::newRow("two folders") << "tour/spring"
                                 << "The light show's name \"tour/spring\" cannot be used as a "
                                    "folder name: nothing was saved.";
    QTest::newRow("parent folder") << ".."
                                   << "The light show's name \"..\" cannot be used as a folder "
                                      "name: nothing was saved.";
}

// A show whose name is no folder name has nowhere to be saved: the save
// says so every time, and writes nothing anywhere. Before any show, a save
// has nothing to tell.
void TestStagescopeManager::refusedShowNameIsNoticed()
{
    // Every save after loading a refused name must fail, report the same notice each time and
    // create nothing under the home folder.
    QFETCH(QString, name);
    QFETCH(QString, notice);
    writeSilentController();
    SceneManager scene;
    scene.setObjectsModified(true);
    // Before any show there is no folder to save into, yet this failure is not reported as a
    // notice.
    QVERIFY(!scene.save());
    QVERIFY(scene.takeNotices().isEmpty());

    // A snapshot of the home folder's entries, compared again at the end to show that nothing was
    // created.
    const QStringList before = QDir(home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    scene.loadContinue(name);
    scene.setObjectsModified(true);
    QSignalSpy noticed(&scene, &SceneManager::noticesChanged);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The save also logs the notice as a warning with this prefix, which ends in two spaces.
        // Each ignoreMessage covers one message, and the test fails if that message is not
        // printed, so it is set again on every attempt.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Stagescope II:  " + notice));
        QVERIFY(!scene.save());
        QCOMPARE(scene.takeNotices(), QStringList {notice});
    }
    // One noticesChanged per attempt: a repeated failure is reported again rather than only once.
    QCOMPARE(noticed.size(), 2);
    QVERIFY(!scene.isSaved());
    QCOMPARE(QDir(home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestStagescopeManager::reinitIP_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("nothing listens") << false;
    QTest::newRow("controller listens") << true;
}

// reinitIP() reconnects to the address and ports currently set. A refused port must yield one
// error, and not before 1.2 s; a listening controller must yield a connection and no error.
void TestStagescopeManager::reinitIP()
{
    QFETCH(bool, listening);
    // The constructor's own connection attempt goes to the silent ports, so it adds nothing that
    // the spy below could count.
    writeSilentController();
    SceneManager scene;
    QVERIFY(!scene.getConnected());
    // Built after the scene, so only reinitIP() can reach it.
    FakeController controller;
    QSignalSpy errors(&scene, &SceneManager::errorConnexion);

    scene.setPortTcp(listening ? controller.server.serverPort() : m_silentTcp.port());
    QElapsedTimer clock;
    clock.start();
    scene.reinitIP();
    if (listening) {
        // The first request proves that the new connection reached the controller.
        QVERIFY(controller.waitRequests(1));
        // Waits longer than the 1.2 s error delay, so a late error would still be counted.
        QTest::qWait(1500);
        QCOMPARE(errors.size(), 0);
        QVERIFY(scene.getConnected());
    } else {
        // Waits up to 5 s for the error.
        QVERIFY(errors.wait(5000));
        // Although nothing listens on the port, the error may not arrive before 1200 ms.
        QVERIFY2(clock.elapsed() >= 1200, qPrintable(QString::number(clock.elapsed())));
        // One error only, not one per attempt.
        QCOMPARE(errors.size(), 1);
    }
}

void TestStagescopeManager::notices()
{
    writeSilentController();
    SceneManager scene;
    QSignalSpy saveNotices(&scene, &SceneManager::necessiteSave);
    QSignalSpy themes(&scene, &SceneManager::themeChanged);
    QSignalSpy languages(&scene, &SceneManager::changeLanguage);

    // Only a change emits: the second call with true and the false for a flag that was already off
    // both emit nothing, so the count stays at 1.
    scene.setPathModified(true);
    scene.setPathModified(true);
    scene.setObjectsModified(false);
    QCOMPARE(saveNotices.size(), 1);

    // "System" is already the theme (the default), so setting it again emits nothing.
    scene.setTheme("System");
    QCOMPARE(themes.size(), 0);
    scene.setTheme("Light");
    QCOMPARE(themes.size(), 1);

    // Each language change emits, carrying the code: "Français" gives "fr" and "English" gives
    // "en".
    scene.changeLangue("Français");
    scene.changeLangue("English");
    QCOMPARE(languages.size(), 2);
    QCOMPARE(languages.at(0).first().toString(), QStringLiteral("fr"));
    QCOMPARE(languages.at(1).first().toString(), QStringLiteral("en"));
    QCOMPARE(scene.getLanguage(), QStringLiteral("English"));
    // The start-up picks its translation by the same rule.
    QCOMPARE(stagescope::languageCode("English"), QStringLiteral("en"));
    QCOMPARE(stagescope::languageCode("Français"), QStringLiteral("fr"));
    // The match is case-sensitive: lower-case "english" does not match "English" and gives "fr".
    QCOMPARE(stagescope::languageCode("english"), QStringLiteral("fr"));
}

// The columns are an operation name, the row it targets, its text and the expected groups as
// "name:members", in row order.
void TestStagescopeManager::groupEditing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("groups");

    // Two groups to start with: "Trusses" (Truss1|Truss12|) and "Seats"
    // (armchair1|chair1|). Each row of the result: name:members.
    const QStringList start {"Trusses:Truss1|Truss12|", "Seats:armchair1|chair1|"};
    // Row -1 appends after the existing groups.
    QTest::newRow("append") << "add" << -1 << "Lights:Spot 1|"
                            << (start + QStringList {"Lights:Spot 1|"});
    // A row in range replaces that group: Seats becomes Lights.
    QTest::newRow("replace") << "add" << 1 << "Lights:Spot 1|"
                             << QStringList {"Trusses:Truss1|Truss12|", "Lights:Spot 1|"};
    // Row 2 of two rows is out of range, so nothing changes.
    QTest::newRow("replace beyond the rows") << "add" << 2 << "Lights:Spot 1|" << start;
    // Replaces only the member list of row 0; the name stays.
    QTest::newRow("refresh") << "refresh" << 0 << "Truss2|"
                             << QStringList {"Trusses:Truss2|", "Seats:armchair1|chair1|"};
    // Row 5 is out of range and is ignored.
    QTest::newRow("refresh bad row") << "refresh" << 5 << "Truss2|" << start;
    // Members are matched whole, so removing "Truss1" leaves "Truss12", which only starts with it.
    QTest::newRow("Truss1 beside Truss12")
        << "remove member" << 0 << "Truss1"
        << QStringList {"Trusses:Truss12|", "Seats:armchair1|chair1|"};
    // "chair1" is removed, but "armchair1", which ends with it, is kept.
    QTest::newRow("chair1 beside armchair1")
        << "remove member" << 1 << "chair1"
        << QStringList {"Trusses:Truss1|Truss12|", "Seats:armchair1|"};
    // "chair" is no whole member, so nothing is removed.
    QTest::newRow("member not there") << "remove member" << 1 << "chair" << start;
    QTest::newRow("remove member bad row") << "remove member" << -1 << "Truss1" << start;
    // Deletion by name ignores the row column.
    QTest::newRow("delete group") << "delete" << 0 << "Seats"
                                  << QStringList {"Trusses:Truss1|Truss12|"};
    QTest::newRow("delete unknown group") << "delete" << 0 << "Nothing" << start;
    // Deleting row 0 leaves only Seats.
    QTest::newRow("delete row") << "delete row" << 0 << ""
                                << QStringList {"Seats:armchair1|chair1|"};
    QTest::newRow("delete last row")
        << "delete row" << 1 << "" << QStringList {"Trusses:Truss1|Truss12|"};
    // Rows 2 and -1 are out of range for two groups; both leave the groups as they were.
    QTest::newRow("delete row beyond the rows") << "delete row" << 2 << "" << start;
    QTest::newRow("delete row -1") << "delete row" << -1 << "" << start;
}

void TestStagescopeManager::groupEditing()
{
    QFETCH(QString, operation);
    QFETCH(int, row);
    QFETCH(QString, text);
    writeSilentController();
    SceneManager scene;
    // A loaded show gives the scene its group model.
    scene.loadContinue("show1");
    stagescope::GroupeModel *model = scene.getGroupeModel();
    scene.ajouterNewGroupe(-1, "Trusses", "t", "Truss1|Truss12|");
    scene.ajouterNewGroupe(-1, "Seats", "s", "armchair1|chair1|");

    if (operation == "add") {
        const QStringList parts = text.split(':');
        // The text is split at ':' into the group's name and its member list.
        scene.ajouterNewGroupe(row, parts.at(0), "l", parts.at(1));
    } else if (operation == "refresh") {
        scene.refreshGroupe(row, text);
    } else if (operation == "remove member") {
        scene.deleteElementGroupe(row, text);
    } else if (operation == "delete row") {
        // The int overload deletes by row and the QString overload by name.
        scene.supprimerGroupe(row);
    } else {
        scene.supprimerGroupe(text);
    }

    QStringList groups;
    for (int i = 0; i < model->rowCount(); ++i)
        groups << model->getNameGroupe(i) + ':' + model->getListenameGroupe(i);
    QTEST(groups, "groups");
    // True in every row, even the ones that change nothing, since adding the two starting groups
    // already marked the scene modified.
    QVERIFY(scene.getSceneInfo()->getModified());
}

// The QTemporaryDir is static, so the library lives for the whole run, outside the home folder
// that init() wipes; the files are written only on the first call.
void TestStagescopeManager::enterLibrary()
{
    static QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString objects = root.path() + "/Stagescope/elements/objects/";
    const QString walls = root.path() + "/Stagescope/textures/walls/";
    if (!QFileInfo::exists(objects)) {
        // Objects are chosen by extension in any case: .obj and .OBJ are listed, while the .png
        // and .txt beside them are not.
        writeFile(objects + "chairs/armchair.obj");
        writeFile(objects + "chairs/Bench.OBJ");
        writeFile(objects + "chairs/armchair.png");
        writeFile(objects + "chairs/notes.txt");
        writeFile(objects + "decor/plant.obj");
        // A stray file and a folder with a dot: no categories.
        writeFile(objects + "about.txt");
        // A folder whose name contains a dot is not a category, even though it holds an .obj file.
        writeFile(objects + "a.old/x.obj");
        // The library's textures mix .png, .PNG, .jpg and .txt files.
        writeFile(walls + "brick.png");
        writeFile(walls + "Wood.PNG");
        writeFile(walls + "photo.jpg");
        writeFile(walls + "readme.txt");
        QDir().mkpath(root.path() + "/bin");
    }
    // A failure here leaves only this helper; the caller saved the previous folder and restores it
    // itself.
    QVERIFY(QDir::setCurrent(root.path() + "/bin"));
}

void TestStagescopeManager::libraryLists()
{
    // Kept so that later tests run from the same current folder.
    const QString before = QDir::currentPath();
    enterLibrary();
    writeSilentController();
    SceneManager scene;
    // An absolute, cleaned path of the objects folder, used to build the expected file paths and
    // URLs.
    const QString objects = QDir::cleanPath(QDir::current().absoluteFilePath(scene.getPathObjet()));

    // Only dot-free folders are categories, sorted by name.
    QCOMPARE(rows(scene.getCategories()), (QStringList {"chairs", "decor"}));
    // The listing is case-insensitive: "armchair" comes before "Bench", although 'B' sorts before
    // 'a' in ASCII.
    QCOMPARE(rows(scene.getImportObjets()), (QStringList {"armchair.obj", "Bench.OBJ"}));
    // The library's own textures; no show folder yet.
    QCOMPARE(rows(scene.getImportTextures()), (QStringList {"brick.png", "Wood.PNG"}));

    // Category 1 is "decor"; 2 is past the two categories and -1 is before them, and both give an
    // empty list.
    scene.changeCategory(1);
    QCOMPARE(rows(scene.getImportObjets()), QStringList {"plant.obj"});
    scene.changeCategory(2);
    QVERIFY(rows(scene.getImportObjets()).isEmpty());
    scene.changeCategory(-1);
    QVERIFY(rows(scene.getImportObjets()).isEmpty());

    const QString armchair = QUrl::fromLocalFile(objects + "/chairs/armchair.obj").toString();
    // A URL gives a URL and a plain path gives a plain path, with ".obj" replaced by ".png";
    // chopped(4) removes ".obj" from the expected text.
    QCOMPARE(scene.getTexture(armchair), armchair.chopped(4) + ".png");
    QCOMPARE(scene.getTexture(objects + "/chairs/armchair.obj"), objects + "/chairs/armchair.png");
    // Bench.OBJ has no picture beside it, and a .txt file is no model, so both give an empty
    // string.
    QVERIFY(
        scene.getTexture(QUrl::fromLocalFile(objects + "/chairs/Bench.OBJ").toString()).isEmpty());
    QVERIFY(scene.getTexture(objects + "/chairs/notes.txt").isEmpty());

    // A show's own textures follow the library's.
    scene.loadContinue("show1");
    const QString own = scene.getPathSave() + "textures/walls/";
    writeFile(own + "stage.jpg");
    writeFile(own + "old.BMP");
    writeFile(own + "clip.gif");
    writeFile(own + "wall.jpeg");
    // Rebuilds the lists, so the show's new files appear.
    scene.onRefreshLight();
    // The library's entries come first, then the show's, sorted case-insensitively; the show's
    // list takes .BMP, .jpg and .jpeg but leaves out the .gif.
    QCOMPARE(rows(scene.getImportTextures()),
        (QStringList {"brick.png", "Wood.PNG", "old.BMP", "stage.jpg", "wall.jpeg"}));

    // A name that begins with ":" is a file's, never one of Qt's resources.
    writeFile("./:x.png");
    // A name beginning with ":" is looked up as a file in the current folder.
    QVERIFY(scene.fileExist(":x.png"));
    QCOMPARE(scene.fileUrl(":x.png"), QUrl::fromLocalFile(QDir::currentPath() + "/:x.png"));
    // When the program carries any resources, the first one found must not count as an existing
    // file.
    QDirIterator resources(":", QDir::Files, QDirIterator::Subdirectories);
    if (resources.hasNext()) {
        const QString resource = resources.next();
        QVERIFY(QFile::exists(resource));
        QVERIFY2(!scene.fileExist(resource), qPrintable(resource));
    }
    QVERIFY(QDir::setCurrent(before));
}

void TestStagescopeManager::copyImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("stored");

    // The longer side is capped at 1024 and the other side is scaled to keep the ratio: 3000 ×
    // 1024 / 4000 = 768.
    QTest::newRow("wide") << "wide.png" << QSize(4000, 3000) << QSize(1024, 768);
    QTest::newRow("tall") << "tall.jpg" << QSize(3000, 4000) << QSize(768, 1024);
    QTest::newRow("square") << "square.bmp" << QSize(2000, 2000) << QSize(1024, 1024);
    // Pictures within the cap are stored at their own size.
    QTest::newRow("small kept") << "small.png" << QSize(800, 600) << QSize(800, 600);
    QTest::newRow("hash in the name") << "wall#1.png" << QSize(64, 32) << QSize(64, 32);
    QTest::newRow("space in the name") << "my wall.png" << QSize(64, 32) << QSize(64, 32);
    // The stored name is the literal "100%20.png", so the URL's encoding must be undone exactly
    // once and not turned into a space.
    QTest::newRow("percent in the name") << "100%20.png" << QSize(64, 32) << QSize(64, 32);
}

void TestStagescopeManager::copyImage()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QSize, stored);
    writeSilentController();
    SceneManager scene;
    scene.loadContinue("show1");
    // Rows already listed, so that only the new row is compared.
    const int before = scene.getImportTextures()->rowCount();

    QTemporaryDir pictures;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(pictures.filePath(name)));
    // As a file dialog hands it over: a URL, percent-encoded.
    const QString url = QUrl::fromLocalFile(pictures.filePath(name)).toString(QUrl::FullyEncoded);

    QCOMPARE(scene.copyImage(url), PictureFile::Accepted);
    // The copy is stored under the same name in the show's walls folder.
    const QImage copy(scene.getPathSave() + "textures/walls/" + name);
    QCOMPARE(copy.size(), stored);
    // Exactly one row is added: the picture's name.
    QCOMPARE(rows(scene.getImportTextures()).mid(before), QStringList {name});
}

void TestStagescopeManager::copyNothingWithoutShowOrPicture()
{
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    // Any relative write would land here, where the check below looks for it.
    QVERIFY(QDir::setCurrent(folder.path()));
    writeSilentController();
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(folder.filePath("red.png")));
    writeFile(folder.filePath("fake.png"), "no picture");
    const QString red = QUrl::fromLocalFile(folder.filePath("red.png")).toString();
    const QString fake = QUrl::fromLocalFile(folder.filePath("fake.png")).toString();

    {
        // No show: nothing lands in the current folder.
        SceneManager scene;
        // With no show there is no save folder: the picture is refused, and copyTexture writes
        // nothing either.
        QCOMPARE(scene.copyImage(red), PictureFile::NotStored);
        scene.copyTexture(red);
        QVERIFY(!QFileInfo::exists(folder.filePath("textures")));
        QVERIFY(rows(scene.getImportTextures()).isEmpty());
    }
    {
        SceneManager scene;
        scene.loadContinue("show1");
        const QString walls = scene.getPathSave() + "textures/walls/";
        // The content decides, not the ".png" extension: no file is stored and no row is added.
        QCOMPARE(scene.copyImage(fake), PictureFile::NotAPicture);
        QVERIFY(!QFileInfo::exists(walls + "fake.png"));
        QVERIFY(rows(scene.getImportTextures()).isEmpty());
        // Copied as it is, once: a second copy finds it there.
        scene.copyTexture(fake);
        // copyTexture copies the bytes without judging them; the second call finds the file there
        // and adds no second row.
        scene.copyTexture(fake);
        QCOMPARE(rows(scene.getImportTextures()), QStringList {"fake.png"});
        QFile copy(walls + "fake.png");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("no picture"));
    }
    // Restores the previous current folder for the tests that follow.
    QVERIFY(QDir::setCurrent(before));
}

void TestStagescopeManager::copyImageJudgesThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<PictureFile::Verdict>("result");
    // Empty: nothing stored.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QSize>("storedSize");

    // The smallest GIF: one transparent pixel.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                         "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                         "\x00\x02\x02\x44\x01\x00;",
        43);
    // 1 GiB of spaces in an SVG drawing, compressed from a small buffer.
    const QByteArray svgBomb = svgbomb::bytes(
        1024, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">");
    const QByteArray drawing("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
                             "height=\"20\"><rect width=\"40\" height=\"20\"/></svg>");
    // The explicit sizes keep the zero bytes in the header and in the 40-byte body.
    const QByteArray wav = QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(40, '\0');
    // A small drawing, then a second member of 1 GiB of spaces: the
    // toolkit's reader unpacks both.
    const QByteArray twoMembers = svgbomb::twoMembers(drawing, 1024);

    // Pictures of other formats are stored as PNG under the same base name; the GIF is stored as a
    // 1 x 1 picture.
    QTest::newRow("GIF, kept as PNG")
        << "anim.gif" << gif << PictureFile::Accepted << "anim.png" << QSize(1, 1);
    // The drawing is rendered at its own 40 x 20 size.
    QTest::newRow("SVG drawing, kept as PNG")
        << "drawing.svg" << drawing << PictureFile::Accepted << "drawing.png" << QSize(40, 20);
    QTest::newRow("WAV") << "sound.wav" << wav << PictureFile::NotAPicture << QString() << QSize();
    QTest::newRow("text named .png") << "text.png" << QByteArray("no picture")
                                     << PictureFile::NotAPicture << QString() << QSize();
    QTest::newRow("compressed SVG unpacking to 1 GiB")
        << "bomb.svgz" << svgBomb << PictureFile::TooLarge << QString() << QSize();
    // The same content under a ".png" name gets the same verdict: the bytes decide, not the name.
    QTest::newRow("the same named .png")
        << "bomb.png" << svgBomb << PictureFile::TooLarge << QString() << QSize();
    // The size check covers every compressed member, not only the first, which unpacks small.
    QTest::newRow("a small drawing, then a member of 1 GiB")
        << "two.svgz" << twoMembers << PictureFile::TooLarge << QString() << QSize();
    // A drawing that refers to another file is refused with its own verdict.
    QTest::newRow("SVG naming another file")
        << "other.svg"
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                      "<use href=\"other.svg#shape\"/></svg>")
        << PictureFile::NamesOtherFile << QString() << QSize();
}

void TestStagescopeManager::copyImageJudgesThePicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(PictureFile::Verdict, result);
    QFETCH(QString, stored);
    QFETCH(QSize, storedSize);
    writeSilentController();
    SceneManager scene;
    scene.loadContinue("show1");
    const QStringList before = rows(scene.getImportTextures());
    const QString walls = scene.getPathSave() + "textures/walls/";
    // The folder is made first, so that the file listing before the copy has a folder to read.
    QDir().mkpath(walls);
    const QStringList filesBefore = QDir(walls).entryList(QDir::Files);

    QTemporaryDir pictures;
    writeFile(pictures.filePath(name), content);
    QCOMPARE(scene.copyImage(QUrl::fromLocalFile(pictures.filePath(name)).toString()), result);
    // An empty expected name means the verdict stores nothing.
    if (stored.isEmpty()) {
        // Nothing changes: no file, no row.
        QCOMPARE(QDir(walls).entryList(QDir::Files), filesBefore);
        QCOMPARE(rows(scene.getImportTextures()), before);
        return;
    }
    QImageReader reader(walls + stored);
    // The stored file is PNG whatever the source's format or extension.
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), storedSize);
    QCOMPARE(rows(scene.getImportTextures()).mid(before.size()), QStringList {stored});
    // The stored file must also pass the scene's own check for a drawable picture.
    QVERIFY(scene.isDrawablePicture(walls + stored));
    QFile::remove(walls + stored);
}

// addNbFaces adds to the total and emits the new total; 1200 - 200 = 1000 after two signals.
void TestStagescopeManager::facesAndApiNames()
{
    writeSilentController();
    SceneManager scene;
    QSignalSpy faces(&scene, &SceneManager::totalFacesChanged);
    scene.addNbFaces(1200);
    scene.addNbFaces(-200);
    QCOMPARE(scene.totalFaces(), 1000);
    QCOMPARE(faces.size(), 2);
    QCOMPARE(faces.last().first().toInt(), 1000);
    // Writing the property adds, as the markup's counter expects.
    QVERIFY(scene.setProperty("totalFaces", 24));
    QCOMPARE(scene.property("totalFaces").toInt(), 1024);

    // Codes 0 to 8 map in order to these names.
    const QStringList names {"Unknown !", "Software", "OpenVG", "OpenGL", "Direct3D11", "Vulkan",
        "Metal", "Null !", "undefined !"};
    for (int code = 0; code < names.size(); ++code)
        QCOMPARE(SceneManager::apiName(code), names.at(code));
    // -1 gives the same text as code 8.
    QCOMPARE(SceneManager::apiName(-1), QStringLiteral("undefined !"));
    // Code 3 is stored and read back by its name.
    scene.setNameApi(3);
    QCOMPARE(scene.getNameApi(), QStringLiteral("OpenGL"));
}

// Builds the application and runs each private slot in declaration order, calling init() before
// each one.
QTEST_MAIN(TestStagescopeManager)
#include "tst_stagescope_manager.moc"
