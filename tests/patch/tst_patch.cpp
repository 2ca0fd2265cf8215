/*
 * Tests the fixture model library and the patch handler. Two setups are used: a standalone
 * Fixtures store over its own temporary folder and ChannelPatch, rebuilt for every test in init,
 * and one App built once in initTestCase, whose show patch, show models and fixtures form are
 * reset before each test. Helpers in the anonymous namespace write model XML (head modes or plain
 * dimmer modes) and read saved files back through QDomDocument, so checks look at what reached
 * disk. A message handler installed in init and removed in cleanup records every log line, and
 * logged() matches whole messages against it.
 */
#include "App.h"
#include "DmxTypes.h"
#include "Fixtures.h"
#include "FixturesForm.h"
#include "SafeFile.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QReadWriteLock>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUrl>
#include <QtTest>

#include "TestConfig.h"
#include "TestFiles.h"
#include <memory>

namespace {
// A minimal valid SVG; import tests compare copied picture files against these exact bytes.
const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";

// A small PNG picture's bytes.
QByteArray pngBytes()
{
    // The same 8x8 filled image is encoded on each call, so a copied file is compared against a
    // fresh call rather than a stored value.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every message text seen since the last init; cleared there and searched by logged().
QStringList s_messages;
// The handler that was active before collectMessages; cleanup puts it back.
QtMessageHandler s_previousHandler = nullptr;

// Records the text, then forwards to the previous handler so normal log output still appears.
void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_messages << message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// If the file cannot be opened or does not parse, the document stays empty; callers then see a
// null root, no children and no mode names, not an error.
QDomDocument parse(const QString &path)
{
    QDomDocument document;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}

// Only direct children of the root are searched; the first with a matching name attribute wins,
// and a null element means no such mode.
QDomElement modeElement(const QDomDocument &document, const QString &name)
{
    for (QDomElement mode = document.documentElement().firstChildElement(); !mode.isNull();
         mode = mode.nextSiblingElement()) {
        if (mode.attribute("name") == name)
            return mode;
    }
    return QDomElement();
}

// Names come back in file order, which the tests use to see that new or cloned modes are appended
// and renamed ones stay in place.
QStringList modeNames(const QString &path)
{
    QStringList names;
    const QDomDocument document = parse(path);
    for (QDomElement mode = document.documentElement().firstChildElement(); !mode.isNull();
         mode = mode.nextSiblingElement())
        names << mode.attribute("name");
    return names;
}

// The models named by the patch file, as "model/mode" per fixture.
QStringList patchModels(const QString &path)
{
    QStringList models;
    const QDomDocument document = parse(path);
    for (QDomElement fixture = document.documentElement().firstChildElement(); !fixture.isNull();
         fixture = fixture.nextSiblingElement()) {
        // A fixture with no Model element still adds an entry made of the two empty strings around
        // "/", so the list length always equals the number of fixtures.
        const QDomElement model = fixture.firstChildElement("Model");
        models << model.text() + "/" + model.attribute("mode");
    }
    return models;
}

// A head: pan and tilt, each with its fine channel, and a dimmer.
const char *const kHeadMode = R"(  <Mode name="%1">
    <View><Type>VIEW_TYPE_HEAD</Type><AnglePan>540</AnglePan><Color>#FF8000</Color></View>
    <Matrix><NbLines>2</NbLines><MatrixDMX>3|7|</MatrixDMX></Matrix>
    <Channels>
      <Channel name="pan" path="moving/"/>
      <Channel name="pan_fine" path="moving/"/>
      <Channel name="tilt" path="moving/"/>
      <Channel name="tilt_fine" path="moving/"/>
      <Channel name="dimmer" path="beam/">
        <Level name="open" start="0" end="255" highlite="TRUE"/>
      </Channel>
    </Channels>
  </Mode>
)";

// A model of one mode "Standard" with that many dimmer channels.
QByteArray dimmerModel(int channels)
{
    // Every channel has the same name and path; only the count matters, as 12 and 16 channels are
    // used to reach universe bounds and address ranges.
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<Model brand=\"B\" category=\"C\"><Mode name=\"Standard\"><Channels>";
    for (int i = 0; i < channels; ++i)
        text += "<Channel name=\"dimmer\" path=\"beam/\"/>";
    text += "</Channels></Mode></Model>\n";
    return text.toUtf8();
}

QByteArray modelFile(const QStringList &modes)
{
    // Each mode is kHeadMode with %1 replaced by its name, so every mode holds the same five
    // channels, view and matrix; the brand "Testbrand" is checked later through getFixtureData.
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<Model brand=\"Testbrand\" category=\"Heads\">\n";
    for (const QString &mode : modes)
        text += QString::fromLatin1(kHeadMode).arg(mode);
    text += "</Model>\n";
    return text.toUtf8();
}

} // namespace

// Store tests get a fresh m_dir, m_patch and m_store per test; handler tests share one App whose
// show state init wipes, so no test depends on an earlier one.
class TestPatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The model library, over a store of its own.
    void createModel();
    void invalidNamesAreRefused_data();
    void invalidNamesAreRefused();
    void deleteModel();
    void renameModel();
    void failedModelRenameChangesNothing();
    void addAndDeleteModes();
    void cloneMode();
    void cloneOfAModeThatCannotBeLoaded();
    void renameMode();
    void modelBrand();
    void brokenModelIsKeptBeforeItIsRewritten();

    // The patch handler, inside an App.
    void nextFreeStart_data();
    void nextFreeStart();
    void duplicate();
    void deleteFixtures();
    void fixtureDetailsAndList();
    void currentFixtureRange();
    void moveFixture();
    void limitsAndPreview();
    void previewSkipsChannelsOutsideTheLayer();
    void playAndStop();
    void bankLists();
    void importFromTheBank();
    void importFromAnyFolder();

private:
    // Store side.
    QString models() const { return m_dir->path() + "/show/fixtures/"; }
    // The patch file sits in the folder above the model folder, so model and patch files never
    // share a directory.
    QString patchPath() const { return m_dir->path() + "/show/fixtures.xml"; }
    // Patches a fixture into m_store at a zero-based absolute channel; its mode may be null when
    // the model cannot be loaded.
    Fixture *addStoreFixture(const QString &model, const QString &mode, qint16 start);

    // App side.
    Fixtures *appStore() const { return m_app->fixtures(); }
    // Both accessors go through m_app, so they are valid only between initTestCase and
    // cleanupTestCase.
    FixturesForm *form() const { return m_app->fixturesForm(); }
    // Callers append a model name and ".xml" directly, so the App's path is used as it ends.
    QString showModels() const { return m_app->fixturesPath(); }
    // A fixture patched in the App's show, on a model of its show.
    Fixture *addShowFixture(
        const QString &name, qint16 universe, qint16 address, const QString &model = QString());
    // Position in the store's list; tests use it to see that the list is kept sorted by start.
    int indexOf(const Fixture *fixture) const
    {
        return appStore()->fixturesList().indexOf(fixture);
    }
    // Whole-message match, so a check fails if any prefix or wording differs.
    bool logged(const QString &message) const { return s_messages.contains(message); }

    // Replaced in each init, which deletes the previous test's folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The channel table handed to m_store; only the store tests use it.
    std::unique_ptr<ChannelPatch> m_patch;
    QReadWriteLock m_lock;
    // Holds pointers to m_patch and m_lock, so cleanup resets it before the next init replaces
    // m_patch.
    std::unique_ptr<Fixtures> m_store;

    // User data for the single App, kept for the whole run.
    QTemporaryDir m_userData;
    QQmlApplicationEngine *m_engine = nullptr;
    // Raw pointers owned here and deleted in cleanupTestCase, App first since it was given the
    // engine.
    App *m_app = nullptr;
};

