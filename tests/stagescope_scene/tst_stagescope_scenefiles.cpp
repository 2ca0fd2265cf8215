// Stagescope's decor objects, groups and list models, and the scene files
// that hold them.

#include "ElementManager.h"
#include "FileManager.h"
#include "GroupeModel.h"
#include "ImportModel.h"
#include "LightManager.h"
#include "SafeFile.h"
#include "TestFiles.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QtTest>

using stagescope::Element;
using stagescope::ElementManager;
using stagescope::FileManager;
using stagescope::Groupe;
using stagescope::GroupeModel;
using stagescope::ImportModel;
using stagescope::LightManager;

namespace {

// The object library as the program sees it from its working folder.
const QString library = QStringLiteral("../Stagescope/elements/objects/");

// The exact first line every writer here puts out. The expected files are built on it and compared
// byte for byte, so a change of quotes, encoding name or line break fails them.
const QByteArray xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The folder where the files of the show opened as "Show" are expected. Every test that saves
// calls openLightShow("Show") first, and init deletes the whole Corvalux_II tree before each test.
QString saveFolder()
{
    return QDir::homePath() + "/Corvalux_II/LightShows/Show/Stagescope/";
}

QStringList entries(const QString &folder)
{
    // Lists files and folders sorted by name, without "." and "..", so whole listings can be
    // compared, including any stray copy a writer leaves.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Collects the program's log lines while it lives.
class MessageLog
{
public:
    // The list is cleared before the handler is installed, so a new log sees only lines from its
    // own lifetime. The list is one shared static, so two logs alive together would share it.
    MessageLog()
    {
        lines().clear();
        // The earlier handler is kept only to be put back; it is not called, so collected messages
        // are not printed while the log lives.
        previous = qInstallMessageHandler(record);
    }
    ~MessageLog() { qInstallMessageHandler(previous); }

    QStringList all() const { return lines(); }
    // Matches the start of a line only, so a known prefix is found even when a path or reason
    // follows it.
    bool contains(const QString &start) const
    {
        for (const QString &line : lines()) {
            if (line.startsWith(start))
                return true;
        }
        return false;
    }

private:
    static QStringList &lines()
    {
        // A message handler is a plain function with no object, so the lines live in this
        // function-local static.
        static QStringList collected;
        return collected;
    }
    // Every message type is kept, as text only; the context is dropped.
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines() << message;
    }

    QtMessageHandler previous;
};

// The nine values of a decor object.
struct Values
{
    // The fields follow the argument order of ElementManager::addElement, the order in which add
    // passes them.
    QString name;
    QVector3D position;
    QVector3D rotation;
    QVector3D rotationGroupe;
    QVector3D scale;
    QColor color;
    QString path;
    QString shortPath;
    QString textureName;
};

Values valuesAt(const ElementManager &elements, int index)
{
    // Reads through the manager's getters one by one, so an index outside the list yields whatever
    // each getter gives for it.
    return {elements.name(index), elements.position(index), elements.rotation(index),
        elements.rotationGroupe(index), elements.scale(index), elements.color(index),
        elements.path(index), elements.shortPath(index), elements.textureName(index)};
}

void add(ElementManager &elements, const Values &v)
{
    elements.addElement(v.name, v.position, v.rotation, v.rotationGroupe, v.scale, v.color, v.path,
        v.shortPath, v.textureName);
}

QString vector(const QVector3D &v)
{
    // Vectors are compared through this text, so two values that print the same compare equal; the
    // six-digit row of objectsRoundTrip_data depends on this.
    return QString("(%1, %2, %3)").arg(v.x()).arg(v.y()).arg(v.z());
}

// One readable line, so that a failed comparison shows what differs.
QString describe(const Values &v)
{
    // An invalid colour is written as "invalid" and a valid one with its alpha, so a dropped alpha
    // or a lost colour shows up in a failed comparison.
    return QStringList {v.name, vector(v.position), vector(v.rotation), vector(v.rotationGroupe),
        vector(v.scale), v.color.isValid() ? v.color.name(QColor::HexArgb) : "invalid", v.path,
        v.shortPath, v.textureName}
        .join(" ; ");
}

// An object of the library read back from the current file format.
Values truss(const QString &name)
{
    // The model path comes back under the library, with ".obj" after the short path. The vectors
    // stay zero, the colour invalid and the texture empty, for callers to set.
    return {name, {}, {}, {}, {}, QColor(), library + "truss/t1.obj", "truss/t1", QString()};
}

QByteArray objectsFile(const QByteArray &objects)
{
    // No line break follows the closing tag, matching the writer's output.
    return xmlDeclaration + "<Scene>\n" + objects + "</Scene>";
}

QByteArray groupsFile(const QByteArray &groups)
{
    // Groups sit two levels deep, each line indented by eight blanks.
    return xmlDeclaration + "<Root>\n    <Groups>\n" + groups + "    </Groups>\n</Root>";
}

QString describe(const stagescope::FixtureRecord &record)
{
    // The id comes first, then the name; the colour keeps its alpha or reads "invalid".
    return QStringList {record.id(), record.name(), vector(record.position()),
        vector(record.rotation()), vector(record.scale()),
        record.color().isValid() ? record.color().name(QColor::HexArgb) : "invalid"}
        .join(" ; ");
}

QStringList placements(const LightManager &lighting)
{
    // Gives one line per record, in the manager's order, so whole lists compare at once.
    QStringList described;
    for (const auto &record : lighting.placements())
        described << describe(*record);
    return described;
}

QByteArray placementsFile(const QByteArray &placements)
{
    return xmlDeclaration + "<Patch>\n" + placements + "</Patch>";
}

// The scene files alike in their failures, with what each one holds.
enum Kind { Objects, Groups, Fixtures };

struct Scene
{
    // One reader and writer serves the three holders below, so a single openLightShow covers every
    // kind.
    FileManager files;
    ElementManager elements;
    GroupeModel groups;
    LightManager lighting;

