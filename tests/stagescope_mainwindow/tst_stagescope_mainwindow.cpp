// The visualiser's main window as a whole: picking, camera, scene root and
// window, over the set-up the window's markup tests share.

#include "StagescopeStage.h"

QUICK_TEST_MAIN_WITH_SETUP(stagescope_mainwindow, StageViewSetup)
