// The visualiser's main window as a whole: picking, camera, scene root and
// window, over the set-up the window's markup tests share.

#include "StagescopeStage.h"

#include <QtCore/private/qabstractanimation_p.h>

// What the camera tests need beyond the shared set-up: the animations'
// clock stepped by a fixed interval per tick instead of by the time that
// went by, so that a move is seen over all its steps however slowly a
// loaded machine draws, rather than jumping to its end in one late frame.
class WindowSupport : public StageSupport
{
    Q_OBJECT

public:
    // Qt 6.4 has no public switch for this: the unified animation timer's
    // consistent timing (also what QSG_FIXED_ANIMATION_STEP turns on for a
    // whole process) is set on the GUI thread, which runs the animations.
    Q_INVOKABLE void stepAnimations(bool fixedSteps)
    {
        QUnifiedTimer::instance()->setConsistentTiming(fixedSteps);
    }
};

class WindowSetup : public StageViewSetup
{
    Q_OBJECT

public:
    WindowSetup()
        : StageViewSetup(new WindowSupport)
    {
    }
};

QUICK_TEST_MAIN_WITH_SETUP(stagescope_mainwindow, WindowSetup)

#include "tst_stagescope_mainwindow.moc"
