// The beam, LED-bar, surface, body and lens-flare materials drawn for real:
// Qt Quick 3D on a virtual X server with software OpenGL, in a small stage
// of the test's own (harness/Harness.qml). The tests write the fixtures'
// rows into the effect texture and a gobo atlas of their own into the gobo
// texture, then read the window's pixels. Any warning fails the test: Qt
// only logs a shader that does not compile and draws on.

#include "EffectTexture.h"
#include "GobosTexture.h"
#include "RenderTypes.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace stagescope;

namespace {

QStringList s_warnings;
QtMessageHandler s_previous = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        s_warnings << message;
    s_previous(type, context, message);
}

// The view from above: 150 pixels a metre, the stage's origin in the middle.
constexpr double kScale = 150;
constexpr int kSize = 640;
const QPoint kMiddle(kSize / 2, kSize / 2);
// A 12 degree beam from 4 m lights a disc of 0.843 m: its radius in pixels.
constexpr int kPoolRadius = 63;

// One fixture's row of the effect texture, at full brightness by default:
// white, dimmer, iris, shutter, zoom and power 1, white wheels, both gobos
// on the open gobo of the first wheel, a 12 degree beam.
struct Light
{
    QVector4D colour {1, 1, 1, 0};
    QVector4D dimmer {1, 1, 1, 1}; // dimmer, iris, shutter, zoom
    QVector4D wheel1 {1, 1, 1, 0}; // w: where the next colour ends
    QVector4D wheel1Next {1, 1, 1, 0}; // w: the pool's stretch
    float angle = 12;
    float frost = 0;
    QVector4D gobo1 {0, 1, 0, 1}; // column, row, shake, power
    QVector4D gobo2 {0, 1, 0, 0}; // column, row, angle, rotating wheel
    QVector4D wheel2 {1, 1, 1, 1};
};

Light red()
{
    Light light;
    light.colour = {1, 0, 0, 0};
    return light;
}

// The gobo atlas of the tests, 3 gobos by 2 wheels, the first wheel in the
// bottom row: wheel 0 holds open, dot and half, wheel 1 open and ring. In
// the atlas's coordinates the ring is at cell (1, 0), the dot at (1, 1) and
// the half at (2, 1).
QImage testAtlas()
{
    constexpr int cell = 128;
    QImage atlas(3 * cell, 2 * cell, QImage::Format_RGB32);
    atlas.fill(Qt::black);
    QPainter painter(&atlas);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QPointF centre(cell / 2.0, cell / 2.0);
    painter.fillRect(0, 0, cell, cell, Qt::white);
    QPainterPath ring;
    ring.addEllipse(centre + QPointF(cell, 0), 56, 56);
    ring.addEllipse(centre + QPointF(cell, 0), 32, 32);
    painter.drawPath(ring);
    painter.fillRect(0, cell, cell, cell, Qt::white);
    painter.drawEllipse(centre + QPointF(cell, cell), 20, 20);
    painter.fillRect(2 * cell, cell, cell / 2, cell, Qt::white);
    return atlas;
}

int channel(QRgb pixel, int which)
{
    return which == 0 ? qRed(pixel) : which == 1 ? qGreen(pixel) : qBlue(pixel);
}

// What the light adds at a pixel, in one channel.
int added(const QImage &lit, const QImage &dark, QPoint at, int which = 0)
{
    return channel(lit.pixel(at), which) - channel(dark.pixel(at), which);
}

// The mean of what the light adds over a square of side 2 r + 1.
double meanAdded(const QImage &lit, const QImage &dark, QPoint centre, int r = 3, int which = 0)
{
    double sum = 0;
    int n = 0;
    for (int y = centre.y() - r; y <= centre.y() + r; ++y)
        for (int x = centre.x() - r; x <= centre.x() + r; ++x, ++n)
            sum += added(lit, dark, QPoint(x, y), which);
    return sum / n;
}

// The lit run through the middle along x or y, in metres: the pixels where
// the light adds more than threshold.
double extent(const QImage &lit, const QImage &dark, bool alongX, int threshold)
{
    int count = 0;
    for (int i = 0; i < kSize; ++i) {
        const QPoint at = alongX ? QPoint(i, kMiddle.y()) : QPoint(kMiddle.x(), i);
        count += added(lit, dark, at) > threshold;
    }
    return count / kScale;
}

bool same(QRgb a, QRgb b, int tolerance = 2)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels where two pictures differ, leaving out some rectangles.
int changed(const QImage &a, const QImage &b, const QList<QRect> &except = {})
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool left = std::any_of(
                except.begin(), except.end(), [&](const QRect &r) { return r.contains(x, y); });
            count += !left && !same(a.pixel(x, y), b.pixel(x, y));
        }
    return count;
}

int changedIn(const QImage &a, const QImage &b, const QRect &area)
{
    return changed(a.copy(area), b.copy(area));
}

// The brightest pixel of a row segment, summed over its channels.
int brightest(const QImage &image, QPoint centre, int halfWidth)
{
    int best = 0;
    for (int x = centre.x() - halfWidth; x <= centre.x() + halfWidth; ++x) {
        const QRgb p = image.pixel(x, centre.y());
        best = std::max(best, qRed(p) + qGreen(p) + qBlue(p));
    }
    return best;
}