// Building the App once keeps its servers and form alive across tests; only show data is reset per
// test.
void TestPatch::initTestCase()
{
    QVERIFY(m_userData.isValid());
    AppConfig config = testConfig(m_userData.path());
    m_engine = new QQmlApplicationEngine;
    // qobject_cast yields null if the running application is not a QApplication, which App then
    // receives as is.
    m_app = new App(qobject_cast<QApplication *>(QCoreApplication::instance()), m_engine, config);
    // Without a fixtures form every handler test would crash, so the run stops here.
    QVERIFY(form());
}

void TestPatch::cleanupTestCase()
{
    delete m_app;
    delete m_engine;
}

void TestPatch::init()
{
    // A new temporary folder each time, so store tests start with no models and no patch file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Creates both show/ and show/fixtures/, which the empty-folder checks in
    // invalidNamesAreRefused expect to be the only entries.
    QVERIFY(QDir().mkpath(models()));
    m_patch = std::make_unique<ChannelPatch>();
    m_patch->clear();
    // The patch file path does not exist yet; it appears only when a test saves.
    m_store = std::make_unique<Fixtures>(m_patch.get(), &m_lock, models(), patchPath());

    // A fresh show for the handler: no patch, no models, the real bank.
    QFile::remove(m_app->fixturesXmlPath());
    // Emptying and recreating the show's model folder removes models written by earlier tests, so
    // addShowFixture writes fresh ones.
    QDir(showModels()).removeRecursively();
    QVERIFY(QDir().mkpath(showModels()));
    // bankLists and importFromTheBank point the store at a test folder; this puts back the
    // relative default whose bank importFromTheBank expects.
    appStore()->setInstallationPath("../Corvalux/");
    // stop clears any preview left in the page buffer and the playing flag; init then drops the
    // current fixture.
    form()->stop();
    form()->init();
    // playAndStop sets streamDMXFlags()[1] to true, so both flags are reset before each test.
    m_app->stream3DFlags()[1] = false;
    m_app->streamDMXFlags()[1] = false;

    // Clearing before installing means only messages from the test body are recorded.
    s_messages.clear();
    s_previousHandler = qInstallMessageHandler(collectMessages);
}

void TestPatch::cleanup()
{
    // Restoring before the store is destroyed keeps its teardown messages out of s_messages.
    qInstallMessageHandler(s_previousHandler);
    m_store.reset();
}

// Universe and address are derived from the zero-based start: start 10 gives universe 1, address
// 11; start 520 gives universe 2, address 9.
Fixture *TestPatch::addStoreFixture(const QString &model, const QString &mode, qint16 start)
{
    Fixture fixture;
    fixture.name = model + " " + mode;
    fixture.start = start;
    fixture.universe = qint16(start / 512 + 1);
    fixture.address = qint16(start % 512 + 1);
    // Returns null when the model or mode cannot be loaded, which deleteModel uses for a fixture
    // that blocks nothing.
    fixture.mode = m_store->loadFixtureModel(model, mode);
    return m_store->addFixture(fixture);
}

// The reverse of addStoreFixture: the start comes from universe and address.
Fixture *TestPatch::addShowFixture(
    const QString &name, qint16 universe, qint16 address, const QString &model)
{
    Fixture fixture;
    fixture.name = name;
    fixture.universe = universe;
    fixture.address = address;
    // Universe 1 address 1 gives 512 + 1 - 513 = 0; universe 2 address 5 gives 1024 + 5 - 513 =
    // 516.
    fixture.start = qint16(universe * 512 + address - 513);
    if (!model.isEmpty()) {
        // A model file a test wrote beforehand, such as Bar.xml with twelve dimmers, is kept; only
        // a missing one gets the single head mode "Standard".
        if (!QFileInfo::exists(showModels() + model + ".xml"))
            writeFile(showModels() + model + ".xml", modelFile({"Standard"}));
        fixture.mode = appStore()->loadFixtureModel(model, "Standard");
    }
    // The returned pointer is the store's own record, so tests can change fields on it directly.
    return appStore()->addFixture(fixture);
}

// ---- Model library ----

void TestPatch::createModel()
{
    // A new model is a bare root element: no modes, no brand, with an XML declaration.
    QVERIFY(m_store->createFixtureModel("Wash"));
    const QDomDocument document = parse(models() + "Wash.xml");
    QCOMPARE(document.documentElement().tagName(), QString("Model"));
    QVERIFY(!document.documentElement().hasChildNodes());
    QVERIFY(!document.documentElement().hasAttribute("brand"));
    QVERIFY(
        readFile(models() + "Wash.xml").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // A second create leaves the file as it was.
    QVERIFY(m_store->addModelMode("Wash", "Default"));
    const QByteArray before = readFile(models() + "Wash.xml");
    QVERIFY(!m_store->createFixtureModel("Wash"));
    QVERIFY(logged("Fixtures::createFixtureModel : Model already exists"));
    QCOMPARE(readFile(models() + "Wash.xml"), before);
}

// Rows cover the empty name, the two dot names, both path separators and a drive colon.
void TestPatch::invalidNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("slash") << "../escape";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("colon") << "C:model";
}

