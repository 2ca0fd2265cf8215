import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "../CreatorShow.js" as Show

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
        for (const name of groupsFormHandler.getGroupsList())
            groupsFormHandler.delGroup(name);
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

    // A new user's first boards: the creator's colour scenes of the pars
    // (six buttons) and the pan/tilt scenes of the heads, in play mode.
    function playBoards() {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        start({ "tab": 5, "menu": 5 });
        page = win.boardsMain;
        // Buttons point at the patch's icons: none may outlive a new patch.
        boardsFormHandler.newProject();
        const groups = Show.write(testSupport);
        verify(groups, "the show is written");
        win.fixturesMain.init();
        for (const name in groups) {
            groupsFormHandler.addGroup(name);
            groupsFormHandler.saveGroup(name, groups[name]);
        }
        page.projectNew();
        waitRebuilt();
        verify(boardsFormHandler.boardCreatorScenes(0, "", "Pars", 2, false, false, false));
        verify(boardsFormHandler.boardCreatorScenes(0, "", "Heads", 0, false, true, false));
        page.editProject.checked = false;
        page.refreshBoards();
        waitRebuilt();
    }

    function test_playBoards() {
        playBoards();
        save(win.contentItem.parent, "Boards_Play");
    }

    function test_playBoardsChildWindow() {
        playBoards();
        page.showChildWindowToggled(true);
        tryVerify(() => page.childWindow.visible);
        page.childWindow.width = 1024;
        page.childWindow.height = 600;
        waitRebuilt();
        save(page.childWindow.contentItem, "Boards_Play_ChildWindow");
    }

    // The play boards' child window as it opens again at the next start.
    function test_childWindowReopened() {
        playBoards();
        page.projectSave("reopened");
        page.showChildWindowToggled(true);
        tryVerify(() => page.childWindow.visible);
        page.childWindow.width = 1024;
        page.childWindow.height = 600;
        tryVerify(() => page.childWindow.width === 1024 && page.childWindow.height === 600);
        waitRebuilt();
        page.childWindow.close();
        page.childWindow.show();
        tryVerify(() => page.childWindow.visible);
        win.close();
        tryVerify(() => !win.visible && !page.childWindow.visible);
        stop();
        start(null);
        page = win.boardsMain;
        tryVerify(() => page.childWindow.visible);
        waitRebuilt();
        save(page.childWindow.contentItem, "Boards_ChildWindow_Reopened");
        testSupport.removeAll(boardsFormHandler.getPathProjects() + "reopened.xml");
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
