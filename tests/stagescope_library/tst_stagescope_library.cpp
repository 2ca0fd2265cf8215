// The model library, gobo images, wall textures and truss pictures the build
// makes: every file the visualiser names is there, every model deciphers
// under the compiled key and loads, bodies fit the boxes and lens positions
// of their fixture kinds, truss pieces have their lengths.
#include "ModelKey.h"
#include "ObjGeometry.h"

#include <ModelCipher.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QtTest>

#include <cmath>
#include <cstring>

using namespace stagescope;

namespace {

// Every library path below is relative to the directory the test runs in, so the built library
// must sit one level up under Stagescope/.
const QString kLibrary = QStringLiteral("../Stagescope/");
const QString kFixtures = QStringLiteral("../Stagescope/elements/fixtures/");
// This is the slack, in model units, for every bounds, height, centre and size comparison below.
// It also keeps a point exactly on a box face from failing.
constexpr float kTolerance = 0.001f;

// One record of ObjGeometry::vertexData as this file reads it: a position followed by a normal,
// six floats out of each 32-byte record. The last 8 bytes of each record are never read.
struct Vertex
{
    QVector3D position;
    QVector3D normal;
};

// Walks vertexData in 32-byte strides and drops any trailing partial record. For example, 100
// bytes gives offsets 0, 32 and 64, which is three vertices; the next stride would need bytes 96
// to 128 and stops the loop.
QList<Vertex> vertices(const ObjGeometry &geometry)
{
    const QByteArray data = geometry.vertexData();
    QList<Vertex> list;
    for (qsizetype offset = 0; offset + 32 <= data.size(); offset += 32) {
        float v[6];
        // The bytes are copied into a float array rather than cast from the QByteArray's char
        // data, which avoids alignment and strict-aliasing trouble.
        std::memcpy(v, data.constData() + offset, sizeof v);
        list.append({QVector3D(v[0], v[1], v[2]), QVector3D(v[3], v[4], v[5])});
    }
    return list;
}

// Checks each axis separately against the box widened by kTolerance. With a low y of -3, a point
// at -3.0005 passes and one at -3.002 fails.
bool inside(const QVector3D &point, const QVector3D &low, const QVector3D &high)
{
    for (int axis = 0; axis < 3; ++axis)
        if (point[axis] < low[axis] - kTolerance || point[axis] > high[axis] + kTolerance)
            return false;
    return true;
}

} // namespace

class TestStagescopeLibrary : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls each X_data slot first to build named rows, then runs X once per row; the
    // QFETCH calls in X read that row's columns.
    void listedFilesExist_data();
    void listedFilesExist();
    void modelsDecipherAndLoad();
    void bodiesFitTheirBoxes_data();
    void bodiesFitTheirBoxes();
    void lensesFaceDown_data();
    void lensesFaceDown();
    void partsTurnAboutTheOrigin_data();
    void partsTurnAboutTheOrigin();
    void trussPieces_data();
    void trussPieces();
    void gobosAreWhiteOnBlack();
    void picturesLoad();
};

