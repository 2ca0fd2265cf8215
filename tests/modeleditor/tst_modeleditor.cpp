/*
 * Drives the fixture-model editor of one App through its form object, checking model files, mode
 * lists, pictures, matrix blocks, channel and level edits against files written into temporary
 * folders. initTestCase builds a single App and QML engine for the whole run; init gives each test
 * a fresh temporary installation, deletes the patch file, empties the model folder, restarts the
 * form and installs a handler that records every log line. The helpers in the anonymous namespace
 * write model XML, SVG squares and raster pictures, and addCurrentFixture, the usual first step of
 * a test, writes a model, patches a fixture on it and makes it current. Most tests edit through
 * the form and then read back through the store, the form's lists or the bytes on disk.
 */
#include "App.h"
#include "DmxTypes.h"
#include "Fixtures.h"
#include "FixturesForm.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUrl>
#include <QtTest>

#include "TestConfig.h"
#include "TestFiles.h"
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {
// Every message text logged since the last init, in order; logged() and the count at the refusal
// check read it, and init clears it so each test sees only its own messages.
QStringList s_messages;
// The handler that was in place before collectMessages; init stores what qInstallMessageHandler
// returns and cleanup puts it back, so the capture lasts exactly one test function.
QtMessageHandler s_previousHandler = nullptr;

// Keeps only the text, since the checks match whole message strings, then chains to the earlier
// handler so output still reaches the console.
void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_messages << message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// A 16 x 16 square of one colour; tests read pixel (8, 8) of a rendered icon to tell which file
// was loaded, for example green for the icon that should be shown and red for a file that must
// never be read.
QByteArray squareSvg(const char *colour)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                      "<rect width=\"16\" height=\"16\" fill=\"")
        + colour + "\"/></svg>";
}

// A null format lets QImage::save choose by suffix, so "x.JPG" becomes a JPEG; the return value is
// the save result and callers wrap it in QVERIFY.
bool writePicture(const QString &path, int width, int height, const char *format)
{
    // QImage::save does not create folders, so the parent folder is made first; pictures under
    // "chosen/" or "pictures/" rely on this.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, format);
}

// A model file of one mode; each channel is "name:path" with optional
// levels "|name:start-end" after it.
QByteArray modelFile(const QStringList &channels, const QString &mode = "Standard")
{
    // Brand and category attributes give setModelImage a bank folder to restore pictures from.
    // Example: {"dimmer:dimmer/|open:0-255"} becomes a Channel named "dimmer" with path "dimmer/"
    // holding one Level "open" from 0 to 255.
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<Model brand=\"Testbrand\" category=\"Pars\">\n"
                   "  <Mode name=\""
        + mode + "\">\n    <Channels>\n";
    for (const QString &channel : channels) {
        const QStringList parts = channel.split('|');
        // value(1) rather than at(1), so a channel written without a colon gets an empty path
        // instead of failing an index check.
        const QStringList head = parts.first().split(':');
        text += "      <Channel name=\"" + head.at(0) + "\" path=\"" + head.value(1) + "\">";
        // Parts after the first are levels; a channel with no "|" gets an empty Channel element.
        for (int i = 1; i < parts.size(); ++i) {
            const QStringList level = parts.at(i).split(':');
            // Each level must carry a "start-end" range after its colon, since at(1) is read
            // without a check.
            const QStringList range = level.at(1).split('-');
            text += "<Level name=\"" + level.at(0) + "\" start=\"" + range.at(0) + "\" end=\""
                + range.at(1) + "\"/>";
        }
        text += "</Channel>\n";
    }
    text += "    </Channels>\n  </Mode>\n</Model>\n";
    return text.toUtf8();
}

// Reads one key from each map of a list the form returns; a missing key gives an empty string, so
// the result always has one entry per row and can be compared in order.
QStringList field(const QVariantList &list, const char *key)
{
    QStringList values;
    for (const QVariant &entry : list)
        values << entry.toMap().value(key).toString();
    return values;
}
} // namespace

// QtTest runs the private slots below as test functions in the order they are declared, each _data
// slot supplying rows for the slot of the same name.
class TestModelEditor : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase and cleanupTestCase run once for the whole class; init and cleanup run around
    // every test function and every data row, so each row gets a fresh installation and model
    // folder.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Model side.
    void modelsAndModes();
    void deleteModelRemovesPictures();
    // A _data slot only adds columns and rows; QtTest calls the matching test once per row, with
    // init and cleanup around each call.
    void modelNamesFromThePatchStayInTheShow_data();
    void modelNamesFromThePatchStayInTheShow();
    void setModelAndSaveProfile();
    void modelDetailsAndViewSettings();
    void modelPictureUrlNamesTheFile_data();
    void modelPictureUrlNamesTheFile();
    void setModelImage();
    void setModelImageKeepsTheOldPictureOnFailure();
    void setModelImageTakesPicturesOnly_data();
    void setModelImageTakesPicturesOnly();
    void matrixChannels();
    void matrixOutsideTheChannelList();
    void matrixFromTheMarkup();
    void matrixChannelsPerPixel_data();
    void matrixChannelsPerPixel();

    // Channel and level side.
    void addAndCloneChannels();
    void moveAndDeleteChannels();
    void channelDataAndList();
    void iconOrder();
    void iconNamesStayBelowTheIcons();
    void levelEdits();
    void levelDetails();
    void levelIconsOfTheColourWheel();
    void installedGoboLevelsComeBackUnchanged_data();
    void installedGoboLevelsComeBackUnchanged();
    void referencesNeverOutliveTheirRecords();
    void channelEditsWaitForTheMerge();

private:
    // Shortcuts into the one App built by initTestCase; the store and the form belong to the App,
    // not to the test.
    Fixtures *store() const { return m_app->fixtures(); }
    FixturesForm *form() const { return m_app->fixturesForm(); }
    // Tests append file names straight to this path, as in models() + "Wash.xml", so it ends with
    // a separator.
    QString models() const { return m_app->fixturesPath(); }
    // Both folders lie inside the per-test installation that init points the store at; init
    // creates them empty.
    QString iconRoot() const { return m_install->path() + "/fixtures_icons/"; }
    QString bank() const { return m_install->path() + "/fixtures_bank/"; }
    // Writes the model when given, patches a fixture on it and makes it current.
    Fixture *addCurrentFixture(const QString &model, const QStringList &channels,
        qint16 address = 1, const QString &mode = "Standard");
    // The "type" of each row of the form's channel list, in displayed order; matrix rows read like
    // "MATRIX:red".
    QStringList channelTypes() const { return field(form()->getChannelsList(), "type"); }
    // Each level as "file:low-high", for example "open:0-255", so one comparison checks names,
    // ranges and their order after a sort.
    QStringList levelRanges() const
    {
        QStringList ranges;
        for (const QVariant &entry : form()->getLevelsList()) {
            const QVariantMap map = entry.toMap();
            ranges << map.value("file").toString() + ":" + map.value("lowValue").toString() + "-"
                    + map.value("highValue").toString();
        }
        return ranges;
    }
    // Exact match on the whole message, not a substring.
    bool logged(const QString &message) const { return s_messages.contains(message); }

    // Replaced in init, which deletes the previous temporary folder and everything a test wrote
    // into it.
    std::unique_ptr<QTemporaryDir> m_install;
    // Lives for the whole run and holds the user data folder given to the App; the show's model
    // folder lies three levels below it.
    QTemporaryDir m_userData;
    // Raw owners created in initTestCase and deleted in cleanupTestCase.
    QQmlApplicationEngine *m_engine = nullptr;
    App *m_app = nullptr;
};

void TestModelEditor::initTestCase()
{
    QVERIFY(m_userData.isValid());
    AppConfig config = testConfig(m_userData.path());
    m_engine = new QQmlApplicationEngine;
    // One App for every test: per-test state is reset in init rather than by building a new App.
    m_app = new App(qobject_cast<QApplication *>(QCoreApplication::instance()), m_engine, config);
    QVERIFY(form());
}

void TestModelEditor::cleanupTestCase()
{
    // The App goes before the engine it was given.
    delete m_app;
    delete m_engine;
}

void TestModelEditor::init()
{
    // Assigning a new pointer deletes the old QTemporaryDir, removing the previous test's
    // installation from disk.
    m_install = std::make_unique<QTemporaryDir>();
    QVERIFY(m_install->isValid());
    QVERIFY(QDir().mkpath(iconRoot()));
    QVERIFY(QDir().mkpath(bank()));

    // A fresh show: no patch, no models, an installation of the test's own.
    QFile::remove(m_app->fixturesXmlPath());
    QDir(models()).removeRecursively();
    QVERIFY(QDir().mkpath(models()));
    // The store's installation path is set before the form restarts, so the icon and bank lookups
    // it makes point into this test's folders.
    store()->setInstallationPath(m_install->path());
    form()->stop();
    form()->init();

    // Clearing and installing after the form restart leaves the setup's own messages out of what
    // the test checks.
    s_messages.clear();
    s_previousHandler = qInstallMessageHandler(collectMessages);
}

void TestModelEditor::cleanup()
{
    // Restores whatever handler init replaced.
    qInstallMessageHandler(s_previousHandler);
}

// Returns the fixture the store added; pass no channels to keep a model file the test wrote
// itself, and an empty model name to patch a fixture with no mode.
Fixture *TestModelEditor::addCurrentFixture(
    const QString &model, const QStringList &channels, qint16 address, const QString &mode)
{
    // Only a non-empty channel list writes the file, so an existing model such as a bank copy is
    // not overwritten.
    if (!channels.isEmpty())
        writeFile(models() + model + ".xml", modelFile(channels, mode));
    Fixture fixture;
    fixture.name = model;
    fixture.universe = 1;
    fixture.address = address;
    // start is zero-based: address 10 gives start 9, address 500 gives 499.
    fixture.start = qint16(address - 1);
    // An empty model name leaves mode null instead of asking the store to load a model called "".
    fixture.mode = model.isEmpty() ? nullptr : store()->loadFixtureModel(model, mode);
    Fixture *added = store()->addFixture(fixture);
    // Making the fixture current is what lets the form's channel and level calls act on it.
    form()->setCurrentFixture(store()->fixturesList().indexOf(added));
    return added;
}

// ---- Model side ----

