// The renderer's native types without a display: the OBJ loader, the
// procedural geometries, the data and gobo textures and their markup
// wrappers.
#include "BoxGeometry.h"
#include "CubeGeometry.h"
#include "CustomGeometry.h"
#include "EffectTexture.h"
#include "GobosTexture.h"
#include "Line3dGeometry.h"
#include "MatrixGeometry.h"
#include "ModelKey.h"
#include "ObjGeometry.h"
#include "RenderTypes.h"
#include "TestTexture.h"
#include "ViewPicker.h"

#include <ModelCipher.h>

#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QVector2D>
#include <QtTest>

#include <QtQuick3D/private/qquick3dviewport_p.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

using namespace stagescope;

namespace {

// Loads the renderer's native types with no display and checks their output byte by byte. OBJ
// tests write enciphered text into a temporary directory, load it through ObjGeometry and read the
// packed floats back with the small readers below. Later groups check the procedural geometries, a
// picker that takes turns with frames, the effect, test and gobo data textures, and two QML
// wrappers. A message handler installed in initTestCase collects every log line into s_messages;
// init clears that list and resets the model key before each test, so logged() sees only the
// running test's output and no key change leaks into the next test. initTestCase also registers
// the render types from a settings file and creates the QML engine that the wrapper tests need.
QStringList s_messages;
QtMessageHandler s_previousHandler = nullptr;

// Records each message, then forwards it to the handler that was installed before, so the output
// still reaches the usual sink while tests can search it.
void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_messages << message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// Substring search over every collected message. With nothing logged since init it returns false.
bool logged(const QString &part)
{
    for (const QString &message : s_messages)
        if (message.contains(part))
            return true;
    return false;
}

// Reads through memcpy rather than a cast, so an unaligned offset into the byte array is fine. The
// caller must keep offset + 4 within data.
float floatAt(const QByteArray &data, qsizetype offset)
{
    float value = 0;
    std::memcpy(&value, data.constData() + offset, sizeof value);
    return value;
}

// Three consecutive floats at offset, +4 and +8, the layout of a position or normal in the vertex
// buffers.
QVector3D vec3At(const QByteArray &data, qsizetype offset)
{
    return QVector3D(floatAt(data, offset), floatAt(data, offset + 4), floatAt(data, offset + 8));
}

QVector2D vec2At(const QByteArray &data, qsizetype offset)
{
    return QVector2D(floatAt(data, offset), floatAt(data, offset + 4));
}

// Texel index to bytes for RGBA32F: 16 bytes per texel, so texel 13 starts at byte 208 and its w
// float at byte 220.
QVector4D texelAt(const QByteArray &data, qsizetype texel)
{
    const qsizetype offset = texel * 16;
    return QVector4D(vec3At(data, offset), floatAt(data, offset + 12));
}

// Distance compare for values computed with trigonometry, where an exact QCOMPARE would fail on
// the last bits.
bool near(const QVector3D &a, const QVector3D &b, float tolerance = 1e-4f)
{
    return (a - b).length() <= tolerance;
}

// Enciphers with SHA-1 integrity, the form the loader accepts. The default key is the compiled
// one, which init restores before every test.
QByteArray encipher(const QByteArray &plain, quint64 key = kCompiledModelKey)
{
    ModelCipher cipher(key);
    cipher.setIntegrity(ModelCipher::IntegritySha1);
    return cipher.encipherBytes(plain);
}

// Byte offset of the first attribute with this semantic, or -1 if there is none; geometryLayouts
// uses -1 to mean the geometry carries no texture coordinate.
int attributeOffset(
    const QQuick3DGeometry &geometry, QQuick3DGeometry::Attribute::Semantic semantic)
{
    for (int i = 0; i < geometry.attributeCount(); ++i)
        if (geometry.attribute(i).semantic == semantic)
            return geometry.attribute(i).offset;
    return -1;
}

// Stands in for the scene controller, which hands the gobo atlas over.
class SceneStandIn : public QObject
{
    Q_OBJECT
public:
    // The image returned when a wrapper asks theScene for its gobos; tests set it before invoking
    // the wrapper.
    QImage atlas;
    Q_INVOKABLE QImage getAllGobos() const { return atlas; }
};

// A picker whose pick can be held up, as a pick of a large scene takes its
// time.
class HeldPicker : public stagescope::ViewPicker
{
public:
    // Runs inside pickInView before the base pick, on whichever thread picks, so a test can hold a
    // pick open while another thread starts a frame.
    std::function<void()> whilePicking;

protected:
    // Calls the hook, if set, then delegates to the real pick.
    QQuick3DPickResult pickInView(float x, float y) override
    {
        if (whilePicking)
            whilePicking();
        return ViewPicker::pickInView(x, y);
    }
};

} // namespace

class TestStagescopeRender : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: creates the directory, installs the collector, registers the types and builds the
    // engine.
    void initTestCase();
    // Runs before each test function and each data row.
    void init();
    void cleanupTestCase();

    // OBJ model loader.
    void faces_data();
    void faces();
    void vertexLayout();
    void indicesOutsideTheirLists_data();
    void indicesOutsideTheirLists();
    void sizeAndCentre_data();
    void sizeAndCentre();
    void unreadableModelsLoadEmpty_data();
    void unreadableModelsLoadEmpty();
    void samePathDoesNotReload();
    void missingFileKeepsTheLastModel();
    void modelKeySetting_data();
    void modelKeySetting();

    // Procedural geometries.
    void geometryLayouts_data();
    void geometryLayouts();
    void beamCone();
    void ledBarBeam();
    void shapelessPropertiesChangeNothing();
    void axisLine();
    void wireBox();
    void texturedPlane();

    // Picking beside the render thread.
    void picksAndFramesTakeTurns_data();
    void picksAndFramesTakeTurns();

    // Data textures.
    void effectTextureStartsAtRest();
    void effectTextureSize();
    void effectWritesWaitForRefresh();
    void effectWritesOutsideAreIgnored_data();
    void effectWritesOutsideAreIgnored();
    void colourChangeAndRandomize();
    void testTexture();
    void gobosTexture();

    // Markup wrappers.
    void wrappersLoadWithoutWarnings();
    void effectWrapperPicksTheVectorForm();
    void gobosWrapperRefreshesFromTheScene();

private:
    // Writes bytes to a file of that name in m_dir and returns its path, or an empty string on
    // failure.
    QString writeModel(const QByteArray &bytes, const QString &name = QStringLiteral("model.obj"));
    // Creates a QML object from a resource URL; the caller owns the result.
    QObject *createWrapper(const QString &file);

    // Lives for the whole run; rows reuse file names, so each write replaces the previous file.
    QTemporaryDir m_dir;
    // Owned here and deleted in cleanupTestCase.
    QQmlEngine *m_engine = nullptr;
    // Exposed to QML as theScene for the gobos wrapper.
    SceneStandIn m_scene;
};

void TestStagescopeRender::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Installed before registration so that any message registration prints is collected as well.
    s_previousHandler = qInstallMessageHandler(collectMessages);

    // The key is read once, when the types are registered.
    const QString keys = m_dir.filePath("registered.ini");
    QFile file(keys);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Keys]\nModelKey=0x0102030405060708\n");
    file.close();
    // Reads the key from this file and sets it for ObjGeometry.
    registerRenderTypes(keys);
    // 0x0102030405060708 differs from the compiled key, so this shows the file value was used.
    QCOMPARE(ObjGeometry::modelKey(), quint64(0x0102030405060708ULL));

    m_engine = new QQmlEngine;
    m_engine->rootContext()->setContextProperty("theScene", &m_scene);
}