void TestStagescopeLibrary::listedFilesExist_data()
{
    QTest::addColumn<QString>("file");
    QStringList files;
    // Each fixture kind has a base body and, for some kinds, extra part files with a ~2 or ~3
    // suffix. The later tests treat these as the moving arm and head, or the scanner's mirror.
    for (const char *body : {"scanner", "scanner~2", "moving_head_spot", "moving_head_spot~2",
             "moving_head_spot~3", "moving_head_wash", "moving_head_wash~2", "moving_head_wash~3",
             "led_bar", "led_bar~2", "led_bar~3", "par_can"})
        files << QStringLiteral("elements/fixtures/%1.obj").arg(body);
    // Three truss types times three lengths gives nine names, such as ladder_4m.
    for (const char *type : {"ladder_", "triangle_", "square_"})
        for (const char *length : {"4m", "2m", "1m"})
            files << QStringLiteral("elements/objects/truss/%1%2.obj").arg(type, length);
    files << "elements/objects/chairs/chair.obj"
          << "elements/objects/boxes/crate.obj"
          << "elements/objects/boxes/crate.png"
          << "textures/gobos/gobo_generic/open.png"
          << "textures/gobos/gobo_generic/wash.png";
    for (const char *gobo : {"cross", "ring", "star", "bars"})
        files << QStringLiteral("textures/gobos/gobo_basic/%1.png").arg(gobo);
    // Each row is named by its relative path, so a missing file is reported by name.
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestStagescopeLibrary::listedFilesExist()
{
    QFETCH(QString, file);
    // isFile is false for a missing path and also for a directory of that name.
    QVERIFY(QFileInfo(kLibrary + file).isFile());
}

// Every .obj under elements, searched recursively, must decipher with the compiled-in key and also
// load through ObjGeometry from the same path. The count, wall textures and normals are checked
// along the way.
void TestStagescopeLibrary::modelsDecipherAndLoad()
{
    int models = 0;
    QDirIterator it(kLibrary + "elements", {"*.obj"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++models;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A fresh cipher per file means status() reports only on this file's bytes.
        ModelCipher cipher(kCompiledModelKey);
        const QByteArray plain = cipher.decipherBytes(file.readAll());
        QVERIFY2(cipher.status() == ModelCipher::CipherOk, qPrintable(path));
        // A face record must appear after a newline, so the plain text is OBJ geometry rather than
        // noise left by a wrong key. A face on the very first line would not count.
        QVERIFY2(plain.contains("\nf "), qPrintable(path));

        ObjGeometry geometry;
        geometry.setPath(path);
        QVERIFY2(geometry.nbFaces() > 0, qPrintable(path));
        // At least three 32-byte records are needed for one triangle.
        QVERIFY2(geometry.vertexData().size() >= 3 * 32, qPrintable(path));
        // Lit from the outside: every normal has unit length.
        for (const Vertex &vertex : vertices(geometry))
            QVERIFY2(qAbs(vertex.normal.length() - 1) < 0.01f, qPrintable(path));
    }
    // Twelve bodies, nine truss pieces and the decor objects.
    QVERIFY(models >= 23);

    // The wall texture list is not empty, every entry a picture.
    const QStringList walls = QDir(kLibrary + "textures/walls").entryList({"*.png"});
    // entryList sees only files directly in textures/walls. QImage is null when a file cannot be
    // read as a picture.
    QVERIFY(walls.size() >= 3);
    for (const QString &wall : walls)
        QVERIFY(!QImage(kLibrary + "textures/walls/" + wall).isNull());
}

// Every part file of a kind must fit the same selection box. For example, moving_head_spot has
// size 8, 10, 8 centred at y 2, so y runs from -3 to 7.
void TestStagescopeLibrary::bodiesFitTheirBoxes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVector3D>("size");
    QTest::addColumn<QVector3D>("centre");

    // The selection box of each kind, in model units.
    const struct
    {
        const char *kind;
        QVector3D size, centre;
        QStringList parts;
    } kinds[] = {
        {"moving_head_spot", {8, 10, 8}, {0, 2, 0}, {"", "~2", "~3"}},
        {"moving_head_wash", {8, 10, 8}, {0, 2.5f, 0}, {"", "~2", "~3"}},
        {"scanner", {4, 12, 4}, {0, -4.6f, 0}, {"", "~2"}},
        {"par_can", {4, 5, 4}, {0, 0, 0}, {""}},
        {"led_bar", {17.4f, 7.6f, 8}, {0, 2.3f, 0}, {"", "~2", "~3"}},
    };
    // The parts give 3 + 3 + 2 + 1 + 3 = 12 rows, which are the twelve bodies listed in
    // listedFilesExist_data.
    for (const auto &kind : kinds) {
        for (const QString &part : kind.parts) {
            const QString file = QLatin1String(kind.kind) + part + ".obj";
            QTest::newRow(qPrintable(file)) << file << kind.size << kind.centre;
        }
    }
}

void TestStagescopeLibrary::bodiesFitTheirBoxes()
{
    QFETCH(QString, file);
    QFETCH(QVector3D, size);
    QFETCH(QVector3D, centre);

    ObjGeometry geometry;
    geometry.setPath(kFixtures + file);
    QVERIFY(geometry.nbFaces() > 0);
    // For the scanner, centre y -4.6 and height 12 give y from -10.6 to 1.4.
    const QVector3D low = centre - size / 2, high = centre + size / 2;
    // Only the two bounds corners are tested, since every vertex lies between them.
    QVERIFY2(inside(geometry.boundsMin(), low, high) && inside(geometry.boundsMax(), low, high),
        qPrintable(QString("bounds (%1, %2, %3) to (%4, %5, %6)")
                       .arg(geometry.boundsMin().x())
                       .arg(geometry.boundsMin().y())
                       .arg(geometry.boundsMin().z())
                       .arg(geometry.boundsMax().x())
                       .arg(geometry.boundsMax().y())
                       .arg(geometry.boundsMax().z())));
}

// A par can's box spans y -2.5 to 2.5, so its lens row expects -2.5.
void TestStagescopeLibrary::lensesFaceDown_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<float>("lens");

    // The part that carries the beam, its lens at the lens-flare height. A
    // par can's flare sits 0.2 below the bottom of its box: its lens is the
    // bottom of the box.
    QTest::newRow("spot head") << "moving_head_spot~3.obj" << -2.4f;
    QTest::newRow("wash head") << "moving_head_wash~3.obj" << -1.5f;
    QTest::newRow("scanner mirror") << "scanner~2.obj" << -0.2f;
    QTest::newRow("par can") << "par_can.obj" << -2.5f;
    QTest::newRow("LED bar") << "led_bar~3.obj" << -1.5f;
}

