import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// The colours and spots boards on the real boards screen, handler and main
// window, over a show of an RGB par (address 1) and a moving head (address
// 17) with the par alone in the group "Pars".
MainWindowCase {
    id: testCase

    name: "ColourSpotBoards"

    property var main: null

    function writeShow() {
        const folder = testSupport.showPath() + "fixtures/";
        testSupport.makeFile(folder + "Par.xml", Show.modelText(["dimmer", "red", "green", "blue"]));
        testSupport.makeFile(folder + "Head.xml",
                             Show.modelText(["pan", "pan_fine", "tilt", "tilt_fine", "dimmer"]));
        verify(Show.writePatch(testSupport, [
            { "name": "Par 1", "address": 1, "model": "Par", "id": "101" },
            { "name": "Head 1", "address": 17, "model": "Head", "id": "102" }
        ]));
        testSupport.removeAll(testSupport.showPath() + "groups.xml");
        win.fixturesMain.init();
        groupsFormHandler.addGroup("Pars");
        groupsFormHandler.saveGroup("Pars", ["101"]);
        win.groupsMain.refill();
    }

    // The window on the boards screen over a new project of one page holding
    // boards of `types`, built by the screen itself.
    function open(types, show) {
        start({ "tab": 5, "menu": 5 });
        main = win.boardsMain;
        waitRebuilt();
        if (show)
            writeShow();
        boardsFormHandler.newProject();
        for (const type of types || [])
            boardsFormHandler.addBoard(0, type);
        return rebuild();
    }

    function rebuild() {
        main.fillPagesList();
        waitRebuilt();
        tryVerify(() => main.boardsItems.length === boardsFormHandler.getBoardsList(0).length);
        for (const item of main.boardsItems)
            tryVerify(() => item.grid.count === item.count
                      && (item.count === 0 || item.tileAt(item.count - 1) !== null));
        main.saveProject.toBeSaved = false;
        return main.boardsItems;
    }

    function waitRebuilt() {
        tryVerify(() => !main.timerRefreshBoardsCall.running
                  && !main.timerRefreshPageBoardsCall.running);
        tryVerify(() => !win.busyIndicatorPopup.visible);
    }

    function tearDown() {
        main = null;
        stop();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    // The handler's signals reach the screen through the event loop.
    function settle() {
        wait(0);
        wait(0);
    }

    function colors() {
        return boardsFormHandler.getColorsList(0, 0);
    }

    function spots() {
        return boardsFormHandler.getSpotsList(0, 0);
    }

    function pressedOf(list) {
        return list.map(item => item.pressed);
    }

    // A click on a tile outside edit mode.
    function play(board, index) {
        const tile = board.tileAt(index);
        verify(tile, "tile " + index);
        mouseClick(tile, tile.width / 2, tile.height / 2);
        settle();
    }

    // A new board of `type` added through the screen, which asks for its
    // group or fixture at once.
    function addThroughScreen(type) {
        open([], true);
        main.editProject.checked = true;
        main.boardAdd(type);
        waitRebuilt();
        const board = main.boardsItems[0];
        verify(board && board.type === type);
        tryVerify(() => board.grid.count === board.count && board.tileAt(board.count - 1));
        return board;
    }

    function dmx(channel) {
        return testSupport.dmxValue(channel - 1);
    }

    readonly property var eightColors: ["#ff0000", "#00ff00", "#0000ff", "#00ffff", "#ff00ff",
                                        "#ffff00", "#ffffff", "#000000"]

    // A colours board linked to "Pars" with the eight colours of a new one.
    function colorsBoard() {
        open([], true);
        compare(boardsFormHandler.addBoard(0, 2), 0);
        for (const color of eightColors)
            boardsFormHandler.setItemColor(boardsFormHandler.addColor(0, 0), color);
        return rebuild()[0];
    }

    // A spots board of the four positions of a new one, linked to the head.
    function spotsBoard(linked) {
        open([], true);
        compare(boardsFormHandler.addBoard(0, 3), 0);
        for (const [name, pan, tilt] of [["64 - 64", 16448, 16448], ["192 - 64", 49344, 16448],
                                         ["192 - 192", 49344, 49344], ["64 - 192", 16448, 49344]]) {
            const id = boardsFormHandler.addSpot(0, 0);
            boardsFormHandler.setItemName(id, name);
            boardsFormHandler.setSpotPanTilt(id, pan, tilt);
        }
        if (linked)
            compare(boardsFormHandler.setBoardFixture(0, 0, "102"), "Head 1");
        return rebuild()[0];
    }

    // ---- Colours board ----

    function test_colorsWithoutGroup() {
        open([2]);
        boardsFormHandler.setBoardGroup(0, 0, "");
        const board = rebuild()[0];
        compare(board.group, "");
        compare(board.boardSwitch.text, "No group selected");
        verify(!board.boardSwitch.enabled);
        clickSwitch(board.boardSwitch);
        verify(!board.boardSwitch.checked, "it stays off");
        verify(!boardsFormHandler.getBoardsList(0)[0].activated);
    }

    function test_newColorsBoard() {
        const board = addThroughScreen(2);
        compare(colors().map(c => String(c.color)), eightColors);
        compare([board.rows, board.columns], [4, 2]);
        const cell = board.tileAt(7).cell;
        compare([Math.round(cell.x), Math.round(cell.y)],
                [board.grid.cellWidth, 3 * board.grid.cellHeight], "the last at row 4, column 2");
        waitOpened(board.groupRequester);
        compare(board.groupRequester.title, "Groups list");
        compare(board.groupRequester.comboBox.model, ["Pars"]);
        main.saveProject.toBeSaved = false;
        board.groupRequester.accept();
        waitClosed(board.groupRequester);
        compare(board.boardSwitch.text, "Pars");
        verify(board.boardSwitch.enabled);
        verify(main.toBeSaved);
        compare(boardsFormHandler.getBoardsList(0)[0].group, "Pars");
    }

    function test_colorsPressRelease() {
        const board = colorsBoard();
        const border = board.pickerBorder;
        compare(border.state, "pressed");
        compare([border.opacity, border.border.width], [1, 3]);
        play(board, 0);
        compare(pressedOf(colors()).slice(0, 2), [true, false]);
        compare(board.tileAt(0).state, "pressed");
        compare(board.tileAt(0).opacity, 0.5);
        compare([border.state, border.opacity, border.border.width], ["", 0.5, 0]);
        // A second press releases the first.
        play(board, 1);
        compare(pressedOf(colors()).slice(0, 2), [false, true]);
        compare(board.tileAt(0).state, "");
        compare(border.state, "", "the picker stays dimmed");
        // Clicking the pressed one releases it: the picker's border is back.
        play(board, 1);
        compare(pressedOf(colors()).indexOf(true), -1);
        compare([border.state, border.opacity, border.border.width], ["pressed", 1, 3]);

        // Moving the picker releases the pressed button.
        play(board, 2);
        const picker = board.colorPicker;
        mouseClick(picker, 20, 20);
        settle();
        compare(pressedOf(colors()).indexOf(true), -1, "the picker releases it");
        compare(board.tileAt(2).state, "");
        compare(border.state, "pressed");
        verify(!main.toBeSaved, "the picker marks nothing unsaved");

        // Deleting the pressed button releases it first.
        play(board, 3);
        main.editProject.checked = true;
        board.askDeleteButton(colors()[3]);
        waitOpened(board.deleteButtonRequester);
        compare(board.deleteButtonRequester.text, "Are you sure you want to delete this button ?");
        board.deleteButtonRequester.accept();
        waitClosed(board.deleteButtonRequester);
        compare(colors().length, 7);
        compare(pressedOf(colors()).indexOf(true), -1);
        tryCompare(board.grid, "count", 7);
        compare(border.state, "pressed");
        verify(main.toBeSaved);
    }

    function test_colorsMenu() {
        const board = colorsBoard();
        const menu = board.buttonMenu;
        // Outside edit mode only "Memorize current color".
        mouseClick(board.tileAt(0), 10, 10, Qt.RightButton);
        waitOpened(menu);
        verify(!board.buttonTriggersEntry.visible && !board.deleteButtonEntry.visible);
        verify(board.memorizeEntry.visible);
        menu.close();
        waitClosed(menu);
        main.editProject.checked = true;
        menu.popup(board, 0, 0);
        waitOpened(menu);
        verify(board.buttonTriggersEntry.visible && board.deleteButtonEntry.visible);
        menu.close();
        waitClosed(menu);
        board.boardMenu.popup(board.menu, 0, 0);
        waitOpened(board.boardMenu);
        compare([board.boardMenu.itemAt(0).text, board.boardMenu.itemAt(1).text,
                 board.boardMenu.itemAt(2).text],
                ["Select group", "Add color button", "Rename board"]);
        board.addColorEntry.triggered();
        board.boardMenu.close();
        compare(colors().length, 9);
        compare(String(colors()[8].color), "#000000", "a new colour button is black");
        verify(main.toBeSaved);
    }

    function test_memorizeColor() {
        const board = colorsBoard();
        const picker = board.colorPicker;
        mouseClick(picker, picker.width - 40, 2);
        settle();
        const chosen = String(picker.rgb);
        verify(chosen !== "#000000");
        board.memorizeColor(colors()[7]);
        compare(String(colors()[7].color), chosen);
        compare(colors().slice(0, 7).map(c => String(c.color)), eightColors.slice(0, 7));
        tryVerify(() => board.tileAt(7) && String(board.tileAt(7).color) === chosen);
        verify(main.toBeSaved);
    }

    function test_colorsOutput() {
        const board = colorsBoard();
        appFormHandler.setStreamDMX("Boards", true);
        compare(board.boardSwitch.text, "Pars");
        clickSwitch(board.boardSwitch);
        verify(board.boardSwitch.checked);
        verify(boardsFormHandler.getBoardsList(0)[0].activated);
        play(board, 0);
        tryVerify(() => dmx(2) === 255 && dmx(3) === 0 && dmx(4) === 0, 5000, "the par is red");
        play(board, 2);
        tryVerify(() => dmx(2) === 0 && dmx(4) === 255, 5000, "the par is blue");
        verify(!main.toBeSaved, "switch and buttons mark nothing unsaved");
        clickSwitch(board.boardSwitch);
        verify(!boardsFormHandler.getBoardsList(0)[0].activated);
        tryVerify(() => dmx(4) === 0, 5000, "off, the par goes dark");
    }

    // ---- Spots board ----

    function test_newSpotsBoard() {
        const board = addThroughScreen(3);
        const names = [];
        for (let i = 0; i < 4; ++i)
            names.push(board.tileAt(i).content.children[0].text);
        compare(names, ["64 - 64", "192 - 64", "192 - 192", "64 - 192"]);
        compare([board.rows, board.columns], [2, 2]);
        const plan = win.twoDView;
        waitOpened(win.twoDViewPopup);
        compare(plan.requestItem, board, "the plan waits for this board");
        main.saveProject.toBeSaved = false;
        plan.selectFixtures(["102"]);
        plan.updateFixtureSelection();
        compare(board.fixture, "Head 1");
        compare(board.boardSwitch.text, "Head 1");
        verify(board.boardSwitch.enabled);
        verify(main.toBeSaved);
        waitClosed(win.twoDViewPopup);
        compare(plan.requestItem, null);
    }

    // With the plan open for no pick, "Select fixture" starts one.
    function test_selectFixturePlanOpen() {
        const board = spotsBoard(true);
        win.twoDViewPopup.open();
        waitOpened(win.twoDViewPopup);
        compare(win.twoDView.requestItem, null);
        board.setLinkedFixture();
        compare(board.fixture, "Head 1", "the fixture is kept");
        compare(win.twoDView.requestItem, board);
        verify(!main.toBeSaved);
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        compare(win.twoDView.requestItem, null);
    }

    function test_spotsWithoutFixture() {
        const board = spotsBoard(false);
        compare(board.boardSwitch.text, "No fixture selected");
        verify(!board.boardSwitch.enabled);
        clickSwitch(board.boardSwitch);
        verify(!boardsFormHandler.getBoardsList(0)[0].activated, "it stays off");
    }

    function test_spotsPressAndPad() {
        const board = spotsBoard(true);
        const pad = board.panTiltPicker;
        const border = board.pickerBorder;
        compare([pad.pan, pad.tilt], [0, 0]);
        play(board, 2);
        compare(pressedOf(spots()), [false, false, true, false]);
        compare([pad.pan, pad.tilt], [49344, 49344], "the cursor shows the button's position");
        const record = boardsFormHandler.getBoardsList(0)[0];
        compare([record.pan, record.tilt], [0, 0], "the board position stays");
        compare(border.state, "");
        play(board, 1);
        compare(pressedOf(spots()), [false, true, false, false], "a second press releases the first");
        // Touching the pad releases the button.
        mouseClick(pad, pad.width / 4, pad.height / 2);
        settle();
        compare(pressedOf(spots()).indexOf(true), -1);
        compare(border.state, "pressed");
        const after = boardsFormHandler.getBoardsList(0)[0];
        compare([after.pan, after.tilt], [pad.pan, pad.tilt], "the pad sets the board position");
        verify(!main.toBeSaved);
    }

    function test_memorizePosition_data() {
        return [
            { tag: "Ok", ok: true },
            { tag: "Cancel", ok: false }
        ];
    }

    function test_memorizePosition(data) {
        const board = spotsBoard(true);
        appFormHandler.setStreamDMX("Boards", true);
        const pad = board.panTiltPicker;
        mouseClick(pad, pad.width / 4, pad.height / 4);
        settle();
        const pan = pad.pan;
        const tilt = pad.tilt;
        main.saveProject.toBeSaved = false;
        board.memorizePosition(spots()[0]);
        const requester = board.nameRequester;
        waitOpened(requester);
        compare(requester.title, "Button name");
        compare(requester.string, "64 - 64");
        compare([spots()[0].pan, spots()[0].tilt], [pan, tilt], "stored at once");
        verify(main.toBeSaved, "marked at once");
        if (data.ok) {
            requester.string = "Stage left";
            requester.accept();
        } else {
            requester.reject();
        }
        waitClosed(requester);
        compare(spots()[0].name, data.ok ? "Stage left" : "64 - 64");
        compare([spots()[0].pan, spots()[0].tilt], [pan, tilt]);
        verify(main.toBeSaved);

        // The button now aims there: the fixture (board on) and the cursor.
        clickSwitch(board.boardSwitch);
        verify(boardsFormHandler.getBoardsList(0)[0].activated);
        mouseClick(pad, pad.width - 2, pad.height - 2);
        settle();
        play(board, 0);
        compare([pad.pan, pad.tilt], [pan, tilt]);
        tryVerify(() => dmx(17) * 256 + dmx(18) === pan && dmx(19) * 256 + dmx(20) === tilt,
                  5000, "the head follows");
    }

    function test_spotsOutput() {
        const board = spotsBoard(true);
        appFormHandler.setStreamDMX("Boards", true);
        clickSwitch(board.boardSwitch);
        verify(board.boardSwitch.checked);
        play(board, 0);
        tryVerify(() => [17, 18, 19, 20].every(c => dmx(c) === 64), 5000,
                  "pan, fine pan, tilt and fine tilt at 64");
        verify(!main.toBeSaved);
    }

    function test_spotsMenu() {
        const board = spotsBoard(true);
        main.editProject.checked = true;
        board.boardMenu.popup(board.menu, 0, 0);
        waitOpened(board.boardMenu);
        compare([board.boardMenu.itemAt(0).text, board.boardMenu.itemAt(1).text],
                ["Select fixture", "Add spot button"]);
        board.addSpotEntry.triggered();
        board.boardMenu.close();
        waitClosed(board.boardMenu);
        compare(spots().length, 5);
        compare([spots()[4].pan, spots()[4].name], [0, ""]);
        tryCompare(board.grid, "count", 5);
        mouseClick(board.tileAt(4), 10, 10, Qt.RightButton);
        waitOpened(board.buttonMenu);
        verify(board.buttonTriggersEntry.visible && board.deleteButtonEntry.visible
               && board.memorizeEntry.visible && board.renameEntry.visible);
        board.buttonMenu.close();
        waitClosed(board.buttonMenu);
        board.askName(spots()[4]);
        waitOpened(board.nameRequester);
        board.nameRequester.string = "Centre";
        board.nameRequester.accept();
        waitClosed(board.nameRequester);
        compare(spots()[4].name, "Centre");
    }
}
