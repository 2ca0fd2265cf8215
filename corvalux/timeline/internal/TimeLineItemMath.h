#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

// Pointer arithmetic shared by the timeline's painted items.
namespace TimeLineItemMath {

// A pointer coordinate as the items use it: rounded to the nearest integer,
// held inside 32 bits, then truncated to 16 bits.
inline qint16 pointerPixel(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    const double lo = std::numeric_limits<qint32>::min();
    const double hi = std::numeric_limits<qint32>::max();
    const qint32 clamped = rounded <= lo ? std::numeric_limits<qint32>::min()
        : rounded >= hi                  ? std::numeric_limits<qint32>::max()
                                         : qint32(rounded);
    return qint16(clamped);
}

} // namespace TimeLineItemMath