void TestModelEditor::modelsAndModes()
{
    // Two models whose names differ in letter case, to show the list's ordering.
    QVERIFY(writeFile(models() + "Zeta.xml", modelFile({"dimmer:dimmer/"})));
    QVERIFY(writeFile(models() + "alpha.xml", modelFile({"dimmer:dimmer/"})));
    // A file that is not .xml, and a folder named like a model file, must both stay out of the
    // list.
    QVERIFY(writeFile(models() + "beta.png", "png"));
    QVERIFY(QDir().mkpath(models() + "folder.xml"));
    // The expected order puts "Zeta" before "alpha": upper case sorts first, and names are shown
    // without ".xml".
    QCOMPARE(form()->getModelsList(), (QStringList {"Zeta", "alpha"}));

    // A new model comes with one mode "Default"; an existing one is refused.
    QVERIFY(form()->createModel("Wash"));
    // A model created by the form starts with exactly one mode named "Default", and creating it
    // twice leaves that list as it was.
    QCOMPARE(form()->getModesList("Wash"), QStringList {"Default"});
    QVERIFY(!form()->createModel("Wash"));
    QCOMPARE(form()->getModesList("Wash"), QStringList {"Default"});

    // The mode operations pass through to the model file, in file order.
    QVERIFY(form()->addMode("Wash", "Extended"));
    QVERIFY(!form()->addMode("Wash", "Extended"));
    // The clone is appended after the existing modes, and the rename at the next line keeps
    // "Extended" in its place as "Long".
    QVERIFY(form()->cloneMode("Wash", "Default", "Copy"));
    QVERIFY(form()->renameMode("Wash", "Extended", "Long"));
    // File order, not alphabetical: Default, then the renamed mode, then the clone.
    QCOMPARE(form()->getModesList("Wash"), (QStringList {"Default", "Long", "Copy"}));
    QVERIFY(form()->deleteMode("Wash", "Long"));
    QCOMPARE(form()->getModesList("Wash"), (QStringList {"Default", "Copy"}));
    // Renaming the model carries all its modes to the new file name.
    QVERIFY(form()->renameModel("Wash", "Flood"));
    QCOMPARE(form()->getModesList("Flood"), (QStringList {"Default", "Copy"}));

    // The walk stops at the first node that is not an element.
    QVERIFY(writeFile(models() + "Commented.xml",
        "<?xml version=\"1.0\"?><Model><!-- note --><Mode name=\"A\"/></Model>"));
    // The comment node comes before the Mode element, so the list is empty even though a mode
    // exists further on.
    QVERIFY(form()->getModesList("Commented").isEmpty());
    // What was parsed before an error is listed.
    QVERIFY(writeFile(models() + "Broken.xml", "<Model><Mode name=\"A\"/><Mode name=\"B\"/><Mode"));
    QCOMPARE(form()->getModesList("Broken"), (QStringList {"A", "B"}));
    // A parse error is logged but does not discard the modes read before it.
    QVERIFY(logged("getModesList : Error in XML file"));
    // A model with no file gives an empty list and a different message from a broken file.
    QVERIFY(form()->getModesList("Missing").isEmpty());
    // The two messages let a caller tell a missing file from a damaged one.
    QVERIFY(logged("getModesList : Error while loading file"));
}

void TestModelEditor::deleteModelRemovesPictures()
{
    // A fixture on "Used" keeps the model in use.
    addCurrentFixture("Used", {"dimmer:dimmer/"});
    QVERIFY(writeFile(models() + "Used.png", "png"));
    // A model used by the patch is refused, and neither its file nor its picture is touched.
    QVERIFY(!form()->deleteModel("Used"));
    QVERIFY(QFileInfo::exists(models() + "Used.xml"));
    QVERIFY(QFileInfo::exists(models() + "Used.png"));

    // An unused model with a picture of each of the three suffixes.
    QVERIFY(writeFile(models() + "Free.xml", modelFile({"dimmer:dimmer/"})));
    for (const char *suffix : {".jpg", ".png", ".svg"})
        QVERIFY(writeFile(models() + "Free" + suffix, "picture"));
    // Deleting it removes the XML and every picture, leaving only the used model's two files.
    QVERIFY(form()->deleteModel("Free"));
    QCOMPARE(QDir(models()).entryList(QDir::Files), (QStringList {"Used.png", "Used.xml"}));

    // A name that would reach outside the model folder removes nothing.
    QVERIFY(writeFile(m_app->lightShowPath() + "Outside.xml", "<Model/>"));
    // "../Outside" would resolve to the file written one folder above the model folder; the
    // refusal leaves it in place.
    QVERIFY(!form()->deleteModel("../Outside"));
    QVERIFY(QFileInfo::exists(m_app->lightShowPath() + "Outside.xml"));
    // init only empties the model folder, so the test removes the file it wrote outside it.
    QFile::remove(m_app->lightShowPath() + "Outside.xml");
}

void TestModelEditor::modelNamesFromThePatchStayInTheShow_data()
{
    // The patch's model name; "%1" stands for the test's own folder, which
    // the show's model folder lies three levels below.
    QTest::addColumn<QString>("model");
    // Each row names a model by a different way out of the model folder: parent steps, an absolute
    // path, a sub-folder, backslashes, a drive letter and a bare "..".
    QTest::newRow("up out of the data folder") << "../../../outside/config";
    QTest::newRow("another show's model") << "../../other/fixtures/Victim";
    QTest::newRow("up to the light shows, then down")
        << "../../../LightShows/other/fixtures/Victim";
    // "%1" is replaced in the test by the user data folder, giving a real absolute path.
    QTest::newRow("absolute path") << "%1/outside/config";
    QTest::newRow("a folder of the model folder") << "../fixtures/sub/Inner";
    // On a system where backslash is not a separator this is one long file name; the test writes a
    // file of exactly that name inside the model folder to catch it being read.
    QTest::newRow("backslashes") << "..\\..\\other\\fixtures\\Victim";
    // The test writes a folder literally named "C:" inside the model folder, so this row also has
    // a file to reach where "C:" is not a drive.
    QTest::newRow("drive path") << "C:/outside/config";
    QTest::newRow("dot dot alone") << "..";
}

// A patch received from someone else names its models: a name that is not
// one file of the show's model folder loads no model, and editing,
// saving and resetting that fixture's profile reads, writes and deletes
// nothing anywhere, while the rest of the patch reads as before.
void TestModelEditor::modelNamesFromThePatchStayInTheShow()
{
    QFETCH(QString, model);
    const QString root = m_userData.path();
    // Turns the "%1" row into an absolute path under this run's user data folder.
    model.replace("%1", root);
    // Checks the premise the rows rely on: three steps up from the model folder is the user data
    // folder, so "../../../outside/config" lands on root/outside/config.
    QCOMPARE(QDir::cleanPath(models() + "../../.."), QDir::cleanPath(root));

    // Model files, with pictures, outside the show and in another show.
    const QByteArray victim = modelFile({"dimmer:dimmer/"});
    // Four places a hostile name could reach, each filled below with "config", "Victim",
    // "fixtures/Victim" and "Inner" models plus pictures, matching the rows' targets.
    const QStringList elsewhere {root + "/outside/", m_app->lightShowsPath() + "other/",
        models() + "sub/", models() + "C:/outside/"};
    for (const QString &folder : elsewhere) {
        for (const char *name : {"config", "Victim", "fixtures/Victim", "Inner"}) {
            QVERIFY(writeFile(folder + name + ".xml", victim));
            QVERIFY(writePicture(folder + name + ".png", 8, 8, "PNG"));
        }
    }
    // The backslash row's target taken as one literal file name inside the model folder.
    QVERIFY(writeFile(models() + "..\\..\\other\\fixtures\\Victim.xml", victim));
    // A snapshot of every file's bytes per folder; comparing it with the one taken after the edits
    // shows nothing there was written, changed or deleted.
    QMap<QString, QMap<QString, QByteArray>> before;
    for (const QString &folder : elsewhere)
        before.insert(folder, fileTree(folder));
    // The backslash file is not inside any of the four folders, so it gets its own entry.
    before.insert(
        "backslashes", {{"", readFile(models() + "..\\..\\other\\fixtures\\Victim.xml")}});

    // The patch: the hostile fixture, then one of a model whose name holds
    // dots and spaces, as shows hold today.
    QVERIFY(writeFile(models() + "Par 64 v1.2.xml", modelFile({"red:colors/", "green:colors/"})));
    QString name = model;
    // Escapes the two characters that would break the XML text, so the parsed model name is
    // exactly the row's value.
    name.replace('&', "&amp;").replace('<', "&lt;");
    // Two fixtures: "Hostile" at universe 1, address 1 on the row's name, and "Par" at universe 2,
    // address 20 on the lawful model.
    QVERIFY(writeFile(m_app->fixturesXmlPath(),
        "<?xml version=\"1.0\"?><Fixtures>"
        "<Fixture><Address>1</Address><Universe>1</Universe><Name>Hostile</Name>"
        "<Id>1</Id><Model mode=\"Standard\">"
            + name.toUtf8()
            + "</Model></Fixture>"
              "<Fixture><Address>20</Address><Universe>2</Universe><Name>Par</Name>"
              "<Id>2</Id><Model mode=\"Standard\">Par 64 v1.2</Model></Fixture></Fixtures>"));
    // Loading the patch is where the hostile name is first seen and refused.
    form()->init();

    // The refusal message ends with the name as the patch gave it, after the "%1" replacement.
    const QString refused = "Fixtures::loadFixtureModel : Invalid model name " + model;
    // Logged exactly once during the patch load.
    QCOMPARE(s_messages.count(refused), 1);
    // The refused fixture is still kept in the patch, only without a mode.
    QCOMPARE(store()->fixturesList().size(), 2);
    const Fixture *hostile = &store()->fixturesList().at(0);
    const Fixture *par = &store()->fixturesList().at(1);
    QCOMPARE(hostile->name, QString("Hostile"));
    QCOMPARE(hostile->address, qint16(1));
    QVERIFY(!hostile->mode);
    QCOMPARE(par->name, QString("Par"));
    // Universe 2, address 20 gives a zero-based start of 512 * (2 - 1) + (20 - 1) = 531.
    QCOMPARE(par->start, qint16(512 + 19));
    QVERIFY(par->mode);
    QCOMPARE(par->mode->model, QString("Par 64 v1.2"));
    QCOMPARE(par->mode->channels.size(), 2);

    // Edit profile, a channel added, Close; the picture reset and read;
    // the model chosen again by the name.
    form()->setCurrentFixture(0);
    // Each call from here to the delete runs against the fixture whose model was refused; none may
    // reach a file outside the show.
    form()->addChannel(-1);
    form()->saveProfile();
    // An empty string is the reset-from-bank request; with no model it stores nothing.
    QCOMPARE(form()->setModelImage(QString()), PictureFile::NotStored);
    QVERIFY(form()->getModelData().isEmpty());
    // The name is checked here too, not only when the patch is read.
    QVERIFY(form()->getModesList(model).isEmpty());
    // Choosing the model again by the hostile name leaves the fixture without a mode.
    form()->setModel(model, "Standard");
    QVERIFY(!store()->fixturesList().at(0).mode);
    // Deleting by that name is refused as well.
    QVERIFY(!form()->deleteModel(model));

    // Taken after every action above, for comparison with the earlier snapshot.
    QMap<QString, QMap<QString, QByteArray>> after;
    for (const QString &folder : elsewhere)
        after.insert(folder, fileTree(folder));
    after.insert("backslashes", {{"", readFile(models() + "..\\..\\other\\fixtures\\Victim.xml")}});
    // Equal maps prove every file outside the show kept its bytes and none was added or removed.
    QCOMPARE(after, before);

    // The model that belongs to the show is edited as before.
    form()->setCurrentFixture(1);
    // The same edit on the lawful fixture still works: two channels plus one added.
    form()->addChannel(-1);
    form()->saveProfile();
    // Saving writes three Channel elements to the lawful model's file.
    QCOMPARE(readFile(models() + "Par 64 v1.2.xml").count("<Channel "), 3);

    // init only clears the model folder, so the folders written elsewhere are removed here.
    for (const QString &folder : elsewhere)
        QDir(folder).removeRecursively();
}

