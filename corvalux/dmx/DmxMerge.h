#pragma once

#include "DmxTypes.h"
#include "StableList.h"

class Fixture;

// The pure part of the DMX engine: folding the source layers into output
// universes, the highlight levels of a fixture and the universe count. Kept
// free of App so that tests and benchmarks can run it on tables of their own.
namespace DmxMerge {

// Stream index of each source layer.
enum Layer { Faders = 0, FixturesEditor = 1, Groups = 2, Generator = 3, LiveEngine = 4 };
inline constexpr int kLayers = 5;

// Merges the five layers into out (at least nbUniverses * 512 bytes) under
// one set of routing switches. Every layer that a switch turns on must be
// given. The caller holds the read side of the patch lock. Keeps no state
// between calls, so two merges may run at once.
void merge(quint8 *out, int nbUniverses, const PageBuffer *const layers[kLayers],
    const bool flags[kLayers], const ChannelPatch &patch);

// Writes the levels that light a fixture up into a layer. The caller holds
// the read side of the patch lock when it is not on the GUI thread.
void highlite(const Fixture *fixture, PageBuffer *layer);

// The universe (from 1) of the highest last channel of a fixture with a mode,
// at most 10; 0 when no fixture has a mode.
quint8 countUniverses(const StableList<Fixture> &fixtures);

} // namespace DmxMerge
