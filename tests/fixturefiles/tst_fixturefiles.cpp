/*
 * Exercises the Fixtures store's file work: reading and rewriting model files and the fixtures.xml
 * patch, deciphering ModelCipher files, the channel and level icon caches, keys taken from
 * keys.ini in the installation folder, and every model in the installation's bank. init gives each
 * test a new temporary folder with show/fixtures and installation/fixtures_icons, a fresh store
 * over a new ChannelPatch and a shared lock, then installs a handler that records every Qt message
 * so tests can assert on exact log lines. newStore acts as a restart: what one store saved is read
 * back by another store over the same folders.
 */
#include "DmxTypes.h"
#include "FixtureKeys.h"
#include "Fixtures.h"
#include "SafeFile.h"
#include "TestFiles.h"

#include <ModelCipher.h>

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QReadWriteLock>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Every message since the last init, in arrival order; tests compare whole lines or prefixes.
QStringList s_messages;
QtMessageHandler s_previousHandler = nullptr;

// Passes each message on to the handler that was active before, so output still reaches it.
void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_messages << message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// Produces the cipher text the store is expected to read back with the same key.
QByteArray encipher(const QByteArray &plain, quint64 key)
{
    ModelCipher cipher(key);
    return cipher.encipherBytes(plain);
}

// If the file cannot be opened the document stays empty and documentElement() is null; tests use
// that to tell whether a file parses.
QDomDocument parse(const QString &path)
{
    QDomDocument document;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}

// Lists every direct child, naming non-element nodes #other, so an order check also catches
// comments or text among the elements.
QStringList childTags(const QDomNode &node)
{
    QStringList tags;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        tags << (child.isElement() ? child.toElement().tagName() : QStringLiteral("#other"));
    return tags;
}

QString childText(const QDomElement &element, const QString &tag)
{
    return element.firstChildElement(tag).text();
}

// Names of all child elements of the root in document order, whatever their tag, duplicates
// included.
QStringList modeNames(const QDomDocument &document)
{
    QStringList names;
    for (QDomElement mode = document.documentElement().firstChildElement(); !mode.isNull();
         mode = mode.nextSiblingElement())
        names << mode.attribute("name");
    return names;
}

// The first mode with the name wins, which matters once a file holds two modes of the same name.
QDomElement modeElement(const QDomDocument &document, const QString &name)
{
    for (QDomElement mode = document.documentElement().firstChildElement(); !mode.isNull();
         mode = mode.nextSiblingElement()) {
        if (mode.attribute("name") == name)
            return mode;
    }
    return QDomElement();
}

// Mode template with %1 as its name; it sets every View and Matrix field and four channels, one
// with head and matrixchannel and one whose two levels use the fixed, highlite and shake flags.
const char *const kFullMode = R"(  <Mode name="%1">
    <View>
      <Type>VIEW_TYPE_HEAD</Type><Power>VIEW_POWER_3</Power>
      <AnglePan>540</AnglePan><AngleTilt>-90</AngleTilt><AngleBeam>15</AngleBeam>
      <AngleBeamZoom>30</AngleBeamZoom><ReversePan>TRUE</ReversePan>
      <ReverseTilt>FALSE</ReverseTilt><ReverseDimmer>TRUE</ReverseDimmer>
      <ReverseIris>FALSE</ReverseIris><Color>#FF8000</Color>
    </View>
    <Matrix>
      <FirstChannel>3</FirstChannel><NbLines>2</NbLines><NbColumns>4</NbColumns>
      <PixelType>MATRIX_TYPE_RGBW</PixelType><StartCorner>1</StartCorner>
      <Orientation>1</Orientation><SnakeMode>1</SnakeMode><MatrixDMX>3|7|</MatrixDMX>
    </Matrix>
    <Channels>
      <Channel name="pan" path="moving/"/>
      <Channel name="pan_fine" path="moving/"/>
      <Channel name="red" path="colors/" head="2" matrixchannel="TRUE"/>
      <Channel name="shutter" path="beam/">
        <Level name="closed" start="0" end="7" fixed="TRUE"/>
        <Level name="open" start="8" end="15" highlite="TRUE" shake="TRUE"/>
      </Channel>
    </Channels>
  </Mode>
)";

// A model file with fixed brand and category holding one full mode per name, in the given order;
// extra goes just before the closing tag.
QByteArray modelFile(const QStringList &modes, const QString &extra = QString())
{
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<Model brand=\"Testbrand\" category=\"Heads\">\n";
    for (const QString &mode : modes)
        text += QString::fromLatin1(kFullMode).arg(mode);
    text += extra + "</Model>\n";
    return text.toUtf8();
}
} // namespace

class TestFixtureFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modelRoundTrip();
    void modelReadingRules_data();
    void modelReadingRules();
    void modeLookupAndSaving();
    void malformedModelIsKeptBeforeItIsRewritten();

    void patchRoundTrip();
    void patchReadingRules();
    void malformedPatchIsKeptBeforeItIsRewritten();
    void patchSaveFailureKeepsTheOldFile();

    void cipheredAndPlainFiles();
    void copyXML();
    void iconCaches();
    void keysFromTheInstallation();
    void resourceIconsAreEnciphered();

    void everyBankFileLoads();

private:
    // All these paths end in a slash, so file names are appended directly.
    QString show() const { return m_dir->path() + "/show/"; }
    QString models() const { return show() + "fixtures/"; }
    QString patchPath() const { return show() + "fixtures.xml"; }
    QString installation() const { return m_dir->path() + "/installation/"; }
    // A fresh store over the show, as after a restart.
    Fixtures *newStore();
    // Exact match against a whole recorded message.
    bool logged(const QString &message) const { return s_messages.contains(message); }
    // Counts by prefix, for messages whose tail carries a path or a time stamp.
    int loggedStartingWith(const QString &prefix) const
    {
        int n = 0;
        for (const QString &message : s_messages)
            n += message.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // The store gets only a raw pointer to this patch, so newStore destroys the store before
    // replacing the patch.
    std::unique_ptr<ChannelPatch> m_patch;
    // Shared by every store a test creates.
    QReadWriteLock m_lock;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Fixtures> m_store;
};