void TestModelEditor::setModelAndSaveProfile()
{
    // A fixture with no model at address 10, so its start is 9; no model file is written.
    Fixture *fixture = addCurrentFixture(QString(), {}, 10);
    QVERIFY(!fixture->mode);
    QVERIFY(form()->createModel("Wash"));
    // Attaching the mode is written to the patch file at once, as the next checks show.
    form()->setModel("Wash", "Default");
    QVERIFY(fixture->mode);
    QCOMPARE(fixture->mode->model, QString("Wash"));
    // The patch file on disk names the model without any profile save.
    QVERIFY(readFile(m_app->fixturesXmlPath()).contains("Wash"));

    // Edit the mode: two channels, a level, view settings, a matrix.
    form()->addChannel(-1);
    // Two new channels appended to the empty "Default" mode.
    form()->addChannel(-1);
    form()->setCurrentChannel(0);
    // Turns channel 0 into a dimmer, the channel the level below belongs to.
    form()->setChannelData("dimmer", "dimmer", 0);
    form()->addLevel();
    form()->setCurrentLevel(0);
    // Arguments after the range are the fixed, shake and highlite flags, in that order, as the
    // reload shows.
    form()->setLevelData("open", 0, 255, true, false, true);
    // View type, pan angle, colour and reverse iris are all kept in memory until the profile is
    // saved.
    form()->setModelViewType(4);
    form()->setModelViewAnglePan(-540);
    form()->setModelViewColor(QColor("#ff8000"));
    form()->setModelViewReverseIris(true);
    // First channel 3, one line of two columns, pixel type 1 (four channels per pixel), corner,
    // orientation and snake 1, pixels at DMX 5 and 9; 2 pixels x 4 = 8 channels go in after the
    // first two, giving 10.
    form()->setMatrixData(3, 1, 2, 1, 1, 1, 1, {5, 9});

    // The edit is in memory only until the profile is saved.
    QVERIFY(!readFile(models() + "Wash.xml").contains("dimmer"));
    // Channel slot 14 is start 9 plus offset 5; before the save it is not yet patched to this
    // fixture.
    QVERIFY(m_app->channelPatch()->fixture[9 + 5] == nullptr);
    // Writes the model file and re-patches the fixture's ten channels.
    form()->saveProfile();
    // Slots 9 to 18 all point at the fixture: start 9 plus the 10 channels of the edited mode.
    for (int i = 0; i < 10; ++i)
        QVERIFY(m_app->channelPatch()->fixture[9 + i] == fixture);

    // Round trip through the model file: a fresh store reads it back.
    form()->init();
    const FixtureMode *mode = store()->loadFixtureModel("Wash", "Default");
    QVERIFY(mode);
    // The reloaded mode reports modified as true.
    QVERIFY(mode->modified);
    // Two edited channels plus the 8 matrix channels.
    QCOMPARE(mode->channels.size(), 10);
    QCOMPARE(mode->channels[0].name, QString("dimmer"));
    QCOMPARE(mode->channels[0].path, QString("dimmer/"));
    QCOMPARE(mode->channels[0].levels.size(), 1);
    QCOMPARE(mode->channels[0].levels[0].name, QString("open"));
    QCOMPARE(int(mode->channels[0].levels[0].end), 255);
    QVERIFY(mode->channels[0].levels[0].fixed);
    QVERIFY(mode->channels[0].levels[0].highlite);
    QCOMPARE(mode->channels[1].name, QString("new channel"));
    // The matrix block starts at index 2, right after the two channels before first channel 3.
    QCOMPARE(mode->channels[2].name, QString("red"));
    QVERIFY(mode->channels[2].matrixChannel);
    QCOMPARE(mode->channels[9].name, QString("white"));
    QCOMPARE(mode->viewType, 4);
    // The pan angle comes back as -540, not brought into another range.
    QCOMPARE(int(mode->anglePan), -540);
    QCOMPARE(mode->color, QColor("#ff8000"));
    QVERIFY(mode->reverseIris);
    QCOMPARE(mode->pixelType, 1);
    QCOMPARE(mode->matrixDmx, (QList<qint16> {5, 9}));
    QCOMPARE(int(mode->firstChannel), 3);

    // A mode that cannot be loaded leaves the fixture without one, saved so.
    fixture = store()->fixturesList().value(0);
    // The reload made a new fixture object, so the pointer is fetched again.
    QVERIFY(fixture && fixture->mode);
    form()->setCurrentFixture(0);
    // A mode the model does not have drops the fixture's mode instead of keeping the old one.
    form()->setModel("Wash", "Missing");
    QVERIFY(!fixture->mode);
    // Its first channel slot, start 9, no longer points at the fixture.
    QVERIFY(m_app->channelPatch()->fixture[9] == nullptr);
    // After another reload the fixture is still without a mode, so the drop was written to the
    // patch file.
    form()->init();
    QVERIFY(!store()->fixturesList().value(0)->mode);
}

void TestModelEditor::modelDetailsAndViewSettings()
{
    // Without a current fixture nothing is reported or changed.
    QVERIFY(form()->getModelData().isEmpty());
    // Matrix data is likewise empty with no current fixture.
    QVERIFY(form()->getMatrixData().isEmpty());
    QVERIFY(!form()->isModelRGBCMY());
    // An empty string is the reset request, and with no fixture it stores nothing.
    QCOMPARE(form()->setModelImage(""), PictureFile::NotStored);
    // A view setting with no current fixture must simply do nothing.
    form()->setModelViewType(3);

    // The view type picks a built-in icon: 4 gives VIEW_TYPE_PARCAN.
    QCOMPARE(form()->getModelTypeImageSource(4), QString("qrc:/GFX/ModelsIcons/VIEW_TYPE_PARCAN"));
    // A type outside the known ones, 12 or -1, gives only the folder prefix with no icon name.
    QCOMPARE(form()->getModelTypeImageSource(12), QString("qrc:/GFX/ModelsIcons/"));
    QCOMPARE(form()->getModelTypeImageSource(-1), QString("qrc:/GFX/ModelsIcons/"));

    // A name with "#" is used below to check URL encoding of the picture.
    addCurrentFixture("Par #1", {"dimmer:dimmer/", "red:colors/", "green:colors/"});
    // The red and green channels make the model RGB.
    QVERIFY(form()->isModelRGBCMY());
    form()->setModelViewType(5);
    form()->setModelViewPower(2);
    form()->setModelViewAngleBeam(-30);
    form()->setModelViewAngleBeamZoom(45);
    form()->setModelViewAngleTilt(270);
    form()->setModelViewReversePan(true);
    form()->setModelViewReverseTilt(true);
    form()->setModelViewReverseDimmer(true);
    QVariantMap data = form()->getModelData();
    QCOMPARE(data.value("viewType").toInt(), 5);
    QCOMPARE(data.value("viewPower").toInt(), 2);
    QCOMPARE(data.value("viewAngleBeam").toInt(), -30);
    QCOMPARE(data.value("viewAngleBeamZoom").toInt(), 45);
    QCOMPARE(data.value("viewAngleTilt").toInt(), 270);
    // Pan was not set, so it stays 0, and reverse iris stays false: each setter changes only its
    // own field.
    QCOMPARE(data.value("viewAnglePan").toInt(), 0);
    QVERIFY(data.value("viewReversePan").toBool());
    QVERIFY(data.value("viewReverseTilt").toBool());
    QVERIFY(data.value("viewReverseDimmer").toBool());
    QVERIFY(!data.value("viewReverseIris").toBool());
    QVERIFY(!data.value("modified").toBool());
    // With no picture file, the image source falls back to the view-type icon: type 5 gives
    // VIEW_TYPE_LEDBAR.
    QCOMPARE(
        data.value("imageSource").toString(), QString("qrc:/GFX/ModelsIcons/VIEW_TYPE_LEDBAR"));
    // Nothing reaches the file without saveProfile.
    QVERIFY(!readFile(models() + "Par #1.xml").contains("VIEW_TYPE_LEDBAR"));

    // A picture of a model whose name holds "#" is named with "%23".
    QVERIFY(writePicture(models() + "Par #1.png", 8, 8, "PNG"));
    // The picture written just now is found without any other call; details are read fresh.
    data = form()->getModelData();
    const QString source = data.value("imageSource").toString();
    // "#" would start a URL fragment, so it is encoded as "%23"; without that the path would end
    // at "Par ".
    QVERIFY2(source.endsWith("Par %231.png"), qPrintable(source));
    QVERIFY(!source.contains('#'));
    // Converting back to a local path restores the "#" and names the file on disk.
    QCOMPARE(QUrl(source).toLocalFile(), models() + "Par #1.png");
}

void TestModelEditor::modelPictureUrlNamesTheFile_data()
{
    // The model name, the picture files written beside it, and the one whose URL should be shown.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QString>("shown");

    // The image loader completes only a name without suffix: a model name
    // with a dot needs the file's own name.
    QTest::newRow("dot in the name, PNG")
        << "Spot 1.5" << QStringList {"Spot 1.5.png"} << "Spot 1.5.png";
    // Same for an SVG; a model name ending in ".v2" would otherwise look like a suffix.
    QTest::newRow("dot in the name, SVG")
        << "Wash.v2" << QStringList {"Wash.v2.svg"} << "Wash.v2.svg";
    // With several pictures the choice goes PNG, then SVG, then JPEG, whatever the order they were
    // written in.
    QTest::newRow("PNG before SVG before JPEG")
        << "Spot" << QStringList {"Spot.jpg", "Spot.svg", "Spot.png"} << "Spot.png";
    QTest::newRow("SVG before JPEG")
        << "Spot" << QStringList {"Spot.jpg", "Spot.svg"} << "Spot.svg";
    // The suffix's letter case is kept in the URL, so "Spot.JPG" is not turned into "Spot.jpg".
    QTest::newRow("another letter case") << "Spot" << QStringList {"Spot.JPG"} << "Spot.JPG";
}