QString rgb(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// The connections to the object's destroyed signal: Qt Quick 3D watches a
// texture with one for each texture input that holds it.
int destroyedWatchers(QObject *object)
{
    struct Peek : QObject
    {
        using QObject::receivers;
    };
    int (QObject::*receivers)(const char *) const = &Peek::receivers;
    return (object->*receivers)(SIGNAL(destroyed(QObject *)));
}

QRect around(QPoint centre, int halfWidth, int halfHeight)
{
    return QRect(
        centre.x() - halfWidth, centre.y() - halfHeight, 2 * halfWidth + 1, 2 * halfHeight + 1);
}

} // namespace

Q_DECLARE_METATYPE(Light)

class TestStagescopeMaterials : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void everyMaterialDrawsInBothQualities_data();
    void everyMaterialDrawsInBothQualities();
    void poolOnTheFloor_data();
    void poolOnTheFloor();
    void goboCells_data();
    void goboCells();
    void goboRotation_data();
    void goboRotation();
    void colourWheelSplit_data();
    void colourWheelSplit();
    void lightUnderTheFloor_data();
    void lightUnderTheFloor();
    void ledBarPoolIsStretched_data();
    void ledBarPoolIsStretched();
    void closedLightChangesNothing_data();
    void closedLightChangesNothing();
    void beamFadesAlongItsLength_data();
    void beamFadesAlongItsLength();
    void ledBarWhiteLightsThePoolNotTheBeam_data();
    void ledBarWhiteLightsThePoolNotTheBeam();
    void qualitySwapsBeamsAndSurfaces();
    void flare_data();
    void flare();
    void flareWithoutRowCount();
    void body_data();
    void body();
    void fixtureAddedLaterLightsItsPool();
    void unusableValuesStayInThePool_data();
    void unusableValuesStayInThePool();
    void beamMaterialGoesWithItsBeam();
    void materialLeavesNoWatchOnTheSceneTextures_data();
    void materialLeavesNoWatchOnTheSceneTextures();
    void screenshots();

private:
    // A new stage whose effect texture holds rows lights.
    void makeStage(int rows = 1);
    QObject *root() const { return m_view->rootObject(); }
    QObject *sceneRoot() const { return root()->property("root").value<QObject *>(); }
    QObject *info() const { return root()->property("info").value<QObject *>(); }
    // A fixture of row at position (metres), turned by rotation (degrees),
    // its row written and its effects initialised for rows lights.
    QObject *addFixture(int row, const Light &light, QVector3D position = {0, 4, 0},
        QVector3D rotation = {}, bool ledBar = false);
    void writeRow(int row, const Light &light);
    QObject *addFlare(int row, int rows, QVector3D position, QVector3D rotation, double size);
    QPoint toScreen(QVector3D point) const;
    void setQuality(bool full) { sceneRoot()->setProperty("quality", full); }
    void setShowMode(bool show) { sceneRoot()->setProperty("modeEdition", !show); }
    void setTopView(bool top) { root()->setProperty("topView", top); }
    void setAmbient(double intensity) { info()->setProperty("intensity", intensity); }
    QImage grab();
    // A picture of the floor from above with the light and with it dark.
    void floorFromAbove(bool full, const Light &light, QImage &lit, QImage &dark,
        QVector3D position = {0, 4, 0}, QVector3D rotation = {}, bool ledBar = false);
    void keep(const QImage &image, const QString &name);

    std::unique_ptr<QQuickView> m_view;
    EffectTexture *m_effects = nullptr;
    int m_rows = 1;
};

void TestStagescopeMaterials::initTestCase()
{
    registerRenderTypes();
    s_previous = qInstallMessageHandler(collectWarnings);
}

void TestStagescopeMaterials::init()
{
    s_warnings.clear();
}

void TestStagescopeMaterials::cleanup()
{
    // The stage goes too: no warning (and no crash) when it does.
    m_view.reset();
    m_effects = nullptr;
    QVERIFY2(s_warnings.isEmpty(), qPrintable(s_warnings.join('\n')));
}

void TestStagescopeMaterials::cleanupTestCase()
{
    qInstallMessageHandler(s_previous);
}

void TestStagescopeMaterials::makeStage(int rows)
{
    m_rows = rows;
    m_view = std::make_unique<QQuickView>();
    m_view->setResizeMode(QQuickView::SizeViewToRootObject);
    m_view->setSource(QUrl(QStringLiteral("qrc:/harness/Harness.qml")));
    QCOMPARE(m_view->status(), QQuickView::Ready);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), 30000));

    QObject *effects = sceneRoot()->property("allEffects").value<QObject *>();
    m_effects = qobject_cast<EffectTexture *>(effects->property("textureData").value<QObject *>());
    QVERIFY(m_effects);
    m_effects->setHeight(rows);
    QObject *gobos = sceneRoot()->property("allGobos").value<QObject *>();
    auto *atlas = qobject_cast<GobosTexture *>(gobos->property("textureData").value<QObject *>());
    QVERIFY(atlas);
    atlas->refresh(testAtlas());
}

QObject *TestStagescopeMaterials::addFixture(
    int row, const Light &light, QVector3D position, QVector3D rotation, bool ledBar)
{
    QVariant fixture;
    QMetaObject::invokeMethod(root(), "addFixture", Q_RETURN_ARG(QVariant, fixture),
        Q_ARG(QVariant, row), Q_ARG(QVariant, position), Q_ARG(QVariant, rotation),
        Q_ARG(QVariant, light.angle), Q_ARG(QVariant, ledBar));
    auto *node = fixture.value<QObject *>();
    if (!node)
        return nullptr;
    writeRow(row, light);
    QMetaObject::invokeMethod(node, "initEffect", Q_ARG(QVariant, m_rows));
    return node;
}