void TestFixtureFiles::init()
{
    // A new folder for each test, so no file written by one test is seen by the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(models()));
    QVERIFY(QDir().mkpath(installation() + "fixtures_icons"));
    // The store is made before the handler goes in, so its construction messages are not recorded.
    newStore();
    s_messages.clear();
    s_previousHandler = qInstallMessageHandler(collectMessages);
}

void TestFixtureFiles::cleanup()
{
    // Restores the earlier handler before the store is destroyed, so messages from its destruction
    // are not collected.
    qInstallMessageHandler(s_previousHandler);
    m_store.reset();
}

Fixtures *TestFixtureFiles::newStore()
{
    m_store.reset();
    m_patch = std::make_unique<ChannelPatch>();
    m_patch->clear();
    m_store = std::make_unique<Fixtures>(m_patch.get(), &m_lock, models(), patchPath());
    // Keys and icons are then looked up under this folder, which keysFromTheInstallation relies
    // on.
    m_store->setInstallationPath(installation());
    return m_store.get();
}

// Loads one mode, checks the fields read from kFullMode, saves it, checks the XML written and
// reads it back through a new store.
void TestFixtureFiles::modelRoundTrip()
{
    QVERIFY(writeFile(models() + "Head.xml", modelFile({"A", "B"})));
    FixtureMode *mode = m_store->loadFixtureModel("Head", "A");
    QVERIFY(mode);
    QCOMPARE(mode->brand, "Testbrand");
    QCOMPARE(mode->category, "Heads");
    // Enum names read as numbers: VIEW_TYPE_HEAD gives 1 and VIEW_POWER_3 gives 2.
    QCOMPARE(mode->viewType, 1);
    QCOMPARE(mode->viewPower, 2);
    QCOMPARE(mode->anglePan, 540);
    QCOMPARE(mode->angleTilt, -90);
    QVERIFY(mode->reversePan && !mode->reverseTilt && mode->reverseDimmer && !mode->reverseIris);
    QCOMPARE(mode->color, QColor(255, 128, 0));
    // MATRIX_TYPE_RGBW reads as 1 and "3|7|" as the list 3, 7.
    QCOMPARE(mode->pixelType, 1);
    QCOMPARE(mode->matrixDmx, QList<qint16>({3, 7}));
    QCOMPARE(mode->channels.size(), 4);
    QCOMPARE(mode->channels[2].head, 2);
    QVERIFY(mode->channels[2].matrixChannel);
    QCOMPARE(mode->channels[0].partner, 1); // the analysis ran
    const FixtureLevel &open = mode->channels[3].levels[1];
    QVERIFY(!open.fixed && open.shake && open.highlite);
    // start is widened to int so QCOMPARE sees the number 8.
    QCOMPARE(int(open.start), 8);
    // A freshly loaded mode is unmodified; saving sets the flag.
    QVERIFY(!mode->modified);

    m_store->saveFixtureModel(mode);
    QVERIFY(mode->modified);

    // The saved mode moved last and carries the mark; its elements come in
    // the writer's order with booleans and colours in their text forms.
    const QDomDocument saved = parse(models() + "Head.xml");
    QCOMPARE(modeNames(saved), QStringList({"B", "A"}));
    const QDomElement a = modeElement(saved, "A");
    QCOMPARE(a.attribute("modified"), "TRUE");
    QCOMPARE(childTags(a), QStringList({"View", "Matrix", "Channels"}));
    const QDomElement view = a.firstChildElement("View");
    QCOMPARE(childTags(view),
        QStringList({"Type", "Power", "AnglePan", "AngleTilt", "AngleBeam", "AngleBeamZoom",
            "ReversePan", "ReverseTilt", "ReverseDimmer", "ReverseIris", "Color"}));
    QCOMPARE(childText(view, "ReverseTilt"), "FALSE");
    QCOMPARE(childText(view, "ReversePan"), "TRUE");
    // The saved colour comes out lower-case while the untouched mode B keeps its original #FF8000,
    // so only the saved mode is rewritten.
    QCOMPARE(childText(view, "Color"), "#ff8000");
    QCOMPARE(childText(view, "AngleTilt"), "-90");
    const QDomElement matrix = a.firstChildElement("Matrix");
    QCOMPARE(childTags(matrix),
        QStringList({"FirstChannel", "NbLines", "NbColumns", "PixelType", "StartCorner",
            "Orientation", "SnakeMode", "MatrixDMX"}));
    QCOMPARE(childText(matrix, "MatrixDMX"), "3|7|");
    QCOMPARE(childText(matrix, "PixelType"), "MATRIX_TYPE_RGBW");
    const QDomElement pan = a.firstChildElement("Channels").firstChildElement("Channel");
    // A missing head and a false matrixchannel are left out rather than written as defaults.
    QVERIFY(!pan.hasAttribute("head") && !pan.hasAttribute("matrixchannel"));
    const QDomElement red = pan.nextSiblingElement().nextSiblingElement();
    QCOMPARE(red.attribute("head"), "2");
    QCOMPARE(red.attribute("matrixchannel"), "TRUE");
    const QDomElement closed = red.nextSiblingElement().firstChildElement("Level");
    QCOMPARE(closed.attribute("fixed"), "TRUE");
    // False level flags are omitted too.
    QVERIFY(!closed.hasAttribute("shake") && !closed.hasAttribute("highlite"));
    // The other mode is untouched.
    QCOMPARE(childText(modeElement(saved, "B").firstChildElement("View"), "Color"), "#FF8000");

    // Read back by a fresh store: the same record.
    FixtureMode *again = newStore()->loadFixtureModel("Head", "A");
    QVERIFY(again);
    // The modified mark is read back from the attribute.
    QVERIFY(again->modified);
    QCOMPARE(again->color, QColor(255, 128, 0));
    QCOMPARE(again->matrixDmx, QList<qint16>({3, 7}));
    QCOMPARE(again->channels.size(), 4);
    QCOMPARE(again->channels[3].levels[1].name, "open");
    QVERIFY(again->channels[3].levels[1].highlite);
}

