#pragma once

#include "DmxOutputs.h"
#include "ShowPaths.h"

class BoardsForm;
class Generator;
class Live;

// What the timeline model and handler need of the rest of the controller:
// the show's paths, the generator's projects, and the live engine and boards
// handler that play its scenes and take its tempo. The composition root
// gives it at wiring time; the objects are asked for on each use.
class TimeLineContext
{
public:
    virtual ~TimeLineContext() = default;

    // The paths of the light show in use.
    virtual const ShowPaths *showPaths() const = 0;
    // The universe count.
    virtual DmxOutputs *dmxOutputs() const = 0;
    virtual Generator *generator() const = 0;
    virtual Live *live() const = 0;
    virtual BoardsForm *boardsForm() const = 0;
};