void TestStagescopeMaterials::writeRow(int row, const Light &light)
{
    m_effects->effectChange(row, 0, light.colour);
    m_effects->effectChange(row, 1, light.dimmer);
    m_effects->effectChange(row, 2, light.wheel1);
    m_effects->effectChange(row, 3, light.wheel1Next);
    m_effects->effectChange(row, 4, 3, light.angle);
    m_effects->effectChange(row, 5, 3, light.frost);
    m_effects->effectChange(row, 7, light.gobo1);
    m_effects->effectChange(row, 8, light.gobo2);
    m_effects->effectChange(row, 9, light.wheel2);
    m_effects->refresh();
}

QObject *TestStagescopeMaterials::addFlare(
    int row, int rows, QVector3D position, QVector3D rotation, double size)
{
    QVariant flare;
    QMetaObject::invokeMethod(root(), "addFlare", Q_RETURN_ARG(QVariant, flare),
        Q_ARG(QVariant, row), Q_ARG(QVariant, rows), Q_ARG(QVariant, position),
        Q_ARG(QVariant, rotation), Q_ARG(QVariant, size));
    return flare.value<QObject *>();
}

QPoint TestStagescopeMaterials::toScreen(QVector3D point) const
{
    QVariant screen;
    QMetaObject::invokeMethod(
        root(), "toScreen", Q_RETURN_ARG(QVariant, screen), Q_ARG(QVariant, point));
    const QVector3D p = screen.value<QVector3D>();
    return QPoint(qRound(p.x()), qRound(p.y()));
}

QImage TestStagescopeMaterials::grab()
{
    // A few frames, so that every texture and program has arrived. A
    // request made while the render thread is busy can be lost: ask again.
    QSignalSpy frames(m_view.get(), &QQuickWindow::frameSwapped);
    for (int asked = 0; frames.size() < 3; ++asked) {
        if (asked == 20)
            return QImage();
        m_view->update();
        frames.wait(1000);
    }
    return m_view->grabWindow().convertToFormat(QImage::Format_RGB32);
}

void TestStagescopeMaterials::floorFromAbove(bool full, const Light &light, QImage &lit,
    QImage &dark, QVector3D position, QVector3D rotation, bool ledBar)
{
    makeStage();
    setQuality(full);
    QVERIFY(addFixture(0, light, position, rotation, ledBar));
    lit = grab();
    QVERIFY(!lit.isNull());
    Light off = light;
    off.dimmer.setX(0);
    writeRow(0, off);
    dark = grab();
    QVERIFY(!dark.isNull());
}

void TestStagescopeMaterials::keep(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("STAGESCOPE_SCREENSHOTS");
    QDir().mkpath(folder);
    // Named apart from the controller's pictures, which may share the folder.
    QVERIFY(image.save(folder + "/stagescope-" + name + ".png"));
}

void TestStagescopeMaterials::everyMaterialDrawsInBothQualities_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("full") << true;
    QTest::newRow("simple") << false;
}

void TestStagescopeMaterials::everyMaterialDrawsInBothQualities()
{
    QFETCH(bool, full);
    makeStage(2);
    setQuality(full);
    setShowMode(true);
    setTopView(false);
    setAmbient(0.5);
    QVERIFY(addFixture(0, Light(), {-1.5, 4, 0}));
    Light bar = red();
    bar.wheel1Next.setW(1.35f);
    QVERIFY(addFixture(1, bar, {1.5, 4, 0}, {}, true));
    QVariant body;
    QMetaObject::invokeMethod(root(), "addBody", Q_RETURN_ARG(QVariant, body),
        Q_ARG(QVariant, QVector3D(-0.5, 1, 2)), Q_ARG(QVariant, QVector3D(20, 30, 0)),
        Q_ARG(QVariant, 0.6));
    QVERIFY(body.value<QObject *>());
    QVERIFY(addFlare(0, 2, {0.7, 1, 2}, {}, 0.6));
    const QImage image = grab();
    QVERIFY(!image.isNull());

    const QRgb black = qRgb(0, 0, 0);
    const struct
    {
        const char *what;
        QVector3D where;
    } parts[] = {
        {"cone beam", {-1.5, 3, 0}},
        {"LED-bar beam", {1.5, 3, 0}},
        {"floor", {0, 0, -3}},
        {"cone pool", {-1.5, 0, 0}},
        {"LED-bar pool", {1.5, 0, 0}},
        {"body", {-0.5, 1, 2}},
        {"flare", {0.7, 1, 2}},
    };
    for (const auto &part : parts) {
        const QRgb shown = image.pixel(toScreen(part.where));
        QVERIFY2(!same(shown, black, 4), part.what);
    }
}

void TestStagescopeMaterials::poolOnTheFloor_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<Light>("light");
    QTest::addColumn<double>("diameter"); // metres
    QTest::addColumn<int>("level"); // added to red
    QTest::addColumn<bool>("onlyRed");

    for (const bool full : {true, false}) {
        const char *quality = full ? "full" : "simple";
        QTest::addRow("red, 12 degrees, %s", quality) << full << red() << 0.843 << 85 << true;
        Light zoomed;
        zoomed.dimmer.setW(2);
        QTest::addRow("zoom 2, %s", quality)
            << full << zoomed << 1.690 << (full ? 42 : 85) << false;
        Light wide;
        wide.angle = 30;
        QTest::addRow("30 degrees, %s", quality) << full << wide << 2.117 << 34 << false;
        // Frost widens the pool by whole degrees, in the full program only.
        Light frosted;
        frosted.frost = 0.5;
        QTest::addRow("frost 0.5, %s", quality)
            << full << frosted << (full ? 0.913 : 0.843) << 85 << false;
    }
}

