import QtQuick

// A module page of the stack: its name and recording stand-ins of the
// functions the window and the drawer call on pages.
Item {
    id: page

    property string name: ""
    // What askForSave answers: true means it opened its "not saved" question.
    property bool askForSaveAnswer: false
    property var calls: []

    function record(what, args) {
        const list = calls.slice();
        list.push({ "name": what, "args": Array.prototype.slice.call(args) });
        calls = list;
    }

    // Every init, for the order across pages (HarnessRoot.initOrder).
    signal initCalled(string name)

    function init() {
        record("init", arguments);
        initCalled(name);
    }

    function askForSave(from) {
        record("askForSave", [from]);
        return askForSaveAnswer;
    }

    function showBeams() {
        record("showBeams", arguments);
    }
}