void TestModelEditor::modelPictureUrlNamesTheFile()
{
    QFETCH(QString, model);
    QFETCH(QStringList, pictures);
    QFETCH(QString, shown);
    // The model file is written before the pictures so they sit beside it.
    const Fixture *fixture = addCurrentFixture(model, {"dimmer:dimmer/"});
    for (const QString &picture : pictures) {
        // SVG rows get a text square; the rest a raster picture whose format follows the suffix
        // through the null format.
        QVERIFY(picture.endsWith(".svg") ? writeFile(models() + picture, squareSvg("#00ff00"))
                                         : writePicture(models() + picture, 8, 8, nullptr));
    }
    const QString source = form()->getModelData().value("imageSource").toString();
    // The URL names the exact file, with any spaces encoded by QUrl::fromLocalFile.
    QCOMPARE(source, QUrl::fromLocalFile(models() + shown).toString());
    // The store gives the same source as the form's details, so both screens show the same
    // picture.
    QCOMPARE(store()->modelImageSource(fixture), source);
    // The named file can really be opened as an image.
    QVERIFY(QImageReader(QUrl(source).toLocalFile()).canRead());
}

void TestModelEditor::setModelImage()
{
    addCurrentFixture("Spot", {"dimmer:dimmer/"});
    // A folder outside the model folder, standing for wherever the user picks a picture.
    const QString pictures = m_install->path() + "/pictures/";

    // A large picture is scaled to fit 512 x 512, keeping its aspect.
    QVERIFY(writePicture(pictures + "large.png", 1024, 768, "PNG"));
    // 1024 x 768 is larger than 512 x 512, so it is scaled by 512 / 1024 = 0.5 to 512 x 384 and
    // stored as PNG.
    QCOMPARE(form()->setModelImage(QUrl::fromLocalFile(pictures + "large.png").toString()),
        PictureFile::Accepted);
    // QImageReader reports the stored file's real format and size without decoding all of it.
    QImageReader png(models() + "Spot.png");
    QCOMPARE(png.format(), QByteArray("png"));
    QCOMPARE(png.size(), QSize(512, 384));

    // A small one is copied unchanged and replaces the other pictures.
    QVERIFY(writePicture(pictures + "small #2.JPG", 300, 200, "JPEG"));
    // A source name with a space, "#" and an upper-case suffix; 300 x 200 fits, so it is copied as
    // it is.
    QCOMPARE(form()->setModelImage(QUrl::fromLocalFile(pictures + "small #2.JPG").toString()),
        PictureFile::Accepted);
    // The stored file is named after the model and keeps the source's suffix case, with identical
    // bytes.
    QCOMPARE(readFile(models() + "Spot.JPG"), readFile(pictures + "small #2.JPG"));
    // The earlier PNG is gone: a new picture replaces all the model's others.
    QCOMPARE(
        QDir(models()).entryList({"Spot.*"}, QDir::Files), (QStringList {"Spot.JPG", "Spot.xml"}));

    // A vector picture is copied unchanged.
    QVERIFY(writeFile(pictures + "vector.svg", squareSvg("#ff0000")));
    // An SVG is copied byte for byte, never rasterised.
    QCOMPARE(form()->setModelImage(QUrl::fromLocalFile(pictures + "vector.svg").toString()),
        PictureFile::Accepted);
    // The stored SVG equals the source exactly.
    QCOMPARE(readFile(models() + "Spot.svg"), squareSvg("#ff0000"));
    QCOMPARE(
        QDir(models()).entryList({"Spot.*"}, QDir::Files), (QStringList {"Spot.svg", "Spot.xml"}));

    // Back to the bank: its PNG and SVG pictures; a JPEG is never restored.
    QVERIFY(writeFile(bank() + "Testbrand/Pars/Spot.PNG", "bank png"));
    // The bank folders match the brand and category written into the model file, so the reset
    // finds them.
    QVERIFY(writeFile(bank() + "Testbrand/Pars/Spot.svg", "bank svg"));
    QVERIFY(writeFile(bank() + "Testbrand/Pars/Spot.jpg", "bank jpg"));
    // An empty source means restore from the bank.
    QCOMPARE(form()->setModelImage(""), PictureFile::Accepted);
    // The bank's PNG comes back with a lower-case ".png" suffix, its SVG replaces the stored one,
    // and the bank JPEG is left out.
    QCOMPARE(QDir(models()).entryList({"Spot.*"}, QDir::Files),
        (QStringList {"Spot.png", "Spot.svg", "Spot.xml"}));
    // Contents are the bank files' own bytes, not converted.
    QCOMPARE(readFile(models() + "Spot.png"), QByteArray("bank png"));
    QCOMPARE(readFile(models() + "Spot.svg"), QByteArray("bank svg"));

    // A model whose only picture was a JPEG, with no bank pictures, ends
    // with none.
    QVERIFY(QFile::remove(bank() + "Testbrand/Pars/Spot.PNG"));
    // With both bank pictures removed, only the bank JPEG is left, which is never restored.
    QVERIFY(QFile::remove(bank() + "Testbrand/Pars/Spot.svg"));
    // The model's only picture is now a JPEG.
    QCOMPARE(form()->setModelImage(QUrl::fromLocalFile(pictures + "small #2.JPG").toString()),
        PictureFile::Accepted);
    // The reset still reports acceptance even though the bank offers nothing.
    QCOMPARE(form()->setModelImage(""), PictureFile::Accepted);
    // The stored JPEG was removed and nothing replaced it.
    QCOMPARE(QDir(models()).entryList({"Spot.*"}, QDir::Files), QStringList {"Spot.xml"});
}

void TestModelEditor::setModelImageKeepsTheOldPictureOnFailure()
{
    addCurrentFixture("Spot", {"dimmer:dimmer/"});
    // The existing picture whose bytes must survive a failed choice.
    QVERIFY(writePicture(models() + "Spot.jpg", 300, 200, "JPEG"));
    const QByteArray old = readFile(models() + "Spot.jpg");

    // A file that does not exist is refused as not a picture.
    QCOMPARE(form()->setModelImage(QUrl::fromLocalFile(m_install->path() + "/none.png").toString()),
        PictureFile::NotAPicture);
    // The refusal leaves the old JPEG byte for byte.
    QCOMPARE(readFile(models() + "Spot.jpg"), old);

    // The model's own picture chosen again, as a URL or relative to the show.
    QCOMPARE(form()->setModelImage(QUrl::fromLocalFile(models() + "Spot.jpg").toString()),
        PictureFile::Accepted);
    // Choosing the stored picture itself must not empty or damage it.
    QCOMPARE(readFile(models() + "Spot.jpg"), old);
    // A path relative to the show folder reaches the same file.
    QCOMPARE(form()->setModelImage("fixtures/Spot.jpg"), PictureFile::Accepted);
    // Still the same bytes after the second self-choice.
    QCOMPARE(readFile(models() + "Spot.jpg"), old);
    // No extra copy is left behind by either self-choice.
    QCOMPARE(
        QDir(models()).entryList({"Spot.*"}, QDir::Files), (QStringList {"Spot.jpg", "Spot.xml"}));
}

void TestModelEditor::setModelImageTakesPicturesOnly_data()
{
    // The file name chosen in the picture dialog.
    QTest::addColumn<QString>("chosen");
    // "png", "jpeg", "bmp": a 30 x 20 picture; "large": a 1024 x 768 PNG;
    // "svg"; "wav": a sound; "empty"; "text".
    QTest::addColumn<QString>("content");
    // Empty: refused.
    QTest::addColumn<QString>("stored");
    // Invalid: the chosen file's bytes, unchanged.
    QTest::addColumn<QSize>("storedSize");

    // Plain cases: each picture is kept under the model's name with its own suffix and bytes.
    QTest::newRow("PNG") << "pic.png"
                         << "png"
                         << "Spot.png" << QSize();
    QTest::newRow("SVG") << "pic.svg"
                         << "svg"
                         << "Spot.svg" << QSize();
    QTest::newRow("JPEG") << "pic.jpg"
                          << "jpeg"
                          << "Spot.jpg" << QSize();
    // A ".jpeg" file is stored as "Spot.jpg", the suffix the model's picture lookup finds.
    QTest::newRow("JPEG named .jpeg, kept where the model finds it") << "pic.jpeg"
                                                                     << "jpeg"
                                                                     << "Spot.jpg" << QSize();
    // The content decides, not the name: PNG data called ".svg" is stored as a PNG.
    QTest::newRow("PNG named .svg") << "drawing.svg"
                                    << "png"
                                    << "Spot.png" << QSize();
    QTest::newRow("large PNG, scaled") << "big.png"
                                       << "large"
                                       << "Spot.png" << QSize(512, 384);
    // A format the model does not show is converted to PNG at its own 30 x 20 size.
    QTest::newRow("BMP, kept as PNG") << "pic.bmp"
                                      << "bmp"
                                      << "Spot.png" << QSize(30, 20);
    // Rows with an empty stored name must be refused and leave the old pictures as they were.
    QTest::newRow("WAV") << "a.wav"
                         << "wav" << QString() << QSize();
    QTest::newRow("empty file") << "empty.png"
                                << "empty" << QString() << QSize();
    QTest::newRow("text named x.png") << "x.png"
                                      << "text" << QString() << QSize();
    // The "none" content matches no branch below, so no file is written at all.
    QTest::newRow("missing file") << "none.png"
                                  << "none" << QString() << QSize();
}