// Each row puts a snippet into View, Matrix or the dimmer channel, names the field to read back
// and gives its expected text.
void TestFixtureFiles::modelReadingRules_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("matrix");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("angle in range") << "<AnglePan>540</AnglePan>"
                                    << ""
                                    << ""
                                    << "anglePan"
                                    << "540";
    QTest::newRow("negative angle") << "<AnglePan>-90</AnglePan>"
                                    << ""
                                    << ""
                                    << "anglePan"
                                    << "-90";
    // An angle outside its range reads as 0, the same as text that is no number.
    QTest::newRow("angle out of range") << "<AnglePan>40000</AnglePan>"
                                        << ""
                                        << ""
                                        << "anglePan"
                                        << "0";
    QTest::newRow("angle not a number") << "<AngleBeam>wide</AngleBeam>"
                                        << ""
                                        << ""
                                        << "angleBeam"
                                        << "0";
    QTest::newRow("type") << "<Type>VIEW_TYPE_MIRROR</Type>"
                          << ""
                          << ""
                          << "viewType"
                          << "3";
    // Enum names are matched case-sensitively; an unknown one gives 0.
    QTest::newRow("type in wrong case") << "<Type>VIEW_TYPE_head</Type>"
                                        << ""
                                        << ""
                                        << "viewType"
                                        << "0";
    // VIEW_POWER_6 reads as 5, one below the number in the name.
    QTest::newRow("power") << "<Power>VIEW_POWER_6</Power>"
                           << ""
                           << ""
                           << "viewPower"
                           << "5";
    // Only upper-case TRUE sets a flag.
    QTest::newRow("flag lower case") << "<ReversePan>true</ReversePan>"
                                     << ""
                                     << ""
                                     << "reversePan"
                                     << "0";
    QTest::newRow("colour") << "<Color>#00FF00</Color>"
                            << ""
                            << ""
                            << "color"
                            << "#00ff00";
    // Colour names are accepted and read back as #rrggbb; an unreadable one leaves the colour
    // invalid.
    QTest::newRow("colour name") << "<Color>red</Color>"
                                 << ""
                                 << ""
                                 << "color"
                                 << "#ff0000";
    QTest::newRow("invalid colour") << "<Color>sunset</Color>"
                                    << ""
                                    << ""
                                    << "color"
                                    << "invalid";
    QTest::newRow("pixel type") << ""
                                << "<PixelType>MATRIX_TYPE_BRG</PixelType>"
                                << ""
                                << "pixelType"
                                << "7";
    // 259 is 256 + 3, so keeping the low 8 bits gives 3.
    QTest::newRow("corner low 8 bits") << ""
                                       << "<StartCorner>259</StartCorner>"
                                       << ""
                                       << "startCorner"
                                       << "3";
    QTest::newRow("matrix list") << ""
                                 << "<MatrixDMX>4|5|6|</MatrixDMX>"
                                 << ""
                                 << "matrixDmx"
                                 << "4,5,6";
    // Only items ended by | are taken, so the last 6 is dropped.
    QTest::newRow("matrix list open end") << ""
                                          << "<MatrixDMX>4|5|6</MatrixDMX>"
                                          << ""
                                          << "matrixDmx"
                                          << "4,5";
    QTest::newRow("matrix list empty") << ""
                                       << "<MatrixDMX></MatrixDMX>"
                                       << ""
                                       << "matrixDmx"
                                       << "";
    // 70000 is out of range and reads as 0.
    QTest::newRow("lines out of range") << ""
                                        << "<NbLines>70000</NbLines>"
                                        << ""
                                        << "nbLines"
                                        << "0";
    // 300 − 256 = 44: start keeps its low 8 bits, while end takes 255 as it is.
    QTest::newRow("level start low 8 bits") << ""
                                            << ""
                                            << R"(<Level name="x" start="300" end="255"/>)"
                                            << "levelStart"
                                            << "44";
    QTest::newRow("level end") << ""
                               << ""
                               << R"(<Level name="x" start="0" end="255"/>)"
                               << "levelEnd"
                               << "255";
    QTest::newRow("level without fixed") << ""
                                         << ""
                                         << R"(<Level name="x" start="1" end="2"/>)"
                                         << "levelFixed"
                                         << "0";
    // A child of another tag is still read as a level.
    QTest::newRow("level other tag") << ""
                                     << ""
                                     << R"(<Range name="x" start="5" end="9" fixed="TRUE"/>)"
                                     << "levelFixed"
                                     << "1";
}

// Writes a one-mode model from the row's snippets, loads mode M and formats the named field.
void TestFixtureFiles::modelReadingRules()
{
    QFETCH(QString, view);
    QFETCH(QString, matrix);
    QFETCH(QString, level);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    const QString text = "<Model><Mode name=\"M\"><View>" + view + "</View><Matrix>" + matrix
        + "</Matrix><Channels><Channel name=\"dimmer\" path=\"dimmer/\">" + level
        + "</Channel></Channels></Mode></Model>";
    QVERIFY(writeFile(models() + "Rules.xml", text.toUtf8()));
    FixtureMode *mode = m_store->loadFixtureModel("Rules", "M");
    QVERIFY(mode);
    // first is null when the channel got no level, and the level fields then print none.
    const FixtureLevel *first = mode->channels[0].levels.value(0);

    // The lambdas capture by reference and run only when picked, so each row formats just its own
    // field.
    const QHash<QString, std::function<QString()>> fields = {
        {"anglePan", [&] { return QString::number(mode->anglePan); }},
        {"angleBeam", [&] { return QString::number(mode->angleBeam); }},
        {"viewType", [&] { return QString::number(mode->viewType); }},
        {"viewPower", [&] { return QString::number(mode->viewPower); }},
        {"reversePan", [&] { return QString::number(mode->reversePan); }},
        {"color", [&] { return mode->color.isValid() ? mode->color.name() : "invalid"; }},
        {"pixelType", [&] { return QString::number(mode->pixelType); }},
        {"startCorner", [&] { return QString::number(mode->startCorner); }},
        {"nbLines", [&] { return QString::number(mode->nbLines); }},
        {"matrixDmx",
            [&] {
                QStringList list;
                for (qint16 value : mode->matrixDmx)
                    list << QString::number(value);
                return list.join(',');
            }},
        {"levelStart", [&] { return first ? QString::number(first->start) : "none"; }},
        {"levelEnd", [&] { return first ? QString::number(first->end) : "none"; }},
        {"levelFixed", [&] { return first ? QString::number(first->fixed) : "none"; }},
    };
    // Looks up the row's field and compares its text form with the expected one.
    QCOMPARE(fields.value(field)(), expected);
}