    void load(Kind kind)
    {
        switch (kind) {
        case Objects:
            // The stem "other" reaches both "objects.xml" and the older "other.ini", as
            // objectsFileChoice shows.
            files.openObj("other", &elements);
            break;
        case Groups:
            files.openGroupe("groups", &groups);
            break;
        case Fixtures:
            files.openAppareils("fixtures", &lighting);
            // The show's fixtures arrive, one light on each placement.
            while (size_t(lighting.getNbLights()) < lighting.placements().size())
                lighting.createLightFromRecord(*lighting.placements()[lighting.getNbLights()]);
            break;
        }
    }
    bool save(Kind kind)
    {
        switch (kind) {
        case Objects:
            return files.saveObj("objects.xml", &elements);
        case Groups:
            return files.saveGroupe("groups.xml", &groups);
        case Fixtures:
            return files.saveAppareils("fixtures.xml", &lighting);
        }
        // Reached only with a value outside the three kinds.
        return false;
    }
    int count(Kind kind) const
    {
        switch (kind) {
        case Objects:
            return elements.getNbElements();
        case Groups:
            return groups.rowCount();
        case Fixtures:
            // Placements are counted here, not lights.
            return int(lighting.placements().size());
        }
        return -1;
    }
    // One item of each kind.
    void fill()
    {
        // Unit scale and a short path, as a real object carries.
        elements.addElement("A", {}, {}, {}, {1, 1, 1}, QColor(), "", "truss/t1", "");
        groups.append(new Groupe("Stage", "a", "A|"));
        lighting.addFixtureRecord("1", "Spot", {1, 2, 3}, {}, {1, 1, 1}, Qt::red);
        // Gives the one placement a light, so it is written when saved.
        lighting.createLightFromRecord(*lighting.placements().front());
    }
};

QString fileName(Kind kind)
{
    // Indexed by the Kind value, so the order must follow the enum: Objects, Groups, Fixtures.
    const char *names[] = {"objects.xml", "groups.xml", "fixtures.xml"};
    return names[kind];
}

QString writeErrorText(Kind kind)
{
    // The start of the line each writer logs when it cannot write its file, in Kind order.
    // writerFailures looks for it with MessageLog::contains.
    const char *texts[] = {" error open saveobj : ", "Stagescope II: save groupe error",
        " error open save appareils : "};
    return texts[kind];
}

// A file of three items, cut off inside the third.
QByteArray truncatedFile(Kind kind)
{
    // Two whole items, then a third that stops inside an attribute name with no closing tags;
    // truncatedFileKept expects the first two to be read.
    switch (kind) {
    case Objects:
        return xmlDeclaration
            + "<Scene>\n"
              "    <Object Path=\"truss/t1\" NameObject=\"A\" Scale=\"1|1|1\"/>\n"
              "    <Object Path=\"truss/t1\" NameObject=\"B\" Scale=\"1|1|1\"/>\n"
              "    <Object Path=\"truss/t1\" NameOb";
    case Groups:
        return xmlDeclaration
            + "<Root>\n    <Groups>\n"
              "        <Group Name=\"A\" ShortCut=\"a\" Objects=\"x|\"/>\n"
              "        <Group Name=\"B\" ShortCut=\"b\" Objects=\"y|\"/>\n"
              "        <Group Name=\"C\" Sho";
    case Fixtures:
        return xmlDeclaration
            + "<Patch>\n"
              "    <Object Id=\"1\" Name=\"A\" Position=\"1|2|3\"/>\n"
              "    <Object Id=\"2\" Name=\"B\" Position=\"1|2|3\"/>\n"
              "    <Object Id=\"3\" Na";
    }
    return QByteArray();
}

// A file of two items and then an element nested far deeper than any real
// file, which a reader stops at as at a break.
QByteArray deepFile(Kind kind, int depth)
{
    // With depth 100,000 the nesting alone is 1.3 million bytes: 600,000 of "<Note>" and 700,000
    // of "</Note>". It follows two whole items, which must still be read.
    const QByteArray nesting = "    <Notes>" + QByteArray("<Note>").repeated(depth)
        + QByteArray("</Note>").repeated(depth) + "</Notes>\n";
    switch (kind) {
    case Objects:
        return objectsFile("    <Object Path=\"truss/t1\" NameObject=\"A\" Scale=\"1|1|1\"/>\n"
                           "    <Object Path=\"truss/t1\" NameObject=\"B\" Scale=\"1|1|1\"/>\n"
            + nesting);
    case Groups:
        return groupsFile("        <Group Name=\"A\" ShortCut=\"a\" Objects=\"x|\"/>\n"
                          "        <Group Name=\"B\" ShortCut=\"b\" Objects=\"y|\"/>\n"
            + nesting);
    case Fixtures:
        return placementsFile("    <Object Id=\"1\" Name=\"A\" Position=\"1|2|3\"/>\n"
                              "    <Object Id=\"2\" Name=\"B\" Position=\"1|2|3\"/>\n"
            + nesting);
    }
    return QByteArray();
}

} // namespace

// QTest::addColumn needs these declared to carry Values and Kind in data rows.
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(Kind)

class TestStagescopeSceneFiles : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase once before everything else, and init before each test function.
    void initTestCase();
    void init();

    void elementList();
    void elementIndexOutsideList();
    void elementHandedToMarkupStaysOwned();

    // Each _data slot fills the rows that its namesake without the suffix runs, once per row.
    void objectsRoundTrip_data();
    void objectsRoundTrip();
    void objectsRead_data();
    void objectsRead();
    void objectsFileChoice();
    void legacyObjects();

    void placementsRoundTrip();
    void placementsRead();
    void legacyPlacements_data();
    void legacyPlacements();

    void groupsRoundTrip();
    void groupMembers_data();
    void groupMembers();
    void groupEdits_data();
    void groupEdits();
    void groupeModelRows();

    void importModel();

    void writerFailures_data();
    void writerFailures();
    void noSaveFolder();
    void truncatedFileKept_data();
    void truncatedFileKept();
};

void TestStagescopeSceneFiles::initTestCase()
{
    // An installation beside the working folder, with one model and one
    // texture in its object library.
    const QString install = QDir::homePath() + "/install";
    // The install's object library holds only t1.obj and wood.png, so any other model a file names
    // is reported missing, as legacyObjects expects.
    QVERIFY(QDir().mkpath(install + "/bin"));
    QVERIFY(writeFile(install + "/Stagescope/elements/objects/truss/t1.obj", "o t1\n"));
    QVERIFY(writeFile(install + "/Stagescope/elements/objects/wood.png", "png"));
    // With bin as the working folder, the relative library path lands in this install.
    QVERIFY(QDir::setCurrent(install + "/bin"));
}

void TestStagescopeSceneFiles::init()
{
    // Each test starts with no save folder and no show files.
    QDir(QDir::homePath() + "/Corvalux_II").removeRecursively();
    // Marks of files that an earlier test read in part.
    for (const QString &name : QStringList {"objects.xml", "groups.xml", "fixtures.xml"})
        SafeFile::noteParsed(saveFolder() + name, true);
}

