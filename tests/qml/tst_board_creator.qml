import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "CreatorShow.js" as Show

// The board creator dialog on the real main window, boards handler and
// creators, over a small show.
MainWindowCase {
    id: testCase

    name: "BoardCreator"

    property var boards: null
    property var creator: null

    // The window on the boards screen with a new project of two pages, the
    // second current, and the show's groups.
    function setUp() {
        start({ "tab": 5, "menu": 5 });
        boards = win.boardsMain;
        const groups = Show.write(testSupport);
        verify(groups, "the show is written");
        win.fixturesMain.init();
        for (const name in groups) {
            groupsFormHandler.addGroup(name);
            groupsFormHandler.saveGroup(name, groups[name]);
        }
        compare(groupsFormHandler.getGroupsList(), Show.groupNames);
        // Each test starts with an empty projects folder.
        const projects = generatorFormHandler.getPathProjects();
        testSupport.removeAll(projects);
        testSupport.removeAll(projects.replace(/\/$/, ""));
        verify(testSupport.makeFolder(projects));
        boardsFormHandler.newProject();
        boardsFormHandler.addPage();
        boards.fillPagesList(1);
        waitRebuilt();
        boards.saveProject.toBeSaved = false;
    }

    function tearDown() {
        creator = null;
        boards = null;
        stop();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function waitRebuilt() {
        tryVerify(() => !boards.timerRefreshBoardsCall.running
                  && !boards.timerRefreshPageBoardsCall.running);
        tryVerify(() => !win.busyIndicatorPopup.visible);
    }

    // Opens the creator as the boards screen does, for `page`, on `tab`.
    function openCreator(page, tab) {
        const loader = win.dialogFormLoader;
        loader.source = "";
        loader.source = "qrc:/Forms/Boards/CreatorMain.qml";
        creator = loader.item;
        verify(creator, "the creator loads");
        creator.parent = loader.parent;
        creator.page = page;
        creator.open();
        waitOpened(creator);
        tryVerify(() => !creator.creatorScenes.timerDisableChannels.running,
                  5000, "the families are enabled once the rows exist");
        creator.tabBar.currentIndex = tab || 0;
        return creator;
    }

    // The user's choice of entry `index` in a combo.
    function choose(combo, index) {
        combo.currentIndex = index;
        combo.activated(index);
    }

    function boardsOf(page) {
        return boardsFormHandler.getBoardsList(page);
    }

    function familiesEnabled(tab) {
        const list = tab.channels;
        const states = [];
        for (let i = 0; i < 3; ++i) {
            verify(list.itemAtIndex(i), "family row " + i);
            states.push(list.itemAtIndex(i).enabled);
        }
        return states;
    }

    // A click on a control of a tab, scrolled into view first.
    function clickIn(tab, control) {
        const flick = tab.scrollView.contentItem;
        const y = control.mapToItem(flick.contentItem, 0, 0).y;
        if (y < flick.contentY || y + control.height > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(y + control.height - flick.height,
                                                  flick.contentHeight - flick.height));
        waitForRendering(control);
        mouseClick(control);
    }

    function levelRow(tab, index) {
        tryVerify(() => !isPolishScheduled(tab.levelsList));
        const row = tab.levelsList.itemAtIndex(index);
        verify(row, "level row " + index);
        return row;
    }

    function levelRows(tab) {
        const rows = [];
        for (let i = 0; i < tab.levelsList.count; ++i)
            rows.push([levelRow(tab, i).text, levelRow(tab, i).checked]);
        return rows;
    }

    // A click on Generate, the busy popup up until the message shows.
    function generate(tab, text) {
        clickIn(tab, tab.generate);
        verify(win.busyIndicatorPopup.visible, "the busy popup opens before the call");
        verify(tab.timerGenerateCall.running);
        waitOpened(tab.message);
        compare(tab.message.title, "Message");
        compare(tab.message.text, text);
        verify(!win.busyIndicatorPopup.visible || boards.timerRefreshBoardsCall.running,
               "the creator's part of the busy popup is over");
        tab.message.accept();
        waitClosed(tab.message);
        waitRebuilt();
        verify(creator.visible, "the creator stays open for the next board");
    }

    function test_dialog() {
        openCreator(1);
        compare(creator.title, "Board creator");
        verify(creator.modal);
        verify(creator.clip);
        compare(creator.width, Math.min(creator.parent.width * 0.95, 1024));
        compare(creator.height, Math.min(creator.parent.height * 0.95, 768));
        compare(creator.page, 1);
        const texts = [];
        for (let i = 0; i < creator.tabBar.count; ++i)
            texts.push(creator.tabBar.itemAt(i).text);
        compare(texts, ["Scenes", "Presets", "Master dimmer faders"]);
        for (let i = 2; i >= 0; --i) {
            mouseClick(creator.tabBar.itemAt(i));
            compare(creator.stack.currentIndex, i, "the stack follows the tab bar");
        }
        const close = creator.standardButton(Dialog.Close);
        verify(close, "the single Close button");
        verify(!creator.standardButton(Dialog.Ok));
        mouseClick(close);
        waitClosed(creator);
        compare(boardsOf(1).length, 0, "nothing made");
        verify(!boards.saveProject.toBeSaved);
    }

    function test_families_data() {
        return [
            { tag: "scanners", group: 3, enabled: [true, false, false] },
            { tag: "RGB pars", group: 2, enabled: [false, false, true] },
            { tag: "moving heads", group: 0, enabled: [true, true, false] },
            { tag: "none of them", group: 1, enabled: [false, false, false] },
            { tag: "no patched fixture", group: 4, enabled: [false, false, false] }
        ];
    }

    // The families a group allows; a disabled current row generates nothing.
    function test_families(data) {
        openCreator(1);
        const scenes = creator.creatorScenes;
        compare(scenes.groups.currentText, "Heads", "the first group is current");
        compare(scenes.channels.currentIndex, 0, "the first row is current");
        compare(familiesEnabled(scenes), [true, true, false]);
        compare([scenes.shutter.checked, scenes.dimmer.checked, scenes.iris.checked],
                [false, false, false]);
        compare(scenes.boardName.text, "");

        choose(scenes.groups, data.group);
        compare(familiesEnabled(scenes), data.enabled);
        compare(scenes.channels.currentIndex, 0, "a group choice leaves the current row");
        for (let row = 0; row < 3; ++row) {
            const radio = scenes.channels.itemAtIndex(row).children[0];
            if (data.enabled[row]) {
                // A click on the radio button makes its row current.
                scenes.channels.currentIndex = (row + 1) % 3;
                clickIn(scenes, radio);
                compare(scenes.channels.currentIndex, row);
                verify(radio.checked);
            } else {
                verify(!radio.enabled);
                scenes.channels.currentIndex = row;
                verify(radio.checked, "a disabled row can stay current");
                clickIn(scenes, scenes.generate);
                verify(!win.busyIndicatorPopup.visible, "no popup for a disabled family");
                verify(!scenes.timerGenerateCall.running);
            }
        }
        wait(150);
        verify(!scenes.message.visible);
        compare(boardsOf(1).length, 0, "no creator was called");
    }

    // "Shutter on" is disabled while "shutter" is current, and still passed.
    function test_shutterSwitch() {
        openCreator(1);
        const scenes = creator.creatorScenes;
        clickIn(scenes, scenes.shutter);
        verify(scenes.shutter.checked);
        verify(scenes.shutter.enabled);
        clickIn(scenes, scenes.channels.itemAtIndex(1).children[0]);
        compare(scenes.channels.currentIndex, 1);
        verify(!scenes.shutter.enabled);
        clickIn(scenes, scenes.dimmer);
        compare(scenes.creatorArguments(),
                [1, "", "Heads", 1, true, true, false]);
        generate(scenes, "Scenes board created");
        compare(boardsOf(1).length, 1);
        compare(boardsOf(1)[0].name, "Shutter_Heads");
    }

    // Another group or channel refills the channel combo and the levels.
    function test_presetsFilling() {
        openCreator(1, 1);
        const presets = creator.creatorPresets;
        const heads = boardsFormHandler.boardCreatorGetChannelsOrLevels("Heads", true);
        const shutter = heads.indexOf("shutter");
        verify(shutter >= 0, heads);
        verify(heads.slice(0, shutter).every(name => name === ""),
               "no channel with levels before the shutter");
        compare(presets.groups.currentText, "Heads");
        compare(presets.channels.model, heads);
        compare(presets.channels.currentIndex, shutter);
        compare(levelRows(presets), [["closed", true], ["open", true], ["strobe", true]]);
        clickIn(presets, levelRow(presets, 1));
        compare(levelRows(presets), [["closed", true], ["open", false], ["strobe", true]]);

        // Another channel refills only the levels.
        const dimmer = heads.indexOf("dimmer");
        verify(dimmer > shutter, heads);
        choose(presets.channels, dimmer);
        compare(levelRows(presets), [["full", true]]);
        compare(presets.groups.currentText, "Heads");
        compare(presets.channels.model, heads);
        clickIn(presets, levelRow(presets, 0));
        compare(levelRows(presets), [["full", false]]);

        // Another group: its first channel with levels, every level ticked.
        choose(presets.groups, 1);
        compare(presets.channels.model, ["dimmer"]);
        compare(presets.channels.currentIndex, 0);
        compare(levelRows(presets), [["off", true], ["on", true]]);
        choose(presets.groups, 0);
        compare(presets.channels.currentIndex, shutter);
        compare(levelRows(presets), [["closed", true], ["open", true], ["strobe", true]],
                "every level ticked again");

        // A group without levels: every entry empty, the levels list empty.
        choose(presets.groups, 3);
        verify(presets.channels.model.every(name => name === ""), presets.channels.model);
        compare(presets.levelsList.count, 0);
    }

    function test_presetsLevelsPassed_data() {
        return [
            { tag: "all", untick: [], passed: ["0", "1", "2"] },
            { tag: "first and last", untick: [1], passed: ["0", "2"] },
            { tag: "last only", untick: [0, 1], passed: ["2"] },
            { tag: "none", untick: [0, 1, 2], passed: [] }
        ];
    }

    function test_presetsLevelsPassed(data) {
        openCreator(1, 1);
        const presets = creator.creatorPresets;
        for (const row of data.untick)
            clickIn(presets, levelRow(presets, row));
        presets.boardName.text = "Strobes";
        const args = presets.creatorArguments();
        compare(args.slice(0, 4), [1, "Strobes", "Heads", presets.channels.currentIndex]);
        compare(args[4], data.passed);
        generate(presets, "Presets board created");
        compare(boardsOf(1).length, 1);
        compare(boardsOf(1)[0].name, "BC_Strobes");
        compare(boards.boardsItems.length, 1, "the page is rebuilt");
        compare(boards.boardsItems[0].name, "BC_Strobes");
        verify(boards.saveProject.toBeSaved);
    }

    function test_masterDimmersGroupsPassed_data() {
        return [
            { tag: "all", untick: [], passed: Show.groupNames },
            { tag: "some", untick: [0, 3], passed: ["Lamps", "Pars", "Unpatched"] },
            { tag: "none", untick: [0, 1, 2, 3, 4], passed: [] }
        ];
    }

    function test_masterDimmersGroupsPassed(data) {
        openCreator(1, 2);
        const dimmers = creator.creatorMasterDimmers;
        compare(dimmers.groupsList.count, Show.groupNames.length);
        for (let i = 0; i < dimmers.groupsList.count; ++i) {
            compare(dimmers.groupsList.itemAtIndex(i).text, Show.groupNames[i]);
            verify(dimmers.groupsList.itemAtIndex(i).checked, "ticked at start");
        }
        for (const row of data.untick)
            clickIn(dimmers, dimmers.groupsList.itemAtIndex(row));
        compare(dimmers.creatorArguments(), [1, "", data.passed]);
        generate(dimmers, "Master dimmer faders board created");
        compare(boardsOf(1).length, 1);
        compare(boardsOf(1)[0].name, "BC_Master_Dimmer_Faders");
        compare(boardsOf(1)[0].model.length, data.passed.length);
    }

    // Each tab's outcome: its text; a success rebuilds the page and marks
    // unsaved, a failure that made nothing changes neither.
    function test_outcomes_data() {
        return [
            { tag: "Scenes", tab: 0, group: 3, success: "Scenes board created",
              failure: "Error creating Scenes board", board: "Pan/Tilt_Scanners" },
            { tag: "Presets", tab: 1, group: 0, success: "Presets board created",
              failure: "Error creating Presets board", board: "BC_Preset_Heads" },
            { tag: "Master dimmer faders", tab: 2, success: "Master dimmer faders board created",
              failure: "Error creating Master dimmer faders board",
              board: "BC_Master_Dimmer_Faders" }
        ];
    }

    function test_outcomes(data) {
        openCreator(1, data.tab);
        const tab = [creator.creatorScenes, creator.creatorPresets,
                     creator.creatorMasterDimmers][data.tab];
        if (data.group !== undefined) {
            choose(tab.groups, data.group);
            compare(tab.groups.currentText, tab.groups.model[data.group]);
        }

        // A failure first: the dialog's page does not exist.
        creator.page = 7;
        generate(tab, data.failure);
        compare(boardsOf(1).length, 0);
        verify(!boards.saveProject.toBeSaved, "a failure that made nothing leaves the mark");

        // Then a success on the page, the board name left empty.
        creator.page = 1;
        compare(tab.creatorArguments()[1], "");
        generate(tab, data.success);
        compare(boardsOf(1).length, 1);
        compare(boardsOf(1)[0].name, data.board);
        compare(boardsOf(0).length, 0, "only the dialog's page has the board");
        compare(boards.boardsItems.length, 1, "the page is rebuilt with the board");
        compare(boards.boardsItems[0].name, data.board);
        verify(boards.saveProject.toBeSaved);

        // The dialog makes the next board, once for requests close together;
        // Close ends it.
        tab.generateBoard();
        tab.generateBoard();
        waitOpened(tab.message);
        tab.message.accept();
        waitClosed(tab.message);
        waitRebuilt();
        compare(boardsOf(1).length, 2, "one board for both requests");
        compare(boards.boardsItems.length, 2);
        mouseClick(creator.standardButton(Dialog.Close));
        waitClosed(creator);
    }

    // A group without patched fixture leaves an empty board that shows only
    // at the next rebuild.
    function test_presetsUnpatchedGroup() {
        openCreator(1, 1);
        const presets = creator.creatorPresets;
        choose(presets.groups, 4);
        compare(presets.groups.currentText, "Unpatched");
        generate(presets, "Error creating Presets board");
        compare(boardsOf(1).length, 1, "the creator added its board");
        compare(boardsOf(1)[0].model.length, 0);
        compare(boards.boardsItems.length, 0, "the page is not rebuilt");
        verify(!boards.saveProject.toBeSaved);
        boards.refreshBoards();
        waitRebuilt();
        compare(boards.boardsItems.length, 1, "the empty board shows at the next rebuild");
    }

    // Projects that cannot be written. When the creator made its buttons all
    // the same, the board shows and the project is marked unsaved (a close
    // would drop them without a question); when it could make none, the
    // empty board waits for the next rebuild like any other failure.
    function test_scenesUnwritableProjects_data() {
        return [
            { tag: "one project's file taken by a folder", buttons: 12 },
            { tag: "the projects folder a plain file", buttons: 0 }
        ];
    }

    function test_scenesUnwritableProjects(data) {
        const projects = generatorFormHandler.getPathProjects();
        if (data.buttons > 0) {
            verify(testSupport.makeFolder(projects + "BC_XY_triangles_Heads.xml"));
        } else {
            verify(testSupport.removeAll(projects));
            verify(testSupport.makeFile(projects.replace(/\/$/, ""), "not a folder"));
        }
        openCreator(1);
        generate(creator.creatorScenes, "Error creating Scenes board");
        compare(boardsOf(1).length, 1);
        compare(boardsOf(1)[0].name, "Pan/Tilt_Heads");
        compare(boardsOf(1)[0].model.length, data.buttons);
        compare(boards.boardsItems.length, data.buttons > 0 ? 1 : 0, "rebuilt with buttons only");
        compare(boards.saveProject.toBeSaved, data.buttons > 0);
        if (data.buttons > 0)
            compare(boards.boardsItems[0].model.length, data.buttons);
    }

    // A group removed after the tab was filled: nothing made.
    function test_groupRemoved_data() {
        return [{ tag: "Scenes", tab: 0, text: "Error creating Scenes board" },
                { tag: "Presets", tab: 1, text: "Error creating Presets board" }];
    }

    function test_groupRemoved(data) {
        openCreator(1, data.tab);
        const tab = data.tab === 0 ? creator.creatorScenes : creator.creatorPresets;
        groupsFormHandler.delGroup("Heads");
        generate(tab, data.text);
        compare(boardsOf(1).length, 0);
        compare(boards.boardsItems.length, 0);
        verify(!boards.saveProject.toBeSaved);
    }

    // From the tab to the board on the page the dialog was opened for.
    function test_endToEnd() {
        openCreator(1);
        const scenes = creator.creatorScenes;
        clickIn(scenes, scenes.dimmer);
        verify(scenes.dimmer.checked);
        generate(scenes, "Scenes board created");
        const made = boardsOf(1);
        compare(made.length, 1);
        compare(made[0].name, "Pan/Tilt_Heads");
        verify(made[0].solo);
        compare(made[0].maxItemsInLine, 4);
        compare(made[0].model.length, 12);
        compare(boards.boardsItems.length, 1);
        compare(boards.boardsItems[0].name, "Pan/Tilt_Heads");
        compare(boards.boardsItems[0].maxItemsInLine, 4);
        compare(boards.boardsItems[0].model.length, 12);
        compare(boards.pagesList.currentIndex, 1);
        compare(boardsOf(0).length, 0);
    }
}
