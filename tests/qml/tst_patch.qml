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
            keySequence(text);
        else
            keyClick(Qt.Key_Delete);
        mouseClick(requester.standardButton(button || Dialog.Ok));
        waitClosed(requester);
    }

    function answer(dialog, button) {
        waitOpened(dialog);
        mouseClick(dialog.standardButton(button));
        waitClosed(dialog);
    }

    function commitField(field, text) {
        field.forceActiveFocus();
        field.selectAll();
        keySequence(text);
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
                        { "name": "B", "address": 10, "model": "Dim4" }],
              "rows": [["A", "", "1", "16", "", ""],
                       ["B", "", "10", "13", "overlap", "7 channel(s) overlap"]] },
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
}
