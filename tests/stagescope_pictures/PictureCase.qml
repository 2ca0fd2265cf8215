import QtQuick
import QtTest
import "../support/stagescope"

// The main window at 1280 x 720 over a show of the pictures' own or the
// run script's default show, with the camera placed by its orbit.
StageCase {
    id: pictureCase

    // The window over the given show ("pictures" or "default"), once the
    // show's fixtures are built.
    function startShow(show, fixtures) {
        verify(show === "default" ? stage.startDefaultShow() : stage.startPictures(), "the show is set up");
        const component = Qt.createComponent("qrc:/Forms/main.qml");
        verify(component.status === Component.Ready, component.errorString());
        win = component.createObject(null);
        verify(win, "the main window is created");
        stage.prepareWindow(win);
        win.width = 1280;
        win.height = 720;
        tryVerify(() => win.visible && win.width === 1280 && win.height === 720);
        const root = item("sceneRoot");
        tryVerify(() => root.tabProjector.length === fixtures && root.nbrouemax >= 0, 10000, "the show is built");
        // The splash that greets at start stays out of the pictures.
        const splash = item("splashScreen");
        if (typeof splash.close === "function") {
            splash.close();
            tryVerify(() => !splash.visible, 5000, "the splash closes");
        }
        drawn();
        return win;
    }

    // The window's orbit turned to (tilt, pan) degrees about its centre,
    // placed at the given point of the stage, and the camera at the
    // distance from it.
    function camera(tilt, pan, distance, centre) {
        const nodecam = item("nodecam");
        nodecam.eulerRotation = Qt.vector3d(tilt, pan, 0);
        nodecam.position = centre;
        item("cam").position = Qt.vector3d(0, 0, distance);
    }

    // Where a point of the stage is drawn in the window.
    function onScreen(point) {
        return item("view").mapFrom3DScene(point);
    }

    // What a square of the window of the given half side about a point
    // shows (see region()).
    function around(point, half, threshold) {
        return stage.region(win, Qt.rect(point.x - half, point.y - half, 2 * half, 2 * half), threshold === undefined ? 0.5 : threshold);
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

    // A timer of a fixture node, by its name.
    function timerOf(node, name) {
        for (let i = 0; i < node.data.length; ++i) {
            if (node.data[i].objectName === name)
                return node.data[i];
        }
        fail("the node has no " + name);
    }

    // Where the middle of a fixture's beam meets the floor: the beam leaves
    // its origin against the head's up axis.
    function poolOf(node) {
        const origin = node.beamOrigin();
        const up = partOf(node, "tete").up;
        verify(up.y > 0.1, "the beam goes down");
        return origin.minus(up.times(origin.y / up.y));
    }

    // Levels of a fixture's channels by name ({"dimmer": 255, ...}) on the
    // controller's faders, until the visualiser has them all.
    function levels(id, values) {
        const channels = {};
        for (const name in values) {
            channels[name] = stage.channelOf(id, name);
            verify(channels[name] > 0, "fixture " + id + " has a " + name + " channel: " + stage.channels(id));
            stage.setFader(channels[name], values[name]);
        }
        // The visualiser reads a channel as the high byte of a 16-bit value.
        for (const name in values)
            tryVerify(() => theScene.readDmx(1, channels[name] - 1, 0, 0) === values[name] * 256, 5000, "the visualiser has " + name + " of " + id + " at " + values[name]);
    }

    function showMode() {
        item("settingsUI").editionCheck(false);
    }
}