void TestPatch::invalidNamesAreRefused()
{
    QFETCH(QString, name);
    // Creation is refused before any file is written.
    QVERIFY(!m_store->createFixtureModel(name));
    QVERIFY(writeFile(models() + "Spot.xml", modelFile({"Standard"})));
    // The rename target is refused too, and the source file stays.
    QVERIFY(!m_store->renameFixtureModel("Spot", name));
    QVERIFY(QFileInfo::exists(models() + "Spot.xml"));
    // Nothing appeared in or beside the model folder.
    QCOMPARE(QDir(models()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {"Spot.xml"});
    // No file may appear next to the model folder either, which catches "../escape" landing one
    // level up.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {"show"});
    // Hidden entries are not listed here, so only visible files beside the model folder are
    // checked.
    QCOMPARE(QDir(m_dir->path() + "/show").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList {"fixtures"});

    // Mode names only need to be there.
    QVERIFY(!m_store->addModelMode("Spot", ""));
    // Mode names are only checked for being non-empty; adding, cloning and renaming to "" all fail
    // and the file keeps its single mode.
    QVERIFY(!m_store->cloneModelMode("Spot", "Standard", ""));
    QVERIFY(!m_store->renameModelMode("Spot", "Standard", ""));
    QCOMPARE(modeNames(models() + "Spot.xml"), QStringList {"Standard"});
}

void TestPatch::deleteModel()
{
    QVERIFY(writeFile(models() + "Spot.xml", modelFile({"Standard", "Extended"})));
    QVERIFY(writeFile(models() + "Wash.xml", modelFile({"Standard"})));

    // Loaded once by the editor, used by no fixture: the cache empties too.
    QVERIFY(m_store->loadFixtureModel("Wash", "Standard"));
    // The model was loaded but no fixture uses it, so it can go, and its cached modes go with it.
    QVERIFY(m_store->deleteFixtureModel("Wash"));
    QVERIFY(!QFileInfo::exists(models() + "Wash.xml"));
    QVERIFY(!m_store->cachedMode("Wash", "Standard"));
    QVERIFY(logged("Fixtures::deleteFixtureModel : Model deleted in memory"));

    // One fixture on one mode blocks the whole model.
    QVERIFY(m_store->loadFixtureModel("Spot", "Extended"));
    // The fixture uses "Standard" only, yet the refusal covers the whole model.
    Fixture *fixture = addStoreFixture("Spot", "Standard", 0);
    QVERIFY(!m_store->deleteFixtureModel("Spot"));
    QVERIFY(logged("Fixtures::deleteFixtureModel : Model in use !"));
    QVERIFY(QFileInfo::exists(models() + "Spot.xml"));
    // A refused delete leaves the cache as it was, including the unused "Extended" record.
    QVERIFY(m_store->cachedMode("Spot", "Extended"));
    // The fixture still points at the same cached record.
    QCOMPARE(fixture->mode, m_store->cachedMode("Spot", "Standard"));

    // A fixture whose model could not be loaded blocks nothing.
    QVERIFY(!addStoreFixture("Gone", "Standard", 20)->mode);
    // The file is written after the fixture was added, so that fixture still has a null mode and
    // does not block the delete.
    QVERIFY(writeFile(models() + "Gone.xml", modelFile({"Other"})));
    QVERIFY(m_store->deleteFixtureModel("Gone"));
}

void TestPatch::renameModel()
{
    QVERIFY(writeFile(models() + "A.xml", modelFile({"M", "N"})));
    // Both fixtures load the same mode and share one cached record.
    Fixture *first = addStoreFixture("A", "M", 0);
    Fixture *second = addStoreFixture("A", "M", 10);
    QVERIFY(first->mode && first->mode == second->mode);
    // Saving first means the rename has to rewrite an existing patch file.
    m_store->saveFixtures();

    // The file is renamed and the cached record is updated in place, so every fixture on it sees
    // the new model name at once.
    QVERIFY(m_store->renameFixtureModel("A", "B"));
    QVERIFY(!QFileInfo::exists(models() + "A.xml"));
    QCOMPARE(modeNames(models() + "B.xml"), (QStringList {"M", "N"}));
    QCOMPARE(first->mode->model, QString("B"));
    QCOMPARE(second->mode->model, QString("B"));
    QCOMPARE(m_store->cachedMode("B", "M"), first->mode);
    // The patch file is rewritten with the new model name for both fixtures.
    QCOMPARE(patchModels(patchPath()), (QStringList {"B/M", "B/M"}));
    QVERIFY(logged("Model renamed in memory"));

    // Its own name is taken by its own file.
    QVERIFY(!m_store->renameFixtureModel("B", "B"));
    // Renaming to the same name counts as a clash, since the target file already exists, and the
    // file is left in place.
    QVERIFY(logged("Fixtures::renameFixtureModel : Model already exists"));
    QVERIFY(QFileInfo::exists(models() + "B.xml"));
}

void TestPatch::failedModelRenameChangesNothing()
{
    QVERIFY(writeFile(models() + "A.xml", modelFile({"M"})));
    Fixture *fixture = addStoreFixture("A", "M", 0);
    m_store->saveFixtures();
    const QByteArray patchBefore = readFile(patchPath());

    // The file went away behind the program's back.
    QVERIFY(QFile::remove(models() + "A.xml"));
    // The source file is gone, so the rename fails before any record or the patch file is touched.
    QVERIFY(!m_store->renameFixtureModel("A", "B"));
    QVERIFY(!QFileInfo::exists(models() + "B.xml"));
    // Memory and patch file keep the old name, which shows the failure is detected before anything
    // is updated.
    QCOMPARE(fixture->mode->model, QString("A"));
    QCOMPARE(m_store->cachedMode("A", "M"), fixture->mode);
    QCOMPARE(readFile(patchPath()), patchBefore);
}

void TestPatch::addAndDeleteModes()
{
    // Starting from one mode lets the check see where a new mode is placed.
    QVERIFY(writeFile(models() + "Spot.xml", modelFile({"Standard"})));
    QVERIFY(m_store->addModelMode("Spot", "Basic"));
    // Adding the same name twice is refused and logged.
    QVERIFY(!m_store->addModelMode("Spot", "Basic"));
    QVERIFY(logged("Fixtures::addModelMode : Mode already exists"));
    QCOMPARE(modeNames(models() + "Spot.xml"), (QStringList {"Standard", "Basic"}));
    const QDomElement basic = modeElement(parse(models() + "Spot.xml"), "Basic");
    // A new mode carries only its name attribute and no children.
    QCOMPARE(basic.attributes().count(), 1);
    QVERIFY(!basic.hasChildNodes());
    // The new mode loads with no channels.
    FixtureMode *loaded = m_store->loadFixtureModel("Spot", "Basic");
    // Loading it gives a record with no channels, not a failure.
    QVERIFY(loaded && loaded->channels.isEmpty());

    // A missing model file is never created by a mode operation.
    QVERIFY(!m_store->addModelMode("None", "Basic"));
    // Mode operations on a missing model fail and never create its file.
    QVERIFY(logged("Fixtures::addModelMode : Fixture file not found"));
    QVERIFY(!m_store->deleteModelMode("None", "Basic"));
    QVERIFY(!m_store->renameModelMode("None", "Basic", "Other"));
    QVERIFY(!QFileInfo::exists(models() + "None.xml"));

    // In use: refused, nothing changes.
    addStoreFixture("Spot", "Standard", 0);
    // A mode in use is refused and the file keeps both modes.
    QVERIFY(!m_store->deleteModelMode("Spot", "Standard"));
    QCOMPARE(modeNames(models() + "Spot.xml"), (QStringList {"Standard", "Basic"}));

    // Unused: the element and the cached record go.
    QVERIFY(m_store->deleteModelMode("Spot", "Basic"));
    // Deleting an unused mode removes the element from the file and the record from the cache.
    QCOMPARE(modeNames(models() + "Spot.xml"), QStringList {"Standard"});
    QVERIFY(!m_store->cachedMode("Spot", "Basic"));
    QVERIFY(logged("Fixtures::deleteModelMode : Model deleted in memory"));
    // A mode the file does not hold.
    QVERIFY(m_store->deleteModelMode("Spot", "Nowhere"));
}

void TestPatch::cloneMode()
{
    QVERIFY(writeFile(models() + "Spot.xml", modelFile({"M", "Other"})));
    Fixture *fixture = addStoreFixture("Spot", "M", 0);
    FixtureMode *original = fixture->mode;

    // The clone is appended after every existing mode.
    QVERIFY(m_store->cloneModelMode("Spot", "M", "N"));
    QCOMPARE(modeNames(models() + "Spot.xml"), (QStringList {"M", "Other", "N"}));
    const QDomDocument document = parse(models() + "Spot.xml");
    const QDomElement m = modeElement(document, "M");
    const QDomElement n = modeElement(document, "N");
    // The clone is marked modified, while the source record keeps modified false.
    QCOMPARE(n.attribute("modified"), QString("TRUE"));
    QCOMPARE(n.firstChildElement("View").firstChildElement("AnglePan").text(), QString("540"));
    QCOMPARE(n.firstChildElement("Matrix").firstChildElement("MatrixDMX").text(), QString("3|7|"));
    // All five channels are copied, with the nested Level and its attribute, the view and the
    // matrix.
    QCOMPARE(n.firstChildElement("Channels").childNodes().count(), 5);
    QCOMPARE(n.firstChildElement("Channels")
                 .lastChildElement()
                 .firstChildElement()
                 .attribute("highlite"),
        QString("TRUE"));
    QCOMPARE(n.firstChildElement("Channels").firstChildElement().attribute("name"),
        m.firstChildElement("Channels").firstChildElement().attribute("name"));

    // The fixture stays on the old mode's record, which is unchanged.
    QCOMPARE(fixture->mode, original);
    // Cloning changes neither the source record nor the cache; the clone is read only when loaded.
    QCOMPARE(original->mode, QString("M"));
    QVERIFY(!original->modified);
    QVERIFY(!m_store->cachedMode("Spot", "N"));
    // Loading the clone gives a record distinct from the original, with the same channels and
    // heads.
    FixtureMode *clone = m_store->loadFixtureModel("Spot", "N");
    QVERIFY(clone && clone != original);
    QCOMPARE(clone->channels.size(), 5);
    QCOMPARE(clone->heads.size(), original->heads.size());

    // A taken name: refused, file untouched.
    const QByteArray before = readFile(models() + "Spot.xml");
    // An existing mode name is refused and the file stays byte-for-byte unchanged.
    QVERIFY(!m_store->cloneModelMode("Spot", "M", "Other"));
    QCOMPARE(readFile(models() + "Spot.xml"), before);
}

void TestPatch::cloneOfAModeThatCannotBeLoaded()
{
    QVERIFY(writeFile(models() + "Spot.xml", modelFile({"M"})));
    // A source mode the file lacks is refused even when the new name equals that source name; the
    // file and cache stay as they were.
    QVERIFY(!m_store->cloneModelMode("Spot", "Missing", "N"));
    QVERIFY(!m_store->cloneModelMode("Spot", "Missing", "Missing"));
    QCOMPARE(modeNames(models() + "Spot.xml"), QStringList {"M"});
    QVERIFY(!m_store->cachedMode("Spot", "N"));
}

void TestPatch::renameMode()
{
    QVERIFY(writeFile(models() + "Spot.xml", modelFile({"M", "Other", "Last"})));
    Fixture *first = addStoreFixture("Spot", "M", 0);
    Fixture *second = addStoreFixture("Spot", "M", 10);
    m_store->saveFixtures();

    // The mode element is renamed where it stands and keeps its content.
    QVERIFY(m_store->renameModelMode("Spot", "M", "N"));
    // Renamed in place, with its content.
    QCOMPARE(modeNames(models() + "Spot.xml"), (QStringList {"N", "Other", "Last"}));
    QCOMPARE(modeElement(parse(models() + "Spot.xml"), "N")
                 .firstChildElement("Channels")
                 .childNodes()
                 .count(),
        5);
    // Both fixtures share the record, so one in-place update renames the mode for both.
    QCOMPARE(first->mode->mode, QString("N"));
    QCOMPARE(second->mode, first->mode);
    // The patch saved before the rename is rewritten with the new mode name.
    QCOMPARE(patchModels(patchPath()), (QStringList {"Spot/N", "Spot/N"}));

    // Renaming onto an existing mode is refused and logged; the record keeps its name.
    QVERIFY(!m_store->renameModelMode("Spot", "N", "Other"));
    QVERIFY(logged("Fixtures::renameModelMode : Mode already exists"));
    QCOMPARE(first->mode->mode, QString("N"));
    // A mode the file does not hold: nothing to rename, still true.
    QVERIFY(m_store->renameModelMode("Spot", "Nowhere", "Else"));
    // A rename of a mode the file lacks returns true and leaves the modes as they were.
    QCOMPARE(modeNames(models() + "Spot.xml"), (QStringList {"N", "Other", "Last"}));
}

void TestPatch::modelBrand()
{
    QVERIFY(writeFile(models() + "Spot.xml", modelFile({"M"})));
    // Returns nothing; the outcome is read back from the file, where "&" has to survive XML
    // escaping.
    m_store->setFixtureModelBrand("Spot", "Kestrel", "Heads & more");
    const QDomElement root = parse(models() + "Spot.xml").documentElement();
    QCOMPARE(root.attribute("brand"), QString("Kestrel"));
    QCOMPARE(root.attribute("category"), QString("Heads & more"));
    QCOMPARE(modeNames(models() + "Spot.xml"), QStringList {"M"});

    // A missing model is only logged; no file is created.
    m_store->setFixtureModelBrand("None", "Kestrel", "Heads");
    QVERIFY(logged("Fixtures::setFixtureModelBrand : Model file not found"));
    QVERIFY(!QFileInfo::exists(models() + "None.xml"));
}

void TestPatch::brokenModelIsKeptBeforeItIsRewritten()
{
    // Cut off in the middle of its second mode.
    QByteArray text = modelFile({"M", "Other"});
    // lastIndexOf finds the tilt channel of the second mode, so the file ends partway through that
    // mode and no longer parses.
    text.truncate(text.lastIndexOf("<Channel name=\"tilt\""));
    QVERIFY(writeFile(models() + "Spot.xml", text));

    // Adding a mode still succeeds after the parse error is logged.
    QVERIFY(m_store->addModelMode("Spot", "Added"));
    QVERIFY(logged("Fixtures::addModelMode : Error in XML file"));
    // Exactly one copy with a ".broken-" suffix is kept, holding the cut text exactly.
    const QStringList copies = QDir(models()).entryList({"Spot.xml.broken-*"}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readFile(models() + copies.first()), text);
    // What was read goes on, with the new mode.
    const QStringList names = modeNames(models() + "Spot.xml");
    // What could be read, starting with mode "M", is written back, with the new mode last.
    QCOMPARE(names.first(), QString("M"));
    QCOMPARE(names.last(), QString("Added"));
    // After the rewrite the file is no longer marked broken.
    QVERIFY(!SafeFile::isMarkedBroken(models() + "Spot.xml"));
}

// ---- Patch handler ----

void TestPatch::nextFreeStart_data()
{
    QTest::addColumn<int>("lastUniverse");
    QTest::addColumn<int>("lastAddress");
    QTest::addColumn<QString>("lastModel");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("universe");
    // With no fixtures the new one starts at channel 0, address 1 of universe 1.
    QTest::newRow("empty patch") << 0 << 0 << "" << 0 << 1 << 1;
    // 12 channels from 505 end at 516 of universe 1.
    QTest::newRow("into the next universe") << 1 << 505 << "Bar" << 516 << 5 << 2;
    // "Last" at 1/100 starts at 99; Spot has five channels, so the next start is 104, address 105.
    QTest::newRow("after a head") << 1 << 100 << "Spot" << 104 << 105 << 1;
    // A fixture without a model is taken as one channel: "Last" at 1/11 starts at 10, so the next
    // start is 11, address 12.
    QTest::newRow("without model") << 1 << 11 << "" << 11 << 12 << 1;
}

void TestPatch::nextFreeStart()
{
    QFETCH(int, lastUniverse);
    QFETCH(int, lastAddress);
    QFETCH(QString, lastModel);
    QFETCH(int, start);
    QFETCH(int, address);
    QFETCH(int, universe);

    // Written for every row so the "Bar" row finds its twelve-channel model; the other rows ignore
    // it.
    QVERIFY(writeFile(showModels() + "Bar.xml", dimmerModel(12)));
    // Rows with a last fixture also put "First" at 1/1, so the start follows the last fixture, not
    // the first.
    if (lastUniverse > 0) {
        addShowFixture("First", 1, 1, "Spot");
        addShowFixture("Last", qint16(lastUniverse), qint16(lastAddress), lastModel);
    }
    // The new fixture is added last in the list, without a mode but with an id, and the patch is
    // saved at once.
    form()->addFixture("New");
    const Fixture &added = appStore()->fixturesList().last();
    QCOMPARE(added.name, QString("New"));
    QCOMPARE(int(added.start), start);
    QCOMPARE(int(added.address), address);
    QCOMPARE(int(added.universe), universe);
    QVERIFY(!added.mode);
    QVERIFY(!added.id.isEmpty());
    QVERIFY(parse(m_app->fixturesXmlPath()).toString().contains("<Name>New</Name>"));
}

void TestPatch::duplicate()
{
    // A 12-channel model: the copies of a fixture at 505 cross into universe 2.
    QVERIFY(writeFile(showModels() + "Bar.xml", dimmerModel(12)));

    // Spot has five channels; Bar at 1/505 starts at 504 and, with twelve channels, ends at 515.
    Fixture *spot = addShowFixture("Spot", 1, 1, "Spot");
    addShowFixture("Spot #2", 1, 20, "Spot");
    Fixture *bar = addShowFixture("Bar", 1, 505, "Bar");
    QCOMPARE(bar->mode->channels.size(), 12);
    // Fields set here show which ones copies keep: selection and position are reset, limits and
    // node address are kept.
    spot->selected = true;
    spot->posX = 10;
    spot->posY = 20;
    spot->limitPan1 = 300;
    spot->artNetIp = "127.0.0.2";

    // Two copies follow the last fixture, numbered after the highest existing "#" suffix.
    form()->duplicateFixture(spot->id, 2);
    const auto &list = appStore()->fixturesList();
    QCOMPARE(list.size(), 5);
    const Fixture &third = list[3];
    const Fixture &fourth = list[4];
    QCOMPARE(third.name, QString("Spot #3"));
    QCOMPARE(fourth.name, QString("Spot #4"));
    // One after the other behind the last fixture: 516 is address 5 of universe 2.
    QCOMPARE(int(third.start), 516);
    // Start 516 lies past universe 1, giving universe 2 and address 516 - 512 + 1 = 5.
    QCOMPARE(int(third.address), 5);
    QCOMPARE(int(third.universe), 2);
    // The second copy follows the first: 516 plus Spot's five channels is 521.
    QCOMPARE(int(fourth.start), 521);
    for (const Fixture *copy : {&third, &fourth}) {
        QVERIFY(!copy->selected);
        QCOMPARE(copy->posX, qint16(0));
        QCOMPARE(copy->posY, qint16(0));
        QCOMPARE(copy->mode, spot->mode);
        QCOMPARE(copy->limitPan1, quint16(300));
        QCOMPARE(copy->artNetIp, QString("127.0.0.2"));
        QVERIFY(copy->id != spot->id);
        // Each copy is entered in the channel table at its start.
        QCOMPARE(m_app->channelPatch()->fixture[copy->start], copy);
    }
    QVERIFY(third.id != fourth.id);
    QCOMPARE(parse(m_app->fixturesXmlPath()).documentElement().childNodes().count(), 5);

    // No copies: the patch is still sorted and saved.
    Fixture *early = addShowFixture("Early", 1, 200);
    // addShowFixture appends "Early" at start 199 without sorting.
    QCOMPARE(appStore()->fixturesList().last().name, QString("Early"));
    // Zero copies, or an unknown id, adds nothing, but the list is still sorted and saved: "Early"
    // moves between starts 19 and 504.
    form()->duplicateFixture(spot->id, 0);
    form()->duplicateFixture("no such id", 3);
    QCOMPARE(appStore()->fixturesList().size(), 6);
    QCOMPARE(indexOf(early), 2);
    QCOMPARE(parse(m_app->fixturesXmlPath()).documentElement().childNodes().count(), 6);
}

void TestPatch::deleteFixtures()
{
    Fixture *a = addShowFixture("A", 1, 1, "Spot");
    Fixture *b = addShowFixture("B", 1, 10, "Spot");
    Fixture *c = addShowFixture("C", 1, 20, "Spot");
    const QString cId = c->id;

    // Nothing selected: nothing deleted, but the patch is saved.
    QVERIFY(!QFileInfo::exists(m_app->fixturesXmlPath()));
    // With nothing selected nothing is removed, yet the patch file is written for the first time.
    form()->deleteFixture();
    QCOMPARE(appStore()->fixturesList().size(), 3);
    QCOMPARE(parse(m_app->fixturesXmlPath()).documentElement().childNodes().count(), 3);

    // The selected ones, the current among them.
    form()->selectFixture(a->id, true);
    form()->selectFixture(b->id, true);
    // An unknown id is logged and does not join the selection.
    form()->selectFixture("no such id", true);
    QVERIFY(logged("No fixture !"));
    QCOMPARE(form()->getSelectedFixturesIds(), (QStringList {a->id, b->id}));
    // The current fixture is one of those about to be deleted.
    form()->setCurrentFixture(1);
    QCOMPARE(form()->getFixtureData().value("name").toString(), QString("B"));
    // An empty id deletes the whole selection; the current fixture goes with it, so its details
    // read empty.
    form()->deleteFixture(QString());
    QCOMPARE(appStore()->fixturesList().size(), 1);
    QCOMPARE(appStore()->fixturesList().first().id, cId);
    // Channel 0, where A began, is cleared in the channel table.
    QVERIFY(!m_app->channelPatch()->fixture[0]);
    QCOMPARE(form()->getFixtureData().value("name").toString(), QString());
    QCOMPARE(form()->getFixtureData().value("address"), QVariant(QString()));

    // By Id.
    form()->setCurrentFixture(0);
    // An id deletes that fixture whether or not it is selected.
    form()->deleteFixture(cId);
    QVERIFY(appStore()->fixturesList().isEmpty());
    QCOMPARE(form()->getFixtureData().value("name").toString(), QString());
    QCOMPARE(parse(m_app->fixturesXmlPath()).documentElement().childNodes().count(), 0);
}

void TestPatch::fixtureDetailsAndList()
{
    QVERIFY(writeFile(showModels() + "Sixteen.xml", dimmerModel(16)));

    // Channel counts here are 16, 5 and none, so each derived address below can be traced.
    Fixture *first = addShowFixture("First", 1, 1, "Sixteen");
    addShowFixture("Second", 1, 17, "Spot");
    addShowFixture("Bare", 2, 1);
    addShowFixture("After", 2, 5);
    first->selected = true;

    const QVariantList list = form()->getFixturesList();
    QCOMPARE(list.size(), 4);
    const QVariantMap e0 = list[0].toMap();
    const QVariantMap e1 = list[1].toMap();
    // "dmx" is the start; "oldDmx" is the previous fixture's start plus its channel count minus
    // one, -1 for the first.
    QCOMPARE(e0.value("oldDmx").toInt(), -1);
    QCOMPARE(e0.value("dmx").toInt(), 0);
    // lastAddress is address + channels - 1: 1 + 16 - 1 = 16.
    QCOMPARE(e0.value("lastAddress").toLongLong(), 16);
    QVERIFY(e0.value("selected").toBool());
    // 0 + 16 - 1 = 15 for the fixture before it.
    QCOMPARE(e1.value("oldDmx").toInt(), 15);
    QCOMPARE(e1.value("dmx").toInt(), 16);
    QCOMPARE(e1.value("firstAddress").toInt(), 17);
    // 17 + 5 - 1 = 21.
    QCOMPARE(e1.value("lastAddress").toLongLong(), 21);
    QCOMPARE(e1.value("name").toString(), QString("Second"));
    QCOMPARE(e1.value("id").toString(), appStore()->fixturesList()[1].id);
    QVERIFY(!e1.value("selected").toBool());
    // A fixture without model ends nowhere.
    QCOMPARE(list[2].toMap().value("lastAddress").toLongLong(), 0);
    QCOMPARE(list[2].toMap().value("universe").toInt(), 2);
    // "Bare" starts at 512 with no channels counted: 512 + 0 - 1 = 511.
    QCOMPARE(list[3].toMap().value("oldDmx").toInt(), 511);

    form()->setCurrentFixture(1);
    // Fields changed directly on the record show up in getFixtureData without saving.
    Fixture *second = &appStore()->fixturesList()[1];
    second->artNetIp = "127.0.0.3";
    second->zoomPan = -50;
    second->offsetTilt = -2056;
    second->limitTilt2 = 40000;
    const QVariantMap data = form()->getFixtureData();
    QCOMPARE(data.value("name").toString(), QString("Second"));
    QCOMPARE(data.value("address").toInt(), 17);
    QCOMPARE(data.value("universe").toInt(), 1);
    QCOMPARE(data.value("artnetIp").toString(), QString("127.0.0.3"));
    QCOMPARE(data.value("limitPan1").toInt(), 0);
    // 40000 does not fit a short but comes back whole, since the field holds 16 unsigned bits.
    QCOMPARE(data.value("limitTilt2").toInt(), 40000);
    QCOMPARE(data.value("zoomPan").toInt(), -50);
    QCOMPARE(data.value("offsetTilt").toInt(), -2056);
    // Brand, model and mode come from the fixture's mode record and model file.
    QCOMPARE(data.value("brand").toString(), QString("Testbrand"));
    QCOMPARE(data.value("model").toString(), QString("Spot"));
    QCOMPARE(data.value("mode").toString(), QString("Standard"));
    QCOMPARE(data.value("modified").toBool(), false);
    // The head mode has pan and tilt, so panTilt is true; the dimmer-only model at index 0 gives
    // false.
    QCOMPARE(data.value("panTilt").toBool(), true);

    form()->setCurrentFixture(0);
    QCOMPARE(form()->getFixtureData().value("panTilt").toBool(), false);
    form()->setCurrentFixture(2);
    const QVariantMap bare = form()->getFixtureData();
    QCOMPARE(bare.value("model").toString(), QString());
    QCOMPARE(bare.value("panTilt").toBool(), false);
    // A fixture without a model shows the default upper pan limit of 65535.
    QCOMPARE(bare.value("limitPan2").toInt(), 65535);

    // Name and node address are stored in the patch file.
    form()->setFixtureName("Renamed");
    // Name and node address setters save the patch file straight away.
    form()->setFixtureArtnetIp("127.0.0.9");
    const QString saved = parse(m_app->fixturesXmlPath()).toString();
    QVERIFY(saved.contains("<Name>Renamed</Name>"));
    QVERIFY(saved.contains("<ArtNetIp>127.0.0.9</ArtNetIp>"));
}

void TestPatch::currentFixtureRange()
{
    addShowFixture("Only", 1, 1);
    // Every key is present, empty or zero, when no fixture is current.
    const QVariantMap empty {{"name", QString()}, {"address", QString()}, {"universe", QString()},
        {"artnetIp", QString()}, {"limitPan1", 0}, {"limitPan2", 0}, {"limitTilt1", 0},
        {"limitTilt2", 0}, {"zoomPan", 0}, {"zoomTilt", 0}, {"offsetPan", 0}, {"offsetTilt", 0},
        {"brand", QString()}, {"model", QString()}, {"mode", QString()}, {"modified", false},
        {"panTilt", false}};
    // Index 1 is one past the only fixture; each index is set after a valid current so the reset
    // to empty shows.
    for (int index : {-1, 1, 100}) {
        form()->setCurrentFixture(0);
        form()->setCurrentFixture(index);
        QCOMPARE(form()->getFixtureData(), empty);
    }
    // Setters without a current fixture do nothing.
    form()->setFixtureName("Changed");
    // Without a current fixture both setters change nothing.
    form()->setFixtureAddress(100);
    QCOMPARE(appStore()->fixturesList().first().name, QString("Only"));
    QCOMPARE(appStore()->fixturesList().first().address, qint16(1));
}

void TestPatch::moveFixture()
{
    Fixture *a = addShowFixture("A", 1, 1, "Spot");
    Fixture *b = addShowFixture("B", 1, 10, "Spot");
    ChannelPatch *patch = m_app->channelPatch();
    form()->setCurrentFixture(0);

    // Changing the universe keeps address 1, so the start becomes 512.
    form()->setFixtureUniverse(2);
    QCOMPARE(int(a->start), 512);
    // Address 101 in universe 2: 512 + 100 = 612.
    form()->setFixtureAddress(101);
    QCOMPARE(int(a->start), 612);
    // The old cells are cleared and the five channels 612..616 point at A; B at 9 is untouched.
    QVERIFY(!patch->fixture[0]);
    QVERIFY(!patch->fixture[512]);
    QCOMPARE(patch->fixture[612], a);
    QCOMPARE(patch->fixture[616], a);
    QCOMPARE(patch->fixture[9], b);
    // Sorted by start, and saved.
    QCOMPARE(indexOf(a), 1);
    // After sorting A is last, and its new address and universe are saved.
    const QDomElement saved = parse(m_app->fixturesXmlPath()).documentElement().lastChildElement();
    QCOMPARE(saved.firstChildElement("Name").text(), QString("A"));
    QCOMPARE(saved.firstChildElement("Address").text(), QString("101"));
    QCOMPARE(saved.firstChildElement("Universe").text(), QString("2"));
}

void TestPatch::limitsAndPreview()
{
    // F0..F4 sit at addresses 1, 11, 21, 31 and 41, five channels each.
    Fixture *fixtures[5];
    for (int i = 0; i < 5; ++i)
        fixtures[i] = addShowFixture(QString("F%1").arg(i), 1, qint16(1 + 10 * i), "Spot");
    for (int i = 0; i < 3; ++i)
        fixtures[i]->selected = true;
    // Setters act on the selected fixtures F0..F2 plus the current F3; F4 stays out.
    form()->setCurrentFixture(3);
    PageBuffer *buffer = form()->pageBuffer();
    ChannelPatch *patch = m_app->channelPatch();

    // The markup passes 0..65535 through a 16-bit parameter.
    form()->setFixtureLimitPan2(short(-1));
    // 4660 is 18 × 256 + 52, previewed as 18 on the pan channel and 52 on pan fine.
    form()->setFixtureLimitPan1(short(4660));
    for (int i = 0; i < 4; ++i) {
        const int start = fixtures[i]->start;
        QCOMPARE(fixtures[i]->limitPan1, quint16(4660));
        QCOMPARE(fixtures[i]->limitPan2, quint16(65535));
        QVERIFY(patch->limited[start]);
        QCOMPARE(patch->limitLow[start], quint16(4660));
        // Only the pan pair is set; the tilt channel at start + 2 is not previewed.
        QCOMPARE(buffer->set[start], quint8(1));
        QCOMPARE(buffer->value[start], quint8(18));
        QCOMPARE(buffer->set[start + 1], quint8(1));
        QCOMPARE(buffer->value[start + 1], quint8(52));
        QCOMPARE(buffer->set[start + 2], quint8(0));
    }
    QCOMPARE(fixtures[4]->limitPan1, quint16(0));
    QCOMPARE(buffer->set[fixtures[4]->start], quint8(0));
    QVERIFY(!patch->limited[fixtures[4]->start]);

    form()->setFixtureLimitTilt2(short(-1));
    // 65535 splits into 255 and 255 on tilt and tilt fine.
    QCOMPARE(buffer->value[fixtures[0]->start + 2], quint8(255));
    QCOMPARE(buffer->value[fixtures[0]->start + 3], quint8(255));
    // 258 is 1 × 256 + 2, so tilt and tilt fine preview 1 and 2.
    form()->setFixtureLimitTilt1(short(258));
    QCOMPARE(fixtures[2]->limitTilt1, quint16(258));
    QCOMPARE(buffer->value[fixtures[2]->start + 2], quint8(1));
    QCOMPARE(buffer->value[fixtures[2]->start + 3], quint8(2));

    // Offsets and zooms reach the patch table; nothing previewed.
    form()->setFixtureOffsetPan(-2056);
    form()->setFixtureZoomTilt(35);
    // The offset goes to the channel table at the pan channel and the zoom at the tilt channel,
    // without preview; F4 keeps 0.
    QCOMPARE(fixtures[3]->offsetPan, qint16(-2056));
    QCOMPARE(patch->offset[fixtures[3]->start], qint16(-2056));
    QCOMPARE(patch->zoom[fixtures[1]->start + 2], qint16(35));
    QCOMPARE(fixtures[4]->offsetPan, qint16(0));
    // The dimmer channel at start + 4 is never previewed.
    QCOMPARE(buffer->set[fixtures[0]->start + 4], quint8(0));

    // Saved only on request.
    QVERIFY(!parse(m_app->fixturesXmlPath()).toString().contains("LimitPan1"));
    // The limits reach the patch file only through saveFixtures.
    form()->saveFixtures();
    QVERIFY(parse(m_app->fixturesXmlPath()).toString().contains("<LimitPan1>4660</LimitPan1>"));
}

void TestPatch::previewSkipsChannelsOutsideTheLayer()
{
    // Patched at the very end: only the pan channel lies inside the layer.
    Fixture *last = addShowFixture("Last", 10, 512, "Spot");
    // 10 × 512 + 512 - 513 = 5631, the last channel of the layer.
    QCOMPARE(int(last->start), kMaxChannels - 1);
    last->selected = true;
    // Only the pan channel gets 18; pan fine and both tilt channels lie past the end and are
    // skipped, though the tilt limit is still stored.
    form()->setFixtureLimitPan1(short(4660));
    form()->setFixtureLimitTilt1(short(4660));
    QCOMPARE(form()->pageBuffer()->value[kMaxChannels - 1], quint8(18));
    QCOMPARE(last->limitTilt1, quint16(4660));
}

void TestPatch::playAndStop()
{
    addShowFixture("A", 1, 1, "Spot")->selected = true;
    QVERIFY(!form()->isPlaying());
    // init starts each test stopped, so play is what turns preview on.
    form()->play();
    QVERIFY(form()->isPlaying());
    form()->setFixtureLimitPan1(short(4660));
    QCOMPARE(form()->pageBuffer()->set[0], quint8(1));

    m_app->streamDMXFlags()[1] = true;
    // stop clears the set flags and values of the previewed channels.
    form()->stop();
    QVERIFY(!form()->isPlaying());
    QCOMPARE(form()->pageBuffer()->set[0], quint8(0));
    QCOMPARE(form()->pageBuffer()->value[0], quint8(0));

    // init keeps the playing flag and drops the current fixture.
    form()->play();
    form()->setCurrentFixture(0);
    // init leaves the playing flag as it is and only drops the current fixture.
    form()->init();
    QVERIFY(form()->isPlaying());
    QCOMPARE(form()->getFixtureData().value("name").toString(), QString());
}

void TestPatch::bankLists()
{
    const QString installation = m_dir->path() + "/installation/";
    const QString bank = installation + "fixtures_bank/";
    // Brands are the top folders and categories the folders below; the hidden folder must not show
    // as a brand.
    for (const char *folder : {"beta", "Alpha", ".hidden", "Alpha/Pars", "Alpha/Heads"})
        QVERIFY(QDir().mkpath(bank + folder));
    // Only non-hidden files ending in ".xml" in any letter case count as models; text, pictures
    // and the dot file do not.
    for (const char *file :
        {"Zeta.xml", "Par 7.XML", "Model.v2.xml", "Notes.txt", ".Hidden.xml", "Pic.png"})
        QVERIFY(writeFile(bank + "Alpha/Pars/" + file, "<Model/>"));
    // A folder named like a model file is left out.
    QVERIFY(QDir().mkpath(bank + "Alpha/Pars/Folder.xml"));
    appStore()->setInstallationPath(installation);

    // Brands sort without regard to case, "Alpha" before "beta".
    QCOMPARE(form()->getFixturesBrandList(), (QStringList {"Alpha", "beta"}));
    QCOMPARE(form()->getFixturesCategoryList("Alpha"), (QStringList {"Heads", "Pars"}));
    // Only the last suffix is cut, so "Model.v2.xml" lists as "Model.v2".
    QCOMPARE(
        form()->getFixturesModelList("Alpha", "Pars"), (QStringList {"Model.v2", "Par 7", "Zeta"}));
    // Unknown brands or categories give empty lists.
    QVERIFY(form()->getFixturesCategoryList("Nobody").isEmpty());
    QVERIFY(form()->getFixturesModelList("Alpha", "Nothing").isEmpty());

    // The installation's own bank.
    appStore()->setInstallationPath("../Corvalux/");
    // The default installation's bank must hold the brand and model that importFromTheBank
    // imports.
    QVERIFY(form()->getFixturesBrandList().contains("Kestrel Stage"));
    QVERIFY(
        form()->getFixturesModelList("Kestrel Stage", "Moving heads").contains("Kestrel Spot 150"));
}

void TestPatch::importFromTheBank()
{
    const QString model = "Kestrel Spot 150";
    // Only with a current fixture.
    form()->importFixtureModel("Kestrel Stage", "Moving heads", model);
    // Without a current fixture the import writes nothing.
    QVERIFY(!QFileInfo::exists(showModels() + model + ".xml"));

    addShowFixture("A", 1, 1);
    form()->setCurrentFixture(0);
    form()->importFixtureModel("Kestrel Stage", "Moving heads", model);
    // Deciphered into plain XML, with the bank's brand and category.
    const QDomElement root = parse(showModels() + model + ".xml").documentElement();
    // The stored copy is plain XML whose brand and category come from the bank folders.
    QCOMPARE(root.tagName(), QString("Model"));
    QCOMPARE(root.attribute("brand"), QString("Kestrel Stage"));
    QCOMPARE(root.attribute("category"), QString("Moving heads"));
    const QString mode = root.firstChildElement("Mode").attribute("name");
    // Its first mode loads with channels, so the copied content is usable.
    FixtureMode *loaded = appStore()->loadFixtureModel(model, mode);
    QVERIFY(loaded);
    QVERIFY(!loaded->channels.isEmpty());

    // The show's copy, edited since, stays as it is.
    QVERIFY(writeFile(showModels() + model + ".xml", modelFile({"Edited"})));
    // An existing show copy is not overwritten by a second import.
    form()->importFixtureModel("Kestrel Stage", "Moving heads", model);
    QCOMPARE(readFile(showModels() + model + ".xml"), modelFile({"Edited"}));

    // Pictures come along, also when their suffix is written in capitals.
    const QString installation = m_dir->path() + "/installation/";
    const QString source = installation + "fixtures_bank/Own/Heads/";
    QVERIFY(writeFile(source + "Beam.xml", modelFile({"Standard"})));
    // A picture with an upper-case suffix is stored under a lower-case one.
    QVERIFY(writeFile(source + "Beam.PNG", pngBytes()));
    QVERIFY(writeFile(source + "Beam.svg", kSvg));
    appStore()->setInstallationPath(installation);
    form()->importFixtureModel("Own", "Heads", "Beam");
    QCOMPARE(readFile(showModels() + "Beam.png"), pngBytes());
    QCOMPARE(readFile(showModels() + "Beam.svg"), kSvg);
    // A file that is no picture is left out, as a missing one is.
    QVERIFY(writeFile(source + "Ray.xml", modelFile({"Standard"})));
    // Bytes that do not decode as a picture are skipped like a missing file; the SVG still comes
    // along.
    QVERIFY(writeFile(source + "Ray.png", "png"));
    QVERIFY(writeFile(source + "Ray.svg", kSvg));
    form()->importFixtureModel("Own", "Heads", "Ray");
    QVERIFY(QFileInfo::exists(showModels() + "Ray.xml"));
    QVERIFY(!QFileInfo::exists(showModels() + "Ray.png"));
    QCOMPARE(readFile(showModels() + "Ray.svg"), kSvg);
    // A bank import sets the brand to the bank folder, replacing "Testbrand".
    QCOMPARE(parse(showModels() + "Beam.xml").documentElement().attribute("brand"), QString("Own"));

    // A model name that would leave the model folder.
    QVERIFY(writeFile(installation + "fixtures_bank/Own/escape.xml", modelFile({"Standard"})));
    // The name would reach "escape.xml" in the brand folder, which exists; no copy may appear in
    // the light show folder.
    form()->importFixtureModel("Own", "Heads", "../escape");
    QVERIFY(!QFileInfo::exists(m_app->lightShowPath() + "escape.xml"));
}

void TestPatch::importFromAnyFolder()
{
    // The space, "#" and "%" in the folder name must survive URL decoding.
    const QString folder = m_dir->path() + "/elsewhere #1 100%/";
    QVERIFY(writeFile(folder + "Wash 2.5.xml", modelFile({"Standard"})));
    QVERIFY(writeFile(folder + "Wash 2.5.png", pngBytes()));
    // An older picture of the show is kept.
    QVERIFY(writeFile(showModels() + "Wash 2.5.svg", "old"));
    QVERIFY(writeFile(folder + "Wash 2.5.svg", kSvg));
    // Fully encoded, so "#" and "%" appear percent-encoded and must be decoded back to the path.
    const QString url = QUrl::fromLocalFile(folder + "Wash 2.5.xml").toString(QUrl::FullyEncoded);

    // Without a current fixture nothing is imported, and the screen is told.
    QCOMPARE(form()->importExternalFixture(url), PictureFile::NotStored);
    QVERIFY(!QFileInfo::exists(showModels() + "Wash 2.5.xml"));

    addShowFixture("A", 1, 1);
    // With a current fixture, imports go ahead.
    form()->setCurrentFixture(0);
    // A picture without its model file beside it imports nothing, and
    // there is nothing to tell.
    QVERIFY(writeFile(folder + "Lone.png", pngBytes()));
    // A picture with no model file beside it yields NothingToTake and copies nothing.
    QCOMPARE(form()->importExternalFixture(QUrl::fromLocalFile(folder + "Lone.png").toString()),
        PictureFile::NothingToTake);
    QVERIFY(!QFileInfo::exists(showModels() + "Lone.png"));
    QCOMPARE(form()->importExternalFixture(url), PictureFile::Accepted);
    // Model and PNG are copied; the show's older SVG is kept.
    QCOMPARE(readFile(showModels() + "Wash 2.5.xml"), modelFile({"Standard"}));
    QCOMPARE(readFile(showModels() + "Wash 2.5.png"), pngBytes());
    QCOMPARE(readFile(showModels() + "Wash 2.5.svg"), QByteArray("old"));
    // The brand is not touched; an existing model file is replaced.
    QCOMPARE(parse(showModels() + "Wash 2.5.xml").documentElement().attribute("brand"),
        QString("Testbrand"));
    // A second import replaces the model file, unlike a bank import.
    QVERIFY(writeFile(folder + "Wash 2.5.xml", modelFile({"Newer"})));
    QCOMPARE(form()->importExternalFixture(url), PictureFile::Accepted);
    QCOMPARE(modeNames(showModels() + "Wash 2.5.xml"), QStringList {"Newer"});

    // A path stored relative to the light show resolves against it.
    QVERIFY(writeFile(m_app->lightShowPath() + "inbox/Relative.xml", modelFile({"Standard"})));
    // A plain relative path, not a URL, is resolved against the light show folder.
    QCOMPARE(form()->importExternalFixture("inbox/Relative.xml"), PictureFile::Accepted);
    QVERIFY(QFileInfo::exists(showModels() + "Relative.xml"));
}

// Runs every private slot of TestPatch in declaration order; per-row slots run once for each row
// of their data function.
QTEST_MAIN(TestPatch)
#include "tst_patch.moc"
