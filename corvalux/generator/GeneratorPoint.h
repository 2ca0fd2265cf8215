#pragma once

#include <QString>

// One keyframe of a generator curve. Coordinates, time and value are on a
// 16-bit scale, 0..65535; time is a fraction of the project's duration.
class GeneratorPoint
{
public:
    // How the segment that starts at a point is drawn.
    enum Transition { TransitionPoint = 0, TransitionLine = 1, TransitionCurve = 2 };

    QString name; // optional label shown in point lists
    bool disabled = false; // the point's segment produces no output
    qint32 x = 0;
    qint32 y = 0;
    qint32 time = 0;
    qint32 value = 0; // the level of a single channel with levels
    qint32 transition = TransitionPoint;
    QString linkedId; // ties the times of points of different channels; empty = none
};
