import QtQuick
import QtTest
import "../support/stagescope"

// The main window over the wide show: the small show plus a wash head 104,
// an LED bar 105, a dimmer par 106 and the tests' own heads 107 and 108
// (rows 0 to 7 in patch order), each in a row above the stage.
StageCase {
    id: wideCase

    function startWide() {
        verify(stage.startWide(), "the wide show is set up");
        const component = Qt.createComponent("qrc:/Forms/main.qml");
        verify(component.status === Component.Ready, component.errorString());
        win = component.createObject(null);
        verify(win, "the main window is created");
        stage.prepareWindow(win);
        tryVerify(() => win.visible && win.width === 1024 && win.height === 600);
        const root = item("sceneRoot");
        tryVerify(() => root.tabProjector.length === 8 && root.nbrouemax >= 0, 10000, "the show is built");
        drawn();
        return win;
    }

    // Texel (row, slot) as the shaders see it now.
    function shown(row, slot) {
        return stage.uploaded(item("sceneRoot").allEffects, row, slot);
    }

    // A timer of a fixture node, by its name.
    function timerOf(node, name) {
        for (let i = 0; i < node.data.length; ++i) {
            if (node.data[i].objectName === name)
                return node.data[i];
        }
        fail("the node has no " + name);
    }

    // A part of a node (model or node) by its name, depth first.
    function partOf(node, name) {
        for (let i = 0; i < node.children.length; ++i) {
            const child = node.children[i];
            if (child.objectName === name)
                return child;
            const inner = partOf(child, name);
            if (inner)
                return inner;
        }
        return null;
    }
}
