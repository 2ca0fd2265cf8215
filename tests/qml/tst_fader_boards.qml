import QtQuick
import QtQuick.Controls
import QtTest
import Pictures
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// The faders, colours and spots boards on the real boards screen, handler
// and main window, over a show of an RGB par (address 1) and a moving head
// (address 17) with the par alone in the group "Pars".
MainWindowCase {
    id: testCase

    name: "FaderBoards"

    property var main: null

    SignalSpy {
        id: movedSpy

        target: boardsFormHandler
        signalName: "faderMoved"
    }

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
        movedSpy.clear();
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

    function faders(board) {
        return boardsFormHandler.getFadersList(0, board || 0);
    }

    function content(board, index) {
        const tile = board.tileAt(index);
        verify(tile, "tile " + index);
        tryVerify(() => tile.content && tile.content.control);
        return tile.content;
    }

    function dmx(channel) {
        return testSupport.dmxValue(channel - 1);
    }

    // ---- Faders: labels and controls ----

    function test_percentLabel_data() {
        return [
            { tag: "speed -400..400 at -400", kind: 1, from: -400, to: 400, value: -400, text: "25%" },
            { tag: "speed -400..400 at -20", kind: 1, from: -400, to: 400, value: -20, text: "95%" },
            { tag: "speed -400..400 at 0", kind: 1, from: -400, to: 400, value: 0, text: "100%" },
            { tag: "speed -400..400 at 20", kind: 1, from: -400, to: 400, value: 20, text: "110%" },
            { tag: "speed -400..400 at 400", kind: 1, from: -400, to: 400, value: 400, text: "400%" },
            { tag: "speed 0..400 at 0", kind: 1, from: 0, to: 400, value: 0, text: "0%" },
            { tag: "speed 0..400 at 250", kind: 1, from: 0, to: 400, value: 250, text: "250%" },
            { tag: "dimmer at -35", kind: 0, from: -100, to: 0, value: -35, text: "-35%" },
            { tag: "channel at 80", kind: 2, from: 0, to: 100, value: 80, text: "80%" },
            { tag: "speed tumbler at -20", kind: 1, from: -400, to: 400, value: -20, text: "95%",
              tumbler: true }
        ];
    }

    function test_percentLabel(data) {
        open([1]);
        const add = ["addDimmerFader", "addSpeedFader", "addChannelFader"][data.kind];
        const id = boardsFormHandler[add](0, 0);
        boardsFormHandler.setFaderRange(id, data.from, data.to);
        boardsFormHandler.setFaderValue(id, data.value);
        if (data.tumbler)
            boardsFormHandler.setFaderControl(id, 1);
        const board = rebuild()[0];
        const cell = content(board, 0);
        compare(cell.control.objectName, data.tumbler ? "faderTumbler" : "faderSlider");
        compare(cell.percentLabel.text, data.text);
        compare(movedSpy.count, 0, "a new cell sends nothing");
    }

    function test_slider() {
        open([1]);
        const id = boardsFormHandler.addDimmerFader(0, 0);
        const board = rebuild()[0];
        const slider = content(board, 0).control;
        compare(slider.value, 0);
        // The operator's move: its whole part toward zero goes out.
        slider.value = -12.7;
        slider.moved();
        settle();
        compare(faders()[0].value, -12);
        compare(movedSpy.count, 1);
        verify(main.toBeSaved);
        compare(content(board, 0).percentLabel.text, "-12%");

        // An outside move: the handle follows, nothing more is sent.
        main.saveProject.toBeSaved = false;
        movedSpy.clear();
        boardsFormHandler.setFaderValue(id, -60);
        settle();
        compare(slider.value, -60);
        compare(movedSpy.count, 1, "only the outside move");
        verify(!main.toBeSaved);

        // A real drag of the handle sends whole values.
        mouseDrag(slider, slider.width / 2, slider.height / 2, 0, slider.height / 4);
        settle();
        verify(movedSpy.count > 1, "the drag sends");
        compare(faders()[0].value, Math.trunc(slider.value));
    }

    function test_tumbler() {
        open([1]);
        const id = boardsFormHandler.addDimmerFader(0, 0);
        boardsFormHandler.setFaderValue(id, -30);
        let board = rebuild()[0];
        verify(content(board, 0).control.objectName === "faderSlider");

        // Slider to tumbler: same value, its entry, nothing sent.
        main.editProject.checked = true;
        board.setControl(faders()[0], 1);
        tryVerify(() => board.tileAt(0) && board.tileAt(0).content
                  && board.tileAt(0).content.control
                  && board.tileAt(0).content.control.objectName === "faderTumbler");
        let tumbler = content(board, 0).control;
        compare(tumbler.count, 101, "0 down to -100");
        compare(tumbler.currentIndex, 30);
        compare(content(board, 0).percentLabel.text, "-30%");
        settle();
        compare(movedSpy.count, 0, "nothing sent while created");
        compare(faders()[0].value, -30);
        main.editProject.checked = false;

        // Moved by MIDI: shown, and sent once more by the tumbler.
        testSupport.midiTriggerItem(id, 6, 0);
        settle();
        compare(faders()[0].value, -31);
        compare(tumbler.currentIndex, 31);
        compare(movedSpy.count, 2, "the tumbler sends the value again");

        // The operator's move.
        movedSpy.clear();
        tumbler.currentIndex = 50;
        settle();
        compare(faders()[0].value, -50);
        verify(main.toBeSaved);

        // From -50 an outside 0 moves the tumbler.
        boardsFormHandler.setFaderValue(id, 0);
        settle();
        compare(tumbler.currentIndex, 0);
        compare(faders()[0].value, 0);
    }

    function test_sliderToTumbler_data() {
        return [
            { tag: "channel fader at 0", kind: 2, value: 0, entries: 101, turn: 90 },
            { tag: "channel fader at 50", kind: 2, value: 50, entries: 101, turn: 90 },
            { tag: "channel fader at the top", kind: 2, value: 100, entries: 101, turn: 90 },
            { tag: "speed fader from -400 at -20", kind: 1, value: -20, entries: 801, turn: 400 }
        ];
    }

    // Switched from slider to tumbler through the fader's menu, the fader keeps
    // its value in the record, the saved project and the output; the tumbler
    // opens on that value's entry and sends nothing until it is turned.
    function test_sliderToTumbler(data) {
        open([1], true);
        const id = data.kind === 2 ? boardsFormHandler.addChannelFader(0, 0)
                                   : boardsFormHandler.addSpeedFader(0, 0);
        boardsFormHandler.setFaderValue(id, data.value);
        if (data.kind === 2)
            boardsFormHandler.setFaderFixtureChannel(id, "101", "green", true);
        appFormHandler.setStreamDMX("Boards", true);
        let board = rebuild()[0];
        const record = faders()[0];
        verify(content(board, 0).control.objectName === "faderSlider");
        wait(300);
        const green = dmx(3);

        main.editProject.checked = true;
        board.openItemMenu(board.tileAt(0), record);
        waitOpened(board.faderMenu);
        board.tumblerEntry.triggered();
        board.faderMenu.close();
        tryVerify(() => board.tileAt(0) && board.tileAt(0).content
                  && board.tileAt(0).content.control
                  && board.tileAt(0).content.control.objectName === "faderTumbler");
        const tumbler = content(board, 0).control;
        compare(tumbler.count, data.entries);
        // Laid out and drawn, it stays on its entry.
        waitForRendering(tumbler);
        wait(300);
        compare(tumbler.currentIndex, record.to - data.value);
        compare(movedSpy.count, 0, "nothing sent while created");
        compare(faders()[0].value, data.value);
        compare(dmx(3), green);
        verify(boardsFormHandler.saveProject("Switched"));
        const saved = testSupport.readFile(testSupport.showPath() + "boards/projects/Switched.xml");
        verify(saved.indexOf("<Value>" + data.value + "</Value>") >= 0, saved);
        main.editProject.checked = false;
        // Laid out anew at another size, it keeps its entry and sends nothing.
        win.height -= 120;
        waitForRendering(tumbler);
        wait(300);
        compare(tumbler.currentIndex, record.to - data.value);
        compare(movedSpy.count, 0, "nothing sent by a new layout");

        // A turn afterwards sends.
        tumbler.currentIndex = data.turn;
        settle();
        compare(movedSpy.count, 1);
        compare(faders()[0].value, record.to - data.turn);
    }

    // An OS2L "cmd" moves the fader its id names, on the screen too.
    function test_os2lCommand() {
        open([1]);
        const id = boardsFormHandler.addChannelFader(0, 0);
        verify(boardsFormHandler.changeItemId(id, "42"));
        const board = rebuild()[0];
        verify(testSupport.os2lSend("{\"evt\":\"cmd\",\"id\":42,\"param\":40}"));
        tryVerify(() => faders()[0].value === 40, 5000, "the fader moved");
        tryCompare(content(board, 0).control, "value", 40);
    }

    function test_editModeGates() {
        open([1]);
        boardsFormHandler.addDimmerFader(0, 0);
        const board = rebuild()[0];
        const tile = board.tileAt(0);
        const slider = content(board, 0).control;
        verify(slider.enabled, "controls work outside edit mode");
        mouseClick(tile, tile.width - 5, 5, Qt.RightButton);
        verify(!board.faderMenu.visible, "no menu outside edit mode");
        mousePress(tile, 5, tile.height - 5);
        wait(1000);
        mouseRelease(tile, 5, tile.height - 5);
        verify(!board.faderMenu.visible, "no press-and-hold menu outside edit mode");

        main.editProject.checked = true;
        verify(!slider.enabled, "controls off in edit mode");
        mouseClick(tile, tile.width / 2, tile.height / 2, Qt.RightButton);
        waitOpened(board.faderMenu);
        compare(board.faderMenu.faderData.id, faders()[0].id);
        board.faderMenu.close();
        waitClosed(board.faderMenu);
        compare(movedSpy.count, 0, "no value sent by clicks in edit mode");
    }

    // ---- Faders: menus ----

    function test_faderMenu_data() {
        return [
            { tag: "DIMMER", type: 0, channels: true, speed: false },
            { tag: "SPEED", type: 1, channels: false, speed: true },
            { tag: "CHANNEL", type: 2, channels: true, speed: false }
        ];
    }

    function test_faderMenu(data) {
        open([1]);
        const board = rebuild()[0];
        main.editProject.checked = true;
        const menu = board.faderMenu;
        menu.faderData = { "id": "x", "type": data.type };
        menu.popup(board, 0, 0);
        waitOpened(menu);
        compare(menu.channelsEntry.visible, data.channels);
        compare(menu.addSelectedEntry.visible, data.speed);
        compare(menu.linkedEntry.visible, data.speed);
        compare(menu.channelsEntry.height > 0, data.channels, "hidden entries take no room");
        verify(menu.settingsEntry.visible && menu.triggersEntry.visible
               && menu.changeBoardEntry.visible && menu.deleteEntry.visible);
        menu.close();
        waitClosed(menu);
    }

    function test_addFaders_data() {
        return [
            { tag: "dimmer", kind: 0, name: "Dimmer 3", type: 0, from: -100, to: 0 },
            { tag: "speed", kind: 1, name: "Speed 3", type: 1, from: -400, to: 400 },
            { tag: "channel", kind: 2, name: "Channel 3", type: 2, from: 0, to: 100 }
        ];
    }

    function test_addFaders(data) {
        open([1]);
        boardsFormHandler.addDimmerFader(0, 0);
        boardsFormHandler.addSpeedFader(0, 0);
        const board = rebuild()[0];
        main.editProject.checked = true;
        // Through the board menu's first entry and the add-fader menu.
        board.boardMenu.popup(board.menu, 0, 0);
        waitOpened(board.boardMenu);
        compare(board.boardMenu.itemAt(0).text, "Add fader");
        board.boardMenu.itemAt(0).triggered();
        waitOpened(board.addFaderMenu);
        const entry = [board.addFaderMenu.dimmerEntry, board.addFaderMenu.speedEntry,
                       board.addFaderMenu.channelEntry][data.kind];
        entry.triggered();
        board.addFaderMenu.close();
        board.boardMenu.close();
        const added = faders()[2];
        compare([added.name, added.type, added.from, added.to],
                [data.name, data.type, data.from, data.to]);
        tryCompare(board.grid, "count", 3);
        verify(main.toBeSaved);
    }

    // A SPEED fader's buttons follow it; deleting it frees them.
    function test_deleteSpeedFader() {
        open([0, 1]);
        generatorFormHandler.newProject();
        testSupport.makeFolder(generatorFormHandler.getPathProjects());
        verify(generatorFormHandler.saveProject("Sweep"));
        const button = boardsFormHandler.addGeneratorButton(0, 0, "Sweep");
        const fader = boardsFormHandler.addSpeedFader(0, 1);
        const board = rebuild()[1];
        boardsFormHandler.selectItem(button, true);
        board.addSelectedButtons(faders(1)[0]);
        compare(boardsFormHandler.getItemLinkedList(fader).length, 1);
        verify(boardsFormHandler.saveProject("Speed"));
        const file = boardsFormHandler.getPathProjects() + "Speed.xml";
        verify(testSupport.readFile(file).indexOf("<MasterSpeed>" + fader + "</MasterSpeed>") >= 0);

        board.askDeleteFader(faders(1)[0]);
        waitOpened(board.deleteFaderRequester);
        compare(board.deleteFaderRequester.text, "Are you sure you want to delete this fader ?");
        board.deleteFaderRequester.accept();
        waitClosed(board.deleteFaderRequester);
        compare(faders(1).length, 0);
        tryCompare(board.grid, "count", 0);
        verify(boardsFormHandler.saveProject("Speed"));
        verify(testSupport.readFile(file).indexOf("MasterSpeed") < 0, "the buttons are free");
    }

    function test_changeBoard_data() {
        return [
            { tag: "page without boards", boards: 0, moved: false },
            { tag: "faders board", boards: 1, moved: true }
        ];
    }

    // The fader goes to the chosen board; a page without boards offers none.
    function test_changeBoard(data) {
        open([1]);
        boardsFormHandler.addPage();
        for (let i = 0; i < data.boards; ++i)
            boardsFormHandler.addBoard(1, 1);
        boardsFormHandler.addDimmerFader(0, 0);
        const board = rebuild()[0];
        main.editProject.checked = true;
        board.askChangeBoard(faders()[0]);
        const pages = board.targetPagesRequester;
        waitOpened(pages);
        compare(pages.comboBox.model, ["Page 1", "Page 2"]);
        pages.comboBox.currentIndex = 1;
        pages.accept();
        waitClosed(pages);
        const boards = board.targetBoardsRequester;
        waitOpened(boards);
        compare(boards.title, "Boards list");
        compare(boards.comboBox.count, data.boards);
        boards.accept();
        // A move rebuilds the page: the board and its requesters go.
        if (!data.moved)
            waitClosed(boards);
        waitRebuilt();
        compare(faders().length, data.moved ? 0 : 1);
        compare(boardsFormHandler.getFadersList(1, 0).length, data.moved ? 1 : 0);
        compare(main.toBeSaved, data.moved);
    }

    // ---- Fader settings ----

    function openSettings(board, index) {
        main.editProject.checked = true;
        const dialog = board.openSettings(faders()[index]);
        verify(dialog);
        waitOpened(dialog);
        verify(board.tileAt(index).selected, "the fader shows selected");
        return dialog;
    }

    function test_settingsRange_data() {
        return [
            { tag: "speed -400..400", kind: 1, from: -400, to: 400, index: 1,
              text: "From 25% to 400%", applied: [-400, 400] },
            { tag: "speed 0..400", kind: 1, from: 0, to: 400, index: 0,
              text: "From 0% to 400%", applied: [0, 400] },
            { tag: "dimmer -100..100", kind: 0, from: -100, to: 100, index: 1,
              text: "From -100% to +100%", applied: [-100, 100] },
            { tag: "channel", kind: 2, from: 0, to: 100, index: 2, text: "", applied: null }
        ];
    }

    function test_settingsRange(data) {
        open([1]);
        const add = ["addDimmerFader", "addSpeedFader", "addChannelFader"][data.kind];
        const id = boardsFormHandler[add](0, 0);
        boardsFormHandler.setFaderRange(id, data.from, data.to);
        const board = rebuild()[0];
        const dialog = openSettings(board, 0);
        compare(dialog.title, "Fader settings");
        compare(dialog.range.currentIndex, data.index);
        compare(dialog.range.currentText, data.text);
        compare(dialog.faderId.text, id);
        compare(dialog.name.text, faders()[0].name);
        // Another range in between shows that Ok sets it again.
        boardsFormHandler.setFaderRange(id, 1, 2);
        dialog.accept();
        waitClosed(dialog);
        const record = faders()[0];
        compare([record.from, record.to], data.applied || [1, 2]);
        verify(main.toBeSaved);
    }

    function test_settingsApply() {
        open([1]);
        const taken = boardsFormHandler.addChannelFader(0, 0);
        const id = boardsFormHandler.addDimmerFader(0, 0);
        const board = rebuild()[0];
        const dialog = openSettings(board, 1);
        dialog.name.text = "Front";
        dialog.colorChosen("#123456");
        const image = testSupport.showPath() + "pictures/my image#1.svg";
        testSupport.makeFolder(testSupport.showPath() + "pictures");
        verify(testSupport.makeFile(image, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" "
                                    + "height=\"8\"><rect width=\"8\" height=\"8\" fill=\"red\"/></svg>"));
        dialog.imageChosen("file://" + image.replace(/ /g, "%20").replace(/#/g, "%23"),
                           "file://" + testSupport.showPath() + "pictures");
        compare(win.settings.lastImagePath, "file://" + testSupport.showPath() + "pictures");
        dialog.range.currentIndex = 1;
        dialog.faderId.text = taken;
        dialog.accept();
        waitClosed(dialog);
        waitOpened(dialog.idErrorRequester);
        compare(dialog.idErrorRequester.title, "Error");
        compare(dialog.idErrorRequester.text, "Id already exists");
        dialog.idErrorRequester.close();
        waitClosed(dialog.idErrorRequester);
        // Everything else was applied under the old id.
        const record = faders()[1];
        compare(record.id, id);
        compare(record.name, "Front");
        compare(String(record.color), "#123456");
        compare(record.to, 100);
        compare(decodeURIComponent(String(record.image)), "file://" + image);
        compare(board.model[1].name, "Front", "the board is reloaded");
        verify(main.toBeSaved);
    }

    // A file that is not a picture is refused with the message: the fader
    // keeps its picture, the other settings are applied.
    function test_settingsNotAPicture_data() {
        return [{ "tag": "WAV", "file": "a.wav" },
                { "tag": "PNG whose header is whole and body broken", "file": "broken.png" }];
    }

    function test_settingsNotAPicture(data) {
        open([1]);
        const id = boardsFormHandler.addDimmerFader(0, 0);
        const folder = testSupport.makeScratchFolder();
        verify(testSupport.makePicture(folder + "former.png", 8, 8, "PNG"));
        compare(boardsFormHandler.setItemImage(id, "file://" + folder + "former.png"), PictureFile.Accepted);
        if (data.file === "a.wav")
            verify(testSupport.makeSilentWav(folder + data.file, 100));
        else
            verify(testSupport.makePicture(folder + data.file, 30, 20, "broken PNG"));
        const board = rebuild()[0];
        const dialog = openSettings(board, 0);
        compare(dialog.fileDialog.nameFilters[1], "All files (*)");
        dialog.name.text = "Front";
        // The preview is never given a file that is no picture.
        dialog.imageChosen("file://" + folder + data.file, "file://" + folder);
        compare(dialog.previewSource, "");
        dialog.accept();
        waitClosed(dialog);
        waitOpened(dialog.badImageRequester);
        compare(dialog.badImageRequester.title, "Bad image file path");
        compare(dialog.badImageRequester.text, "Please browse the complete image file path from the root");
        dialog.badImageRequester.close();
        waitClosed(dialog.badImageRequester);
        const record = faders()[0];
        compare(record.name, "Front");
        compare(decodeURIComponent(String(record.image)), "file://" + folder + "former.png");
    }

    // A new id reaches OS2L clients and the SPEED fader's buttons.
    function test_settingsNewId() {
        open([0, 1]);
        generatorFormHandler.newProject();
        testSupport.makeFolder(generatorFormHandler.getPathProjects());
        verify(generatorFormHandler.saveProject("Sweep"));
        const button = boardsFormHandler.addGeneratorButton(0, 0, "Sweep");
        const fader = boardsFormHandler.addSpeedFader(0, 1);
        const board = rebuild()[1];
        boardsFormHandler.selectItem(button, true);
        board.addSelectedButtons(faders(1)[0]);
        main.editProject.checked = true;
        const dialog = board.openSettings(faders(1)[0]);
        waitOpened(dialog);
        dialog.faderId.text = "42";
        dialog.accept();
        waitClosed(dialog);
        compare(faders(1)[0].id, "42");
        verify(testSupport.os2lSend("{\"evt\":\"cmd\",\"id\":42,\"param\":75}"));
        tryVerify(() => faders(1)[0].value === 200, 5000, "the fader moved");
        verify(boardsFormHandler.saveProject("Speed"));
        const text = testSupport.readFile(boardsFormHandler.getPathProjects() + "Speed.xml");
        verify(text.indexOf("<MasterSpeed>42</MasterSpeed>") >= 0, "the button follows the new id");
        verify(fader !== "42");
    }

    // ---- Fader channels ----

    function openChannels(board, index) {
        main.editProject.checked = true;
        const dialog = board.openChannels(faders()[index]);
        verify(dialog);
        waitOpened(dialog);
        return dialog;
    }

    function light(dialog, row) {
        const item = dialog.fixturesList.itemAtIndex(row);
        verify(item, "fixture row " + row);
        return findChild(item, "fixtureLight").source.toString();
    }

    function channelTypes(dialog) {
        return dialog.channelsList.model.map(c => c.type);
    }

    function test_channelsList_data() {
        return [
            { tag: "dimmer", kind: 0, head: ["dimmer"] },
            { tag: "channel", kind: 2, head: ["pan", "pan_fine", "tilt", "tilt_fine", "dimmer"] }
        ];
    }

    function test_channelsList(data) {
        open([1], true);
        const add = data.kind === 0 ? "addDimmerFader" : "addChannelFader";
        boardsFormHandler[add](0, 0);
        const board = rebuild()[0];
        const dialog = openChannels(board, 0);
        compare(dialog.title, "Select fixtures channels");
        compare(dialog.fixturesList.count, 2);
        compare(dialog.fixturesList.currentIndex, 0);
        dialog.fixturesList.currentIndex = 1;
        compare(channelTypes(dialog), data.head);
        dialog.close();
        waitClosed(dialog);
    }

    function test_channelsLight() {
        open([1], true);
        const id = boardsFormHandler.addChannelFader(0, 0);
        const board = rebuild()[0];
        const dialog = openChannels(board, 0);
        compare(channelTypes(dialog), ["dimmer", "red", "green", "blue"]);
        compare(light(dialog, 0), "");
        tryVerify(() => dialog.channelsList.itemAtIndex(1) !== null);
        let box = findChild(dialog.channelsList.itemAtIndex(1), "channelBox");
        mouseClick(box);
        verify(boardsFormHandler.getFaderFixtureChannel(id, "101", dialog.channelsList.model[1].name));
        compare(light(dialog, 0), "qrc:/GFX/Icons/green_light", "ticking lights the fixture");
        verify(main.toBeSaved);
        mouseClick(box);
        compare(light(dialog, 0), "", "its last channel unticked, the light goes off");

        // The fader drives what was ticked: green at 80 gives 204.
        mouseClick(findChild(dialog.channelsList.itemAtIndex(2), "channelBox"));
        dialog.close();
        waitClosed(dialog);
        appFormHandler.setStreamDMX("Boards", true);
        boardsFormHandler.setFaderValue(id, 80);
        tryVerify(() => dmx(3) === 204, 5000, "green at 80%");
        compare(dmx(2), 0, "red untouched");
    }
}
