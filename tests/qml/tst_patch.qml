import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// The patch screen in the real main window, over the real patch handler:
// bands, adding, duplicating, editing, deleting, selection and beams.
MainWindowCase {
    id: testCase

    name: "PatchList"

    property var screen: null
    property var list: null

    function setUp() {
        if (!win) {
            start({ "tab": 2, "menu": 2 });
            screen = win.fixturesMain;
            list = screen.fixturesList;
        }
        win.beamsSwitch.checked = false;
        win.twoDView.selectedFixturesIds = [];
    }

    // The window lives for the whole file; each test writes its own patch.
    function tearDown() {
        for (const popup of [screen.inputFixtureName, screen.inputDuplicateFixture,
                             screen.messageDeleteFixture, screen.messageDeleteSelected,
                             screen.fixturesFromShow, screen.fixtureMenu]) {
            if (popup.visible) {
                popup.close();
                waitClosed(popup);
            }
        }
        if (win.dialogFormLoader.item)
            win.dialogFormLoader.source = "";
        for (const module of modules) {
            appFormHandler.setStream3D(module, false);
            appFormHandler.setStreamDMX(module, false);
            appFormHandler.setShowBeams(module, false);
        }
    }

    function cleanupTestCase() {
        stop();
        testSupport.clearSettings();
    }

    // Loads a patch into the show and the screen, as opening a show does.
    function load(fixtures) {
        Show.writeModels(testSupport);
        verify(Show.writePatch(testSupport, fixtures));
        screen.init();
        win.twoDView.init();
        // The plan stores the places it gave the fixtures once the turn ends.
        tryVerify(() => !testSupport.patchWritePending());
    }

    function rowItem(index) {
        list.positionViewAtIndex(index, ListView.Contain);
        const item = list.itemAtIndex(index);
        verify(item, "row " + index);
        return item;
    }

    function names() {
        return screen.rows.map(row => row.name);
    }

    function patchText() {
        return testSupport.readFile(testSupport.showPath() + "fixtures.xml");
    }

    function clickRow(index, button) {
        const item = rowItem(index);
        waitForRendering(item);
        mouseClick(item, item.width / 2, item.height - 10, button || Qt.LeftButton);
    }

    // Opens the requester with its button, types `text` and answers.
    function typeInto(requester, text, button) {
        waitOpened(requester);
        requester.textField.selectAll();
        if (text !== "")
            typeText(text);
        else
            keyClick(Qt.Key_Delete);
        mouseClick(requester.standardButton(button || Dialog.Ok));
        waitClosed(requester);
    }

    function typeText(text) {
        for (const character of text)
            keyClick(character);
    }

    function answer(dialog, button) {
        waitOpened(dialog);
        mouseClick(dialog.standardButton(button));
        waitClosed(dialog);
    }

    function commitField(field, text) {
        field.forceActiveFocus();
        field.selectAll();
        typeText(text);
        keyClick(Qt.Key_Return);
    }

    // ---- bands ----

    function test_bands_data() {
        return [
            { "tag": "empty patch", "patch": [], "rows": [] },
            { "tag": "first fixture past channel 0",
              "patch": [{ "name": "A", "address": 10, "model": "Dim16" }],
              "rows": [["A", "", "10", "25", "gap", "9 channel(s) available"]] },
            { "tag": "first fixture in universe 2",
              "patch": [{ "name": "A", "address": 1, "universe": 2, "model": "Dim4" }],
              "rows": [["A", "2", "1", "4", "gap", "512 channel(s) available"]] },
            { "tag": "back to back",
              "patch": [{ "name": "A", "address": 1, "model": "Dim16" },
                        { "name": "B", "address": 17, "model": "Dim16" }],
              "rows": [["A", "", "1", "16", "", ""], ["B", "", "17", "32", "", ""]] },
            { "tag": "past 512 after a gap",
              "patch": [{ "name": "A", "address": 505, "model": "Dim12" }],
              "rows": [["A", "", "505", "516", "above", "4 channel(s) above 512"]] },
            { "tag": "shared channels",
              "patch": [{ "name": "A", "address": 1, "model": "Dim16" },
                        { "name": "B", "address": 10, "model": "Dim12" }],
              "rows": [["A", "", "1", "16", "", ""],
                       ["B", "", "10", "21", "overlap", "7 channel(s) overlap"]] },
            { "tag": "overlap past 512 shows the overlap",
              "patch": [{ "name": "A", "address": 500, "model": "Dim12" },
                        { "name": "B", "address": 510, "model": "Dim4" }],
              "rows": [["A", "", "500", "511", "gap", "499 channel(s) available"],
                       ["B", "", "510", "513", "overlap", "2 channel(s) overlap"]] },
            { "tag": "no model",
              "patch": [{ "name": "A", "address": 1, "model": "Dim16" },
                        { "name": "N", "address": 510 }],
              "rows": [["A", "", "1", "16", "", ""],
                       ["N", "", "510", "0", "gap", "493 channel(s) available"]] },
            { "tag": "inside a longer fixture",
              "patch": [{ "name": "A", "address": 27, "model": "Dim6" },
                        { "name": "B", "address": 30, "model": "Dim14" },
                        { "name": "C", "address": 33, "model": "Dim6" },
                        { "name": "D", "address": 101, "model": "Dim14" }],
              "rows": [["A", "", "27", "32", "gap", "26 channel(s) available"],
                       ["B", "", "30", "43", "overlap", "3 channel(s) overlap"],
                       ["C", "", "33", "38", "overlap", "6 channel(s) overlap"],
                       ["D", "", "101", "114", "gap", "57 channel(s) available"]] },
            { "tag": "no model inside a longer fixture",
              "patch": [{ "name": "A", "address": 1, "model": "Dim16" },
                        { "name": "N", "address": 5 },
                        { "name": "C", "address": 20, "model": "Dim4" }],
              "rows": [["A", "", "1", "16", "", ""],
                       ["N", "", "5", "0", "overlap", "1 channel(s) overlap"],
                       ["C", "", "20", "23", "gap", "3 channel(s) available"]] },
            { "tag": "after a fixture without model",
              "patch": [{ "name": "A", "address": 1, "model": "Dim16" },
                        { "name": "N", "address": 20 },
                        { "name": "C", "address": 21, "model": "Dim4" }],
              "rows": [["A", "", "1", "16", "", ""],
                       ["N", "", "20", "0", "gap", "3 channel(s) available"],
                       ["C", "", "21", "24", "gap", "4 channel(s) available"]] }
        ];
    }

    function test_bands(data) {
        // Models of the lengths only these cases use.
        for (const n of [6, 14])
            testSupport.makeFile(testSupport.showPath() + "fixtures/Dim" + n + ".xml",
                                 Show.modelText(n));
        load(data.patch);
        compare(list.count, data.rows.length);
        for (let i = 0; i < data.rows.length; ++i) {
            const item = rowItem(i);
            const expected = data.rows[i];
            compare(item.texts, expected.slice(0, 4), "row " + i);
            compare(item.bandLabel.visible, expected[4] !== "", "band shown, row " + i);
            if (expected[4] === "")
                continue;
            compare(item.bandLabel.text, expected[5]);
            compare(String(item.bandColor), expected[4] === "gap"
                    ? String(item.Material.accent) : "#f44336");
            compare(item.height, 60, "the row grows by the band");
        }
        if (data.rows.length === 0) {
            compare(screen.selectAllBox.checked, false);
            compare(screen.deleteButton.enabled, false);
            compare(screen.rightPane.enabled, false);
            compare(screen.fixturesSettings.fixtureName.text, "");
            compare(screen.fixturesSettings.fixtureAddress.text, "");
            compare(screen.fixturesSettings.modelValue.text, "");
            compare(screen.fixturesSettings.modifiedValue.text, "No");
        } else {
            compare(list.currentIndex, 0, "init makes the first row current");
            compare(screen.rightPane.enabled, true);
        }
    }

    // ---- adding and duplicating ----

    function test_add_data() {
        const full = { "name": "Last", "address": 505, "universe": 10, "model": "Dim12" };
        return [
            { "tag": "after 505/12", "patch": [{ "name": "A", "address": 505, "model": "Dim12" }],
              "name": "New", "u": "2", "address": "5", "universe": 1 },
            { "tag": "name in use", "patch": [{ "name": "Spot", "address": 1, "model": "Dim4" }],
              "name": "Spot", "u": "", "address": "5", "universe": 0 },
            { "tag": "empty name", "patch": [{ "name": "Spot", "address": 1, "model": "Dim4" }],
              "name": "", "u": "", "address": "5", "universe": 0 },
            { "tag": "past the tenth universe", "patch": [full], "name": "Far", "u": "11",
              "address": "5", "universe": -1 }
        ];
    }

    function test_add(data) {
        load(data.patch);
        const before = screen.rows.map(row => row.id);
        mouseClick(screen.addButton);
        const requester = screen.inputFixtureName;
        waitOpened(requester);
        compare(requester.title, "Fixture name");
        compare(requester.text, "Please enter the new fixture name");
        typeInto(requester, data.name);
        compare(list.count, before.length + 1);
        const current = screen.rows[list.currentIndex];
        verify(before.indexOf(current.id) < 0, "the new fixture is current");
        compare(current.name, data.name);
        compare(rowItem(list.currentIndex).texts[1], data.u);
        const settings = screen.fixturesSettings;
        compare(settings.fixtureAddress.text, data.address);
        compare(settings.fixtureUniverse.currentIndex, data.universe);
        compare(settings.fixtureUniverse.displayText, data.universe < 0 ? "" : data.u || "1");
        compare(fixturesFormHandler.getFixtureData().name, data.name, "the handler's current");
        waitOpened(screen.fixturesFromShow);
        compare(screen.fixturesFromShow.title, "Choose a fixture model");
    }

    function test_duplicate_data() {
        return [
            { "tag": "two copies", "count": "2",
              "names": ["Spot", "Spot #2", "Spot #3", "Spot #4"] },
            { "tag": "empty count", "count": "", "names": ["Spot", "Spot #2"] },
            { "tag": "zero", "count": "0", "names": ["Spot", "Spot #2"] },
            { "tag": "over a hundred", "count": "101", "names": ["Spot", "Spot #2"] }
        ];
    }

    function test_duplicate(data) {
        load([{ "name": "Spot", "address": 1, "model": "Dim4" },
              { "name": "Spot #2", "address": 5, "model": "Dim4" }]);
        const file = testSupport.showPath() + "fixtures.xml";
        verify(testSupport.removeAll(file));
        const requester = screen.inputDuplicateFixture;
        mouseClick(screen.fixturesSettings.duplicateButton);
        waitOpened(requester);
        compare(requester.title, "Duplicate fixture");
        compare(requester.text, "Please enter the number of new fixtures");
        requester.string = data.count;
        mouseClick(requester.standardButton(Dialog.Ok));
        waitClosed(requester);
        compare(names(), data.names);
        compare(testSupport.exists(file), data.names.length > 2, "saved only with copies");
        compare(screen.rows[list.currentIndex].name, "Spot");
    }

    // ---- editing the Settings tab ----

    function edit(field, value) {
        const settings = screen.fixturesSettings;
        if (field === "universe") {
            settings.fixtureUniverse.currentIndex = value;
            settings.fixtureUniverse.activated(value);
        } else {
            commitField(field === "name" ? settings.fixtureName : settings.fixtureAddress, value);
        }
    }

    function test_edit_data() {
        return [
            { "tag": "name", "field": "name", "same": "Spot", "changed": "Wash",
              "names": ["Wash", "Other"], "current": 0 },
            { "tag": "address", "field": "address", "same": "1", "changed": "40",
              "names": ["Other", "Spot"], "current": 1 },
            { "tag": "universe", "field": "universe", "same": 0, "changed": 2,
              "names": ["Other", "Spot"], "current": 1 }
        ];
    }

    function test_edit(data) {
        load([{ "name": "Spot", "address": 1, "model": "Dim4" },
              { "name": "Other", "address": 20, "model": "Dim4" }]);
        verify(testSupport.connectVisualiser());
        tryVerify(() => appFormHandler.stagescopeConnected === true);
        testSupport.visualiserTexts();
        const file = testSupport.showPath() + "fixtures.xml";
        verify(testSupport.removeAll(file));
        win.twoDView.selectedFixturesIds = ["101"];

        edit(data.field, data.same);
        verify(!testSupport.exists(file), "nothing saved");
        compare(win.twoDView.selectedFixturesIds, ["101"], "no refresh of the plan");

        edit(data.field, data.changed);
        verify(testSupport.exists(file));
        compare(win.twoDView.selectedFixturesIds, [], "the plan is refreshed");
        compare(names(), data.names);
        compare(list.currentIndex, data.current);
        compare(screen.rows[list.currentIndex].id, "101", "the edited fixture stays current");
        let texts = [];
        tryVerify(() => {
            texts = texts.concat(testSupport.visualiserTexts());
            return texts.indexOf("RELOAD_FIXTURES") >= 0;
        });
        compare(texts.filter(text => text === "RELOAD_FIXTURES").length, 1,
                "only the change reloads the visualiser");
    }

    function test_renameThenClickAnotherRow() {
        load([{ "name": "A", "address": 1, "model": "Dim4" },
              { "name": "B", "address": 5, "model": "Dim4" }]);
        const field = screen.fixturesSettings.fixtureName;
        field.forceActiveFocus();
        field.selectAll();
        typeText("Z");
        clickRow(1);
        compare(names(), ["Z", "B"]);
        compare(list.currentIndex, 1);
        compare(screen.fixturesSettings.fixtureName.text, "B");
    }

    // An address the field refuses changes nothing, and once the field is
    // left it shows the address in effect again: the screen never says the
    // fixture is where it does not send. A taken address still goes through.
    function test_refusedAddressShowsTheOneInEffect_data() {
        const settings = () => screen.fixturesSettings;
        return [
            { "tag": "Enter", "leave": () => keyClick(Qt.Key_Return) },
            { "tag": "Tab", "leave": () => keyClick(Qt.Key_Tab) },
            { "tag": "a click on the name field",
              "leave": () => mouseClick(settings().fixtureName) }
        ];
    }

    function test_refusedAddressShowsTheOneInEffect(data) {
        load([{ "name": "Spot", "address": 10, "model": "Dim4" },
              { "name": "Other", "address": 40, "model": "Dim4" }]);
        verify(testSupport.connectVisualiser());
        tryVerify(() => appFormHandler.stagescopeConnected === true);
        testSupport.visualiserTexts();
        const field = screen.fixturesSettings.fixtureAddress;
        compare(field.text, "10");
        const writes = testSupport.patchWrites();

        field.forceActiveFocus();
        field.selectAll();
        typeText("600");
        compare(field.text, "600");
        data.leave();
        tryCompare(field, "text", "10");
        verify(!field.activeFocus, "the field was left");
        wait(50);
        compare(Number(fixturesFormHandler.getFixtureData().address), 10);
        compare(Number(screen.rows[list.currentIndex].firstAddress), 10);
        compare(rowItem(list.currentIndex).texts[2], "10");
        compare(testSupport.patchWrites(), writes, "nothing saved");
        verify(!testSupport.patchWritePending());
        verify(patchText().indexOf("<Address>10</Address>") >= 0);
        compare(testSupport.visualiserTexts().filter(text => text === "RELOAD_FIXTURES"), [],
                "nothing sent");

        // A value the field takes is the fixture's address from then on.
        field.forceActiveFocus();
        field.selectAll();
        typeText("20");
        data.leave();
        compare(field.text, "20");
        compare(Number(fixturesFormHandler.getFixtureData().address), 20);
        verify(patchText().indexOf("<Address>20</Address>") >= 0);
        verify(patchText().indexOf("<Address>10</Address>") < 0);
    }

    function test_artnetIp() {
        load([{ "name": "A", "address": 1, "model": "Dim4" }]);
        const field = screen.fixturesSettings.fixtureArtnetIp;
        commitField(field, "10.0.0.9");
        compare(fixturesFormHandler.getFixtureData().artnetIp, "10.0.0.9");
        verify(patchText().indexOf("<ArtNetIp>10.0.0.9</ArtNetIp>") >= 0);
        field.forceActiveFocus();
        field.selectAll();
        typeText("node");
        screen.forceActiveFocus();
        compare(fixturesFormHandler.getFixtureData().artnetIp, "node", "stored as focus leaves");
        verify(patchText().indexOf("<ArtNetIp>node</ArtNetIp>") >= 0);
    }

    // ---- deleting ----

    function test_deleteOne_data() {
        return [
            { "tag": "cancel", "button": Dialog.Cancel, "names": ["A", "B", "C"], "current": 1 },
            { "tag": "ok", "button": Dialog.Ok, "names": ["A", "C"], "current": -1 }
        ];
    }

    function test_deleteOne(data) {
        load([{ "name": "A", "address": 1, "model": "Dim4" },
              { "name": "B", "address": 5, "model": "Dim4" },
              { "name": "C", "address": 9, "model": "Dim4" }]);
        clickRow(1, Qt.RightButton);
        compare(list.currentIndex, 1);
        waitOpened(screen.fixtureMenu);
        mouseClick(screen.deleteItem);
        const message = screen.messageDeleteFixture;
        waitOpened(message);
        compare(message.title, "Warning");
        compare(message.text, "Are you sure you want to delete this fixture ?");
        answer(message, data.button);
        compare(names(), data.names);
        compare(list.currentIndex, data.current);
        compare(screen.rightPane.enabled, data.current >= 0);
    }

    function test_deleteSelected_data() {
        return [
            { "tag": "cancel", "button": Dialog.Cancel, "names": ["A", "B", "C"], "current": 0 },
            { "tag": "ok", "button": Dialog.Ok, "names": ["A"], "current": -1 }
        ];
    }

    function test_deleteSelected(data) {
        load([{ "name": "A", "address": 1, "model": "Dim4" },
              { "name": "B", "address": 5, "model": "Dim4" },
              { "name": "C", "address": 9, "model": "Dim4" }]);
        compare(screen.deleteButton.enabled, false);
        mouseClick(rowItem(1).selectBox);
        mouseClick(rowItem(2).selectBox);
        compare(fixturesFormHandler.getSelectedFixturesIds(), ["102", "103"]);
        compare(list.currentIndex, 0, "the current fixture is not selected");
        verify(screen.deleteButton.enabled);
        mouseClick(screen.deleteButton);
        const message = screen.messageDeleteSelected;
        waitOpened(message);
        compare(message.title, "Warning");
        compare(message.text, "Are you sure you want to delete ALL selected fixtures ?");
        answer(message, data.button);
        compare(names(), data.names);
        compare(list.currentIndex, data.current);
    }

    function test_profile_data() {
        return [
            { "tag": "with model", "model": "Dim4", "opens": true },
            { "tag": "without model", "model": "", "opens": false }
        ];
    }

    function test_profile(data) {
        load([{ "name": "A", "address": 1, "model": data.model },
              { "name": "B", "address": 5, "model": "Dim4" }]);
        const item = rowItem(0);
        waitForRendering(item);
        mouseDoubleClickSequence(item, item.width / 2, item.height - 10);
        const dialog = win.dialogFormLoader.item;
        compare(!!dialog, data.opens);
        if (dialog) {
            waitOpened(dialog);
            compare(dialog.title, "\"" + data.model + "\" - \"Standard\" profile");
            dialog.close();
            waitClosed(dialog);
        }
        clickRow(0, Qt.RightButton);
        waitOpened(screen.fixtureMenu);
        compare(screen.editProfileItem.enabled, data.opens);
        compare(screen.duplicateItem.enabled, data.opens);
        compare(screen.fixturesSettings.duplicateButton.enabled, data.opens);
        screen.fixtureMenu.close();
        waitClosed(screen.fixtureMenu);
    }

    // ---- selection, beams and keys ----

    function test_selection() {
        const patch = [];
        for (let i = 0; i < 30; ++i)
            patch.push({ "name": "F" + i, "address": i + 1, "model": "Dim1" });
        load(patch);
        mouseClick(rowItem(0).selectBox);
        compare(fixturesFormHandler.getSelectedFixturesIds(), ["101"]);
        compare(win.twoDView.selectedFixturesIds, ["101"]);
        verify(screen.selectAllBox.checked);

        mouseClick(screen.selectAllBox);
        compare(fixturesFormHandler.getSelectedFixturesIds(), []);
        mouseClick(screen.selectAllBox);
        compare(fixturesFormHandler.getSelectedFixturesIds().length, 30);
        compare(win.twoDView.selectedFixturesIds.length, 30);
        verify(rowItem(29).selectBox.checked, "a row out of view is selected too");

        testSupport.clearLog();
        screen.selectFixturesListFromIds(["105", "999", "103"]);
        compare(fixturesFormHandler.getSelectedFixturesIds(), ["103", "105"]);
        compare(list.currentIndex, 2, "the first selected in patch order is current");
        verify(testSupport.logContains("No fixture !"));
        compare(win.twoDView.selectedFixturesIds.length, 30, "the plan is not told");
        verify(rowItem(2).selectBox.checked);
        verify(!rowItem(29).selectBox.checked);
    }

    function test_beams() {
        load([{ "name": "A", "address": 1, "model": "Head" },
              { "name": "B", "address": 11, "model": "Head" },
              { "name": "C", "address": 21, "model": "Head" }]);
        appFormHandler.setStreamDMX("Fixtures", true);
        mouseClick(rowItem(2).selectBox);
        clickSwitch(win.beamsSwitch);
        verify(win.beamsSwitch.checked);
        verify(appFormHandler.showBeams("Fixtures"));
        // Current A and selected C at their highlight levels, B dark.
        const levels = () => [0, 1, 2, 4, 14, 24].map(channel => testSupport.dmxValue(channel));
        tryVerify(() => String(levels()) === "128,0,128,127,0,127", 5000, String(levels()));

        clickSwitch(win.beamsSwitch);
        verify(!appFormHandler.showBeams("Fixtures"));
        tryVerify(() => String(levels()) === "0,0,0,0,0,0", 5000, String(levels()));

        clickSwitch(win.beamsSwitch);
        tryVerify(() => testSupport.dmxValue(4) === 127, 5000);
        win.switchModule(0, 1);
        tryVerify(() => String(levels()) === "0,0,0,0,0,0", 5000, "hidden: dark");
        win.switchModule(2, 2);
        verify(appFormHandler.showBeams("Fixtures"), "the Fixtures setting is kept");
        tryVerify(() => testSupport.dmxValue(4) === 127, 5000, "shown again: lit");
    }

    function test_keys() {
        load([{ "name": "A", "address": 1, "model": "Dim4" }]);
        clickRow(0);
        keyClick(Qt.Key_F2);
        compare(win.stackLayout.currentIndex, 1, "F2 reached the window");
        keyClick(Qt.Key_F4);
        compare(win.stackLayout.currentIndex, 2);
    }
}
