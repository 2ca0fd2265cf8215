import QtQuick
import QtTest
import "../support/stagescope"

// Picking through the view's own pick at the pixels where the nodes are
// drawn: selection, what the controller hears of it, camera drags, moving
// the selection, the wheel.
StageCase {
    name: "Picking"

    function test_clicksToggleAFixtureAndTellTheController() {
        start();
        const root = item("sceneRoot");
        const tools = item("tools");
        const spot = fixture("101");
        clickNode(spot);
        verify(spot.selected);
        compare(root.listeSelected.length, 1);
        compare(tools.nbselect, 1);
        verify(tools.visible);
        verify(item("boutondeselect").visible && item("labelNb").visible);
        verify(!item("drawerImage").visible);
        // A fixture alone: nothing to delete or duplicate.
        verify(!item("boutonSuppr").visible && !item("boutonDuplica").visible);
        controllerHeard(["select 101"]);
        clickNode(spot);
        verify(!spot.selected);
        compare(root.listeSelected.length, 0);
        compare(tools.nbselect, 0);
        verify(!tools.visible);
        verify(item("drawerImage").visible && !item("boutondeselect").visible);
        controllerHeard(["select 101", "deselect 101"]);
    }

    function test_anObjectSelectsWithoutAMessage() {
        start();
        const crate = object("crate_1");
        clickNode(crate);
        verify(crate.selected);
        compare(item("sceneRoot").listeSelected.length, 1);
        verify(item("sceneRoot").listeSelected[0] === crate);
        verify(item("boutonSuppr").visible && item("boutonDuplica").visible);
        wait(200);
        controllerHeard([]);
    }

    function test_theDeselectButtonClearsTheSelection() {
        start();
        const spot = fixture("101");
        const crate = object("crate_1");
        clickNode(spot);
        clickNode(crate);
        compare(item("tools").nbselect, 2);
        clickButton(item("boutondeselect"));
        verify(!spot.selected && !crate.selected);
        compare(item("sceneRoot").listeSelected.length, 0);
        verify(!item("tools").visible && item("drawerImage").visible);
        controllerHeard(["select 101", "deselect all"]);
    }

    function test_clicksThatSelectNothing_data() {
        return [{
                "tag": "empty space",
                "target": "sky",
                "button": Qt.LeftButton,
                "showMode": false
            }, {
                "tag": "show mode",
                "target": "101",
                "button": Qt.LeftButton,
                "showMode": true
            }, {
                "tag": "right button",
                "target": "101",
                "button": Qt.RightButton,
                "showMode": false
            }];
    }

    function test_clicksThatSelectNothing(data) {
        start();
        if (data.showMode)
            item("settingsUI").selectEdition(false);
        const orbit = item("nodecam").eulerRotation;
        const view = item("view");
        drawn();
        const p = data.target === "sky" ? Qt.point(150, 120) : pixelOf(fixture(data.target));
        mouseClick(view, p.x, p.y, data.button);
        compare(item("sceneRoot").listeSelected.length, 0);
        verify(!fixture("101").selected);
        fuzzyVector(item("nodecam").eulerRotation, orbit, 1e-6, "the orbit");
        wait(200);
        controllerHeard([]);
    }

    // A drag of 40 x 20 pixels; where it starts and with which keys decides
    // whether it turns the orbit, slides the camera or moves the selection.
    function test_drags_data() {
        return [{
                "tag": "from empty space",
                "from": "sky",
                "shift": false,
                "effect": "orbit"
            }, {
                "tag": "from an unselected fixture",
                "from": "101",
                "shift": false,
                "effect": "orbit"
            }, {
                "tag": "shift, from empty space",
                "from": "sky",
                "shift": true,
                "effect": "slide"
            }, {
                "tag": "shift, from an unselected object",
                "from": "crate_1",
                "shift": true,
                "effect": "slide"
            }, {
                "tag": "from a selected fixture",
                "from": "selected 101",
                "shift": false,
                "effect": "move"
            }, {
                "tag": "shift, from a selected object",
                "from": "selected crate_1",
                "shift": true,
                "effect": "move"
            }];
    }

    function test_drags(data) {
        start();
        const root = item("sceneRoot");
        const cam = item("cam");
        const nodecam = item("nodecam");
        const spot = fixture("101");
        const crate = object("crate_1");
        // The scanner stays selected in every case but the orbit ones, so a
        // move is seen on two nodes of two kinds.
        let heard = [];
        if (data.effect === "move") {
            clickNode(fixture("102"));
            clickNode(data.from.endsWith("101") ? spot : crate);
            heard = data.from.endsWith("101") ? ["select 102", "select 101"] : ["select 102"];
        }
        controllerHeard(heard);
        const selected = root.listeSelected.slice();
        const before = selected.map(node => Qt.vector3d(node.position.x, node.position.y, node.position.z));
        const scale = root.distselect / 550;
        verify(theScene.isSaved());
        drawn();
        const name = data.from.replace("selected ", "");
        const p = name === "sky" ? Qt.point(150, 120) : pixelOf(name === "101" ? spot : crate);
        drag(p.x, p.y, 40, 20, data.shift ? Qt.ShiftModifier : Qt.NoModifier);
        const orbit = nodecam.eulerRotation;
        const camera = cam.position;
        if (data.effect === "orbit") {
            fuzzyVector(orbit, Qt.vector3d(-10, -20, 0), 1e-4, "the orbit turned");
            fuzzyVector(camera, Qt.vector3d(0, 0, 10), 1e-6, "the camera");
        } else if (data.effect === "slide") {
            fuzzyVector(orbit, Qt.vector3d(0, 0, 0), 1e-6, "the orbit");
            fuzzyVector(camera, Qt.vector3d(-0.2, 0.1, 10), 1e-5, "the camera slid");
        } else {
            fuzzyVector(orbit, Qt.vector3d(0, 0, 0), 1e-6, "the orbit");
            fuzzyVector(camera, Qt.vector3d(0, 0, 10), 1e-6, "the camera");
            verify(scale > 0);
            // Seen from the front: the pointer's x along x, its y (growing
            // downward) against y.
            for (let i = 0; i < selected.length; ++i) {
                fuzzyVector(selected[i].position, before[i].plus(Qt.vector3d(40 * scale, -20 * scale, 0)), 1e-4, selected[i].nameId + " moved");
                verify(selected[i].selected, selected[i].nameId + " stays selected");
            }
            compare(root.listeSelected.length, selected.length);
            // Stored and marked.
            fuzzyVector(lighting.positionId(selected[0].nameId), selected[0].position, 1e-5, "the placement record");
            verify(!theScene.isSaved());
            verify(Qt.colorEqual(item("boutonSave").icon.color, "red"), "the save button is red");
        }
        if (data.effect !== "move") {
            compare(root.listeSelected.length, 0);
            verify(!spot.selected && !crate.selected);
            verify(theScene.isSaved());
        }
        wait(200);
        controllerHeard(heard);
    }

    function test_aWheelNotchMovesTheCamera() {
        start();
        const cam = item("cam");
        mouseWheel(item("view"), 300, 300, 0, 120);
        fuzzyCompare(cam.z, 10.24, 1e-5);
        mouseWheel(item("view"), 300, 300, 0, -240);
        fuzzyCompare(cam.z, 9.76, 1e-5);
        compare(item("sceneRoot").listeSelected.length, 0);
    }
}
