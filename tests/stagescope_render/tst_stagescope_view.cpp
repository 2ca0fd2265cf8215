// The library and the effect texture drawn for real: Qt Quick 3D on a
// virtual X server with software OpenGL.
#include "EffectTexture.h"
#include "RenderTypes.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <memory>

using namespace stagescope;

namespace {

// Both folders are relative to the working folder; initTestCase checks one model there, so a wrong
// folder fails at once.
const QString kFixtures = QStringLiteral("../Stagescope/elements/fixtures/");
const QString kTruss = QStringLiteral("../Stagescope/elements/objects/truss/");

// Compares red, green and blue only and ignores alpha. Each channel may differ by up to the
// tolerance, inclusive. For example, (10,20,30) against (12,18,33) with tolerance 2 fails on blue,
// where the gap is 3.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

class TestStagescopeView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void libraryBodyCoversTheMiddle();
    void unbuiltGeometriesDrawNothing();
    void effectSlotsReachTheShader();
    void everyBodyAndTrussPieceShows();

private:
    // Shows the scene with the given root properties and grabs the window
    // once a few frames have been drawn.
    QImage draw(
        const QString &scene, const QVariantMap &properties, std::unique_ptr<QQuickView> &view);
};

void TestStagescopeView::initTestCase()
{
    // Called before any scene is loaded.
    registerRenderTypes();
    QVERIFY(QFile::exists(kFixtures + "par_can.obj"));
}

QImage TestStagescopeView::draw(
    const QString &scene, const QVariantMap &properties, std::unique_ptr<QQuickView> &view)
{
    // The view returns through the caller's pointer and outlives this call, so
    // effectSlotsReachTheShader can reach its root object and draw again. Every failure gives a
    // null image.
    view = std::make_unique<QQuickView>();
    view->setInitialProperties(properties);
    // The window takes the root object's size, so the pixels the tests read follow the scene's own
    // layout.
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setSource(QUrl(scene));
    if (view->status() != QQuickView::Ready) {
        qWarning() << view->errors();
        return QImage();
    }
    view->show();
    // Software OpenGL on a virtual X server can be slow to show the first frame.
    if (!QTest::qWaitForWindowExposed(view.get(), 30000))
        return QImage();
    // Three requested frames must each swap within five seconds before the grab, so the picture is
    // not the first frame.
    QSignalSpy frames(view.get(), &QQuickWindow::frameSwapped);
    for (int i = 0; i < 3; ++i) {
        view->update();
        if (!frames.wait(5000))
            return QImage();
    }
    return view->grabWindow();
}

void TestStagescopeView::libraryBodyCoversTheMiddle()
{
    std::unique_ptr<QQuickView> view;
    const QImage image = draw("qrc:/LibraryView.qml",
        {{"paths", QStringList {kFixtures + "par_can.obj"}}, {"columns", 1}, {"cell", 300}}, view);
    QVERIFY(!image.isNull());
    const QRgb background = QColor("#203040").rgb();
    // The corner shows the scene's clear colour. The 25 samples below run from 130 to 170 in steps
    // of 10, around the centre of the 300-pixel cell, and each must differ from that colour by
    // more than 8.
    QVERIFY(near(image.pixel(2, 2), background, 2));
    // The can fills the middle of the view; its corners stay background.
    for (int dx = -20; dx <= 20; dx += 10)
        for (int dy = -20; dy <= 20; dy += 10)
            QVERIFY2(!near(image.pixel(150 + dx, 150 + dy), background, 8),
                qPrintable(QString("%1,%2").arg(dx).arg(dy)));
}

void TestStagescopeView::unbuiltGeometriesDrawNothing()
{
    // The renderer divides by the stride: an empty geometry must still
    // carry its layout, or the program stops.
    std::unique_ptr<QQuickView> view;
    const QImage image = draw("qrc:/Unbuilt.qml", {}, view);
    QVERIFY(!image.isNull());
    const QRgb background = QColor("#203040").rgb();
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5)
            QVERIFY(near(image.pixel(x, y), background, 2));
}