void TestStagescopeRender::init()
{
    // initTestCase and modelKeySetting install other keys; without this reset, encipher's default
    // key would no longer match the loader's.
    ObjGeometry::setModelKey(kCompiledModelKey);
    // Starts each test with an empty log, so logged() only sees what this test caused.
    s_messages.clear();
}

void TestStagescopeRender::cleanupTestCase()
{
    // Deleted while the collector is still installed, so messages printed during engine teardown
    // are still caught.
    delete m_engine;
    qInstallMessageHandler(s_previousHandler);
}

QString TestStagescopeRender::writeModel(const QByteArray &bytes, const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A failed open or a short write yields an empty path, which the calling test then loads.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// ---- OBJ model loader ----------------------------------------------------

void TestStagescopeRender::faces_data()
{
    // faces is appended after a fixed header of five positions, one coordinate and one normal.
    QTest::addColumn<QByteArray>("faces");
    // Vertices written to the buffer: three for each triangle emitted.
    QTest::addColumn<int>("vertices");
    // Faces counted as read, which can differ from the triangles kept.
    QTest::addColumn<int>("nbFaces");
    // Coordinate expected on every emitted vertex; an empty vector where no texture index is
    // given.
    QTest::addColumn<QVector2D>("uv");

    const QVector2D coordinate(0.25f, 0.5f);
    // One triangle: 3 vertices, 1 face, coordinate (0.25, 0.5) from the single vt.
    QTest::newRow("triangle") << QByteArray("f 1/1/1 2/1/1 3/1/1") << 3 << 1 << coordinate;
    // A quad becomes a fan of two triangles (6 vertices) but still counts as one face.
    QTest::newRow("quad: two triangles, one face")
        << QByteArray("f 1/1/1 2/1/1 3/1/1 4/1/1") << 6 << 1 << coordinate;
    // Five corners fan into three triangles, 9 vertices, one face.
    QTest::newRow("pentagon: a fan of three")
        << QByteArray("f 1/1/1 2/1/1 3/1/1 4/1/1 5/1/1") << 9 << 1 << coordinate;
    // With an empty texture slot the vertices are still written, with a zero coordinate.
    QTest::newRow("no texture index") << QByteArray("f 1//1 2//1 3//1") << 3 << 1 << QVector2D();
    // Without normals no triangle is written, but the face is still counted.
    QTest::newRow("positions only") << QByteArray("f 1 2 3") << 0 << 1 << QVector2D();
    QTest::newRow("no normal") << QByteArray("f 1/1 2/1 3/1") << 0 << 1 << QVector2D();
    // Fewer than three corners is no face at all.
    QTest::newRow("two corners") << QByteArray("f 1/1/1 2/1/1") << 0 << 0 << QVector2D();
    // Two triangles, 6 vertices, two faces.
    QTest::newRow("two faces") << QByteArray("f 1/1/1 2/1/1 3/1/1\nf 1/1/1 3/1/1 4/1/1") << 6 << 2
                               << coordinate;
    // A corner without a normal drops its triangle whole: the others keep
    // their place in the list.
    QTest::newRow("quad with one bare corner")
        << QByteArray("f 1/1/1 2/1/1 3/1/1 4\nf 1/1/1 2/1/1 5/1/1") << 6 << 2 << coordinate;
    // The double space yields an empty first corner, which has no normal, so the triangle is
    // dropped while the face is counted.
    QTest::newRow("two spaces make an empty corner")
        << QByteArray("f  1/1/1 2/1/1 3/1/1") << 0 << 1 << QVector2D();
    // A trailing carriage return must not spoil the last normal index.
    QTest::newRow("carriage returns")
        << QByteArray("f 1/1/1 2/1/1 3/1/1\r\n") << 3 << 1 << coordinate;
    // Comments, object, group, material and smoothing lines are skipped without effect.
    QTest::newRow("other statements")
        << QByteArray("# a comment\no body\ng part\nusemtl metal\ns 1\n\nf 1/1/1 2/1/1 3/1/1") << 3
        << 1 << coordinate;
    // Only a lowercase f starts a face; uppercase F is ignored.
    QTest::newRow("keys are case-sensitive")
        << QByteArray("F 1/1/1 2/1/1 3/1/1") << 0 << 0 << QVector2D();
}

void TestStagescopeRender::faces()
{
    QFETCH(QByteArray, faces);
    QFETCH(int, vertices);
    QFETCH(int, nbFaces);
    QFETCH(QVector2D, uv);

    // Every corner names normal 1, so each emitted vertex must carry (0, 0, 1).
    const QByteArray text
        = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nvt 0.25 0.5\nvn 0 0 1\n" + faces + "\n";
    ObjGeometry geometry;
    geometry.setPath(writeModel(encipher(text)));
    QCOMPARE(geometry.nbFaces(), nbFaces);
    const QByteArray data = geometry.vertexData();
    // kStride bytes per vertex; vertexLayout checks that it is 32, which the literal offsets below
    // rely on.
    QCOMPARE(data.size(), vertices * ObjGeometry::kStride);
    for (int i = 0; i < vertices; ++i) {
        // Normal at byte 12 and coordinate at byte 24 of each vertex.
        QCOMPARE(vec3At(data, i * 32 + 12), QVector3D(0, 0, 1));
        QCOMPARE(vec2At(data, i * 32 + 24), uv);
    }
}

void TestStagescopeRender::vertexLayout()
{
    // The third corner pairs coordinate 1 with normal 2, so the three indices must be resolved in
    // their own lists.
    const QByteArray text = "v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0.1 0.2\nvt 0.3 0.4\nvn 0 0 1\n"
                            "vn 0 1 0\nf 1/1/1 2/2/2 3/1/2\n";
    ObjGeometry geometry;
    geometry.setPath(writeModel(encipher(text)));

    QCOMPARE(geometry.stride(), 32);
    QCOMPARE(geometry.primitiveType(), QQuick3DGeometry::PrimitiveType::Triangles);
    // Exactly three attributes: position, normal and coordinate.
    QCOMPARE(geometry.attributeCount(), 3);
    QCOMPARE(attributeOffset(geometry, QQuick3DGeometry::Attribute::PositionSemantic), 0);
    QCOMPARE(attributeOffset(geometry, QQuick3DGeometry::Attribute::NormalSemantic), 12);
    QCOMPARE(attributeOffset(geometry, QQuick3DGeometry::Attribute::TexCoord0Semantic), 24);
    for (int i = 0; i < geometry.attributeCount(); ++i)
        QCOMPARE(geometry.attribute(i).componentType, QQuick3DGeometry::Attribute::F32Type);

    // The second vertex: its own position, normal and coordinate (v not
    // flipped), at offsets 0, 12 and 24 of its 32 bytes.
    const QByteArray data = geometry.vertexData();
    // 3 vertices × 32 bytes = 96.
    QCOMPARE(data.size(), 96);
    QCOMPARE(vec3At(data, 32), QVector3D(4, 5, 6));
    QCOMPARE(vec3At(data, 32 + 12), QVector3D(0, 1, 0));
    QCOMPARE(vec2At(data, 32 + 24), QVector2D(0.3f, 0.4f));
    QCOMPARE(vec3At(data, 64), QVector3D(7, 8, 9));
    QCOMPARE(vec2At(data, 64 + 24), QVector2D(0.1f, 0.2f));
    // Bounds come from the positions: (1,2,3) to (7,8,9).
    QCOMPARE(geometry.boundsMin(), QVector3D(1, 2, 3));
    QCOMPARE(geometry.boundsMax(), QVector3D(7, 8, 9));
}

void TestStagescopeRender::indicesOutsideTheirLists_data()
{
    // corner replaces the first corner of a triangle whose other corners are 1/1/1.
    QTest::addColumn<QByteArray>("corner");
    // An out-of-range index zeroes only that attribute; the others keep their values.
    QTest::addColumn<QVector3D>("position");
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<QVector2D>("uv");

    const QVector3D p(1, 2, 3), n(0, 0, 1);
    const QVector2D t(0.5f, 0.25f);
    QTest::newRow("all inside") << QByteArray("1/1/1") << p << n << t;
    // Index 0 is before the first entry, since OBJ counts from 1.
    QTest::newRow("position 0") << QByteArray("0/1/1") << QVector3D() << n << t;
    // A negative index is not read from the end of the list here; it gives zero.
    QTest::newRow("position negative") << QByteArray("-1/1/1") << QVector3D() << n << t;
    // Only one position exists, so 2 is past the end.
    QTest::newRow("position past the list") << QByteArray("2/1/1") << QVector3D() << n << t;
    // A value too large for the parsed integer also gives zero.
    QTest::newRow("position too large for a number")
        << QByteArray("99999999999/1/1") << QVector3D() << n << t;
    QTest::newRow("normal 0") << QByteArray("1/1/0") << p << QVector3D() << t;
    QTest::newRow("normal negative") << QByteArray("1/1/-3") << p << QVector3D() << t;
    QTest::newRow("normal past the list") << QByteArray("1/1/2") << p << QVector3D() << t;
    QTest::newRow("texture past the list") << QByteArray("1/2/1") << p << n << QVector2D();
    QTest::newRow("texture 0") << QByteArray("1/0/1") << p << n << QVector2D();
    // A word where a number belongs gives zero, as for a missing entry.
    QTest::newRow("texture not a number") << QByteArray("1/x/1") << p << n << QVector2D();
}

void TestStagescopeRender::indicesOutsideTheirLists()
{
    QFETCH(QByteArray, corner);
    QFETCH(QVector3D, position);
    QFETCH(QVector3D, normal);
    QFETCH(QVector2D, uv);

    // One entry per list: any other index would read outside it.
    const QByteArray text = "v 1 2 3\nvt 0.5 0.25\nvn 0 0 1\nf " + corner + " 1/1/1 1/1/1\n";
    ObjGeometry geometry;
    geometry.setPath(writeModel(encipher(text)));
    const QByteArray data = geometry.vertexData();
    // The triangle is kept: unlike a missing normal field in faces, an index that is present but
    // out of range keeps the vertex with a zeroed attribute.
    QCOMPARE(data.size(), 96);
    QCOMPARE(vec3At(data, 0), position);
    QCOMPARE(vec3At(data, 12), normal);
    QCOMPARE(vec2At(data, 24), uv);
}

void TestStagescopeRender::sizeAndCentre_data()
{
    // Lines of positions alone; size is max − min and centre is the midpoint.
    QTest::addColumn<QByteArray>("positions");
    QTest::addColumn<QVector3D>("size");
    QTest::addColumn<QVector3D>("center");
    QTest::addColumn<QVector3D>("minimum");

    // A single position has zero size and is its own centre.
    QTest::newRow("one position, no faces")
        << QByteArray("v 1 2 3") << QVector3D() << QVector3D(1, 2, 3) << QVector3D(1, 2, 3);
    // From (−1,0,2) to (3,4,6): size (4,4,4), centre (1,2,4).
    QTest::newRow("two positions") << QByteArray("v -1 0 2\nv 3 4 6") << QVector3D(4, 4, 4)
                                   << QVector3D(1, 2, 4) << QVector3D(-1, 0, 2);
    // "x" reads as 0, so y spans 0..4: size (2,4,2), centre (3,2,3).
    QTest::newRow("a word reads as 0") << QByteArray("v 2 x 2\nv 4 4 4") << QVector3D(2, 4, 2)
                                       << QVector3D(3, 2, 3) << QVector3D(2, 0, 2);
    // inf and nan read as 0: x 0..2, y 1..2, z 0..2, giving size (2,1,2) and centre (1,1.5,1).
    QTest::newRow("infinite reads as 0") << QByteArray("v inf 1 nan\nv 2 2 2") << QVector3D(2, 1, 2)
                                         << QVector3D(1, 1.5f, 1) << QVector3D(0, 1, 0);
    // "v 9 9" has two values and is dropped, so 9 never enters the bounds.
    QTest::newRow("short lines are skipped")
        << QByteArray("v 9 9\nv 1 1 1\nv 2 2 2") << QVector3D(1, 1, 1)
        << QVector3D(1.5f, 1.5f, 1.5f) << QVector3D(1, 1, 1);
}

void TestStagescopeRender::sizeAndCentre()
{
    QFETCH(QByteArray, positions);
    QFETCH(QVector3D, size);
    QFETCH(QVector3D, center);
    QFETCH(QVector3D, minimum);

    ObjGeometry geometry;
    QSignalSpy sizes(&geometry, &ObjGeometry::sizeChanged);
    QSignalSpy centres(&geometry, &ObjGeometry::centerChanged);
    geometry.setPath(writeModel(encipher(positions + "\n")));
    QCOMPARE(geometry.size(), size);
    QCOMPARE(geometry.center(), center);
    QCOMPARE(geometry.boundsMin(), minimum);
    QCOMPARE(geometry.boundsMax(), minimum + size);
    // One change signal each per load.
    QCOMPARE(sizes.count(), 1);
    QCOMPARE(centres.count(), 1);
    // No faces, so no vertex data even though the bounds were set.
    QVERIFY(geometry.vertexData().isEmpty());
}

void TestStagescopeRender::unreadableModelsLoadEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The far position at −100 would give a large extent if any of these bytes were accepted.
    const QByteArray text = "v -100 -100 -100\nv 1 1 1\nv 2 2 3\nvn 0 0 1\nf 1//1 2//1 3//1\n";
    QByteArray damaged = encipher(text);
    // Flips one bit of the last byte, so the integrity check must reject the file.
    damaged[damaged.size() - 1] = char(damaged.back() ^ 0x40);
    // Unenciphered text is rejected too.
    QTest::newRow("plain text") << text;
    QTest::newRow("damaged cipher text") << damaged;
    // Enciphered correctly but under another key.
    QTest::newRow("another key") << encipher(text, 0x1234);
    QTest::newRow("empty file") << QByteArray();
}