void TestFixtureFiles::modeLookupAndSaving()
{
    // Modes after a comment are out of reach; other tags inside a mode's
    // channel list still count as channels.
    QVERIFY(writeFile(models() + "Odd.xml",
        "<Model><Mode name=\"Empty\"/><Mode name=\"Tags\"><Channels><Chan name=\"red\"/>"
        "<Channel name=\"green\"/></Channels></Mode><!-- later --><Mode "
        "name=\"Hidden\"/></Model>"));
    // A mode with no children loads with no channels, type 0 and an invalid colour.
    FixtureMode *empty = m_store->loadFixtureModel("Odd", "Empty");
    QVERIFY(empty);
    QVERIFY(empty->channels.isEmpty());
    QCOMPARE(empty->viewType, 0);
    QVERIFY(!empty->color.isValid());
    // Chan counts as well as Channel, giving 2.
    QCOMPARE(m_store->loadFixtureModel("Odd", "Tags")->channels.size(), 2);
    // Hidden follows the comment and is not found, just like a mode that does not exist.
    QVERIFY(!m_store->loadFixtureModel("Odd", "Hidden"));
    QVERIFY(!m_store->loadFixtureModel("Odd", "Missing"));
    QVERIFY(!m_store->loadFixtureModel("Nothing", "A"));
    // A missing model file returns null and logs this line.
    QVERIFY(logged("Fixtures::loadFixtureModel : Model file not found"));

    // Loading twice reads the file once.
    FixtureMode *tags = m_store->loadFixtureModel("Odd", "Tags");
    QVERIFY(QFile::remove(models() + "Odd.xml"));
    // The second load comes from the cache: the same pointer although the file is deleted.
    QCOMPARE(m_store->loadFixtureModel("Odd", "Tags"), tags);
    // The file comes back with Tags emptied, so the save checks below start from known content.
    QVERIFY(writeFile(models() + "Odd.xml",
        "<Model><Mode name=\"Empty\"/><Mode name=\"Tags\"/><!-- later --><Mode name=\"Hidden\"/>"
        "</Model>"));

    // An empty mode saved gets all three children; its invalid colour
    // becomes black and reads back as a valid black.
    m_store->saveFixtureModel(empty);
    QDomDocument saved = parse(models() + "Odd.xml");
    QCOMPARE(childTags(modeElement(saved, "Empty")), QStringList({"View", "Matrix", "Channels"}));
    QCOMPARE(childText(modeElement(saved, "Empty").firstChildElement("View"), "Color"), "#000000");
    // The save moved it after the comment: now a fresh reader can't find it.
    QVERIFY(!newStore()->loadFixtureModel("Odd", "Empty"));

    // A mode after a comment stays, and the save appends a namesake.
    FixtureMode hidden;
    hidden.model = "Odd";
    hidden.mode = "Hidden";
    // cacheMode keeps the moved mode and returns the pointer it holds, which is what
    // saveFixtureModel takes.
    FixtureMode *cached = m_store->cacheMode(std::move(hidden));
    m_store->saveFixtureModel(cached);
    saved = parse(models() + "Odd.xml");
    // Empty was moved to the end by its save, and saving Hidden appended a second Hidden because
    // the first, after the comment, was not found.
    QCOMPARE(modeNames(saved), QStringList({"Tags", "Hidden", "Empty", "Hidden"}));

    // A model whose file is gone is not created by a save.
    FixtureMode lost;
    lost.model = "Gone";
    lost.mode = "A";
    m_store->saveFixtureModel(m_store->cacheMode(std::move(lost)));
    QVERIFY(logged("Fixtures::saveFixtureModel : Model file not found"));
    QVERIFY(!QFile::exists(models() + "Gone.xml"));
    // Saving a null mode must simply return.
    m_store->saveFixtureModel(nullptr);
}

// Turns the closing tag into an open mode B with an open View, so parsing fails after mode A.
void TestFixtureFiles::malformedModelIsKeptBeforeItIsRewritten()
{
    const QByteArray broken = modelFile({"A"}).replace("</Model>", "<Mode name=\"B\"><View>");
    QVERIFY(writeFile(models() + "Broken.xml", broken));

    FixtureMode *mode = m_store->loadFixtureModel("Broken", "A");
    QVERIFY(logged("Fixtures::loadFixtureModel : Error in XML file"));
    QVERIFY(mode); // the mode before the fault loads
    // All four channels of A were read before the fault.
    QCOMPARE(mode->channels.size(), 4);

    m_store->saveFixtureModel(mode);
    QVERIFY(logged("Fixtures::saveFixtureModel : Error in XML file"));
    // Saving keeps one copy of the broken file, named with a date and time stamp, before writing a
    // file that parses.
    const QStringList copies = QDir(models()).entryList({"Broken.xml.broken-*"});
    QCOMPARE(copies.size(), 1);
    QVERIFY(QRegularExpression("^Broken\\.xml\\.broken-\\d{8}-\\d{6}$")
                .match(copies.first())
                .hasMatch());
    // The copy is byte-identical to the broken file.
    QCOMPARE(readFile(models() + copies.first()), broken);
    QCOMPARE(loggedStartingWith("SafeFile::keepBrokenCopy : Broken file kept as"), 1);
    QVERIFY(!parse(models() + "Broken.xml").documentElement().isNull());

    // The rewritten file parses: later saves keep no further copy.
    m_store->saveFixtureModel(mode);
    QCOMPARE(QDir(models()).entryList({"Broken.xml.broken-*"}).size(), 1);
}

