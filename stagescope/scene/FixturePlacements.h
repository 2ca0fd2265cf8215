#pragma once

#include "FixtureRecord.h"

#include <QColor>
#include <QString>
#include <QVector3D>

#include <memory>
#include <vector>

namespace stagescope {

// The fixtures' placements as the scene's fixtures file reads and writes
// them. The lights keep them (LightManager); the scene files know only this.
class FixturePlacements
{
public:
    virtual ~FixturePlacements() = default;

    // A placement, unless one of that id exists already.
    virtual void addFixtureRecord(const QString &id, const QString &name, const QVector3D &position,
        const QVector3D &rotation, const QVector3D &scale, const QColor &color)
        = 0;
    virtual const std::vector<std::unique_ptr<FixtureRecord>> &placements() const = 0;
    // The number of lights: the file keeps that many placements, the first.
    virtual int getNbLights() const = 0;
};

} // namespace stagescope
