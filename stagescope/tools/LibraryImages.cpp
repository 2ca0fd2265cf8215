/*
 * Draws the library's bitmaps in code rather than loading them, so each run gives the same pixels.
 * Gobos start from a white disc on black and have their pattern painted over it in black through
 * goboWith. The wall and decor textures are filled pixel by pixel: a base colour is scaled by
 * shade, using hash for a per-piece tone and the tiling noise for grain. Truss pictures go through
 * picture, which sets the grey pen before trussLine or dots draw on a clear image. The two public
 * functions pair each image with its relative path.
 */
#include "LibraryImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>
#include <functional>

namespace {

constexpr int kGobo = 128;
constexpr int kWall = 256;

// A repeatable pseudo-random value in 0..1 for a lattice point, so that
// every build draws the same pictures.
float hash(int x, int y, int seed)
{
    // Unsigned 32-bit products wrap modulo 2^32, so negative or large inputs still mix. The low 24
    // bits divided by 0xFFFFFF give a value from 0 to 1, both ends included.
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + quint32(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Value noise that repeats every period pixels in both directions, so the
// textures tile without a seam.
float noise(float x, float y, int cell, int period, int seed)
{
    // period should be a whole multiple of cell. Every call here uses period 256 with cell 2, 4, 8
    // or 32, so cell 32 gives 8 lattice cells.
    const int cells = period / cell;
    const float fx = x / float(cell), fy = y / float(cell);
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - float(x0), ty = fy - float(y0);
    auto at = [&](int cx, int cy) {
        // The double modulo maps negative indices into range, so -1 becomes cells - 1. It also
        // wraps the last cell to the first: at x = 255 with cell 32, x0 + 1 = 8 reads lattice 0,
        // which is the value x = 0 starts from, so the edges meet.
        return hash(((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells, seed);
    };
    // The smoothstep 3t² - 2t³ has zero slope at lattice points, which hides the cell grid. t =
    // 0.5 still gives 0.5.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

QRgb shade(const QColor &base, float factor)
{
    // A factor above 1 brightens and the clamp keeps each channel in 0..255. For example, 164 ×
    // 1.1 gives 180.
    return qRgb(qBound(0, int(base.red() * factor), 255),
        qBound(0, int(base.green() * factor), 255), qBound(0, int(base.blue() * factor), 255));
}

QImage blackSquare(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The open disc of light every gobo cuts its pattern from.
const QPointF kCentre(kGobo / 2.0, kGobo / 2.0);
// A radius of 56 in the 128-pixel square leaves an 8-pixel black margin on every side.
constexpr double kDisc = 56;

QImage goboDisc()
{
    QImage image = blackSquare(kGobo);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(kCentre, kDisc, kDisc);
    return image;
}

QImage goboWith(const QPainterPath &cut)
{
    QImage image = goboDisc();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Any part of the cut outside the disc falls on black that is already there and changes
    // nothing.
    painter.drawPath(cut);
    return image;
}

QImage washGobo()
{
    // A soft edge: full light in the middle fading to dark at the rim.
    QImage image = blackSquare(kGobo);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stops keep full white out to a radius of 30, then fade to black at 60, just outside
    // kDisc.
    QRadialGradient gradient(kCentre, 60);
    gradient.setColorAt(0.0, Qt::white);
    gradient.setColorAt(0.5, Qt::white);
    gradient.setColorAt(1.0, Qt::black);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(kCentre, 60, 60);
    return image;
}

QImage crossGobo()
{
    QPainterPath cut;
    cut.addRect(QRectF(4, 58, 120, 12));
    cut.addRect(QRectF(58, 4, 12, 120));
    // QPainterPath fills with the odd-even rule by default, which would leave the square where the
    // bars overlap uncut and white. Winding fill cuts it as well.
    cut.setFillRule(Qt::WindingFill);
    return goboWith(cut);
}

QImage ringGobo()
{
    QPainterPath cut;
    cut.addEllipse(kCentre, 22, 22);
    return goboWith(cut);
}

QImage starGobo()
{
    QPainterPath cut;
    for (int i = 0; i < 10; ++i) {
        // Ten points alternate between the outer radius 38 and the inner radius 16, 36 degrees
        // apart. Image y grows downward, so starting at -π/2 puts the first tip at the top.
        const double radius = i % 2 == 0 ? 38 : 16;
        const double angle = -M_PI / 2 + M_PI * i / 5;
        const QPointF point = kCentre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        if (i == 0)
            cut.moveTo(point);
        else
            cut.lineTo(point);
    }
    cut.closeSubpath();
    return goboWith(cut);
}

QImage barsGobo()
{
    QPainterPath cut;
    for (int bar = 0; bar < 3; ++bar)
        cut.addRect(QRectF(4, 44 + 18 * bar, 120, 8));
    return goboWith(cut);
}

QImage brickWall()
{
    QImage image(kWall, kWall, QImage::Format_RGB32);
    const QColor mortar(0xb8, 0xb0, 0xa4);
    constexpr int brickWidth = 64, brickHeight = 32, joint = 3;
    for (int y = 0; y < kWall; ++y) {
        const int row = y / brickHeight;
        for (int x = 0; x < kWall; ++x) {
            // Odd rows are moved half a brick (32 px) and wrapped at 256. With 4 bricks per row
            // and 8 rows, an even count, the bond continues across both edges.
            const int shifted = (x + (row % 2) * brickWidth / 2) % kWall;
            const int column = shifted / brickWidth;
            // The first 3 pixels of each row and of each brick form the mortar.
            const bool inJoint = y % brickHeight < joint || shifted % brickWidth < joint;
            const float grain = 0.85f + 0.3f * noise(float(x), float(y), 8, kWall, 3);
            if (inJoint) {
                image.setPixel(x, y, shade(mortar, grain));
            } else {
                // Each brick gets one tone from 0.75 to 1.1 through its column and row. The noise
                // grain then varies it within the brick.
                const float tone = 0.75f + 0.35f * hash(column, row, 7);
                image.setPixel(x, y, shade(QColor(0xa4, 0x4a, 0x32), tone * grain));
            }
        }
    }
    return image;
}

QImage woodFloor()
{
    QImage image(kWall, kWall, QImage::Format_RGB32);
    constexpr int plank = 32;
    for (int y = 0; y < kWall; ++y) {
        const int row = y / plank;
        for (int x = 0; x < kWall; ++x) {
            // One tone per 32-pixel plank, 8 planks in all.
            const float tone = 0.8f + 0.3f * hash(row, 0, 11);
            // Grain: stripes along the plank, bent a little by noise.
            const float bend = noise(float(x), float(y), 32, kWall, 5) * 6.0f;
            const float stripe
                = 0.5f + 0.5f * std::sin((float(y) + bend) * 2.0f * float(M_PI) / 8.0f);
            float factor = tone * (0.85f + 0.15f * stripe);
            // The top 2 rows of each plank are darkened to show the gap between boards.
            if (y % plank < 2)
                factor *= 0.55f;
            image.setPixel(x, y, shade(QColor(0xa8, 0x74, 0x44), factor));
        }
    }
    return image;
}

QImage concreteWall()
{
    QImage image(kWall, kWall, QImage::Format_RGB32);
    for (int y = 0; y < kWall; ++y) {
        for (int x = 0; x < kWall; ++x) {
            // The three octave weights add up to 1, so value stays in 0..1 and the factor in
            // 0.75..1.2.
            const float value = 0.6f * noise(float(x), float(y), 32, kWall, 1)
                + 0.3f * noise(float(x), float(y), 8, kWall, 2)
                + 0.1f * noise(float(x), float(y), 2, kWall, 4);
            image.setPixel(x, y, shade(QColor(0x9a, 0x9a, 0x96), 0.75f + 0.45f * value));
        }
    }
    return image;
}

QImage curtain()
{
    QImage image(kWall, kWall, QImage::Format_RGB32);
    for (int y = 0; y < kWall; ++y) {
        for (int x = 0; x < kWall; ++x) {
            // Four folds across the picture, so it repeats side by side.
            const float fold = 0.5f + 0.5f * std::sin(float(x) * 2.0f * float(M_PI) * 4.0f / kWall);
            const float cloth = 0.9f + 0.1f * noise(float(x), float(y), 4, kWall, 9);
            image.setPixel(x, y, shade(QColor(0x8c, 0x10, 0x1c), (0.45f + 0.6f * fold) * cloth));
        }
    }
    return image;
}

QImage crateTexture()
{
    // Boards across the face, a frame round it and a diagonal brace.
    QImage image = woodFloor();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor frame(0x7a, 0x50, 0x2c);
    painter.setPen(Qt::NoPen);
    painter.setBrush(frame);
    painter.drawRect(0, 0, kWall, 28);
    painter.drawRect(0, kWall - 28, kWall, 28);
    painter.drawRect(0, 0, 28, kWall);
    painter.drawRect(kWall - 28, 0, 28, kWall);
    QPen brace(frame, 26);
    painter.setPen(brace);
    painter.drawLine(QPointF(28, kWall - 28), QPointF(kWall - 28, 28));
    painter.setPen(QPen(QColor(0x3a, 0x2a, 0x1a), 3));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by 1.5, half the 3-pixel pen, so the whole stroke lands inside the
    // image.
    painter.drawRect(QRectF(1.5, 1.5, kWall - 3, kWall - 3));
    return image;
}

// The truss pictures: grey strokes on a clear background, 128 x 64.
constexpr int kPictureWidth = 128, kPictureHeight = 64;

QImage picture(const std::function<void(QPainter &)> &draw)
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32);
    // The fill is transparent, so only the strokes are opaque.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return image;
}

// A truss side drawn as two rails with a zigzag between them.
void trussLine(QPainter &painter, const QPointF &from, const QPointF &to)
{
    const QLineF line(from, to);
    // along is the unit direction. across is perpendicular to it and 3 pixels long, which sets the
    // rails 6 pixels apart.
    const QPointF along = (to - from) / line.length();
    const QPointF across(-along.y() * 3, along.x() * 3);
    painter.drawLine(from + across, to + across);
    painter.drawLine(from - across, to - across);
    // There is one zigzag bay per 10 pixels, at least one; a 108-pixel side gets 10. The diagonal
    // flips sides each bay. The caller's pen is restored at the end, so later sides draw with the
    // 3-pixel stroke again.
    const int bays = std::max(1, int(line.length() / 10));
    QPen thin = painter.pen();
    const QPen saved = thin;
    thin.setWidthF(1.5);
    painter.setPen(thin);
    for (int i = 0; i < bays; ++i) {
        const QPointF a = from + (to - from) * (double(i) / bays);
        const QPointF b = from + (to - from) * (double(i + 1) / bays);
        painter.drawLine(a + (i % 2 ? across : -across), b + (i % 2 ? -across : across));
    }
    painter.setPen(saved);
}

void dots(QPainter &painter, const QList<QPointF> &centres)
{
    painter.setBrush(QColor(0x70, 0x70, 0x70));
    for (const QPointF &centre : centres)
        painter.drawEllipse(centre, 7, 7);
    painter.setBrush(Qt::NoBrush);
    // With two centres the loop stops after the first segment so the line is not drawn back. With
    // three or more, the modulo closes the ring to the first centre. A single centre gets no line.
    for (int i = 0; i < centres.size() && centres.size() > 1; ++i) {
        if (centres.size() == 2 && i == 1)
            break;
        painter.drawLine(centres.at(i), centres.at((i + 1) % centres.size()));
    }
}

} // namespace

QList<LibraryImage> libraryImages()
{
    // The paths are relative to the folder the images are written into.
    const QString gobos = QStringLiteral("textures/gobos/");
    const QString walls = QStringLiteral("textures/walls/");
    return {
        {gobos + QStringLiteral("gobo_generic/open.png"), goboDisc()},
        {gobos + QStringLiteral("gobo_generic/wash.png"), washGobo()},
        {gobos + QStringLiteral("gobo_basic/cross.png"), crossGobo()},
        {gobos + QStringLiteral("gobo_basic/ring.png"), ringGobo()},
        {gobos + QStringLiteral("gobo_basic/star.png"), starGobo()},
        {gobos + QStringLiteral("gobo_basic/bars.png"), barsGobo()},
        {walls + QStringLiteral("brick.png"), brickWall()},
        {walls + QStringLiteral("wood.png"), woodFloor()},
        {walls + QStringLiteral("concrete.png"), concreteWall()},
        {walls + QStringLiteral("curtain.png"), curtain()},
        {QStringLiteral("elements/objects/boxes/crate.png"), crateTexture()},
    };
}

QList<LibraryImage> trussPictures()
{
    const double w = kPictureWidth, h = kPictureHeight;
    return {
        {QStringLiteral("truss_1D.png"), picture([&](QPainter &p) {
             trussLine(p, {10, h / 2}, {w - 10, h / 2});
         })},
        {QStringLiteral("truss_2D.png"), picture([&](QPainter &p) {
             // A top chord with two legs hanging from it.
             trussLine(p, {20, 10}, {w - 20, 10});
             trussLine(p, {24, 14}, {24, h - 4});
             trussLine(p, {w - 24, 14}, {w - 24, h - 4});
         })},
        // The square and the cube in a slanted view from above.
        {QStringLiteral("truss_carre.png"), picture([&](QPainter &p) {
             const QPointF a(20, 44), b(78, 44), c(108, 20), d(50, 20);
             trussLine(p, a, b);
             trussLine(p, b, c);
             trussLine(p, c, d);
             trussLine(p, d, a);
         })},
        {QStringLiteral("truss_3D.png"), picture([&](QPainter &p) {
             const QPointF a(24, 26), b(80, 26), c(104, 10), d(48, 10);
             trussLine(p, a, b);
             trussLine(p, b, c);
             trussLine(p, c, d);
             trussLine(p, d, a);
             // The legs hang 34 pixels down from a, b and c; no leg is drawn from d.
             for (const QPointF &top : {a, b, c})
                 trussLine(p, top, top + QPointF(0, 34));
         })},
        {QStringLiteral("truss_2dots.png"), picture([&](QPainter &p) {
             dots(p, {{w / 2 - 18, h / 2}, {w / 2 + 18, h / 2}});
         })},
        {QStringLiteral("truss_3dots.png"), picture([&](QPainter &p) {
             dots(p, {{w / 2, h / 2 - 16}, {w / 2 + 18, h / 2 + 14}, {w / 2 - 18, h / 2 + 14}});
         })},
        {QStringLiteral("truss_4dots.png"), picture([&](QPainter &p) {
             dots(p,
                 {{w / 2 - 16, h / 2 - 16}, {w / 2 + 16, h / 2 - 16}, {w / 2 + 16, h / 2 + 16},
                     {w / 2 - 16, h / 2 + 16}});
         })},
    };
}