// Saves a fixture with every optional field and one with defaults, checks the file's layout, then
// reads both back through a new store.
void TestFixtureFiles::patchRoundTrip()
{
    QVERIFY(writeFile(models() + "Head.xml", modelFile({"A"})));
    FixtureMode *mode = m_store->loadFixtureModel("Head", "A");

    Fixture full;
    full.name = "Spot left";
    full.universe = 2;
    full.address = 10;
    // start is the patch channel, (universe − 1) × 512 + address − 1: universe 2, address 10 gives
    // 521, and universe 1, address 512 gives 511.
    full.start = 521;
    full.mode = mode;
    full.id = "1700000000001";
    full.artNetIp = "127.0.0.1";
    full.limitPan1 = 100;
    full.limitPan2 = 60000;
    full.limitTilt1 = 5;
    full.limitTilt2 = 65000;
    full.zoomPan = -20;
    full.zoomTilt = 30;
    full.offsetPan = -1000;
    full.offsetTilt = 7;
    full.posX = -40;
    full.posY = 300;
    Fixture plain;
    plain.name = "Dimmer";
    plain.universe = 1;
    plain.address = 512;
    plain.start = 511;
    plain.id = "1700000000002";
    m_store->addFixture(full);
    m_store->addFixture(plain);
    m_store->saveFixtures();

    const QDomDocument document = parse(patchPath());
    const QDomNode declaration = document.firstChild();
    QVERIFY(declaration.isProcessingInstruction());
    // The declaration must be the file's first bytes, followed by a line feed.
    QVERIFY(readFile(patchPath()).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    QCOMPARE(document.documentElement().tagName(), "Fixtures");
    QCOMPARE(childTags(document.documentElement()), QStringList({"Fixture", "Fixture"}));
    const QDomElement first = document.documentElement().firstChildElement();
    // The writer's fixed element order for a fixture with all fields set.
    QCOMPARE(childTags(first),
        QStringList({"Address", "Universe", "ArtNetIp", "Name", "Model", "Id", "LimitPan1",
            "LimitPan2", "LimitTilt1", "LimitTilt2", "ZoomPan", "ZoomTilt", "OffsetPan",
            "OffsetTilt", "_2DView"}));
    QCOMPARE(first.firstChildElement("Model").text(), "Head");
    QCOMPARE(first.firstChildElement("Model").attribute("mode"), "A");
    QCOMPARE(childText(first, "OffsetPan"), "-1000");
    QCOMPARE(childTags(first.firstChildElement("_2DView")), QStringList({"PosX", "PosY"}));
    // Defaults are left out.
    QCOMPARE(childTags(first.nextSiblingElement()),
        QStringList({"Address", "Universe", "ArtNetIp", "Name", "Id", "_2DView"}));

    Fixtures *store = newStore();
    store->loadFixtures();
    QCOMPARE(store->fixturesList().size(), 2);
    const Fixture &a = store->fixturesList()[0];
    const Fixture &b = store->fixturesList()[1];
    QCOMPARE(a.name, full.name);
    QCOMPARE(a.id, full.id);
    QCOMPARE(a.start, full.start);
    QCOMPARE(a.artNetIp, full.artNetIp);
    QVERIFY(a.mode && a.mode->model == "Head" && a.mode->mode == "A");
    QCOMPARE(a.limitPan1, full.limitPan1);
    QCOMPARE(a.limitPan2, full.limitPan2);
    QCOMPARE(a.limitTilt1, full.limitTilt1);
    QCOMPARE(a.limitTilt2, full.limitTilt2);
    QCOMPARE(a.zoomPan, full.zoomPan);
    QCOMPARE(a.zoomTilt, full.zoomTilt);
    QCOMPARE(a.offsetPan, full.offsetPan);
    QCOMPARE(a.offsetTilt, full.offsetTilt);
    QCOMPARE(a.posX, full.posX);
    QCOMPARE(a.posY, full.posY);
    // Loading patches the fixture at its start channel, pointing at the store's own copy.
    QCOMPARE(m_patch->fixture[521], &a); // patched as it was read
    QCOMPARE(b.id, plain.id);
    QCOMPARE(b.start, 511);
    // Without a Model element the fixture has no mode, and its empty ArtNetIp reads back empty.
    QVERIFY(!b.mode && b.artNetIp.isEmpty());
    // Missing upper limits read back as 65535.
    QCOMPARE(b.limitPan2, 65535);
    QCOMPARE(b.limitTilt2, 65535);
}

void TestFixtureFiles::patchReadingRules()
{
    // One fixture per rule; the comment ends the reading.
    QVERIFY(writeFile(patchPath(), R"(<?xml version="1.0" encoding="UTF-8"?>
<Patch>
  <Fixture><Name>limit</Name><Id>1</Id><LimitPan2>70000</LimitPan2><LimitTilt2>-1</LimitTilt2></Fixture>
  <Fixture><Name>address</Name><Id>2</Id><Universe>1</Universe><Address>40000</Address></Fixture>
  <Fixture><Name>twice</Name><Id>3</Id><Universe>1</Universe><Universe>3</Universe><Address>2</Address>
    <_2DView><PosX>5</PosX><Other>9</Other><PosY>6</PosY></_2DView><Unknown>x</Unknown></Fixture>
  <Fixture><Name>no id</Name><Model mode="A">Missing</Model></Fixture>
  <!-- the end -->
  <Fixture><Name>after</Name><Id>5</Id></Fixture>
</Patch>
)"));
    // The root is Patch, not Fixtures, yet the fixtures are read.
    m_store->loadFixtures();
    const auto &list = m_store->fixturesList();
    QCOMPARE(list.size(), 4);
    // 70000 and −1 lie outside 0 to 65535 and read as 0, not as the 65535 default.
    QCOMPARE(list[0].limitPan2, 0);
    QCOMPARE(list[0].limitTilt2, 0);
    // Address 40000 is out of range and reads as 0.
    QCOMPARE(list[1].address, 0);
    // With Universe given twice, the last one counts.
    QCOMPARE(list[2].universe, 3);
    // Universe 3, address 2: 2 × 512 + 2 − 1 = 1025.
    QCOMPARE(list[2].start, 3 * 512 + 2 - 513);
    // Unknown tags inside and after _2DView are skipped.
    QCOMPARE(list[2].posX, 5);
    QCOMPARE(list[2].posY, 6);
    // The missing model file leaves the fixture without a mode but keeps it in the list.
    QVERIFY(!list[3].mode);
    QVERIFY(logged("Fixtures::loadFixtureModel : Model file not found"));
    const QString newId = list[3].id;
    // A fixture without Id is given a non-blank one.
    QVERIFY(!newId.trimmed().isEmpty());

    // The new Id and the lost model stay that way through a save.
    m_store->saveFixtures();
    const QDomElement last = parse(patchPath()).documentElement().lastChildElement();
    QCOMPARE(childText(last, "Id"), newId);
    QVERIFY(last.firstChildElement("Model").isNull());

    // A missing file: nothing read.
    QVERIFY(QFile::remove(patchPath()));
    // newStore replaces m_store, so m_store below is the fresh store.
    newStore()->loadFixtures();
    QVERIFY(m_store->fixturesList().isEmpty());
    QVERIFY(logged("Fixtures::loadFixtures : File not found"));
}

// The third fixture has a mismatched end tag, so parsing fails there; the fixtures before it are
// still read.
void TestFixtureFiles::malformedPatchIsKeptBeforeItIsRewritten()
{
    const QByteArray broken = R"(<?xml version="1.0" encoding="UTF-8"?>
<Fixtures>
  <Fixture><Address>1</Address><Universe>1</Universe><Name>one</Name><Id>11</Id></Fixture>
  <Fixture><Address>9</Address><Universe>1</Universe><Name>two</Name><Id>12</Id></Fixture>
  <Fixture><Address>20</Address><Name>three</Nam>
  <Fixture><Name>never read</Name></Fixture>
</Fixtures>
)";
    QVERIFY(writeFile(patchPath(), broken));
    m_store->loadFixtures();
    QVERIFY(logged("Fixtures::loadFixtures : Error in XML file"));
    const auto &list = m_store->fixturesList();
    // At least the two complete fixtures; the test does not depend on whether the broken one is
    // kept.
    QVERIFY(list.size() >= 2);
    QCOMPARE(list[0].name, "one");
    QCOMPARE(list[1].name, "two");
    // Address 9 in universe 1 gives start 8.
    QCOMPARE(list[1].start, 8);
    for (const Fixture &fixture : list)
        QVERIFY(fixture.name != "never read");

    m_store->saveFixtures();
    const QStringList copies = QDir(show()).entryList({"fixtures.xml.broken-*"});
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readFile(show() + copies.first()), broken);
    // The log names the copy by its full path.
    QVERIFY(logged("SafeFile::keepBrokenCopy : Broken file kept as " + show() + copies.first()));
    QCOMPARE(parse(patchPath()).documentElement().tagName(), "Fixtures");

    // The file now parses, so a second save makes no further copy.
    m_store->saveFixtures();
    QCOMPARE(QDir(show()).entryList({"fixtures.xml.broken-*"}).size(), 1);
}

