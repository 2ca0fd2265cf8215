import QtQuick
import QtTest
import "../support/stagescope"

// The orbit camera: its keys, the fixed views of the camera menu, and the
// axes along which a drag moves the selection in each view.
StageCase {
    name: "Camera"

    // The starts of the two animations of a move to a fixed view. Seen as
    // they happen: on a busy machine a move can be over before the menu has
    // closed.
    SignalSpy {
        id: turnStarts

        signalName: "started"
    }

    SignalSpy {
        id: recentreStarts

        signalName: "started"
    }

    // Picks a camera menu entry as a user would and waits for the move,
    // or ends it at once.
    function chooseView(index, atOnce) {
        const menu = item("menuContextCam");
        menu.open();
        tryVerify(() => menu.opened);
        const entry = menu.itemAt(index);
        drawn();
        turnStarts.target = item("movePos");
        recentreStarts.target = item("recentrage");
        turnStarts.clear();
        recentreStarts.clear();
        mouseClick(entry);
        tryVerify(() => !menu.visible);
        compare(turnStarts.count, 1, "the camera turns");
        compare(recentreStarts.count, 1, "the camera moves");
        if (atOnce) {
            item("movePos").complete();
            item("recentrage").complete();
        }
        // A bound for a move that never ends: one second of steps, each drawn
        // by software on a machine that may be busy.
        tryVerify(() => !item("movePos").running && !item("recentrage").running, 60000, "the move to the view ends");
    }

    function test_keys_data() {
        return [{
                "tag": "Shift+Up",
                "key": Qt.Key_Up,
                "modifiers": Qt.ShiftModifier,
                "cam": Qt.vector3d(0, 0.1, 10),
                "orbit": Qt.vector3d(0, 0, 0)
            }, {
                "tag": "Shift+Down",
                "key": Qt.Key_Down,
                "modifiers": Qt.ShiftModifier,
                "cam": Qt.vector3d(0, -0.1, 10),
                "orbit": Qt.vector3d(0, 0, 0)
            }, {
                "tag": "Shift+Left",
                "key": Qt.Key_Left,
                "modifiers": Qt.ShiftModifier,
                "cam": Qt.vector3d(-0.1, 0, 10),
                "orbit": Qt.vector3d(0, 0, 0)
            }, {
                "tag": "Shift+Right",
                "key": Qt.Key_Right,
                "modifiers": Qt.ShiftModifier,
                "cam": Qt.vector3d(0.1, 0, 10),
                "orbit": Qt.vector3d(0, 0, 0)
            }, {
                "tag": "Right",
                "key": Qt.Key_Right,
                "modifiers": Qt.NoModifier,
                "cam": Qt.vector3d(0, 0, 10),
                "orbit": Qt.vector3d(0, 2.5, 0)
            }, {
                "tag": "Left",
                "key": Qt.Key_Left,
                "modifiers": Qt.NoModifier,
                "cam": Qt.vector3d(0, 0, 10),
                "orbit": Qt.vector3d(0, -2.5, 0)
            }, {
                "tag": "Up",
                "key": Qt.Key_Up,
                "modifiers": Qt.NoModifier,
                "cam": Qt.vector3d(0, 0, 10),
                "orbit": Qt.vector3d(-2.5, 0, 0)
            }, {
                "tag": "Down",
                "key": Qt.Key_Down,
                "modifiers": Qt.NoModifier,
                "cam": Qt.vector3d(0, 0, 10),
                "orbit": Qt.vector3d(2.5, 0, 0)
            }, {
                "tag": "-",
                "key": Qt.Key_Minus,
                "modifiers": Qt.NoModifier,
                "cam": Qt.vector3d(0, 0, 10.15),
                "orbit": Qt.vector3d(0, 0, 0)
            }, {
                "tag": "+",
                "key": Qt.Key_Plus,
                "modifiers": Qt.NoModifier,
                "cam": Qt.vector3d(0, 0, 9.85),
                "orbit": Qt.vector3d(0, 0, 0)
            }];
    }

    function test_keys(data) {
        start();
        keyClick(data.key, data.modifiers);
        fuzzyVector(item("cam").position, data.cam, 1e-5, "the camera");
        fuzzyVector(item("nodecam").eulerRotation, data.orbit, 1e-5, "the orbit");
    }

    function test_topViewLooksDownFromItsDistance() {
        start();
        // A stage of 12 x 6 x 7 in a window of 1000 x 500: 12 x 0.5 + 2 x 0.5
        // x 6 + 1.
        theScene.sceneInfo.setSizeXYZ(Qt.vector3d(12, 6, 7));
        win.width = 1000;
        win.height = 500;
        chooseView(4);
        fuzzyVector(item("cam").position, Qt.vector3d(0, 0, 13), 1e-4, "the camera");
        fuzzyVector(item("nodecam").eulerRotation, Qt.vector3d(-90, 0, 0), 1e-3, "the orbit");
        fuzzyVector(item("cam").forward, Qt.vector3d(0, -1, 0), 1e-4, "the view direction");
    }

    // Twice round by the arrow keys, then back the long way: the angles
    // are interpolated, never wrapped. The animations step by a fixed
    // interval per tick meanwhile, so that the move is seen over its steps
    // and not only its end, whatever the machine's load.
    function test_frontViewUnwindsTheOrbit() {
        start();
        const nodecam = item("nodecam");
        for (let i = 0; i < 288; ++i)
            keyClick(Qt.Key_Right);
        fuzzyCompare(nodecam.eulerRotation.y, 720, 1e-3);
        const seen = [];
        const record = () => seen.push(nodecam.eulerRotation.y);
        nodecam.eulerRotationChanged.connect(record);
        stage.stepAnimations(true);
        try {
            chooseView(0);
        } finally {
            stage.stepAnimations(false);
            nodecam.eulerRotationChanged.disconnect(record);
        }
        verify(seen.length > 3, "the view turns over several frames: " + seen);
        verify(seen[0] <= 720 && seen[0] > 360, "it starts from the orbit: " + seen[0]);
        compare(seen[seen.length - 1], 0);
        for (let i = 1; i < seen.length; ++i)
            verify(seen[i] <= seen[i - 1], "steadily down: " + seen[i - 1] + " then " + seen[i]);
        verify(seen.some(y => y > 180 && y < 540), "it passes round 360: " + seen);
    }

    // For each fixed view: the scene axes of the view's right and up
    // directions, the axis lines shown, where a drag of (10, 20) pixels at
    // 0.1 units per pixel moves a selected object, and that a locked axis
    // stays put.
    function test_fixedViews_data() {
        return [{
                "tag": "Front view",
                "index": 0,
                "h": 1,
                "v": 2,
                "lines": [true, true, false],
                "move": Qt.vector3d(1, -2, 0)
            }, {
                "tag": "Back view",
                "index": 1,
                "h": -1,
                "v": 2,
                "lines": [true, true, false],
                "move": Qt.vector3d(-1, -2, 0)
            }, {
                "tag": "Left view",
                "index": 2,
                "h": -3,
                "v": 2,
                "lines": [false, true, true],
                "move": Qt.vector3d(0, -2, -1)
            }, {
                "tag": "Right view",
                "index": 3,
                "h": 3,
                "v": 2,
                "lines": [false, true, true],
                "move": Qt.vector3d(0, -2, 1)
            }, {
                "tag": "Top view",
                "index": 4,
                "h": 1,
                "v": -3,
                "lines": [true, false, true],
                "move": Qt.vector3d(1, 0, 2)
            }, {
                "tag": "Bottom view",
                "index": 5,
                "h": 1,
                "v": 3,
                "lines": [true, false, true],
                "move": Qt.vector3d(1, 0, -2)
            }];
    }

    function test_fixedViews(data) {
        start();
        const root = item("sceneRoot");
        const axes = item("axeXYZ");
        const tools = item("tools");
        const crate = object("crate_1");
        crate.select(true);
        root.selectionner(crate);
        chooseView(data.index, true);
        compare(item("menuContextCam").itemAt(data.index).text, data.tag);
        compare(root.getAxeHorizontal(), data.h);
        compare(root.getAxeVertical(), data.v);
        verify(axes.visible);
        compare([axes.lineXVisible, axes.lineYVisible, axes.lineZVisible], data.lines);
        const origin = Qt.vector3d(crate.position.x, crate.position.y, crate.position.z);
        root.translateDrag(10, 20, 0.1);
        fuzzyVector(crate.position, origin.plus(data.move), 1e-5, "the drag");
        fuzzyVector(elements.position(crate.identif), crate.position, 1e-5, "the stored object");

        // The horizontal axis locked: its line goes, the drag keeps to it.
        const lock = ["verrouTrX", "verrouTrY", "verrouTrZ"][Math.abs(data.h) - 1];
        tools[lock] = true;
        item("view").verifierAxe();
        const lines = data.lines.slice();
        lines[Math.abs(data.h) - 1] = false;
        compare([axes.lineXVisible, axes.lineYVisible, axes.lineZVisible], lines);
        const locked = Qt.vector3d(crate.position.x, crate.position.y, crate.position.z);
        root.translateDrag(10, 20, 0.1);
        const hAxis = Math.abs(data.h);
        const kept = Qt.vector3d(hAxis === 1 ? 0 : data.move.x, hAxis === 2 ? 0 : data.move.y, hAxis === 3 ? 0 : data.move.z);
        fuzzyVector(crate.position, locked.plus(kept), 1e-5, "the locked drag");
    }
}
