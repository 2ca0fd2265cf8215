#pragma once

#include <QColor>
#include <QString>

// One row of a timeline project: track 0 is the sound track, the others are
// light tracks.
struct TimeLineTrack
{
    // Pixels; the sound track has 100 when shown and 0 when hidden.
    qint16 height = 50;
    // Invalid: the tracks item's default colour.
    QColor color;
    // Empty: the tracks item's default label.
    QString name;
};
