import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The timeline screen on the real main window and handler.
MainWindowCase {
    id: testCase

    name: "TimeLineScreen"

    property var page: null

    function open(store) {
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
}
