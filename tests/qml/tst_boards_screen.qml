import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The live boards screen on the real main window and handlers.
MainWindowCase {
    id: testCase

    name: "BoardsScreen"

    property var page: null

    // The window on the boards page, its project as the store left it.
    function open() {
        start({ "tab": 5, "menu": 5 });
        page = win.boardsMain;
        tryVerify(() => !win.busyIndicatorPopup.opened);
        return page;
    }

    function tearDown() {
        page = null;
        stop();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function waitRebuilt() {
        tryVerify(() => !page.timerRefreshBoardsCall.running
                  && !page.timerRefreshPageBoardsCall.running);
        tryVerify(() => !win.busyIndicatorPopup.visible);
    }

    function test_firstStartThenNew() {
        boardsFormHandler.closeProject();
        open();
        compare(page.pagesList.count, 0, "no page without a last project");
        compare(page.boardsItems.length, 0);
        verify(!page.editProject.checked);
        verify(!page.addPage.visible, "Add page only in edit mode");

        mouseClick(page.newProject);
        waitRebuilt();
        compare(page.pagesList.count, 1, "New gives a single page");
        compare(page.pagesList.currentIndex, 0);
        verify(page.editProject.checked, "New turns edit mode on");
        verify(page.addBoard.visible, "an empty page offers Add board");
        verify(!page.toBeSaved, "New does not mark unsaved");
        verify(win.titleLabel.text.endsWith(" - New project"), win.titleLabel.text);
    }

    function test_addPageAndBoards() {
        open();
        mouseClick(page.newProject);
        waitRebuilt();
        mouseClick(page.addPage);
        waitRebuilt();
        compare(page.pagesList.count, 2);
        compare(page.pagesList.currentIndex, 0, "the first page is current after a refill");
        verify(page.toBeSaved, "Add page marks unsaved");

        compare(boardsFormHandler.addBoard(1, 0), 0);
        compare(boardsFormHandler.addBoard(1, 1), 1);
        page.pagesList.currentIndex = 1;
        waitRebuilt();
        compare(page.boardsItems.length, 2, "one board item per board");
        compare(page.boardsItems[0].type, 0);
        compare(page.boardsItems[1].type, 1);
        compare(page.boardsItems[1].board, 1);
        verify(!page.addBoard.visible, "a page with boards hides the grid's add button");

        page.pagesList.currentIndex = 0;
        waitRebuilt();
        compare(page.boardsItems.length, 0, "the other page's boards are gone");
    }

    // Requests close together give a single rebuild.
    function test_refreshCollapses() {
        open();
        mouseClick(page.newProject);
        waitRebuilt();
        boardsFormHandler.addBoard(0, 0);
        page.refreshBoards();
        page.refreshBoards();
        waitRebuilt();
        compare(page.boardsItems.length, 1);
        compare(page.itemsBoards.children.length, 1);
    }

    function test_unsavedQuestionBeforeNew() {
        open();
        mouseClick(page.newProject);
        waitRebuilt();
        mouseClick(page.addPage);
        waitRebuilt();
        verify(page.toBeSaved);
        mouseClick(page.newProject);
        waitOpened(page.messageNotSaved);
        compare(page.pagesList.count, 2, "the question stops New");
        page.messageNotSaved.reject();
        waitClosed(page.messageNotSaved);
        waitRebuilt();
        compare(page.pagesList.count, 1, "No starts the new project");
        verify(!page.toBeSaved);
    }

    function test_collapse() {
        open();
        compare(page.leftPaneWidth, win.leftFormsPartWidth);
        mouseClick(page.collapseButton);
        tryCompare(page, "leftPaneWidth", 0);
        verify(page.collapseButton.icon.source.toString().endsWith("triangle_right"));
        mouseClick(page.collapseButton);
        tryCompare(page, "leftPaneWidth", win.leftFormsPartWidth);
    }

    function test_saveAndOpen() {
        open();
        mouseClick(page.newProject);
        waitRebuilt();
        mouseClick(page.addPage);
        waitRebuilt();
        page.projectSave("show1");
        verify(!page.toBeSaved);
        compare(win.settings.boardsLastProject, "show1");
        mouseClick(page.newProject);
        waitRebuilt();
        compare(page.pagesList.count, 1);
        page.projectOpen("show1");
        waitRebuilt();
        compare(page.pagesList.count, 2);
        verify(!page.editProject.checked, "Open turns edit mode off");
    }

    function test_bpmField_data() {
        return [
            { tag: "too slow", typed: "5", shown: "10" },
            { tag: "too fast", typed: "800", shown: "500" },
            { tag: "empty", typed: "", shown: "10" },
            { tag: "in range", typed: "120", shown: "120" }
        ];
    }

    function test_bpmField(data) {
        open();
        compare(page.bpm.text, "130");
        page.bpm.text = data.typed;
        page.bpmEdited();
        compare(page.bpm.text, data.shown);
        boardsFormHandler.bpmChanged(77);
        compare(page.bpm.text, "77", "a tempo from elsewhere reaches the field");
    }

    // The beat row counts: the BPM row also turns on the tempo clock's beats.
    function test_tics() {
        open();
        compare(page.beatImage.source.toString(), "qrc:/GFX/Live/bpm_1");
        boardsFormHandler.beatTic("mouse");
        compare(page.beatImage.source.toString(), "qrc:/GFX/Live/bpm_2");
        for (let i = 0; i < 3; ++i)
            boardsFormHandler.beatTic("mouse");
        compare(page.beatImage.source.toString(), "qrc:/GFX/Live/bpm_1",
                "four tics come back to the first image");
        boardsFormHandler.beatTic("keyboard");
        verify(page.beatButton.icon.source.toString().endsWith("bpm_keyboard"));
        boardsFormHandler.beatTic("");
        verify(page.beatButton.icon.source.toString().endsWith("bpm_keyboard"),
               "an empty source keeps the icon");
        boardsFormHandler.bpmTic("sync");
        verify(page.bpmButton.icon.source.toString().endsWith("bpm_sync"));
        verify(page.removeSyncIconTimer.running);
        tryVerify(() => page.bpmButton.icon.source.toString().endsWith("bpm_default"), 3000);
    }

    // The child window keeps its own page: the main page does not follow.
    function test_childWindow() {
        open();
        mouseClick(page.newProject);
        waitRebuilt();
        mouseClick(page.addPage);
        waitRebuilt();
        boardsFormHandler.addBoard(1, 2);
        mouseClick(page.showChildWindow);
        tryVerify(() => page.childWindow.visible);
        const child = page.boardsChild;
        compare(child.pagesList.count, 2);
        child.pagesList.currentIndex = 1;
        tryCompare(child.boardsItems, "length", 1);
        compare(child.boardsItems[0].type, 2);
        compare(page.pagesList.currentIndex, 0, "the main page stays");
        child.close.clicked();
        tryVerify(() => !page.childWindow.visible);
        verify(!page.showChildWindow.checked, "the button follows the window");
    }
}