void TestStagescopeSceneFiles::elementList()
{
    ElementManager elements;
    QCOMPARE(elements.getNbElements(), 0);

    const Values a {"A", {1, 2, 3}, {0, 90, 0}, {0, 0, 45}, {2, 2, 2}, QColor(10, 20, 30, 40),
        "a.obj", "a", "a.png"};
    add(elements, a);
    QCOMPARE(elements.getNbElements(), 1);
    QCOMPARE(describe(valuesAt(elements, 0)), describe(a));
    // The list keeps alpha in memory; the objects file drops it, as the "alpha dropped" row shows.
    QCOMPARE(elements.color(0).alpha(), 40);

    // Names need not be unique.
    Values b = a;
    b.name = "B";
    Values c = a;
    c.name = "C";
    add(elements, b);
    add(elements, c);
    add(elements, c);
    QCOMPARE(elements.getNbElements(), 4);

    // A QPointer turns null only when its object is destroyed, so the check below shows that
    // removal deletes the element at once.
    const QPointer<Element> removed = elements.getElement(1);
    elements.removeElement(1);
    QVERIFY(removed.isNull());
    QCOMPARE(elements.getNbElements(), 3);
    // Later elements move down by one, so the second "C" is now at index 2.
    QCOMPARE(elements.name(0), QString("A"));
    QCOMPARE(elements.name(1), QString("C"));
    QCOMPARE(elements.name(2), QString("C"));

    // The line-based reader's object before any key: zero scale, no colour.
    elements.addEmptyElement();
    QCOMPARE(elements.getNbElements(), 4);
    // Values() means empty text, zero vectors and an invalid colour.
    QCOMPARE(describe(valuesAt(elements, 3)), describe(Values()));
    QVERIFY(!elements.color(3).isValid());
    elements.setScale(3, {1, 1, 1});
    // The setter's value is seen on the Element object that getElement returns.
    QCOMPARE(elements.getElement(3)->scale(), QVector3D(1, 1, 1));

    const QPointer<Element> last = elements.getElement(3);
    // Clearing also deletes each element, as the null pointer shows.
    elements.resetAllElement();
    QCOMPARE(elements.getNbElements(), 0);
    QVERIFY(last.isNull());
    // On an empty list it leaves the list empty.
    elements.onReinit();
    QCOMPARE(elements.getNbElements(), 0);
}

void TestStagescopeSceneFiles::elementIndexOutsideList()
{
    ElementManager elements;
    const Values a {"A", {1, 2, 3}, {0, 90, 0}, {0, 0, 45}, {2, 2, 2}, QColor(10, 20, 30), "a.obj",
        "a", "a.png"};
    add(elements, a);

    // Tests one index below the list, one just past its end and one far beyond. For each, the
    // getters give empty values and null, the setters and removal do nothing, and element 0 stays
    // as it was added.
    for (const int index : {-1, 1, 1000}) {
        QCOMPARE(describe(valuesAt(elements, index)), describe(Values()));
        QVERIFY(!elements.color(index).isValid());
        QCOMPARE(elements.getElement(index), nullptr);

        elements.setName(index, "X");
        elements.setPosition(index, {9, 9, 9});
        elements.setRotation(index, {9, 9, 9});
        elements.setRotationGroupe(index, {9, 9, 9});
        elements.setScale(index, {9, 9, 9});
        elements.setColor(index, Qt::blue);
        elements.setPath(index, "x");
        elements.setShortPath(index, "x");
        elements.setTextureName(index, "x");
        elements.removeElement(index);
        QCOMPARE(elements.getNbElements(), 1);
        QCOMPARE(describe(valuesAt(elements, 0)), describe(a));
    }
}

void TestStagescopeSceneFiles::elementHandedToMarkupStaysOwned()
{
    ElementManager elements;
    elements.addElement("A", {}, {}, {}, {1, 1, 1}, QColor(), "a.obj", "a", QString());
    const QPointer<Element> element = elements.getElement(0);

    QQmlEngine engine;
    engine.rootContext()->setContextProperty("elements", &elements);
    // The object reaches the engine through a method call, and by QML's rule such an object takes
    // JavaScript ownership unless its ownership was set to C++ beforehand.
    QQmlExpression expression(engine.rootContext(), nullptr, "elements.getElement(0).objectName");
    expression.evaluate();
    QVERIFY(!expression.hasError());

    QCOMPARE(QQmlEngine::objectOwnership(element), QQmlEngine::CppOwnership);
    // The engine lets go of the value; its collector must not take the object.
    engine.collectGarbage();
    // Anything the collector handed to deleteLater is deleted here, before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!element.isNull());
    // The manager still lists the same object at index 0.
    QCOMPARE(elements.getElement(0), element.data());
}

void TestStagescopeSceneFiles::objectsRoundTrip_data()
{
    // Each row holds the object saved, the exact attributes its line must have, and the values
    // read back.
    QTest::addColumn<Values>("object");
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<Values>("readBack");

    // The texture's and the model's names are rebuilt from "Path".
    Values described {"Truss 1", {1.5f, 0, -2.25f}, {0, 90, 0}, {}, {1, 1, 1}, QColor(255, 128, 0),
        "elsewhere/model.obj", "truss/t1", "custom.png"};
    Values describedBack = described;
    // Both names are rebuilt from the short path: ".obj" for the model, and ".png" because Texture
    // is "1". The given path and "custom.png" are not kept.
    describedBack.path = library + "truss/t1.obj";
    describedBack.textureName = library + "truss/t1.png";
    QTest::newRow("described object")
        << described
        << QByteArray("Path=\"truss/t1\" NameObject=\"Truss 1\" Texture=\"1\" "
                      "Position=\"1.5|0|-2.25\" Rotation=\"0|90|0\" RotationGroupe=\"0|0|0\" "
                      "Scale=\"1|1|1\" Color=\"255|128|0\"")
        << describedBack;

    Values plain = truss("Plain");
    plain.scale = {1, 1, 1};
    Values plainBack = plain;
    // A missing colour is written as 0|0|0, so it reads back as opaque black.
    plainBack.color = QColor(0, 0, 0);
    QTest::newRow("no colour, no texture")
        << plain
        << QByteArray("Path=\"truss/t1\" NameObject=\"Plain\" Texture=\"0\" Position=\"0|0|0\" "
                      "Rotation=\"0|0|0\" RotationGroupe=\"0|0|0\" Scale=\"1|1|1\" "
                      "Color=\"0|0|0\"")
        << plainBack;

    Values translucent = truss("See-through");
    translucent.color = QColor(10, 20, 30, 40);
    Values translucentBack = translucent;
    // Alpha 40 is not written, so the colour comes back opaque.
    translucentBack.color = QColor(10, 20, 30);
    QTest::newRow("alpha dropped")
        << translucent
        << QByteArray("Path=\"truss/t1\" NameObject=\"See-through\" Texture=\"0\" "
                      "Position=\"0|0|0\" Rotation=\"0|0|0\" RotationGroupe=\"0|0|0\" "
                      "Scale=\"0|0|0\" Color=\"10|20|30\"")
        << translucentBack;

    Values far = truss("Far & \"odd\" <name>");
    far.position = {-0.0f, 1e-7f, 1234567.0f};
    far.rotationGroupe = {-90, 1.0f / 3.0f, 0};
    far.color = QColor(1, 2, 3);
    Values farBack = far;
    // Negative zero is written as "0". 1234567 is written with six significant digits, as
    // "1.23457e+06", and reads back as 1234570. One third reads back as 0.333333.
    farBack.position = {0, 1e-7f, 1234570.0f};
    farBack.rotationGroupe = {-90, 0.333333f, 0};
    // The name's ampersand, quotes and angle brackets are written as entities and read back as
    // they were.
    QTest::newRow("six digits, negative zero, marked-up name")
        << far
        << QByteArray("Path=\"truss/t1\" NameObject=\"Far &amp; &quot;odd&quot; &lt;name&gt;\" "
                      "Texture=\"0\" Position=\"0|1e-07|1.23457e+06\" Rotation=\"0|0|0\" "
                      "RotationGroupe=\"-90|0.333333|0\" Scale=\"0|0|0\" Color=\"1|2|3\"")
        << farBack;
}