void TestStagescopeLibrary::lensesFaceDown()
{
    QFETCH(QString, file);
    QFETCH(float, lens);

    ObjGeometry geometry;
    geometry.setPath(kFixtures + file);
    // The lowest point of the part must be exactly the lens height.
    QVERIFY(qAbs(geometry.boundsMin().y() - lens) < kTolerance);
    // Whole triangles at the lens height, facing −y, round the beam's axis.
    const QList<Vertex> list = vertices(geometry);
    // Both left and right start at 0, so left < 0 and right > 0 together need matching vertices on
    // both sides of x = 0. This means the downward face straddles the beam's axis.
    int facing = 0;
    float left = 0, right = 0;
    for (const Vertex &vertex : list) {
        if (qAbs(vertex.position.y() - lens) < kTolerance
            && (vertex.normal - QVector3D(0, -1, 0)).length() < 0.001f) {
            ++facing;
            left = std::min(left, vertex.position.x());
            right = std::max(right, vertex.position.x());
        }
    }
    // Three matching vertices are at least one whole triangle.
    QVERIFY(facing >= 3);
    QVERIFY(left < 0 && right > 0);
}

// Each non-zero reach equals the distance from the turning axis to the nearest box face. The spot
// box bottom is 2 - 5 = -3, giving 3. The wash box bottom is 2.5 - 5 = -2.5, giving 2.5. The
// scanner box top is -4.6 + 6 = 1.4, giving 1.4.
void TestStagescopeLibrary::partsTurnAboutTheOrigin_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<float>("reach");

    // Arms turn about y; heads about x; the scanner's mirror about x and z.
    // A part that turns must keep within its box: reach is the largest
    // distance from the turning axis that stays inside (0 when it need not).
    QTest::newRow("spot arm") << "moving_head_spot~2.obj" << 0.0f;
    QTest::newRow("spot head") << "moving_head_spot~3.obj" << 3.0f;
    QTest::newRow("wash arm") << "moving_head_wash~2.obj" << 0.0f;
    QTest::newRow("wash head") << "moving_head_wash~3.obj" << 2.5f;
    QTest::newRow("scanner mirror") << "scanner~2.obj" << 1.4f;
    QTest::newRow("LED bar arm") << "led_bar~2.obj" << 0.0f;
    QTest::newRow("LED bar") << "led_bar~3.obj" << 0.0f;
}

