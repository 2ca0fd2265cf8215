#pragma once

#include "GeneratorPoint.h"

#include <QList>

// A fixture's own copy of one channel's points, with the counter of the
// segments the frame computation has reported for it.
class GeneratorFixtureChannel
{
public:
    qint16 segment = 0; // the next segment whose first entry is reported
    QList<GeneratorPoint> points;
};
