import QtQuick
import QtQuick.Controls
import QtTest
import "../support/stagescope"

// The window itself: its geometry kept for the next start, the save button
// and the two unsaved-changes questions, the end of a screen capture, a
// start without the controller, and the look of the tool bar.
StageCase {
    name: "Window"

    function saveIcon() {
        const button = item("boutonSave");
        return String(button.icon.source).replace("qrc:/GFX/", "") + " " + (Qt.colorEqual(button.icon.color, "red") ? "red" : Qt.colorEqual(button.icon.color, "black") ? "black" : String(button.icon.color));
    }

    // The button of a question's footer that shows the text.
    function answer(dialog, text) {
        tryVerify(() => dialog.opened);
        const footer = dialog.footer;
        for (let i = 0; i < footer.count; ++i) {
            const button = footer.itemAt(i);
            if (button.text.replace("&", "") === text) {
                drawn();
                mouseClick(button);
                return;
            }
        }
        fail("no button " + text);
    }

    // The text of a question or notice.
    function shownText(dialog) {
        const notice = findChild(dialog.contentItem, "noticeText");
        if (notice)
            return notice.text;
        for (let i = 0; i < dialog.contentChildren.length; ++i) {
            const child = dialog.contentChildren[i];
            if (child.text !== undefined)
                return child.text;
        }
        fail("the dialog shows no text");
    }

    // Dismisses the notice with its OK button.
    function dismissNotice() {
        const notice = item("notice");
        tryVerify(() => notice.opened);
        drawn();
        mouseClick(notice.standardButton(Dialog.Ok));
        tryVerify(() => !notice.visible);
    }

    // An unsaved change: the crate moved.
    function moveTheCrate() {
        clickNode(object("crate_1"));
        item("sceneRoot").translateDrag(10, 0, 0.1);
        verify(!theScene.isSaved());
        compare(saveIcon(), "save.svg red");
    }

    function test_movesAndResizesReachTheSceneController() {
        start();
        win.x = 30;
        win.y = 20;
        win.width = 900;
        win.height = 500;
        tryVerify(() => theScene.getWinX() === 30 && theScene.getWinY() === 20 && theScene.getWinWidth() === 900 && theScene.getWinHeight() === 500, 5000, "the scene controller keeps " + theScene.getWinX() + ", " + theScene.getWinY() + ", " + theScene.getWinWidth() + " x " + theScene.getWinHeight());
    }

    // The save button turns black only after a save that wrote the scene;
    // the quit question quits only then, and Escape quits nothing; the
    // reload question reloads whatever the answer.
    function test_saveAnswers_data() {
        return [{
                "tag": "button, written",
                "how": "button",
                "broken": false,
                "icon": "save_ok.svg black",
                "quits": 0,
                "reloads": false
            }, {
                "tag": "button, not written",
                "how": "button",
                "broken": true,
                "icon": "save.svg red",
                "quits": 0,
                "reloads": false
            }, {
                "tag": "quit, Yes, written",
                "how": "quit",
                "answer": "Yes",
                "broken": false,
                "icon": "save_ok.svg black",
                "quits": 1,
                "reloads": false
            }, {
                "tag": "quit, Yes, not written",
                "how": "quit",
                "answer": "Yes",
                "broken": true,
                "icon": "save.svg red",
                "quits": 0,
                "askedAgain": true,
                "reloads": false
            }, {
                "tag": "quit, No",
                "how": "quit",
                "answer": "No",
                "broken": false,
                "icon": "save.svg red",
                "quits": 1,
                "reloads": false
            }, {
                "tag": "quit, Escape",
                "how": "quit",
                "answer": "Escape",
                "broken": false,
                "icon": "save.svg red",
                "quits": 0,
                "reloads": false
            }, {
                "tag": "reload, Yes, written",
                "how": "reload",
                "answer": "Yes",
                "broken": false,
                "icon": "save_ok.svg black",
                "quits": 0,
                "reloads": true
            }, {
                "tag": "reload, Yes, not written",
                "how": "reload",
                "answer": "Yes",
                "broken": true,
                "icon": "save.svg red",
                "quits": 0,
                "reloads": true
            }, {
                "tag": "reload, No",
                "how": "reload",
                "answer": "No",
                "broken": false,
                "icon": "save.svg black",
                "quits": 0,
                "reloads": true
            }, {
                "tag": "reload, Escape",
                "how": "reload",
                "answer": "Escape",
                "broken": false,
                "icon": "save.svg black",
                "quits": 0,
                "reloads": true
            }];
    }

    function test_saveAnswers(data) {
        start();
        compare(saveIcon(), "save_ok.svg black");
        // A move of the selection is an unsaved change.
        const crate = object("crate_1");
        clickNode(crate);
        item("sceneRoot").translateDrag(10, 0, 0.1);
        verify(!theScene.isSaved());
        compare(saveIcon(), "save.svg red");
        if (data.broken)
            verify(stage.breakSaveFolder());
        const loads = [];
        const count = () => loads.push(1);
        theScene.sceneLoaded.connect(count);
        if (data.how === "button") {
            clickButton(item("boutonSave"));
        } else {
            const question = item(data.how === "quit" ? "saveBeforeQuit" : "saveBeforeReload");
            if (data.how === "quit")
                win.close();
            else
                verify(stage.reloadShow());
            tryVerify(() => question.opened, 5000, "the question comes");
            verify(win.visible);
            // The question asks what Yes does.
            compare(shownText(question), data.how === "quit" ? "Some changes are not saved. Save them before quitting?" : "Some changes are not saved. Save them before the light show changes?");
            if (data.tag === "quit, Yes, written")
                keep("stagescope-quit-question");
            if (data.tag === "reload, Yes, written")
                keep("stagescope-reload-question");
            if (data.answer === "Escape") {
                keyClick(Qt.Key_Escape);
            } else {
                answer(question, data.answer);
            }
            if (data.askedAgain) {
                tryVerify(() => !question.opened);
                tryVerify(() => question.opened, 5000, "asked again");
                // Behind the notice that tells why.
                tryVerify(() => item("notice").opened);
                verify(item("notice").z > question.z);
                keep("stagescope-notice-over-question");
                dismissNotice();
                verify(question.opened);
            } else {
                tryVerify(() => !question.visible);
            }
        }
        if (data.reloads)
            tryVerify(() => loads.length === 1 && item("sceneRoot").tabProjector.length === 3, 5000, "the show is loaded again");
        else
            wait(100);
        theScene.sceneLoaded.disconnect(count);
        compare(loads.length, data.reloads ? 1 : 0);
        compare(saveIcon(), data.icon);
        compare(stage.quits(), data.quits);
        // A reload reads the scene afresh from its files.
        compare(theScene.isSaved(), data.icon === "save_ok.svg black" || data.reloads);
    }

    // A failed save keeps the button red and names each file it could not
    // write; the next failure shows anew, alone.
    function test_saveNotices() {
        start();
        const notice = item("notice");
        moveTheCrate();
        verify(stage.breakSaveFolder());
        clickButton(item("boutonSave"));
        tryVerify(() => notice.opened, 5000, "a notice shows");
        compare(saveIcon(), "save.svg red");
        const text = shownText(notice);
        for (const name of ["Stagescope.ini", "groups.xml", "objects.xml", "fixtures.xml"])
            verify(text.indexOf(theScene.getPathSave() + name) >= 0, "the notice names " + name + ": " + text);
        keep("stagescope-notice-not-written");
        dismissNotice();
        clickButton(item("boutonSave"));
        tryVerify(() => notice.opened);
        compare(shownText(notice), text);
        dismissNotice();
    }

    // A scene file cut short: the show read afresh takes what parses, the
    // file is kept aside at once and the notice says so while the stage is
    // on view; the save that follows keeps no second copy and says nothing.
    function test_unreadableSceneFileIsToldAtLoad() {
        start();
        const notice = item("notice");
        verify(stage.writeSceneFile("objects.xml", "<?xml version=\"1.0\"?>\n<Scene><Object Path=\"boxes/crate\" NameObject=\"crate_1\""));
        // The load can begin and end between two looks of a loaded machine:
        // its start is heard, not looked for.
        let reloading = false;
        const heard = () => reloading = reloading || theScene.showLoading;
        theScene.showLoadingChanged.connect(heard);
        verify(stage.reloadShow());
        tryVerify(() => reloading, 5000, "the show reloads");
        theScene.showLoadingChanged.disconnect(heard);
        tryVerify(() => notice.opened, 5000, "a notice shows as the show is read");
        tryVerify(() => !theScene.showLoading && item("sceneRoot").tabProjector.length === 3, 5000, "the show is loaded again");
        compare(item("sceneRoot").instances.length, 0, "the crate was cut off");
        const copies = stage.sceneFiles().filter(file => file.startsWith("objects.xml.broken-"));
        compare(copies.length, 1, "one copy: " + stage.sceneFiles());
        compare(stage.sceneFileText(copies[0]), "<?xml version=\"1.0\"?>\n<Scene><Object Path=\"boxes/crate\" NameObject=\"crate_1\"");
        compare(shownText(notice), "objects.xml could not be read and was kept as " + copies[0] + ". The scene shows what could be read of it.");
        compare(saveIcon(), "save_ok.svg black");
        keep("stagescope-notice-unreadable-file-at-load");
        dismissNotice();

        theScene.setObjectsModified(true);
        compare(saveIcon(), "save.svg red");
        clickButton(item("boutonSave"));
        compare(saveIcon(), "save_ok.svg black");
        verify(!notice.visible, "nothing more to tell");
        compare(stage.sceneFiles().filter(file => file.startsWith("objects.xml.broken-")), copies);
    }

    // A save while the controller's show is reloaded writes nothing, keeps
    // the button red and says why; once the show is complete a save
    // writes the scene.
    function test_saveWhileTheShowLoads() {
        start();
        moveTheCrate();
        const notice = item("notice");
        let pressed = false;
        // The button pressed as soon as the reload begins.
        const press = () => {
            if (theScene.showLoading && !pressed) {
                pressed = true;
                item("boutonSave").clicked();
            }
        };
        theScene.showLoadingChanged.connect(press);
        verify(stage.reloadFixtures());
        tryVerify(() => pressed, 5000, "the reload begins");
        theScene.showLoadingChanged.disconnect(press);
        tryVerify(() => notice.opened, 5000, "a notice shows");
        compare(saveIcon(), "save.svg red");
        verify(!theScene.isSaved());
        verify(shownText(notice).indexOf("loading") >= 0, shownText(notice));
        keep("stagescope-notice-show-loading");
        tryVerify(() => !theScene.showLoading && item("sceneRoot").tabProjector.length === 3, 5000, "the show is complete");
        dismissNotice();
        clickButton(item("boutonSave"));
        compare(saveIcon(), "save_ok.svg black");
        verify(theScene.isSaved());
        verify(!notice.visible);
    }

    // The controller quits while a fixture moved by the position box is
    // still selected: whatever the answer, the quit sequence runs to its
    // end without a markup error, and the placements on disk are those
    // the answer asked for.
    function test_controllerQuitsAfterABoxEdit_data() {
        return [{
                "tag": "Yes",
                "answer": "Yes",
                "written": true
            }, {
                "tag": "No",
                "answer": "No",
                "written": false
            }];
    }

    function test_controllerQuitsAfterABoxEdit(data) {
        start();
        stage.letQuitRun();
        const before = stage.sceneFileText("fixtures.xml");
        verify(item("sceneRoot").modeEdition);
        clickNode(fixture("101"));
        const box = findChild(item("tools"), "spinHor");
        verify(box && box.visible, "the position page shows");
        drawn();
        mouseClick(box.up.indicator);
        verify(!theScene.isSaved(), "the fixture moved");
        verify(stage.controllerQuits());
        const question = item("saveBeforeQuit");
        tryVerify(() => question.opened, 5000, "the question comes");
        answer(question, data.answer);
        tryVerify(() => stage.quits() === 1, 5000, "the quit sequence runs");
        verify(!theScene.sceneInfo, "the quit sequence ran to its end");
        const after = stage.sceneFileText("fixtures.xml");
        // The window goes as it does when the program ends.
        stop();
        compare(stage.markupWarnings(), [], "the quit ran without a markup error");
        if (data.written) {
            verify(after !== before, "the moved placement is saved");
            verify(after.indexOf("Id=\"101\" Name=\"Spot\" Position=\"-2.9|4|") >= 0, after);
        } else {
            compare(after, before, "nothing is saved");
        }
    }

    // Whatever starts the quit sequence, a selection held goes with the
    // window without a markup error: a signal, which runs the quit sequence
    // without the window, or the window's own quit (its close, nothing
    // unsaved). A group chosen in its panel selects the spot 101 too.
    function test_quitWithASelection_data() {
        return [{
                "tag": "signal, a group chosen",
                "how": "signal",
                "group": true
            }, {
                "tag": "window closed, a fixture selected",
                "how": "close",
                "group": false
            }];
    }

    function test_quitWithASelection(data) {
        start();
        stage.letQuitRun();
        if (data.group) {
            clickButton(item("buttonGroupe"));
            const row = findChild(item("listeObjects"), "groupRow0");
            verify(row, "the panel shows the group");
            clickButton(row);
            verify(object("crate_1").selected, "the group's members are selected");
        } else {
            clickNode(fixture("101"));
        }
        verify(fixture("101").selected);
        verify(theScene.isSaved(), "nothing to ask about");
        if (data.how === "signal")
            theScene.quitter();
        else
            win.close();
        compare(stage.quits(), 1);
        verify(!theScene.sceneInfo, "the quit sequence ran to its end");
        // The window goes as it does when the program ends.
        stop();
        compare(stage.markupWarnings(), [], "the quit ran without a markup error");
    }

    // The tool bar and, in edit mode, the add button come back, written
    // or not; the notice only after a written file.
    function test_captureRestoresTheToolBar_data() {
        return [{
                "tag": "written",
                "written": true,
                "showMode": false
            }, {
                "tag": "not written",
                "written": false,
                "showMode": false
            }, {
                "tag": "written, show mode",
                "written": true,
                "showMode": true
            }];
    }

    function test_captureRestoresTheToolBar(data) {
        start();
        if (data.showMode)
            item("settingsUI").selectEdition(false);
        if (!data.written)
            verify(stage.blockPictures());
        const finished = [];
        const record = written => finished.push(written);
        theScene.capturefinish.connect(record);
        // What the drawer's capture entry does.
        item("buttonAddobj").visible = false;
        item("headertool").visible = false;
        theScene.capturer();
        tryVerify(() => finished.length === 1, 5000, "the capture ends");
        theScene.capturefinish.disconnect(record);
        compare(finished[0], data.written);
        compare(stage.captures().length, data.written ? 1 : 0);
        verify(item("headertool").visible);
        compare(item("buttonAddobj").visible, !data.showMode);
        tryCompare(item("captureinfo"), "opened", data.written);
        wait(100);
        compare(item("captureinfo").visible, data.written);
    }

    function test_withoutAControllerTheNetworkSettingsFollow() {
        // Closing the splash, as start does, tells of the missing link.
        start(false);
        const notice = item("noConnect");
        tryVerify(() => notice.opened, 5000, "the notice shows");
        verify(!item("ipsettingsUI").visible);
        // A press outside closes it.
        mouseClick(item("view"), 20, 300);
        tryVerify(() => !notice.visible);
        verify(item("ipsettingsUI").visible);
    }

    function test_theToolBar() {
        start();
        compare(item("labelName").text, "  " + stage.showName());
        verify(item("labelFps").visible);
        verify(item("labelFps").text.startsWith("FPS "));
        verify(item("buttonAddobj").visible && item("buttonGroupe").visible);
        verify(item("drawerImage").visible);
        theScene.setObjectsModified(true);
        compare(saveIcon(), "save.svg red");
        keep("stagescope-toolbar");

        // A fixture and an object selected: the selection buttons and count.
        clickNode(fixture("101"));
        clickNode(object("crate_1"));
        verify(item("boutondeselect").visible && item("boutonSuppr").visible && item("boutonDuplica").visible);
        compare(item("labelNb").text, "2");
        keep("stagescope-selection");

        // The group button shows the groups panel's state.
        clickButton(item("buttonGroupe"));
        verify(item("listeObjects").visible && item("buttonGroupe").checked);
        item("listeObjects").show();
        verify(!item("listeObjects").visible && !item("buttonGroupe").checked);
        const menu = item("menuContextCam");
        menu.open();
        tryVerify(() => menu.opened);
        compare(menu.count, 6);
        keep("stagescope-camera-menu");
        menu.close();
    }
}
