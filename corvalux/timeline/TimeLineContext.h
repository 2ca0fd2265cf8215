#pragma once

#include "ShowPaths.h"

class BoardControl;
class Generator;
class TimeLineScenes;

// What the timeline model and handler need of the rest of the controller:
// the show's paths, the generator's projects, the live engine's scenes that
// play its items and the boards that take its tempo. The composition root
// gives it at wiring time; the objects are asked for on each use.
class TimeLineContext
{
public:
    virtual ~TimeLineContext() = default;

    // The paths of the light show in use.
    virtual const ShowPaths *showPaths() const = 0;
    virtual Generator *generator() const = 0;
    virtual TimeLineScenes *liveScenes() const = 0;
    virtual BoardControl *boardControl() const = 0;
};