void TestModelEditor::setModelImageTakesPicturesOnly()
{
    // The row's values, read before the fixture is made.
    QFETCH(QString, chosen);
    QFETCH(QString, content);
    QFETCH(QString, stored);
    QFETCH(QSize, storedSize);
    // The model starts with a PNG and an SVG so a failure can be checked for leaving both intact.
    addCurrentFixture("Spot", {"dimmer:dimmer/"});
    // The model's pictures before: a PNG and an SVG, as the bank gives them.
    QVERIFY(writePicture(models() + "Spot.png", 16, 16, "PNG"));
    QVERIFY(writeFile(models() + "Spot.svg", squareSvg("#0000ff")));
    // Bytes before the choice, to compare after a refusal.
    const QByteArray oldPng = readFile(models() + "Spot.png");
    const QByteArray oldSvg = readFile(models() + "Spot.svg");

    // The chosen file sits in its own folder, created by the write helpers.
    const QString source = m_install->path() + "/chosen/" + chosen;
    // The row's content word, upper-cased, is the format name QImage::save expects, such as
    // "JPEG".
    if (content == "png" || content == "jpeg" || content == "bmp")
        QVERIFY(writePicture(source, 30, 20, content.toUpper().toLatin1().constData()));
    else if (content == "large")
        QVERIFY(writePicture(source, 1024, 768, "PNG"));
    else if (content == "svg")
        QVERIFY(writeFile(source, squareSvg("#ff0000")));
    else if (content == "wav")
        QVERIFY(writeFile(source, QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(40, '\0')));
    else if (content == "empty")
        QVERIFY(writeFile(source, QByteArray()));
    else if (content == "text")
        QVERIFY(writeFile(source, "not a picture at all\n"));

    // The form is given a file URL, as the picture dialog would give it.
    const PictureFile::Verdict verdict
        = form()->setModelImage(QUrl::fromLocalFile(source).toString());
    const bool taken = verdict == PictureFile::Accepted;
    // An empty stored name means the row expects NotAPicture; any other means Accepted.
    QCOMPARE(verdict, stored.isEmpty() ? PictureFile::NotAPicture : PictureFile::Accepted);
    const QStringList files = QDir(models()).entryList({"Spot.*"}, QDir::Files);
    // On refusal the model keeps both its pictures and gains nothing, and the refusal is logged
    // with the chosen path.
    if (!taken) {
        // Nothing changed: the pictures stay byte for byte, nothing is added.
        QCOMPARE(files, (QStringList {"Spot.png", "Spot.svg", "Spot.xml"}));
        QCOMPARE(readFile(models() + "Spot.png"), oldPng);
        QCOMPARE(readFile(models() + "Spot.svg"), oldSvg);
        // The message names the file the URL pointed at.
        QVERIFY(logged("FixturesForm::setModelImage : Not a picture " + source));
        // A refused row has nothing more to check.
        return;
    }
    // On acceptance both earlier pictures are gone and exactly one stored file remains beside the
    // XML.
    QCOMPARE(files, (QStringList {stored, "Spot.xml"}));
    // A valid size marks a converted or scaled row, stored as PNG of that size.
    if (storedSize.isValid()) {
        QImageReader reader(models() + stored);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), storedSize);
    } else {
        // Otherwise the file was copied unchanged.
        QCOMPARE(readFile(models() + stored), readFile(source));
    }
    // The screens find what was stored.
    QCOMPARE(form()->getModelData().value("imageSource").toString(),
        QUrl::fromLocalFile(models() + stored).toString());
}

void TestModelEditor::matrixChannels()
{
    // Four plain channels for the matrix block to be inserted among.
    addCurrentFixture("Bar", {"dimmer:dimmer/", "shutter:beam/", "strobe:beam/", "zoom:beam/"});
    // The current channel survives the rebuild of the list around it.
    form()->setCurrentChannel(2);
    // First channel 3, 2 x 2 pixels, RGB, corner, orientation and snake 1; -1 marks a disabled
    // pixel, so 3 enabled pixels x 3 = 9 channels go in at index 2, before strobe.
    form()->setMatrixData(3, 2, 2, 0, 1, 1, 1, {3, 6, -1, 9});
    // One pixel's channels for pixel type 0.
    const QStringList rgb = {"MATRIX:red", "MATRIX:green", "MATRIX:blue"};
    // 2 channels before, 9 matrix channels, then strobe and zoom: 13 rows.
    const QStringList expected
        = QStringList {"dimmer", "shutter"} + rgb + rgb + rgb + QStringList {"strobe", "zoom"};
    // The block sits where first channel 3 points: after the first two rows.
    QCOMPARE(channelTypes(), expected);
    const QVariantList list = form()->getChannelsList();
    // Each row's index is its row position after the insert.
    QCOMPARE(list.at(2).toMap().value("index").toInt(), 2);
    QVERIFY(list.at(2).toMap().value("matrixChannel").toBool());
    // The third blue channel takes the "#3" key, so repeated names stay apart.
    QCOMPARE(list.at(10).toMap().value("name").toString(), QString("blue#3"));
    // Row 11 is strobe, pushed down by the block.
    QCOMPARE(list.at(11).toMap().value("index").toInt(), 11);
    QCOMPARE(list.at(12).toMap().value("name").toString(), QString("zoom"));
    QVERIFY(!list.at(12).toMap().value("matrixChannel").toBool());
    // Current channel 2 was strobe and stays strobe at its new row 11.
    QCOMPARE(form()->getChannelData().value("type").toString(), QString("strobe"));
    QVERIFY(form()->isModelRGBCMY());

    // The settings come back exactly as given, including the disabled pixel in matrixDmx.
    const QVariantMap matrix = form()->getMatrixData();
    QCOMPARE(matrix.value("firstChannel").toInt(), 3);
    QCOMPARE(matrix.value("nbLines").toInt(), 2);
    QCOMPARE(matrix.value("nbColumns").toInt(), 2);
    QCOMPARE(matrix.value("pixelType").toInt(), 0);
    QCOMPARE(matrix.value("startCorner").toInt(), 1);
    QCOMPARE(matrix.value("orientation").toInt(), 1);
    QCOMPARE(matrix.value("snakeMode").toInt(), 1);
    QCOMPARE(matrix.value("matrixDmx").toList(), (QVariantList {3, 6, -1, 9}));
    // RGB means 3 channels per pixel.
    QCOMPARE(form()->getMatrixChannelsPerPixel(), short(3));

    // Another pixel type replaces the block: one white per enabled pixel.
    form()->setMatrixData(3, 2, 2, 4, 0, 0, 0, {3, 6, -1, 9});
    // Pixel type 4 is white only: 3 enabled pixels give 3 white channels, replacing the 9 RGB
    // ones.
    QCOMPARE(channelTypes(),
        (QStringList {"dimmer", "shutter", "MATRIX:white", "MATRIX:white", "MATRIX:white", "strobe",
            "zoom"}));

    // A matrix channel that was current is gone with its block.
    form()->setCurrentChannel(3);
    // With every pixel disabled, the whole block is removed, and with it the current white channel
    // at row 3.
    form()->setMatrixData(3, 2, 2, 4, 0, 0, 0, {-1, -1, -1, -1});
    // Only the four plain channels remain.
    QCOMPARE(channelTypes(), (QStringList {"dimmer", "shutter", "strobe", "zoom"}));
    // The current channel went with the block, so none is current.
    QVERIFY(form()->getChannelData().isEmpty());
    QCOMPARE(form()->getMatrixData().value("matrixDmx").toList(), (QVariantList {-1, -1, -1, -1}));
    QVERIFY(!form()->isModelRGBCMY());

    // A 1 x 1 RGB block adds 3 channels to the 4.
    form()->setMatrixData(1, 1, 1, 0, 0, 0, 0, {1});
    QCOMPARE(channelTypes().size(), 7);
    // Removes the block and leaves the four plain channels.
    form()->deleteMatrixChannels();
    QCOMPARE(channelTypes(), (QStringList {"dimmer", "shutter", "strobe", "zoom"}));
    // Zero lines and columns with no pixels clear the matrix.
    form()->setMatrixData(0, 0, 0, 0, 0, 0, 0, {});
    // Zero lines with an empty pixel list clear the settings, not only the channels.
    QCOMPARE(form()->getMatrixData().value("nbLines").toInt(), 0);
    QVERIFY(form()->getMatrixData().value("matrixDmx").toList().isEmpty());
}

void TestModelEditor::matrixOutsideTheChannelList()
{
    addCurrentFixture("Bar", {"dimmer:dimmer/", "zoom:beam/"});
    // Beyond the end, or before the first channel: the block is appended.
    form()->setMatrixData(9, 1, 1, 6, 0, 0, 0, {1});
    // First channel 9 is past the end of two channels, so the block goes at the end; type 6 orders
    // its channels green, red, blue.
    QCOMPARE(channelTypes(),
        (QStringList {"dimmer", "zoom", "MATRIX:green", "MATRIX:red", "MATRIX:blue"}));
    // The value asked for is stored as given, even though the block was placed at the end.
    QCOMPARE(form()->getMatrixData().value("firstChannel").toInt(), 9);
    // A negative first channel also appends; the new block replaces the earlier one, with type 7's
    // order blue, red, green.
    form()->setMatrixData(-4, 1, 1, 7, 0, 0, 0, {1});
    QCOMPARE(channelTypes(),
        (QStringList {"dimmer", "zoom", "MATRIX:blue", "MATRIX:red", "MATRIX:green"}));
    // Right after the last channel is inside.
    form()->setMatrixData(3, 1, 1, 4, 0, 0, 0, {1});
    // First channel 3 is the slot right after the two channels, and a white block lands there.
    QCOMPARE(channelTypes(), (QStringList {"dimmer", "zoom", "MATRIX:white"}));
}

void TestModelEditor::matrixFromTheMarkup()
{
    addCurrentFixture("Bar", {"dimmer:dimmer/"});
    // A child of the engine's root context, destroyed at the end of the test.
    QQmlContext context(m_engine->rootContext());
    context.setContextProperty("fixturesFormHandler", form());
    // Passes a JavaScript array from QML, as the editor screens would, and reads the settings back
    // in the same expression.
    QQmlExpression expression(&context, nullptr,
        "fixturesFormHandler.setMatrixData(2, 1, 2, 4, 0, 0, 0, [4, -1, 5]);"
        "fixturesFormHandler.getMatrixData().matrixDmx");
    // The value of the last statement, the matrixDmx list.
    const QVariant result = expression.evaluate();
    QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
    // 1 line x 2 columns with two enabled DMX entries gives two white channels.
    QCOMPARE(channelTypes(), (QStringList {"dimmer", "MATRIX:white", "MATRIX:white"}));
    // The list comes back as it was passed, -1 and all.
    QCOMPARE(result.toList(), (QVariantList {4, -1, 5}));
}

void TestModelEditor::matrixChannelsPerPixel_data()
{
    QTest::addColumn<short>("pixelType");
    QTest::addColumn<short>("count");
    QTest::addColumn<QStringList>("names");
    // Pixel type, the channels per pixel, and the channel names in the order they are added.
    QTest::newRow("RGB") << short(0) << short(3) << QStringList {"red", "green", "blue"};
    QTest::newRow("RGBW") << short(1) << short(4) << QStringList {"red", "green", "blue", "white"};
    QTest::newRow("RGBA") << short(2) << short(4) << QStringList {"red", "green", "blue", "amber"};
    QTest::newRow("RGBWA") << short(3) << short(5)
                           << QStringList {"red", "green", "blue", "white", "amber"};
    QTest::newRow("WHITE") << short(4) << short(1) << QStringList {"white"};
    // Type 5 has six channels per pixel, the most of any row.
    QTest::newRow("RGBWAU") << short(5) << short(6)
                            << QStringList {"red", "green", "blue", "white", "amber", "uv"};
    // Types 6 and 7 use three colours in another order.
    QTest::newRow("GRB") << short(6) << short(3) << QStringList {"green", "red", "blue"};
    QTest::newRow("BRG") << short(7) << short(3) << QStringList {"blue", "red", "green"};
    // An unknown type counts 0 channels per pixel and adds none.
    QTest::newRow("unknown") << short(8) << short(0) << QStringList {};
}

