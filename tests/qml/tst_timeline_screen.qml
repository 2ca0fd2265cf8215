import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The timeline screen on the real main window and handler.
MainWindowCase {
    id: testCase

    name: "TimeLineScreen"

    property var page: null
    // The patched RGB par's Id.
    property string parId: ""

    SignalSpy {
        id: busySpy

        signalName: "aboutToShow"
    }

    SignalSpy {
        id: loadSpy

        target: timeLineFormHandler
        signalName: "loadAndPlayProject"
    }

    // A generator project "Wash" of 5 s over one RGB par whose first channel
    // only is selected: its other channels have blank names.
    function initTestCase() {
        fixturesFormHandler.addFixture("Par");
        const list = fixturesFormHandler.getFixturesList();
        fixturesFormHandler.setCurrentFixture(list.length - 1);
        fixturesFormHandler.importFixtureModel("Brightvale", "Pars", "Brightvale Par RGB");
        fixturesFormHandler.setModel("Brightvale Par RGB", "3ch");
        parId = list[list.length - 1].id;
        generatorFormHandler.newProject();
        generatorFormHandler.createSelectedFixtures([parId]);
        generatorFormHandler.selectChannel(0, true);
        generatorFormHandler.setProjectDuration(5000);
        verify(generatorFormHandler.saveProject("Wash"));
        generatorFormHandler.newProject();
    }

    function open(store) {
        stop();
        timeLineFormHandler.stop();
        start(Object.assign({ "tab": 6, "menu": 6 }, store || {}));
        page = win.timeLineMain;
        page.toBeSaved = false;
        return page;
    }

    function tearDown() {
        timeLineFormHandler.stop();
        page = null;
        stop();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function test_new_switches_edit_on_data() {
        return [
            { tag: "switch shown", hide: false },
            { tag: "switch hidden", hide: true }
        ];
    }

    function test_new_switches_edit_on(data) {
        open({ "hideBoardsEdit": data.hide });
        compare(page.editSwitch.visible, !data.hide);
        compare(page.propertiesButton.visible, false);
        mouseClick(page.newButton);
        compare(page.editSwitch.checked, true);
        compare(page.propertiesButton.visible, true);
    }

    function test_play_pause_stop() {
        open();
        const play = page.playButton;
        mouseClick(play);
        verify(play.checked);
        verify(play.pause);
        compare(play.icon.source.toString(), "qrc:/GFX/Icons/pause");
        compare(page.playTimeLabel.background.color, Qt.color("darkgrey"));
        mouseClick(play);
        verify(play.checked);
        verify(!play.pause);
        compare(play.icon.source.toString(), "qrc:/GFX/Icons/play");
        mouseClick(page.stopButton);
        verify(!play.checked);
        verify(!play.pause);
        compare(page.playTimeLabel.background.color, Qt.color("transparent"));
        // Space acts as Play.
        page.forceActiveFocus();
        keyClick(Qt.Key_Space);
        verify(play.checked);
        verify(play.pause);
        page.projectStop();
    }

    function test_save_colour_and_question() {
        open();
        const save = page.saveButton;
        const plain = save.icon.color;
        page.toBeSaved = true;
        compare(save.icon.color, Qt.color("#ff0000"));
        mouseClick(page.newButton);
        waitOpened(page.messageNotSaved);
        compare(page.messageNotSaved.text,
                "Current TimeLine project is not saved, do to want to save ?");
        answer(page.messageNotSaved, Dialog.No);
        verify(!page.toBeSaved);
        compare(save.icon.color, plain);
        compare(page.editSwitch.checked, true);
    }

    function test_yes_opens_save_and_runs_nothing() {
        open();
        page.toBeSaved = true;
        mouseClick(page.newButton);
        answer(page.messageNotSaved, Dialog.Yes);
        waitOpened(page.fileRequester);
        compare(page.fileRequester.title, "Save TimeLine project");
        compare(page.editSwitch.checked, false);
        verify(page.toBeSaved);
        page.fileRequester.close();
        waitClosed(page.fileRequester);
    }

    function test_ask_for_save_all() {
        open();
        page.toBeSaved = true;
        verify(win.askForSaveAll(() => {}));
        waitOpened(page.messageNotSaved);
        answer(page.messageNotSaved, Dialog.No);
    }

    function test_wheel_bounds() {
        open();
        page.newProject();
        for (let i = 0; i < 10; ++i)
            page.wheel(-120, true);
        compare(page.zoomSlider.value, 7);
        for (let i = 0; i < 10; ++i)
            page.wheel(120, true);
        compare(page.zoomSlider.value, 0);
        const bar = page.timeLine.vScrollBar;
        for (let i = 0; i < 40; ++i)
            page.wheel(-120, false);
        verify(bar.position <= 1 - bar.size + 1e-9);
        for (let i = 0; i < 40; ++i)
            page.wheel(120, false);
        verify(bar.position >= 0);
        // The slider and the bars go on following the handler.
        page.wheel(-120, true);
        page.wheel(-120, true);
        compare(page.zoomSlider.value, 2);
        page.newProject();
        compare(page.zoomSlider.value, timeLineFormHandler.zoomSliderState);
        timeLineFormHandler.setStart(100);
        const h = page.timeLine.hScrollBar;
        verify(timeLineFormHandler.scrollBarState > 0);
        fuzzyCompare(h.position, timeLineFormHandler.scrollBarState
                     / timeLineFormHandler.scrollBarMaxValue, 1e-6);
    }

    function entry(menu, name) {
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i);
            if (item && item.objectName === name)
                return item;
        }
        fail("no entry " + name);
    }

    function test_track_menu_data() {
        return [
            { tag: "sound track", track: 0, shown: ["addSoundFile", "paste", "trackName", "trackColor"],
              hidden: ["addGeneratorScene", "addBpmTool", "moveTrackUp", "moveTrackDown", "deleteTrack"] },
            { tag: "light track", track: 1, hidden: ["addSoundFile"],
              shown: ["addGeneratorScene", "addBpmTool", "paste", "trackName", "trackColor",
                      "moveTrackUp", "moveTrackDown", "deleteTrack"] }
        ];
    }

    function test_track_menu(data) {
        open();
        page.newProject();
        page.trackClicked(0, data.track);
        waitOpened(page.trackMenu);
        for (const name of data.shown)
            verify(entry(page.trackMenu, name).visible, name);
        for (const name of data.hidden)
            verify(!entry(page.trackMenu, name).visible, name);
        page.trackMenu.close();
        waitClosed(page.trackMenu);
    }

    function test_click_below_tracks_opens_nothing() {
        open();
        page.trackClicked(0, -1);
        wait(0);
        verify(!page.trackMenu.visible);
    }

    function test_bpm_add_and_paste_error() {
        open();
        page.newProject();
        page.menuTime = 0;
        page.menuTrack = 1;
        page.addBpmTool();
        verify(page.toBeSaved);
        page.toBeSaved = false;
        // No such track: the handler refuses the add.
        page.menuTrack = 99;
        page.addBpmTool();
        waitOpened(page.addError);
        compare(page.addError.text, "Bad file type or not enough space to add the item here");
        verify(!page.toBeSaved);
        page.addError.close();
        waitClosed(page.addError);
    }

    // The dialog as the screen loads it, over a scene whose channel has no
    // name: the speed mode list is off, step and trigger follow the mode.
    function test_scene_settings_defaults() {
        open();
        const loader = win.dialogFormLoader;
        loader.source = "";
        loader.source = "qrc:/Forms/TimeLine/ScenesSettings.qml";
        const dialog = loader.item;
        dialog.parent = loader.parent;
        dialog.saveProject = page.saveButton;
        dialog.sceneData = { "item": "stale", "color": "#00ff00", "path": "", "htp": true,
                             "fadeIn": false, "fadeOut": true, "mainChannel": 0, "speedMode": 0,
                             "speedStep": 8, "speedTrigger": 2 };
        dialog.open();
        waitOpened(dialog);
        compare(dialog.title, "Scene settings");
        compare(dialog.channel.speedStep.currentText, "1/1");
        compare(dialog.channel.speedTrigger.currentText, "Next point");
        verify(dialog.misc.htp.checked);
        verify(dialog.misc.fadeOut.checked);
        verify(!dialog.channel.speedMode.enabled);
        verify(!dialog.channel.speedStep.enabled);
        dialog.channel.speedMode.currentIndex = 1;
        verify(dialog.channel.speedStep.enabled);
        verify(dialog.channel.speedTrigger.enabled);
        dialog.reject();
        waitClosed(dialog);
        verify(!page.toBeSaved);
    }

    // ---- Items: helpers ----

    // Pixels of the tracks item at zoom 0: 5 a tenth; the sound track is
    // 100 high, light tracks 50, each row one more for its line.
    function trackY(track) {
        return track === 0 ? 50 : 101 + (track - 1) * 51 + 25;
    }

    function rightClick(time, track) {
        const light = page.timeLine.timeLineLight;
        mouseClick(light, time * 5 + 20, trackY(track), Qt.RightButton);
    }

    // A new project in edit mode with a generator scene at 0 on track 1 and
    // a BPM tool at 100 on track 2; `toBeSaved` cleared.
    function openWithItems() {
        open();
        page.newProject();
        page.menuTime = 0;
        page.menuTrack = 1;
        page.addGeneratorScene("Wash");
        page.menuTime = 100;
        page.menuTrack = 2;
        page.addBpmTool();
        page.toBeSaved = false;
        return page;
    }

    // The handle of the item under that point, through the item menu.
    function handleAt(time, track) {
        rightClick(time, track);
        waitOpened(page.itemMenu);
        const handle = page.menuItem;
        page.itemMenu.close();
        waitClosed(page.itemMenu);
        return handle;
    }

    function soundUrl(name) {
        const path = testSupport.showPath() + "sounds/" + name;
        verify(testSupport.makeSilentWav(path, 1000));
        return "file://" + path.replace(/%/g, "%25").replace(/#/g, "%23");
    }

    function closeError(dialog) {
        waitOpened(dialog);
        dialog.close();
        waitClosed(dialog);
    }

    // ---- The view ----

    // A played time text ("0:00:25.0") in tenths.
    function tenths(text) {
        const parts = /^(\d+):(\d\d):(\d\d)\.(\d)$/.exec(text);
        verify(parts, "a play time: " + text);
        return ((Number(parts[1]) * 60 + Number(parts[2])) * 60 + Number(parts[3])) * 10
                + Number(parts[4]);
    }

    // The ruler's time above pixel x of the tracks: a press there while
    // stopped sets the play time to it.
    function rulerTime(x) {
        const scale = page.timeLine.timeLineScale;
        const point = page.timeLine.timeLineLight.mapToItem(scale, x, 0);
        mouseClick(scale, point.x, scale.height / 2);
        return tenths(timeLineFormHandler.playTime);
    }

    // Dropping the marker just before the view's end and playing until the
    // view pages to the play time.
    function playUntilPaged() {
        const scale = page.timeLine.timeLineScale;
        mouseClick(scale, scale.width - 3, scale.height / 2);
        verify(timeLineFormHandler.scrollBarState === 0);
        page.project_play();
        tryVerify(() => timeLineFormHandler.scrollBarState > 0, 5000, "the view pages");
    }

    // The project of 30 s a tester played: a sound item at 0-12 s, light
    // items at 1-6 s and 6-7 s, and a BPM tool at 25-26 s that only a later
    // view shows; each item in a colour of its own.
    function openPlayedProject() {
        open();
        page.newProject();
        compare(timeLineFormHandler.getProjectDuration(), "0:00:30");
        verify(testSupport.makeSilentWav(testSupport.showPath() + "sounds/Song.wav", 12000));
        const items = [
            { name: "sound", track: 0, start: 0, end: 120, color: "#c04000",
              add: () => page.addSoundFile("file://" + testSupport.showPath() + "sounds/Song.wav") },
            { name: "scene", track: 1, start: 10, end: 60, color: "#00c040",
              add: () => page.addGeneratorScene("Wash") },
            { name: "early BPM", track: 2, start: 60, end: 70, color: "#4060ff",
              add: () => page.addBpmTool() },
            { name: "late BPM", track: 2, start: 250, end: 260, color: "#ffd000",
              add: () => page.addBpmTool() }
        ];
        for (const item of items) {
            // Items are placed inside the view only.
            timeLineFormHandler.setStart(item.start > 150 ? 150 : 0);
            page.menuTime = item.start;
            page.menuTrack = item.track;
            page.toBeSaved = false;
            item.add();
            tryVerify(() => page.toBeSaved && !win.busyIndicatorPopup.visible, 5000, item.name);
            // The item just added is the one selected.
            timeLineFormHandler.setItemsColor(item.color);
        }
        timeLineFormHandler.setStart(0);
        page.setEditMode(false);
        page.timeLine.drawTracks();
        return items;
    }

    // Each item as the tracks draw it, read against the ruler: an item in the
    // view begins under the ruler's time of its visible start (to within the
    // tenths one 5-pixel step spans), one outside it is drawn nowhere.
    function checkItemsOnRuler(items) {
        const light = page.timeLine.timeLineLight;
        const root = win.contentItem.parent;
        const image = grabImage(root);
        const factor = Math.pow(2, timeLineFormHandler.zoomSliderState);
        const viewStart = rulerTime(0);
        const viewEnd = viewStart + Math.floor(page.timeLine.timeLineScale.width / 5) * factor;
        for (const item of items) {
            const y = item.track === 0 ? 80 : 101 + (item.track - 1) * 51 + 45;
            let first = -1;
            for (let x = 0; x < light.width && first < 0; ++x) {
                const point = light.mapToItem(root, x, y);
                if (Qt.colorEqual(image.pixel(Math.round(point.x), Math.round(point.y)),
                                  item.color))
                    first = x;
            }
            if (item.end <= viewStart || item.start >= viewEnd) {
                compare(first, -1, item.name + " is drawn outside the view "
                        + viewStart + "-" + viewEnd);
                continue;
            }
            verify(first >= 0, item.name + " is drawn in the view " + viewStart + "-" + viewEnd);
            const expected = Math.max(item.start, viewStart);
            const shown = rulerTime(first);
            verify(shown > expected - factor && shown <= expected,
                   item.name + " begins under " + shown + ", not " + expected);
        }
        return viewStart;
    }

    // Whatever moves the view, the tracks are drawn for the view the ruler
    // shows, and stay so once playing has stopped.
    function test_items_follow_the_view_data() {
        return [
            { tag: "paged by playback", first: 200, move: () => playUntilPaged() },
            { tag: "zoomed while playing", first: 0, move: () => {
                    playUntilPaged();
                    page.zoomMoved(1);
                } },
            { tag: "scroll bar", first: 90, move: () => {
                    page.timeLine.hScrollBar.setPosition(0.3);
                } }
        ];
    }

    function test_items_follow_the_view(data) {
        const items = openPlayedProject();
        checkItemsOnRuler(items);
        data.move();
        page.projectStop();
        const viewStart = checkItemsOnRuler(items);
        verify(viewStart >= data.first && viewStart <= data.first + 10,
               "the view starts at " + viewStart);
    }

    // A timeline longer than 16-bit seconds reach, its duration typed in
    // the field: the horizontal bar is a small part of its width, and dragged
    // to its end it shows the end of the timeline, with a BPM tool there
    // drawn under the ruler's time; set anywhere, it moves the view there.
    function test_long_timeline_scrolls_to_its_end_data() {
        return [
            { tag: "9:06:08", duration: "9:06:08", tenths: 327680 },
            { tag: "10:00:00", duration: "10:00:00", tenths: 360000 },
            { tag: "245:00:00", duration: "245:00:00", tenths: 8820000 }
        ];
    }

    function test_long_timeline_scrolls_to_its_end(data) {
        open();
        page.newProject();
        page.durationField.text = data.duration;
        page.durationField.editingFinished();
        compare(timeLineFormHandler.getProjectDuration(), data.duration);

        const bpm = { name: "BPM at the end", track: 1, start: data.tenths - 20,
                      end: data.tenths - 10, color: "#ffd000" };
        // Items are placed inside the view only.
        timeLineFormHandler.setStart(data.tenths - 100);
        page.menuTime = bpm.start;
        page.menuTrack = bpm.track;
        page.addBpmTool();
        timeLineFormHandler.setItemsColor(bpm.color);
        timeLineFormHandler.setStart(0);
        page.setEditMode(false);
        page.timeLine.drawTracks();

        const bar = page.timeLine.hScrollBar;
        verify(bar.size > 0 && bar.size < 0.01, "the bar's size: " + bar.size);
        compare(bar.position, 0);
        const scale = page.timeLine.timeLineScale;
        const span = Math.floor(scale.width / 5);
        waitForRendering(bar);
        const handle = bar.contentItem;
        const grip = handle.mapToItem(bar, handle.width / 2, handle.height / 2);
        mouseDrag(bar, grip.x, grip.y, bar.width, 0);
        fuzzyCompare(bar.position, 1 - bar.size, 1e-9);
        const first = checkItemsOnRuler([bpm]);
        verify(first <= data.tenths && data.tenths <= first + span,
               "the end " + data.tenths + " is shown from " + first);

        bar.setPosition(0.5);
        const middle = rulerTime(0);
        verify(Math.abs(middle - data.tenths / 2) <= 10, "the middle shows " + middle);
    }

    // The play-time text shows the play time however it was set: by the
    // marker, or back at 0 with a loaded or new project.
    function test_play_time_text_follows_data() {
        return [
            { tag: "marker pressed", text: "0:00:05.0", act: () => {
                    mouseClick(page.timeLine.timeLineScale, 250, 20);
                } },
            { tag: "marker dragged", text: "0:00:06.0", act: () => {
                    const scale = page.timeLine.timeLineScale;
                    mousePress(scale, 100, 20);
                    mouseMove(scale, 300, 20, -1, Qt.LeftButton);
                    mouseRelease(scale, 300, 20);
                } },
            { tag: "project loaded", text: "0:00:00.0", act: () => page.project_load("Played") },
            { tag: "new project", text: "0:00:00.0", act: () => page.newProject() }
        ];
    }

    function test_play_time_text_follows(data) {
        open();
        page.newProject();
        verify(timeLineFormHandler.saveProject("Played"));
        page.toBeSaved = false;
        page.project_play();
        tryVerify(() => tenths(timeLineFormHandler.playTime) >= 3, 5000);
        page.projectStop();
        data.act();
        compare(timeLineFormHandler.playTime, data.text);
        compare(page.playTimeLabel.text, data.text);
    }

    // ---- Item menu ----

    function test_item_menu_data() {
        return [
            { tag: "generator", time: 0, track: 1, type: 0,
              shown: ["itemSettings", "editInGenerator", "copy", "cut", "delete"],
              hidden: ["setBpmValue"] },
            { tag: "generator, live-only", time: 0, track: 1, type: 0, live: true,
              shown: ["itemSettings", "copy", "cut", "delete"],
              hidden: ["editInGenerator", "setBpmValue"] },
            { tag: "BPM", time: 100, track: 2, type: 2,
              shown: ["setBpmValue", "copy", "cut", "delete"],
              hidden: ["itemSettings", "editInGenerator"] },
            { tag: "sound", time: 0, track: 0, type: 1, sound: true,
              shown: ["copy", "cut", "delete"],
              hidden: ["itemSettings", "editInGenerator", "setBpmValue"] }
        ];
    }

    function test_item_menu(data) {
        openWithItems();
        if (data.live)
            win.settings.showOnlyLive = true;
        if (data.sound) {
            page.menuTime = 0;
            page.menuTrack = 0;
            page.addSoundFile(soundUrl("menu.wav"));
            tryVerify(() => page.toBeSaved && !win.busyIndicatorPopup.visible, 5000);
        }
        rightClick(data.time, data.track);
        waitOpened(page.itemMenu);
        compare(page.menuItemType, data.type);
        for (const name of data.shown)
            verify(entry(page.itemMenu, name).visible, name);
        for (const name of data.hidden)
            verify(!entry(page.itemMenu, name).visible, name);
        // The untranslated submenu is always there.
        let submenu = null;
        for (let i = 0; i < page.itemMenu.count; ++i) {
            const item = page.itemMenu.itemAt(i);
            if (item && item.subMenu)
                submenu = item.subMenu;
        }
        verify(submenu);
        compare(submenu.title, "Multi-selection");
        page.itemMenu.close();
        waitClosed(page.itemMenu);
    }

    // Each editing action reaches the handler, rebuilds the tracks and marks
    // the project unsaved; Copy changes nothing.
    function test_item_actions_data() {
        return [
            { tag: "Copy", entry: "copy", saved: true, items: 2 },
            { tag: "Cut", entry: "cut", saved: false, items: 1 },
            { tag: "Delete", entry: "delete", saved: false, items: 1 },
            { tag: "Reset items color", entry: "resetItemsColor", saved: false, items: 2 }
        ];
    }

    function test_item_actions(data) {
        openWithItems();
        const handle = handleAt(0, 1);
        timeLineFormHandler.setSceneColor(handle, "#00ff00");
        rightClick(0, 1);
        waitOpened(page.itemMenu);
        entry(page.itemMenu, "editInGenerator"); // the menu is filled
        let target = null;
        for (let i = 0; i < page.itemMenu.count; ++i) {
            const item = page.itemMenu.itemAt(i);
            if (item && item.objectName === data.entry)
                target = item;
            if (item && item.subMenu) {
                for (let j = 0; j < item.subMenu.count; ++j) {
                    if (item.subMenu.itemAt(j).objectName === data.entry)
                        target = item.subMenu.itemAt(j);
                }
            }
        }
        verify(target, data.entry);
        target.triggered();
        page.itemMenu.close();
        waitClosed(page.itemMenu);
        compare(page.toBeSaved, !data.saved);
        const left = timeLineFormHandler.getSceneData(handle);
        compare(left.item !== undefined, data.items === 2);
        if (data.entry === "resetItemsColor")
            verify(!left.color.valid);
        if (data.entry === "cut") {
            // The cut item pastes back where there is room.
            page.menuTime = 150;
            page.menuTrack = 1;
            page.toBeSaved = false;
            page.paste();
            verify(page.toBeSaved);
        }
    }

    function test_set_bpm_value() {
        openWithItems();
        rightClick(100, 2);
        waitOpened(page.itemMenu);
        entry(page.itemMenu, "setBpmValue").triggered();
        page.itemMenu.close();
        waitOpened(page.inputRequester);
        compare(page.inputRequester.title, "BPM value");
        compare(Number(page.inputRequester.string), timeLineFormHandler.getItemBPM(page.menuItem));
        page.inputRequester.close();
        waitClosed(page.inputRequester);
        page.inputAccepted("128");
        page.trackClicked(0, 1);
        waitOpened(page.trackMenu);
        timeLineFormHandler.setTrackName(1, "Front");
        entry(page.trackMenu, "trackName").triggered();
        page.trackMenu.close();
        waitOpened(page.inputRequester);
        compare(page.inputRequester.string, "Front");
        page.inputRequester.close();
        waitClosed(page.inputRequester);
        compare(timeLineFormHandler.getItemBPM(page.menuItem), 128);
        verify(page.toBeSaved);
    }

    // The track menu's actions on light track 1 (or 2 for "up"), each
    // reaching the handler and marking the project unsaved.
    function test_track_actions_data() {
        return [
            { tag: "Track name", track: 1, run: () => {
                    entry(page.trackMenu, "trackName").triggered();
                    waitOpened(page.inputRequester);
                    page.inputRequester.close();
                    page.inputAccepted("Front");
                }, check: () => compare(timeLineFormHandler.getTrackName(1), "Front") },
            { tag: "Track color", track: 1, run: () => {
                    entry(page.trackMenu, "trackColor");
                    page.colorDialog.target = "track";
                    page.colorAccepted("#ff8800");
                }, check: () => compare(timeLineFormHandler.getTrackColor(1), Qt.color("#ff8800")) },
            { tag: "Move track down", track: 1, run: () => {
                    entry(page.trackMenu, "moveTrackDown").triggered();
                }, check: () => compare(timeLineFormHandler.getTrackName(2), "Marked") },
            { tag: "Move track up", track: 2, run: () => {
                    entry(page.trackMenu, "moveTrackUp").triggered();
                }, check: () => compare(timeLineFormHandler.getTrackName(2), "Marked") },
            { tag: "Add BPM tool", track: 1, run: () => {
                    entry(page.trackMenu, "addBpmTool").triggered();
                }, check: () => compare(handleAt(60, 1) !== "", true) },
            { tag: "Paste", track: 1, run: () => {
                    timeLineFormHandler.clipBoardCopy();
                    entry(page.trackMenu, "paste").triggered();
                }, check: () => compare(handleAt(60, 1) !== "", true) }
        ];
    }

    function test_track_actions(data) {
        openWithItems();
        timeLineFormHandler.setTrackName(1, "Marked");
        handleAt(100, 2); // the BPM tool is selected, for the copy
        page.trackClicked(60, data.track);
        waitOpened(page.trackMenu);
        data.run();
        page.trackMenu.close();
        waitClosed(page.trackMenu);
        verify(page.toBeSaved);
        data.check();
    }

    function test_paste_refused() {
        openWithItems();
        handleAt(100, 2); // the BPM tool is selected
        timeLineFormHandler.clipBoardCopy();
        // Over the scene on track 1: no room.
        page.menuTime = 10;
        page.menuTrack = 1;
        page.paste();
        waitOpened(page.pasteError);
        compare(page.pasteError.text, "Not enough space to paste here");
        verify(!page.toBeSaved);
        closeError(page.pasteError);
    }

    function test_delete_track_question_data() {
        return [
            { tag: "Cancel", button: Dialog.Cancel, tracks: "2" },
            { tag: "Ok", button: Dialog.Ok, tracks: "1" }
        ];
    }

    function test_delete_track_question(data) {
        openWithItems();
        page.trackClicked(20, 1);
        waitOpened(page.trackMenu);
        entry(page.trackMenu, "deleteTrack").triggered();
        page.trackMenu.close();
        waitClosed(page.trackMenu);
        compare(page.deleteTrackQuestion.text,
                "Are you sure you want to delete this track <b>and all his items</b> ?");
        answer(page.deleteTrackQuestion, data.button);
        compare(timeLineFormHandler.getNbLightTracks(), data.tracks);
        compare(page.toBeSaved, data.button === Dialog.Ok);
    }

    // ---- Properties ----

    function typeInto(field, text) {
        mouseClick(field);
        field.selectAll();
        for (const c of text)
            keyClick(c);
        keyClick(Qt.Key_Return);
    }

    // A duration typed in the properties menu and left without Return counts
    // as an edit when the window is closed: the question opens.
    function test_durationTypedWithoutReturnIsAskedAboutAtClose() {
        open();
        page.newProject();
        page.toBeSaved = false;
        mouseClick(page.propertiesButton);
        waitOpened(page.propertiesMenu);
        mouseClick(page.durationField);
        page.durationField.selectAll();
        for (const c of "0:03:00")
            keyClick(c);
        verify(page.durationField.activeFocus);
        win.close();
        waitOpened(page.messageNotSaved);
        compare(timeLineFormHandler.getProjectDuration(), "0:03:00");
        verify(win.visible);
        answer(page.messageNotSaved, Dialog.No);
        tryCompare(win, "visible", false);
    }

    function test_properties_fields() {
        open();
        page.newProject();
        page.toBeSaved = false;
        mouseClick(page.propertiesButton);
        waitOpened(page.propertiesMenu);
        compare(page.durationField.text, timeLineFormHandler.getProjectDuration());
        compare(page.nbTracksField.text, "2");
        verify(page.soundTrackSwitch.checked);

        typeInto(page.durationField, "0:02:00");
        compare(timeLineFormHandler.getProjectDuration(), "0:02:00");
        verify(page.toBeSaved);
        verify(!page.durationField.activeFocus);

        page.toBeSaved = false;
        mouseClick(page.soundTrackSwitch);
        verify(!timeLineFormHandler.getMediaTrackVisibility());
        verify(page.toBeSaved);

        // Out of 1 to 20: the field does not finish, nothing changes.
        page.toBeSaved = false;
        typeInto(page.nbTracksField, "0");
        compare(timeLineFormHandler.getNbLightTracks(), "2");
        verify(!page.toBeSaved);
        typeInto(page.nbTracksField, "20");
        compare(timeLineFormHandler.getNbLightTracks(), "20");
        verify(page.toBeSaved);
        page.propertiesMenu.close();
        waitClosed(page.propertiesMenu);
    }

    // ---- Files ----

    // The projects folder is a plain file: the save fails and Save stays red.
    function test_failed_save_keeps_red() {
        open();
        page.newProject();
        page.toBeSaved = true;
        const folder = timeLineFormHandler.getPathProjects();
        const plain = folder.replace(/\/$/, "");
        verify(testSupport.removeAll(plain));
        verify(testSupport.makeFile(plain, "not a folder"));
        page.projectSave("Lost");
        verify(page.toBeSaved);
        compare(page.saveButton.icon.color, Qt.color("#ff0000"));
        verify(testSupport.removeAll(plain));
        verify(testSupport.makeFolder(folder));
        page.projectSave("Kept");
        verify(!page.toBeSaved);
        verify(testSupport.exists(folder + "Kept.xml"));
    }

    function test_open_behind_busy_indicator() {
        openWithItems();
        verify(timeLineFormHandler.saveProject("Opened"));
        page.newProject();
        busySpy.target = win.busyIndicatorPopup;
        busySpy.clear();
        page.projectOpen("Opened");
        compare(busySpy.count, 1);
        tryVerify(() => !win.busyIndicatorPopup.visible, 5000);
        compare(timeLineFormHandler.getProjectPath(), "Opened");
        verify(!page.editSwitch.checked);
        compare(win.titleLabel.text, appFormHandler.getLightShowName() + " - Opened");
    }

    // The one file requester serves Open, Save and "Add Generator scene": a
    // scene requester closed without a choice leaves Open an Open.
    function test_requester_after_cancelled_scene() {
        openWithItems();
        verify(timeLineFormHandler.saveProject("Reopened"));
        page.toBeSaved = false;
        page.newProject();
        page.trackClicked(60, 1);
        waitOpened(page.trackMenu);
        entry(page.trackMenu, "addGeneratorScene").triggered();
        page.trackMenu.close();
        const requester = page.fileRequester;
        waitOpened(requester);
        compare(requester.title, "Open Generator project");
        compare(requester.path, generatorFormHandler.getPathProjects());
        requester.reject();
        waitClosed(requester);
        page.toBeSaved = false;
        mouseClick(page.openButton);
        waitOpened(requester);
        compare(requester.title, "Open TimeLine project");
        requester.fileName = "Reopened";
        requester.accept();
        waitClosed(requester);
        tryVerify(() => !win.busyIndicatorPopup.visible, 5000);
        compare(timeLineFormHandler.getProjectPath(), "Reopened");
        verify(!page.addError.visible);
        verify(!page.toBeSaved);
    }

    // Two dropped files, one with "#" in its name, behind one indicator: the
    // first takes the drop point, the second finds no room there.
    function test_drop_two_files() {
        open();
        page.newProject();
        page.toBeSaved = false;
        const urls = [soundUrl("take #1.wav"), soundUrl("take 2.wav")];
        busySpy.target = win.busyIndicatorPopup;
        busySpy.clear();
        page.dropFiles(urls, 10, 10);
        tryVerify(() => page.addError.opened, 10000);
        verify(!win.busyIndicatorPopup.visible);
        compare(busySpy.count, 1);
        closeError(page.addError);
        verify(page.toBeSaved);
        const handle = handleAt(2, 0);
        compare(timeLineFormHandler.getSceneData(handle).path, "sounds/take #1.wav");
    }

    function test_drop_no_local_file() {
        open();
        page.newProject();
        page.toBeSaved = false;
        page.dropFiles(["http://127.0.0.1:9/take.wav"], 10, 10);
        tryVerify(() => page.addError.opened, 5000);
        verify(!page.toBeSaved);
        closeError(page.addError);
        rightClick(2, 0);
        waitOpened(page.trackMenu);
        page.trackMenu.close();
        waitClosed(page.trackMenu);
    }

    function test_drop_needs_edit_mode() {
        open();
        page.dropFiles([soundUrl("off.wav")], 10, 10);
        wait(200);
        verify(!win.busyIndicatorPopup.visible);
        verify(!page.toBeSaved);
    }

    function test_sound_file_refused_after_indicator() {
        open();
        page.newProject();
        page.menuTime = 0;
        page.menuTrack = 0;
        const path = testSupport.showPath() + "notes.txt";
        verify(testSupport.makeFile(path, "text"));
        page.addSoundFile("file://" + path);
        tryVerify(() => page.addError.opened, 5000);
        verify(!win.busyIndicatorPopup.visible);
        compare(page.addError.text, "Bad file type or not enough space to add the item here");
        verify(!page.toBeSaved);
        closeError(page.addError);
    }

    // ---- Boards ----

    function timeLineButton(path) {
        boardsFormHandler.newProject();
        const board = boardsFormHandler.addBoard(0, 0);
        verify(board >= 0);
        return boardsFormHandler.addTimeLineButton(0, board, path);
    }

    function test_board_button_replaces_and_plays() {
        openWithItems();
        verify(timeLineFormHandler.saveProject("Show"));
        page.newProject();
        page.toBeSaved = true;
        const id = timeLineButton("Show");
        loadSpy.clear();
        boardsFormHandler.pressButton(id);
        tryCompare(loadSpy, "count", 1, 5000);
        compare(timeLineFormHandler.getProjectPath(), "Show");
        verify(page.playButton.checked);
        verify(page.playButton.pause);
        verify(!page.messageNotSaved.visible);
        verify(page.toBeSaved);
        compare(page.saveButton.icon.color, Qt.color("#ff0000"));
        // Released: the handler asks the screen to stop.
        boardsFormHandler.releaseButton(id, true);
        tryVerify(() => !page.playButton.checked, 5000);
        verify(!page.playButton.pause);
        compare(page.playButton.icon.source.toString(), "qrc:/GFX/Icons/play");
        boardsFormHandler.newProject();
    }

    function test_damaged_button_plays_nothing() {
        openWithItems();
        verify(timeLineFormHandler.saveProject("Good"));
        verify(testSupport.makeFile(timeLineFormHandler.getPathProjects() + "Damaged.xml",
                                    "<TimeLine><Track"));
        const id = timeLineButton("Damaged");
        loadSpy.clear();
        boardsFormHandler.pressButton(id);
        tryCompare(loadSpy, "count", 1, 5000);
        wait(0);
        verify(!page.playButton.checked);
        compare(timeLineFormHandler.getProjectPath(), "Good");
        // The button stays pressed, with nothing playing, until released.
        verify(boardsFormHandler.getButtonsList(0, 0)[0].pressed);
        boardsFormHandler.releaseButton(id, true);
        boardsFormHandler.newProject();
    }

    // ---- Edit in Generator ----

    function test_edit_in_generator_data() {
        return [
            { tag: "saved generator", unsaved: false },
            { tag: "unsaved generator, No", unsaved: true, button: Dialog.No },
            { tag: "unsaved generator, Yes", unsaved: true, button: Dialog.Yes }
        ];
    }

    function test_edit_in_generator(data) {
        openWithItems();
        generatorFormHandler.newProject();
        win.generatorMain.toBeSaved = data.unsaved;
        rightClick(0, 1);
        waitOpened(page.itemMenu);
        entry(page.itemMenu, "editInGenerator").triggered();
        page.itemMenu.close();
        if (data.unsaved) {
            const question = win.generatorMain.messageNotSaved;
            waitOpened(question);
            compare(currentPage(), 6);
            answer(question, data.button);
            if (data.button === Dialog.Yes) {
                // The generator's own project stays for the user to save.
                compare(generatorFormHandler.getProjectPath(), "");
                compare(currentPage(), 6);
                return;
            }
        }
        compare(generatorFormHandler.getProjectPath(), "Wash");
        compare(currentPage(), 4);
        compare(currentEntry(), 4);
        verify(!page.toBeSaved);
        if (win.twoDViewPopup.opened) {
            win.twoDViewPopup.close();
            waitClosed(win.twoDViewPopup);
        }
        generatorFormHandler.newProject();
    }

    // The menu's and the dialog's handle outlive a load: they name no item
    // any more, and their calls do nothing.
    function test_stale_handle_after_load() {
        openWithItems();
        verify(timeLineFormHandler.saveProject("Stale"));
        rightClick(0, 1);
        waitOpened(page.itemMenu);
        page.itemMenu.close();
        waitClosed(page.itemMenu);
        page.project_load("Stale");
        generatorFormHandler.newProject();
        page.editInGenerator();
        compare(currentPage(), 6);
        compare(generatorFormHandler.getProjectPath(), "");
        page.openItemSettings();
        verify(!win.dialogFormLoader.item || !win.dialogFormLoader.item.visible);

        openWithItems();
        const handle = handleAt(0, 1);
        const dialog = openSettings(handle);
        page.project_load("Stale");
        dialog.misc.htp.checked = true;
        dialog.accept();
        waitClosed(dialog);
        verify(!page.toBeSaved);
    }

    // ---- Scene settings on a real item ----

    function openSettings(handle) {
        rightClick(0, 1);
        waitOpened(page.itemMenu);
        compare(page.menuItem, handle);
        entry(page.itemMenu, "itemSettings").triggered();
        page.itemMenu.close();
        const dialog = win.dialogFormLoader.item;
        waitOpened(dialog);
        return dialog;
    }

    // The fill just inside the scene's box.
    function sceneFill() {
        // The grab renders the window as it stands.
        const light = page.timeLine.timeLineLight;
        const root = win.contentItem.parent;
        const point = light.mapToItem(root, 60, trackY(1) + 10);
        return grabImage(root).pixel(Math.round(point.x), Math.round(point.y));
    }

    function test_scene_settings_ok_data() {
        return [
            { tag: "manual keeps the step", mode: 0, step: 8, trigger: 2,
              shown: ["1/1", "Next point"], act: d => {},
              stored: { speedMode: 0, speedStep: 8, speedTrigger: 0 } },
            { tag: "manual to beat stores 1/1", mode: 0, step: 8, trigger: 0,
              shown: ["1/1", "Next point"], act: d => { d.channel.speedMode.currentIndex = 1; },
              stored: { speedMode: 1, speedStep: 1, speedTrigger: 0 } },
            { tag: "beat opens its step", mode: 1, step: 16, trigger: 1,
              shown: ["16/1", "Return to point #1"],
              act: d => { d.channel.speedTrigger.currentIndex = 2; },
              stored: { speedMode: 1, speedStep: 16, speedTrigger: 2 } },
            { tag: "odd step opens as 1/1", mode: 2, step: 5, trigger: 0,
              shown: ["1/1", "Next point"], act: d => {},
              stored: { speedMode: 2, speedStep: 1, speedTrigger: 0 } },
            { tag: "flags", mode: 0, step: 1, trigger: 0, shown: ["1/1", "Next point"],
              act: d => { d.misc.htp.checked = true; d.misc.fadeOut.checked = true; },
              stored: { htp: true, fadeIn: false, fadeOut: true } }
        ];
    }

    function test_scene_settings_ok(data) {
        openWithItems();
        const handle = handleAt(0, 1);
        timeLineFormHandler.setSceneSpeedMode(handle, data.mode);
        timeLineFormHandler.setSceneSpeedStep(handle, data.step);
        timeLineFormHandler.setSceneSpeedTrigger(handle, data.trigger);
        const dialog = openSettings(handle);
        compare(dialog.channel.speedStep.currentText, data.shown[0]);
        compare(dialog.channel.speedTrigger.currentText, data.shown[1]);
        compare(dialog.channel.mainChannel.currentIndex, 0);
        verify(dialog.channel.speedMode.enabled);
        data.act(dialog);
        dialog.accept();
        waitClosed(dialog);
        const stored = timeLineFormHandler.getSceneData(handle);
        for (const key in data.stored)
            compare(stored[key], data.stored[key], key);
        verify(page.toBeSaved);
    }

    function test_scene_settings_reset_and_cancel() {
        openWithItems();
        const handle = handleAt(0, 1);
        const plain = sceneFill();
        timeLineFormHandler.setSceneColor(handle, "#00ff00");
        page.timeLine.drawTracks();
        compare(sceneFill(), Qt.color("#00ff00"));

        // Cancel changes nothing, even after a reset.
        let dialog = openSettings(handle);
        compare(dialog.title, "Scene settings");
        dialog.misc.htp.checked = true;
        mouseClick(dialog.misc.resetButton);
        dialog.reject();
        waitClosed(dialog);
        verify(!page.toBeSaved);
        verify(!timeLineFormHandler.getSceneData(handle).htp);
        compare(sceneFill(), Qt.color("#00ff00"));

        dialog = openSettings(handle);
        mouseClick(dialog.misc.resetButton);
        dialog.accept();
        waitClosed(dialog);
        verify(!timeLineFormHandler.getSceneData(handle).color.valid);
        compare(sceneFill(), plain);
        verify(page.toBeSaved);
    }

    // A blank main channel: no speed mode; step and trigger follow the mode.
    function test_scene_settings_blank_channel_data() {
        return [
            { tag: "manual", mode: 0, stepEnabled: false },
            { tag: "beat", mode: 1, stepEnabled: true }
        ];
    }

    function test_scene_settings_blank_channel(data) {
        openWithItems();
        const handle = handleAt(0, 1);
        timeLineFormHandler.setSceneMainChannel(handle, 1);
        timeLineFormHandler.setSceneSpeedMode(handle, data.mode);
        const dialog = openSettings(handle);
        const channels = dialog.channel.mainChannel.model;
        // The par's colour channel is selected, its dimmer is not.
        compare(channels.length, 2);
        verify(channels[0] !== "");
        compare(channels[1], "");
        compare(dialog.channel.mainChannel.currentIndex, 1);
        verify(!dialog.channel.speedMode.enabled);
        verify(!dialog.channel.speedModeLabel.enabled);
        compare(dialog.channel.speedStep.enabled, data.stepEnabled);
        compare(dialog.channel.speedTrigger.enabled, data.stepEnabled);
        // Choosing the named channel changes only the channel.
        dialog.channel.mainChannel.currentIndex = 0;
        verify(dialog.channel.speedMode.enabled);
        compare(dialog.channel.speedMode.currentIndex, data.mode);
        dialog.accept();
        waitClosed(dialog);
        compare(timeLineFormHandler.getSceneData(handle).mainChannel, 0);
    }
}
