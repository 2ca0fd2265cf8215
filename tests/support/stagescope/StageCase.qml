import QtQuick
import QtQuick.Controls
import QtTest

// The base of the main window's tests: each test starts the controller's
// core with the small show (a spot head 101, a scanner 102, an RGB par 103
// above the stage, the decor object crate_1 on the floor, the group "Decor"
// of crate_1 and 101 with the key "d"), then the visualiser's core and its
// window, 1024 x 600, as the program does; and ends them all.
TestCase {
    id: testCase

    property var win: null

    when: windowShown

    // The window over a fresh core; with a controller it waits until the
    // show is built. The splash that greets at start is closed, unless
    // keepSplash.
    function start(withController, keepSplash) {
        verify(stage.start(withController !== false), "the show is set up");
        const component = Qt.createComponent("qrc:/Forms/main.qml");
        verify(component.status === Component.Ready, component.errorString());
        win = component.createObject(null);
        verify(win, "the main window is created");
        stage.prepareWindow(win);
        tryVerify(() => win.visible && win.width === 1024 && win.height === 600);
        win.requestActivate();
        tryVerify(() => win.active, 5000, "the window takes the keyboard");
        if (withController !== false) {
            const root = item("sceneRoot");
            tryVerify(() => root.tabProjector.length === 3 && root.instances.length === 1 && item("listeObjects").groupes.length === 1, 5000, "the show is built");
            // The notice of a missing controller does not come.
            verify(!item("noConnect").visible);
        }
        if (keepSplash !== true) {
            const splash = item("splashScreen");
            splash.close();
            tryVerify(() => !splash.visible, 5000, "the splash closes");
        }
        drawn();
        return win;
    }

    // Draws the window anew and waits for the frame: what was changed
    // before is on screen and can be picked.
    function drawn() {
        win.update();
        verify(waitForRendering(item("view"), 5000), "the window is drawn");
    }

    function stop() {
        if (win) {
            win.destroy();
            win = null;
            wait(0);
        }
        stage.stop();
    }

    function cleanup() {
        stop();
        compare(stage.markupWarnings(), [], "the markup ran without a warning");
    }

    function item(id) {
        const object = stage.byId(win, id);
        verify(object, "the window holds " + id);
        return object;
    }

    function fixture(id) {
        const root = item("sceneRoot");
        const index = root.findLight(id);
        verify(index >= 0, "fixture " + id);
        return root.tabProjector[index];
    }

    function object(name) {
        const node = item("sceneRoot").findObject(name);
        verify(node, "object " + name);
        return node;
    }

    // The shown pickable models of a node, depth first.
    function pickableModels(node) {
        let found = [];
        for (let i = 0; i < node.children.length; ++i) {
            const child = node.children[i];
            if (!child.visible)
                continue;
            if (child.pickable && typeof child.getRoot === "function")
                found.push(child);
            found = found.concat(pickableModels(child));
        }
        return found;
    }

    // The pixel of the view where the middle of the node's first model is
    // drawn.
    function pixelOf(node) {
        const models = pickableModels(node);
        verify(models.length > 0, "the node has a model to pick");
        const model = models[0];
        const point = item("view").mapFrom3DScene(model.mapPositionToScene(model.geometry.center));
        verify(point.x > 0 && point.x < win.width && point.y > 0 && point.y < win.height, "the node is on view");
        return point;
    }

    // A click without movement on the node, once it is drawn.
    function clickNode(node, button, modifiers) {
        const view = item("view");
        drawn();
        const p = pixelOf(node);
        mouseClick(view, p.x, p.y, button === undefined ? Qt.LeftButton : button, modifiers === undefined ? Qt.NoModifier : modifiers);
    }

    // A drag of (dx, dy) pixels from (x, y) of the view, which fills the
    // window, in steps; the left button unless told.
    function drag(x, y, dx, dy, modifiers, button) {
        stage.drag(win, x, y, dx, dy, button === undefined ? Qt.LeftButton : button, modifiers === undefined ? Qt.NoModifier : modifiers);
    }

    // What the controller's plan heard of the selections, in order.
    function controllerHeard(expected) {
        tryVerify(() => stage.selections().join("; ") === expected.join("; "), 5000, "the controller heard: " + expected.join("; ") + "; it heard: " + stage.selections().join("; "));
    }

    // A click on a button once it stays put over two frames: a tool bar
    // that has just shown or hidden buttons may still be laying out, and a
    // click at the old place would press its neighbour.
    function clickButton(button) {
        let last = null;
        tryVerify(() => {
                drawn();
                const at = button.mapToItem(null, button.width / 2, button.height / 2);
                const still = last !== null && at.x === last.x && at.y === last.y;
                last = at;
                return still;
            }, 5000, "the button stays in place");
        mouseClick(button);
    }

    function fuzzyVector(actual, expected, delta, text) {
        fuzzyCompare(actual.x, expected.x, delta, text + " x");
        fuzzyCompare(actual.y, expected.y, delta, text + " y");
        fuzzyCompare(actual.z, expected.z, delta, text + " z");
    }

    function keep(name) {
        drawn();
        stage.keepPicture(win, name);
    }
}