void TestStagescopeSceneFiles::objectsRoundTrip()
{
    QFETCH(Values, object);
    QFETCH(QByteArray, attributes);
    QFETCH(Values, readBack);

    Scene scene;
    // Sets the save folder that saveFolder() names.
    scene.files.openLightShow("Show");
    add(scene.elements, object);
    QVERIFY(scene.files.saveObj("objects.xml", &scene.elements));
    QCOMPARE(
        readFile(saveFolder() + "objects.xml"), objectsFile("    <Object " + attributes + "/>\n"));

    ElementManager read;
    // Read into a fresh manager, so its one item can only come from the file.
    scene.files.openObj("other", &read);
    QCOMPARE(read.getNbElements(), 1);
    QCOMPARE(describe(valuesAt(read, 0)), describe(readBack));

    // An empty list leaves a bare root, without a line break after it.
    scene.elements.resetAllElement();
    QVERIFY(scene.files.saveObj("objects.xml", &scene.elements));
    QCOMPARE(readFile(saveFolder() + "objects.xml"), xmlDeclaration + "<Scene/>");
}

void TestStagescopeSceneFiles::objectsRead_data()
{
    // Each row writes one object line after an unknown element, which the reader must pass over.
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<Values>("expected");

    const QByteArray base = "Path=\"truss/t1\" NameObject=\"N\" ";
    Values full = truss("N");
    full.position = {1, 2, 3};
    full.scale = {1, 1, 1};

    // Each lambda copies full and changes only the field its row is about. A position of two or of
    // four numbers is dropped whole, not in part.
    QTest::newRow("two numbers") << base + "Position=\"1|2\" Scale=\"1|1|1\"" << [&] {
        Values v = full;
        v.position = {};
        return v;
    }();
    QTest::newRow("four numbers") << base + "Position=\"1|2|3|4\" Scale=\"1|1|1\"" << [&] {
        Values v = full;
        v.position = {};
        return v;
    }();
    QTest::newRow("no scale: invisible") << base + "Position=\"1|2|3\"" << [&] {
        Values v = full;
        v.scale = {};
        return v;
    }();
    // Each part is read on its own: "a" and the empty part give 0, 1e50 is beyond float and gives
    // 0, and a good part such as 7 is kept.
    QTest::newRow("parts that are no numbers")
        << base + "Position=\"1|2|3\" Scale=\"1|1|1\" Rotation=\"a||7\" RotationGroupe=\"1e50|2|3\""
        << [&] {
               Values v = full;
               v.rotation = {0, 0, 7};
               v.rotationGroupe = {0, 2, 3};
               return v;
           }();
    // Colour parts are clamped to 0..255, so 300 gives 255 and -5 gives 0.
    QTest::newRow("colour clamped")
        << base + "Position=\"1|2|3\" Scale=\"1|1|1\" Color=\"300|-5|7\"" << [&] {
               Values v = full;
               v.color = QColor(255, 0, 7);
               return v;
           }();
    // 12.5 and "x" give 0, and 99999999999 is clamped to 255 like 300.
    QTest::newRow("colour parts that are no integers")
        << base + "Position=\"1|2|3\" Scale=\"1|1|1\" Color=\"12.5|x|99999999999\"" << [&] {
               Values v = full;
               v.color = QColor(0, 0, 255);
               return v;
           }();
    // A colour of two parts leaves the colour invalid; in the next row, any Texture other than "1"
    // adds no texture.
    QTest::newRow("two colour parts")
        << base + "Position=\"1|2|3\" Scale=\"1|1|1\" Color=\"1|2\"" << full;
    QTest::newRow("texture other than 1")
        << base + "Position=\"1|2|3\" Scale=\"1|1|1\" Texture=\"true\"" << full;
    // With no Path, the model path is the library followed by ".obj", and the scale stays zero.
    QTest::newRow("nothing but a name") << QByteArray("NameObject=\"N\"") << [] {
        Values v;
        v.name = "N";
        v.path = library + ".obj";
        return v;
    }();
}

void TestStagescopeSceneFiles::objectsRead()
{
    QFETCH(QByteArray, attributes);
    QFETCH(Values, expected);

    FileManager files;
    files.openLightShow("Show");
    QVERIFY(writeFile(saveFolder() + "objects.xml",
        objectsFile("    <Other/>\n    <Object " + attributes + "/>\n")));
    ElementManager elements;
    files.openObj("other", &elements);
    QCOMPARE(elements.getNbElements(), 1);
    QCOMPARE(describe(valuesAt(elements, 0)), describe(expected));
}