void TestStagescopeView::effectSlotsReachTheShader()
{
    std::unique_ptr<QQuickView> view;
    QVERIFY(!draw("qrc:/EffectSlots.qml", {}, view).isNull());
    // The texture is reached through the root's "effects" object and then its "textureData"; the
    // cast gives null for anything but an EffectTexture.
    auto *texture = qobject_cast<EffectTexture *>(view->rootObject()
                                                      ->property("effects")
                                                      .value<QObject *>()
                                                      ->property("textureData")
                                                      .value<QObject *>());
    QVERIFY(texture);

    // Neighbouring slots differ in red; slot 10 holds a colour no square
    // may show.
    auto colour
        = [](int slot) { return QVector3D(slot % 2, float(slot % 3) / 2, float(slot) / 9); };
    for (int slot = 0; slot < 10; ++slot)
        texture->effectChange(0, slot, QVector4D(colour(slot), 1));
    // White differs from each of the ten colours in at least one channel.
    texture->effectChange(0, 10, QVector4D(1, 1, 1, 1));
    texture->refresh();

    QSignalSpy frames(view.get(), &QQuickWindow::frameSwapped);
    view->update();
    // Two swaps must follow the refresh before the grab.
    QVERIFY(frames.wait(5000));
    view->update();
    QVERIFY(frames.wait(5000));
    const QImage image = view->grabWindow();
    for (int slot = 0; slot < 10; ++slot) {
        const QVector3D c = colour(slot);
        // For example, slot 4 is (0, 0.5, 4/9) and is expected as qRgb(0, 128, 113).
        const QRgb expected = qRgb(qRound(c.x() * 255), qRound(c.y() * 255), qRound(c.z() * 255));
        // Squares are read 60 pixels apart on row 60: slot 0 at x 60, slot 9 at x 600.
        const QRgb shown = image.pixel(330 + int((slot - 4.5) * 60), 60);
        QVERIFY2(near(shown, expected, 3),
            qPrintable(QString("slot %1 shows %2").arg(slot).arg(QColor(shown).name())));
    }
}

void TestStagescopeView::everyBodyAndTrussPieceShows()
{
    QStringList paths;
    for (const char *body : {"moving_head_spot", "moving_head_wash", "led_bar"})
        for (const char *part : {"", "~2", "~3"})
            paths << kFixtures + body + part + ".obj";
    paths << kFixtures + "scanner.obj" << kFixtures + "scanner~2.obj" << kFixtures + "par_can.obj";
    for (const char *type : {"ladder_", "triangle_", "square_"})
        for (const char *length : {"4m", "2m", "1m"})
            paths << kTruss + type + length + ".obj";

    // Seven 180-pixel columns hold the 21 models in three full rows.
    const int columns = 7;
    const int cell = 180;
    std::unique_ptr<QQuickView> view;
    const QImage image = draw(
        "qrc:/LibraryView.qml", {{"paths", paths}, {"columns", columns}, {"cell", cell}}, view);
    QVERIFY(!image.isNull());
    // The picture to look at, when asked for.
    const QString picture = qEnvironmentVariable("STAGESCOPE_LIBRARY_PICTURE");
    if (!picture.isEmpty())
        QVERIFY(image.save(picture));

    const QRgb background = QColor("#203040").rgb();
    for (int i = 0; i < paths.size(); ++i) {
        // Model 9, in column 2 and row 1, covers x 360 to 539 and y 180 to 359.
        const QRect area((i % columns) * cell, (i / columns) * cell, cell, cell);
        int drawn = 0;
        // Every second pixel is sampled, 8100 per cell. More than 30 of them must differ from the
        // clear colour by over 8, and a failure names the model's file.
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                drawn += !near(image.pixel(x, y), background, 8);
        QVERIFY2(drawn > 30, qPrintable(paths.at(i)));
    }
}

QTEST_MAIN(TestStagescopeView)
#include "tst_stagescope_view.moc"
