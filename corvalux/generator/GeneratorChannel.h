#pragma once

#include "FixtureTypes.h"
#include "GeneratorPoint.h"

#include <QImage>
#include <QList>
#include <QString>

class GeneratorFixture;

// One effect channel of a generator project: a pan-tilt pair, a colour
// triple or a single DMX function, with its own curve of points.
class GeneratorChannel
{
public:
    enum Type { TypeSingle = 0, TypeSingleLevels = 1, TypePanTilt = 2, TypeRgb = 3, TypeCmy = 4 };

    QString name; // matches channels between fixtures, models and files
    QString iconPath; // the key of the channel icon cache
    QImage *icon = nullptr; // in the icon cache of Fixtures; not owned
    qint32 Type = TypeSingle;
    bool pointsInitialised = false;
    bool Selected = false; // takes part in the frame computation
    bool dimmer = false; // scales the intensity of fixtures that lack it
    bool LastEqFirst = false; // fixture numbers mirrored around the middle
    qint16 index = 0; // position in the project's channels
    // Pan-tilt: the head's position in the mode; colours: the colour group's
    // position; -1 for single channels; 0 for the "Virtual Dimmer".
    qint16 groupIndex = -1;
    qint16 SubGroups = 0; // 0..7, folding of fixture numbers
    qint16 currentSegment = 0; // segment of fixture 0 in the last computation
    qint32 boxMinX = 0;
    qint32 boxMaxX = 0;
    qint32 boxMinY = 0;
    qint32 boxMaxY = 0;
    float Shift = 0; // percent of the duration between consecutive fixture numbers
    QList<GeneratorPoint> points;
    QList<FixtureLevel> levels; // the model channel's levels, when icons were asked for

    // Replaces the points by the defaults of the channel's type.
    void resetPoints();
    static QList<GeneratorPoint> defaultPoints(int type);

    // The fixture's point on this channel at time t (ms) of a pass of
    // duration ms; returns the index of the segment's first point, or -1
    // when the fixture holds no points for this channel.
    qint32 pointAtTime(
        const GeneratorFixture &fixture, qint32 duration, qint32 t, GeneratorPoint &out) const;
    // The point of segment a of the points at elapsed time e of a segment of
    // length l (both in one unit); a segment of length 0 gives its start.
    void interpolate(
        const QList<GeneratorPoint> &points, qint16 a, float e, float l, GeneratorPoint &out) const;
};