void TestStagescopeSceneFiles::objectsFileChoice()
{
    FileManager files;
    files.openLightShow("Show");
    ElementManager elements;
    // The first line never opens an object, as legacyObjects shows, so "[Legacy]" is the only
    // object here.
    QVERIFY(writeFile(saveFolder() + "other.ini", "header\n[Legacy]\nScale = 1,1,1\n"));

    // Only the older file: read, and the list is added to.
    elements.addElement("Kept", {}, {}, {}, {}, QColor(), "", "", "");
    files.openObj("other", &elements);
    QCOMPARE(elements.getNbElements(), 2);
    QCOMPARE(elements.name(0), QString("Kept"));
    QCOMPARE(elements.name(1), QString("Legacy"));

    // An empty "objects.xml" is chosen all the same, and yields nothing.
    QVERIFY(writeFile(saveFolder() + "objects.xml", ""));
    elements.resetAllElement();
    files.openObj("other", &elements);
    QCOMPARE(elements.getNbElements(), 0);
    // Nothing in it to keep before it is replaced.
    QVERIFY(files.saveObj("objects.xml", &elements));
    // No copy is left beside the empty file; only these two files are listed.
    QCOMPARE(entries(saveFolder()), QStringList({"objects.xml", "other.ini"}));
}

void TestStagescopeSceneFiles::legacyObjects()
{
    FileManager files;
    files.openLightShow("Show");
    // Read as UTF-8, with either line break.
    QVERIFY(writeFile(saveFolder() + "other.ini",
        "[Lost]\n"
        "Position = 9,9,9\n"
        "[Truss 1]\r\n"
        "Object = truss/t1\n"
        "Position = 1,2,3\n"
        "Orientation = 0,90,0\n"
        "Scale = 2,2,2\n"
        "Color = 255,128,0\n"
        "Texture = other/wood.png\n"
        "Weight = 3\n"
        "\n"
        "[Sc\xc3\xa8ne]\r\n"
        "Object = props/chair\r\n"
        "Scale = 1,1\r\n"
        "Color = 1,2\r\n"
        "Texture = other/props/other/cloth.png\r\n"
        "Position=1,2,3\n"));

    ElementManager elements;
    // Started just before the read, so only the read's lines are compared.
    MessageLog log;
    files.openObj("other", &elements);

    // The keys after the file's first line had no object to go to.
    QCOMPARE(elements.getNbElements(), 3);
    // The older format negates z, so 3 comes back as -3. "Orientation" is read as the rotation,
    // and each "other/" piece of a texture path is dropped.
    const Values first {"Truss 1", {1, 2, -3}, {0, 90, 0}, {}, {2, 2, 2}, QColor(255, 128, 0),
        library + "truss/t1.obj", "truss/t1", library + "wood.png"};
    QCOMPARE(describe(valuesAt(elements, 0)), describe(first));
    // The UTF-8 name is kept, "1,1" gives zero scale and "1,2" gives no colour.
    const Values second {QString::fromUtf8("Sc\xc3\xa8ne"), {}, {}, {}, {}, QColor(),
        library + "props/chair.obj", "props/chair", library + "props/cloth.png"};
    QCOMPARE(describe(valuesAt(elements, 1)), describe(second));
    // A key without its blanks is a name line.
    Values third;
    third.name = "Position=1,2,3";
    QCOMPARE(describe(valuesAt(elements, 2)), describe(third));

    // One unknown key, "Weight", then the two files the library lacks. t1.obj and wood.png exist,
    // so they are not reported.
    QCOMPARE(log.all(),
        QStringList(
            {" rien de connu", " le fichier n'existe pas !  \"" + library + "props/chair.obj\"",
                " le fichier n'existe pas !  \"" + library + "props/cloth.png\""}));

    // The older file is never written: the save goes to "objects.xml".
    const QByteArray legacy = readFile(saveFolder() + "other.ini");
    QVERIFY(files.saveObj("objects.xml", &elements));
    QCOMPARE(readFile(saveFolder() + "other.ini"), legacy);
    ElementManager again;
    // With objects.xml present it is read instead of the older file, and z stays -3 as saved.
    files.openObj("other", &again);
    QCOMPARE(again.getNbElements(), 3);
    QCOMPARE(again.position(0), QVector3D(1, 2, -3));
}

void TestStagescopeSceneFiles::placementsRoundTrip()
{
    Scene scene;
    scene.files.openLightShow("Show");
    LightManager &lighting = scene.lighting;

    // No light: no placement is written.
    lighting.addFixtureRecord(
        "1", "Spot", {1, 2, 3}, {0, 45, 0}, {1, 1, 1}, QColor(255, 128, 0, 40));
    QVERIFY(scene.files.saveAppareils("fixtures.xml", &lighting));
    QCOMPARE(readFile(saveFolder() + "fixtures.xml"), xmlDeclaration + "<Patch/>");

    // Three lights and five placements: the first three are written.
    lighting.addFixtureRecord("2", "Wash & \"co\"", {}, {}, {}, QColor());
    lighting.addFixtureRecord("3", "Bar", {-1.5f, 0, 1e-7f}, {0, 0, -90}, {2, 2, 2}, Qt::blue);
    lighting.addFixtureRecord("4", "Spare", {}, {}, {}, QColor());
    lighting.addFixtureRecord("5", "Spare", {}, {}, {}, QColor());
    for (int i = 0; i < 3; ++i)
        lighting.createLightFromRecord(*lighting.placements()[size_t(i)]);
    QVERIFY(scene.files.saveAppareils("fixtures.xml", &lighting));
    // Unlike the objects file, this file negates z, so 3 is written as -3 and 1e-7 as -1e-07.
    // Alpha is dropped, and a missing colour is written as 0|0|0.
    QCOMPARE(readFile(saveFolder() + "fixtures.xml"),
        placementsFile("    <Object Id=\"1\" Name=\"Spot\" Position=\"1|2|-3\" "
                       "Rotation=\"0|45|0\" Scale=\"1|1|1\" Color=\"255|128|0\"/>\n"
                       "    <Object Id=\"2\" Name=\"Wash &amp; &quot;co&quot;\" "
                       "Position=\"0|0|0\" Rotation=\"0|0|0\" Scale=\"0|0|0\" "
                       "Color=\"0|0|0\"/>\n"
                       "    <Object Id=\"3\" Name=\"Bar\" Position=\"-1.5|0|-1e-07\" "
                       "Rotation=\"0|0|-90\" Scale=\"2|2|2\" Color=\"0|0|255\"/>\n"));

    // "fixtures.xml" is read before the older file; positions come back as
    // they were, the colour opaque.
    QVERIFY(writeFile(saveFolder() + "fixtures.ini", "header\n[Old]\nColor = 1,2,3\n"));
    LightManager read;
    // Read into a new manager; the older file's "[Old]" adds nothing, since the XML file is
    // chosen.
    scene.files.openAppareils("fixtures", &read);
    // Reading negates z back, so positions match what was stored.
    QCOMPARE(placements(read),
        QStringList({describe({"Spot", "1", {1, 2, 3}, {0, 45, 0}, {1, 1, 1}, QColor(255, 128, 0)}),
            describe({"Wash & \"co\"", "2", {}, {}, {}, QColor(0, 0, 0)}),
            describe({"Bar", "3", {-1.5f, 0, 1e-7f}, {0, 0, -90}, {2, 2, 2}, Qt::blue})}));
}