// Every row needs its bounds centred on x and z. Heads and the scanner mirror also need to
// straddle y = 0, and to stay within reach of their axes.
void TestStagescopeLibrary::partsTurnAboutTheOrigin()
{
    QFETCH(QString, file);
    QFETCH(float, reach);

    ObjGeometry geometry;
    geometry.setPath(kFixtures + file);
    // Symmetric about the y axis, so a pan turns it in place.
    QVERIFY(qAbs(geometry.center().x()) < kTolerance);
    QVERIFY(qAbs(geometry.center().z()) < kTolerance);
    // Arm rows (~2 files other than the scanner's) skip the axis checks. Their parts only turn
    // about y, which the centre test already covers.
    if (file.endsWith("~3.obj") || file.startsWith("scanner")) {
        QVERIFY(geometry.boundsMin().y() < 0 && geometry.boundsMax().y() > 0);
        // The LED bar head has reach 0. It must still straddle y = 0, but its vertices are not
        // limited in distance.
        if (reach > 0) {
            for (const Vertex &vertex : vertices(geometry)) {
                const QVector3D p = vertex.position;
                // Distance from the x axis, which is the axis a head tilts about.
                QVERIFY(std::hypot(p.y(), p.z()) <= reach + kTolerance);
                if (file.startsWith("scanner"))
                    QVERIFY(std::hypot(p.x(), p.y()) <= reach + kTolerance);
            }
        }
    }
}

// The model scale is 25 units per metre, so 4m gives 100 units and 0.3 m gives 7.5.
void TestStagescopeLibrary::trussPieces_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<float>("length");
    QTest::addColumn<QVector2D>("across");

    // 0.3 m across (7.5 units): a ladder is one truss high, a triangle one
    // truss wide, a square both.
    const struct
    {
        const char *name;
        QVector2D across;
    } types[] = {{"ladder_", {7.5f, 0}}, {"triangle_", {0, 7.5f}}, {"square_", {7.5f, 7.5f}}};
    const struct
    {
        const char *name;
        float units;
    } lengths[] = {{"4m", 100}, {"2m", 50}, {"1m", 25}};
    for (const auto &type : types)
        for (const auto &length : lengths)
            QTest::newRow(qPrintable(QString(type.name) + length.name))
                << QString("%1%2.obj").arg(type.name, length.name) << length.units << type.across;
}

void TestStagescopeLibrary::trussPieces()
{
    QFETCH(QString, file);
    QFETCH(float, length);
    QFETCH(QVector2D, across);

    ObjGeometry geometry;
    geometry.setPath(kLibrary + "elements/objects/truss/" + file);
    QVERIFY(geometry.nbFaces() > 0);
    // A piece's length lies along x.
    QVERIFY(qAbs(geometry.size().x() - length) < kTolerance);
    // The whole piece must be centred on the origin, not just one axis.
    QVERIFY(geometry.center().length() < kTolerance);
    QVERIFY(geometry.size().y() <= 7.5f + kTolerance && geometry.size().z() <= 7.5f + kTolerance);
    if (across.x() > 0)
        QVERIFY(qAbs(geometry.size().y() - across.x()) < kTolerance);
    if (across.y() > 0)
        QVERIFY(qAbs(geometry.size().z() - across.y()) < kTolerance);
}

// Every PNG under textures/gobos, searched recursively, must be 128 by 128 greyscale with a black
// corner and at least one pure white pixel.
void TestStagescopeLibrary::gobosAreWhiteOnBlack()
{
    QDirIterator it(
        kLibrary + "textures/gobos", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    int gobos = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++gobos;
        const QImage image(path);
        QCOMPARE(image.size(), QSize(128, 128));
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
        bool white = false;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Red, green and blue must be equal in every pixel, so the gobo carries no colour.
                QVERIFY2(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel),
                    qPrintable(path));
                white = white || pixel == qRgb(255, 255, 255);
            }
        }
        QVERIFY2(white, qPrintable(path));
    }
    // Six is exactly the two generic and four basic gobos listed in listedFilesExist_data, so no
    // extra image may sit anywhere under textures/gobos.
    QCOMPARE(gobos, 6);
}

void TestStagescopeLibrary::picturesLoad()
{
    // The truss creator's pictures, in Stagescope's own resources.
    for (const char *name : {"truss_1D", "truss_2D", "truss_carre", "truss_3D", "truss_2dots",
             "truss_3dots", "truss_4dots"}) {
        // A path starting with ":/" is read from the Qt resource system. A null image means the
        // entry is missing or not a readable PNG.
        const QImage picture(QStringLiteral(":/GFX/%1.png").arg(name));
        QVERIFY2(!picture.isNull(), name);
    }
    // The crate texture must decode as a picture, not merely exist as listedFilesExist checks.
    QVERIFY(!QImage(kLibrary + "elements/objects/boxes/crate.png").isNull());
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestStagescopeLibrary)
#include "tst_stagescope_library.moc"