void TestStagescopeRender::unreadableModelsLoadEmpty()
{
    QFETCH(QByteArray, bytes);

    ObjGeometry geometry;
    QSignalSpy sizes(&geometry, &ObjGeometry::sizeChanged);
    geometry.setPath(writeModel(bytes));
    QCOMPARE(geometry.nbFaces(), 0);
    QVERIFY(geometry.vertexData().isEmpty());
    // Nothing read: no extent, at the origin (not a model of −20000 units).
    QCOMPARE(geometry.size(), QVector3D());
    QCOMPARE(geometry.center(), QVector3D());
    // The size signal still fires once, though the size stays zero.
    QCOMPARE(sizes.count(), 1);
}

void TestStagescopeRender::samePathDoesNotReload()
{
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n";
    const QString path = writeModel(encipher(triangle));
    ObjGeometry geometry;
    QSignalSpy paths(&geometry, &ObjGeometry::pathChanged);
    geometry.setPath(path);
    QCOMPARE(geometry.nbFaces(), 1);

    // Overwrites the same file with a second face; writeModel returns the same path.
    QCOMPARE(writeModel(encipher(triangle + "f 1//1 3//1 2//1\n")), path);
    // Same path as before: no reload, still one face, no pathChanged.
    geometry.setPath(path);
    QCOMPARE(geometry.nbFaces(), 1);
    QCOMPARE(paths.count(), 1);

    // Clearing the path first makes the next set a change, so the file is read again (two faces)
    // and pathChanged has fired three times in all.
    geometry.setPath(QString());
    geometry.setPath(path);
    QCOMPARE(geometry.nbFaces(), 2);
    QCOMPARE(paths.count(), 3);
}

