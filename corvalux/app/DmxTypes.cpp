/*
 * Resets every patch entry to unpatched: no fixture, no limit, a zero offset and a zero zoom.
 */
#include "DmxTypes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

void ChannelPatch::clear()
{
    std::fill(std::begin(fixture), std::end(fixture), nullptr);
    std::memset(limited, 0, sizeof(limited));
    std::memset(limitLow, 0, sizeof(limitLow));
    std::memset(limitHigh, 0, sizeof(limitHigh));
    std::memset(offset, 0, sizeof(offset));
    std::memset(zoom, 0, sizeof(zoom));
}