// A store on the stack whose patch path lies in a folder that does not exist.
void TestFixtureFiles::patchSaveFailureKeepsTheOldFile()
{
    // The show folder is gone: nothing can be written, nothing is lost.
    Fixtures store(m_patch.get(), &m_lock, models(), m_dir->path() + "/no/such/fixtures.xml");
    store.addFixture(Fixture());
    store.saveFixtures();
    QVERIFY(logged("Fixtures::saveFixtures : Error while opening output file"));
    // The failed save creates no file there.
    QVERIFY(!QFile::exists(m_dir->path() + "/no/such/fixtures.xml"));
}

// Checks loadCrypted on a plain file, a file enciphered with the icon key, one with its last byte
// altered, a two-byte file and a missing file, and which of these log.
void TestFixtureFiles::cipheredAndPlainFiles()
{
    const QByteArray plain = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    const QString folder = m_dir->path() + "/files/";
    QVERIFY(writeFile(folder + "plain.svg", plain));
    const QByteArray cipherText = encipher(plain, kBuiltInIconKey);
    QVERIFY(writeFile(folder + "ciphered.svg", cipherText));
    QByteArray damaged = cipherText;
    // XOR with 0x5A flips bits in the last byte only.
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x5A);
    QVERIFY(writeFile(folder + "damaged.svg", damaged));
    QVERIFY(writeFile(folder + "short.svg", QByteArray("\x03\x02", 2)));

    // A plain file is returned unchanged and an enciphered one deciphered to the same bytes;
    // neither logs.
    QCOMPARE(Fixtures::loadCrypted(folder + "plain.svg", kBuiltInIconKey), plain);
    QCOMPARE(Fixtures::loadCrypted(folder + "ciphered.svg", kBuiltInIconKey), plain);
    // loadCryptedIcon uses the store's icon key, the built-in one here.
    QCOMPARE(m_store->loadCryptedIcon(folder + "ciphered.svg"), plain);
    QVERIFY(s_messages.isEmpty());

    // A damaged file yields nothing and logs its path.
    QVERIFY(Fixtures::loadCrypted(folder + "damaged.svg", kBuiltInIconKey).isEmpty());
    QVERIFY(logged("Fixtures::loadCrypted : Error loading file " + folder + "damaged.svg"));
    // The wrong key fails the integrity check as well.
    QVERIFY(Fixtures::loadCrypted(folder + "ciphered.svg", kBuiltInModelKey).isEmpty());

    s_messages.clear();
    // The two-byte file yields nothing without any message.
    QVERIFY(Fixtures::loadCrypted(folder + "short.svg", kBuiltInIconKey).isEmpty());
    QVERIFY(s_messages.isEmpty());
    QVERIFY(Fixtures::loadCrypted(folder + "missing.svg", kBuiltInIconKey).isEmpty());
    // A missing file logs exactly one open error.
    QCOMPARE(s_messages,
        QStringList(
            {"Fixtures::loadCrypted : Error while opening file " + folder + "missing.svg"}));
}

