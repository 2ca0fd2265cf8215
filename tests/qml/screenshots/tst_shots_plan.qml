import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "../PatchShow.js" as Show

// Pictures of the 2D plan and the groups screen, written to
// <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsPlan"

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function prepare() {
        start({ "tab": 3, "menu": 3 });
        Show.writeModels(testSupport);
        const fixtures = [];
        for (let i = 0; i < 8; ++i)
            fixtures.push({ "name": "Par " + (i + 1), "address": i * 4 + 1, "model": "Dim4" });
        verify(Show.writePatch(testSupport, fixtures));
        win.fixturesMain.init();
        win.twoDView.init();
        win.groupsMain.init();
        win.settings.twoDView_sizeDivider = 1.5;
        win.twoDView.backgroundImage.source = "qrc:/GFX/Corvalux.png";
        groupsFormHandler.addGroup("Front");
        groupsFormHandler.addGroup("Back");
        win.groupsMain.refill();
        win.groupsMain.selectRow("Front");
        tryCompare(win.twoDViewPopup, "opened", true);
        win.twoDView.selectFixture("103", true);
        win.twoDView.selectFixture("101", true);
        win.twoDView.selectFixture("106", true);
        win.twoDView.updateFixtureSelection();
    }

    function test_groups() {
        prepare();
        save("Groups_PlanSaveRed");
    }

    function test_menu() {
        prepare();
        win.twoDView.openMenu(200, 150);
        tryCompare(win.twoDView.clickMenu, "opened", true);
        save("Plan_Menu");
    }
}
