#pragma once

#include <QLoggingCategory>

namespace stagescope {

class SceneManager;

// A line per step of the link that shows from outside what the visualiser
// did: a light show complete (its name and light count), the greeting sent,
// and every light-value signal to the markup (signal, light, values). Off
// unless QT_LOGGING_RULES turns "stagescope.trace" on, e.g.
// QT_LOGGING_RULES="stagescope.trace=true".
Q_DECLARE_LOGGING_CATEGORY(lcTrace)

// Writes the completed shows and the light-value signals of the scene
// controller to the trace. Connects only when the trace is on at the call,
// so that a silent trace costs the signals nothing.
void traceScene(SceneManager *scene);

} // namespace stagescope