void TestStagescopeRender::missingFileKeepsTheLastModel()
{
    ObjGeometry geometry;
    geometry.setPath(
        writeModel(encipher("v 0 0 0\nv 2 0 0\nv 0 2 0\nvn 0 0 1\nf 1//1 2//1 3//1\n")));
    const QByteArray shown = geometry.vertexData();
    QCOMPARE(shown.size(), 96);

    const QString missing = m_dir.filePath("gone.obj");
    // The missing file empties the face count but leaves the vertex data and the size (2,2,0) of
    // the last model in place.
    geometry.setPath(missing);
    QCOMPARE(geometry.vertexData(), shown);
    QCOMPARE(geometry.nbFaces(), 0);
    QCOMPARE(geometry.size(), QVector3D(2, 2, 0));
    // The warning names the problem and quotes the path.
    QVERIFY(logged("fichier introuvable : "));
    QVERIFY(logged('"' + missing + '"'));
}

void TestStagescopeRender::modelKeySetting_data()
{
    QTest::addColumn<QByteArray>("settings");
    // Key expected in ObjGeometry after reading.
    QTest::addColumn<quint64>("key");
    // Whether the invalid-key warning must be logged.
    QTest::addColumn<bool>("complaint");

    // No file: the compiled key, silently.
    QTest::newRow("no settings file") << QByteArray() << kCompiledModelKey << false;
    // Hexadecimal with a 0x prefix is accepted.
    QTest::newRow("hexadecimal") << QByteArray("[Keys]\nModelKey=0x1122334455667788\n")
                                 << quint64(0x1122334455667788ULL) << false;
    // Plain decimal is accepted too.
    QTest::newRow("decimal") << QByteArray("[Keys]\nModelKey=12345\n") << quint64(12345) << false;
    // An empty value falls back without a warning.
    QTest::newRow("empty") << QByteArray("[Keys]\nModelKey=\n") << kCompiledModelKey << false;
    // Only the [Keys] group is read.
    QTest::newRow("another group")
        << QByteArray("[Other]\nModelKey=7\n") << kCompiledModelKey << false;
    // A value that is not a number falls back to the compiled key and warns.
    QTest::newRow("not a number") << QByteArray("[Keys]\nModelKey=secret\n") << kCompiledModelKey
                                  << true;
}

void TestStagescopeRender::modelKeySetting()
{
    QFETCH(QByteArray, settings);
    QFETCH(quint64, key);
    QFETCH(bool, complaint);

    const QString keys = m_dir.filePath("keys.ini");
    // Removes the previous row's file, so the "no settings file" row really has none.
    QFile::remove(keys);
    if (!settings.isEmpty())
        QVERIFY(!writeModel(settings, "keys.ini").isEmpty());

    // Installs the key the same way registration does, through readModelKey.
    ObjGeometry::setModelKey(readModelKey(keys));
    QCOMPARE(ObjGeometry::modelKey(), key);
    ObjGeometry geometry;
    // The model is enciphered with the expected key, so one face proves the loader used it.
    geometry.setPath(writeModel(
        encipher("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n", key), "keyed.obj"));
    QCOMPARE(geometry.nbFaces(), 1);

    QCOMPARE(
        logged("Stagescope II: Invalid ModelKey in keys.ini, the built-in key is used"), complaint);
    // The warning never repeats the rejected value.
    QVERIFY(!logged("secret"));
}

// ---- Procedural geometries ------------------------------------------------

void TestStagescopeRender::geometryLayouts_data()
{
    QTest::addColumn<QString>("type");
    // Expected size of the whole vertex buffer.
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("stride");
    QTest::addColumn<bool>("lines");
    // Byte offset of the texture coordinate, or −1 when there is none.
    QTest::addColumn<int>("uvOffset");

    // 288 / 12 = 24 vertices, 12 line segments.
    QTest::newRow("wire box") << "BoxGeometry" << 288 << 12 << true << -1;
    // 1260 / 20 = 63 vertices, 21 triangles.
    QTest::newRow("LED-bar beam") << "CubeGeometry" << 1260 << 20 << false << 12;
    // 960 / 20 = 48 vertices, 16 triangles.
    QTest::newRow("beam cone") << "CustomGeometry" << 960 << 20 << false << 12;
    // 24 / 12 = 2 vertices, one segment.
    QTest::newRow("axis line") << "Line3dGeometry" << 24 << 12 << true << -1;
    // 120 / 20 = 6 vertices, two triangles.
    QTest::newRow("textured plane") << "MatrixGeometry" << 120 << 20 << false << 12;
}

void TestStagescopeRender::geometryLayouts()
{
    QFETCH(QString, type);
    QFETCH(int, bytes);
    QFETCH(int, stride);
    QFETCH(bool, lines);
    QFETCH(int, uvOffset);

    std::unique_ptr<QQuick3DGeometry> geometry;
    if (type == "BoxGeometry")
        geometry = std::make_unique<BoxGeometry>();
    else if (type == "CubeGeometry")
        geometry = std::make_unique<CubeGeometry>();
    else if (type == "CustomGeometry")
        geometry = std::make_unique<CustomGeometry>();
    else if (type == "MatrixGeometry")
        geometry = std::make_unique<MatrixGeometry>();
    else
        geometry = std::make_unique<Line3dGeometry>();
    // The axis line has no vertices until it is given a length, as axisLine shows.
    if (auto *line = qobject_cast<Line3dGeometry *>(geometry.get()))
        line->setLongueur(1);

    QCOMPARE(geometry->vertexData().size(), bytes);
    QCOMPARE(geometry->stride(), stride);
    // A whole number of vertices, of whole primitives.
    QCOMPARE(bytes % stride, 0);
    // Two vertices per line, three per triangle.
    QCOMPARE((bytes / stride) % (lines ? 2 : 3), 0);
    QCOMPARE(geometry->primitiveType(),
        lines ? QQuick3DGeometry::PrimitiveType::Lines
              : QQuick3DGeometry::PrimitiveType::Triangles);
    QCOMPARE(attributeOffset(*geometry, QQuick3DGeometry::Attribute::PositionSemantic), 0);
    QCOMPARE(attributeOffset(*geometry, QQuick3DGeometry::Attribute::TexCoord0Semantic), uvOffset);
    // Position alone, or position and texture coordinate.
    QCOMPARE(geometry->attributeCount(), uvOffset < 0 ? 1 : 2);
}