void TestModelEditor::matrixChannelsPerPixel()
{
    QFETCH(short, pixelType);
    QFETCH(short, count);
    QFETCH(QStringList, names);
    // With no current fixture the count is 0.
    QCOMPARE(form()->getMatrixChannelsPerPixel(), short(0));
    addCurrentFixture("Panel", {"dimmer:dimmer/"});
    // First channel 2 puts the one-pixel block right after the dimmer.
    form()->setMatrixData(2, 1, 1, pixelType, 0, 0, 0, {1});
    // The count follows the pixel type of the current mode.
    QCOMPARE(form()->getMatrixChannelsPerPixel(), count);
    QStringList expected = {"dimmer"};
    for (const QString &name : names)
        expected << "MATRIX:" + name;
    // The block's channel names, in order, follow the dimmer.
    QCOMPARE(channelTypes(), expected);
}

// ---- Channel and level side ----

void TestModelEditor::addAndCloneChannels()
{
    // Four channels, the dimmer with one level to be copied by the clone.
    addCurrentFixture(
        "Head", {"pan:moving/", "tilt:moving/", "dimmer:dimmer/|open:0-255", "shutter:beam/"});
    // -1 appends: the new channel is row 4.
    form()->addChannel(-1);
    QCOMPARE(channelTypes().size(), 5);
    // The new channel's row in the list.
    QVariantMap added = form()->getChannelsList().at(4).toMap();
    QCOMPARE(added.value("type").toString(), QString("new channel"));
    QCOMPARE(added.value("index").toInt(), 4);
    // A new channel has no icon.
    QVERIFY(added.value("icon").value<QImage>().isNull());
    // The position names the channel to insert after, so this one lands at row 2.
    form()->addChannel(1);
    // pan, tilt, the new channel, then the rest.
    QCOMPARE(channelTypes().at(2), QString("new channel"));
    // The two new channels share a name: the later gets the "#2" key.
    QCOMPARE(
        form()->getChannelsList().at(5).toMap().value("name").toString(), QString("new channel#2"));

    // A clone copies every field and level, right after the channel.
    form()->setCurrentChannel(3);
    // Row 3 is now the dimmer, the channel to clone.
    QCOMPARE(form()->getChannelData().value("type").toString(), QString("dimmer"));
    // The clone goes right after row 3 and copies the dimmer's fields and its level.
    form()->addChannel(3, true);
    // The clone sits at row 4, pushing shutter and the first new channel down.
    QCOMPARE(channelTypes(),
        (QStringList {"pan", "tilt", "new channel", "dimmer", "dimmer", "shutter", "new channel"}));
    // Its name takes the "#2" key, the dimmer keeping its own.
    QCOMPARE(form()->getChannelsList().at(4).toMap().value("name").toString(), QString("dimmer#2"));
    // Selecting the clone shows the copied level.
    form()->setCurrentChannel(4);
    // The level's name and range were copied.
    QCOMPARE(levelRanges(), QStringList {"open:0-255"});
    QCOMPARE(form()->getChannelData().value("dir").toString(), QString("dimmer"));

    // A position that names no channel appends.
    form()->addChannel(99);
    // A position beyond the end appends one more row.
    QCOMPARE(channelTypes().size(), 8);
    // It joins the end of the list.
    QCOMPARE(channelTypes().last(), QString("new channel"));
    // The current channel is still the clone.
    QCOMPARE(levelRanges(), QStringList {"open:0-255"});
}

void TestModelEditor::moveAndDeleteChannels()
{
    // pan_fine follows pan, so the analysis pairs them; the dimmer holds one level.
    addCurrentFixture("Head", {"pan:moving/", "pan_fine:moving/", "dimmer:dimmer/|open:0-255"});
    // Moves need a current channel.
    form()->moveChannelDown(0);
    // No current channel yet, so the move did nothing.
    QCOMPARE(channelTypes(), (QStringList {"pan", "pan_fine", "dimmer"}));

    // The moves below are all out of range: last down, first up, -1, and one past the end.
    form()->setCurrentChannel(2);
    // The last channel cannot go further down.
    form()->moveChannelDown(2);
    form()->moveChannelUp(0);
    form()->moveChannelDown(-1);
    // Row 3 names no channel.
    form()->moveChannelUp(3);
    // None of them changed the order.
    QCOMPARE(channelTypes(), (QStringList {"pan", "pan_fine", "dimmer"}));

    // The analysis follows each move: the fine channel loses its partner
    // when it comes first.
    form()->moveChannelUp(1);
    // Row 1 moved up, swapping the two.
    QCOMPARE(channelTypes(), (QStringList {"pan_fine", "pan", "dimmer"}));
    // The store's cached mode, to see what the analysis did.
    const FixtureMode *mode = store()->loadFixtureModel("Head", "Standard");
    // A fine channel that now comes first has no coarse partner.
    QVERIFY(!mode->pairedChannel(&mode->channels[0]));
    // Moving it back restores the pair.
    form()->moveChannelDown(0);
    // The pair is there again.
    QVERIFY(mode->pairedChannel(&mode->channels[0]));
    // The dimmer's offset is 2, its row in the mode.
    QCOMPARE(int(mode->channels[2].offset), 2);
    // The current channel and its level are still the dimmer's.
    QCOMPARE(form()->getChannelData().value("type").toString(), QString("dimmer"));

    // Level 0 of the still-current dimmer.
    form()->setCurrentLevel(0);
    QCOMPARE(form()->getLevelData().value("name").toString(), QString("open"));
    // Row 7 names no channel, so nothing is deleted.
    form()->deleteChannel(7);
    QCOMPARE(channelTypes().size(), 3);
    // Deleting pan leaves pan_fine first.
    form()->deleteChannel(0);
    // The dimmer has moved from row 2 to row 1.
    QCOMPARE(channelTypes(), (QStringList {"pan_fine", "dimmer"}));
    // pan_fine has lost its partner.
    QVERIFY(!mode->pairedChannel(&mode->channels[0]));
    // The current level survived the shift of rows.
    QCOMPARE(form()->getLevelData().value("name").toString(), QString("open"));
    // Removing the current channel clears it and its level.
    form()->deleteChannel(1);
    // Deleting the current channel clears it.
    QVERIFY(form()->getChannelData().isEmpty());
    QVERIFY(form()->getLevelData().isEmpty());
    QVERIFY(form()->getLevelsList().isEmpty());
}

void TestModelEditor::channelDataAndList()
{
    // Twenty dimmer channels.
    QStringList channels;
    // Written at address 500 to show how addresses count.
    for (int i = 0; i < 20; ++i)
        channels << "dimmer:dimmer/";
    // Starts at address 500, start 499.
    addCurrentFixture("Long", channels, 500);
    // One row per channel.
    QVariantList list = form()->getChannelsList();
    QCOMPARE(list.size(), 20);
    // Addresses count up from the fixture's address without wrapping: row 19 reads 519.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(list.at(i).toMap().value("address").toInt(), 500 + i);

    // No current channel yet, so no data.
    QVERIFY(form()->getChannelData().isEmpty());
    // Row 1 becomes current.
    form()->setCurrentChannel(1);
    // The icon is written before the change so it is found when the type is set.
    QVERIFY(writeFile(iconRoot() + "moving/pan.svg", squareSvg("#0000ff")));
    // Arguments are type, folder and head number.
    form()->setChannelData("pan", "moving", 2);
    QVariantMap data = form()->getChannelData();
    QCOMPARE(data.value("type").toString(), QString("pan"));
    QCOMPARE(data.value("dir").toString(), QString("moving"));
    QCOMPARE(data.value("head").toInt(), 2);
    // The icon is loaded from moving/pan.svg, a blue square.
    QCOMPARE(data.value("icon").value<QImage>().pixelColor(8, 8), QColor("#0000ff"));
    // The list shows the new head number.
    list = form()->getChannelsList();
    QCOMPARE(list.at(1).toMap().value("head").toInt(), 2);
    // The analysis ran: the pan forms the second head.
    const FixtureMode *mode = store()->loadFixtureModel("Long", "Standard");
    // The pan channel made the analysis form a second head.
    QCOMPARE(mode->heads.size(), 2);
    // That head's pan is channel 1.
    QCOMPARE(int(mode->heads[1].pan), 1);

    // A position that names no channel leaves none current.
    form()->setCurrentChannel(20);
    // Row 20 is one past the last, so no channel is current.
    QVERIFY(form()->getChannelData().isEmpty());
}

// A model file names its channels' and levels' icons by folder and name:
// one that leads out of the icons is drawn as the unknown icon, and the
// file there is never read.
void TestModelEditor::iconNamesStayBelowTheIcons()
{
    // The colour of every square written outside the icon library.
    const QColor red("#ff0000");
    // A lawful icon inside the library.
    QVERIFY(writeFile(iconRoot() + "moving/pan.svg", squareSvg("#00ff00")));
    // Red squares outside the library, where the hostile paths below would lead.
    for (const char *file : {"/outside/secret.svg", "/outside/levels/open.svg", "/secret.svg"})
        QVERIFY(writeFile(m_install->path() + file, squareSvg("#ff0000")));

    // Three channel paths that lead out of or around the icon library, one with a level whose icon
    // lies outside.
    const Fixture *fixture = addCurrentFixture(
        "Head", {"pan:moving/", "secret:../outside/|open:0-255", "secret:../", "secret:.//"});
    QVERIFY(fixture->mode);
    // The loaded mode's channels.
    const auto &channels = fixture->mode->channels;
    QCOMPARE(channels.size(), 4);
    // The lawful icon is loaded green.
    QCOMPARE(channels[0].icon->pixelColor(8, 8), QColor("#00ff00"));
    // Every hostile path still gets an icon, just never the red one.
    for (int i = 1; i < channels.size(); ++i) {
        // An icon is still set, the unknown one, never null.
        QVERIFY(channels[i].icon);
        // The failing path is printed with the failure.
        QVERIFY2(channels[i].icon->pixelColor(8, 8) != red, qPrintable(channels[i].path));
    }
    // The level was kept.
    QCOMPARE(channels[1].levels.size(), 1);
    // Its icon is not the red file either.
    QVERIFY(channels[1].levels[0].icon->pixelColor(8, 8) != red);
}

