import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtTest
import "qrc:/TestHarness"
import "CreatorShow.js" as Creator

// The live boards screen on the real main window and handlers: pages and
// their menu, adding boards, the routing of the handler's item signals to
// both windows, keys, the unsaved-changes question, the child window and
// the tempo pane.
MainWindowCase {
    id: testCase

    name: "BoardsScreen"

    property var page: null
    // Board items made by the stand-in components, in creation order.
    property var madeBoards: []

    // A board item that keeps to the routing contract and records what
    // reaches its tiles and which set-up call it got.
    Component {
        id: standInBoard

        Item {
            id: board

            property int page: -1
            property int board: -1
            property string name: ""
            property int type: 0
            property bool solo: false
            property bool radio: false
            property bool chase: false
            property int fadeInTime: 0
            property int fadeOutTime: 0
            property int maxItemsInLine: 1
            property var model: null
            property string group: ""
            property color color: "transparent"
            property bool activated: false
            property string fixture: ""
            property int pan: 0
            property int tilt: 0
            property var calls: []
            property var tiles: []

            function tileAt(position) {
                return position >= 0 && position < tiles.length ? tiles[position] : null;
            }
            function refreshModel() {
            }
            function setLinkedGroup() {
                calls.push("setLinkedGroup");
            }
            function setLinkedFixture() {
                calls.push("setLinkedFixture");
            }

            Component.onCompleted: {
                const list = [];
                for (let i = 0; i < 4; ++i)
                    list.push(standInTile.createObject(board));
                tiles = list;
                testCase.madeBoards.push(board);
            }
        }
    }

    Component {
        id: standInTile

        QtObject {
            property string state: ""
            property bool selected: false
            property bool error: false
            property real value: 0
            property var sliders: [0, 0, 0]

            function setSlider(slider, value) {
                const list = sliders.slice();
                list[slider] = value;
                sliders = list;
            }
        }
    }

    SignalSpy {
        id: pageSpy

        target: boardsFormHandler
        signalName: "pageChanged"
    }

    SignalSpy {
        id: pressedSpy

        target: boardsFormHandler
        signalName: "buttonPressed"
    }

    SignalSpy {
        id: bpmSpy

        target: boardsFormHandler
        signalName: "bpmChanged"
    }

    // What happens around a page change behind a busy popup, in order:
    // "opened" (its enter transition over), "frame" (a frame its window
    // presented from then on), "drawn" (the popup counts itself drawn whole)
    // and "work" (the page rebuild ran).
    property var busyLog: []
    // The popup, its window and the timer of the work being watched.
    property var busyWatched: null
    property real busyOpacityWhenDrawn: -1

    Connections {
        target: testCase.busyWatched ? testCase.busyWatched.popup : null

        function onOpened() {
            testCase.busyLog.push("opened");
        }
        function onDrawnChanged() {
            if (!target.drawn)
                return;
            testCase.busyOpacityWhenDrawn = target.opacity;
            testCase.busyLog.push("drawn");
        }
    }

    Connections {
        target: testCase.busyWatched ? testCase.busyWatched.window : null

        function onFrameSwapped() {
            if (testCase.busyLog.length > 0)
                testCase.busyLog.push("frame");
        }
    }

    Connections {
        target: testCase.busyWatched ? testCase.busyWatched.timer : null

        function onTriggered() {
            testCase.busyLog.push("work");
        }
    }

    // The window on the boards page, its project as the store left it.
    function open(store) {
        const values = { "tab": 5, "menu": 5 };
        for (const key in store || {})
            values[key] = store[key];
        start(values);
        page = win.boardsMain;
        waitRebuilt();
        return page;
    }

    // The stand-in boards take the place of the real ones.
    function useStandIns() {
        page.boardComponents = [standInBoard, standInBoard, standInBoard, standInBoard];
        madeBoards = [];
    }

    // A new project of `count` pages, edit mode on, nothing to save.
    function freshProject(count) {
        page.projectNew();
        waitRebuilt();
        for (let i = 1; i < (count || 1); ++i)
            boardsFormHandler.addPage();
        page.fillPagesList();
        waitRebuilt();
        compare(page.pagesList.count, count || 1);
    }

    function setUp() {
        page = null;
        madeBoards = [];
        pageSpy.clear();
        bpmSpy.clear();
    }

    function tearDown() {
        busyWatched = null;
        if (page && page.childWindow.visible)
            page.childWindow.close();
        page = null;
        stop();
        for (const name of groupsFormHandler.getGroupsList())
            groupsFormHandler.delGroup(name);
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function waitRebuilt() {
        tryVerify(() => !page.timerRefreshBoardsCall.running
                  && !page.timerRefreshPageBoardsCall.running
                  && !page.boardsChild.refreshTimer.running);
        tryVerify(() => !win.busyIndicatorPopup.visible && !page.boardsChild.busyPopup.visible);
    }

    function names() {
        return boardsFormHandler.getPagesList();
    }

    function menuEntry(menu, objectName) {
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i);
            if (item && item.objectName === objectName)
                return item;
        }
        fail("no entry " + objectName);
    }

    // The page menu of row `index`, from the row's menu button.
    function openPageMenu(index) {
        const row = page.pagesList.itemAtIndex(index);
        verify(row, "page row " + index);
        const button = findChild(row, "pageMenuButton");
        verify(button && button.visible, "the row's menu button in edit mode");
        waitForRendering(button);
        mouseClick(button);
        waitOpened(page.pageMenu);
        compare(page.pagesList.currentIndex, index, "the menu makes its row current");
    }

    function clickEntry(menu, objectName) {
        const entry = menuEntry(menu, objectName);
        verify(entry.enabled, objectName + " enabled");
        mouseClick(entry);
    }

    // ---- pages ----

    function test_pageMenuEnabling_data() {
        return [
            { tag: "one page", count: 1, row: 0, up: false, down: false, del: false },
            { tag: "first of three", count: 3, row: 0, up: false, down: true, del: true },
            { tag: "middle", count: 3, row: 1, up: true, down: true, del: true },
            { tag: "last", count: 3, row: 2, up: true, down: false, del: true }
        ];
    }

    function test_pageMenuEnabling(data) {
        open();
        freshProject(data.count);
        openPageMenu(data.row);
        compare(menuEntry(page.pageMenu, "moveUpEntry").enabled, data.up);
        compare(menuEntry(page.pageMenu, "moveDownEntry").enabled, data.down);
        compare(menuEntry(page.pageMenu, "deletePageEntry").enabled, data.del);
        page.pageMenu.close();
        page.editProject.checked = false;
        const row = page.pagesList.itemAtIndex(0);
        verify(!findChild(row, "pageMenuButton").visible, "no menu outside edit mode");
        verify(!page.addPage.visible);
    }

    function test_pageMenuActions_data() {
        return [
            { tag: "rename", row: 2, action: "rename", current: 0,
              pages: ["Page 1", "Page 2", "Stage"], unsaved: true },
            { tag: "delete", row: 1, action: "delete", current: 0,
              pages: ["Page 1", "Page 3"], unsaved: true },
            { tag: "move up", row: 1, action: "moveUpEntry", current: 0,
              pages: ["Page 2", "Page 1", "Page 3"], unsaved: true },
            { tag: "move down", row: 1, action: "moveDownEntry", current: 2,
              pages: ["Page 1", "Page 3", "Page 2"], unsaved: true },
            { tag: "20 boards per line", row: 1, action: "perLine", typed: "20", perLine: 20,
              current: 1, pages: ["Page 1", "Page 2", "Page 3"], unsaved: true },
            { tag: "0 refused", row: 1, action: "perLine", typed: "0", perLine: 4,
              current: 1, pages: ["Page 1", "Page 2", "Page 3"], unsaved: false },
            { tag: "21 refused", row: 1, action: "perLine", typed: "21", perLine: 4,
              current: 1, pages: ["Page 1", "Page 2", "Page 3"], unsaved: false },
            { tag: "add page", row: 1, action: "addPage", current: 0,
              pages: ["Page 1", "Page 2", "Page 3", "Page 4"], unsaved: true },
            { tag: "page change", row: 1, action: "none", current: 1,
              pages: ["Page 1", "Page 2", "Page 3"], unsaved: false }
        ];
    }

    function test_pageMenuActions(data) {
        open();
        freshProject(3);
        if (data.action === "addPage") {
            page.pagesList.currentIndex = data.row;
            waitRebuilt();
            mouseClick(page.addPage);
        } else if (data.action === "none") {
            mouseClick(page.pagesList.itemAtIndex(data.row));
        } else {
            openPageMenu(data.row);
            if (data.action === "rename") {
                clickEntry(page.pageMenu, "renamePageEntry");
                const requester = page.renamePageRequester;
                waitOpened(requester);
                compare(requester.title, "Page name");
                compare(requester.text, "Please enter the new page name");
                compare(requester.string, "Page 3", "the field holds the page's name");
                requester.string = "Stage";
                requester.accept();
                waitClosed(requester);
            } else if (data.action === "delete") {
                clickEntry(page.pageMenu, "deletePageEntry");
                const question = page.deletePageQuestion;
                compare(question.text,
                        "Are you sure you want to delete this page <b>and all his boards and buttons</b> ?");
                answer(question, Dialog.Ok);
            } else if (data.action === "perLine") {
                compare(page.boardsPerLine.text, "4");
                page.boardsPerLine.forceActiveFocus();
                page.boardsPerLine.text = data.typed;
                keyClick(Qt.Key_Return);
                page.pageMenu.close();
                compare(page.maxBoardsInLine, data.perLine);
                compare(boardsFormHandler.getPageMaxBoardsInLine(1), data.perLine);
                if (data.typed === "20")
                    verify(!page.boardsPerLine.activeFocus, "the field gives up the focus");
            } else {
                clickEntry(page.pageMenu, data.action);
            }
        }
        waitRebuilt();
        compare(names(), data.pages);
        compare(page.pagesList.count, data.pages.length);
        compare(page.pagesList.currentIndex, data.current);
        compare(page.saveProject.toBeSaved, data.unsaved);
        if (data.unsaved)
            compare(page.saveProject.icon.color, "#ff0000");
    }

    // A right click or a press-and-hold on a row opens its menu, in edit mode.
    function test_pageRowGestures_data() {
        return [
            { tag: "right click, edit", gesture: "right", edit: true },
            { tag: "hold, edit", gesture: "hold", edit: true },
            { tag: "right click, no edit", gesture: "right", edit: false },
            { tag: "hold, no edit", gesture: "hold", edit: false }
        ];
    }

    function test_pageRowGestures(data) {
        open();
        freshProject(2);
        page.editProject.checked = data.edit;
        const row = page.pagesList.itemAtIndex(1);
        waitForRendering(row);
        if (data.gesture === "right") {
            mouseClick(row, 20, row.height / 2, Qt.RightButton);
        } else {
            mousePress(row, 20, row.height / 2);
            tryVerify(() => page.pageMenu.visible || !data.edit, 3000);
            wait(data.edit ? 0 : 1200);
            mouseRelease(row, 20, row.height / 2);
        }
        if (data.edit) {
            waitOpened(page.pageMenu);
            compare(page.pagesList.currentIndex, 1, "the row becomes current");
            page.pageMenu.close();
            waitClosed(page.pageMenu);
        } else {
            wait(50);
            verify(!page.pageMenu.visible, "no menu outside edit mode");
        }
    }

    // The page item's triggers, and the tap buttons' menu only in edit mode.
    function test_triggersDialogs() {
        open();
        freshProject(2);
        openPageMenu(1);
        clickEntry(page.pageMenu, "triggersEntry");
        let dialog = win.dialogFormLoader.item;
        waitOpened(dialog);
        compare(dialog.itemData.id, "boardsPage|2");
        compare(dialog.itemsBoard.type, -1);
        compare(dialog.saveProject, page.saveProject);
        dialog.close();
        waitClosed(dialog);

        page.editProject.checked = false;
        verify(!page.bpmMenu.visible && !page.beatMenu.visible);
        mouseClick(page.bpmButton, 10, page.bpmButton.height / 2, Qt.RightButton);
        wait(50);
        verify(!page.bpmBeatMenu.visible, "no menu outside edit mode");

        page.editProject.checked = true;
        verify(page.bpmMenu.visible && page.beatMenu.visible);
        mouseClick(page.beatButton, 10, page.beatButton.height / 2, Qt.RightButton);
        waitOpened(page.bpmBeatMenu);
        compare(page.bpmBeatMenu.buttonData.id, "beatButton");
        clickEntry(page.bpmBeatMenu, "tapTriggersEntry");
        dialog = win.dialogFormLoader.item;
        waitOpened(dialog);
        compare(dialog.itemData.id, "beatButton");
        dialog.close();
        waitClosed(dialog);
    }

    // The left pane folds away and comes back, in both windows.
    function test_collapse() {
        open();
        for (const view of [page, page.boardsChild]) {
            compare(view.leftPaneWidth, win.leftFormsPartWidth);
            view.collapseButton.clicked();
            tryCompare(view, "leftPaneWidth", 0);
            verify(view.collapseButton.icon.source.toString().endsWith("triangle_right"));
            view.collapseButton.clicked();
            tryCompare(view, "leftPaneWidth", win.leftFormsPartWidth);
            verify(view.collapseButton.icon.source.toString().endsWith("triangle_left"));
        }
    }

    // ---- boards ----

    function test_noGroup() {
        open();
        freshProject(1);
        compare(win.groupsMain.groupsList.count, 0);
        mouseClick(page.addBoard);
        waitOpened(page.addBoardMenu);
        const creator = menuEntry(page.addBoardMenu, "boardCreatorEntry");
        const colors = menuEntry(page.addBoardMenu, "addColorsBoardEntry");
        compare(creator.text, "Board Creator (no group)");
        compare(colors.text, "Add colors board (no group)");
        verify(!creator.enabled && !colors.enabled);
        verify(menuEntry(page.addBoardMenu, "addButtonsBoardEntry").enabled);
        verify(menuEntry(page.addBoardMenu, "addSpotsBoardEntry").enabled);
        page.addBoardMenu.close();
    }

    function test_newBoards_data() {
        return [
            { tag: "buttons", entry: "addButtonsBoardEntry", type: 0, call: "" },
            { tag: "faders", entry: "addFadersBoardEntry", type: 1, call: "" },
            { tag: "colors", entry: "addColorsBoardEntry", type: 2, call: "setLinkedGroup",
              colors: ["#ff0000", "#00ff00", "#0000ff", "#00ffff", "#ff00ff", "#ffff00",
                       "#ffffff", "#000000"] },
            { tag: "spots", entry: "addSpotsBoardEntry", type: 3, call: "setLinkedFixture",
              spots: [["64 - 64", 16448, 16448], ["192 - 64", 49344, 16448],
                      ["192 - 192", 49344, 49344], ["64 - 192", 16448, 49344]] }
        ];
    }

    function test_newBoards(data) {
        groupsFormHandler.addGroup("Front");
        open();
        win.groupsMain.refill();
        useStandIns();
        freshProject(2);
        page.pagesList.currentIndex = 1;
        waitRebuilt();
        mouseClick(page.addBoard);
        waitOpened(page.addBoardMenu);
        compare(menuEntry(page.addBoardMenu, "boardCreatorEntry").text, "Board Creator");
        if (data.type === 0) {
            clickEntry(page.addBoardMenu, "boardCreatorEntry");
            const creator = win.dialogFormLoader.item;
            waitOpened(creator);
            compare(creator.title, "Board creator");
            compare(creator.page, 1, "the creator builds on the current page");
            creator.close();
            waitClosed(creator);
            mouseClick(page.addBoard);
            waitOpened(page.addBoardMenu);
        }
        clickEntry(page.addBoardMenu, data.entry);
        waitRebuilt();
        compare(page.boardsItems.length, 1);
        const board = page.boardsItems[0];
        compare(board.type, data.type);
        compare(board.page, 1);
        compare(board.calls, data.call === "" ? [] : [data.call]);
        verify(page.saveProject.toBeSaved, "an added board marks unsaved");
        verify(!page.addBoard.visible, "a page with boards hides the add button");
        if (data.colors)
            compare(boardsFormHandler.getColorsList(1, 0).map(c => String(c.color)), data.colors);
        if (data.spots)
            compare(boardsFormHandler.getSpotsList(1, 0).map(s => [s.name, s.pan, s.tilt]),
                    data.spots);
    }

    // Without a page every add entry does nothing.
    function test_addWithoutPage() {
        open();
        page.editProject.checked = true;
        boardsFormHandler.closeProject();
        page.fillPagesList();
        compare(page.pagesList.count, 0);
        for (let type = 0; type < 4; ++type)
            compare(page.boardAdd(type), -1);
        verify(!page.timerRefreshBoardsCall.running, "no rebuild");
        verify(!page.saveProject.toBeSaved);
    }

    // Requests close together give one rebuild, and the components are the
    // ones made with the screen.
    function test_refreshCollapses() {
        open();
        const components = page.boardComponents;
        const buttons = page.buttonsBoardComponent;
        freshProject(1);
        boardsFormHandler.addBoard(0, 0);
        page.refreshBoards();
        wait(30);
        page.refreshBoards();
        waitRebuilt();
        compare(page.boardsItems.length, 1);
        compare(page.itemsBoards.children.length, 1);
        verify(page.buttonsBoardComponent === buttons && page.boardComponents === components);

        useStandIns();
        page.refreshBoards();
        page.refreshBoards();
        waitRebuilt();
        compare(madeBoards.length, 1, "one rebuild");
    }

    // ---- routing ----

    // Page 0 in the main window and the child window, two boards on it and
    // one on page 1.
    function routingSetUp() {
        open();
        useStandIns();
        freshProject(2);
        boardsFormHandler.addBoard(0, 2);
        boardsFormHandler.addBoard(0, 1);
        boardsFormHandler.addBoard(1, 0);
        page.refreshBoards();
        waitRebuilt();
        page.showChildWindowToggled(true);
        tryVerify(() => page.childWindow.visible);
        waitRebuilt();
        compare(page.boardsChild.boardsItems.length, 2);
        compare(page.boardsItems.length, 2);
        return [page.boardsItems, page.boardsChild.boardsItems];
    }

    function test_routing_data() {
        return [
            { tag: "pressed", signal: "buttonPressed", args: [1, 2, false],
              check: t => t.state === "pressed" && !t.error },
            { tag: "pressed with error", signal: "buttonPressed", args: [1, 2, true],
              check: t => t.state === "pressed" && t.error },
            { tag: "fader", signal: "faderMoved", args: [1, 2, 57], check: t => t.value === 57 },
            { tag: "selected", signal: "itemSelected", args: [1, 2, 1], check: t => t.selected },
            { tag: "speed slider", signal: "sliderMoved", args: [1, 2, 1, 120],
              check: t => t.sliders[1] === 120 && t.sliders[0] === 0 }
        ];
    }

    function test_routing(data) {
        const views = routingSetUp();
        const emit = (p, args) => boardsFormHandler[data.signal].apply(boardsFormHandler,
                                                                         [p].concat(args));
        // Another page, a board or a position past the tiles: nothing.
        emit(1, data.args);
        emit(0, [5].concat(data.args.slice(1)));
        emit(0, [data.args[0], 40].concat(data.args.slice(2)));
        for (const list of views) {
            for (const board of list) {
                for (const tile of board.tiles)
                    verify(tile.state === "" && !tile.selected && tile.value === 0
                           && tile.sliders[1] === 0, "nothing reached a tile");
            }
        }
        emit(0, data.args);
        for (const list of views) {
            verify(data.check(list[1].tiles[2]), "the tile at (board, position) took it");
            verify(!data.check(list[1].tiles[1]) && !data.check(list[0].tiles[2]));
        }
        if (data.signal === "buttonPressed") {
            boardsFormHandler.buttonReleased(0, 1, 2);
            for (const list of views)
                compare(list[1].tiles[2].state, "");
        }
    }

    // pageChanged moves only the main page; a page past the list is ignored.
    function test_pageChanged() {
        routingSetUp();
        boardsFormHandler.pageChanged(1);
        waitRebuilt();
        compare(page.pagesList.currentIndex, 1);
        compare(page.boardsChild.pagesList.currentIndex, 0, "the child keeps its page");
        compare(page.boardsItems.length, 1);
        boardsFormHandler.pageChanged(7);
        boardsFormHandler.pageChanged(-1);
        compare(page.pagesList.currentIndex, 1);
        verify(!page.timerRefreshPageBoardsCall.running);
    }

    // ---- keys ----

    function test_keys() {
        open();
        freshProject(1);
        const board = boardsFormHandler.addBoard(0, 2);
        const id = boardsFormHandler.addColor(0, board);
        boardsFormHandler.setButtonKey(id, Qt.Key_A);
        boardsFormHandler.setButtonFlash(id, true);
        const pressed = () => boardsFormHandler.getColorsList(0, board)[0].pressed;
        page.forceActiveFocus();

        testSupport.sendKey(win, Qt.Key_A, false, true);
        verify(!pressed(), "an automatic repeat triggers nothing");
        testSupport.sendKey(win, Qt.Key_A, false, false);
        verify(pressed(), "A presses its flash item");
        testSupport.sendKey(win, Qt.Key_A, true, true);
        verify(pressed(), "a repeated release is not sent");
        testSupport.sendKey(win, Qt.Key_A, true, false);
        verify(!pressed(), "the release releases it");

        // Repeated presses still reach the window's own keys.
        testSupport.sendKey(win, Qt.Key_F5, false, true);
        compare(currentPage(), 3);
    }

    // Leaving edit mode unselects every selected item, on screen too.
    function test_leaveEditUnselects() {
        open();
        useStandIns();
        freshProject(1);
        const board = boardsFormHandler.addBoard(0, 2);
        const ids = [boardsFormHandler.addColor(0, board), boardsFormHandler.addColor(0, board)];
        page.refreshBoards();
        waitRebuilt();
        for (const id of ids)
            boardsFormHandler.selectItem(id, true);
        const tiles = page.boardsItems[0].tiles;
        verify(tiles[0].selected && tiles[1].selected);
        page.editProject.checked = false;
        verify(boardsFormHandler.getColorsList(0, board).every(c => !c.selected));
        verify(!tiles[0].selected && !tiles[1].selected);
    }

    // ---- the unsaved-changes question ----

    function changedProject() {
        open();
        freshProject(1);
        mouseClick(page.addPage);
        waitRebuilt();
        verify(page.saveProject.toBeSaved);
    }

    function test_questionAfterNew_data() {
        return [
            { tag: "No", answer: "no", pages: 1, unsaved: false },
            { tag: "Escape", answer: "escape", pages: 2, unsaved: true },
            { tag: "Yes", answer: "yes", pages: 2, unsaved: true }
        ];
    }

    function test_questionAfterNew(data) {
        changedProject();
        page.editProject.checked = false;
        mouseClick(page.newProject);
        const question = page.messageSaveProject;
        waitOpened(question);
        compare(question.title, "Warning");
        compare(question.text, "Current Boards project is not saved, do to want to save ?");
        compare(question.parent, win.stackLayout);
        compare(page.pagesList.count, 2, "the question stops New");
        if (data.answer === "no")
            answer(question, Dialog.No);
        else if (data.answer === "yes")
            answer(question, Dialog.Yes);
        else {
            keyClick(Qt.Key_Escape);
            waitClosed(question);
        }
        waitRebuilt();
        compare(page.pagesList.count, data.pages);
        compare(page.saveProject.toBeSaved, data.unsaved);
        compare(page.editProject.checked, !data.unsaved, "a new project is edited");
    }

    function test_noAfterOpenThenCancel() {
        changedProject();
        mouseClick(page.openProject);
        answer(page.messageSaveProject, Dialog.No);
        const requester = page.fileRequester;
        waitOpened(requester);
        compare(requester.title, "Open Boards project");
        compare(requester.path, boardsFormHandler.getPathProjects());
        requester.reject();
        waitClosed(requester);
        compare(page.pagesList.count, 2, "the changed project stays open");
        verify(!page.saveProject.toBeSaved, "and is no longer marked");
    }

    function test_saveThenOpen() {
        changedProject();
        mouseClick(page.saveProject);
        const requester = page.fileRequester;
        waitOpened(requester);
        compare(requester.title, "Save Boards project");
        compare(requester.filesList.currentIndex, -1);
        compare(requester.fileName, "");
        page.projectSave("show1");
        requester.close();
        verify(!page.saveProject.toBeSaved);
        compare(win.settings.boardsLastProject, "show1");
        verify(win.titleLabel.text.endsWith(" - show1"), win.titleLabel.text);
        page.projectNew();
        waitRebuilt();
        compare(page.pagesList.count, 1);
        verify(page.editProject.checked);
        page.projectOpen("show1");
        waitRebuilt();
        compare(page.pagesList.count, 2);
        verify(!page.editProject.checked, "Open turns edit mode off");
        verify(!page.saveProject.toBeSaved);
    }

    // A file that cannot be read keeps the open project, flag and title.
    function test_brokenFile() {
        changedProject();
        win.settings.boardsLastProject = "before";
        const folder = boardsFormHandler.getPathProjects();
        verify(testSupport.makeFile(folder + "broken.xml", "<not a boards project"));
        const title = win.titleLabel.text;
        page.projectOpen("broken");
        page.projectOpen("missing");
        compare(page.pagesList.count, 2);
        verify(page.saveProject.toBeSaved);
        compare(win.titleLabel.text, title);
        compare(win.settings.boardsLastProject, "before");
        testSupport.removeAll(folder + "broken.xml");
    }

    // A save that cannot be written keeps the changes marked.
    function test_failedSave() {
        changedProject();
        const folder = boardsFormHandler.getPathProjects();
        const place = folder.replace(/\/$/, "");
        verify(testSupport.removeAll(place));
        verify(testSupport.makeFile(place, "in the way"));
        page.projectSave("show2");
        verify(page.saveProject.toBeSaved);
        compare(page.saveProject.icon.color, "#ff0000");
        testSupport.removeAll(place);
        verify(testSupport.makeFolder(place));
    }

    // Another light show: a new project, the flag and the setting as they were.
    function test_showChange() {
        changedProject();
        win.settings.boardsLastProject = "kept";
        page.init();
        waitRebuilt();
        compare(page.pagesList.count, 1);
        verify(page.saveProject.toBeSaved);
        compare(win.settings.boardsLastProject, "kept");
    }

    // ---- child window ----

    function test_childWindowButton() {
        open();
        freshProject(2);
        mouseClick(page.showChildWindow);
        tryVerify(() => page.childWindow.visible);
        waitRebuilt();
        verify(page.showChildWindow.checked);
        compare(page.boardsChild.pagesList.count, 2);
        const stored = page.childWindow.childSettings;
        tryVerify(() => stored.childWindow_visible);
        mouseClick(page.boardsChild.close);
        tryVerify(() => !page.childWindow.visible);
        tryVerify(() => !page.showChildWindow.checked, 5000, "the button follows the window");
        page.childWindow.show();
        tryVerify(() => page.showChildWindow.checked);
        mouseClick(page.showChildWindow);
        tryVerify(() => !page.childWindow.visible);
        tryVerify(() => !stored.childWindow_visible);
    }

    // The child window's busy indicator turns at every showing, not only the
    // first: while it shows, a later frame of the window differs from the
    // first one taken. Each page choice in the child shows it again (its
    // first showing came as the window opened).
    function test_childBusyIndicatorTurns() {
        open();
        freshProject(2);
        page.showChildWindowToggled(true);
        tryVerify(() => page.childWindow.visible);
        waitRebuilt();
        const child = page.boardsChild;
        const indicator = child.busyPopup;
        // The window's root item, at the window's origin.
        const screen = page.childWindow.contentItem.parent;
        for (const index of [1, 0, 1]) {
            child.pagesList.currentIndex = index;
            verify(indicator.visible, "page " + index + " shows the indicator");
            // The refresh that ends the showing waits until the ring is seen.
            child.refreshTimer.stop();
            waitOpened(indicator);
            const first = grabImage(screen);
            tryVerify(() => indicator.opened && !grabImage(screen).equals(first), 5000,
                      "the indicator turns as page " + index + " is chosen");
            const pictures = testSupport.screenshotFolder();
            if (pictures !== "")
                grabImage(screen).save(pictures + "/corvalux-boards-child-busy.png");
            child.busyPopup.startWhenDrawn(child.refreshTimer);
            waitRebuilt();
        }
    }

    // A page change holds its window while the page is rebuilt: the rebuild
    // starts once the busy popup has been drawn whole (opened, and a frame
    // of its window presented since), in the main window and in the child
    // window. A window that draws nothing (hidden here) holds its frames
    // back: the rebuild waits for a frame, and without one starts all the
    // same once the popup's wait limit has passed.
    function test_workWaitsForTheBusyPopup_data() {
        const rows = [];
        for (const child of [false, true]) {
            const name = child ? "child window, " : "main window, ";
            rows.push({ "tag": name + "drawn", "child": child, "frames": "at once" });
            rows.push({ "tag": name + "frames held back", "child": child, "frames": "held" });
            rows.push({ "tag": name + "never drawn", "child": child, "frames": "never" });
        }
        return rows;
    }

    function test_workWaitsForTheBusyPopup(data) {
        open();
        useStandIns();
        freshProject(2);
        let window = win;
        let popup = win.busyIndicatorPopup;
        let timer = page.timerRefreshPageBoardsCall;
        let pages = page.pagesList;
        if (data.child) {
            page.showChildWindowToggled(true);
            tryVerify(() => page.childWindow.visible);
            waitRebuilt();
            window = page.childWindow;
            popup = page.boardsChild.busyPopup;
            timer = page.boardsChild.refreshTimer;
            pages = page.boardsChild.pagesList;
        }
        const limit = popup.drawnWaitLimit;
        // Held back, only a frame can start the work.
        if (data.frames === "held")
            popup.drawnWaitLimit = 3600000;
        if (data.frames !== "at once") {
            window.hide();
            tryVerify(() => !window.visible);
        }
        busyLog = [];
        busyOpacityWhenDrawn = -1;
        busyWatched = { "popup": popup, "window": window, "timer": timer };

        pages.currentIndex = 1;
        verify(popup.visible, "the popup opens with the page change");
        verify(timer.running, "the rebuild is pending");
        if (data.frames === "held") {
            tryVerify(() => popup.opened, 20000, "the popup opens whole in a window that draws nothing");
            verify(timer.running, "the rebuild waits while no frame comes");
            compare(busyLog, ["opened"]);
            verify(!popup.drawn);
            window.show();
        }
        tryVerify(() => busyLog.indexOf("work") >= 0, 20000, "the rebuild runs: " + busyLog.join(" "));
        const work = busyLog.indexOf("work");
        if (data.frames === "never") {
            verify(busyLog.indexOf("frame") < 0 && busyLog.indexOf("drawn") < 0, busyLog.join(" "));
        } else {
            const opened = busyLog.indexOf("opened");
            const frame = busyLog.indexOf("frame");
            const drawn = busyLog.indexOf("drawn");
            verify(opened >= 0 && opened < frame && frame < drawn && drawn < work,
                   "opened, a frame, drawn, then the rebuild: " + busyLog.join(" "));
            compare(busyOpacityWhenDrawn, 1, "the popup is drawn at full opacity");
        }
        waitRebuilt();
        busyWatched = null;
        popup.drawnWaitLimit = limit;
        if (!window.visible) {
            window.show();
            tryVerify(() => window.visible);
        }
    }

    // Closed full screen, the window keeps its windowed place; open when the
    // main window closes, it opens again at the next start, at that place.
    function test_childWindowPlace() {
        open();
        const child = page.childWindow;
        const stored = child.childSettings;
        child.show();
        tryVerify(() => child.visible);
        child.x = 40;
        child.y = 30;
        child.width = 640;
        child.height = 480;
        tryVerify(() => child.width === 640 && child.height === 480 && child.x === 40);
        child.close();
        tryVerify(() => !child.visible);
        compare(stored.childWindow_width, 640);
        compare(stored.childWindow_x, 40);
        tryVerify(() => Number(testSupport.readSetting("childWindow_width")) === 640);

        child.show();
        child.visibility = Window.FullScreen;
        tryCompare(child, "visibility", Window.FullScreen);
        tryVerify(() => child.width !== 640);
        child.close();
        tryVerify(() => !child.visible);
        compare(stored.childWindow_width, 640, "full screen keeps the windowed place");
        compare(stored.childWindow_height, 480);
        compare(stored.childWindow_x, 40);

        child.show();
        tryVerify(() => child.childSettings.childWindow_visible);
        tryCompare(child, "visibility", Window.Windowed);
        child.width = 600;
        child.height = 400;
        tryVerify(() => child.width === 600 && child.height === 400);
        tryVerify(() => String(testSupport.readSetting("childWindow_visible")) === "true");
        win.close();
        tryVerify(() => !win.visible && !child.visible);
        stop();
        tryVerify(() => String(testSupport.readSetting("childWindow_visible")) === "true");
        start(null);
        page = win.boardsMain;
        tryVerify(() => page.childWindow.visible, 5000, "open again at the next start");
        compare(page.childWindow.width, 600);
        compare(page.childWindow.height, 400);
        verify(page.showChildWindow.checked);
    }

    // A child window open at start shows the last project's pages and the
    // boards of its first page, as the button's switch-on does: whether the
    // store says it was open, or the program was closed with it open. Its
    // page choice sends no page change.
    function test_childWindowAtStart_data() {
        return [
            { tag: "stored open", restart: false },
            { tag: "closed with it open", restart: true }
        ];
    }

    function test_childWindowAtStart(data) {
        boardsFormHandler.newProject();
        boardsFormHandler.addPage();
        boardsFormHandler.renamePage(0, "Front");
        boardsFormHandler.renamePage(1, "Back");
        boardsFormHandler.addBoard(0, 0);
        boardsFormHandler.addBoard(0, 1);
        boardsFormHandler.addBoard(1, 1);
        verify(boardsFormHandler.saveProject("twoPages"));
        boardsFormHandler.newProject();
        const store = { "tab": 5, "menu": 5, "boardsLastProject": "twoPages" };
        if (data.restart) {
            open(store);
            page.showChildWindowToggled(true);
            tryVerify(() => page.childWindow.visible);
            waitRebuilt();
            win.close();
            tryVerify(() => !win.visible && !page.childWindow.visible);
            stop();
            pageSpy.clear();
            start(null);
            page = win.boardsMain;
        } else {
            store.childWindow_visible = true;
            pageSpy.clear();
            open(store);
        }
        tryVerify(() => page.childWindow.visible, 5000, "open again at start");
        verify(page.showChildWindow.checked);
        waitRebuilt();
        const child = page.boardsChild;
        compare(child.pagesList.count, 2);
        compare(child.pagesList.model, ["Front", "Back"]);
        compare(child.pagesList.currentIndex, 0);
        compare(child.boardsItems.length, 2, "the boards of its first page");
        compare(child.boardsItems.map(b => b.type), [0, 1]);
        compare(child.itemsBoards.children.length, 2);
        compare(page.boardsItems.length, 2, "the main grid as before");
        compare(pageSpy.count, 1, "only the main page's change");
        compare(pageSpy.signalArguments[0][0], 0);
        testSupport.removeAll(boardsFormHandler.getPathProjects() + "twoPages.xml");
    }

    function test_childWindowPages() {
        routingSetUp();
        const child = page.boardsChild;
        // A press reaches both windows on one page.
        const id = boardsFormHandler.addColor(0, 0);
        boardsFormHandler.pressColor(id);
        compare(page.boardsItems[0].tiles[0].state, "pressed");
        compare(child.boardsItems[0].tiles[0].state, "pressed");

        pageSpy.clear();
        child.pagesList.currentIndex = 1;
        waitRebuilt();
        compare(child.boardsItems.length, 1);
        compare(pageSpy.count, 0, "the child's page choice is not a page change");
        compare(page.pagesList.currentIndex, 0);

        // A board added in the main window while the child is not active
        // shows there only once its page is chosen again.
        child.pagesList.currentIndex = 0;
        waitRebuilt();
        page.childWindow.close();
        tryVerify(() => !page.childWindow.active);
        page.forceActiveFocus();
        page.boardAdd(1);
        waitRebuilt();
        compare(page.boardsItems.length, 3);
        compare(child.boardsItems.length, 2, "the inactive child is not rebuilt");
        child.pagesList.currentIndex = 1;
        waitRebuilt();
        child.pagesList.currentIndex = 0;
        waitRebuilt();
        compare(child.boardsItems.length, 3);

        // Keys typed in the child window trigger nothing.
        page.childWindow.show();
        boardsFormHandler.releaseColor(id);
        boardsFormHandler.setButtonKey(id, Qt.Key_A);
        page.childWindow.requestActivate();
        tryVerify(() => page.childWindow.active);
        testSupport.sendKey(page.childWindow, Qt.Key_A, false, false);
        testSupport.sendKey(page.childWindow, Qt.Key_A, true, false);
        verify(!boardsFormHandler.getColorsList(0, 0)[0].pressed);
    }

    // ---- playing at the program's window size ----

    // A new user's first boards, from the creator: the colour scenes of
    // three pars (six buttons) and the pan/tilt scenes of two heads.
    function creatorBoards() {
        // Buttons point at the patch's icons: none may outlive a new patch.
        boardsFormHandler.newProject();
        const groups = Creator.write(testSupport);
        verify(groups, "the show is written");
        win.fixturesMain.init();
        for (const name in groups) {
            groupsFormHandler.addGroup(name);
            groupsFormHandler.saveGroup(name, groups[name]);
        }
        freshProject(1);
        verify(boardsFormHandler.boardCreatorScenes(0, "", "Pars", 2, false, false, false));
        verify(boardsFormHandler.boardCreatorScenes(0, "", "Heads", 0, false, true, false));
        page.editProject.checked = false;
        page.refreshBoards();
        waitRebuilt();
    }

    // Whether an item shows something: a pixel of its picture that is not
    // see-through.
    function drawsSomething(item) {
        const picture = grabImage(item);
        for (let y = 0; y < picture.height; y += 2) {
            for (let x = 0; x < picture.width; x += 2) {
                if (picture.pixel(x, y).a > 0)
                    return true;
            }
        }
        return false;
    }

    function test_playAtWindowSize_data() {
        return [
            { tag: "main window", child: false },
            { tag: "child window", child: true }
        ];
    }

    function test_playAtWindowSize(data) {
        open();
        compare([win.width, win.height], [1024, 600]);
        creatorBoards();
        let view = page;
        if (data.child) {
            page.showChildWindowToggled(true);
            tryVerify(() => page.childWindow.visible);
            page.childWindow.width = 1024;
            page.childWindow.height = 600;
            view = page.boardsChild;
            tryVerify(() => view.width > 1000 && view.height > 590);
            view.pagesList.currentIndex = -1;
            view.pagesList.currentIndex = 0;
            waitRebuilt();
        }
        const grid = view.itemsBoards;
        const boards = view.boardsItems;
        compare(boards.length, 2);
        const pars = boards[0];
        compare(pars.name, "RGB_Pars");
        compare(pars.count, 6);

        // The boards share the right pane, each filling its cell: nothing
        // to scroll.
        const pane = grid.mapToItem(view, 0, 0);
        verify(pane.x + grid.width >= view.width - 10 && pane.y + grid.height >= view.height - 10,
               "the grid reaches the pane's right and bottom");
        for (const board of boards) {
            verify(Math.abs(board.width - grid.width / 2) < 10, "half the width: " + board.width);
            verify(Math.abs(board.height - grid.height) < 1, "the whole height: " + board.height);
        }

        for (let i = 0; i < pars.count; ++i) {
            const tile = pars.tileAt(i);
            verify(tile, "tile " + i);
            verify(tile.textLabel.height > 0, "tile " + i + " has room for its name");
            const icon = tile.marks.children[0].item;
            verify(icon, "tile " + i + " has its icon");
            waitForRendering(icon);
            verify(drawsSomething(icon), "tile " + i + " draws its icon");
        }

        // A click on a name presses its button.
        pressedSpy.clear();
        for (const i of [0, pars.count - 1]) {
            const label = pars.tileAt(i).textLabel;
            waitForRendering(label);
            mouseClick(label);
            tryVerify(() => pressedSpy.count > 0 && pressedSpy.signalArguments[pressedSpy.count - 1][2] === i,
                      2000, "the press of tile " + i);
        }
        boardsFormHandler.releaseButton(boardsFormHandler.getButtonsList(0, 0)[pars.count - 1].id);
        boardsFormHandler.newProject();
        testSupport.removeAll(testSupport.showPath() + "fixtures.xml");
        win.fixturesMain.init();
    }

    // ---- tempo ----

    function test_bpmField_data() {
        return [
            { tag: "5", typed: "5", shown: "10", tempo: 10 },
            { tag: "800", typed: "800", shown: "500", tempo: 500 },
            { tag: "empty", typed: "", shown: "10", tempo: 10 },
            { tag: "not a number", typed: "abc", shown: "abc", tempo: -1 },
            { tag: "120", typed: "120", shown: "120", tempo: 120 }
        ];
    }

    function test_bpmField(data) {
        open();
        compare(page.bpm.text, "130");
        mouseClick(page.bpm);
        verify(page.bpm.activeFocus);
        page.bpm.selectAll();
        keyClick(Qt.Key_Delete);
        for (const c of data.typed)
            keyClick(c);
        bpmSpy.clear();
        keyClick(Qt.Key_Return);
        compare(page.bpm.text, data.shown);
        if (data.tempo < 0) {
            compare(bpmSpy.count, 0, "the handler ignores it");
        } else {
            compare(bpmSpy.count, 1);
            compare(bpmSpy.signalArguments[0][0], data.tempo);
        }
        verify(page.bpm.activeFocus, "the field keeps the focus");

        boardsFormHandler.bpmChanged(77);
        compare(page.bpm.text, "77", "a tempo from elsewhere reaches the field");
    }

    function test_tics() {
        open();
        // The beat row turns only on taps; the first tic shows the second image.
        compare(page.beatImage.source.toString(), "qrc:/GFX/Live/bpm_1");
        boardsFormHandler.beatTic("");
        compare(page.beatImage.source.toString(), "qrc:/GFX/Live/bpm_2");
        compare(page.beatButton.icon.source.toString(), "qrc:/GFX/Live/bpm_default",
                "an empty source keeps the icon");
        for (let i = 0; i < 3; ++i)
            boardsFormHandler.beatTic("");
        compare(page.beatImage.source.toString(), "qrc:/GFX/Live/bpm_1",
                "four tics bring the image back");
        // The BPM row also turns on the tempo clock's own beats.
        const start = page.bpmImage.source.toString();
        for (let i = 0; i < 4; ++i)
            boardsFormHandler.bpmTic("");
        compare(page.bpmImage.source.toString(), start);
    }

    function test_tapIcons_data() {
        return [
            { tag: "mouse", from: "mouse", icon: "bpm_default" },
            { tag: "ext_app", from: "ext_app", icon: "bpm_ext_app" },
            { tag: "os2l", from: "os2l", icon: "bpm_vdj" },
            { tag: "midi", from: "midi", icon: "bpm_midi" },
            { tag: "keyboard", from: "keyboard", icon: "bpm_keyboard" },
            { tag: "midi_clock", from: "midi_clock", icon: "bpm_midi_clock" }
        ];
    }

    function test_tapIcons(data) {
        open();
        boardsFormHandler.beatTic("midi");
        boardsFormHandler.beatTic(data.from);
        compare(page.beatButton.icon.source.toString(), "qrc:/GFX/Live/" + data.icon);
        boardsFormHandler.beatTic("");
        boardsFormHandler.beatTic("unknown");
        compare(page.beatButton.icon.source.toString(), "qrc:/GFX/Live/" + data.icon,
                "other sources keep the icon");
    }

    // The BPM button's trigger by key is a BPM tap (sync icon, gone a second
    // after the last tap); the beat button's by MIDI a beat tap.
    function test_tapTriggers() {
        open();
        freshProject(1);
        boardsFormHandler.getItemData("bpmButton");
        boardsFormHandler.setButtonKey("bpmButton", Qt.Key_B);
        page.forceActiveFocus();
        testSupport.sendKey(win, Qt.Key_B, false, false);
        testSupport.sendKey(win, Qt.Key_B, true, false);
        compare(page.bpmButton.icon.source.toString(), "qrc:/GFX/Live/bpm_sync");
        verify(page.removeSyncIconTimer.running);
        tryCompare(page.bpmButton.icon, "source", "qrc:/GFX/Live/bpm_default", 3000);

        const before = page.beatImage.counter;
        boardsFormHandler.beatTap("midi");
        compare(page.beatButton.icon.source.toString(), "qrc:/GFX/Live/bpm_midi");
        compare(page.beatImage.counter, (before + 1) % 4);

        mouseClick(page.beatButton);
        compare(page.beatButton.icon.source.toString(), "qrc:/GFX/Live/bpm_default");
    }
}