void TestStagescopeRender::beamCone()
{
    CustomGeometry cone;
    // The bottom radius before any angle is set.
    QVERIFY(qAbs(cone.rayonBas() - 0.22218f) < 1e-4f);

    QSignalSpy radii(&cone, &CustomGeometry::rayonBasChanged);
    const QByteArray narrow = cone.vertexData();
    // A new angle rebuilds the mesh.
    cone.setAlphaSpot(10);
    QVERIFY(cone.vertexData() != narrow);
    // Top radius at the lens, bottom radius and length of the beam, as read back from the vertices
    // below.
    const float top = 0.1f, bottom = 1.32784f, length = 10;
    QVERIFY(qAbs(cone.rayonBas() - bottom) < 1e-4f);
    // A recomputed radius does not emit rayonBasChanged.
    QCOMPARE(radii.count(), 0);

    // A written bottom radius is announced, then replaced by the computed one.
    cone.setRayonBas(5);
    // The write emits once, but the value read back is still the computed one.
    QCOMPARE(radii.count(), 1);
    QVERIFY(qAbs(cone.rayonBas() - bottom) < 1e-4f);

    // Fin 1 lies along x, fin 5 along z; each is two triangles from the
    // lens (v = 0) to the far end (v = 1).
    const QByteArray data = cone.vertexData();
    // Vertices are 20 bytes: position at 0, coordinate at 12.
    auto corner = [&](int vertex) { return vec3At(data, vertex * 20); };
    QVERIFY(near(corner(0), {top, 0, 0}));
    QVERIFY(near(corner(1), {bottom, -length, 0}));
    QVERIFY(near(corner(2), {-top, 0, 0}));
    QVERIFY(near(corner(5), {-bottom, -length, 0}));
    QVERIFY(near(corner(24), {0, 0, top}));
    QVERIFY(near(corner(25), {0, -length, bottom}));
    QVERIFY(near(corner(26), {0, 0, -top}));
    QVERIFY(near(corner(29), {0, -length, -bottom}));
    // The far corners have v = 1, with u 0 on one side and 1 on the other.
    QCOMPARE(vec2At(data, 1 * 20 + 12), QVector2D(0, 1));
    QCOMPARE(vec2At(data, 5 * 20 + 12), QVector2D(1, 1));
}

void TestStagescopeRender::ledBarBeam()
{
    CubeGeometry beam;
    QSignalSpy angles(&beam, &CubeGeometry::alphaSpotChanged);
    beam.setAlphaSpot(20);
    // The angle change emits once.
    QCOMPARE(angles.count(), 1);
    // Spread 10 x tan 10° = 1.76327, widened 1.2 times across the bar.
    const float across = 2.11592f + beam.size().x();
    const QByteArray data = beam.vertexData();
    // Vertex 0 is the far left corner and vertex 8 the far right, both 10 units down.
    QVERIFY(near(vec3At(data, 0), {-across, -10, 0}));
    QVERIFY(near(vec3At(data, 8 * 20), {across, -10, 0}));
    // Vertex 2 sits at the centre of the far end, with u = 0.5.
    QVERIFY(near(vec3At(data, 2 * 20), {0, -10, 0}));
    QCOMPARE(vec2At(data, 2 * 20 + 12), QVector2D(0.5f, 1));
    // Vertex 4 is the bar's edge at the lens plane.
    QVERIFY(near(vec3At(data, 4 * 20), {beam.size().x(), 0, 0}));

    beam.setSize(QVector2D(4, 2));
    // A new size rebuilds the mesh: the lens edge moves to x = 4.
    QVERIFY(near(vec3At(beam.vertexData(), 4 * 20), {4, 0, 0}));
}

void TestStagescopeRender::shapelessPropertiesChangeNothing()
{
    CubeGeometry beam;
    CustomGeometry cone;
    const QByteArray beamData = beam.vertexData();
    const QByteArray coneData = cone.vertexData();
    QSignalSpy beamUv(&beam, &CubeGeometry::uvChanged);
    QSignalSpy beamAdjust(&beam, &CubeGeometry::uvAdjustChanged);
    QSignalSpy coneNormals(&cone, &CustomGeometry::normalsChanged);
    QSignalSpy coneNormalXY(&cone, &CustomGeometry::normalXYChanged);

    // Each write succeeds, so the property exists and is writable, yet below its value stays put,
    // no signal fires and the vertices do not change.
    QVERIFY(beam.setProperty("uv", false));
    QVERIFY(beam.setProperty("uvAdjust", 3.0));
    QVERIFY(cone.setProperty("uv", false));
    QVERIFY(cone.setProperty("uvAdjust", 3.0));
    QVERIFY(cone.setProperty("normals", true));
    QVERIFY(cone.setProperty("normalXY", 2.0));

    QCOMPARE(beam.property("uv").toBool(), true);
    QCOMPARE(beam.property("uvAdjust").toFloat(), 0.0f);
    QCOMPARE(cone.property("normals").toBool(), false);
    QCOMPARE(cone.property("normalXY").toFloat(), 0.0f);
    QCOMPARE(beamUv.count() + beamAdjust.count() + coneNormals.count() + coneNormalXY.count(), 0);
    QCOMPARE(beam.vertexData(), beamData);
    QCOMPARE(cone.vertexData(), coneData);
}

void TestStagescopeRender::axisLine()
{
    Line3dGeometry line;
    // No length yet, no vertices.
    QVERIFY(line.vertexData().isEmpty());
    // One segment from the origin along +z, as long as the length given.
    line.setLongueur(1);
    QCOMPARE(line.vertexData().size(), 2 * line.stride());
    QCOMPARE(vec3At(line.vertexData(), 0), QVector3D(0, 0, 0));
    QCOMPARE(vec3At(line.vertexData(), 12), QVector3D(0, 0, 1));
    line.setLongueur(5);
    QCOMPARE(vec3At(line.vertexData(), 12), QVector3D(0, 0, 5));
}

void TestStagescopeRender::wireBox()
{
    BoxGeometry box;
    QSignalSpy sizes(&box, &BoxGeometry::sizeChanged);
    // The size is the full extent, so the corners lie at half of it: 2, 4, 6 become ±1, ±2, ±3.
    box.setSize(QVector3D(2, 4, 6));
    QCOMPARE(sizes.count(), 1);

    // Twelve distinct edges between corners (±1, ±2, ±3), each along one axis.
    const QByteArray data = box.vertexData();
    QCOMPARE(data.size(), 24 * 12);
    QSet<QString> edges;
    // Each pair of vertices is one segment.
    for (int i = 0; i < 24; i += 2) {
        const QVector3D a = vec3At(data, i * 12), b = vec3At(data, (i + 1) * 12);
        for (const QVector3D &corner : {a, b}) {
            QCOMPARE(qAbs(corner.x()), 1.0f);
            QCOMPARE(qAbs(corner.y()), 2.0f);
            QCOMPARE(qAbs(corner.z()), 3.0f);
        }
        const QVector3D d = b - a;
        // An edge changes exactly one coordinate.
        QCOMPARE(int(d.x() != 0) + int(d.y() != 0) + int(d.z() != 0), 1);
        auto key = [](const QVector3D &v) {
            return QString("%1,%2,%3").arg(v.x()).arg(v.y()).arg(v.z());
        };
        // The key ignores direction, so an edge drawn twice, either way round, counts once; twelve
        // distinct edges make a whole box.
        edges << (key(a) < key(b) ? key(a) + "-" + key(b) : key(b) + "-" + key(a));
    }
    QCOMPARE(edges.size(), 12);
    QCOMPARE(box.boundsMin(), QVector3D(-1, -2, -3));
}