void TestStagescopeSceneFiles::placementsRead()
{
    FileManager files;
    files.openLightShow("Show");
    QVERIFY(writeFile(saveFolder() + "fixtures.xml",
        placementsFile("    <Object Id=\"7\" Name=\"Spot\" Position=\"1|2\" Rotation=\"0|45|0\" "
                       "Scale=\"1|1|1|1\" Color=\"300|0|-1\"/>\n"
                       "    <Other Id=\"9\"/>\n"
                       "    <Object Id=\"7\" Name=\"Second\" Position=\"5|5|5\"/>\n"
                       "    <Object Id=\"8\" Name=\"Wash\" Color=\"1|2\"/>\n")));
    LightManager lighting;
    // Position of two numbers and scale of four both read as zero, and colour 300|0|-1 is clamped
    // to 255|0|0. The unknown element is skipped, and Wash's two-part colour stays invalid.
    files.openAppareils("fixtures", &lighting);
    // A second placement of an id is dropped.
    QCOMPARE(placements(lighting),
        QStringList({describe({"Spot", "7", {}, {0, 45, 0}, {}, QColor(255, 0, 0)}),
            describe({"Wash", "8", {}, {}, {}, QColor()})}));
}

void TestStagescopeSceneFiles::legacyPlacements_data()
{
    // Each row holds an older file, the placements it must give and the exact log lines.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("messages");

    const QString rienDeConnu = " rien de connu";
    // Only the first section's placement is kept, every id is empty, and one unknown key is
    // logged.
    QTest::newRow("two fixtures give the first")
        << QByteArray("header\n"
                      "[Spot 1]\n"
                      "Object = moving_head_spot\n"
                      "Position = 1,2,3\n"
                      "Orientation = 0,90,0\n"
                      "Scale = 1,1,1\n"
                      "Weight = 4\n"
                      "Color = 255,0,0\n"
                      "[Spot 2]\r\n"
                      "Position = 4,5,6\r\n"
                      "Color = 0,255,0\r\n")
        << QStringList({describe({"Spot 1", "", {1, 2, -3}, {0, 90, 0}, {1, 1, 1}, Qt::red})})
        << QStringList({rienDeConnu});
    // B takes the position read in A, since it has none of its own.
    QTest::newRow("a fixture without position inherits it")
        << QByteArray("header\n[A]\nPosition = 1,2,3\n[B]\nColor = 0,0,255\n")
        << QStringList({describe({"B", "", {1, 2, -3}, {}, {}, Qt::blue})}) << QStringList();
    // A position of two numbers leaves the earlier position in place; a scale of two numbers gives
    // zero.
    QTest::newRow("two numbers keep the position before")
        << QByteArray("header\n[A]\nPosition = 1,2,3\n[B]\nPosition = 4,5\nScale = 1,1\n"
                      "Color = 0,0,255\n")
        << QStringList({describe({"B", "", {1, 2, -3}, {}, {}, Qt::blue})}) << QStringList();
    QTest::newRow("a colour of two numbers still closes the fixture")
        << QByteArray("header\n[Sc\xc3\xa8ne]\nColor = 1,2\n")
        << QStringList({describe({QString::fromUtf8("Sc\xc3\xa8ne"), "", {}, {}, {}, QColor()})})
        << QStringList();
    // The first line is taken as the header, and without a Color no placement is made; nothing is
    // logged.
    QTest::newRow("no colour, no placement")
        << QByteArray("[A]\n[B]\nPosition = 1,2,3\n") << QStringList() << QStringList();
}

void TestStagescopeSceneFiles::legacyPlacements()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, messages);

    FileManager files;
    files.openLightShow("Show");
    QVERIFY(writeFile(saveFolder() + "fixtures.ini", contents));
    LightManager lighting;
    MessageLog log;
    files.openAppareils("fixtures", &lighting);
    QCOMPARE(placements(lighting), expected);
    // Log lines are compared whole, so an extra message fails the test too.
    QCOMPARE(log.all(), messages);
}

void TestStagescopeSceneFiles::groupsRoundTrip()
{
    Scene scene;
    scene.files.openLightShow("Show");
    scene.groups.append(new Groupe("Stage", "a", "Truss 1|Spot 3|"));
    // An empty shortcut and an empty member list are written as empty attributes.
    scene.groups.append(new Groupe("Empty & \"odd\"", "", ""));
    QVERIFY(scene.files.saveGroupe("groups.xml", &scene.groups));
    QCOMPARE(readFile(saveFolder() + "groups.xml"),
        groupsFile("        <Group Name=\"Stage\" ShortCut=\"a\" Objects=\"Truss 1|Spot 3|\"/>\n"
                   "        <Group Name=\"Empty &amp; &quot;odd&quot;\" ShortCut=\"\" "
                   "Objects=\"\"/>\n"));

    // Read behind the groups already there.
    GroupeModel read;
    // Read groups are appended behind "Before".
    read.append(new Groupe("Before", "z", "x|"));
    scene.files.openGroupe("groups", &read);
    QCOMPARE(read.rowCount(), 3);
    QCOMPARE(read.getNameGroupe(0), QString("Before"));
    QCOMPARE(read.getNameGroupe(1), QString("Stage"));
    QCOMPARE(read.getShortcutGroupe(1), QString("a"));
    QCOMPARE(read.getListenameGroupe(1), QString("Truss 1|Spot 3|"));
    QCOMPARE(read.getNameGroupe(2), QString("Empty & \"odd\""));

    // No file: nothing, and nothing said.
    QFile::remove(saveFolder() + "groups.xml");
    MessageLog log;
    scene.files.openGroupe("groups", &read);
    QCOMPARE(read.rowCount(), 3);
    QVERIFY(log.all().isEmpty());
}

void TestStagescopeSceneFiles::groupMembers_data()
{
    // getChildIndex returns the member at that position in the "|"-separated list of the first
    // group with that exact name, or empty text.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("member");

    QTest::newRow("first") << 0 << "Stage"
                           << "Truss 1";
    QTest::newRow("second") << 1 << "Stage"
                            << "Spot 3";
    // The trailing "|" leaves an empty third piece.
    QTest::newRow("after the last separator") << 2 << "Stage"
                                              << "";
    QTest::newRow("past the end") << 5 << "Stage"
                                  << "";
    QTest::newRow("negative") << -1 << "Stage"
                              << "";
    QTest::newRow("no such group") << 0 << "Nobody"
                                   << "";
    QTest::newRow("name is exact") << 0 << "stage"
                                   << "";
    QTest::newRow("group without members") << 0 << "Empty"
                                           << "";
}

