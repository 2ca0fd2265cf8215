import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The buttons board and the frame of the other boards, created the way the
// boards screen creates them, over the real handler and main window. The
// handler's item signals reach the tiles through a small router here.
MainWindowCase {
    id: testCase

    name: "ButtonsBoard"

    property var main: null
    property var boards: []
    // The router hands the handler's signals to the tiles.
    property bool routing: true

    Connections {
        target: boardsFormHandler
        enabled: testCase.routing

        function onButtonPressed(page, board, index, error) {
            const tile = testCase.tile(board, index);
            if (tile) {
                tile.state = "pressed";
                if (error)
                    tile.error = true;
            }
        }
        function onButtonReleased(page, board, index) {
            const tile = testCase.tile(board, index);
            if (tile)
                tile.state = "";
        }
        function onItemSelected(page, board, index, value) {
            const tile = testCase.tile(board, index);
            if (tile)
                tile.selected = value === 1;
        }
        function onSliderMoved(page, board, index, slider, value) {
            const tile = testCase.tile(board, index);
            if (tile)
                tile.setSlider(slider, value);
        }
    }

    function tile(board, index) {
        return board < boards.length && boards[board] ? boards[board].tileAt(index) : null;
    }

    // The window on the boards screen over a new project of one page, with
    // boards of `types`.
    function open(types) {
        start({ "tab": 5, "menu": 5 });
        main = win.boardsMain;
        tryVerify(() => !win.busyIndicatorPopup.opened);
        testSupport.makeFolder(generatorFormHandler.getPathProjects());
        boardsFormHandler.newProject();
        for (const type of types || [])
            boardsFormHandler.addBoard(0, type);
    }

    // Creates the page's board items as the boards screen does.
    function makeBoards() {
        for (const item of boards)
            item.destroy();
        // Only the boards made here are in the screen's grid.
        main.refreshPageBoards(main.itemsBoards, main.boardsItems, -1);
        tryCompare(main.itemsBoards.children, "length", 0);
        const list = [];
        for (const entry of boardsFormHandler.getBoardsList(0)) {
            const item = main.boardComponents[entry.type].createObject(main.itemsBoards, entry);
            verify(item, "board of type " + entry.type);
            list.push(item);
        }
        boards = list;
        for (const item of list)
            tryVerify(() => item.grid.count === item.count && item.grid.height > 50
                      && (item.count === 0 || item.tileAt(item.count - 1) !== null));
        return list;
    }

    function tearDown() {
        for (const item of boards)
            item.destroy();
        boards = [];
        main = null;
        routing = true;
        stop();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function buttons(board) {
        return boardsFormHandler.getButtonsList(0, board || 0);
    }

    function macros(n) {
        for (let i = 0; i < n; ++i)
            boardsFormHandler.addMacroButton(0, 0);
        return buttons().map(b => b.id);
    }

    function generatorProject(name) {
        generatorFormHandler.newProject();
        verify(generatorFormHandler.saveProject(name));
    }

    // The handler's signals reach the screen through the event loop.
    function settle() {
        wait(0);
        wait(0);
    }

    function markSources(tile) {
        const sources = [];
        for (let i = 0; i < tile.marks.children.length; ++i) {
            const loader = tile.marks.children[i];
            if (!loader.active || !loader.item)
                continue;
            if (loader.objectName === "loopMark")
                sources.push("loop " + loader.item.children[1].text);
            else if (loader.item.source !== undefined)
                sources.push(loader.item.source.toString());
        }
        return sources;
    }

    // ---- Geometry ----

    function test_geometry_data() {
        return [
            { tag: "12 buttons at 10", type: 0, n: 12, max: 10, columns: 2, rows: 6 },
            { tag: "21 buttons at 20", type: 0, n: 21, max: 20, columns: 2, rows: 11 },
            { tag: "5 buttons at 1", type: 0, n: 5, max: 1, columns: 5, rows: 1 },
            { tag: "no buttons", type: 0, n: 0, max: 10, columns: 0, rows: 0 },
            { tag: "buttons stored 0", type: 0, n: 3, max: 0, columns: 3, rows: 1 },
            { tag: "10 faders at 4", type: 1, n: 10, max: 4, columns: 4, rows: 3 },
            { tag: "5 faders at 4", type: 1, n: 5, max: 4, columns: 3, rows: 2 },
            { tag: "faders stored 0", type: 1, n: 3, max: 0, columns: 1, rows: 3 },
            { tag: "no faders", type: 1, n: 0, max: 4, columns: 0, rows: 0 }
        ];
    }

    function test_geometry(data) {
        open([data.type]);
        for (let i = 0; i < data.n; ++i) {
            if (data.type === 0)
                boardsFormHandler.addMacroButton(0, 0);
            else
                boardsFormHandler.addDimmerFader(0, 0);
        }
        boardsFormHandler.setBoardMaxItemsInLine(0, 0, data.max);
        const board = makeBoards()[0];
        compare(board.columns, data.columns, "columns");
        compare(board.rows, data.rows, "rows");
        compare(board.grid.count, data.n);
        compare(board.tileAt(data.n), null, "no tile past the last");
        main.editProject.checked = true;
        verify(board.addButton.visible, "the add button in edit mode");
        if (data.n === 0)
            return;
        const cw = board.grid.cellWidth;
        const ch = board.grid.cellHeight;
        verify(cw > 0 && ch > 0);
        for (let i = 0; i < data.n; ++i) {
            const cell = board.tileAt(i).cell;
            // Buttons fill column by column, the other boards row by row.
            const column = data.type === 0 ? Math.floor(i / data.rows) : i % data.columns;
            const row = data.type === 0 ? i % data.rows : Math.floor(i / data.columns);
            compare(Math.round(cell.x), column * cw, "column of " + i);
            compare(Math.round(cell.y), row * ch, "row of " + i);
        }
        verify(board.grid.width >= data.columns * cw && board.grid.height >= data.rows * ch,
               "every cell inside the grid");
    }

    // ---- Play mode ----

    function test_playMouse_data() {
        return [
            { tag: "flash held then let go outside", flash: true, releaseInside: false,
              whileHeld: true, after: false },
            { tag: "non-flash released over the tile", flash: false, releaseInside: true,
              whileHeld: false, after: true },
            { tag: "non-flash released outside", flash: false, releaseInside: false,
              whileHeld: false, after: false }
        ];
    }

    function test_playMouse(data) {
        open([0]);
        const ids = macros(2);
        boardsFormHandler.setButtonFlash(ids[0], data.flash);
        const tile = makeBoards()[0].tileAt(0);
        mousePress(tile, 10, 10, Qt.LeftButton);
        settle();
        compare(buttons()[0].pressed, data.whileHeld, "while held");
        compare(tile.state, data.whileHeld ? "pressed" : "");
        if (data.releaseInside)
            mouseRelease(tile, 12, 12, Qt.LeftButton);
        else
            mouseRelease(tile, tile.width + 50, tile.height + 50, Qt.LeftButton);
        settle();
        compare(buttons()[0].pressed, data.after, "after the release");
        compare(tile.state, data.after ? "pressed" : "");
    }

    function test_playClicks() {
        open([0]);
        const ids = macros(2);
        boardsFormHandler.setBoardRadio(0, 0, true);
        const board = makeBoards()[0];
        mouseClick(board.tileAt(0), 10, 10, Qt.RightButton);
        settle();
        verify(!buttons()[0].pressed, "a right click does nothing");
        verify(!board.buttonMenu.visible);

        mouseClick(board.tileAt(0), 10, 10);
        settle();
        verify(buttons()[0].pressed);
        mouseClick(board.tileAt(0), 10, 10);
        settle();
        verify(buttons()[0].pressed, "a radio board keeps its pressed button");
        compare(board.tileAt(0).state, "pressed");
        mouseClick(board.tileAt(1), 10, 10);
        settle();
        verify(!buttons()[0].pressed && buttons()[1].pressed, "another button switches");
        compare(board.tileAt(0).state, "");
        compare(board.tileAt(1).state, "pressed");

        // Without the handler's signal the tile keeps its look.
        routing = false;
        boardsFormHandler.setBoardRadio(0, 0, false);
        mouseClick(board.tileAt(1), 10, 10);
        settle();
        verify(!buttons()[1].pressed);
        compare(board.tileAt(1).state, "pressed", "the tile follows only the signals");
    }

    // ---- Tile ----

    function test_tileTexts() {
        open([0]);
        const ids = macros(1);
        boardsFormHandler.setButtonPreset(ids[0], 0, "Red");
        boardsFormHandler.setItemDuration(ids[0], 2500);
        boardsFormHandler.setButtonNbLoops(ids[0], 3);
        const tile = makeBoards()[0].tileAt(0);
        compare(tile.textLabel.text, "Macro 1\nRed\nDuration : 2.5s");
        const marks = markSources(tile);
        verify(marks.indexOf("loop 3") >= 0, marks);
        verify(marks.indexOf("qrc:/GFX/Boards/preset") >= 0, marks);
        verify(marks.indexOf("qrc:/GFX/Boards/macro") >= 0, marks);
    }

    function test_flagMarks_data() {
        return [
            { tag: "flash", set: id => boardsFormHandler.setButtonFlash(id, true),
              mark: "qrc:/GFX/Icons/flash" },
            { tag: "htp", set: id => boardsFormHandler.setButtonHTP(id, true),
              mark: "qrc:/GFX/Icons/htp" },
            { tag: "fade in", set: id => boardsFormHandler.setButtonFadeIn(id, true),
              mark: "qrc:/GFX/Icons/fade_in" },
            { tag: "fade out", set: id => boardsFormHandler.setButtonFadeOut(id, true),
              mark: "qrc:/GFX/Icons/fade_out" },
            { tag: "beat", set: id => boardsFormHandler.setButtonSpeedMode(id, 1),
              mark: "qrc:/GFX/Live/beat" },
            { tag: "bpm", set: id => boardsFormHandler.setButtonSpeedMode(id, 2),
              mark: "qrc:/GFX/Live/bpm" }
        ];
    }

    function test_flagMarks(data) {
        open([0]);
        const ids = macros(1);
        const plain = markSources(makeBoards()[0].tileAt(0));
        compare(plain, ["qrc:/GFX/Boards/macro"], "a plain MACRO button shows its type only");
        data.set(ids[0]);
        boards[0].refreshModel();
        tryVerify(() => boards[0].tileAt(0) !== null);
        compare(markSources(boards[0].tileAt(0)), ["qrc:/GFX/Boards/macro", data.mark]);
    }

    // A press whose project file is gone shows the error mark until the
    // next reload.
    function test_errorMark() {
        open([0]);
        generatorProject("Gone");
        const id = boardsFormHandler.addGeneratorButton(0, 0, "Gone");
        verify(id !== "");
        const board = makeBoards()[0];
        verify(testSupport.removeAll(generatorFormHandler.getPathProjects() + "Gone.xml"));
        mouseClick(board.tileAt(0), 10, 10);
        settle();
        verify(board.tileAt(0).error);
        compare(board.tileAt(0).state, "pressed");
        board.refreshModel();
        tryVerify(() => board.tileAt(0) !== null && !board.tileAt(0).error);
    }

    function test_speedLabel_data() {
        return [
            { tag: "0", value: 0, shown: "100%" },
            { tag: "400", value: 400, shown: "400%" },
            { tag: "-400", value: -400, shown: "25%" },
            { tag: "100", value: 100, shown: "156%" },
            { tag: "-100", value: -100, shown: "76%" }
        ];
    }

    function test_speedLabel(data) {
        open([0]);
        const ids = macros(1);
        boardsFormHandler.setButtonSpeedSlider(ids[0], true);
        boardsFormHandler.setButtonSpeedValue(ids[0], data.value);
        const tile = makeBoards()[0].tileAt(0);
        compare(tile.speedSlider.valueLabel.text, data.shown);
        compare(tile.speedSlider.titleLabel.text, "Speed");
    }

    function test_sliders() {
        open([0]);
        const ids = macros(1);
        boardsFormHandler.setButtonFaderSlider(ids[0], true);
        boardsFormHandler.setButtonFaderValue(ids[0], 50);
        const board = makeBoards()[0];
        const slider = board.tileAt(0).faderSlider;
        compare(slider.valueLabel.text, "50%");
        verify(!board.tileAt(0).speedSlider && !board.tileAt(0).shiftSlider,
               "a switched-off slider is not created");

        // A value the handler reports is shown and not sent back.
        routing = false;
        board.tileAt(0).setSlider(0, 20);
        compare(slider.valueLabel.text, "20%");
        compare(buttons()[0].faderSliderValue, 50);
        verify(!main.toBeSaved);

        // The user's move goes to the handler.
        routing = true;
        mouseClick(slider, slider.width * 0.8, slider.topPadding
                   + (slider.height - slider.topPadding) / 2);
        settle();
        tryVerify(() => buttons()[0].faderSliderValue > 60, 2000, "the handler has the move");
        verify(main.toBeSaved, "a move marks the project unsaved");

        main.editProject.checked = true;
        verify(!slider.enabled, "sliders are disabled in edit mode");
    }

    // However small a tile, its sliders and its menu button leave it room
    // to be pressed.
    function test_smallTiles_data() {
        return [
            { tag: "a fader", sliders: ["Fader"] },
            { tag: "fader, speed and shift", sliders: ["Fader", "Speed", "Shift"] }
        ];
    }

    function test_smallTiles(data) {
        open([0]);
        const ids = macros(20);
        for (const id of ids) {
            for (const slider of data.sliders)
                boardsFormHandler["setButton" + slider + "Slider"](id, true);
        }
        boardsFormHandler.setBoardMaxItemsInLine(0, 0, 20);
        const board = makeBoards()[0];
        const tile = board.tileAt(19);
        verify(tile.height < 48, "a tile lower than one slider: " + tile.height);
        waitForRendering(tile);
        verify(tile.textLabel.height > 0, "room for the name");
        const sliders = [tile.faderSlider, tile.speedSlider, tile.shiftSlider].filter(s => s);
        compare(sliders.length, data.sliders.length);
        for (const slider of sliders)
            verify(slider.mapToItem(tile, 0, 0).y >= tile.textLabel.parent.height - 0.5,
                   "the slider is below the name");
        mouseClick(tile.textLabel);
        settle();
        verify(buttons()[19].pressed, "a click on the name presses");

        main.editProject.checked = true;
        verify(tile.menuButton.visible);
        verify(tile.menuButton.width <= tile.width / 2 && tile.menuButton.height <= tile.height / 2,
               "the menu button leaves the tile to select and drag");
    }

    // ---- Edit mode ----

    function test_editMouse() {
        open([0]);
        macros(2);
        const board = makeBoards()[0];
        main.editProject.checked = true;
        mouseClick(board.tileAt(0), 20, 20);
        settle();
        verify(buttons()[0].selected, "a click selects");
        verify(board.tileAt(0).selected);
        mouseClick(board.tileAt(0), 20, 20);
        settle();
        verify(!buttons()[0].selected, "a second click unselects");

        const tile = board.tileAt(1);
        mousePress(tile, 20, 20);
        settle();
        mouseMove(tile, 21, 20);
        mouseRelease(tile, 21, 20);
        settle();
        verify(!buttons()[1].selected, "a click that moved a pixel selects nothing");

        mouseClick(tile, 20, 20, Qt.RightButton);
        settle();
        waitOpened(board.buttonMenu);
        compare(board.buttonMenu.record.id, buttons()[1].id);
        board.buttonMenu.close();
        waitClosed(board.buttonMenu);

        mousePress(tile, 20, 20);
        settle();
        tryVerify(() => board.buttonMenu.opened, 3000, "a long press opens the menu");
        mouseRelease(tile, 20, 20);
        settle();
        board.buttonMenu.close();
        waitClosed(board.buttonMenu);
    }

    // Drags the tile at `from` by `cells` cells to the right, through the grid.
    function drag(board, from, cells) {
        const grid = board.grid;
        const start = board.tileAt(from).cell;
        const x = start.x + grid.cellWidth / 2;
        const y = start.y + grid.cellHeight / 2;
        mousePress(grid, x, y);
        const steps = 10;
        for (let i = 1; i <= steps; ++i) {
            const dx = cells === 0 ? (i <= steps / 2 ? i : steps - i) * 6
                                   : cells * grid.cellWidth * i / steps;
            mouseMove(grid, x + dx, y);
            wait(10);
        }
        mouseRelease(grid, x + (cells === 0 ? 0 : cells * grid.cellWidth), y);
    }

    function test_dragButtons() {
        open([0]);
        macros(4);
        boardsFormHandler.setBoardMaxItemsInLine(0, 0, 1);
        const board = makeBoards()[0];
        main.editProject.checked = true;
        drag(board, 0, 2);
        tryCompare(main, "toBeSaved", true);
        compare(buttons().map(b => b.name), ["Macro 2", "Macro 3", "Macro 1", "Macro 4"]);
        tryVerify(() => board.tileAt(2) && board.tileAt(2).record.name === "Macro 1");
        compare(board.tileAt(0).record.name, "Macro 2", "the grid shows the handler's order");
        verify(board.firstItem === undefined && !board.lastItem, "the drag is forgotten");
    }

    function test_dragFrameBack() {
        open([1]);
        for (let i = 0; i < 3; ++i)
            boardsFormHandler.addDimmerFader(0, 0);
        const board = makeBoards()[0];
        main.editProject.checked = true;
        drag(board, 1, 0);
        tryCompare(main, "toBeSaved", true, 5000, "moveItem with equal indexes ends the drag");
        compare(boardsFormHandler.getFadersList(0, 0).map(f => f.name),
                ["Dimmer 1", "Dimmer 2", "Dimmer 3"]);

        // Edit-mode selection through the frame.
        tryVerify(() => board.tileAt(2) !== null);
        mouseClick(board.tileAt(2), 20, 20);
        settle();
        tryVerify(() => boardsFormHandler.getFadersList(0, 0)[2].selected);
        tryVerify(() => board.tileAt(2) && board.tileAt(2).selected);
    }

    // ---- Menus ----

    function test_buttonMenuEntries_data() {
        return [
            { tag: "MACRO", type: 0, onlyLive: false, generator: false, macro: true },
            { tag: "GENERATOR", type: 1, onlyLive: false, generator: true, macro: false },
            { tag: "GENERATOR live-only", type: 1, onlyLive: true, generator: false, macro: false },
            { tag: "TIMELINE", type: 2, onlyLive: false, generator: false, macro: false }
        ];
    }

    function test_buttonMenuEntries(data) {
        open([0]);
        macros(1);
        const board = makeBoards()[0];
        win.settings.showOnlyLive = data.onlyLive;
        const menu = board.buttonMenu;
        menu.record = { "id": "x", "type": data.type };
        compare(menu.editInGeneratorEntry.shown, data.generator);
        compare(menu.addSelectedEntry.shown, data.macro);
        compare(menu.linkedEntry.shown, data.macro);
        compare(menu.editInGeneratorEntry.height > 0, data.generator, "hidden entries take no room");
        menu.popup(board, 0, 0);
        waitOpened(menu);
        verify(menu.settingsEntry.visible && menu.triggersEntry.visible
               && menu.changeBoardEntry.visible && menu.deleteEntry.visible);
        compare(menu.editInGeneratorEntry.visible, data.generator);
        compare(menu.linkedEntry.visible, data.macro);
        menu.close();
        waitClosed(menu);
        win.settings.showOnlyLive = false;
    }

    function test_editInGenerator_data() {
        return [
            { tag: "No opens the project", answer: Dialog.No, opened: true },
            { tag: "Yes drops the action", answer: Dialog.Yes, opened: false }
        ];
    }

    function test_editInGenerator(data) {
        open([0]);
        generatorProject("Sweep");
        const id = boardsFormHandler.addGeneratorButton(0, 0, "Sweep");
        const board = makeBoards()[0];
        generatorFormHandler.newProject();
        win.generatorMain.toBeSaved = true;
        board.editInGenerator(buttons()[0]);
        const question = win.generatorMain.messageNotSaved;
        waitOpened(question);
        compare(win.stackLayout.currentIndex, 5, "nothing more before the answer");
        if (data.answer === Dialog.No)
            mouseClick(question.standardButton(Dialog.No));
        else
            question.close();
        waitClosed(question);
        compare(win.stackLayout.currentIndex, data.opened ? 4 : 5);
        compare(currentEntry(), data.opened ? 4 : 5);
        if (data.opened)
            compare(generatorFormHandler.getProjectPath(), "Sweep");
        verify(id !== "");
    }

    function test_fadeFields_data() {
        return [
            { tag: "50", typed: "50", taken: false },
            { tag: "6000", typed: "6000", taken: false },
            { tag: "100", typed: "100", taken: true },
            { tag: "5000", typed: "5000", taken: true }
        ];
    }

    function test_fadeFields(data) {
        open([0]);
        const board = makeBoards()[0];
        main.editProject.checked = true;
        board.boardMenu.popup(board.menu, 0, 0);
        waitOpened(board.boardMenu);
        for (const which of ["fadeInTime", "fadeOutTime"]) {
            const field = which === "fadeInTime" ? board.fadeInField : board.fadeOutField;
            field.forceActiveFocus();
            field.text = data.typed;
            keyClick(Qt.Key_Return);
            compare(boardsFormHandler.getBoardsList(0)[0][which],
                    data.taken ? Number(data.typed) : 3000, which);
            compare(board[which], data.taken ? Number(data.typed) : 3000);
        }
        compare(main.toBeSaved, data.taken);
        board.boardMenu.close();
        waitClosed(board.boardMenu);
    }

    function test_itemsPerRow_data() {
        return [
            { tag: "buttons 0", type: 0, typed: "0", taken: false },
            { tag: "buttons 21", type: 0, typed: "21", taken: false },
            { tag: "buttons 20", type: 0, typed: "20", taken: true },
            { tag: "faders 0", type: 1, typed: "0", taken: false },
            { tag: "faders 21", type: 1, typed: "21", taken: false },
            { tag: "faders 20", type: 1, typed: "20", taken: true }
        ];
    }

    function test_itemsPerRow(data) {
        open([data.type]);
        const board = makeBoards()[0];
        const before = board.maxItemsInLine;
        main.editProject.checked = true;
        board.boardMenu.popup(board.menu, 0, 0);
        waitOpened(board.boardMenu);
        board.maxItemsField.forceActiveFocus();
        board.maxItemsField.text = data.typed;
        keyClick(Qt.Key_Return);
        const expected = data.taken ? Number(data.typed) : before;
        compare(board.maxItemsInLine, expected);
        compare(boardsFormHandler.getBoardsList(0)[0].maxItemsInLine, expected);
        board.boardMenu.close();
        waitClosed(board.boardMenu);
    }

    function test_toolBar() {
        open([0, 1, 2]);
        const list = makeBoards();
        main.editProject.checked = true;
        verify(!list[0].moveLeft.visible, "no Move left on the first board");
        verify(list[0].moveRight.visible && list[1].moveLeft.visible && list[1].moveRight.visible);
        verify(list[2].moveLeft.visible);
        verify(!list[2].moveRight.visible, "no Move right on the last board");
        verify(!list[0].addBoardButton.visible && !list[1].addBoardButton.visible);
        verify(list[2].addBoardButton.visible, "the add-board button on the last board only");
        compare(list[0].moveLeft.ToolTip.text, "Move left");

        verify(list[0].deleteBoardRequester.text.indexOf("and all his buttons") >= 0);
        verify(list[1].deleteBoardRequester.text.indexOf("and all his faders") >= 0);
        verify(list[2].deleteBoardRequester.text.indexOf("and all his buttons") >= 0);

        list[1].moveRight.clicked();
        compare(boardsFormHandler.getBoardsList(0).map(b => b.type), [0, 2, 1]);
        verify(main.toBeSaved);
        list[0].moveRight.clicked();
        compare(boardsFormHandler.getBoardsList(0).map(b => b.type), [2, 0, 1]);
    }

    function test_triggers() {
        const component = Qt.createComponent("qrc:/Forms/Boards/BoardsTriggers.qml");
        if (component.status !== Component.Ready)
            skip("the triggers dialog is not there yet");
        open([0, 1]);
        macros(1);
        boardsFormHandler.addDimmerFader(0, 1);
        const list = makeBoards();
        for (const board of list) {
            const record = board.type === 0 ? buttons()[0]
                                            : boardsFormHandler.getFadersList(0, 1)[0];
            const dialog = board.openTriggers(record);
            verify(dialog);
            compare(dialog.itemData.id, record.id);
            compare(dialog.itemsBoard, board);
            compare(dialog.saveProject, main.saveProject);
            verify(board.tileAt(0).selected, "the item shows selected");
            dialog.close();
            waitClosed(dialog);
        }
    }

    function test_addButtons() {
        open([0]);
        generatorProject("One");
        generatorProject("Two");
        const board = makeBoards()[0];
        board.addGeneratorButtons(["Two", "One"]);
        compare(buttons().map(b => b.name), ["Two", "One"], "added in the chosen order");
        tryCompare(board.grid, "count", 2);
        verify(main.toBeSaved);

        // A project without channels: nothing to choose, nothing added.
        board.askPresetsChannel("Missing");
        waitOpened(board.channelRequester);
        compare(board.channelRequester.comboBox.currentIndex, -1);
        board.channelRequester.accept();
        waitClosed(board.channelRequester);
        compare(buttons().length, 2);

        board.addMacro();
        compare(buttons()[2].type, 0);
    }

    function test_resetColor() {
        open([0]);
        const ids = macros(2);
        boardsFormHandler.setItemColor(ids[0], "#ff0000");
        boardsFormHandler.setItemColor(ids[1], "#00ff00");
        const board = makeBoards()[0];
        boardsFormHandler.selectItem(ids[0], true);
        board.setButtonsColor("");
        compare(buttons()[0].color.toString(), "#aaaaaa");
        compare(buttons()[1].color.toString(), "#00ff00", "only the selection changes");
        verify(!buttons()[0].selected, "the selection is emptied");
    }

    function test_renameAndDelete() {
        open([0]);
        const ids = macros(2);
        const board = makeBoards()[0];
        board.renameRequester.open();
        waitOpened(board.renameRequester);
        compare(board.renameRequester.string, "Buttons board 1", "opened with the current name");
        board.renameRequester.string = "Front";
        board.renameRequester.accept();
        waitClosed(board.renameRequester);
        compare(board.nameLabel.text, "Front");
        compare(boardsFormHandler.getBoardsNameList(0), ["Front"]);

        board.askDeleteButton(buttons()[0]);
        waitOpened(board.deleteButtonRequester);
        board.deleteButtonRequester.accept();
        waitClosed(board.deleteButtonRequester);
        compare(buttons().map(b => b.id), [ids[1]]);
        tryCompare(board.grid, "count", 1);
    }

    // A reload reaches the child window's same board only while that window
    // is the active one and shows the main screen's page.
    function test_childMirror() {
        open([0, 1]);
        boardsFormHandler.addPage();
        boardsFormHandler.addBoard(1, 0);
        main.fillPagesList();
        tryVerify(() => main.boardsItems.length === 2 && !win.busyIndicatorPopup.visible);
        main.showChildWindow.toggle();
        main.showChildWindow.toggled();
        const child = main.boardsChild;
        tryVerify(() => main.childWindow.visible && child.boardsItems.length === 2);
        const mainBoards = main.boardsItems.slice();
        const childBoards = child.boardsItems.slice();

        // The main window active: the child's boards keep their items.
        win.requestActivate();
        tryVerify(() => win.active && main.childWindow.activeFocusItem === null);
        boardsFormHandler.addMacroButton(0, 0);
        boardsFormHandler.addDimmerFader(0, 1);
        mainBoards[0].refreshModel();
        mainBoards[1].refreshModel();
        compare(mainBoards[0].count, 1);
        compare(mainBoards[1].count, 1);
        compare(childBoards[0].count, 0, "an inactive child window is left alone");
        compare(childBoards[1].count, 0);

        // The child window active on the same page: both boards follow.
        main.childWindow.requestActivate();
        tryVerify(() => main.childWindow.activeFocusItem !== null, 5000,
                  "the child window takes the keyboard");
        mainBoards[0].refreshModel();
        mainBoards[1].refreshModel();
        compare(childBoards[0].count, 1, "the same board of the child window follows");
        compare(childBoards[1].count, 1);

        // Another page in the child window: nothing follows.
        child.pagesList.currentIndex = 1;
        tryVerify(() => child.boardsItems.length === 1 && child.boardsItems[0].page === 1);
        const other = child.boardsItems[0];
        boardsFormHandler.addMacroButton(0, 0);
        mainBoards[0].refreshModel();
        compare(mainBoards[0].count, 2);
        compare(other.count, 0, "a board of another page is left alone");
        main.childWindow.close();
        tryVerify(() => !main.childWindow.visible);
    }

    // The button dialogs come afresh through the main window's loader, with
    // the button selected alone.
    function test_buttonDialogs_data() {
        return [
            { tag: "GENERATOR settings", generator: true, entry: "settings",
              source: "ButtonsSettings.qml" },
            { tag: "MACRO settings", generator: false, entry: "settings",
              source: "OthersSettings.qml" },
            { tag: "linked buttons", generator: false, entry: "linked",
              source: "BoardsLinkedButtons.qml" }
        ];
    }

    function test_buttonDialogs(data) {
        open([0]);
        generatorProject("Sweep");
        const ids = macros(1);
        boardsFormHandler.addGeneratorButton(0, 0, "Sweep");
        const board = makeBoards()[0];
        boardsFormHandler.selectItem(ids[0], true);
        const record = buttons()[data.generator ? 1 : 0];
        const dialog = data.entry === "settings" ? board.openSettings(record)
                                                 : board.openLinkedButtons(record);
        verify(dialog);
        waitOpened(dialog);
        verify(win.dialogFormLoader.source.toString().endsWith(data.source),
               win.dialogFormLoader.source);
        compare(dialog.parent, win.dialogFormLoader.parent);
        if (data.entry === "settings") {
            compare(dialog.buttonData.id, record.id);
            compare(dialog.buttonsBoard, board);
            compare(dialog.saveProject, main.saveProject);
        } else {
            compare(dialog.itemId, record.id);
        }
        compare(buttons().map(b => b.selected), data.generator ? [false, true] : [true, false],
                "the button alone is selected");
        dialog.close();
        waitClosed(dialog);
    }

    // "Change board" to a page without boards offers no board and moves nothing.
    function test_changeBoardEmpty() {
        open([0]);
        const ids = macros(1);
        boardsFormHandler.addPage();
        const board = makeBoards()[0];
        board.askTargetBoard(buttons()[0], 1);
        waitOpened(board.targetBoardsRequester);
        compare(board.targetBoardsRequester.comboBox.count, 0);
        board.targetBoardsRequester.accept();
        waitClosed(board.targetBoardsRequester);
        compare(buttons().map(b => b.id), ids, "the button stays");
        verify(!main.toBeSaved);
    }

    // Unselected channels are hidden, empty entries: the channel choice of
    // "Add Generator presets" never opens on one.
    function test_presetsChannelDefault_data() {
        return [
            { tag: "first shown", names: ["", "", "dimmer"], index: 2 },
            { tag: "all shown", names: ["pan-tilt", "dimmer"], index: 0 },
            { tag: "all hidden", names: ["", ""], index: -1 },
            { tag: "no channel", names: [], index: -1 }
        ];
    }

    function test_presetsChannelDefault(data) {
        open([0]);
        const board = makeBoards()[0];
        compare(board.firstShown(data.names), data.index);
    }
}
