#pragma once

#include <QLoggingCategory>

// The stand-alone handler's debug lines. The lines of every channel of a
// rendered frame have a category of their own: a long scene gives hundreds
// of thousands of them, and switching them off ("corvalux.standalone.frames
// .debug=false") keeps the rest.
Q_DECLARE_LOGGING_CATEGORY(lcStandAlone)
Q_DECLARE_LOGGING_CATEGORY(lcStandAloneFrames)