void TestStagescopeMaterials::poolOnTheFloor()
{
    QFETCH(bool, full);
    QFETCH(Light, light);
    QFETCH(double, diameter);
    QFETCH(int, level);
    QFETCH(bool, onlyRed);

    QImage lit, dark;
    floorFromAbove(full, light, lit, dark);
    if (QTest::currentTestFailed())
        return;
    const double across = extent(lit, dark, true, level / 2);
    const double along = extent(lit, dark, false, level / 2);
    QVERIFY2(qAbs(across - diameter) <= 0.03 * diameter, qPrintable(QString::number(across)));
    QVERIFY2(qAbs(along - diameter) <= 0.03 * diameter, qPrintable(QString::number(along)));
    const double centre = meanAdded(lit, dark, kMiddle);
    QVERIFY2(qAbs(centre - level) <= 3, qPrintable(QString::number(centre)));
    if (onlyRed) {
        QVERIFY(meanAdded(lit, dark, kMiddle, 3, 1) < 5);
        QVERIFY(meanAdded(lit, dark, kMiddle, 3, 2) < 5);
    }
}

void TestStagescopeMaterials::goboCells_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QPointF>("cell");
    QTest::addColumn<int>("grid"); // gobos per wheel and wheels, 0 for none
    QTest::addColumn<bool>("centreLit");
    QTest::addColumn<bool>("ringLit"); // at 0.7 of the pool's radius

    QTest::newRow("ring, full") << true << QPointF(1, 0) << 3 << false << true;
    QTest::newRow("dot, full") << true << QPointF(1, 1) << 3 << true << false;
    QTest::newRow("ring, simple") << false << QPointF(1, 0) << 3 << true << true;
    QTest::newRow("dot, simple") << false << QPointF(1, 1) << 3 << true << true;
    // No grid (before the gobos are known): the light passes open.
    QTest::newRow("ring without a grid, full") << true << QPointF(1, 0) << 0 << true << true;
}

void TestStagescopeMaterials::goboCells()
{
    QFETCH(bool, full);
    QFETCH(QPointF, cell);
    QFETCH(int, grid);
    QFETCH(bool, centreLit);
    QFETCH(bool, ringLit);

    makeStage();
    setQuality(full);
    sceneRoot()->setProperty("nbgobosmax", grid);
    sceneRoot()->setProperty("nbrouemax", grid == 0 ? 0 : 2);
    Light light;
    light.gobo1 = QVector4D(cell.x(), cell.y(), 0, 1);
    QVERIFY(addFixture(0, light));
    const QImage lit = grab();
    light.dimmer.setX(0);
    writeRow(0, light);
    const QImage dark = grab();

    const double centre = meanAdded(lit, dark, kMiddle, 2);
    QVERIFY2(centreLit ? centre > 75 : centre < 10, qPrintable(QString::number(centre)));
    const int r = qRound(0.7 * kPoolRadius);
    for (const QPoint offset : {QPoint(r, 0), QPoint(-r, 0), QPoint(0, r), QPoint(0, -r)}) {
        const double ring = meanAdded(lit, dark, kMiddle + offset, 2);
        QVERIFY2(ringLit ? ring > 75 : ring < 10, qPrintable(QString::number(ring)));
    }
}

void TestStagescopeMaterials::goboRotation_data()
{
    QTest::addColumn<float>("wheel"); // which wheel the rotation turns
    QTest::addColumn<bool>("turned");

    QTest::newRow("gobo 1 rotates (0)") << 0.0f << true;
    QTest::newRow("gobo 1 rotates (0.5)") << 0.5f << true;
    QTest::newRow("gobo 2 rotates (1)") << 1.0f << false;
}

void TestStagescopeMaterials::goboRotation()
{
    QFETCH(float, wheel);
    QFETCH(bool, turned);

    // The half gobo as gobo 1, the open one as gobo 2.
    makeStage();
    Light light;
    light.gobo1 = QVector4D(2, 1, 0, 1);
    QVERIFY(addFixture(0, light));
    const QImage still = grab();
    light.gobo2 = QVector4D(0, 1, float(M_PI / 2), wheel);
    writeRow(0, light);
    const QImage rotated = grab();
    light.dimmer.setX(0);
    writeRow(0, light);
    const QImage dark = grab();

    // Which half is lit: up and down, or left and right of the middle.
    const int r = kPoolRadius / 2;
    auto halves = [&](const QImage &lit) {
        const double up = meanAdded(lit, dark, kMiddle + QPoint(0, -r));
        const double down = meanAdded(lit, dark, kMiddle + QPoint(0, r));
        const double left = meanAdded(lit, dark, kMiddle + QPoint(-r, 0));
        const double right = meanAdded(lit, dark, kMiddle + QPoint(r, 0));
        return std::make_pair(qAbs(up - down), qAbs(left - right));
    };
    const auto [stillVertical, stillHorizontal] = halves(still);
    QVERIFY2(stillVertical > 70 && stillHorizontal < 10,
        qPrintable(QString("%1 %2").arg(stillVertical).arg(stillHorizontal)));
    const auto [vertical, horizontal] = halves(rotated);
    if (turned)
        QVERIFY2(horizontal > 70 && vertical < 10,
            qPrintable(QString("%1 %2").arg(vertical).arg(horizontal)));
    else
        QVERIFY2(vertical > 70 && horizontal < 10,
            qPrintable(QString("%1 %2").arg(vertical).arg(horizontal)));
}

