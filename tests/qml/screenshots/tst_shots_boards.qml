import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the live boards screen, its menus and its child window,
// written to <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsBoards"

    property var page: null

    function save(root, screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        wait(400);
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function waitRebuilt() {
        tryVerify(() => !page.timerRefreshBoardsCall.running
                  && !page.timerRefreshPageBoardsCall.running
                  && !page.boardsChild.refreshTimer.running);
        tryVerify(() => !win.busyIndicatorPopup.visible && !page.boardsChild.busyPopup.visible);
    }

    // Edit mode, two pages, an unsaved change.
    function prepare() {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        start({ "tab": 5, "menu": 5 });
        page = win.boardsMain;
        page.projectNew();
        waitRebuilt();
        page.pageAdd();
        waitRebuilt();
        verify(page.editProject.checked && page.saveProject.toBeSaved);
    }

    function tearDown() {
        if (page && page.childWindow.visible)
            page.childWindow.close();
        page = null;
        stop();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function test_edit() {
        prepare();
        save(win.contentItem.parent, "Boards_Edit");
    }

    function test_pageMenu() {
        prepare();
        page.openPageMenu(1);
        tryCompare(page.pageMenu, "opened", true);
        save(win.contentItem.parent, "Boards_PageMenu");
    }

    function test_addBoardMenu() {
        prepare();
        page.addBoardMenu.popup(page.addBoard, 0, page.addBoard.height);
        tryCompare(page.addBoardMenu, "opened", true);
        save(win.contentItem.parent, "Boards_AddBoardMenu");
    }

    function test_childWindow() {
        prepare();
        page.showChildWindowToggled(true);
        tryVerify(() => page.childWindow.visible);
        waitRebuilt();
        page.childWindow.width = 1024;
        page.childWindow.height = 600;
        save(page.childWindow.contentItem, "Boards_ChildWindow");
    }
}
