// The light lists of the surface shaders: every point a light's pool can
// reach, in either quality, lists that light, while the lists leave out
// most of the lights for a pool that covers a small part of the stage; and
// where the lists cannot be trusted every light is listed.
#include "EffectTexture.h"
#include "LightTiles.h"

#include <QtTest>

#include <cmath>

using namespace stagescope;

namespace {

// One light's row, as the fixture markup writes it.
struct Light
{
    QVector3D origin {0, 5, 0};
    QVector3D forward {0, 1, 0}; // shines towards -forward
    QVector3D right {1, 0, 0};
    float beamAngle = 16;
    float zoom = 1;
    float iris = 1;
    float frost = 0;
    float stretch = 0;
};

void writeLight(EffectTexture &effects, int row, const Light &light)
{
    effects.effectChange(row, 1, QVector4D(1, light.iris, 1, light.zoom));
    effects.effectChange(row, 3, QVector4D(1, 1, 1, light.stretch));
    effects.effectChange(row, 4, QVector4D(light.origin, light.beamAngle));
    effects.effectChange(row, 5, QVector4D(light.forward, light.frost));
    effects.effectChange(row, 6, light.right);
}

// Whether the surface shaders add the light's pool at p, in the full or
// the simple quality (the facing test of the full one aside: it only
// takes points away).
bool lit(const Light &light, const QVector3D &p, bool full)
{
    const float kPi = 3.14159f;
    const float a0 = std::max(light.beamAngle, 1.0f);
    const float zoom = std::max(light.zoom, 0.1f);
    const float angle = a0 * zoom + (full ? std::floor(2.5f * light.frost) : 0.0f);
    const QVector3D d = p - light.origin;
    float lx = QVector3D::dotProduct(QVector3D::crossProduct(light.forward, light.right), d);
    float ly = QVector3D::dotProduct(light.right, d);
    const float lz = QVector3D::dotProduct(light.forward, d);
    const float half = 0.5f * angle * kPi / 360.0f;
    const float f = std::cos(half) / std::sin(half);
    const float w = -(400.0f / 199.0f) * lz;
    if (full && light.stretch > 1.1f) {
        lx /= 0.7f * light.stretch;
        ly /= 1.2f * light.stretch;
    }
    const float cx = 0.5f * f * lx / w;
    const float cy = 0.5f * f * ly / w;
    return w > 0.0f && cx * cx + cy * cy < 0.25f * light.iris * light.iris;
}

// Points of the floor and of the four walls of a 12 x 6 x 7 m room, 5 cm
// apart, and a few in the air.
QList<QVector3D> roomPoints()
{
    QList<QVector3D> points;
    const float step = 0.05f;
    for (float x = -6; x <= 6; x += step) {
        for (float z = -3.5f; z <= 3.5f; z += step)
            points << QVector3D(x, 0, z);
        for (float y = 0; y <= 6; y += step) {
            points << QVector3D(x, y, -3.5f) << QVector3D(x, y, 3.5f);
        }
    }
    for (float z = -3.5f; z <= 3.5f; z += step) {
        for (float y = 0; y <= 6; y += step)
            points << QVector3D(-6, y, z) << QVector3D(6, y, z);
    }
    for (float y = 0.5f; y < 6; y += 0.5f)
        for (float x = -6; x <= 6; x += 0.25f)
            points << QVector3D(x, y, 0.3f * x);
    return points;
}

} // namespace

class TestStagescopeLightTiles : public QObject
{
    Q_OBJECT

private slots:
    void litPointsAreListed_data();
    void litPointsAreListed();
    void listsFollowTheLights();
    void crowdedCellsWidenTheRows();
    void untrustedListsListEveryLight_data();
    void untrustedListsListEveryLight();
};

