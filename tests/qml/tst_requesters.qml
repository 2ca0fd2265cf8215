import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import "qrc:/TestHarness"

CorvaluxTestCase {
    id: testCase

    name: "Requesters"

    property var created: []

    HarnessRoot {
        id: harness
    }

    function make(component, properties) {
        const object = harness.create("qrc:/Forms/Misc/" + component + ".qml", properties);
        verify(object, component);
        created.push(object);
        return object;
    }

    function tearDown() {
        for (const object of created) {
            if (typeof object.close === "function" && object.visible)
                object.close();
            object.destroy();
        }
        wait(0);
        created = [];
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text.charAt(i));
    }

    SignalSpy {
        id: acceptedSpy

        signalName: "accepted"
    }

    function test_messageRequester() {
        const message = make("MessageRequester", {
            "title": "Warning",
            "text": "<b>Careful</b> this is a long question that has to wrap over more than one line of the dialog"
        });
        message.open();
        waitOpened(message);
        compare(message.width, 400);
        compare(message.height, 250);
        // Centred in its parent.
        compare(message.x + message.width / 2, message.parent.width / 2);
        compare(message.standardButtons, Dialog.Ok);
        verify(message.standardButton(Dialog.Ok));
        verify(!message.standardButton(Dialog.Cancel));
        const label = message.contentItem.children[0];
        compare(label.text.indexOf("<b>"), 0);
        verify(label.lineCount > 1, "wrapped");
        message.close();
        waitClosed(message);
    }

    // Reopened, the field is empty unless the caller prefills it.
    function test_inputRequesterReopensEmpty() {
        const input = make("InputRequester", { "title": "Name", "text": "Please enter" });
        input.open();
        waitOpened(input);
        verify(input.textField.activeFocus);
        typeText("first");
        compare(input.string, "first");
        input.accept();
        waitClosed(input);

        input.open();
        waitOpened(input);
        compare(input.string, "");

        // A caller's open handler prefills after the requester emptied it.
        input.close();
        waitClosed(input);
        const prefill = Qt.createQmlObject(
            "import QtQuick; Connections { ignoreUnknownSignals: true; function onOpened() { target.string = \"old name\" } }",
            testCase);
        prefill.target = input;
        input.open();
        waitOpened(input);
        compare(input.string, "old name");
        prefill.destroy();
        input.close();
        waitClosed(input);
    }

    // Enter accepts, but only text the validator accepts.
    function test_inputRequesterEnter() {
        const input = make("InputRequester", {});
        input.textField.validator = Qt.createQmlObject(
            "import QtQuick; RegularExpressionValidator { regularExpression: /[a-z]{3,}/ }",
            input);
        acceptedSpy.target = input;
        acceptedSpy.clear();
        input.open();
        waitOpened(input);
        typeText("ab");
        keyClick(Qt.Key_Return);
        compare(acceptedSpy.count, 0);
        verify(input.opened);
        typeText("c");
        keyClick(Qt.Key_Return);
        compare(acceptedSpy.count, 1);
        waitClosed(input);
        compare(input.string, "abc");
    }

    function test_listRequester() {
        const list = make("ListRequester", { "title": "Choose", "text": "Universe" });
        list.comboBox.model = ["1", "2", "3"];
        list.open();
        waitOpened(list);
        compare(list.comboBox.width, list.availableWidth);
        list.comboBox.currentIndex = 2;
        compare(list.comboBox.currentText, "3");
        list.accept();
        waitClosed(list);
    }

    // Long entries, then short ones: the box keeps the width of the widest.
    function test_comboBoxKeepsWidestWidth() {
        const box = make("CustomComboBox", { "model": ["A fairly long entry of text", "B"] });
        const wide = box.modelWidth;
        verify(wide > 0);
        compare(box.Layout.preferredWidth,
                wide + 2 * box.leftPadding + 2 * box.rightPadding);
        box.model = ["x", "y"];
        compare(box.modelWidth, wide);
        box.model = ["A much much much longer entry than the first of them all"];
        verify(box.modelWidth > wide);
        box.sizeToContents = false;
        compare(box.Layout.preferredWidth, box.implicitWidth);
    }

    function test_comboBoxHidesEmptyEntries() {
        const box = make("CustomComboBox", {
            "model": [{ "label": "First" }, { "label": "" }, { "label": "Third" }],
            "textRole": "label"
        });
        box.popup.open();
        tryCompare(box.popup, "opened", true);
        const view = box.popup.contentItem;
        tryVerify(() => view.itemAtIndex(2) !== null);
        const gap = view.itemAtIndex(1);
        verify(!gap.visible);
        compare(gap.height, 0);
        compare(view.itemAtIndex(0).text, "First");
        compare(view.itemAtIndex(0).width, box.width);
        // The current entry is drawn DemiBold, the others Normal.
        compare(view.itemAtIndex(0).font.weight, Font.DemiBold);
        compare(view.itemAtIndex(2).font.weight, Font.Normal);
        compare(view.itemAtIndex(2).y, view.itemAtIndex(0).height);
        box.popup.close();
        tryCompare(box.popup, "visible", false);
    }

    Component {
        id: menuItems

        QtObject {
            property MenuItem shortItem: MenuItem { text: "Go" }
            property MenuItem longItem: MenuItem { text: "A very long menu entry indeed" }
        }
    }

    function test_autoSizingMenuIgnoresHiddenItems() {
        const menu = make("AutoSizingMenu", {});
        const items = menuItems.createObject(testCase);
        created.push(items);
        menu.addItem(items.shortItem);
        menu.addItem(items.longItem);
        menu.open();
        tryCompare(menu, "opened", true);
        const wide = menu.width;
        compare(wide, Math.max(items.shortItem.implicitWidth, items.longItem.implicitWidth,
                               items.shortItem.children[0] ? items.shortItem.children[0].implicitWidth : 0,
                               items.longItem.children[0] ? items.longItem.children[0].implicitWidth : 0));
        items.longItem.visible = false;
        verify(menu.width < wide);
        items.longItem.visible = true;
        compare(menu.width, wide);
        menu.close();
        tryCompare(menu, "visible", false);
    }

    function test_itemDelegateBecomesCurrent() {
        const view = harness.create("qrc:/TestHarness/RowList.qml", {});
        verify(view);
        created.push(view);
        tryVerify(() => view.itemAtIndex(2) !== null);
        verify(view.itemAtIndex(0).highlighted);
        mouseClick(view.itemAtIndex(2));
        compare(view.currentIndex, 2);
        verify(view.itemAtIndex(2).highlighted);
        verify(!view.itemAtIndex(0).highlighted);
        verify(view.itemAtIndex(2).activeFocus);
    }

    // The settings reach the per-user store at its top level.
    function test_settingsStore() {
        testSupport.clearSettings();
        const store = Qt.createQmlObject(
            "import \"qrc:/Forms/Misc\"; Settings { property string lastImagePath: \"\" }",
            testCase);
        created.push(store);
        store.lastImagePath = "/tmp/pictures";
        tryVerify(() => testSupport.readSetting("lastImagePath") === "/tmp/pictures", 3000);
    }

    function test_platformDialogsLoad() {
        const color = make("ColorDialog", { "title": "Colour", "selectedColor": "#123456" });
        compare(String(color.color), "#123456");
        color.selectedColor = "#abcdef";
        compare(String(color.color), "#abcdef");
        for (const kind of ["FileDialog", "FolderDialog"]) {
            const dialog = harness.create("qrc:/BaseControls/" + kind + ".qml", { "title": kind });
            verify(dialog, kind);
            created.push(dialog);
            compare(dialog.title, kind);
        }
    }

    // Jobs asked while one still waits for the busy popup, or runs, run
    // after it, in the order asked, each once the popup has been drawn
    // again; one that fails does not hold the others back.
    function test_busyJobsWaitTheirTurn_data() {
        return [
            { tag: "two asked together", asked: ["A", "B"], ran: ["A", "B"] },
            { tag: "three asked together", asked: ["A", "B", "C"], ran: ["A", "B", "C"] },
            { tag: "one asked by a job processing events", asked: ["A+C", "B"],
              ran: ["A+C", "A+C returns", "B", "C"] },
            { tag: "the first fails", asked: ["A!", "B"], ran: ["A!", "B"] }
        ];
    }

    function test_busyJobsWaitTheirTurn(data) {
        const popup = harness.busyIndicatorPopup;
        const busyJob = make("BusyJob", { "popup": popup });
        const ran = [];
        const job = name => () => {
            // Each runs behind the popup drawn whole.
            ran.push(popup.drawn ? name : name + " before the popup was drawn");
            if (name === "A+C") {
                // As a sound file's decoding does: the events go on meanwhile.
                busyJob.runBusy(job("C"));
                wait(200);
                ran.push(name + " returns");
            }
            popup.close();
            if (name.endsWith("!"))
                throw new Error("the copy failed");
        };
        if (data.tag === "the first fails")
            ignoreWarning(/the copy failed/);
        for (const name of data.asked)
            busyJob.runBusy(job(name));
        verify(busyJob.running, "waits for the popup");
        compare(ran, []);
        tryVerify(() => ran.length === data.ran.length && !busyJob.running, 10000);
        compare(ran, data.ran);
        tryCompare(popup, "visible", false);
        compare(busyJob.jobs, []);
        if (data.tag === "the first fails") {
            const problems = testSupport.problems();
            compare(problems.length, 1);
            verify(/the copy failed/.test(problems[0]), problems[0]);
            testSupport.clearProblems();
        }
    }
}