void TestModelEditor::iconOrder()
{
    // One green square shared by the icons below.
    const QByteArray svg = squareSvg("#00ff00");
    QVERIFY(writeFile(iconRoot() + "moving/pan.svg", svg));
    QVERIFY(writeFile(iconRoot() + "moving/tilt.svg", svg));
    QVERIFY(writeFile(iconRoot() + "moving/iris.svg", svg));
    // A PNG icon, to show raster icons are kept at their size.
    QVERIFY(writePicture(iconRoot() + "moving/zoom.png", 4, 4, "PNG"));
    // A file that is not an icon, kept out of the list.
    QVERIFY(writeFile(iconRoot() + "moving/notes.txt", "not an icon"));
    // tilt gets 1 and pan 2; "x" is no number, so zoom is treated as unlisted.
    QVERIFY(writeFile(iconRoot() + "moving/order.ini", "pan.svg=2\ntilt.svg=1\nzoom.png=x\n"));
    // Two folders with one number: only one is shown; unlisted ones follow.
    QVERIFY(QDir().mkpath(iconRoot() + "dimmer"));
    // Folders for the folder list.
    QVERIFY(QDir().mkpath(iconRoot() + "beam"));
    QVERIFY(QDir().mkpath(iconRoot() + "colors"));
    // dimmer.svg beside the dimmer folder gives that folder its icon.
    QVERIFY(writeFile(iconRoot() + "dimmer.svg", svg));
    // dimmer and beam share the number 1; colors is not listed, so it goes last.
    QVERIFY(writeFile(iconRoot() + "order.ini", "moving=12\ndimmer=1\nbeam=1\n"));

    // The fixture whose channel will browse the library.
    addCurrentFixture("Head", {"pan:moving/"});
    // The library is browsed for the current channel only.
    QVERIFY(form()->getChannelIconsList("moving").isEmpty());
    // The folder list is empty too without a current channel.
    QVERIFY(form()->getChannelDirList().isEmpty());
    // Browsing works from here.
    form()->setCurrentChannel(0);

    // The icons of the moving folder.
    const QVariantList icons = form()->getChannelIconsList("moving");
    // Numbered icons first in number order, then unlisted ones by name: iris, zoom; the text file
    // is left out.
    QCOMPARE(field(icons, "type"), (QStringList {"tilt", "pan", "iris", "zoom"}));
    QCOMPARE(icons.at(0).toMap().value("icon").value<QImage>().pixelColor(8, 8), QColor("#00ff00"));
    // The PNG icon is kept at its own 4 x 4 size.
    QCOMPARE(icons.at(3).toMap().value("icon").value<QImage>().size(), QSize(4, 4));

    // The library's folders.
    const QVariantList folders = form()->getChannelDirList();
    const QStringList names = field(folders, "name");
    // Only one of the two folders numbered 1 appears.
    QCOMPARE(names.size(), 3);
    // Either of them can be the one shown.
    QVERIFY(names.at(0) == "beam" || names.at(0) == "dimmer");
    // Then moving with 12, then the unlisted colors.
    QCOMPARE(names.mid(1), (QStringList {"moving", "colors"}));
    // The dimmer folder, if it is the one shown.
    const int dimmer = int(names.indexOf("dimmer"));
    // Its icon comes from dimmer.svg.
    if (dimmer >= 0)
        QVERIFY(!folders.at(dimmer).toMap().value("icon").value<QImage>().isNull());
    // colors has no icon beside it.
    QVERIFY(folders.at(2).toMap().value("icon").value<QImage>().isNull());

    // Two unlisted icons of one base name show once.
    QVERIFY(writePicture(iconRoot() + "moving/iris.png", 4, 4, "PNG"));
    // iris.png beside iris.svg still shows one iris.
    QCOMPARE(field(form()->getChannelIconsList("moving"), "type"),
        (QStringList {"tilt", "pan", "iris", "zoom"}));

    // An icon named with dots is listed whole beside the one its first part
    // names, and its type word finds it again.
    QVERIFY(writeFile(iconRoot() + "moving/pan.fine.svg", squareSvg("#ff00ff")));
    // "pan.fine" is listed whole, with the unlisted icons by name, not folded into pan.
    QCOMPARE(field(form()->getChannelIconsList("moving"), "type"),
        (QStringList {"tilt", "pan", "iris", "pan.fine", "zoom"}));
    // Setting the type word "pan.fine" must find that file, not pan.svg.
    form()->setChannelData("pan.fine", "moving", 0);
    QCOMPARE(
        form()->getChannelData().value("icon").value<QImage>().pixelColor(8, 8), QColor("#ff00ff"));
}

void TestModelEditor::levelEdits()
{
    // One channel with levels a 0-9, b 10-127 and c 128-200, and a dimmer.
    addCurrentFixture("Gobo", {"gobo:gobo_wheel/|a:0-9|b:10-127|c:128-200", "dimmer:dimmer/"});
    // Level operations need a current channel.
    form()->addLevel();
    // With no current channel nothing is added and no level is current.
    form()->setCurrentLevel(0);
    // Still no level data.
    QVERIFY(form()->getLevelData().isEmpty());
    // From here level calls act on the gobo channel.
    form()->setCurrentChannel(0);
    // The levels in their file order.
    QCOMPARE(levelRanges(), (QStringList {"a:0-9", "b:10-127", "c:128-200"}));

    // Stable sort by start: the edited level goes after b, before c.
    form()->setCurrentLevel(0);
    // Level a becomes open 128-255: fixed and shake on, highlite off.
    form()->setLevelData("open", 128, 255, true, true, false);
    // Sorted by start; open and c both start at 128, and a stable sort keeps a's earlier place, so
    // open stays before c.
    QCOMPARE(levelRanges(), (QStringList {"b:10-127", "open:128-255", "c:128-200"}));
    // The current level follows its edit.
    QVariantMap data = form()->getLevelData();
    QCOMPARE(data.value("name").toString(), QString("open"));
    QCOMPARE(data.value("lowValue").toInt(), 128);
    QVERIFY(data.value("fixed").toBool());
    QVERIFY(data.value("shake").toBool());

    // One highlite level per channel.
    form()->setLevelData("open", 128, 255, false, false, true);
    // Row 2 is c after the sort.
    form()->setCurrentLevel(2);
    // A start of 300 is stored as 44 (300 - 256), so c moves between b and open, and taking
    // highlite clears it from open.
    form()->setLevelData("c", 300, 200, false, false, true);
    // c now starts at 44.
    QCOMPARE(levelRanges(), (QStringList {"b:10-127", "c:44-200", "open:128-255"}));
    // The cached mode, to see the flags.
    const FixtureMode *mode = store()->loadFixtureModel("Gobo", "Standard");
    // A reference to the levels in the store.
    const auto &levels = mode->channels[0].levels;
    QCOMPARE(levels[0].highlite, false);
    QCOMPARE(levels[1].highlite, true);
    QCOMPARE(levels[2].highlite, false);
    // The current level is c, still highlighted.
    QCOMPARE(form()->getLevelData().value("highlite").toBool(), true);
    // Turning highlite off on c.
    form()->setLevelData("c", 44, 200, false, false, false);
    // The reference taken before still sees the change.
    QVERIFY(!levels[1].highlite);

    // A new level goes first; each entry shows the end before it.
    form()->addLevel();
    // A new level comes first.
    const QVariantList list = form()->getLevelsList();
    // It starts as "new level" from 0 to 0.
    QCOMPARE(levelRanges().first(), QString("new level:0-0"));
    // oldValue is the end of the level before: -1 for the first row.
    QCOMPARE(list.at(0).toMap().value("oldValue").toInt(), -1);
    QCOMPARE(list.at(1).toMap().value("oldValue").toInt(), 0);
    // The third row shows b's end, 127.
    QCOMPARE(list.at(2).toMap().value("oldValue").toInt(), 127);
    // A new level has no icon.
    QVERIFY(list.at(0).toMap().value("icon").value<QImage>().isNull());
    // The current level is still "c".
    QCOMPARE(form()->getLevelData().value("name").toString(), QString("c"));

    // Row 9 names no level, so nothing is deleted.
    form()->deleteLevel(9);
    QCOMPARE(levelRanges().size(), 4);
    // Deleting the new level leaves c current.
    form()->deleteLevel(0);
    // c survives the shift of rows.
    QCOMPARE(form()->getLevelData().value("name").toString(), QString("c"));
    // Row 1 is now c, the current level, so deleting it clears it.
    form()->deleteLevel(1);
    // No level is current any more.
    QVERIFY(form()->getLevelData().isEmpty());
    // The two levels left.
    QCOMPARE(levelRanges(), (QStringList {"b:10-127", "open:128-255"}));

    // Row 1 is open.
    form()->setCurrentLevel(1);
    QCOMPARE(form()->getLevelData().value("name").toString(), QString("open"));
    // -1 clears the current level.
    form()->setCurrentLevel(-1);
    // Nothing is current.
    QVERIFY(form()->getLevelData().isEmpty());
    // Level edits are not saved with the list.
    QVERIFY(readFile(models() + "Gobo.xml").contains("name=\"a\""));
}

void TestModelEditor::levelDetails()
{
    // A level icon in a sub-folder of the wheel's levels.
    QVERIFY(writeFile(iconRoot() + "gobo_wheel/levels/stars/big.svg", squareSvg("#ffff00")));
    // Empty folders still appear in the folder list.
    QVERIFY(QDir().mkpath(iconRoot() + "gobo_wheel/levels/dots"));
    QVERIFY(QDir().mkpath(iconRoot() + "gobo_wheel/levels/Zed"));
    // One level names its icon by folder and file, the other by name only.
    addCurrentFixture("Gobo", {"gobo:gobo_wheel/|stars/big.svg:0-9|open:10-20"});
    // The gobo channel becomes current.
    form()->setCurrentChannel(0);
    // The folder list is empty with no current level.
    QVERIFY(form()->getLevelDirList().isEmpty());
    // Level 0, whose file is "stars/big.svg".
    form()->setCurrentLevel(0);
    QVariantMap data = form()->getLevelData();
    // The level's file is split into folder and name, and the suffix is dropped.
    QCOMPARE(data.value("dir").toString(), QString("stars"));
    QCOMPARE(data.value("name").toString(), QString("big"));
    QCOMPARE(data.value("highValue").toInt(), 9);
    // Folder names in case-sensitive order: "Zed" before "dots".
    QCOMPARE(form()->getLevelDirList(), (QStringList {"Zed", "dots", "stars"}));

    // Sending "folder/name" finds the yellow icon.
    form()->setLevelData("stars/big", 0, 9, false, false, false);
    QCOMPARE(
        form()->getLevelData().value("icon").value<QImage>().pixelColor(8, 8), QColor("#ffff00"));
    // The stars folder lists its one icon without a suffix.
    QCOMPARE(field(form()->getLevelIconsList("stars"), "file"), QStringList {"big"});

    // Level 1, named without a folder.
    form()->setCurrentLevel(1);
    data = form()->getLevelData();
    // A level with no folder reports "." as its folder.
    QCOMPARE(data.value("dir").toString(), QString("."));
    QCOMPARE(data.value("name").toString(), QString("open"));
}