void TestStagescopeSceneFiles::groupMembers()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, member);

    GroupeModel model;
    model.append(new Groupe("Empty", "e", ""));
    model.append(new Groupe("Stage", "a", "Truss 1|Spot 3|"));
    // A later group of the same name is never reached.
    model.append(new Groupe("Stage", "b", "Other|"));
    QCOMPARE(model.getChildIndex(index, name), member);
}

void TestStagescopeSceneFiles::groupEdits_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");

    const QString stage = "Truss 1|Spot 3|";
    QTest::newRow("add a member") << stage << true << "Spot 4"
                                  << "Truss 1|Spot 3|Spot 4|";
    QTest::newRow("add one already there") << stage << true << "Spot 3" << stage;
    // Adding is skipped when the name appears anywhere in the list text, so "Spot" inside "Spot 3"
    // blocks it.
    QTest::newRow("add a piece of a member") << stage << true << "Spot" << stage;
    // An empty list gets the name and a separator.
    QTest::newRow("add to none") << "" << true << "Spot"
                                 << "Spot|";
    QTest::newRow("remove a member") << stage << false << "Spot 3"
                                     << "Truss 1|";
    // Every "Spot 3|" in the text is removed, even one joined to "X".
    QTest::newRow("remove every occurrence") << "XSpot 3|Spot 3|" << false << "Spot 3"
                                             << "X";
    QTest::newRow("remove one not there") << stage << false << "Spot 4" << stage;
}

void TestStagescopeSceneFiles::groupEdits()
{
    QFETCH(QString, members);
    QFETCH(bool, adding);
    QFETCH(QString, name);
    QFETCH(QString, result);

    Groupe groupe("Stage", "a", members);
    if (adding)
        groupe.ajouterObject(name);
    else
        groupe.retirerObject(name);
    QCOMPARE(groupe.listeObjectsName(), result);
    // vider empties the list to empty text, whatever it held.
    groupe.vider();
    QCOMPARE(groupe.listeObjectsName(), QString());
}

void TestStagescopeSceneFiles::groupeModelRows()
{
    GroupeModel model;
    // The tester checks the model's rows and signals after each change and fails the test on any
    // breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // "type" gives the group's name and "shortcut" its shortcut.
    QCOMPARE(model.roleNames(),
        (QHash<int, QByteArray> {{Qt::UserRole + 1, "type"}, {Qt::UserRole + 2, "shortcut"}}));

    model.append(new Groupe("B", "b", "Truss 1|Spot 3|"));
    // Rows outside the model are clamped into it.
    model.insert(-3, new Groupe("A", "a", ""));
    // 99 with two rows goes to row 2, the end.
    model.insert(99, new Groupe("D", "d", ""));
    model.insert(2, new Groupe("C", "c", ""));
    QCOMPARE(inserted.size(), 4);
    // mid(1) drops the parent index, leaving the first and last rows: the insert at -3 landed at
    // 0.
    QCOMPARE(inserted.at(1).mid(1), QVariantList({0, 0}));
    QCOMPARE(inserted.at(2).mid(1), QVariantList({2, 2}));
    // C at row 2 pushes D to row 3.
    QCOMPARE(inserted.at(3).mid(1), QVariantList({2, 2}));
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row), GroupeModel::TypeRole).toString();
    QCOMPARE(names, QStringList({"A", "B", "C", "D"}));
    QCOMPARE(model.data(model.index(1), GroupeModel::ShortcutRole), QVariant("b"));
    QCOMPARE(model.findGroupe("C"), 2);
    // The name lookup is case-exact.
    QCOMPARE(model.findGroupe("c"), -1);

    // The length of "Truss 1|Spot 3|", not its number of members.
    QCOMPARE(model.getNbElement(1), 15);
    {
        MessageLog log;
        QCOMPARE(model.getElement(1), QString("Truss 1|Spot 3|"));
        QCOMPARE(model.getElement(4), QString());
        // getElement(1) logs the list in quotes; getElement(4) returns empty text and logs
        // nothing.
        QCOMPARE(log.all(), QStringList({"\"Truss 1|Spot 3|\""}));
    }

    // Outside the rows and roles.
    QVERIFY(!model.data(model.index(1), Qt::UserRole + 3).isValid());
    QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());
    QVERIFY(!model.data(model.index(4, 0), GroupeModel::TypeRole).isValid());
    for (const int row : {-1, 4}) {
        QCOMPARE(model.getNameGroupe(row), QString());
        QCOMPARE(model.getShortcutGroupe(row), QString());
        QCOMPARE(model.getListenameGroupe(row), QString());
        QCOMPARE(model.getNbElement(row), 0);
        QCOMPARE(model.getGroupe(row), nullptr);
        // removeAt outside the rows announces no removal, as counted below.
        model.removeAt(row);
    }
    QCOMPARE(removed.size(), 0);
    QCOMPARE(model.rowCount(), 4);

    // A removed group is destroyed.
    const QPointer<Groupe> b = model.getGroupe(1);
    model.removeAt(1);
    QVERIFY(b.isNull());
    QCOMPARE(removed.size(), 1);
    // Only row 1 is removed, and C moves up into it.
    QCOMPARE(removed.first().mid(1), QVariantList({1, 1}));
    QCOMPARE(model.getNameGroupe(1), QString("C"));
}

void TestStagescopeSceneFiles::importModel()
{
    ImportModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray> {{Qt::UserRole + 1, "type"}}));

    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.data(model.index(0), ImportModel::TypeRole).isValid());
    // Clearing an empty model announces no removal.
    model.clear();
    QCOMPARE(aboutToRemove.size(), 0);

    model.append("a");
    model.append("b");
    // Duplicate entries are kept.
    model.append("b");
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(1), ImportModel::TypeRole), QVariant("b"));
    QCOMPARE(model.data(model.index(2), ImportModel::TypeRole), QVariant("b"));
    QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());
    QVERIFY(!model.data(model.index(1), Qt::UserRole + 3).isValid());
    QVERIFY(!model.data(model.index(3, 0), ImportModel::TypeRole).isValid());

    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(aboutToRemove.size(), 1);
    // One announcement covers rows 0 to 2.
    QCOMPARE(aboutToRemove.first().mid(1), QVariantList({0, 2}));

    // Rows outside the list: clamped when inserting, ignored when removing.
    inserted.clear();
    model.insert(5, "end");
    model.insert(-2, "start");
    model.insert(1, "middle");
    // 5 on an empty list goes to 0, -2 also to 0, and 1 lands between, giving start, middle, end.
    QCOMPARE(inserted.at(0).mid(1), QVariantList({0, 0}));
    QCOMPARE(inserted.at(1).mid(1), QVariantList({0, 0}));
    QCOMPARE(inserted.at(2).mid(1), QVariantList({1, 1}));
    aboutToRemove.clear();
    // 3 is past the last row and -1 before the first, so neither announces a removal.
    model.removeAt(3);
    model.removeAt(-1);
    QCOMPARE(aboutToRemove.size(), 0);
    model.removeAt(1);
    QCOMPARE(aboutToRemove.size(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0), ImportModel::TypeRole), QVariant("start"));
    QCOMPARE(model.data(model.index(1), ImportModel::TypeRole), QVariant("end"));
}

