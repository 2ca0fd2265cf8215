#pragma once

#include <QtGlobal>

// The reordering of a universe's 512 channel bytes used on the wire to the
// visualiser and to the maker's interfaces. Header and universe bytes of a
// frame are never touched; only the 512 channel bytes move.
//
// First variant:  the byte at channel i goes to (167 * i + 89) mod 512.
// Second variant: the byte at channel i goes to reverse9(i) XOR 0x0AA, where
//                 reverse9 mirrors the 9 bits of the channel number.
// Both are permutations of 0..511, each undone by its descramble.
namespace DmxScrambler {

enum Variant { First = 1, Second = 2 };

inline constexpr int kChannels = 512;

// Where the byte of channel i goes.
int target(Variant variant, int channel);

// In place over 512 bytes.
void scramble(quint8 *channels, Variant variant);
void descramble(quint8 *channels, Variant variant);

} // namespace DmxScrambler