void TestModelEditor::levelIconsOfTheColourWheel()
{
    // The level icon folder of the colour wheel.
    const QString levels = iconRoot() + "color_wheel/levels/";
    // colors.ini lists colours, written red first.
    QVERIFY(writeFile(levels + "colors.ini", "red=#ff0000\nblue=#0000ff\n"));
    QVERIFY(writeFile(levels + "rainbow.svg", squareSvg("#123456")));
    QVERIFY(writeFile(levels + "open.svg", squareSvg("#ffffff")));
    // Only rainbow is numbered.
    QVERIFY(writeFile(levels + "order.ini", "rainbow.svg=1\n"));
    // A sub-folder, listed without the colours.
    QVERIFY(writeFile(levels + "more/deep.svg", squareSvg("#ffffff")));
    // One level named after a colour.
    addCurrentFixture("Wheel", {"color_wheel:color_wheel/|red:0-10"});
    form()->setCurrentChannel(0);
    // No current level yet, so the list is empty.
    QVERIFY(form()->getLevelIconsList("").isEmpty());
    // From here the list can be read.
    form()->setCurrentLevel(0);

    // "" is the wheel's levels folder itself.
    const QVariantList list = form()->getLevelIconsList("");
    // The colours by name, blue before red, then the numbered rainbow, then the unlisted open.
    QCOMPARE(field(list, "file"), (QStringList {"blue", "red", "rainbow", "open"}));
    const QImage blue = list.at(0).toMap().value("icon").value<QImage>();
    // Each colour becomes a 32 x 32 square.
    QCOMPARE(blue.size(), QSize(32, 32));
    QCOMPARE(blue.pixelColor(0, 0), QColor("#0000ff"));
    QCOMPARE(blue.pixelColor(31, 31), QColor("#0000ff"));
    // The rainbow entry is its SVG file.
    QCOMPARE(list.at(2).toMap().value("icon").value<QImage>().pixelColor(8, 8), QColor("#123456"));

    // A sub-folder of the wheel has no colours.
    QCOMPARE(field(form()->getLevelIconsList("more"), "file"), QStringList {"deep"});
}

void TestModelEditor::installedGoboLevelsComeBackUnchanged_data()
{
    // The bank model's path below fixtures_bank, without ".xml".
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("channel");

    // Each row is a mode and a channel type of a model in the installed bank.
    QTest::newRow("spot gobos") << "Kestrel Stage/Moving heads/Kestrel Spot 150"
                                << "14ch"
                                << "gobo_wheel";
    QTest::newRow("spot gobo rotation") << "Kestrel Stage/Moving heads/Kestrel Spot 150"
                                        << "14ch"
                                        << "gobo_rotate";
    // A model with a smaller mode.
    QTest::newRow("scanner gobos") << "Luminor/Scanners/Luminor Scan 250"
                                   << "6ch"
                                   << "gobo_wheel";
}

// The installed bank's gobo and rotation levels, opened in the level editor
// and accepted unchanged, keep their names, ranges and flags: each names a
// folder and a picture of the installed icon library.
void TestModelEditor::installedGoboLevelsComeBackUnchanged()
{
    // The row's values.
    QFETCH(QString, file);
    QFETCH(QString, mode);
    QFETCH(QString, channel);

    // A relative installation path, which resolves against the working directory.
    store()->setInstallationPath("../Corvalux/");
    // The model's name is the last part of its bank path.
    const QString model = QFileInfo(file).fileName();
    // Reads the bank file with the store's model key.
    const QByteArray text
        = Fixtures::loadCrypted("../Corvalux/fixtures_bank/" + file + ".xml", store()->modelKey());
    // The text must read as XML.
    QVERIFY(text.startsWith("<?xml"));
    // Copies it into the show's model folder.
    QVERIFY(writeFile(models() + model + ".xml", text));
    // No channels, so the copied file is used as it is.
    addCurrentFixture(model, {}, 1, mode);
    // The row of the chosen channel type.
    const int index = channelTypes().indexOf(channel);
    // The channel must exist in that mode.
    QVERIFY(index >= 0);
    // Level calls act on that channel.
    form()->setCurrentChannel(index);

    // Reloads the levels from the store each time, as "name start-end" and the three flags, so one
    // comparison covers them all.
    auto levels = [&] {
        QStringList list;
        const FixtureMode *loaded = store()->loadFixtureModel(model, mode);
        // Reads the chosen channel's levels.
        for (const FixtureLevel &level : loaded->channels[index].levels)
            list << QString("%1 %2-%3 %4%5%6")
                        .arg(level.name)
                        .arg(level.start)
                        .arg(level.end)
                        .arg(level.fixed)
                        .arg(level.shake)
                        .arg(level.highlite);
        return list;
    };
    // What the bank gave.
    const QStringList before = levels();
    // Each chosen channel holds at least three levels.
    QVERIFY(before.size() >= 3);
    // Opens each level and sends it back as the editor's Ok would.
    for (int i = 0; i < before.size(); ++i) {
        form()->setCurrentLevel(i);
        const QVariantMap data = form()->getLevelData();
        const QString dir = data.value("dir").toString();
        const QString name = data.value("name").toString();
        // The level's folder and icon must exist in the library, or the editor could not show
        // them.
        QVERIFY2(form()->getLevelDirList().contains(dir), qPrintable(before.at(i)));
        QVERIFY2(
            field(form()->getLevelIconsList(dir), "file").contains(name), qPrintable(before.at(i)));
        // Ok sends the folder and the name; Shake only where the editor shows it.
        form()->setLevelData(dir + "/" + name, qint16(data.value("lowValue").toInt()),
            qint16(data.value("highValue").toInt()), data.value("fixed").toBool(),
            dir.startsWith("gobo_") && data.value("shake").toBool(),
            data.value("highlite").toBool());
    }
    // The names, ranges and flags match what the bank gave.
    QCOMPARE(levels(), before);
}

void TestModelEditor::referencesNeverOutliveTheirRecords()
{
    // The first fixture, with a current channel and level.
    addCurrentFixture("Head", {"pan:moving/", "dimmer:dimmer/|open:0-255"});
    // The dimmer becomes current.
    form()->setCurrentChannel(1);
    form()->setCurrentLevel(0);
    // Another fixture on another mode: the references do not carry over.
    QVERIFY(writeFile(models() + "Other.xml", modelFile({"dimmer:dimmer/|full:0-255"}, "Only")));
    // Switching to another fixture on another mode.
    Fixture *other = addCurrentFixture("Other", {}, 100, "Only");
    QVERIFY(other->mode);
    // No channel or level carries over from the first fixture.
    QVERIFY(form()->getChannelData().isEmpty());
    QVERIFY(form()->getLevelData().isEmpty());
    // With nothing current, the level edit and level add do nothing.
    form()->setLevelData("gone", 1, 2, false, false, true);
    form()->addLevel();
    form()->setChannelData("x", "y", 1);
    // A clone with no current channel adds a plain new channel after row 0, and the channel edit
    // before it left the dimmer as it was.
    form()->addChannel(0, true);
    QCOMPARE(channelTypes(), (QStringList {"dimmer", "new channel"}));

    // Back on the first fixture the references are there again.
    form()->setCurrentFixture(0);
    // Back on the first fixture, its channel and level return.
    QCOMPARE(form()->getChannelData().value("type").toString(), QString("dimmer"));
    QCOMPARE(form()->getLevelData().value("name").toString(), QString("open"));

    // The first fixture moves to another model; its former mode is deleted
    // from the library, and the references with it.
    form()->setModel("Other", "Only");
    // The mode is deleted once no fixture uses it.
    QVERIFY(form()->deleteMode("Head", "Standard"));
    // It leaves the store's cache too.
    QVERIFY(!store()->cachedMode("Head", "Standard"));
    // The current channel went with the deleted mode.
    QVERIFY(form()->getChannelData().isEmpty());
    // Row 0 of the fixture's new mode.
    form()->setCurrentChannel(0);
    // The other model's dimmer.
    QCOMPARE(form()->getChannelData().value("type").toString(), QString("dimmer"));
}

void TestModelEditor::channelEditsWaitForTheMerge()
{
    // Two channels; the edits below turn them into pan and a new channel.
    addCurrentFixture("Bar", {"dimmer:dimmer/", "zoom:beam/"});
    // The dimmer is current, so the channel edit below changes it.
    form()->setCurrentChannel(0);
    // A merge holds the read side: each change of the channel list waits
    // until it has finished, so the merge never sees a list half changed.
    const auto underMerge = [this](const std::function<void()> &edit) {
        // holding tells the main thread the read lock is taken; released is set just before the
        // unlock.
        std::atomic<bool> holding {false};
        std::atomic<bool> released {false};
        // Stands in for a merge that holds the patch lock for reading 100 ms.
        std::thread merge([&] {
            // Takes the read side that each channel change must wait for.
            m_app->patchLock()->lockForRead();
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            released = true;
            m_app->patchLock()->unlock();
        });
        // Waits until the lock is held, so the edit below starts inside the 100 ms.
        while (!holding)
            std::this_thread::yield();
        // The edit must wait for the write lock while the thread holds the read lock.
        edit();
        // If the edit waited, released is already true when it returns.
        const bool waited = released;
        // The captured flags live on this stack frame, so the thread is joined before the lambda
        // returns.
        merge.join();
        return waited;
    };
    // Appends a new channel: dimmer, zoom, new channel.
    QVERIFY(underMerge([this] { form()->addChannel(-1); }));
    // Moves row 0 down: zoom, dimmer, new channel; the dimmer stays current.
    QVERIFY(underMerge([this] { form()->moveChannelDown(0); }));
    // The current dimmer becomes pan.
    QVERIFY(underMerge([this] { form()->setChannelData("pan", "moving", 1); }));
    // A one-pixel RGB block goes in at the front.
    QVERIFY(underMerge([this] { form()->setMatrixData(1, 1, 1, 0, 0, 0, 0, {1}); }));
    QVERIFY(underMerge([this] { form()->deleteMatrixChannels(); }));
    // The block removed, deleting row 0 removes zoom.
    QVERIFY(underMerge([this] { form()->deleteChannel(0); }));
    // pan and the new channel are left.
    QCOMPARE(channelTypes(), (QStringList {"pan", "new channel"}));
}

// The test class is declared in this .cpp file, so its meta-object code comes from the moc file
// included below; QTEST_MAIN supplies main and runs the slots.
QTEST_MAIN(TestModelEditor)
#include "tst_modeleditor.moc"