void TestStagescopeMaterials::colourWheelSplit_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("full") << true;
    QTest::newRow("simple") << false;
}

void TestStagescopeMaterials::colourWheelSplit()
{
    QFETCH(bool, full);
    // Wheel 1 red, its next colour blue, half way: blue where the projected
    // s is below 0.5, which from above is the half towards +z (down).
    Light light;
    light.wheel1 = {1, 0, 0, 0.5f};
    light.wheel1Next = {0, 0, 1, 0};
    QImage lit, dark;
    floorFromAbove(full, light, lit, dark);
    if (QTest::currentTestFailed())
        return;
    const int r = kPoolRadius / 2;
    const QPoint down = kMiddle + QPoint(0, r);
    const QPoint up = kMiddle + QPoint(0, -r);
    QVERIFY(meanAdded(lit, dark, up, 3, 0) > 80);
    QVERIFY(meanAdded(lit, dark, up, 3, 2) < 5);
    if (full) {
        QVERIFY(meanAdded(lit, dark, down, 3, 2) > 80);
        QVERIFY(meanAdded(lit, dark, down, 3, 0) < 5);
    } else {
        QVERIFY(meanAdded(lit, dark, down, 3, 0) > 80);
        QVERIFY(meanAdded(lit, dark, down, 3, 2) < 5);
    }
}

void TestStagescopeMaterials::lightUnderTheFloor_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("lit");
    // Only the full program asks whether the surface faces the light.
    QTest::newRow("full") << true << false;
    QTest::newRow("simple") << false << true;
}

void TestStagescopeMaterials::lightUnderTheFloor()
{
    QFETCH(bool, full);
    QFETCH(bool, lit);
    QImage on, dark;
    floorFromAbove(full, Light(), on, dark, {0, -4, 0}, {180, 0, 0});
    if (QTest::currentTestFailed())
        return;
    const double centre = meanAdded(on, dark, kMiddle);
    QVERIFY2(lit ? qAbs(centre - 85) <= 3 : centre < 2, qPrintable(QString::number(centre)));
}

void TestStagescopeMaterials::ledBarPoolIsStretched_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<double>("across"); // along the bar (the right axis, x)
    QTest::addColumn<double>("along"); // the other way (y)
    QTest::newRow("full") << true << 0.843 * 1.62 << 0.843 * 0.945;
    QTest::newRow("simple") << false << 0.843 << 0.843;
}

void TestStagescopeMaterials::ledBarPoolIsStretched()
{
    QFETCH(bool, full);
    QFETCH(double, across);
    QFETCH(double, along);
    Light bar;
    bar.wheel1Next.setW(1.35f);
    QImage lit, dark;
    floorFromAbove(full, bar, lit, dark, {0, 4, 0}, {}, true);
    if (QTest::currentTestFailed())
        return;
    const double x = extent(lit, dark, true, 42);
    const double y = extent(lit, dark, false, 42);
    QVERIFY2(qAbs(x - across) <= 0.03 * across, qPrintable(QString::number(x)));
    QVERIFY2(qAbs(y - along) <= 0.03 * along, qPrintable(QString::number(y)));
    if (full)
        QVERIFY2(qAbs(x / y - 1.714) <= 0.03 * 1.714, qPrintable(QString::number(x / y)));
}

void TestStagescopeMaterials::closedLightChangesNothing_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<Light>("light");
    Light noDimmer;
    noDimmer.dimmer.setX(0);
    Light closed;
    closed.dimmer.setZ(0);
    for (const bool full : {true, false}) {
        const char *quality = full ? "full" : "simple";
        QTest::addRow("dimmer 0, %s", quality) << full << noDimmer;
        QTest::addRow("shutter 0, %s", quality) << full << closed;
    }
}

void TestStagescopeMaterials::closedLightChangesNothing()
{
    QFETCH(bool, full);
    QFETCH(Light, light);
    makeStage();
    setQuality(full);
    setShowMode(true);
    setTopView(false);
    setAmbient(0.5);
    const QImage without = grab();
    QVERIFY(addFixture(0, light));
    const QImage with = grab();
    QVERIFY(!with.isNull());
    QCOMPARE(changed(with, without), 0);
}

void TestStagescopeMaterials::beamFadesAlongItsLength_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("full") << true;
    QTest::newRow("simple") << false;
}

void TestStagescopeMaterials::beamFadesAlongItsLength()
{
    QFETCH(bool, full);
    makeStage();
    setQuality(full);
    setShowMode(true);
    setTopView(false);
    root()->property("floor").value<QObject *>()->setProperty("visible", false);
    QVERIFY(addFixture(0, Light()));
    const QImage image = grab();
    QVERIFY(!image.isNull());

    // 3 m of beam from 4 m: near the lens, half way, near the far end.
    const int nearLens = brightest(image, toScreen({0, 3.8f, 0}), 20);
    const int middle = brightest(image, toScreen({0, 2.5f, 0}), 20);
    const int farEnd = brightest(image, toScreen({0, 1.03f, 0}), 20);
    QVERIFY2(nearLens > middle && middle > farEnd,
        qPrintable(QString("%1 %2 %3").arg(nearLens).arg(middle).arg(farEnd)));
    QVERIFY2(farEnd < nearLens / 10, qPrintable(QString("%1 %2").arg(nearLens).arg(farEnd)));
    // Beyond the far end there is nothing.
    QCOMPARE(brightest(image, toScreen({0, 0.9f, 0}), 20), 0);
}

