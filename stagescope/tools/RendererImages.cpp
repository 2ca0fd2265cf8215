/*
 * Generates the four pictures the renderer samples, each computed pixel by pixel from the public
 * profile functions. washProfile and flareGlow are straight-line curves through fixed knots,
 * evaluated by interpolate, while atmosRamp is a closed formula. rendererImages pairs each picture
 * with its file name.
 */
#include "RendererImages.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct Knot
{
    double at;
    double value;
};

// Straight lines between the knots; the end values hold beyond them.
double interpolate(const Knot *knots, int count, double at)
{
    // The knots must be sorted by at and hold at least one entry. washProfile at 0.125 lies
    // between 0.10 (1.0) and 0.15 (0.933): t = 0.5, giving 0.9665.
    if (at <= knots[0].at)
        return knots[0].value;
    for (int i = 1; i < count; ++i) {
        if (at <= knots[i].at) {
            const double t = (at - knots[i - 1].at) / (knots[i].at - knots[i - 1].at);
            return knots[i - 1].value + (knots[i].value - knots[i - 1].value) * t;
        }
    }
    return knots[count - 1].value;
}

int level(double value)
{
    // 0.5 gives 127.5, rounded to 128; values outside 0..1 are clamped to 0 or 255.
    return qBound(0, qRound(value * 255), 255);
}

QImage atmos()
{
    constexpr int size = 128;
    QImage image(size, size, QImage::Format_RGB888);
    for (int y = 0; y < size; ++y) {
        // Row 127 is the bottom, so fromBottom is 0 there; each row samples its middle,
        // (fromBottom + 0.5) / 128.
        const int fromBottom = size - 1 - y;
        const int grey = level(atmosRamp((fromBottom + 0.5) / size));
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, qRgb(grey, grey, grey));
    }
    return image;
}

QImage wash()
{
    constexpr int size = 256;
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // dx and dy are fractions of the width from the centre. The middle row reaches 0.5 at
            // its ends and the corners about 0.707, past the last knot at 0.62, so the corners
            // stay black.
            const double dx = (x + 0.5) / size - 0.5;
            const double dy = (y + 0.5) / size - 0.5;
            const int grey = level(washProfile(std::hypot(dx, dy)));
            image.setPixel(x, y, qRgba(grey, grey, grey, 255));
        }
    }
    return image;
}

// Thin rays of the star: eight of them, brightest along their middle line,
// fading with the glow so that they end before the picture's edge.
double rays(double angle, double radius)
{
    // |cos 4θ| peaks every 45°, giving eight rays, and the power 80 narrows each to a thin line.
    // Inside radius 14 there are no rays; beyond it their reach falls to 0 at 70, for example 0.5
    // at radius 42.
    const double along = std::pow(std::abs(std::cos(4 * angle)), 80);
    const double reach = radius < 14 ? 0 : std::max(0.0, 1 - (radius - 14) / 56);
    return 0.6 * along * reach;
}

QImage lensFlare()
{
    constexpr int size = 128;
    QImage image(size, size, QImage::Format_RGB888);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0;
            const double dy = y + 0.5 - size / 2.0;
            const double radius = std::hypot(dx, dy);
            const double glow = flareGlow(radius);
            // Rays scale with the glow, so they fade where it fades. At radius 32, off a ray, the
            // light is 0.588, which gives red 150, green 151 and blue 162.
            const double light = std::min(1.0, glow + rays(std::atan2(dy, dx), radius) * glow);
            // The glow is a little blue; the core is white.
            const double blue = radius <= 14 ? 1.0 : 1.08;
            const double green = radius <= 14 ? 1.0 : 1.007;
            image.setPixel(x, y, qRgb(level(light), level(light * green), level(light * blue)));
        }
    }
    return image;
}

QImage white()
{
    QImage image(2, 2, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image;
}

} // namespace

double atmosRamp(double v)
{
    // The mean of a straight fall and a cosine fall: v = 0 gives 1, v = 0.5 gives 0.5 and v = 1
    // gives 0.
    return ((1 - v) + (1 + std::cos(M_PI * v)) / 2) / 2;
}

double washProfile(double distance)
{
    static const Knot knots[] = {
        {0.10, 1.0},
        {0.15, 0.933},
        {0.20, 0.776},
        {0.25, 0.58},
        {0.30, 0.40},
        {0.35, 0.245},
        {0.40, 0.129},
        {0.45, 0.063},
        {0.50, 0.031},
        // Beyond the middle row's ends, towards the corners.
        {0.62, 0.0},
    };
    return interpolate(knots, int(std::size(knots)), distance);
}

double flareGlow(double radius)
{
    // Inside radius 14 the glow holds at 1, the white core that lensFlare leaves untinted.
    static const Knot knots[] = {
        {14, 1.0},
        {20, 0.85},
        {32, 0.588},
        {48, 0.25},
        {64, 0.05},
        {72, 0.0},
    };
    return interpolate(knots, int(std::size(knots)), radius);
}

QList<LibraryImage> rendererImages()
{
    return {
        {QStringLiteral("atmos.bmp"), atmos()},
        {QStringLiteral("wash2.png"), wash()},
        {QStringLiteral("lens2.png"), lensFlare()},
        {QStringLiteral("white.png"), white()},
    };
}
