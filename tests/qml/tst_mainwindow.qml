import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "qrc:/Forms/Misc/md5.js" as Digest

// The main window with no DMX interface: start from the store, module
// switches and keys, titles, closing with unsaved projects, the admin
// password, the 2D plan popup and the shutdown question.
MainWindowCase {
    id: testCase

    name: "MainWindow"

    // The headless platform shifts a window by its frame, a few pixels.
    readonly property int frameTolerance: 8

    function test_start_data() {
        const width = Screen.desktopAvailableWidth;
        const height = Screen.desktopAvailableHeight;
        const layout = { "desktopAvailableWidth": width, "desktopAvailableHeight": height };
        const windowed = Object.assign({ "window_x": 100, "window_y": 80, "window_width": 800,
                                         "window_height": 500 }, layout);
        return [
            { "tag": "empty store", "store": {}, "visibility": Window.Windowed, "size": [1024, 600],
              "centred": true, "page": 0, "entry": -1 },
            { "tag": "closed windowed on Groups", "centred": false,
              "store": Object.assign({ "window_visibility": 2, "tab": 3, "menu": 3 }, windowed),
              "visibility": Window.Windowed, "size": [800, 500], "at": [100, 80], "page": 3,
              "entry": 3 },
            { "tag": "closed windowed on Faders", "centred": false,
              "store": Object.assign({ "tab": 1, "menu": 0 }, windowed),
              "visibility": Window.Windowed, "size": [800, 500], "at": [100, 80], "page": 1,
              "entry": 0 },
            { "tag": "closed maximised", "centred": false,
              "store": Object.assign({ "window_visibility": 4, "tab": 6, "menu": 6 }, windowed),
              "visibility": Window.Maximized, "page": 6, "entry": 6 },
            { "tag": "another desktop size", "centred": true,
              "store": Object.assign({}, windowed, { "desktopAvailableWidth": width + 200 }),
              "visibility": Window.Windowed, "size": [800, 500], "page": 0, "entry": -1 },
            { "tag": "damaged visibility, page and entry", "centred": true,
              "store": { "window_visibility": 0, "tab": 12, "menu": 9 },
              "visibility": Window.Windowed, "size": [1024, 600], "page": 0, "entry": -1 },
            { "tag": "hidden visibility, negative page", "centred": true,
              "store": { "window_visibility": 1, "tab": -3, "menu": 0 },
              "visibility": Window.Windowed, "size": [1024, 600], "page": 0, "entry": -1 },
            { "tag": "entry of a command", "centred": true, "store": { "tab": 2, "menu": 8 },
              "visibility": Window.Windowed, "size": [1024, 600], "page": 2, "entry": -1 },
            { "tag": "entry of another module", "centred": true, "store": { "tab": 2, "menu": 3 },
              "visibility": Window.Windowed, "size": [1024, 600], "page": 2, "entry": -1 },
            { "tag": "page 0 with a module entry", "centred": true, "store": { "tab": 0, "menu": 2 },
              "visibility": Window.Windowed, "size": [1024, 600], "page": 0, "entry": -1 }
        ];
    }

    function test_start(data) {
        start(data.store);
        compare(win.visibility, data.visibility);
        if (data.size) {
            compare(win.width, data.size[0]);
            compare(win.height, data.size[1]);
        }
        if (data.at) {
            compare(win.x, data.at[0]);
            compare(win.y, data.at[1]);
        }
        if (data.centred) {
            fuzzyCompare(win.x, Screen.width / 2 - win.width / 2, frameTolerance, "centred");
            fuzzyCompare(win.y, Screen.height / 2 - win.height / 2, frameTolerance, "centred");
        }
        compare(currentPage(), data.page);
        compare(currentEntry(), data.entry);
        const page = win.stackLayout.children[data.page];
        compare(win.moduleNameLabel.text, page.name);
        compare(win.title, appFormHandler.softwareName);
        compare(win.titleLabel.text, expectedTitle(page.name));
        compare(String(win.moduleIcon.source),
                data.entry < 0 ? "" : win.drawerMenu.entryIcon(data.entry));
        if (data.page === 0) {
            compare(page.name, "BackGround");
            const label = page.children[0];
            compare(label.text, appFormHandler.softwareName);
            compare(label.font.pointSize, 30);
            fuzzyCompare(label.x + label.width / 2, page.width / 2, 1);
            fuzzyCompare(label.y + label.height / 2, page.height / 2, 1);
            // Nothing forwards the keys on page 0.
            keyClick(Qt.Key_F2);
            keyClick(Qt.Key_F4);
            compare(currentPage(), 0);
            compare(currentEntry(), data.entry);
        }
    }

    // Closed windowed, the next start opens there; closed maximised, it
    // opens maximised and the windowed geometry stays as it was.
    function test_closeAndReopen() {
        start({});
        clickEntry(3);
        compare(currentPage(), 3);
        win.width = 800;
        win.height = 500;
        win.x = 100;
        win.y = 80;
        tryCompare(win, "x", 100);
        win.close();
        verify(!win.visible, "nothing held the close");
        stop();

        start(null);
        compare(win.visibility, Window.Windowed);
        compare(Qt.rect(win.x, win.y, win.width, win.height), Qt.rect(100, 80, 800, 500));
        compare(currentPage(), 3);
        compare(currentEntry(), 3);
        compare(win.moduleNameLabel.text, "Groups");
        win.visibility = Window.Maximized;
        tryCompare(win, "visibility", Window.Maximized);
        win.close();
        stop();
        compare(stored("window_visibility"), Window.Maximized);
        compare(stored("window_x"), 100);
        compare(stored("window_width"), 800);

        start(null);
        compare(win.visibility, Window.Maximized);
        win.visibility = Window.Windowed;
        tryCompare(win, "width", 800);
        compare(Qt.rect(win.x, win.y, win.width, win.height), Qt.rect(100, 80, 800, 500));
    }

    function test_keys_data() {
        return [
            { "tag": "F2", "key": Qt.Key_F2, "entry": 0, "page": 1 },
            { "tag": "F4", "key": Qt.Key_F4, "entry": 2, "page": 2 },
            { "tag": "F5", "key": Qt.Key_F5, "entry": 3, "page": 3 },
            { "tag": "F6", "key": Qt.Key_F6, "entry": 4, "page": 4 },
            { "tag": "F7", "key": Qt.Key_F7, "entry": 5, "page": 5 },
            { "tag": "F8", "key": Qt.Key_F8, "entry": 6, "page": 6 },
            { "tag": "F9", "key": Qt.Key_F9, "entry": 7, "page": 7 },
            { "tag": "F1", "key": Qt.Key_F1, "entry": 2, "page": 2 },
            { "tag": "F10", "key": Qt.Key_F10, "entry": 2, "page": 2 }
        ];
    }

    function test_keys(data) {
        start({ "tab": 2, "menu": 2 });
        keyClick(data.key);
        compare(currentEntry(), data.entry);
        compare(currentPage(), data.page);
        const name = win.stackLayout.children[data.page].name;
        compare(win.moduleNameLabel.text, name);
        compare(win.titleLabel.text, expectedTitle(name));
        compare(win.settings.tab, data.page);
        compare(win.settings.menu, data.entry);
    }

    // The plan popup takes the keys while it is open and keeps them.
    function test_keysGoToThePlanWhileItIsOpen() {
        start({ "tab": 1, "menu": 0 });
        keyClick(Qt.Key_F6);
        compare(currentPage(), 4);
        waitOpened(win.twoDViewPopup);
        verify(win.twoDView.activeFocus || win.twoDViewPopup.activeFocus);
        keyClick(Qt.Key_F7);
        keyClick(Qt.Key_F2);
        compare(currentPage(), 4);
        compare(currentEntry(), 4);
    }

    // Choosing the module shown runs no visibility handler: the groups screen
    // would open the plan again, and the title would be recomputed.
    function test_reselectingTheModuleShown() {
        start({ "tab": 3, "menu": 3 });
        waitOpened(win.twoDViewPopup);
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        win.titleLabel.text = "untouched";
        clickEntry(3);
        waitClosed(win.drawer);
        compare(currentPage(), 3);
        wait(100);
        verify(!win.twoDViewPopup.visible);
        compare(win.titleLabel.text, "untouched");
    }

    function test_liveOnly() {
        start({ "showOnlyLive": true, "tab": 2, "menu": 2 });
        compare(currentPage(), 5);
        compare(currentEntry(), 2);
        compare(win.moduleNameLabel.text, "Boards");
        compare(String(win.moduleIcon.source), "qrc:/GFX/Icons/fixtures");
        const about = win.dialogFormLoader.item;
        for (const key of [Qt.Key_F2, Qt.Key_F3, Qt.Key_F4, Qt.Key_F5, Qt.Key_F6, Qt.Key_F7,
                           Qt.Key_F8, Qt.Key_F9, Qt.Key_F11, Qt.Key_F12, Qt.Key_Back]) {
            keyClick(key);
            compare(currentPage(), 5, "key " + key);
            compare(currentEntry(), 2, "key " + key);
        }
        compare(win.dialogFormLoader.item, about, "no dialog was loaded");
        verify(!about.visible);
        verify(!win.inputAdminPassword.visible);
        compare(testSupport.quitRequests(), 0);

        openDrawer();
        const greyed = [0, 2, 3, 4, 7];
        for (let index = 0; index < 12; ++index)
            compare(row(index).enabled, greyed.indexOf(index) < 0, "entry " + index);
        for (const index of greyed) {
            const item = row(index);
            waitForRendering(item);
            mouseClick(item, 100, item.height / 2);
            compare(currentPage(), 5);
            compare(currentEntry(), 2);
        }
        clickEntry(6);
        compare(currentPage(), 6);
        compare(currentEntry(), 6);
    }

    // Escape (Dialog.NoButton here) closes a question without an answer:
    // the window stays open and the project unsaved.
    function test_closingWithUnsavedProjects_data() {
        return [
            { "tag": "No, No", "answers": [Dialog.No, Dialog.No], "closed": true },
            { "tag": "Yes at the generator", "answers": [Dialog.Yes], "closed": false },
            { "tag": "No, then Yes at the boards", "answers": [Dialog.No, Dialog.Yes],
              "closed": false },
            { "tag": "Escape at the generator", "answers": [Dialog.NoButton], "closed": false },
            { "tag": "No, then Escape at the boards", "answers": [Dialog.No, Dialog.NoButton],
              "closed": false }
        ];
    }

    function test_closingWithUnsavedProjects(data) {
        start({ "tab": 1, "menu": 0 });
        win.generatorMain.toBeSaved = true;
        win.boardsMain.toBeSaved = true;
        win.close();
        verify(win.visible);
        const questions = [win.generatorMain.messageNotSaved, win.boardsMain.messageNotSaved];
        compare(questions[0].text, "Current Generator project is not saved, do to want to save ?");
        compare(questions[1].text, "Current Boards project is not saved, do to want to save ?");
        for (let i = 0; i < data.answers.length; ++i) {
            verify(questions[i].visible, "question " + i);
            if (data.answers[i] === Dialog.NoButton) {
                waitOpened(questions[i]);
                keyClick(Qt.Key_Escape);
                waitClosed(questions[i]);
            } else {
                answer(questions[i], data.answers[i]);
            }
        }
        tryCompare(win, "visible", !data.closed);
        verify(!questions[0].visible && !questions[1].visible);
        compare(win.generatorMain.toBeSaved, data.answers[0] !== Dialog.No);
        compare(win.boardsMain.toBeSaved, data.answers.length < 2 || data.answers[1] !== Dialog.No);
    }

    // Escape on the timeline's question while quitting keeps the window and
    // the project; a later No still closes.
    function test_escapeOnTheTimelineQuestion() {
        start({ "tab": 1, "menu": 0 });
        win.timeLineMain.toBeSaved = true;
        win.close();
        const question = win.timeLineMain.messageNotSaved;
        waitOpened(question);
        keyClick(Qt.Key_Escape);
        waitClosed(question);
        verify(win.visible);
        verify(win.timeLineMain.toBeSaved);
        verify(!win.timeLineMain.fileRequester.visible, "Escape is no Yes");
        win.close();
        answer(question, Dialog.No);
        tryCompare(win, "visible", false);
    }

    // A close held by a "not saved" question still writes the window state.
    function test_heldCloseWritesTheWindowState() {
        start({ "tab": 1, "menu": 0 });
        win.timeLineMain.toBeSaved = true;
        win.width = 700;
        win.height = 450;
        win.x = 150;
        win.y = 120;
        tryCompare(win, "x", 150);
        win.close();
        verify(win.visible);
        waitOpened(win.timeLineMain.messageNotSaved);
        win.timeLineMain.messageNotSaved.close();
        stop();
        compare(stored("window_x"), 150);
        compare(stored("window_y"), 120);
        compare(stored("window_width"), 700);
        compare(stored("window_height"), 450);
        compare(stored("window_visibility"), 2);
        compare(stored("desktopAvailableWidth"), Screen.desktopAvailableWidth);
    }

    function test_f3AsksForTheTimelineFirst() {
        start({ "tab": 1, "menu": 0 });
        win.timeLineMain.toBeSaved = true;
        const about = win.dialogFormLoader.item;
        keyClick(Qt.Key_F3);
        const question = win.timeLineMain.messageNotSaved;
        waitOpened(question);
        compare(question.text, "Current TimeLine project is not saved, do to want to save ?");
        compare(win.dialogFormLoader.item, about, "no manager yet");
        answer(question, Dialog.No);
        verify(String(win.dialogFormLoader.source).endsWith("/Forms/LightShows.qml"));
        waitOpened(win.dialogFormLoader.item);
    }

    function test_adminPassword_data() {
        return [
            { "tag": "right password", "typed": "Stage-42", "opens": true },
            { "tag": "wrong password", "typed": "stage-42", "opens": false },
            { "tag": "nothing typed", "typed": "", "opens": false }
        ];
    }

    function test_adminPassword(data) {
        start({ "tab": 1, "menu": 0, "adminPassword": Digest.md5("Stage-42") });
        keyClick(Qt.Key_F11);
        const prompt = win.inputAdminPassword;
        waitOpened(prompt);
        compare(prompt.title, "Admin password");
        compare(prompt.text, "Please enter admin password");
        compare(prompt.string, "");
        for (let i = 0; i < data.typed.length; ++i)
            keyClick(data.typed.charAt(i));
        // Shown as typed while it is being edited.
        compare(prompt.textField.displayText, data.typed);
        keyClick(Qt.Key_Return);
        waitClosed(prompt);
        const source = String(win.dialogFormLoader.source);
        compare(source.endsWith("/Forms/Preferences/PreferencesMain.qml"), data.opens);
        if (data.opens)
            waitOpened(win.dialogFormLoader.item);
    }

    function test_withoutPasswordF11OpensThePreferences() {
        start({ "tab": 1, "menu": 0 });
        keyClick(Qt.Key_F11);
        verify(!win.inputAdminPassword.visible);
        verify(String(win.dialogFormLoader.source).endsWith("/Forms/Preferences/PreferencesMain.qml"));
        waitOpened(win.dialogFormLoader.item);
    }

    // F12 and the drawer's About each create a fresh About box.
    function test_aboutIsCreatedAfresh() {
        start({ "tab": 1, "menu": 0 });
        const first = win.dialogFormLoader.item;
        keyClick(Qt.Key_F12);
        const second = win.dialogFormLoader.item;
        verify(second && second !== first);
        waitOpened(second);
        second.close();
        waitClosed(second);
        clickEntry(9);
        verify(win.dialogFormLoader.item !== second);
        waitOpened(win.dialogFormLoader.item);
        compare(testSupport.quitRequests(), 0, "no start-up error: closing ends nothing");
    }

    function test_planPopup() {
        start({ "tab": 2, "menu": 2 });
        const popup = win.twoDViewPopup;
        const button = win.twoDViewButton;
        verify(!popup.visible);
        compare(button.text, "2DView");
        verify(button.enabled);
        mouseClick(button);
        waitOpened(popup);
        compare(button.text, "");
        compare(String(button.icon.source), "qrc:/GFX/Icons/right_arrow");
        compare(popup.width, win.contentItem.width - 355);
        compare(popup.height, win.contentItem.height);
        compare(popup.x, win.contentItem.width - popup.width);
        compare(popup.y, 0);
        // The board waiting for a pick is forgotten when the plan closes.
        win.twoDView.requestItem = button;
        mousePress(win.contentItem, 100, 300);
        mouseRelease(win.contentItem, 100, 300);
        waitClosed(popup);
        compare(win.twoDView.requestItem, null);
        compare(button.text, "2DView");
        // The button closes what it opened.
        mouseClick(button);
        waitOpened(popup);
        mouseClick(button);
        waitClosed(popup);
        // Escape never closes it.
        mouseClick(button);
        waitOpened(popup);
        keyClick(Qt.Key_Escape);
        wait(300);
        verify(popup.opened);
    }

    function test_planPopupStaysOnGroups() {
        start({ "tab": 3, "menu": 3 });
        const popup = win.twoDViewPopup;
        waitOpened(popup);
        verify(!win.twoDViewButton.enabled);
        mouseClick(win.contentItem, 100, 300);
        wait(300);
        verify(popup.opened);
        // Leaving the groups screen closes it.
        clickEntry(2);
        waitClosed(popup);
    }

    function test_shutdown_data() {
        return [
            { "tag": "cancelled", "unsaved": [], "ok": false, "answers": [], "launched": [] },
            { "tag": "nothing unsaved", "unsaved": [], "ok": true, "answers": [],
              "launched": [["systemctl", "poweroff"]] },
            { "tag": "Yes to the generator's question", "unsaved": ["generatorMain"], "ok": true,
              "answers": [Dialog.Yes], "launched": [] },
            { "tag": "No to every question", "unsaved": ["generatorMain", "timeLineMain"],
              "ok": true, "answers": [Dialog.No, Dialog.No],
              "launched": [["systemctl", "poweroff"]] },
            { "tag": "No, then Yes to the timeline's", "unsaved": ["generatorMain", "timeLineMain"],
              "ok": true, "answers": [Dialog.No, Dialog.Yes], "launched": [] }
        ];
    }

    function test_shutdown(data) {
        start({ "tab": 1, "menu": 0 });
        for (const page of data.unsaved)
            win[page].toBeSaved = true;
        clickEntry(11);
        const question = win.drawerMenu.messageShutdown;
        waitOpened(question);
        compare(question.title, "Shutdown computer");
        compare(question.text,
                "Are you sure you want to <b>completely shutdown the computer now</b> ?");
        answer(question, data.ok ? Dialog.Ok : Dialog.Cancel);
        for (let i = 0; i < data.answers.length; ++i)
            answer(win[data.unsaved[i]].messageNotSaved, data.answers[i]);
        compare(testSupport.launched(), data.launched);
        compare(currentPage(), 1);
        compare(currentEntry(), 0);
    }

    // The commands leave the current entry and the module shown as they were.
    function test_commandsKeepTheModule_data() {
        return [
            { "tag": "Lightshows", "entry": 1 },
            { "tag": "Preferences", "entry": 8 },
            { "tag": "About", "entry": 9 },
            { "tag": "Quit", "entry": 10 },
            { "tag": "Shutdown", "entry": 11 }
        ];
    }

    function test_commandsKeepTheModule(data) {
        start({ "tab": 4, "menu": 4 });
        clickEntry(data.entry);
        compare(currentEntry(), 4);
        compare(currentPage(), 4);
        compare(testSupport.quitRequests(), data.tag === "Quit" ? 1 : 0);
        if (data.tag === "Quit")
            verify(win.visible, "the test program only records the quit");
        if (data.tag === "Shutdown")
            answer(win.drawerMenu.messageShutdown, Dialog.Cancel);
    }

    // The MIDI clock keys reach the handler as the store is read; the
    // external-application password is no key of the window.
    function test_settingsPushed() {
        start({ "midiClock": true, "midiClockDevice": 3, "midiClockDivisor": 12,
                "extAppPassword": "clear" });
        compare(testSupport.midiClock(), { "on": true, "device": 3, "divisor": 12 });
        verify(!("extAppPassword" in win.settings));
        win.settings.midiClockDivisor = 48;
        compare(testSupport.midiClock().divisor, 48);
        stop();
        compare(testSupport.readSetting("extAppPassword"), "clear", "left as it was");
        appFormHandler.setMidiClock(false);
        appFormHandler.setMidiClockDevice(0);
        appFormHandler.setMidiClockDivisor(24);
    }
}
