import QtQuick
import QtTest

// A group's key, with stand-ins for the window and the groups panel: the
// key calls the panel's selectGroupe with itself, an empty key never fires,
// changeShortCut moves it and detruire ends it.
TestCase {
    id: testCase

    name: "GroupKey"
    when: windowShown

    property var groupes: []

    function groupe(key) {
        const component = Qt.createComponent("qrc:/Forms/Groupe.qml");
        verify(component.status === Component.Ready, component.errorString());
        const made = component.createObject(testCase, {
                "name": "Group " + key,
                "shortcut": key
            });
        groupes.push(made);
        return made;
    }

    function press(keys) {
        for (const key of keys)
            keyClick(key);
    }

    function init() {
        listeObjects.keys = [];
        testCase.Window.window.requestActivate();
        tryVerify(() => testCase.Window.window.active, 5000, "the window takes the keyboard");
    }

    function cleanup() {
        for (const made of groupes)
            made.destroy();
        groupes = [];
    }

    function test_keySelectsItsGroup() {
        groupe("k");
        press(["j", "k", Qt.Key_Space]);
        compare(listeObjects.keys, ["k"]);
    }

    function test_emptyKeyNeverFires() {
        groupe("");
        press(["a", "k", "0", Qt.Key_Space, Qt.Key_Return, Qt.Key_Escape]);
        compare(listeObjects.keys, []);
    }

    function test_changeShortCutMovesTheKey() {
        const made = groupe("a");
        made.changeShortCut("c");
        press(["a", "c"]);
        compare(listeObjects.keys, ["c"]);
        made.changeShortCut("");
        press(["a", "c"]);
        compare(listeObjects.keys, ["c"]);
    }

    function test_detruireEndsTheKey() {
        const made = groupe("7");
        press(["7"]);
        made.detruire();
        wait(0);
        press(["7"]);
        compare(listeObjects.keys, ["7"]);
    }

    // Stand-ins for the window's panel and the window the keys live in.
    Item {
        id: listeObjects

        property var keys: []

        function selectGroupe(raccourci) {
            keys.push(raccourci);
        }
    }

    Item {
        id: theWin

        anchors.fill: parent
    }
}
