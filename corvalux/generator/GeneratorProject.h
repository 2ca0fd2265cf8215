#pragma once

#include "GeneratorChannel.h"
#include "GeneratorFixture.h"
#include "StableList.h"

// A keyframe effect over a set of patched fixtures. A value: copying a
// project copies its fixtures, channels and points (the live engine and the
// timeline keep their own copies); the patch records, icons and modes
// pointed at are shared. Fixtures and channels keep their addresses while
// others are added, removed or moved, since the editor points at its current
// ones.
class GeneratorProject
{
public:
    qint64 time = 0; // play position in ms; not stored
    qint64 Duration = 0; // one pass of the effect in ms
    StableList<GeneratorFixture> fixtures; // in play order
    StableList<GeneratorChannel> channels;

    // Sets each fixture's index to its position.
    void renumberFixtures();
    // Gives channels without points their defaults and every fixture its
    // copies of the points; marks every fixture initialised.
    void initFixturesPoints();
    // Spreads point p of a channel linearly over the fixtures between the
    // first and the last fixture's copies.
    void fanPoint(const GeneratorChannel &channel, qint16 p);
};