void TestStagescopeMaterials::ledBarWhiteLightsThePoolNotTheBeam_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("full") << true;
    QTest::newRow("simple") << false;
}

void TestStagescopeMaterials::ledBarWhiteLightsThePoolNotTheBeam()
{
    QFETCH(bool, full);
    makeStage();
    setQuality(full);
    setShowMode(true);
    setTopView(false);
    Light bar = red();
    bar.wheel1Next.setW(1.35f);
    QVERIFY(addFixture(0, bar, {0, 4, 0}, {}, true));
    const QImage coloured = grab();
    bar.colour.setW(1);
    writeRow(0, bar);
    const QImage withWhite = grab();

    // The beam hangs above the floor's line on the screen.
    const int floorLine = toScreen({0, 0, -4}).y();
    const QRect beam(0, 0, kSize, floorLine - 2);
    QCOMPARE(changedIn(withWhite, coloured, beam), 0);
    const QPoint pool = toScreen({0, 0, 0});
    QVERIFY(pool.y() > floorLine);
    const int green = qGreen(withWhite.pixel(pool)) - qGreen(coloured.pixel(pool));
    QVERIFY2(full ? green > 15 : green == 0, qPrintable(QString::number(green)));
}

void TestStagescopeMaterials::qualitySwapsBeamsAndSurfaces()
{
    makeStage(3);
    setShowMode(true);
    setTopView(false);
    // Half gobos on both cones, so that their pools differ between the two
    // programs; the LED bar keeps its look.
    Light half;
    half.gobo1 = QVector4D(2, 1, 0, 1);
    QVERIFY(addFixture(0, half, {-2, 4, 0}));
    QVERIFY(addFixture(1, half, {0, 4, 0}));
    Light bar = red();
    bar.wheel1Next.setW(1.35f);
    QVERIFY(addFixture(2, bar, {2, 4, 0}, {}, true));
    const QImage full = grab();
    setQuality(false);
    const QImage simple = grab();

    const int floorLine = toScreen({0, 0, -4}).y();
    for (const float x : {-2.0f, 0.0f}) {
        const QPoint beam = toScreen({x, 2.5f, 0});
        QVERIFY2(changedIn(full, simple, around(beam, 15, 15)) > 0, qPrintable(QString::number(x)));
        const QPoint pool = toScreen({x, 0, 0});
        QVERIFY2(changedIn(full, simple, around(pool, 30, 10)) > 0, qPrintable(QString::number(x)));
    }
    const QPoint ledBeam = toScreen({2, 2.5f, 0});
    const QRect ledArea(ledBeam.x() - 60, 0, 121, floorLine - 2);
    QCOMPARE(changedIn(full, simple, ledArea), 0);
}

void TestStagescopeMaterials::flare_data()
{
    QTest::addColumn<Light>("light");
    QTest::addColumn<QRgb>("core"); // 0: the picture without the flare

    Light off;
    off.dimmer.setX(0);
    QTest::newRow("dimmer 0") << off << QRgb(0);
    QTest::newRow("white") << Light() << qRgb(255, 255, 255);
    QTest::newRow("red") << red() << qRgb(255, 0, 0);
}

void TestStagescopeMaterials::flare()
{
    QFETCH(Light, light);
    QFETCH(QRgb, core);

    // A red wall behind, a flare of 1 m in front of it, facing the camera.
    makeStage();
    setTopView(false);
    root()->property("floor").value<QObject *>()->setProperty("visible", false);
    QVariant wall;
    QMetaObject::invokeMethod(root(), "addWall", Q_RETURN_ARG(QVariant, wall),
        Q_ARG(QVariant, QVector3D(0, 2.5, 3)), Q_ARG(QVariant, QVector3D()), Q_ARG(QVariant, 3.0),
        Q_ARG(QVariant, QColor(Qt::red)));
    QVERIFY(wall.value<QObject *>());
    const QImage without = grab();
    writeRow(0, light);
    QVERIFY(addFlare(0, 1, {0, 2.5, 5}, {}, 1.0));
    const QImage with = grab();
    QVERIFY(!with.isNull());

    const QPoint centre = toScreen({0, 2.5, 5});
    QVERIFY(same(without.pixel(centre), qRgb(255, 0, 0)));
    if (core == 0) {
        QCOMPARE(changed(with, without), 0);
    } else {
        for (const QPoint offset : {QPoint(0, 0), QPoint(10, 5), QPoint(-8, -10)})
            QVERIFY2(same(with.pixel(centre + offset), core, 3),
                qPrintable(rgb(with.pixel(centre + offset))));
        // The flare's black corners leave the wall as it was.
        const QPoint corner = toScreen({0.48f, 2.98f, 5});
        QVERIFY2(same(with.pixel(corner), qRgb(255, 0, 0)), qPrintable(rgb(with.pixel(corner))));
    }
}