void TestStagescopeRender::texturedPlane()
{
    MatrixGeometry plane;
    // The constructor prints a banner.
    QVERIFY(logged(" MatrixGeometry .................."));
    // Cleared so the check below only sees messages from the setters.
    s_messages.clear();
    QSignalSpy repeats(&plane, &MatrixGeometry::uvxChanged);
    // Setting the current repeat count emits nothing and builds nothing.
    plane.setUvx(1);
    QCOMPARE(repeats.count(), 0);
    QVERIFY(!logged("createPlane"));

    // A new repeat count emits, and with the new width the plane is rebuilt, which logs
    // createPlane.
    plane.setUvx(2);
    plane.setDimX(4);
    QCOMPARE(repeats.count(), 1);
    QVERIFY(logged(" createPlane .................."));
    const QByteArray data = plane.vertexData();
    // Vertex 1 lies at x = 2, half of the width 4.
    QCOMPARE(vec3At(data, 20), QVector3D(2, -0.5f, 0));
    // u reaches 2, the repeat count, so the texture repeats twice across.
    QCOMPARE(vec2At(data, 20 + 12), QVector2D(2, 0));
    QCOMPARE(vec2At(data, 5 * 20 + 12), QVector2D(2, 1));
}

// ---- Data textures -------------------------------------------------------

// A frame or a pick under way on another thread: the other, started
// meanwhile, goes ahead only once the first has ended, as a frame changes
// the tables of meshes a pick reads.
void TestStagescopeRender::picksAndFramesTakeTurns_data()
{
    // True: a frame is under way and the pick comes second; false: the pick is under way and the
    // frame comes second.
    QTest::addColumn<bool>("frameFirst");

    QTest::newRow("a pick waits for the frame being drawn") << true;
    QTest::newRow("the next frame waits for the pick under way") << false;
}

void TestStagescopeRender::picksAndFramesTakeTurns()
{
    QFETCH(bool, frameFirst);

    // The window is never shown; the test emits beforeRendering and afterRendering itself, from a
    // second thread, to mark a frame's start and end.
    QQuickWindow window;
    auto *view = new QQuick3DViewport(window.contentItem());
    view->setSize(QSizeF(100, 100));
    HeldPicker picker;
    picker.setView(view);
    QCOMPARE(picker.view(), view);

    // Released once the first party is inside its hold, so the second starts only while the first
    // is still under way.
    QSemaphore begun;
    std::atomic<bool> ended {false};
    // Long enough that a second which does not wait ends first.
    const auto holdThenEnd = [&] {
        begun.release();
        QThread::msleep(300);
        ended = true;
    };
    // Only a pick that goes first is held; when the frame goes first the pick runs at once.
    picker.whilePicking = frameFirst ? std::function<void()>() : holdThenEnd;
    std::atomic<bool> firstHit {false};
    std::thread first([&] {
        if (frameFirst) {
            emit window.beforeRendering();
            holdThenEnd();
            emit window.afterRendering();
        } else {
            firstHit = picker.pick(50, 50).objectHit() != nullptr;
        }
    });
    begun.acquire();
    bool secondHit = false;
    // The main thread is the second party: a pick or the start of a frame.
    if (frameFirst)
        secondHit = picker.pick(50, 50).objectHit() != nullptr;
    else
        emit window.beforeRendering();
    // Read right after the second party returns: true only if it had to wait until the first one
    // ended.
    const bool waited = ended;
    // Ends the frame only after the check, so the pick thread's hold is what was waited on.
    if (!frameFirst)
        emit window.afterRendering();
    first.join();
    QVERIFY(waited);
    // The view holds no scene, so neither pick hits anything.
    QVERIFY(!firstHit && !secondHit);

    // Between frames a pick goes ahead at once, and a view gone leaves
    // nothing to pick.
    picker.whilePicking = {};
    QVERIFY(!picker.pick(50, 50).objectHit());
    // Deleting the view clears the picker's view, and a pick then returns no hit.
    delete view;
    QVERIFY(!picker.view());
    QVERIFY(!picker.pick(50, 50).objectHit());
}

void TestStagescopeRender::effectTextureStartsAtRest()
{
    EffectTexture texture;
    // 11 slots wide and one row, 16-byte float texels.
    QCOMPARE(texture.size(), QSize(11, 1));
    QCOMPARE(texture.format(), QQuick3DTextureData::RGBA32F);
    QVERIFY(!texture.hasTransparency());
    const QByteArray data = texture.buffer();
    QCOMPARE(data.size(), 11 * 16);
    for (int i = 0; i < 11; ++i)
        QCOMPARE(texelAt(data, i), QVector4D(0, 0, 0, 1));
    // 1.0f is stored as bytes 00 00 80 3F in little-endian order, so bytes 14 and 15 are the top
    // of w in texel 0.
    QCOMPARE(quint8(data[14]), quint8(0x80));
    QCOMPARE(quint8(data[15]), quint8(0x3F));
    // The shown data matches the buffer at the start.
    QCOMPARE(texture.textureData(), data);
}

void TestStagescopeRender::effectTextureSize()
{
    EffectTexture texture;
    QSignalSpy heights(&texture, &EffectTexture::heightChanged);
    QSignalSpy widths(&texture, &EffectTexture::widthChanged);
    texture.setHeight(5);
    // Writes 7 to x of row 4, slot 3.
    texture.effectChange(4, 3, 0, 7.0f);
    texture.setHeight(5);
    QCOMPARE(heights.count(), 1);
    // The signal carries the new height.
    QCOMPARE(heights.first().first().toInt(), 5);
    QCOMPARE(texture.size(), QSize(11, 5));
    // The same number of rows keeps the values.
    QCOMPARE(texelAt(texture.buffer(), 4 * 11 + 3).x(), 7.0f);

    // Setting the current width neither emits nor logs.
    texture.setWidth(11);
    QCOMPARE(widths.count(), 0);
    QVERIFY(!logged("setWidth"));

    // Any other size starts every row again at rest, and shows it.
    texture.setHeight(6);
    QCOMPARE(texture.buffer().size(), 11 * 6 * 16);
    QCOMPARE(texelAt(texture.buffer(), 4 * 11 + 3), QVector4D(0, 0, 0, 1));
    QCOMPARE(texture.textureData(), texture.buffer());
    // A new width emits, logs "setWidth" and resizes.
    texture.setWidth(12);
    QCOMPARE(widths.count(), 1);
    QVERIFY(logged("setWidth"));
    QCOMPARE(texture.size(), QSize(12, 6));
}