void TestStagescopeLightTiles::litPointsAreListed_data()
{
    QTest::addColumn<Light>("light");
    // The most of the floor the light may be listed on: a pool that covers
    // a small part of it must leave most of the floor without it.
    QTest::addColumn<double>("floorShare");

    const QVector3D down(0, 1, 0);
    const float s = float(std::sqrt(0.5));
    Light narrow;
    QTest::newRow("straight down") << narrow << 0.1;
    Light wide = narrow;
    wide.zoom = 3;
    QTest::newRow("wide zoom") << wide << 0.5;
    Light frosted = narrow;
    frosted.frost = 0.9f;
    QTest::newRow("frost widens the full quality's pool") << frosted << 0.2;
    Light bar = narrow;
    bar.beamAngle = 25;
    bar.stretch = 1.35f;
    bar.origin = QVector3D(2, 4, 3);
    QTest::newRow("LED bar's stretched pool") << bar << 0.3;
    Light slanted = narrow;
    slanted.origin = QVector3D(-4, 5, -2);
    slanted.forward = QVector3D(-s, s, 0);
    slanted.right = QVector3D(0, 0, 1);
    QTest::newRow("slanted onto the right wall") << slanted << 0.3;
    Light grazing = narrow;
    grazing.origin = QVector3D(3, 5, 2);
    grazing.forward = QVector3D(0, 0, 1);
    grazing.zoom = 2;
    QTest::newRow("level, along the floor to the back wall") << grazing << 0.5;
    Light closedIris = narrow;
    closedIris.iris = 0.08f;
    QTest::newRow("iris nearly closed") << closedIris << 0.05;
    Light huge = narrow;
    huge.beamAngle = 300;
    huge.zoom = 2;
    QTest::newRow("angle past a half turn") << huge << 1.0;
    Light tiny = narrow;
    tiny.beamAngle = 0;
    tiny.zoom = 0;
    QTest::newRow("angle and zoom of 0") << tiny << 0.05;
    Light up = narrow;
    up.forward = -down;
    QTest::newRow("shining at the ceiling") << up << 0.0;
}

void TestStagescopeLightTiles::litPointsAreListed()
{
    QFETCH(Light, light);
    QFETCH(double, floorShare);

    // The light under test in the middle row, two others aimed elsewhere.
    EffectTexture effects;
    effects.setHeight(3);
    Light left;
    left.origin = QVector3D(-5, 5, 0);
    Light back;
    back.origin = QVector3D(5, 5, -3);
    writeLight(effects, 0, left);
    writeLight(effects, 1, light);
    writeLight(effects, 2, back);
    LightTiles tiles;
    tiles.setRoomSize(QVector3D(12, 6, 7));
    tiles.setLights(3);
    tiles.setEffects(&effects);
    effects.refresh();
    QCOMPARE(tiles.gridOrigin().w(), 1.0f);

    int floor = 0;
    int floorListed = 0;
    int litPoints = 0;
    for (const QVector3D &p : roomPoints()) {
        const bool listed = tiles.lightsAt(p).contains(1);
        if (lit(light, p, true) || lit(light, p, false)) {
            ++litPoints;
            QVERIFY2(listed,
                qPrintable(QStringLiteral("lit but not listed at %1, %2, %3")
                               .arg(p.x())
                               .arg(p.y())
                               .arg(p.z())));
        }
        if (p.y() == 0) {
            ++floor;
            floorListed += listed;
        }
    }
    QVERIFY2(floorListed <= floorShare * floor + 1e-9,
        qPrintable(QStringLiteral("listed on %1 of %2 floor points").arg(floorListed).arg(floor)));
    if (floorShare > 0)
        QVERIFY(litPoints > 0);
}

void TestStagescopeLightTiles::listsFollowTheLights()
{
    EffectTexture effects;
    effects.setHeight(2);
    Light a;
    a.origin = QVector3D(-3, 5, 0);
    Light b;
    b.origin = QVector3D(3, 5, 0);
    writeLight(effects, 0, a);
    writeLight(effects, 1, b);
    LightTiles tiles;
    tiles.setRoomSize(QVector3D(12, 6, 7));
    tiles.setLights(2);
    tiles.setEffects(&effects);
    effects.refresh();
    QCOMPARE(tiles.lightsAt(QVector3D(-3, 0, 0)), QList<int> {0});
    QCOMPARE(tiles.lightsAt(QVector3D(3, 0, 0)), QList<int> {1});
    QCOMPARE(tiles.lightsAt(QVector3D(0, 0, 3)), QList<int> {});

    // The second light turned onto the first one's pool: both there, in
    // the order of the full loop, and the old pool empty.
    b.forward = QVector3D(6, 5, 0).normalized();
    b.right = QVector3D::crossProduct(QVector3D(0, 0, 1), b.forward).normalized();
    writeLight(effects, 1, b);
    QCOMPARE(tiles.lightsAt(QVector3D(3, 0, 0)), QList<int> {1});
    effects.refresh();
    QCOMPARE(tiles.lightsAt(QVector3D(-3, 0, 0)), (QList<int> {0, 1}));
    QCOMPARE(tiles.lightsAt(QVector3D(3, 0, 0)), QList<int> {});

    // A bigger room moves the cells; the lists follow.
    tiles.setRoomSize(QVector3D(20, 8, 10));
    QCOMPARE(tiles.lightsAt(QVector3D(-3, 0, 0)), (QList<int> {0, 1}));
    QCOMPARE(tiles.lightsAt(QVector3D(0, 0, 4.5)), QList<int> {});
}