// copyXML writes plain bank files as they are and enciphered ones deciphered; on failure it
// returns false and leaves the target alone.
void TestFixtureFiles::copyXML()
{
    const QByteArray model = modelFile({"A"});
    const QString bank = installation() + "fixtures_bank/Brand/Cat/";
    QVERIFY(writeFile(bank + "Plain.xml", model));
    const QByteArray cipherText = encipher(model, kBuiltInModelKey);
    QVERIFY(writeFile(bank + "Ciphered.xml", cipherText));
    QByteArray damaged = cipherText;
    // One byte inside the cipher text is flipped.
    damaged[4] = char(damaged.at(4) ^ 0x11);
    QVERIFY(writeFile(bank + "Damaged.xml", damaged));

    QVERIFY(m_store->copyXML(bank + "Plain.xml", models() + "Plain.xml"));
    QCOMPARE(readFile(models() + "Plain.xml"), model);
    QVERIFY(m_store->copyXML(bank + "Ciphered.xml", models() + "Ciphered.xml"));
    QCOMPARE(readFile(models() + "Ciphered.xml"), model);
    // The deciphered copy loads as a normal model.
    QVERIFY(m_store->loadFixtureModel("Ciphered", "A"));

    // An existing target that must survive the failed copy.
    QVERIFY(writeFile(models() + "Damaged.xml", "old"));
    QVERIFY(!m_store->copyXML(bank + "Damaged.xml", models() + "Damaged.xml"));
    QCOMPARE(readFile(models() + "Damaged.xml"), QByteArray("old"));
    QVERIFY(logged("Fixtures::loadCrypted : Error loading file " + bank + "Damaged.xml"));

    // An output folder that does not exist makes the copy fail with a logged open error.
    QVERIFY(!m_store->copyXML(bank + "Plain.xml", m_dir->path() + "/no/such/Plain.xml"));
    QVERIFY(loggedStartingWith("Fixtures::copyXML : Error while opening output file") == 1);
}