void TestStagescopeRender::effectWritesWaitForRefresh()
{
    EffectTexture texture;
    texture.setHeight(3);
    const QByteArray before = texture.buffer();

    // Row 2, slot 7, component 3: bytes (7 + 2 x 11) x 16 + 3 x 4 = 476..479.
    texture.effectChange(2, 7, 3, 0.5f);
    const QByteArray after = texture.buffer();
    for (int i = 0; i < after.size(); ++i) {
        if (i < 476 || i > 479)
            QCOMPARE(after[i], before[i]);
    }
    // 0.5f is 0x3F000000, stored as 00 00 00 3f.
    QCOMPARE(after.mid(476, 4), QByteArray::fromHex("0000003f"));
    // The write shows only in buffer(); textureData() keeps the old bytes until refresh.
    QCOMPARE(texture.textureData(), before);

    // The three-float form leaves w at 1; row 1, slot 2 is texel 11 + 2 = 13.
    texture.effectChange(1, 2, QVector3D(1, 2, 3));
    QCOMPARE(texelAt(texture.buffer(), 11 + 2), QVector4D(1, 2, 3, 1));
    // The four-float form writes w too.
    texture.effectChange(0, 9, QVector4D(5, 6, 7, 8));
    QCOMPARE(texelAt(texture.buffer(), 9), QVector4D(5, 6, 7, 8));
    QCOMPARE(texture.textureData(), before);

    texture.refresh();
    // refresh copies the buffer into the shown data.
    QCOMPARE(texture.textureData(), texture.buffer());
}

void TestStagescopeRender::effectWritesOutsideAreIgnored_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("component");

    // Height 2 gives rows 0 and 1, slots 0..10 and components 0..3; each row here is just outside
    // one of these.
    QTest::newRow("row -1") << -1 << 0 << 0;
    QTest::newRow("row past the lights") << 2 << 0 << 0;
    QTest::newRow("slot -1") << 0 << -1 << 0;
    QTest::newRow("slot past the row") << 1 << 11 << 0;
    QTest::newRow("component 4") << 1 << 10 << 4;
    QTest::newRow("component -1") << 0 << 0 << -1;
}

void TestStagescopeRender::effectWritesOutsideAreIgnored()
{
    QFETCH(int, row);
    QFETCH(int, slot);
    QFETCH(int, component);

    EffectTexture texture;
    texture.setHeight(2);
    const QByteArray before = texture.buffer();
    texture.effectChange(row, slot, component, 9.0f);
    // The byte form, effectChange8, must reject the same indices.
    texture.effectChange8(row, slot, component, 1.0f);
    if (component == 0) {
        // The vector forms have no component to go wrong.
        texture.effectChange(row, slot, QVector3D(9, 9, 9));
        texture.effectChange(row, slot, QVector4D(9, 9, 9, 9));
        texture.effectChange8(row, slot, QVector3D(1, 1, 1));
        texture.effectChange8(row, slot, QVector4D(1, 1, 1, 1));
    }
    // Nothing written anywhere.
    QCOMPARE(texture.buffer(), before);

    // The 1×1 test texture rejects the same writes, since each row names a texel or component
    // outside it.
    TestTexture small;
    const QByteArray smallBefore = small.buffer();
    small.effectChange(row, slot, component, 1.0f);
    QCOMPARE(small.buffer(), smallBefore);
}

void TestStagescopeRender::colourChangeAndRandomize()
{
    EffectTexture texture;
    texture.setHeight(2);
    // Sets w of the last texel (row 1, slot 10, texel 21) to 4.
    texture.effectChange(1, 10, 3, 4.0f);
    // colorChange sets rgb on every texel and leaves each w as it was.
    texture.colorChange(QVector3D(0.1f, 0.2f, 0.3f));
    for (int i = 0; i < 22; ++i) {
        const QVector4D texel = texelAt(texture.buffer(), i);
        QCOMPARE(texel.toVector3D(), QVector3D(0.1f, 0.2f, 0.3f));
        QCOMPARE(texel.w(), i == 21 ? 4.0f : 1.0f);
    }

    // At most 30 texels get colours of 0..1; w is never touched.
    texture.setHeight(10);
    const QByteArray rest = texture.buffer();
    texture.randomize();
    int changed = 0;
    for (int i = 0; i < 110; ++i) {
        const QVector4D texel = texelAt(texture.buffer(), i);
        QCOMPARE(texel.w(), 1.0f);
        for (int c = 0; c < 3; ++c)
            QVERIFY(texel[c] >= 0.0f && texel[c] <= 1.0f);
        changed += texel != texelAt(rest, i);
    }
    // randomize changes at least one texel.
    QVERIFY(changed > 0 && changed <= 30);
}

void TestStagescopeRender::testTexture()
{
    TestTexture texture;
    // One RGBA8 texel whose starting bytes are 00 00 00 3f.
    QCOMPARE(texture.size(), QSize(1, 1));
    QCOMPARE(texture.format(), QQuick3DTextureData::RGBA8);
    QCOMPARE(texture.textureData(), QByteArray::fromHex("0000003f"));
    // Component 1 set to 1.0 becomes byte ff, so floats map onto 0..255.
    texture.effectChange(0, 0, 1, 1.0f);
    QCOMPARE(texture.buffer(), QByteArray::fromHex("00ff003f"));
    texture.refresh();
    // As with the effect texture, the write shows after refresh.
    QCOMPARE(texture.textureData(), QByteArray::fromHex("00ff003f"));

    // A larger size holds every texel it names.
    texture.setWidth(3);
    texture.setHeight(2);
    // Resizing to 3×2 fills all six texels with the starting bytes.
    QCOMPARE(texture.buffer(), QByteArray::fromHex("0000003f").repeated(6));
    texture.effectChange(1, 2, 3, 0.5f);
    // Row 1, slot 2 is texel 5 at byte 20; component 3 is byte 23, and 0.5 becomes 127.
    QCOMPARE(quint8(texture.buffer()[(2 + 1 * 3) * 4 + 3]), quint8(127));
    // Regeneration prints this message.
    QVERIFY(logged("tesst generate texture"));
}

