import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The generator screen on the real main window and handlers, over a show of
// three moving heads and an RGB par.
MainWindowCase {
    id: testCase

    name: "Generator"

    // The patched fixtures' Ids, in patch order.
    property var ids: []
    property var page: null

    SignalSpy {
        id: rowSpy

        target: page ? page.generatorFixtures : null
        signalName: "currentRowChanged"
    }

    SignalSpy {
        id: drawSpy

        target: generatorFormHandler
        signalName: "drawPlayTime"
    }

    function patch(name, brand, category, model, mode) {
        fixturesFormHandler.addFixture(name);
        const list = fixturesFormHandler.getFixturesList();
        fixturesFormHandler.setCurrentFixture(list.length - 1);
        fixturesFormHandler.importFixtureModel(brand, category, model);
        fixturesFormHandler.setModel(model, mode);
        return list[list.length - 1].id;
    }

    function initTestCase() {
        ids = [patch("Spot 1", "Kestrel Stage", "Moving heads", "Kestrel Spot 150", "14ch"),
               patch("Spot 2", "Kestrel Stage", "Moving heads", "Kestrel Spot 150", "14ch"),
               patch("Spot 3", "Kestrel Stage", "Moving heads", "Kestrel Spot 150", "14ch"),
               patch("Par", "Brightvale", "Pars", "Brightvale Par RGB", "3ch")];
    }

    // The window on the generator page with an empty project.
    function open() {
        generatorFormHandler.stop();
        generatorFormHandler.init();
        start({ "tab": 4, "menu": 4 });
        page = win.generatorMain;
        return page;
    }

    // The page with the four fixtures, the plan closed, on the Fx tab (the
    // plan opening on an empty project shows the Fixtures tab).
    function openWithFixtures() {
        open();
        waitOpened(win.twoDViewPopup);
        compare(page.tabBar.currentIndex, 1);
        page.createSelectedFixtures(ids);
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        page.tabBar.currentIndex = 0;
        tryVerify(() => Math.abs(page.generatorFX.mapToItem(page.swipeView, 0, 0).x) < 1);
        page.forceActiveFocus();
        return page;
    }

    function tearDown() {
        generatorFormHandler.stop();
        page = null;
        stop();
        for (const module of modules) {
            appFormHandler.setStream3D(module, false);
            appFormHandler.setStreamDMX(module, false);
            appFormHandler.setShowBeams(module, false);
        }
        testSupport.clearSettings();
        testSupport.clearRecordings();
        testSupport.makeFolder(generatorFormHandler.getPathProjects());
    }

    function channelIndex(name) {
        const list = generatorFormHandler.getChannelsList();
        for (let i = 0; i < list.length; ++i) {
            if (list[i].name === name)
                return i;
        }
        fail("no channel " + name);
    }

    function chooseChannel(name) {
        page.channelsComboBox.currentIndex = channelIndex(name);
        return page.channelsComboBox.currentIndex;
    }

    function pointCount(channel) {
        return generatorFormHandler.getChannelPointsStringList(channel).length;
    }

    // The entry of a menu with this text.
    function entry(menu, text) {
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i);
            if (item && item.text === text)
                return item;
        }
        fail("no entry " + text);
    }

    function trigger(menu, text) {
        waitOpened(menu);
        const item = entry(menu, text);
        verify(item.enabled, text + " is enabled");
        mouseClick(item);
        waitClosed(menu);
    }

    function accept(dialog) {
        waitOpened(dialog);
        dialog.accept();
        waitClosed(dialog);
    }

    // ---- Enabling and the 2D plan ----

    function test_projectWithoutFixtures() {
        open();
        waitOpened(win.twoDViewPopup);
        compare(page.name, "Generator");
        compare(win.stackLayout.children[4], page);
        const needFixtures = [page.saveButton, page.durationField.parent, page.durationLabel,
                              page.playButton, page.stopButton, page.channelRow, page.tabBar,
                              page.swipeView];
        for (const control of needFixtures)
            verify(!control.enabled, "disabled without fixtures");
        verify(page.newButton.enabled && page.openButton.enabled);
        compare(page.generatorFixtures.fixturesList.count, 0);

        page.createSelectedFixtures(ids);
        compare(page.generatorFixtures.fixturesList.count, 4);
        for (const control of needFixtures)
            verify(control.enabled, "enabled with fixtures");
        compare(page.channelsComboBox.count, generatorFormHandler.getChannelsList().length);
        verify(page.channelsComboBox.count > 0);
        compare(page.toBeSaved, false, "choosing fixtures is no edit");

        // Shown again, the plan stays closed and shows the project's fixtures.
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        win.twoDView.selectFixtures([]);
        keyClick(Qt.Key_F2);
        compare(currentPage(), 1);
        keyClick(Qt.Key_F6);
        compare(currentPage(), 4);
        wait(300);
        verify(!win.twoDViewPopup.visible);
        compare(win.twoDView.selectedFixturesIds, ids);
    }

    function test_emptySelectionQuestion_data() {
        return [
            { "tag": "No empties the project", "unsaved": true, "answer": Dialog.No,
              "fixtures": 0, "toBeSaved": false },
            { "tag": "Yes keeps it", "unsaved": true, "answer": Dialog.Yes, "fixtures": 4,
              "toBeSaved": true },
            { "tag": "nothing unsaved", "unsaved": false, "fixtures": 0, "toBeSaved": false }
        ];
    }

    function test_emptySelectionQuestion(data) {
        openWithFixtures();
        page.toBeSaved = data.unsaved;
        win.twoDView.selectedFixturesIds = [];
        win.twoDView.updateFixtureSelection();
        if (data.unsaved) {
            const question = page.messageNotSaved;
            compare(question.title, "Warning");
            compare(question.text, "Current Generator project is not saved, do to want to save ?");
            answer(question, data.answer);
        } else {
            verify(!page.messageNotSaved.visible);
        }
        compare(generatorFormHandler.getFixturesIds().length, data.fixtures);
        compare(page.generatorFixtures.fixturesList.count, data.fixtures);
        compare(page.toBeSaved, data.toBeSaved);
    }

    // ---- Files ----

    function test_openAndSave() {
        openWithFixtures();
        const colour = channelIndex("color_wheel");
        const prism = channelIndex("prism");
        generatorFormHandler.selectChannel(prism, true);
        generatorFormHandler.selectChannel(colour, true);
        generatorFormHandler.setProjectDuration(7000);
        verify(generatorFormHandler.saveProject("Sweep"));

        open();
        waitOpened(win.twoDViewPopup);
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        mouseClick(page.openButton);
        const requester = page.fileRequester;
        waitOpened(requester);
        compare(requester.title, "Open Generator project");
        const names = requester.entries.map(entry => entry.name);
        verify(names.indexOf("Sweep") >= 0, names);
        requester.filesList.currentIndex = names.indexOf("Sweep");
        accept(requester);

        compare(win.titleLabel.text, appFormHandler.getLightShowName() + " - Sweep");
        compare(page.channelsComboBox.currentIndex, colour, "the first channel with Selected");
        compare(page.channelSwitch.checked, true);
        compare(page.durationField.text, "7");
        compare(page.generatorFixtures.fixturesList.count, 4);
        compare(win.twoDView.selectedFixturesIds, ids);
        compare(page.toBeSaved, false);

        // Save offers the project's name, with no entry of the list chosen.
        page.toBeSaved = true;
        mouseClick(page.saveButton);
        waitOpened(requester);
        compare(requester.title, "Save Generator project");
        compare(requester.filesList.currentIndex, -1);
        compare(requester.fileName, "Sweep");
        requester.fileName = "Sweep 2";
        accept(requester);
        compare(page.toBeSaved, false);
        verify(testSupport.exists(generatorFormHandler.getPathProjects() + "Sweep 2.xml"));
        compare(win.titleLabel.text, appFormHandler.getLightShowName() + " - Sweep 2");
    }

    // A save that fails leaves the changes marked (the handler reports it).
    function test_failedSaveKeepsTheMark() {
        openWithFixtures();
        page.toBeSaved = true;
        const folder = generatorFormHandler.getPathProjects();
        verify(testSupport.removeAll(folder));
        page.projectSave("Lost");
        compare(page.toBeSaved, true);
        compare(win.titleLabel.text, appFormHandler.getLightShowName() + " - Lost");
        verify(testSupport.makeFolder(folder));
        page.projectSave("Kept");
        compare(page.toBeSaved, false);
    }

    // A failed open leaves the project as it was and reports nothing.
    function test_failedOpen() {
        openWithFixtures();
        verify(testSupport.makeFile(generatorFormHandler.getPathProjects() + "Broken.xml", "<Gen"));
        page.projectOpen("Broken");
        compare(generatorFormHandler.getFixturesIds(), ids);
        compare(page.generatorFixtures.fixturesList.count, 4);
        verify(!page.messageNotSaved.visible);
    }

    function test_duration_data() {
        return [
            { "tag": "32.3 s", "text": "32.3", "duration": 32300 },
            { "tag": "1 s", "text": "1", "duration": 1000 },
            { "tag": "999 s", "text": "999", "duration": 999000 }
        ];
    }

    function test_duration(data) {
        openWithFixtures();
        const field = page.durationField;
        field.forceActiveFocus();
        field.text = data.text;
        keyClick(Qt.Key_Return);
        compare(generatorFormHandler.getProjectData().duration, data.duration);
        compare(page.toBeSaved, true);
        verify(!field.activeFocus, "the field lets go of the keys");
    }

    function test_durationRejectsOtherInput() {
        openWithFixtures();
        const field = page.durationField;
        field.forceActiveFocus();
        field.text = "0";
        keyClick(Qt.Key_Return);
        compare(generatorFormHandler.getProjectData().duration, 5000);
        compare(page.toBeSaved, false);
    }

    function test_durationTypedWithoutReturnIsAskedAbout_data() {
        return [
            { "tag": "then F3", "way": "F3" },
            { "tag": "then the window's close", "way": "close" }
        ];
    }

    // A duration typed and left without Return counts as an edit when the
    // show is to change or the window to close: the question opens before
    // anything goes, and its No goes on.
    function test_durationTypedWithoutReturnIsAskedAbout(data) {
        openWithFixtures();
        const field = page.durationField;
        field.forceActiveFocus();
        field.selectAll();
        keyClick(Qt.Key_7);
        verify(field.activeFocus);
        verify(!page.toBeSaved);
        if (data.way === "F3")
            keyClick(Qt.Key_F3);
        else
            win.close();
        waitOpened(page.messageNotSaved);
        compare(generatorFormHandler.getProjectData().duration, 7000);
        verify(page.toBeSaved);
        verify(win.visible);
        verify(!String(win.dialogFormLoader.source).endsWith("/Forms/LightShows.qml"),
               "no light-show manager yet");
        answer(page.messageNotSaved, Dialog.No);
        if (data.way === "F3") {
            verify(String(win.dialogFormLoader.source).endsWith("/Forms/LightShows.qml"));
            waitOpened(win.dialogFormLoader.item);
        } else {
            tryCompare(win, "visible", false);
        }
    }

    // ---- Play, pause and stop ----

    function test_playPauseStop_data() {
        return [
            { "tag": "play", "presses": ["play"], "pause": true, "icon": "pause", "checked": true },
            { "tag": "play, pause", "presses": ["play", "play"], "pause": false, "icon": "play",
              "checked": true },
            { "tag": "play, stop", "presses": ["play", "stop"], "pause": false, "icon": "play",
              "checked": false },
            { "tag": "play, pause, play", "presses": ["play", "play", "play"], "pause": true,
              "icon": "pause", "checked": true }
        ];
    }

    function test_playPauseStop(data) {
        openWithFixtures();
        for (const press of data.presses)
            mouseClick(press === "play" ? page.playButton : page.stopButton);
        compare(page.playButton.pause, data.pause);
        compare(String(page.playButton.icon.source), "qrc:/GFX/Icons/" + data.icon);
        compare(page.playButton.checked, data.checked);
        compare(page.toBeSaved, false);
    }

    function test_spaceKey() {
        open();
        waitOpened(win.twoDViewPopup);
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        page.forceActiveFocus();
        keyClick(Qt.Key_Space);
        compare(page.playButton.pause, false, "no fixtures: Space does nothing");

        page.createSelectedFixtures(ids);
        page.forceActiveFocus();
        keyClick(Qt.Key_Space);
        compare(page.playButton.pause, true);
        keyClick(Qt.Key_Space);
        compare(page.playButton.pause, false);
        // Other keys still reach the window's keys.
        keyClick(Qt.Key_F5);
        compare(currentPage(), 3);
    }

    function test_leavingKeepsPlaying() {
        openWithFixtures();
        const dimmer = chooseChannel("dimmer");
        generatorFormHandler.selectChannel(dimmer, true);
        clickSwitch(win.beamsSwitch);
        verify(appFormHandler.showBeams("Generator"));
        compare(page.memoShowBeams, true);
        // With Beams on the generator steps and repaints without Play; only
        // Play moves its time on.
        const stepped = drawSpy.count;
        tryVerify(() => drawSpy.count >= stepped + 3, 5000, "the beams' steps");
        compare(testSupport.generatorPlayTime(), 0);
        mouseClick(page.playButton);

        keyClick(Qt.Key_F2);
        compare(currentPage(), 1);
        verify(!appFormHandler.showBeams("Generator"), "the beams go off");
        const count = drawSpy.count;
        const time = testSupport.generatorPlayTime();
        tryVerify(() => drawSpy.count >= count + 3, 5000, "the play steps go on");
        tryVerify(() => testSupport.generatorPlayTime() >= time + 150, 5000, "the play time goes on");
        compare(page.playButton.pause, true);

        keyClick(Qt.Key_F6);
        verify(appFormHandler.showBeams("Generator"), "the beams come back");
        compare(win.beamsSwitch.checked, true);
    }

    // ---- Time scale ----

    function test_scaleLinkAndUnlink() {
        openWithFixtures();
        const pan = channelIndex("Pan/Tilt");
        const dimmer = chooseChannel("dimmer");
        generatorFormHandler.selectChannel(dimmer, true);
        const other = channelIndex("zoom");
        generatorFormHandler.selectChannel(other, true);

        page.generatorScale.pointClicked(0);
        trigger(page.scalePointMenu, "Link to ...");
        const channels = page.channelsRequester;
        waitOpened(channels);
        compare(channels.title, "Channels list");
        compare(channels.text, "Please select a channel");
        compare(channels.comboBox.model, generatorFormHandler.getChannelsStringList());
        // Rows of channels that are not selected are hidden.
        channels.comboBox.popup.open();
        waitOpened(channels.comboBox.popup);
        const list = channels.comboBox.popup.contentItem;
        list.positionViewAtIndex(pan, ListView.Contain);
        verify(!list.itemAtIndex(pan).visible);
        list.positionViewAtIndex(other, ListView.Contain);
        verify(list.itemAtIndex(other).visible);
        channels.comboBox.popup.close();
        channels.comboBox.currentIndex = other;
        channels.accept();

        const points = page.channelPointsRequester;
        waitOpened(points);
        compare(points.title, "Channel points");
        compare(points.text, "Please select a channel point");
        compare(points.comboBox.model, generatorFormHandler.getChannelPointsStringList(other));
        points.comboBox.currentIndex = 0;
        accept(points);
        compare(page.toBeSaved, true);
        verify(generatorFormHandler.saveProject("Linked"));
        const path = generatorFormHandler.getPathProjects() + "Linked.xml";
        verify(testSupport.readFile(path).indexOf("linkedId") >= 0);

        page.toBeSaved = false;
        page.generatorScale.pointClicked(0);
        trigger(page.scalePointMenu, "Unlink");
        compare(page.toBeSaved, true);
        verify(generatorFormHandler.saveProject("Linked"));
        verify(testSupport.readFile(path).indexOf("linkedId") < 0);
    }

    function test_scaleTooltip() {
        openWithFixtures();
        page.generatorScale.pointToolTip(200, "0.5 s");
        tryCompare(page.scaleToolTip, "visible", true);
        compare(page.scaleToolTip.text, "0.5 s");
        compare(page.scaleToolTip.x, 120);
        page.generatorScale.pointToolTip(0, "");
        tryCompare(page.scaleToolTip, "visible", false);
    }

    // ---- Curve ----

    function test_addPoint_data() {
        return [
            { "tag": "one level: no chooser", "channel": "dimmer", "floating": true,
              "chooser": false },
            { "tag": "standard curve", "channel": "dimmer", "floating": false, "chooser": false },
            { "tag": "several levels: the chooser", "channel": "color_wheel", "floating": false,
              "chooser": true }
        ];
    }

    function test_addPoint(data) {
        openWithFixtures();
        const channel = chooseChannel(data.channel);
        if (data.floating) {
            page.generatorFX.typeComboBox.activated(1);
            compare(generatorFormHandler.getChannelData().type, 1);
            compare(generatorFormHandler.getLevelIconsList().length, 1);
            compare(generatorFormHandler.getLevelIconsList()[0].name, "100%");
            page.toBeSaved = false;
        }
        const before = pointCount(channel);
        const graph = page.generatorGraph;
        mouseClick(graph, graph.width / 2, graph.height / 2, Qt.RightButton);
        trigger(page.clickMenu, "Add Point");
        if (data.chooser) {
            const chooser = page.generatorLevels;
            waitOpened(chooser);
            const list = chooser.levelsList;
            compare(list.count, generatorFormHandler.getLevelIconsList().length);
            list.positionViewAtIndex(2, ListView.Contain);
            const row = list.itemAtIndex(2);
            waitForRendering(row);
            mouseClick(row);
            waitClosed(chooser);
        } else {
            verify(!page.generatorLevels.visible);
        }
        compare(pointCount(channel), before + 1);
        compare(page.toBeSaved, true);
    }

    function test_clickMenuEnabling_data() {
        return [
            { "tag": "standard curve", "channel": "dimmer", "tab": 0,
              "enabled": [true, false, true, true] },
            { "tag": "levels", "channel": "color_wheel", "tab": 0,
              "enabled": [true, true, true, true] },
            { "tag": "Fixtures tab", "channel": "dimmer", "tab": 1,
              "enabled": [true, false, false, true] }
        ];
    }

    function test_clickMenuEnabling(data) {
        openWithFixtures();
        chooseChannel(data.channel);
        page.tabBar.currentIndex = data.tab;
        page.generatorGraph.click(30, 40);
        const menu = page.clickMenu;
        waitOpened(menu);
        compare(menu.mouseX, 30);
        compare(menu.mouseY, 40);
        const texts = ["Add Point", "Reverse points order", "Move / Size curve",
                       "Show fixtures number"];
        for (let i = 0; i < texts.length; ++i)
            compare(entry(menu, texts[i]).enabled, data.enabled[i], texts[i]);
        menu.close();
        waitClosed(menu);
    }

    // The curve's point entries; each marks the project.
    function test_pointMenu_data() {
        return [
            { "tag": "Disable point", "entry": "Disable point", "points": 0 },
            { "tag": "Fan point", "entry": "Fan point", "points": 0 },
            { "tag": "Reset point", "entry": "Reset point", "points": 0 },
            { "tag": "Delete point", "entry": "Delete point", "points": -1 }
        ];
    }

    function test_pointMenu(data) {
        openWithFixtures();
        const channel = chooseChannel("dimmer");
        const graph = page.generatorGraph;
        graph.addPoint(graph.width / 2, graph.height / 2);
        const before = pointCount(channel);
        page.toBeSaved = false;
        graph.pointClicked(1, 1, -1);
        trigger(page.pointMenu, data.entry);
        compare(page.pointMenu.point, 1);
        compare(pointCount(channel), before + data.points);
        compare(page.toBeSaved, true);
    }

    function test_renamePoint() {
        openWithFixtures();
        const channel = chooseChannel("dimmer");
        const graph = page.generatorGraph;
        graph.addPoint(graph.width / 2, graph.height / 2);
        page.toBeSaved = false;
        for (const name of ["Intro", "Drop"]) {
            graph.pointClicked(1, 1, -1);
            trigger(page.pointMenu, "Rename point");
            const requester = page.renameRequester;
            waitOpened(requester);
            compare(requester.title, "Rename point");
            compare(requester.text, "Please enter point name");
            compare(requester.string, graph.getPointName(1), "prefilled");
            requester.string = name;
            accept(requester);
            compare(graph.getPointName(1), name);
        }
        compare(page.toBeSaved, true);
        verify(generatorFormHandler.getChannelPointsStringList(channel)[1].endsWith("Drop"));
    }

    function test_pointMenuValueAndTransitions_data() {
        return [
            { "tag": "no value, point", "type": "dimmer", "transition": 0, "percent": -1 },
            { "tag": "value 40, line", "type": "dimmer", "transition": 1, "percent": 40 },
            { "tag": "curve", "type": "dimmer", "transition": 2, "percent": 0 },
            { "tag": "levels: no Curve", "type": "color_wheel", "transition": 1, "percent": -1 }
        ];
    }

    function test_pointMenuValueAndTransitions(data) {
        openWithFixtures();
        chooseChannel(data.type);
        const menu = page.pointMenu;
        // Twice the same transition: the entries show it each time.
        for (let round = 0; round < 2; ++round) {
            page.generatorGraph.pointClicked(0, data.transition, data.percent);
            waitOpened(menu);
            compare(page.valueMenu.enabled, data.percent > -1);
            const items = page.transitionMenu;
            for (let i = 0; i < 3; ++i)
                compare(items.itemAt(i).checked, i === data.transition, "transition " + i);
            compare(items.itemAt(2).enabled, page.channelType !== 1);
            // A click unchecks an entry that was checked.
            items.itemAt(data.transition).toggle();
            menu.close();
            waitClosed(menu);
        }
        compare(page.channelType, data.type === "dimmer" ? 0 : 1);
        compare(page.toBeSaved, false, "opening the menus is no edit");
    }

    function test_pointValueAndTransitionEdit() {
        openWithFixtures();
        chooseChannel("dimmer");
        const graph = page.generatorGraph;
        graph.pointClicked(0, 0, 40);
        waitOpened(page.pointMenu);
        page.valueMenu.open();
        waitOpened(page.valueMenu);
        compare(page.valueSlider.value, 40);
        const slider = page.valueSlider;
        waitForRendering(slider);
        mouseClick(slider, slider.width - slider.rightPadding - 1, slider.height / 2);
        compare(page.toBeSaved, true);
        page.valueMenu.close();
        page.pointMenu.close();
        waitClosed(page.pointMenu);

        page.toBeSaved = false;
        graph.pointClicked(0, 0, 40);
        waitOpened(page.pointMenu);
        page.transitionMenu.open();
        waitOpened(page.transitionMenu);
        const line = page.transitionMenu.itemAt(1);
        waitForRendering(line);
        mouseClick(line);
        waitClosed(page.pointMenu);
        compare(page.toBeSaved, true);
        graph.pointClicked(0, 1, 40);
        waitOpened(page.pointMenu);
        compare(page.transitionMenu.itemAt(1).checked, true);
        page.pointMenu.close();
        waitClosed(page.pointMenu);
    }

    // ---- Level icons ----

    function test_levelIconDrop() {
        openWithFixtures();
        const channel = chooseChannel("gobo_wheel");
        const grid = page.levelsGrid;
        compare(grid.count, generatorFormHandler.getLevelIconsList().length);
        verify(page.levelsFrame.visible);
        const columns = Math.floor((page.rightColumn.width - 2 * page.levelsFrame.padding) / 50);
        tryCompare(page.levelsFrame, "height",
                   Math.ceil(grid.count / columns) * 50 + 2 * page.levelsFrame.padding);
        const before = pointCount(channel);
        const cell = grid.itemAtIndex(3);
        waitForRendering(cell);
        const graph = page.generatorGraph;
        const target = graph.mapToItem(cell, graph.width / 2, graph.height / 2);
        mousePress(cell, 25, 25);
        const steps = 10;
        for (let i = 1; i <= steps; ++i)
            mouseMove(cell, 25 + (target.x - 25) * i / steps, 25 + (target.y - 25) * i / steps);
        mouseRelease(cell, target.x, target.y);
        tryVerify(() => pointCount(channel) === before + 1, 3000, "a point at the dropped level");
        compare(page.toBeSaved, true);
        // The icon is back in its cell.
        tryVerify(() => grid.itemAtIndex(3) !== null && grid.itemAtIndex(3).children[0].x === 9);
    }

    function test_levelGridHiddenWhenTooHigh() {
        openWithFixtures();
        chooseChannel("color_wheel");
        verify(page.levelsFrame.visible);
        win.width = 420;
        tryVerify(() => !page.levelsFrame.visible, 3000, "a quarter of the page at most");
        chooseChannel("dimmer");
        compare(page.levelsGrid.count, 0);
    }

    // ---- Fixtures tab ----

    // Selects the Fixtures tab and waits until its page has slid in.
    function showFixturesTab() {
        mouseClick(page.fixtures);
        compare(page.tabBar.currentIndex, 1);
        const list = page.generatorFixtures.fixturesList;
        tryVerify(() => Math.abs(list.mapToItem(page.swipeView, 0, 0).x) < 1);
        waitForRendering(list);
        return list;
    }

    function test_fixturesTab() {
        openWithFixtures();
        const tab = page.generatorFixtures;
        const list = tab.fixturesList;
        compare(list.currentIndex, -1, "no current row at first");
        showFixturesTab();

        // A click makes a row current: only its box shows checked.
        mouseClick(list.itemAtIndex(1));
        compare(list.currentIndex, 1);
        verify(list.itemAtIndex(1).checkBox.checked);
        verify(!list.itemAtIndex(0).checkBox.checked);
        compare(generatorFormHandler.getSelectedFixturesIds(), []);

        // The current row's box stays checked; another row's selects it.
        mouseClick(list.itemAtIndex(1).checkBox);
        verify(list.itemAtIndex(1).checkBox.checked);
        compare(generatorFormHandler.getSelectedFixturesIds(), []);
        mouseClick(list.itemAtIndex(2).checkBox);
        compare(generatorFormHandler.getSelectedFixturesIds(), [ids[2]]);
        verify(tab.headerCheckBox.checked);

        mouseClick(tab.headerCheckBox);
        compare(generatorFormHandler.getSelectedFixturesIds(), []);
        mouseClick(tab.headerCheckBox);
        compare(generatorFormHandler.getSelectedFixturesIds(), ids);
        compare(page.toBeSaved, false, "choosing fixtures is no edit");

        // "+ / -" opens the plan.
        mouseClick(tab.addRemoveButton);
        waitOpened(win.twoDViewPopup);
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
    }

    // A refill without a row leaves none current and no box ticked, also
    // for the moment the list is being filled.
    function test_refillWithoutRow_data() {
        return [
            { "tag": "after a current row", "row": 2 },
            { "tag": "without a current row", "row": -1 }
        ];
    }

    function test_refillWithoutRow(data) {
        openWithFixtures();
        const tab = page.generatorFixtures;
        const list = showFixturesTab();
        if (data.row >= 0)
            mouseClick(list.itemAtIndex(data.row));
        compare(list.currentIndex, data.row);
        rowSpy.clear();
        page.refillFixtures();
        compare(list.currentIndex, -1);
        waitForRendering(list);
        for (let row = 0; row < 4; ++row)
            verify(!list.itemAtIndex(row).checkBox.checked, "box " + row);
        verify(!tab.headerCheckBox.checked);
        compare(generatorFormHandler.getSelectedFixturesIds(), []);
        verify(rowSpy.signalArguments.every(args => args[0] === -1),
               "no row was current on the way");
    }

    function test_fixtureMenu_data() {
        return [
            { "tag": "Move up", "row": 2, "entry": "moveUp", "order": [0, 2, 1, 3], "current": 1 },
            { "tag": "Move down", "row": 0, "entry": "moveDown", "order": [1, 0, 2, 3],
              "current": 1 },
            { "tag": "Reverse pan", "row": 1, "entry": "reversePan", "order": [0, 1, 2, 3],
              "current": 1, "marks": ["RP", ""] },
            { "tag": "Reverse tilt", "row": 0, "entry": "reverseTilt", "order": [0, 1, 2, 3],
              "current": 0, "marks": ["", "RT"] }
        ];
    }

    function test_fixtureMenu(data) {
        openWithFixtures();
        const tab = page.generatorFixtures;
        const list = showFixturesTab();
        mouseClick(list.itemAtIndex(data.row), 50, 10, Qt.RightButton);
        const menu = tab.fixtureMenu;
        waitOpened(menu);
        compare(list.currentIndex, data.row);
        compare(findChild(menu, "moveUp").enabled, data.row > 0);
        compare(findChild(menu, "moveDown").enabled, data.row < 3);
        verify(findChild(menu, "reversePan").enabled, "the heads pan and tilt");
        const item = findChild(menu, data.entry);
        waitForRendering(item);
        mouseClick(item.contentItem);
        if (menu.visible) {
            menu.close();
            waitClosed(menu);
        }
        compare(generatorFormHandler.getFixturesIds(), data.order.map(i => ids[i]));
        compare(list.currentIndex, data.current);
        // A move shows the new order on the plan.
        if (!data.marks)
            compare(win.twoDView.selectedFixturesIds, data.order.map(i => ids[i]));
        if (data.marks) {
            const row = generatorFormHandler.getFixturesList()[data.current];
            compare(row.reversePan, data.marks[0] === "RP");
            compare(row.reverseTilt, data.marks[1] === "RT");
        }
        compare(page.toBeSaved, true);
    }

    // ---- What marks the project ----

    function test_marks_data() {
        const graph = () => page.generatorGraph;
        return [
            { "tag": "channel switch", "marks": true, "run": () => clickSwitch(page.channelSwitch) },
            { "tag": "chooser row switch", "marks": true,
              "run": () => page.channelRowToggled(3, true) },
            { "tag": "type", "marks": true,
              "run": () => page.generatorFX.typeComboBox.activated(1) },
            { "tag": "shift", "marks": true, "run": () => page.generatorFX.shiftSlider.moved() },
            { "tag": "sub-groups", "marks": true,
              "run": () => page.generatorFX.subGroupsComboBox.activated(2) },
            { "tag": "mirror", "marks": true,
              "run": () => clickSwitch(page.generatorFX.mirrorCheckBox) },
            { "tag": "scale point moved", "marks": true,
              "run": () => page.generatorScale.pointMoved(0) },
            { "tag": "curve point released", "marks": true,
              "run": () => graph().pointReleased(0) },
            { "tag": "reverse points order", "marks": true, "run": () => {
                page.generatorGraph.click(10, 10); trigger(page.clickMenu, "Reverse points order"); },
              "channel": "color_wheel" },
            { "tag": "choosing a channel", "marks": false,
              "run": () => chooseChannel("zoom") },
            { "tag": "choosing a tab and a fixture", "marks": false, "run": () => {
                page.tabBar.currentIndex = 1;
                page.generatorFixtures.fixturesList.currentIndex = 2;
                page.tabBar.currentIndex = 0; } },
            { "tag": "move / size", "marks": false, "run": () => {
                page.generatorGraph.click(10, 10); trigger(page.clickMenu, "Move / Size curve");
                verify(page.moveSizeItem.checked); } },
            { "tag": "fixture numbers", "marks": false, "run": () => {
                page.generatorGraph.click(10, 10); trigger(page.clickMenu, "Show fixtures number");
                verify(page.showNumbersItem.checked); } },
            { "tag": "time moved", "marks": false, "run": () => page.generatorScale.timeMoved() },
            { "tag": "curve point moved", "marks": false,
              "run": () => graph().pointMoved(0) },
            { "tag": "play, pause, stop", "marks": false, "run": () => {
                page.playReleased(); page.playReleased(); page.stopSequence(); } },
            { "tag": "fixtures from the plan", "marks": false,
              "run": () => page.createSelectedFixtures(ids.slice(0, 2)) }
        ];
    }

    function test_marks(data) {
        openWithFixtures();
        chooseChannel(data.channel || "dimmer");
        compare(page.toBeSaved, false);
        data.run();
        compare(page.toBeSaved, data.marks);
    }

    // Move / Size is let go by the Fixtures tab and by New.
    function test_moveSizeLetGo() {
        openWithFixtures();
        chooseChannel("dimmer");
        page.generatorGraph.click(10, 10);
        trigger(page.clickMenu, "Move / Size curve");
        verify(page.moveSizeItem.checked);
        page.tabBar.currentIndex = 1;
        verify(!page.moveSizeItem.checked);
        page.tabBar.currentIndex = 0;

        page.generatorGraph.click(10, 10);
        trigger(page.clickMenu, "Move / Size curve");
        mouseClick(page.newButton);
        verify(!page.moveSizeItem.checked);
        compare(page.generatorFixtures.fixturesList.count, 0);
        waitOpened(win.twoDViewPopup);
        tryCompare(win.twoDView.groupsComboBox.popup, "visible", true);
        compare(win.titleLabel.text, appFormHandler.getLightShowName() + " - New project");
    }

    function test_newAsksFirst() {
        openWithFixtures();
        page.toBeSaved = true;
        mouseClick(page.newButton);
        answer(page.messageNotSaved, Dialog.Yes);
        compare(page.generatorFixtures.fixturesList.count, 4, "Yes drops the action");
        mouseClick(page.newButton);
        answer(page.messageNotSaved, Dialog.No);
        compare(page.generatorFixtures.fixturesList.count, 0);
        compare(page.toBeSaved, false);
    }
}
