import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the main window and its drawer, written to
// <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsMainWindow"

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        // Nothing is hovered in the picture.
        mouseMove(win.contentItem, win.contentItem.width - 1, win.contentItem.height - 1);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function test_firstStart() {
        start({});
        save("MainWindow_FirstStart");
    }

    function test_drawer() {
        appFormHandler.setStream3D("Fixtures", true);
        appFormHandler.setStreamDMX("Faders", true);
        appFormHandler.stream3DLive = true;
        start({ "tab": 2, "menu": 2 });
        openDrawer();
        save("MainWindow_Drawer");
        win.drawerMenu.listView.positionViewAtEnd();
        save("MainWindow_DrawerEnd");
    }

    function test_drawerLiveOnly() {
        start({ "tab": 5, "menu": 5, "showOnlyLive": true });
        openDrawer();
        save("MainWindow_DrawerLiveOnly");
    }

    function test_planPopup() {
        start({ "tab": 2, "menu": 2 });
        mouseClick(win.twoDViewButton);
        waitOpened(win.twoDViewPopup);
        save("MainWindow_2DPlan");
    }

    function test_noInterfaceWarning() {
        start({ "tab": 5, "menu": 5 });
        clickSwitch(win.dmxSwitch);
        waitOpened(win.messageNoDMXInterface);
        save("MainWindow_NoDMXInterface");
    }
}