void TestStagescopeMaterials::flareWithoutRowCount()
{
    // The first fixture's flare is made while no fixture is counted yet. Its
    // row is red; the next row, blue, must not be read instead.
    makeStage(2);
    setTopView(false);
    root()->property("floor").value<QObject *>()->setProperty("visible", false);
    writeRow(0, red());
    Light blue;
    blue.colour = {0, 0, 1, 0};
    writeRow(1, blue);
    QObject *flare = addFlare(0, 1, {0, 2.5, 5}, {}, 1.0);
    QVERIFY(flare);
    const QImage withOne = grab();
    QVERIFY(same(withOne.pixel(toScreen({0, 2.5, 5})), qRgb(255, 0, 0), 3));
    flare->setProperty("rows", 0);
    const QImage withNone = grab();
    QCOMPARE(changed(withNone, withOne), 0);
}

void TestStagescopeMaterials::body_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QRgb>("colour");
    // The default grey at a quarter, with no shading light.
    QTest::newRow("grey") << false << qRgb(32, 32, 32);
    QTest::newRow("selected") << true << qRgb(204, 0, 0);
}

void TestStagescopeMaterials::body()
{
    QFETCH(bool, selected);
    QFETCH(QRgb, colour);
    makeStage();
    setTopView(false);
    root()->property("floor").value<QObject *>()->setProperty("visible", false);
    QVariant body;
    QMetaObject::invokeMethod(root(), "addBody", Q_RETURN_ARG(QVariant, body),
        Q_ARG(QVariant, QVector3D(0, 2.5, 4)), Q_ARG(QVariant, QVector3D(30, 40, 0)),
        Q_ARG(QVariant, 1.0));
    QVERIFY(body.value<QObject *>());
    body.value<QObject *>()->setProperty("selected", selected);
    const QImage image = grab();
    QVERIFY(!image.isNull());

    // Every face shows the same colour: three faces are in sight.
    int shown = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(0, 0, 0))
                continue;
            ++shown;
            QVERIFY2(same(p, colour, 2), qPrintable(rgb(p)));
        }
    QVERIFY(shown > 10000);
}

void TestStagescopeMaterials::fixtureAddedLaterLightsItsPool()
{
    makeStage(1);
    QObject *first = addFixture(0, Light(), {-1, 4, 0});
    QVERIFY(first);
    const QPoint firstPool = kMiddle + QPoint(-150, 0);
    const QPoint secondPool = kMiddle + QPoint(150, 0);
    const QImage one = grab();
    QVERIFY(qAbs(qRed(one.pixel(firstPool)) - 85) <= 3);
    QCOMPARE(qRed(one.pixel(secondPool)), 0);

    // A second fixture: the rows are made again for two lights, as each
    // show load does, but the floor's material is not told; the fixture
    // counts itself.
    m_rows = 2;
    m_effects->setHeight(2);
    writeRow(0, Light());
    QMetaObject::invokeMethod(first, "initEffect", Q_ARG(QVariant, 2));
    QObject *second = addFixture(1, Light(), {1, 4, 0});
    QVERIFY(second);
    const QImage two = grab();
    QVERIFY(qAbs(qRed(two.pixel(firstPool)) - 85) <= 3);
    QVERIFY2(qAbs(qRed(two.pixel(secondPool)) - 85) <= 3, qPrintable(rgb(two.pixel(secondPool))));

    // Removed, and the rows made for one light again: its pool goes, and
    // the first light is read once, not twice.
    QMetaObject::invokeMethod(
        root(), "removeFixture", Q_ARG(QVariant, QVariant::fromValue(second)));
    m_rows = 1;
    m_effects->setHeight(1);
    writeRow(0, Light());
    QMetaObject::invokeMethod(first, "initEffect", Q_ARG(QVariant, 1));
    QTRY_COMPARE(qRed(grab().pixel(secondPool)), 0);
    QVERIFY(qAbs(qRed(grab().pixel(firstPool)) - 85) <= 3);
}

void TestStagescopeMaterials::unusableValuesStayInThePool_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<Light>("light");
    QTest::addColumn<bool>("noGrid");

    Light noAngle;
    noAngle.angle = 0;
    Light noZoom;
    noZoom.dimmer.setW(0);
    for (const bool full : {true, false}) {
        const char *quality = full ? "full" : "simple";
        QTest::addRow("beam angle 0, %s", quality) << full << noAngle << false;
        QTest::addRow("zoom 0, %s", quality) << full << noZoom << false;
        QTest::addRow("no gobo grid, %s", quality) << full << Light() << true;
    }
}

void TestStagescopeMaterials::unusableValuesStayInThePool()
{
    QFETCH(bool, full);
    QFETCH(Light, light);
    QFETCH(bool, noGrid);

    makeStage();
    setQuality(full);
    setShowMode(true);
    setTopView(false);
    setAmbient(0.5);
    if (noGrid) {
        sceneRoot()->setProperty("nbgobosmax", 0);
        sceneRoot()->setProperty("nbrouemax", 0);
    }
    const QImage without = grab();
    QVERIFY(addFixture(0, light));
    const QImage with = grab();
    QVERIFY(!with.isNull());

    // Where a 12 degree light shows: the lit core of its beam and its pool.
    // The cone's mesh reaches wider than the lit core.
    const QPoint lens = toScreen({0, 4, 0});
    const QPoint end = toScreen({0, 1, 0});
    const QPoint pool = toScreen({0, 0, 0});
    const QRect beam(lens.x() - 35, lens.y() - 5, 71, end.y() - lens.y() + 10);
    const QRect poolArea = around(pool, 45, 15);
    QCOMPARE(changed(with, without, {beam, poolArea}), 0);
    QVERIFY(changedIn(with, without, poolArea) > 0);
}

