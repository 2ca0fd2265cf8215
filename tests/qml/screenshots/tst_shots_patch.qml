import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "../PatchShow.js" as Show

// Pictures of the patch screen and its limits panel, written to
// <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsPatch"

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        mouseMove(win.contentItem, win.contentItem.width - 1, win.contentItem.height - 1);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function load(fixtures) {
        Show.writeModels(testSupport);
        verify(Show.writePatch(testSupport, fixtures));
        win.fixturesMain.init();
    }

    function test_bands() {
        start({ "tab": 2, "menu": 2 });
        load([{ "name": "Front wash", "address": 5, "model": "Dim16" },
              { "name": "Back spot", "address": 17, "model": "Head" },
              { "name": "Overlapping par", "address": 20, "model": "Dim4" },
              { "name": "Unpatched", "address": 40 },
              { "name": "Blinder", "address": 60, "model": "Dim4" },
              { "name": "Far strip", "address": 505, "model": "Dim12" },
              { "name": "Universe two", "address": 1, "universe": 2, "model": "Dim16" }]);
        win.fixturesMain.selectFixturesListFromIds(["102", "105"]);
        save("Patch_Bands");
    }

    function test_limits() {
        start({ "tab": 2, "menu": 2 });
        load([{ "name": "Spot", "address": 1, "model": "Head", "LimitPan1": 50000,
                "LimitPan2": 12000, "LimitTilt1": 8000, "LimitTilt2": 52000, "ZoomPan": 20,
                "OffsetTilt": 1285 }]);
        win.fixturesMain.tabBar.currentIndex = 1;
        win.fixturesMain.fixturesLimitations.pan1Point.visible = true;
        save("Patch_LimitsReversedPan");
    }

    // "Zoom pan (%)" emptied and left with Tab shows the value in effect.
    function test_limitsSpinBoxPutBack() {
        start({ "tab": 2, "menu": 2 });
        load([{ "name": "Spot", "address": 1, "model": "Head", "ZoomPan": 100 }]);
        win.fixturesMain.setCurrentRow(0);
        win.fixturesMain.tabBar.currentIndex = 1;
        const panel = win.fixturesMain.fixturesLimitations;
        let flickable = panel.zoomPan.parent;
        while (flickable.contentY === undefined)
            flickable = flickable.parent;
        flickable.contentY = flickable.contentHeight - flickable.height;
        waitForRendering(panel);
        mouseClick(panel.zoomPan.contentItem);
        keySequence(StandardKey.SelectAll);
        keyClick(Qt.Key_Backspace);
        keyClick(Qt.Key_Tab);
        tryCompare(panel.zoomPan.contentItem, "text", "100");
        save("Patch_LimitsZoomPutBack");
    }

    function test_limitsDisabled() {
        start({ "tab": 2, "menu": 2 });
        load([{ "name": "Dimmer", "address": 1, "model": "Dim4" }]);
        win.fixturesMain.tabBar.currentIndex = 1;
        save("Patch_LimitsDisabled");
    }
}