void TestStagescopeSceneFiles::writerFailures_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("folderInPlace");

    // Each kind fails in two ways: no save folder at all, or a folder where the file should go.
    QTest::newRow("objects, save folder removed") << Objects << false;
    QTest::newRow("objects, a folder in the file's place") << Objects << true;
    QTest::newRow("groups, save folder removed") << Groups << false;
    QTest::newRow("groups, a folder in the file's place") << Groups << true;
    QTest::newRow("placements, save folder removed") << Fixtures << false;
    QTest::newRow("placements, a folder in the file's place") << Fixtures << true;
}

void TestStagescopeSceneFiles::writerFailures()
{
    QFETCH(Kind, kind);
    QFETCH(bool, folderInPlace);

    Scene scene;
    scene.files.openLightShow("Show");
    // Filled before the folder is broken, so each writer has one item to write.
    scene.fill();
    const QString path = saveFolder() + fileName(kind);
    if (folderInPlace) {
        QVERIFY(QDir().mkpath(path + "/inside"));
    } else {
        QVERIFY(QDir(saveFolder()).removeRecursively());
    }

    MessageLog log;
    QVERIFY(!scene.save(kind));
    // On failure the whole log is printed, to show what was said instead.
    QVERIFY2(log.contains(writeErrorText(kind)), qPrintable(log.all().join('\n')));
    if (folderInPlace) {
        // The folder in the file's place stays with its content, and nothing else appears beside
        // it.
        QVERIFY(QFileInfo(path + "/inside").isDir());
        QCOMPARE(entries(saveFolder()), QStringList({fileName(kind)}));
    } else {
        // The writer does not recreate the removed folder.
        QVERIFY(!QFileInfo::exists(saveFolder()));
    }
}

void TestStagescopeSceneFiles::noSaveFolder()
{
    // The working folder holds files of the same names, which must stay out
    // of reach before a show is opened.
    const QString work = QDir::currentPath();
    QVERIFY(writeFile(work + "/objects.xml", objectsFile("    <Object NameObject=\"W\"/>\n")));
    QVERIFY(writeFile(work + "/other.ini", "header\n[W]\n"));
    QVERIFY(writeFile(work + "/groups.xml", groupsFile("        <Group Name=\"W\"/>\n")));
    QVERIFY(writeFile(work + "/fixtures.xml", placementsFile("    <Object Id=\"W\"/>\n")));
    QVERIFY(writeFile(work + "/fixtures.ini", "header\n[W]\nColor = 1,2,3\n"));
    const QStringList before = entries(work);
    const QByteArray objects = readFile(work + "/objects.xml");

    Scene scene;
    // No show is open, so the save path is empty.
    QCOMPARE(scene.files.getPathSave(), QString());
    for (const Kind kind : {Objects, Groups, Fixtures}) {
        scene.load(kind);
        // None of the working folder's files is read.
        QCOMPARE(scene.count(kind), 0);
    }
    scene.fill();
    for (const Kind kind : {Objects, Groups, Fixtures})
        QVERIFY(!scene.save(kind));
    // Nothing is added to or changed in the working folder.
    QCOMPARE(entries(work), before);
    QCOMPARE(readFile(work + "/objects.xml"), objects);

    // Removed so later tests do not find these files in the working folder.
    for (const QString &name : before)
        QVERIFY(QFile::remove(work + "/" + name));
}

void TestStagescopeSceneFiles::truncatedFileKept_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("original");
    QTest::newRow("objects") << Objects << truncatedFile(Objects);
    QTest::newRow("groups") << Groups << truncatedFile(Groups);
    QTest::newRow("placements") << Fixtures << truncatedFile(Fixtures);
    // 100,000 levels of nesting after two whole items.
    QTest::newRow("objects nested 100,000 deep") << Objects << deepFile(Objects, 100000);
    QTest::newRow("groups nested 100,000 deep") << Groups << deepFile(Groups, 100000);
    QTest::newRow("placements nested 100,000 deep") << Fixtures << deepFile(Fixtures, 100000);
}

void TestStagescopeSceneFiles::truncatedFileKept()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, original);

    Scene scene;
    scene.files.openLightShow("Show");
    const QString path = saveFolder() + fileName(kind);
    QVERIFY(writeFile(path, original));

    // What came before the break is used.
    scene.load(kind);
    // Two items are read and the third is lost.
    QCOMPARE(scene.count(kind), 2);

    MessageLog log;
    // The save succeeds and first keeps the old bytes aside.
    QVERIFY(scene.save(kind));
    const QStringList copies
        = QDir(saveFolder()).entryList({fileName(kind) + ".broken-*"}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    // The copy is named after the file, followed by ".broken-", eight digits, a dash and six
    // digits, with nothing after.
    QVERIFY(QRegularExpression(
        "^" + QRegularExpression::escape(fileName(kind)) + "\\.broken-\\d{8}-\\d{6}$")
                .match(copies.first())
                .hasMatch());
    // The copy holds the file exactly as written above.
    QCOMPARE(readFile(saveFolder() + copies.first()), original);
    QVERIFY2(log.contains("SafeFile::keepBrokenCopy : Broken file kept as"),
        qPrintable(log.all().join('\n')));

    // The new file holds the two items; the next save makes no second copy.
    Scene reread;
    reread.files.openLightShow("Show");
    reread.load(kind);
    // The new file reads back whole, with both items.
    QCOMPARE(reread.count(kind), 2);
    QVERIFY(scene.save(kind));
    // Only the first copy remains, though this scene also read the broken file.
    QCOMPARE(QDir(saveFolder()).entryList({fileName(kind) + ".broken-*"}, QDir::Files), copies);
}

QTEST_MAIN(TestStagescopeSceneFiles)
#include "tst_stagescope_scenefiles.moc"