void TestStagescopeLightTiles::crowdedCellsWidenTheRows()
{
    // Six lights apart, then all of them turned onto one spot: the list
    // there outgrows the rows as they were.
    const int count = 6;
    EffectTexture effects;
    effects.setHeight(count);
    QList<Light> lights(count);
    for (int i = 0; i < count; ++i) {
        lights[i].origin = QVector3D(-5 + 2 * i, 5, 0);
        writeLight(effects, i, lights[i]);
    }
    LightTiles tiles;
    tiles.setRoomSize(QVector3D(12, 6, 7));
    tiles.setLights(count);
    tiles.setEffects(&effects);
    effects.refresh();
    const float width = tiles.gridStep().w();
    QList<int> every;
    for (int i = 0; i < count; ++i) {
        QCOMPARE(tiles.lightsAt(lights[i].origin * QVector3D(1, 0, 1)), QList<int> {i});
        lights[i].forward = (lights[i].origin - QVector3D(0, 0, 2)).normalized();
        lights[i].right
            = QVector3D::crossProduct(lights[i].forward, QVector3D(0, 0, 1)).normalized();
        lights[i].right = QVector3D::crossProduct(lights[i].right, lights[i].forward).normalized();
        writeLight(effects, i, lights[i]);
        every << i;
    }
    effects.refresh();
    QCOMPARE(tiles.lightsAt(QVector3D(0, 0, 2)), every);
    QVERIFY(tiles.gridStep().w() > width);
    QCOMPARE(tiles.lightsAt(QVector3D(-5, 0, 0)), QList<int> {});
}

void TestStagescopeLightTiles::untrustedListsListEveryLight_data()
{
    QTest::addColumn<int>("lights");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector3D>("right");
    QTest::addColumn<float>("originX");
    QTest::addColumn<bool>("inUse");

    const QVector3D square(1, 0, 0);
    // The shaders would read other rows than the lights' own.
    QTest::newRow("more lights than rows") << 3 << 2 << 11 << square << 0.0f << false;
    QTest::newRow("fewer lights than rows") << 1 << 2 << 11 << square << 0.0f << false;
    QTest::newRow("no light") << 0 << 1 << 11 << square << 0.0f << false;
    // The slots would not be the texels the cones are read from.
    QTest::newRow("rows of 20 texels") << 2 << 2 << 20 << square << 0.0f << false;
    // Lists in use, but the light with these values listed everywhere.
    QTest::newRow("frame not square") << 2 << 2 << 11 << QVector3D(0.8f, 0.6f, 0) << 0.0f << true;
    QTest::newRow("position not a number")
        << 2 << 2 << 11 << square << std::numeric_limits<float>::quiet_NaN() << true;
}

void TestStagescopeLightTiles::untrustedListsListEveryLight()
{
    QFETCH(int, lights);
    QFETCH(int, rows);
    QFETCH(int, width);
    QFETCH(QVector3D, right);
    QFETCH(float, originX);
    QFETCH(bool, inUse);

    EffectTexture effects;
    effects.setWidth(width);
    effects.setHeight(rows);
    Light light;
    light.right = right;
    light.origin.setX(originX);
    for (int row = 0; row < rows; ++row)
        writeLight(effects, row, light);
    LightTiles tiles;
    tiles.setRoomSize(QVector3D(12, 6, 7));
    tiles.setLights(lights);
    tiles.setEffects(&effects);
    effects.refresh();
    QCOMPARE(tiles.gridOrigin().w(), inUse ? 1.0f : 0.0f);
    QList<int> every;
    for (int i = 0; i < lights; ++i)
        every << i;
    QCOMPARE(tiles.lightsAt(QVector3D(5, 0, 3)), every);
}

QTEST_GUILESS_MAIN(TestStagescopeLightTiles)

#include "tst_stagescope_lighttiles.moc"