// Checks that channel and level icons are read from the icon root, cached by name until reload,
// and fall back to the program's own or the unknown icon.
void TestFixtureFiles::iconCaches()
{
    const QString root = installation() + "fixtures_icons/";
    const QByteArray square
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
          "<rect width=\"16\" height=\"16\" fill=\"#00ff00\"/></svg>";
    QVERIFY(writeFile(root + "colors/green.svg", square));
    // red.svg holds the same green square, enciphered.
    QVERIFY(writeFile(root + "colors/red.svg", encipher(square, kBuiltInIconKey)));
    QVERIFY(writeFile(root + "gobo/levels/spiral.svg", encipher(square, kBuiltInIconKey)));
    QVERIFY(writeFile(root + "color_wheel/levels/colors.ini", "red=\"#ff0000\"\nnamed=blue\n"));

    QImage *green = m_store->channelIcon("colors/green");
    QImage *red = m_store->channelIcon("colors/red");
    QCOMPARE(green->size(), QSize(16, 16));
    QCOMPARE(red->size(), QSize(16, 16));
    // The enciphered file deciphers to the green square, so its centre pixel is green.
    QCOMPARE(red->pixelColor(8, 8), QColor(0, 255, 0));

    // Cached: the file is read once, until the next reload.
    QVERIFY(QFile::remove(root + "colors/red.svg"));
    QCOMPARE(m_store->channelIcon("colors/red"), red);
    // Two entries: the cache holds green and red.
    QCOMPARE(int(m_store->channelIcons().size()), 2);

    // Fallbacks: the program's own icon by name, else the unknown icon.
    QImage *rgb = m_store->channelIcon("rgb");
    QImage *nothing = m_store->channelIcon("colors/nothing");
    QVERIFY(!rgb->isNull() && !nothing->isNull());
    // An unknown name is cached too, under the name asked for.
    QCOMPARE(m_store->channelIcons().back().name, "colors/nothing");
    // Every unknown name gets the same picture, which differs from the program's rgb icon.
    QCOMPARE(*nothing, *m_store->channelIcon("other/missing"));
    QVERIFY(*nothing != *rgb);

    // Level pictures come from the path's levels folder.
    QImage *spiral = m_store->levelIcon("gobo/", "spiral");
    QCOMPARE(spiral->pixelColor(8, 8), QColor(0, 255, 0));
    // color_wheel levels with an entry in colors.ini become 32 × 32 swatches filled with that
    // colour from corner to corner.
    QImage *swatch = m_store->levelIcon("color_wheel/", "red");
    QCOMPARE(swatch->size(), QSize(32, 32));
    QCOMPARE(swatch->pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(swatch->pixelColor(31, 31), QColor(255, 0, 0));
    // "named=blue" is read as a colour name.
    QCOMPARE(m_store->levelIcon("color_wheel/", "named")->pixelColor(3, 3), QColor(0, 0, 255));
    // A colour missing from the table, or a level under another path, gets the unknown icon.
    QCOMPARE(*m_store->levelIcon("color_wheel/", "violet"), *nothing);
    QCOMPARE(*m_store->levelIcon("gobo/", "red"), *nothing);
    // Level icons are cached under path + name, here gobo/red.
    QCOMPARE(m_store->levelIcons().back().key, "gobo/red");
    // A second request returns the cached pointer.
    QCOMPARE(m_store->levelIcon("gobo/", "spiral"), spiral);

    // A model reads its pictures through the caches.
    QVERIFY(writeFile(models() + "Par.xml",
        "<Model><Mode name=\"1\"><Channels><Channel name=\"green\" path=\"colors/\">"
        "<Level name=\"red\" start=\"0\" end=\"255\"/></Channel></Channels></Mode></Model>"));
    FixtureMode *mode = m_store->loadFixtureModel("Par", "1");
    // The channel's icon is the very image already cached for colors/green, and its level red has
    // no picture under colors/levels.
    QCOMPARE(mode->channels[0].icon, green);
    QCOMPARE(*mode->channels[0].levels[0].icon, *nothing);

    const QImage unknown = *nothing;
    // reload empties both caches at once.
    m_store->reload();
    QVERIFY(m_store->channelIcons().empty() && m_store->levelIcons().empty());
    QCOMPARE(*m_store->channelIcon("colors/red"), unknown); // read again: now gone
}

// Keys come from keys.ini in the installation, one written in hex with 0x and one in decimal; both
// must be read, used and never logged.
void TestFixtureFiles::keysFromTheInstallation()
{
    const quint64 modelKey = 0x0123456789ABCDEFULL;
    const quint64 iconKey = 0x1122334455667788ULL;
    QVERIFY(writeFile(installation() + "keys.ini",
        QString("[Keys]\nModelKey=0x%1\nIconKey=%2\n").arg(modelKey, 0, 16).arg(iconKey).toUtf8()));
    Fixtures *store = newStore();
    QCOMPARE(store->modelKey(), modelKey);
    QCOMPARE(store->iconKey(), iconKey);

    const QByteArray model = modelFile({"A"});
    const QString bank = installation() + "fixtures_bank/";
    QVERIFY(writeFile(bank + "Own.xml", encipher(model, modelKey)));
    QVERIFY(writeFile(bank + "Built.xml", encipher(model, kBuiltInModelKey)));
    QVERIFY(store->copyXML(bank + "Own.xml", models() + "Own.xml"));
    QCOMPARE(readFile(models() + "Own.xml"), model);
    // A bank file enciphered with the built-in key fails once the installation gives its own model
    // key.
    QVERIFY(!store->copyXML(bank + "Built.xml", models() + "Built.xml"));

    const QByteArray square
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";
    QVERIFY(writeFile(installation() + "fixtures_icons/own.svg", encipher(square, iconKey)));
    // An icon enciphered with the installation's icon key loads.
    QCOMPARE(store->channelIcon("own")->size(), QSize(8, 8));
    // The program's own icons keep the built-in key.
    QVERIFY(!store->channelIcon("unknown")->isNull());

    // A key that is no number keeps the built-in key; no key is ever logged.
    QVERIFY(writeFile(installation() + "keys.ini", "[Keys]\nModelKey=secret\n"));
    store = newStore();
    // An unreadable ModelKey leaves both keys built-in and logs one warning.
    QCOMPARE(store->modelKey(), kBuiltInModelKey);
    QCOMPARE(store->iconKey(), kBuiltInIconKey);
    QVERIFY(loggedStartingWith("Fixtures::readKeys : Invalid ModelKey") == 1);
    // No recorded message contains any key in hex or decimal, nor the rejected text.
    for (const QString &message : s_messages) {
        for (quint64 key : {modelKey, iconKey, kBuiltInModelKey, kBuiltInIconKey}) {
            QVERIFY(!message.contains(QString::number(key, 16), Qt::CaseInsensitive));
            QVERIFY(!message.contains(QString::number(key)));
        }
        QVERIFY(!message.contains("secret"));
    }
}

// Each icon shipped in the program's resources is at least 4 bytes and starts with byte 3,
// deciphers with the icon key to SVG text, and loads by its bare name.
void TestFixtureFiles::resourceIconsAreEnciphered()
{
    for (const char *name : {"cmy", "rgb", "unknown", "virtual_dimmer"}) {
        const QString path = QString(":/GFX/FixturesIcons/%1.svg").arg(name);
        const QByteArray raw = readFile(path);
        QVERIFY2(raw.size() > 3 && raw.at(0) == 3, name);
        QVERIFY2(m_store->loadCryptedIcon(path).contains("<svg"), name);
        QVERIFY2(!m_store->channelIcon(name)->isNull(), name);
    }
}

// Copies every model in the installation's bank into the show and loads each mode, checking the
// folder layout, the brand and category attributes and that every channel and level has a picture.
void TestFixtureFiles::everyBankFileLoads()
{
    // The installation beside the program folder, as a user's show sees it.
    m_store->setInstallationPath("../Corvalux/");
    // The colour table is read straight from the installation to know which color_wheel levels use
    // a swatch.
    const QString root = m_store->iconRoot();
    QSettings colors(root + "color_wheel/levels/colors.ini", QSettings::IniFormat);

    int files = 0;
    int enciphered = 0;
    QDirIterator it(m_store->bankPath(), {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative
            = QDir(m_store->bankPath()).relativeFilePath(QFileInfo(source).absoluteFilePath());
        QCOMPARE(relative.count('/'), 2); // <brand>/<category>/<model>.xml
        ++files;
        // Files that begin with byte 3 are counted as enciphered.
        enciphered += readFile(source).startsWith('\x03') ? 1 : 0;

        const QString model = it.fileInfo().completeBaseName();
        // The copy deciphers where needed, so the parse below sees plain XML.
        QVERIFY2(m_store->copyXML(source, models() + model + ".xml"), qPrintable(relative));
        const QDomDocument document = parse(models() + model + ".xml");
        // brand and category must equal the first and second folder names.
        QCOMPARE(document.documentElement().attribute("brand"), relative.section('/', 0, 0));
        QCOMPARE(document.documentElement().attribute("category"), relative.section('/', 1, 1));
        const QStringList modes = modeNames(document);
        QVERIFY2(!modes.isEmpty(), qPrintable(relative));
        for (const QString &modeName : modes) {
            const FixtureMode *mode = m_store->loadFixtureModel(model, modeName);
            QVERIFY2(mode && !mode->channels.isEmpty(), qPrintable(relative + " " + modeName));
            // Every channel and level has its picture in the library.
            for (const FixtureChannel &channel : mode->channels) {
                QVERIFY2(QFile::exists(root + channel.path + channel.name + ".svg"),
                    qPrintable(relative + " " + channel.name));
                QVERIFY(channel.icon && !channel.icon->isNull());
                for (const FixtureLevel &level : channel.levels) {
                    const bool picture
                        = QFile::exists(root + channel.path + "levels/" + level.name + ".svg");
                    const bool swatch = channel.path == "color_wheel/"
                        && !colors.value(level.name).toString().isEmpty();
                    // A level needs its own SVG, or an entry in colors.ini when its channel is
                    // under color_wheel/.
                    QVERIFY2(picture || swatch, qPrintable(relative + " " + level.name));
                    QVERIFY(level.icon && !level.icon->isNull());
                }
            }
        }
    }
    // The bank must hold at least 8 models, with enciphered and plain files both present.
    QVERIFY(files >= 8);
    QVERIFY(enciphered >= 1 && enciphered < files);
    // Any message from the store fails the test, which then prints every recorded message.
    QVERIFY2(!loggedStartingWith("Fixtures::"), qPrintable(s_messages.join('\n')));

    // A spot with 16-bit pan and tilt and a pixel bar among them.
    const FixtureMode *spot = m_store->loadFixtureModel("Kestrel Spot 150", "14ch");
    // pairedChannel must find a partner for the index of pan_fine.
    QVERIFY(spot && spot->pairedChannel(spot->channelIndex.value("pan_fine")));
    const FixtureMode *bar = m_store->loadFixtureModel("Luminor Bar 8", "26ch");
    // The matrix mode has 8 columns and 8 MatrixDMX entries.
    QVERIFY(bar && bar->nbColumns == 8 && bar->matrixDmx.size() == 8);
}

QTEST_MAIN(TestFixtureFiles)
#include "tst_fixturefiles.moc"
