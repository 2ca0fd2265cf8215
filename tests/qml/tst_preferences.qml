import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtTest
import "qrc:/TestHarness"
import "qrc:/Forms/Misc/md5.js" as Digest

// The preferences on the real main window: the "Misc." tab, the MIDI tabs
// (App has no MIDI port here: no sound server, so every slot names an absent
// port) and what closing does.
MainWindowCase {
    id: testCase

    name: "Preferences"

    property var prefs: null
    readonly property var misc: prefs ? prefs.preferencesMisc : null

    function openPreferences(store) {
        if (!win)
            start(store === undefined ? { "tab": 1, "menu": 0 } : store);
        win.openPreferences();
        prefs = win.dialogFormLoader.item;
        verify(prefs, "the preferences are loaded");
        verify(String(win.dialogFormLoader.source).endsWith("/Forms/Preferences/PreferencesMain.qml"));
        waitOpened(prefs);
        return prefs;
    }

    function closePreferences() {
        prefs.close();
        waitClosed(prefs);
    }

    function tearDown() {
        prefs = null;
        stop();
        for (const module of modules) {
            appFormHandler.setStream3D(module, false);
            appFormHandler.setStreamDMX(module, false);
            appFormHandler.setShowBeams(module, false);
        }
        appFormHandler.setExtAppPassword("");
        testSupport.removeParam("Midi", "");
        testSupport.removeParam("Hardware", "");
        appFormHandler.initMidi();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    // Scrolls the "Misc." tab until the control shows.
    function reveal(item) {
        const flick = misc.scrollView.contentItem;
        const top = item.mapToItem(flick.contentItem, 0, 0).y;
        flick.contentY = Math.max(0, Math.min(top - 20, flick.contentHeight - flick.height));
        waitForRendering(item);
    }

    function click(item) {
        reveal(item);
        mouseClick(item, item.width / 2, item.height / 2);
    }

    // Types into a field as a user would, then Return.
    function typeInto(field, text) {
        click(field);
        verify(field.activeFocus, "the field takes the keys");
        for (let i = 0; i < text.length; ++i)
            keyClick(text.charAt(i));
        keyClick(Qt.Key_Return);
    }

    // A user's choice in a combo box.
    function choose(box, index) {
        box.currentIndex = index;
        box.activated(index);
    }

    function showTab(index) {
        prefs.tabBar.currentIndex = index;
        const page = [prefs.preferencesMisc, prefs.preferencesMidi, prefs.preferencesMidiOut,
                      prefs.preferencesHardware][index];
        tryVerify(() => page.visible);
        waitForRendering(page);
        return page;
    }

    // ---- Misc. ----

    function test_layout() {
        openPreferences();
        compare(prefs.title, "Preferences");
        compare(prefs.width, Math.min(prefs.parent.width * 0.95, 800));
        const labels = [];
        for (let i = 0; i < prefs.tabBar.count; ++i)
            labels.push(prefs.tabBar.itemAt(i).text);
        compare(labels, ["Misc.", "Midi In", "Midi Out", "Hardware"]);
        compare(prefs.tabBar.currentIndex, 0);
        // Every password field is masked while it is not being edited.
        for (const field of [misc.adminPassword, misc.adminPasswordConfirm, misc.extAppPassword])
            compare(field.echoMode, TextInput.PasswordEchoOnEdit);
        verify(misc.showVirtualKeyboard.visible, "shown on this platform");
        // The Device box offers ten slots whatever is configured.
        compare(misc.midiClockDevice.count, 10);
        compare(misc.midiClockDevice.textAt(9), "10");
        compare(misc.midiClockDivisor.count, 100);
        // The external applications' password is no setting of the window.
        compare(win.settings.extAppPassword, undefined);
    }

    function test_language_data() {
        return [
            { "tag": "other language", "stored": "de", "shown": "English" },
            { "tag": "French", "stored": "fr", "shown": "Français" },
            { "tag": "English", "stored": "en", "shown": "English" }
        ];
    }

    function test_language(data) {
        openPreferences({ "tab": 1, "menu": 0, "language": data.stored });
        compare(misc.language.currentText, data.shown);
        closePreferences();
        compare(win.settings.language, data.stored, "kept until a language is chosen");
        openPreferences();
        choose(misc.language, 1);
        compare(win.settings.language, "fr");
        choose(misc.language, 0);
        compare(win.settings.language, "en");
    }

    function test_theme() {
        openPreferences({ "tab": 1, "menu": 0, "theme": 2 });
        compare(misc.theme.currentIndex, 2);
        choose(misc.theme, 1);
        compare(win.settings.theme, 1);
    }

    // Each case starts with the lock given by `stored` (a password or none).
    function test_accessPassword_data() {
        return [
            { "tag": "untick and close removes the lock", "stored": "Stage-42", "untick": true,
              "expected": "" },
            { "tag": "tick and close unconfirmed leaves none", "stored": "", "password": "abc",
              "expected": "" },
            { "tag": "empty confirmation stores nothing", "stored": "Stage-42",
              "password": "abc", "confirm": "", "expected": Digest.md5("Stage-42") },
            { "tag": "mismatch keeps the digest", "stored": "Stage-42", "password": "abc",
              "confirm": "abd", "mismatch": true, "expected": Digest.md5("Stage-42") },
            { "tag": "match stores the digest", "stored": "", "password": "New-pass 7",
              "confirm": "New-pass 7", "expected": Digest.md5("New-pass 7") }
        ];
    }

    function test_accessPassword(data) {
        const store = { "tab": 1, "menu": 0 };
        if (data.stored !== "")
            store.adminPassword = Digest.md5(data.stored);
        start(store);
        win.openPreferences(true);
        prefs = win.dialogFormLoader.item;
        waitOpened(prefs);
        compare(misc.adminPasswordEnable.checked, data.stored !== "");
        // The fields start empty: a digest never shows.
        compare(misc.adminPassword.text, "");
        compare(misc.adminPasswordConfirm.text, "");
        verify(misc.adminPassword.enabled === (data.stored !== ""));

        if (data.untick) {
            click(misc.adminPasswordEnable);
            verify(!misc.adminPassword.enabled && !misc.adminPasswordConfirm.enabled);
            compare(win.settings.adminPassword, "", "removed at once");
        }
        if (data.stored === "") {
            click(misc.adminPasswordEnable);
            verify(misc.adminPasswordEnable.checked);
            compare(win.settings.adminPassword, "", "ticking stores nothing");
        }
        if (data.password !== undefined) {
            typeInto(misc.adminPassword, data.password);
            compare(win.settings.adminPassword, data.stored === "" ? "" : Digest.md5(data.stored),
                    "the password alone stores nothing");
        }
        if (data.confirm !== undefined)
            typeInto(misc.adminPasswordConfirm, data.confirm);
        if (data.mismatch) {
            const message = misc.messagePasswordMismatch;
            waitOpened(message);
            compare(message.title, "Error");
            compare(message.text, "Password confirmation does not match");
            message.close();
            waitClosed(message);
        } else {
            verify(!misc.messagePasswordMismatch.visible);
        }
        closePreferences();
        compare(win.settings.adminPassword, data.expected);

        // F11 asks for a password exactly while a lock is set.
        keyClick(Qt.Key_F11);
        if (data.expected === "") {
            verify(!win.inputAdminPassword.visible);
            verify(win.dialogFormLoader.item !== prefs, "the preferences open afresh");
            return;
        }
        const prompt = win.inputAdminPassword;
        waitOpened(prompt);
        const password = data.confirm === data.password && data.confirm ? data.password
                                                                        : data.stored;
        for (let i = 0; i < password.length; ++i)
            keyClick(password.charAt(i));
        keyClick(Qt.Key_Return);
        waitClosed(prompt);
        verify(win.dialogFormLoader.item !== prefs, "the prompt accepts the password");
        waitOpened(win.dialogFormLoader.item);
        stop();
        compare(testSupport.readSetting("adminPassword"), data.expected);
    }

    function test_fullScreen() {
        openPreferences();
        verify(!misc.showFullScreen.checked);
        click(misc.showFullScreen);
        compare(win.visibility, Window.FullScreen);
        compare(win.settings.window_visibility, 5);
        click(misc.showFullScreen);
        compare(win.visibility, Window.Windowed);
        compare(win.settings.window_visibility, 2);
    }

    function test_switches_data() {
        return [
            { "tag": "virtual keyboard", "control": "showVirtualKeyboard",
              "key": "showVirtualKeyboard" },
            { "tag": "live only", "control": "showOnlyLive", "key": "showOnlyLive" },
            { "tag": "hide edit mode", "control": "hideBoardsEdit", "key": "hideBoardsEdit" }
        ];
    }

    function test_switches(data) {
        openPreferences();
        const control = misc[data.control];
        verify(!control.checked);
        click(control);
        compare(win.settings[data.key], true);
        click(control);
        compare(win.settings[data.key], false);
        closePreferences();
        const store = { "tab": 1, "menu": 0 };
        store[data.key] = true;
        stop();
        openPreferences(store);
        verify(misc[data.control].checked, "shows the stored value");
    }

    function test_hideEditModeLeavesEditMode() {
        openPreferences();
        win.boardsMain.editProject.checked = true;
        click(misc.hideBoardsEdit);
        verify(!win.boardsMain.editProject.checked, "edit mode left first");
        verify(win.settings.hideBoardsEdit);
        verify(!win.boardsMain.editProject.visible);
    }

    function test_midiClock() {
        openPreferences({ "tab": 1, "menu": 0, "midiClockDevice": 3, "midiClockDivisor": 48 });
        compare(misc.midiClockDevice.currentText, "4");
        compare(misc.midiClockDivisor.currentText, "48");
        verify(!misc.midiClockEnable.checked);
        verify(!misc.midiClockDevice.enabled && !misc.midiClockDivisor.enabled);
        click(misc.midiClockEnable);
        verify(misc.midiClockDevice.enabled && misc.midiClockDivisor.enabled);
        compare(win.settings.midiClock, true);
        choose(misc.midiClockDevice, 9);
        compare(win.settings.midiClockDevice, 9);
        choose(misc.midiClockDivisor, 23);
        compare(misc.midiClockDivisor.currentText, "24");
        compare(win.settings.midiClockDivisor, 24);
        // The window hands each value to App.
        compare(testSupport.midiClock(), { "on": true, "device": 9, "divisor": 24 });
        click(misc.midiClockEnable);
        compare(win.settings.midiClock, false);
    }

    // The external applications' password: handed to App, which keeps only
    // its hash; the field never shows what is stored.
    function test_extAppPassword() {
        openPreferences();
        compare(misc.extAppPassword.text, "");
        typeInto(misc.extAppPassword, "Beat-Pass 9");
        const stored = String(testSupport.readSetting("extAppPassword"));
        verify(stored.startsWith("pbkdf2-sha256$"), stored);
        verify(stored.indexOf("Beat-Pass") < 0, "no clear text in the store");
        compare(testSupport.extAppLogin("Beat-Pass 9"), "HELLO");
        compare(testSupport.extAppLogin("beat-pass 9"), "ERROR|BAD PASSWORD");
        closePreferences();

        // Reopened, the field is empty, and a pass through it changes nothing.
        openPreferences();
        compare(misc.extAppPassword.text, "");
        click(misc.extAppPassword);
        keyClick(Qt.Key_Return);
        click(misc.extAppPassword);
        click(misc.theme);
        keyClick(Qt.Key_Escape);
        closePreferences();
        compare(String(testSupport.readSetting("extAppPassword")), stored);
        compare(testSupport.extAppLogin("Beat-Pass 9"), "HELLO");

        // Typed and then cleared: the password is removed.
        openPreferences();
        click(misc.extAppPassword);
        keyClick("x");
        keyClick(Qt.Key_Backspace);
        keyClick(Qt.Key_Return);
        compare(String(testSupport.readSetting("extAppPassword")), "");
        compare(testSupport.extAppLogin(""), "HELLO");
        closePreferences();
        compare(win.settings.extAppPassword, undefined, "the window never holds it");
    }

    // ---- MIDI ----

    function midiTab(input) {
        return showTab(input ? 1 : 2);
    }

    function rows(tab) {
        return tab.slotsList.count;
    }

    function rowItem(tab, row) {
        const list = tab.slotsList;
        list.positionViewAtIndex(row, ListView.Contain);
        const item = list.itemAtIndex(row);
        verify(item, "row " + row);
        return item;
    }

    function test_midiAdd_data() {
        return [
            { "tag": "in", "input": true, "prefix": "MIDIIN", "title": "Midi In",
              "types": ["default", "Akai APC 20/40", "Behringer X-Touch"] },
            { "tag": "out", "input": false, "prefix": "MIDIOUT", "title": "Midi Out",
              "types": ["default"] }
        ];
    }

    function test_midiAdd(data) {
        openPreferences();
        const tab = midiTab(data.input);
        compare(tab.title, data.title);
        compare(tab.typeNames, data.types);
        compare(rows(tab), 0);
        compare(tab.slotsList.currentIndex, -1);
        mouseClick(tab.addButton);
        compare(rows(tab), 1);
        compare(tab.slotsList.currentIndex, 0, "the first row after a reload that changed");
        const row = rowItem(tab, 0);
        compare(findChild(row, "device").displayText, "*** None ***");
        compare(findChild(row, "type").currentIndex, 0);
        verify(String(findChild(row, "status").source).endsWith("/no"));
        compare(testSupport.readParam("Midi", data.prefix + "DEVICE_0"), "*** None ***");
        compare(Number(testSupport.readParam("Midi", data.prefix + "TYPE_0")), 0);
        mouseClick(tab.addButton);
        compare(rows(tab), 2);
        compare(testSupport.readParam("Midi", data.prefix + "DEVICE_1"), "*** None ***");
        compare(testSupport.midiDeviceCount(data.input), 0, "ports reopened only at close");
        closePreferences();
        compare(testSupport.midiDeviceCount(data.input), 2);
    }

    function test_midiDeleteFirst_data() {
        return test_midiAdd_data();
    }

    function test_midiDeleteFirst(data) {
        testSupport.writeParam("Midi", data.prefix + "DEVICE_0", "Port A");
        testSupport.writeParam("Midi", data.prefix + "TYPE_0", 2);
        testSupport.writeParam("Midi", data.prefix + "DEVICE_1", "Port B");
        testSupport.writeParam("Midi", data.prefix + "TYPE_1", 1);
        openPreferences();
        const tab = midiTab(data.input);
        compare(rows(tab), 2);
        compare(tab.slotsList.currentIndex, -1, "no current row at first");
        // A stored port that is absent shows under its name, marked "no".
        const second = rowItem(tab, 1);
        compare(findChild(second, "device").displayText, "Port B");
        verify(String(findChild(second, "status").source).endsWith("/no"));
        const first = rowItem(tab, 0);
        mouseClick(first, 15, first.height / 2);
        compare(tab.slotsList.currentIndex, 0);
        mouseClick(tab.deleteButton);
        compare(rows(tab), 1);
        compare(testSupport.readParam("Midi", data.prefix + "DEVICE_0"), "Port B");
        compare(Number(testSupport.readParam("Midi", data.prefix + "TYPE_0")), 1);
        compare(testSupport.readParam("Midi", data.prefix + "DEVICE_1"), undefined);
        compare(testSupport.readParam("Midi", data.prefix + "TYPE_1"), undefined);
        compare(findChild(rowItem(tab, 0), "device").displayText, "Port B");
    }

    function test_midiChoose() {
        testSupport.writeParam("Midi", "MIDIINDEVICE_0", "Port A");
        testSupport.writeParam("Midi", "MIDIINDEVICE_1", "Port B");
        openPreferences();
        const tab = midiTab(true);
        const device = findChild(rowItem(tab, 1), "device");
        compare(device.model, appFormHandler.getMidiInAvailableDevicesList());
        compare(device.textAt(0), "*** None ***");
        choose(device, 0);
        compare(device.displayText, "*** None ***");
        compare(testSupport.readParam("Midi", "MIDIINDEVICE_1"), "*** None ***");
        compare(rows(tab), 2, "the slot stays");
        choose(findChild(rowItem(tab, 1), "type"), 2);
        compare(Number(testSupport.readParam("Midi", "MIDIINTYPE_1")), 2);
        compare(testSupport.readParam("Midi", "MIDIINDEVICE_0"), "Port A", "row 1 is slot 1");
        verify(prefs.midi_modif);
    }

    // Rows follow the slot numbers beyond ten slots too.
    function test_midiElevenSlots() {
        for (let n = 0; n < 11; ++n)
            testSupport.writeParam("Midi", "MIDIINDEVICE_" + n, "Port " + n);
        openPreferences();
        const tab = midiTab(true);
        compare(rows(tab), 11);
        for (const n of [2, 10])
            compare(findChild(rowItem(tab, n), "device").displayText, "Port " + n);
        choose(findChild(rowItem(tab, 10), "device"), 0);
        compare(testSupport.readParam("Midi", "MIDIINDEVICE_10"), "*** None ***");
        compare(testSupport.readParam("Midi", "MIDIINDEVICE_2"), "Port 2");
    }

    function test_midiDeleteWithoutCurrentRow() {
        testSupport.writeParam("Midi", "MIDIINDEVICE_0", "Port A");
        compare(testSupport.midiDeviceCount(true), 0, "App has not read the slot yet");
        openPreferences();
        const tab = midiTab(true);
        compare(tab.slotsList.currentIndex, -1);
        mouseClick(tab.deleteButton);
        compare(rows(tab), 1, "nothing removed");
        compare(testSupport.readParam("Midi", "MIDIINDEVICE_0"), "Port A");
        closePreferences();
        compare(testSupport.midiDeviceCount(true), 1, "the ports were reopened at close");
        verify(!prefs.messageReload.visible);
    }

    function test_onlySwitchingTabsChangesNothing() {
        testSupport.writeParam("Midi", "MIDIINDEVICE_0", "Port A");
        openPreferences();
        for (const index of [1, 2, 3, 0, 3])
            showTab(index);
        closePreferences();
        compare(testSupport.midiDeviceCount(true), 0, "initMidi not called");
        compare(testSupport.readParam("Hardware", "INTERFACEPORT"), undefined,
                "setInterfacesSettings not called");
        verify(!prefs.messageReload.visible);
    }
}
