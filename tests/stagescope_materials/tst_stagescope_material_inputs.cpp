// What the materials read besides the effect and gobo textures: the
// pictures the build draws into the visualiser's resources, checked against
// what the programs expect of them, and the count of fixture nodes the
// surfaces loop over.
#include "FixtureCount.h"

#include <QFile>
#include <QImage>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

int grey(const QImage &image, int x, int y)
{
    return qRed(image.pixel(x, y));
}

bool isGrey(QRgb p)
{
    return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
}

} // namespace

class TestStagescopeMaterialInputs : public QObject
{
    Q_OBJECT

private slots:
    void falloffFadesUpwards();
    void washProfileAlongItsMiddleRow();
    void lensFlare();
    void white();
    void fixtureCountFollowsNodes();
};

void TestStagescopeMaterialInputs::falloffFadesUpwards()
{
    QFile file(QStringLiteral(":/fixtures/atmos.bmp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("BM"));
    QCOMPARE(int(quint8(bytes.at(28)) | quint8(bytes.at(29)) << 8), 24); // bits per pixel

    const QImage image = QImage::fromData(bytes, "BMP");
    QCOMPARE(image.size(), QSize(128, 128));
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            QVERIFY(isGrey(image.pixel(x, y)));
            QCOMPARE(grey(image, x, y), grey(image, 0, y));
        }
        if (y > 0)
            QVERIFY(grey(image, 0, y) >= grey(image, 0, y - 1));
    }
    // Rows counted from the bottom, which the lens end of a beam reads.
    const int expected[][2] = {{0, 255}, {32, 203}, {64, 127}, {96, 51}, {127, 0}};
    for (const auto &row : expected) {
        const int shown = grey(image, 64, 127 - row[0]);
        QVERIFY2(
            qAbs(shown - row[1]) <= 2, qPrintable(QString("row %1: %2").arg(row[0]).arg(shown)));
    }
}

void TestStagescopeMaterialInputs::washProfileAlongItsMiddleRow()
{
    const QImage image(QStringLiteral(":/fixtures/wash2.png"));
    QCOMPARE(image.size(), QSize(256, 256));
    QVERIFY(image.hasAlphaChannel());
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb p = image.pixel(x, y);
            QVERIFY(isGrey(p));
            QCOMPARE(qAlpha(p), 255);
        }

    // Value by distance from the middle, as a fraction of the width, on
    // both sides of the middle row.
    const double profile[][2] = {{0, 1.0}, {0.05, 1.0}, {0.1, 1.0}, {0.15, 0.933}, {0.2, 0.776},
        {0.25, 0.58}, {0.3, 0.40}, {0.35, 0.245}, {0.4, 0.129}, {0.45, 0.063}, {0.498, 0.031}};
    for (const auto &point : profile) {
        for (const int side : {-1, 1}) {
            const int x = std::clamp(int(std::floor(128 + side * point[0] * 256)), 0, 255);
            const double shown = grey(image, x, 128) / 255.0;
            QVERIFY2(qAbs(shown - point[1]) <= 0.02,
                qPrintable(QString("%1 at %2: %3").arg(side).arg(point[0]).arg(shown)));
        }
    }
    // The disc fades to black towards the corners.
    for (const QPoint corner : {QPoint(0, 0), QPoint(255, 0), QPoint(0, 255), QPoint(255, 255)})
        QCOMPARE(grey(image, corner.x(), corner.y()), 0);
}

void TestStagescopeMaterialInputs::lensFlare()
{
    const QImage image(QStringLiteral(":/fixtures/lens2.png"));
    QCOMPARE(image.size(), QSize(128, 128));
    QVERIFY(!image.hasAlphaChannel());

    // The pixel at a distance from the centre, half way between two rays.
    auto at = [&](double radius, double angle = M_PI / 8) {
        return image.pixel(int(64 + radius * std::cos(angle)), int(64 + radius * std::sin(angle)));
    };
    // A white core of about 14 pixels.
    for (const double radius : {0.0, 6.0, 12.0})
        QVERIFY2(at(radius) == qRgb(255, 255, 255), qPrintable(QString::number(radius)));
    // A faint blue glow, about half at 32 pixels.
    const QRgb glow = at(32);
    QVERIFY2(qAbs(qRed(glow) - 150) <= 6 && qAbs(qGreen(glow) - 151) <= 6
            && qAbs(qBlue(glow) - 162) <= 6 && qBlue(glow) > qRed(glow),
        qPrintable(QString("%1 %2 %3").arg(qRed(glow)).arg(qGreen(glow)).arg(qBlue(glow))));
    // A quarter at 48, a twentieth at 64, black from 72 on and in the
    // corners.
    QVERIFY(qAbs(qRed(at(48)) - 64) <= 8);
    QVERIFY(qAbs(qRed(at(62)) - 13) <= 8);
    for (const double angle : {M_PI / 4, 3 * M_PI / 16, 5 * M_PI / 4})
        QCOMPARE(at(73, angle), qRgb(0, 0, 0));
    for (const QPoint corner : {QPoint(0, 0), QPoint(127, 0), QPoint(0, 127), QPoint(127, 127)})
        QCOMPARE(image.pixel(corner), qRgb(0, 0, 0));
    // Thin rays: brighter along a ray than beside it.
    QVERIFY(qRed(at(40, 0)) > qRed(at(40)) + 20);
    QVERIFY(qRed(at(40, M_PI / 4)) > qRed(at(40)) + 20);
}

void TestStagescopeMaterialInputs::white()
{
    const QImage image(QStringLiteral(":/fixtures/white.png"));
    QCOMPARE(image.size(), QSize(2, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
}

void TestStagescopeMaterialInputs::fixtureCountFollowsNodes()
{
    stagescope::FixtureCount count;
    QSignalSpy changed(&count, &stagescope::FixtureCount::countChanged);
    auto first = std::make_unique<QObject>();
    QObject second;
    count.add(first.get());
    count.add(first.get());
    count.add(&second);
    count.add(nullptr);
    QCOMPARE(count.count(), 2);
    // A node destroyed leaves the count; one taken out earlier leaves once.
    first.reset();
    QCOMPARE(count.count(), 1);
    count.remove(&second);
    count.remove(&second);
    QCOMPARE(count.count(), 0);
    QCOMPARE(changed.count(), 4);
}

QTEST_MAIN(TestStagescopeMaterialInputs)
#include "tst_stagescope_material_inputs.moc"