void TestStagescopeMaterials::beamMaterialGoesWithItsBeam()
{
    makeStage();
    setShowMode(true);
    QObject *fixture = addFixture(0, Light());
    QVERIFY(fixture);
    QObject *beam = fixture->property("beam").value<QObject *>();
    QVERIFY(beam);
    QPointer<QObject> material = beam->property("matv").value<QObject *>();
    QVERIFY(material);
    QVERIFY(!grab().isNull());
    QMetaObject::invokeMethod(
        root(), "removeFixture", Q_ARG(QVariant, QVariant::fromValue(fixture)));
    QTRY_VERIFY(material.isNull());
    // The scene's shared textures outlive it without harm.
    QVERIFY(!grab().isNull());
}

// A material that goes, by destroy() or with its owner, after it was drawn
// leaves no watch of its texture inputs on the scene's shared textures,
// which outlive it: such a watch calls into the freed input when the
// texture goes.
void TestStagescopeMaterials::materialLeavesNoWatchOnTheSceneTextures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("withItsOwner");
    for (const char *file : {"LightingMaterial.qml", "VolumMaterial.qml", "VolumLedbarMaterial.qml",
             "ParticleMaterial.qml"}) {
        QTest::addRow("%s destroyed", file) << QString::fromLatin1(file) << false;
        QTest::addRow("%s with its owner", file) << QString::fromLatin1(file) << true;
    }
}

void TestStagescopeMaterials::materialLeavesNoWatchOnTheSceneTextures()
{
    QFETCH(QString, file);
    QFETCH(bool, withItsOwner);
    makeStage();
    setShowMode(true);
    QObject *gobos = sceneRoot()->property("allGobos").value<QObject *>();
    QObject *effects = sceneRoot()->property("allEffects").value<QObject *>();
    const int gobosWatchers = destroyedWatchers(gobos);
    const int effectsWatchers = destroyedWatchers(effects);

    QVariant owner;
    QMetaObject::invokeMethod(root(), "addOwner", Q_RETURN_ARG(QVariant, owner));
    QVariant made;
    QMetaObject::invokeMethod(root(), "addMaterial", Q_RETURN_ARG(QVariant, made),
        Q_ARG(QVariant, file), Q_ARG(QVariant, owner));
    QPointer<QObject> material = made.value<QObject *>();
    QVERIFY(material);
    QVERIFY(destroyedWatchers(effects) > effectsWatchers);
    QVERIFY(!grab().isNull());

    QMetaObject::invokeMethod(root(), "destroyLater",
        Q_ARG(QVariant, withItsOwner ? owner : QVariant::fromValue(material.data())));
    QTRY_VERIFY(material.isNull());
    QCOMPARE(destroyedWatchers(gobos), gobosWatchers);
    QCOMPARE(destroyedWatchers(effects), effectsWatchers);
}

void TestStagescopeMaterials::screenshots()
{
    if (qEnvironmentVariableIsEmpty("STAGESCOPE_SCREENSHOTS"))
        QSKIP("STAGESCOPE_SCREENSHOTS names no folder");

    // A moving head's beam with its ring gobo on the floor.
    makeStage();
    setShowMode(true);
    setTopView(false);
    setAmbient(0.3);
    Light ring;
    ring.gobo1 = QVector4D(1, 0, 0, 1);
    ring.colour = {0.9f, 0.95f, 1, 0};
    QVERIFY(addFixture(0, ring, {0, 4, 0}, {-10, 0, 0}));
    keep(grab(), "gobo_beam");
    setQuality(false);
    keep(grab(), "gobo_beam_simple");

    // A colour wheel half way from red to blue, in beam and pool.
    makeStage();
    setShowMode(true);
    setTopView(false);
    setAmbient(0.3);
    Light split;
    split.wheel1 = {1, 0, 0, 0.5f};
    split.wheel1Next = {0, 0, 1, 0};
    split.angle = 20;
    QVERIFY(addFixture(0, split, {0, 4, 0}, {0, 90, 15}));
    keep(grab(), "colour_wheel_split");

    // An LED bar's wide soft beam and stretched pool.
    makeStage();
    setShowMode(true);
    setTopView(false);
    setAmbient(0.3);
    Light bar;
    bar.colour = {0.2f, 0.6f, 1, 0};
    bar.angle = 25;
    bar.wheel1Next.setW(1.35f);
    QVERIFY(addFixture(0, bar, {0, 4, 0}, {}, true));
    keep(grab(), "led_bar");

    // A lens flare seen from below, over the stage's roof light.
    makeStage();
    setShowMode(true);
    setTopView(false);
    setAmbient(0.3);
    QObject *camera = root()->property("camera").value<QObject *>();
    camera->setProperty("position", QVector3D(0.6f, 0.5f, 1.5f));
    camera->setProperty("eulerRotation", QVector3D(60, 20, 0));
    QVERIFY(addFixture(0, Light(), {0, 4, 0}));
    QVERIFY(addFlare(0, 1, {0, 3.98f, 0}, {90, 0, 0}, 0.4));
    keep(grab(), "lens_flare_from_below");
}

QTEST_MAIN(TestStagescopeMaterials)
#include "tst_stagescope_materials.moc"
