#pragma once

#include "GeneratorFixtureChannel.h"
#include "GeneratorPoint.h"

#include <QList>
#include <QString>

class Fixture;
class FixtureMode;

// One fixture of a generator project. The project refers to the patch
// fixture by its Id: `fixture` is only a cache, looked up again by
// Generator::refreshFixtures (and by every frame computation), because the
// patch record can be deleted or changed at any time. A fixture that left
// the patch keeps its place with no record, so the numbering of the others
// stays as it was.
class GeneratorFixture
{
public:
    qint16 index = 0; // position in the project's fixtures: the fixture's number
    QString Id; // the patch fixture's Id
    Fixture *fixture = nullptr; // the patch record with that Id; not owned
    // Per project channel: the offset of the model channel of the same
    // unique name within this fixture's mode, -1 when there is none.
    QList<qint16> modelChannels;
    bool initialised = false; // has received its per-channel point copies
    bool ReversePan = false;
    bool ReverseTilt = false;
    bool selected = false; // editor selection; not stored
    QList<GeneratorFixtureChannel> channels; // one per project channel, same order
    GeneratorPoint current; // the point computed on the editor's current channel

    // The mode that modelChannels was built from; a different mode (the
    // fixture was given another model or mode) rebuilds the mapping.
    const FixtureMode *mappedMode = nullptr;
    int mappedChannelCount = 0; // that mode's channel count then
    int patchPosition = -1; // where `fixture` was found in the patch list
};
