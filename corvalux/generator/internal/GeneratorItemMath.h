#pragma once

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <limits>

// Coordinates shared by the generator's drawing items. Positions on the
// 0..65535 value scale map onto the item with a margin of 15 pixels on each
// side; `size` is the item's width (or height) in pixels.
namespace GeneratorItemMath {

// An item of 30 pixels or less has no span to divide by: pointer values and
// the gap are not computed then.
inline bool hasSpan(double size)
{
    return size > 30;
}

// A pointer coordinate to the nearest integer, halves away from zero; one
// outside the 32-bit range becomes the lowest 32-bit value.
inline qint32 eventCoordinate(double v)
{
    const double r = std::round(v);
    if (!(r >= double(std::numeric_limits<qint32>::min())
            && r <= double(std::numeric_limits<qint32>::max())))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

// Truncation into 32 bits; out-of-range values saturate.
inline qint32 truncate32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (v >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(v);
}

// Horizontal pixel of a value: 0 at 15, 65535 at size - 15.
inline qint32 valueToPixel(double size, qint64 v)
{
    return truncate32((size - 30) * double(v) / 65535 + 15);
}

// Value of a horizontal pixel (its low 16 bits). Needs hasSpan(size).
inline qint32 pixelToValue(double size, qint32 x)
{
    const qint32 offset = qint32(qint16(x)) - 15;
    return truncate32(double(qint64(offset) * 65535) / (size - 30));
}

// Ten pixels in value units. Needs hasSpan(size).
inline qint32 gap(double size)
{
    return truncate32(10 * 65535 / (size - 30));
}

// A 0..65535 position of a project of `duration` ms as whole seconds within
// the minute and tenths ("15.4" for 75.4 s).
inline QString secondsText(qint64 duration, qint64 position)
{
    const qint64 a = duration * position;
    return QString::number((a / 65535000) % 60) + QLatin1Char('.')
        + QString::number((a / 6553500) % 10);
}

} // namespace GeneratorItemMath
