import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/BaseControls"
import "qrc:/TestHarness"

// The controls every screen is built from: a name that looks like markup is
// drawn as typed, fetches nothing and makes no shortcut, and a field that
// refuses a value shows the value in effect again once it is left.
CorvaluxTestCase {
    id: testCase

    name: "BaseControls"

    property string server: ""
    // An image from a local web server, markup and a shortcut mark.
    property string hostile: ""
    property var created: []
    property string boundValue: ""

    function initTestCase() {
        server = testSupport.serveHttp("x");
        verify(server !== "");
        hostile = "Front <img src=\"" + server.replace("/version", "/x.png") + "\"> <b>x</b> A & B";
    }

    function tearDown() {
        for (const object of created)
            object.destroy();
        created = [];
        wait(0);
    }

    function make(source) {
        const object = Qt.createQmlObject("import QtQuick\nimport QtQuick.Controls\nimport \"qrc:/Forms/Misc\"\nimport \"qrc:/BaseControls\"\n" + source, area);
        verify(object, source);
        created.push(object);
        return object;
    }

    Item {
        id: area

        anchors.fill: parent
    }

    // What a control draws of its text: its own text item, or the one that
    // shows a button's icon and text.
    function drawnText(control) {
        const content = control.contentItem;
        return content.label !== undefined ? content.label.text : content.text;
    }

    function test_namesDrawnAsTyped_data() {
        return [
            { tag: "Text", source: "Text { text: testCase.hostile }", drawn: item => item.text },
            { tag: "Label", source: "Label { text: testCase.hostile }", drawn: item => item.text },
            { tag: "Button with an icon", source: "Button { text: testCase.hostile; icon.source: \"qrc:/GFX/Icons/add\" }", drawn: drawnText },
            { tag: "ToolButton", source: "ToolButton { text: testCase.hostile }", drawn: drawnText },
            { tag: "RoundButton", source: "RoundButton { text: testCase.hostile }", drawn: drawnText },
            { tag: "ItemDelegate", source: "ItemDelegate { width: 300; text: testCase.hostile }", drawn: drawnText },
            { tag: "CheckDelegate", source: "CheckDelegate { text: testCase.hostile }", drawn: drawnText },
            { tag: "TabButton", source: "TabButton { text: testCase.hostile }", drawn: drawnText },
            { tag: "CheckBox", source: "CheckBox { text: testCase.hostile }", drawn: drawnText },
            { tag: "RadioButton", source: "RadioButton { text: testCase.hostile }", drawn: drawnText },
            { tag: "Switch", source: "Switch { text: testCase.hostile }", drawn: drawnText },
            { tag: "GroupBox", source: "GroupBox { title: testCase.hostile }", drawn: item => item.label.text }
        ];
    }

    function test_namesDrawnAsTyped(data) {
        const control = make(data.source);
        waitForRendering(control);
        compare(data.drawn(control), hostile);
        compare(testSupport.notPlainTexts(control), []);
        wait(50);
        compare(testSupport.httpRequests(), 0, "nothing is fetched");
    }

    // The popups: their items are made when they open.
    function test_popupsDrawnAsTyped_data() {
        return [
            { tag: "Menu", source: "Menu { MenuItem { text: testCase.hostile } }", open: menu => menu.open(), item: menu => menu.itemAt(0) },
            { tag: "ComboBox", source: "ComboBox { model: [testCase.hostile, \"Back\"] }", open: box => box.popup.open(), item: box => box.popup.contentItem.itemAtIndex(0) },
            { tag: "Tumbler", source: "Tumbler { model: [testCase.hostile] }", open: () => {}, item: tumbler => tumbler.currentItem },
            { tag: "ToolTip", source: "ToolTip { text: testCase.hostile }", open: tip => tip.open(), item: tip => tip.contentItem },
            { tag: "Dialog title", source: "Dialog { title: testCase.hostile; standardButtons: Dialog.Ok }", open: dialog => dialog.open(), item: dialog => dialog.header }
        ];
    }

    function test_popupsDrawnAsTyped(data) {
        const control = make(data.source);
        data.open(control);
        if (control.opened !== undefined)
            tryCompare(control, "opened", true);
        const item = data.item(control);
        verify(item);
        compare(item.label !== undefined ? drawnText(item) : item.text, hostile);
        compare(testSupport.notPlainTexts(control), []);
        wait(50);
        compare(testSupport.httpRequests(), 0, "nothing is fetched");
        if (control.close !== undefined)
            control.close();
    }

    // The check itself sees a text item that would run its text as markup.
    function test_checkSeesMarkup() {
        const qtText = Qt.createQmlObject("import QtQuick as Q\nQ.Text { text: \"<b>x</b>\" }", area);
        created.push(qtText);
        compare(testSupport.notPlainTexts(qtText).length, 1);
    }

    // ---- Fields ----

    function test_refusedValueLeavesTheField_data() {
        return [
            { tag: "Tab", leave: () => keyClick(Qt.Key_Tab) },
            { tag: "Enter", leave: () => keyClick(Qt.Key_Return) },
            { tag: "a click on another control", leave: () => mouseClick(other) }
        ];
    }

    function test_refusedValueLeavesTheField(data) {
        const field = make("TextField { validator: IntValidator { bottom: 1; top: 512 } }");
        field.text = "10";
        finished.target = field;
        finished.clear();
        field.forceActiveFocus();
        field.selectAll();
        keyClick(Qt.Key_6);
        keyClick(Qt.Key_0);
        keyClick(Qt.Key_0);
        compare(field.text, "600");
        data.leave();
        tryCompare(field, "text", "10");
        compare(finished.count, 0, "a refused value is no finished edit");
        // A value it takes is the one in effect from then on.
        field.forceActiveFocus();
        field.selectAll();
        keyClick(Qt.Key_2);
        keyClick(Qt.Key_0);
        data.leave();
        compare(field.text, "20");
        verify(finished.count > 0);
        field.forceActiveFocus();
        field.selectAll();
        keyClick(Qt.Key_9);
        keyClick(Qt.Key_9);
        keyClick(Qt.Key_9);
        data.leave();
        tryCompare(field, "text", "20");
    }

    // A field bound to its value goes on following it after a refused text.
    function test_boundFieldFollowsItsValue() {
        boundValue = "10";
        const field = make("TextField { text: testCase.boundValue; validator: IntValidator { bottom: 1; top: 512 } }");
        field.forceActiveFocus();
        field.selectAll();
        keyClick(Qt.Key_6);
        keyClick(Qt.Key_0);
        keyClick(Qt.Key_0);
        keyClick(Qt.Key_Tab);
        tryCompare(field, "text", "10");
        boundValue = "11";
        compare(field.text, "11");
    }

    // A value the screen sets while the field has the focus is the one in
    // effect; a requester's field keeps what was typed.
    function test_valueInEffect() {
        const field = make("TextField { validator: IntValidator { bottom: 1; top: 512 } }");
        field.forceActiveFocus();
        field.text = "6";
        keyClick(Qt.Key_0);
        keyClick(Qt.Key_0);
        compare(field.text, "600");
        keyClick(Qt.Key_Tab);
        tryCompare(field, "text", "6");

        const requester = make("TextField { restoresRefusedText: false; validator: IntValidator { bottom: 1; top: 512 } }");
        requester.forceActiveFocus();
        keyClick(Qt.Key_7);
        keyClick(Qt.Key_0);
        keyClick(Qt.Key_0);
        keyClick(Qt.Key_Return);
        wait(0);
        compare(requester.text, "700");
    }

    // Put back, the value in effect is the one text the field's handler
    // sees after the typed ones: no empty text in between.
    function test_putBackHandsOnlyTheValueInEffect() {
        const field = make("TextField {\n property var seen: []\n validator: IntValidator { bottom: 10; top: 512 }\n onTextChanged: seen.push(text)\n}");
        field.text = "42";
        field.forceActiveFocus();
        field.selectAll();
        field.seen = [];
        keyClick(Qt.Key_5);
        keyClick(Qt.Key_Tab);
        tryCompare(field, "text", "42");
        compare(field.seen, ["5", "42"]);
    }

    // A mask refuses nothing: an address typed the usual way stays in its
    // field, as it shows with the mask's blanks.
    function test_maskedFieldKeepsWhatWasTyped_data() {
        return [
            { tag: "Tab", leave: () => keyClick(Qt.Key_Tab) },
            { tag: "Enter", leave: () => keyClick(Qt.Key_Return) },
            { tag: "a click on another control", leave: () => mouseClick(other) }
        ];
    }

    function test_maskedFieldKeepsWhatWasTyped(data) {
        const field = make("TextField { inputMask: \"999.999.999.999\" }");
        field.text = "10.0.0.1";
        field.forceActiveFocus();
        field.selectAll();
        keyClick(Qt.Key_Delete);
        field.cursorPosition = 0;
        for (const key of "192.168.4.1")
            keyClick(key);
        compare(field.text, "192.168.4.1");
        data.leave();
        wait(0);
        compare(field.text, "192.168.4.1");
    }

    // ---- Spin boxes ----

    function test_spinBoxRefusedText_data() {
        const ways = [
            { name: "Tab", leave: () => keyClick(Qt.Key_Tab) },
            { name: "Enter", leave: () => keyClick(Qt.Key_Return) },
            { name: "a click on another control", leave: () => mouseClick(other) }
        ];
        const texts = [
            { name: "emptied", typed: "", value: 50 },
            { name: "a lone minus", typed: "-", value: 50 },
            { name: "above the range", typed: "150", value: 50 },
            { name: "in range", typed: "-35", value: -35 }
        ];
        const rows = [];
        for (const way of ways) {
            for (const text of texts)
                rows.push({ tag: text.name + ", " + way.name, leave: way.leave, typed: text.typed, value: text.value });
        }
        return rows;
    }

    // A text the box refuses leaves the value as it was and shows it again
    // once the box is left; a value in range is taken.
    function test_spinBoxRefusedText(data) {
        const box = make("SpinBox { property var modified: []; from: -50; to: 100; stepSize: 5; editable: true; value: 50; onValueModified: modified.push(value) }");
        waitForRendering(box);
        mouseClick(box.contentItem);
        keySequence(StandardKey.SelectAll);
        keyClick(Qt.Key_Backspace);
        for (const key of data.typed)
            keyClick(key);
        compare(box.contentItem.text, data.typed);
        data.leave();
        tryCompare(box.contentItem, "text", String(data.value));
        compare(box.value, data.value);
        compare(box.modified, data.value === 50 ? [] : [data.value]);
        // The text follows the value from then on.
        box.value = 20;
        compare(box.contentItem.text, "20");
    }

    // A box in a format of its own reads its text itself; what it reads as
    // no value, or as one beyond the range, is refused.
    function test_spinBoxOwnReading_data() {
        return [
            { tag: "in range", typed: "2,5", value: 250 },
            { tag: "no number", typed: "2,5,", value: 100 },
            { tag: "above the range", typed: "30", value: 100 }
        ];
    }

    function test_spinBoxOwnReading(data) {
        const box = make("SpinBox { from: 100; to: 2000; editable: true; value: 100\n"
                         + "validator: RegularExpressionValidator { regularExpression: /[0-9,]*/ }\n"
                         + "textFromValue: (value, locale) => String(value / 100).replace('.', ',')\n"
                         + "readText: (text, locale) => /^[0-9]+(,[0-9]+)?$/.test(text) ? Number(text.replace(',', '.')) * 100 : NaN }");
        box.contentItem.forceActiveFocus();
        box.contentItem.selectAll();
        for (const key of data.typed)
            keyClick(key);
        keyClick(Qt.Key_Tab);
        tryCompare(box.contentItem, "text", String(data.value / 100).replace(".", ","));
        compare(box.value, data.value);
    }

    // ---- The wheel over popups ----

    // A page of rows, a modal dialog over it holding rows and a drop-down
    // list, and over that dialog a dialog of rows, modal or not.
    function makeDialogs(topModal) {
        const rows = "ListView { anchors.fill: parent; clip: true; model: 100; delegate: Label { height: 30; text: index } }";
        const page = make(rows.replace("anchors.fill: parent", "width: 1024; height: 600"));
        const under = make("Dialog { property alias list: list; property alias box: box; modal: true; width: 800; height: 500; anchors.centerIn: parent\n"
                           + "Column { anchors.fill: parent; ComboBox { id: box; model: 60 }\n"
                           + rows.replace("ListView {", "ListView { id: list; width: 700; height: 300;").replace("anchors.fill: parent;", "") + " } }");
        const top = make("Dialog { property alias list: list; modal: " + topModal + "; width: 400; height: 300; anchors.centerIn: parent\n"
                         + rows.replace("ListView {", "ListView { id: list;") + " }");
        under.open();
        waitOpened(under);
        return { "page": page, "under": under, "top": top };
    }

    function test_wheelOverPopupOverModalDialog_data() {
        return [
            { tag: "a dialog that is not modal", topModal: false, list: false },
            { tag: "a modal dialog", topModal: true, list: false },
            { tag: "a drop-down list", topModal: false, list: true }
        ];
    }

    // The list of the popup on top scrolls with the wheel; what lies under
    // it does not, also once the list is at its end.
    function test_wheelOverPopupOverModalDialog(data) {
        const dialogs = makeDialogs(data.topModal);
        let popup = dialogs.top;
        let list = dialogs.top.list;
        if (data.list) {
            popup = dialogs.under.box.popup;
            list = popup.contentItem;
        }
        popup.open();
        waitOpened(popup);
        waitForRendering(list);
        verify(list.contentHeight > list.height);
        compare(list.contentY, list.originY);
        mouseWheel(list, list.width / 2, list.height / 2, 0, -120);
        tryVerify(() => list.contentY > list.originY, 2000, "the list scrolls");
        list.positionViewAtEnd();
        for (let i = 0; i < 3; ++i)
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120);
        wait(300);
        compare(dialogs.under.list.contentY, 0, "the dialog under the popup stays");
        compare(dialogs.page.contentY, 0, "the page under the dialogs stays");
        popup.close();
        waitClosed(popup);
        // The modal dialog still keeps the wheel from the page under it.
        mouseWheel(area, 20, 20, 0, -120);
        wait(300);
        compare(dialogs.page.contentY, 0, "the modal dialog blocks the page");
        dialogs.under.close();
        waitClosed(dialogs.under);
    }

    Button {
        id: other

        y: 200
        text: "Other"
    }

    SignalSpy {
        id: finished

        signalName: "editingFinished"
    }
}