void TestStagescopeRender::gobosTexture()
{
    GobosTexture texture;
    // Four bytes at (x, y), rows in order in textureData.
    auto texel = [&](int x, int y) {
        return texture.textureData().mid((qsizetype(x) + qsizetype(y) * texture.width()) * 4, 4);
    };
    const QByteArray blue = QByteArray::fromHex("0000ffff");
    // By default 32×32 opaque blue.
    QCOMPARE(texture.size(), QSize(32, 32));
    QCOMPARE(texture.format(), QQuick3DTextureData::RGBA8);
    QCOMPARE(texture.textureData(), blue.repeated(32 * 32));

    QSignalSpy widths(&texture, &GobosTexture::widthChanged);
    QSignalSpy heights(&texture, &GobosTexture::heightChanged);
    texture.setWidth(32);
    // The current width neither emits nor rebuilds.
    QCOMPARE(widths.count(), 0);

    // The image's rows from the top; a half-transparent pixel turns opaque.
    QImage atlas(256, 128, QImage::Format_ARGB32);
    atlas.fill(Qt::black);
    atlas.setPixel(10, 5, qRgba(10, 20, 30, 128));
    atlas.setPixel(0, 127, qRgb(200, 100, 50));
    // Taking an image adopts its size without width or height signals.
    texture.refresh(atlas);
    QCOMPARE(texture.size(), QSize(256, 128));
    QCOMPARE(texture.width(), 256);
    QCOMPARE(texture.height(), 128);
    QCOMPARE(widths.count() + heights.count(), 0);
    // The colour keeps its channels while alpha 128 becomes ff.
    QCOMPARE(texel(10, 5), QByteArray::fromHex("0a141eff"));
    // The bottom row of the image is row 127 of the data, so rows are not flipped.
    QCOMPARE(texel(0, 127), QByteArray::fromHex("c86432ff"));
    QCOMPARE(texel(1, 0), QByteArray::fromHex("000000ff"));

    // A premultiplied image reads as its own colours too.
    texture.refresh(atlas.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(texel(0, 127), QByteArray::fromHex("c86432ff"));

    // A wide image, then a new width: the texture restarts as 64 wide by the image's 256 rows, all
    // blue.
    QImage wide(896, 256, QImage::Format_RGB32);
    wide.fill(Qt::black);
    texture.refresh(wide);
    texture.setWidth(64);
    QCOMPARE(widths.count(), 1);
    QCOMPARE(texture.size(), QSize(64, 256));
    QCOMPARE(texture.textureData(), blue.repeated(64 * 256));

    texture.refresh(atlas);
    QSignalSpy colours(&texture, &GobosTexture::startColorChanged);
    // The start colour emits and resets the texture to blue at the atlas size; red is not applied
    // yet.
    texture.setStartColor(Qt::red);
    QCOMPARE(colours.count(), 1);
    QCOMPARE(texture.textureData(), blue.repeated(256 * 128));

    // changeColor fills a 128×128 texture with the start colour and logs.
    texture.changeColor();
    QCOMPARE(texture.size(), QSize(128, 128));
    QCOMPARE(texture.textureData(), QByteArray::fromHex("ff0000ff").repeated(128 * 128));
    QVERIFY(logged("change color"));
}

// ---- Markup wrappers -----------------------------------------------------

QObject *TestStagescopeRender::createWrapper(const QString &file)
{
    // Errors are printed as a warning, so the collector records them.
    QQmlComponent component(m_engine, QUrl(file));
    QObject *object = component.create();
    if (!object)
        qWarning() << component.errors();
    return object;
}

void TestStagescopeRender::wrappersLoadWithoutWarnings()
{
    for (const QString &file : {QStringLiteral("qrc:/Forms/EffectsTexture.qml"),
             QStringLiteral("qrc:/Forms/AllGobosTexture.qml")}) {
        std::unique_ptr<QObject> wrapper(createWrapper(file));
        QVERIFY2(wrapper, qPrintable(file));
        // init cleared the log, so any message here came from loading this file.
        QVERIFY2(s_messages.isEmpty(), qPrintable(s_messages.join('\n')));
        // A stand-alone texture holding its data type.
        QVERIFY(wrapper->inherits("QQuick3DTexture"));
        // The wrapper exposes its data object through textureData.
        QVERIFY(wrapper->property("textureData").value<QObject *>());
    }

    std::unique_ptr<QObject> effects(createWrapper("qrc:/Forms/EffectsTexture.qml"));
    // The effect texture is read without mipmaps and nearest filtering, so texels are not blended.
    QCOMPARE(effects->property("generateMipmaps").toBool(), false);
    QCOMPARE(effects->property("magFilter").toInt(), 1); // Texture.Nearest
    QCOMPARE(effects->property("minFilter").toInt(), 1);
    QCOMPARE(effects->property("mipFilter").toInt(), 0); // Texture.None
    std::unique_ptr<QObject> gobos(createWrapper("qrc:/Forms/AllGobosTexture.qml"));
    // The gobo atlas does generate mipmaps.
    QCOMPARE(gobos->property("generateMipmaps").toBool(), true);
}

void TestStagescopeRender::effectWrapperPicksTheVectorForm()
{
    std::unique_ptr<QObject> wrapper(createWrapper("qrc:/Forms/EffectsTexture.qml"));
    QVERIFY(wrapper);
    auto *texture
        = qobject_cast<EffectTexture *>(wrapper->property("textureData").value<QObject *>());
    QVERIFY(texture);

    // reinitAllEffect sets the number of rows.
    QVERIFY(QMetaObject::invokeMethod(wrapper.get(), "reinitAllEffect", Q_ARG(QVariant, 3)));
    QCOMPARE(texture->height(), 3);

    // Three floats leave w alone; four write it; neither shows before a refresh.
    const QByteArray shown = texture->textureData();
    // The last argument false skips the refresh, as the check of textureData below shows.
    QVERIFY(QMetaObject::invokeMethod(wrapper.get(), "setEffectVec3", Q_ARG(QVariant, 1),
        Q_ARG(QVariant, 4), Q_ARG(QVariant, QVector3D(1, 2, 3)), Q_ARG(QVariant, false)));
    // Row 1, slot 4 is texel 15; w stays 1.
    QCOMPARE(texelAt(texture->buffer(), 11 + 4), QVector4D(1, 2, 3, 1));
    QVERIFY(QMetaObject::invokeMethod(wrapper.get(), "setEffectVec4", Q_ARG(QVariant, 2),
        Q_ARG(QVariant, 9), Q_ARG(QVariant, QVector4D(5, 6, 7, 8)), Q_ARG(QVariant, false)));
    // Row 2, slot 9 is texel 31, w written as 8.
    QCOMPARE(texelAt(texture->buffer(), 22 + 9), QVector4D(5, 6, 7, 8));
    QCOMPARE(texture->textureData(), shown);

    // Component 2 of row 0, slot 1 set to 0.75, with true refreshing right away.
    QVERIFY(QMetaObject::invokeMethod(wrapper.get(), "setEffect", Q_ARG(QVariant, 0),
        Q_ARG(QVariant, 1), Q_ARG(QVariant, 2), Q_ARG(QVariant, 0.75), Q_ARG(QVariant, true)));
    QCOMPARE(texelAt(texture->buffer(), 1), QVector4D(0, 0, 0.75f, 1));
    QCOMPARE(texture->textureData(), texture->buffer());

    QVERIFY(QMetaObject::invokeMethod(wrapper.get(), "setAllColors",
        Q_ARG(QVariant, QVector3D(0.5f, 0.5f, 0.5f)), Q_ARG(QVariant, true)));
    // setAllColors changes rgb only, so texel 31 keeps its w of 8, and the refresh makes it
    // visible.
    QCOMPARE(texelAt(texture->textureData(), 22 + 9), QVector4D(0.5f, 0.5f, 0.5f, 8));
    QVERIFY(QMetaObject::invokeMethod(
        wrapper.get(), "setSize", Q_ARG(QVariant, 12), Q_ARG(QVariant, 2)));
    QCOMPARE(texture->size(), QSize(12, 2));
    // No warning came from the QML source.
    QVERIFY2(s_messages.filter("qrc:/").isEmpty(), qPrintable(s_messages.join('\n')));
}

void TestStagescopeRender::gobosWrapperRefreshesFromTheScene()
{
    std::unique_ptr<QObject> wrapper(createWrapper("qrc:/Forms/AllGobosTexture.qml"));
    QVERIFY(wrapper);
    auto *texture
        = qobject_cast<GobosTexture *>(wrapper->property("textureData").value<QObject *>());
    QVERIFY(texture);

    // A 384×256 image filled with (1,2,3), returned to the wrapper through theScene.
    m_scene.atlas = QImage(384, 256, QImage::Format_RGB32);
    m_scene.atlas.fill(qRgb(1, 2, 3));
    QVERIFY(QMetaObject::invokeMethod(wrapper.get(), "refreshGobos"));
    QCOMPARE(texture->size(), QSize(384, 256));
    // The texture took the scene's image: its size and first texel 01 02 03 ff.
    QCOMPARE(texture->textureData().left(4), QByteArray::fromHex("010203ff"));
    QVERIFY2(s_messages.isEmpty(), qPrintable(s_messages.join('\n')));
}

// Creates the application object that the window and the QML engine need, then runs every slot in
// order.
QTEST_MAIN(TestStagescopeRender)
#include "tst_stagescope_render.moc"
