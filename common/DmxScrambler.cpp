/*
 * Builds both permutation tables at compile time from targetOf, then moves a universe's 512 bytes
 * through a stack copy. Scramble sends byte i to position table[i], and descramble fetches
 * table[i] back into position i. Because both directions use the same table, each variant is
 * undone by its own descramble.
 */
#include "DmxScrambler.h"

#include <array>
#include <cstring>

namespace DmxScrambler {
namespace {

// Reverses the order of 9 bits: 1 becomes 256, and 3 becomes 384.
constexpr int reverse9(int value)
{
    int out = 0;
    for (int bit = 0; bit < 9; ++bit)
        if (value & (1 << bit))
            out |= 1 << (8 - bit);
    return out;
}

constexpr int targetOf(Variant variant, int channel)
{
    return variant == First ? (167 * channel + 89) % kChannels : reverse9(channel) ^ 0x0AA;
}

using Table = std::array<quint16, kChannels>;

constexpr Table makeTable(Variant variant)
{
    Table table {};
    for (int i = 0; i < kChannels; ++i)
        table[i] = quint16(targetOf(variant, i));
    return table;
}

constexpr Table kFirst = makeTable(First);
constexpr Table kSecond = makeTable(Second);

const Table &table(Variant variant)
{
    return variant == First ? kFirst : kSecond;
}

} // namespace

int target(Variant variant, int channel)
{
    // The mask keeps any channel number inside the table, so 513 reads entry 1.
    return table(variant)[channel & (kChannels - 1)];
}

void scramble(quint8 *channels, Variant variant)
{
    const Table &t = table(variant);
    quint8 copy[kChannels];
    // Working from a copy is needed: writing in place would overwrite bytes that have not been
    // moved yet.
    std::memcpy(copy, channels, kChannels);
    for (int i = 0; i < kChannels; ++i)
        channels[t[i]] = copy[i];
}

void descramble(quint8 *channels, Variant variant)
{
    const Table &t = table(variant);
    quint8 copy[kChannels];
    std::memcpy(copy, channels, kChannels);
    for (int i = 0; i < kChannels; ++i)
        channels[i] = copy[t[i]];
}

} // namespace DmxScrambler
