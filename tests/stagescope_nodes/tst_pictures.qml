import QtQuick
import QtTest
import "../support/stagescope"

// The window at 1280 x 720 in edit mode with the show's crate selected:
// drawn red on white inside its green box, with the three axis lines
// through it.
StageCase {
    name: "Pictures"

    function counts(colours) {
        return stage.countColours(win, colours, 40);
    }

    function test_selectedObject() {
        start();
        win.width = 1280;
        win.height = 720;
        tryVerify(() => win.width === 1280 && win.height === 720);
        // Turned a little, so that no axis line is seen end on.
        item("nodecam").eulerRotation = Qt.vector3d(-20, 30, 0);
        // Lifted off the floor, so that no line lies in the floor's plane.
        const crate = object("crate_1");
        crate.translateY(1);
        const before = counts(["#00b500", "#00ffff", "#ffff00", "#ff00ff"]);
        compare(before, [0, 0, 0, 0], "no box nor line before the selection");
        crate.select(true);
        item("sceneRoot").selectionner(crate);
        item("axeXYZ").setVisible(true, true, true);
        keep("stagescope-selected-object");
        const at = pixelOf(crate);
        const red = stage.pixel(win, at.x, at.y);
        verify(red.r > 0.5 && red.g < 0.1 && red.b < 0.1, "the crate is drawn red: " + red);
        const after = counts(["#00b500", "#00ffff", "#ffff00", "#ff00ff"]);
        verify(after[0] > 20, "the green box shows: " + after[0]);
        verify(after[1] > 50 && after[2] > 50 && after[3] > 50, "the three axis lines show: " + after.slice(1));
        item("sceneRoot").resetSelection();
        drawn();
        const own = stage.pixel(win, at.x, at.y);
        verify(own.g > 0.4 * own.r && own.r > 0.05, "the crate's own colour comes back: " + own);
        compare(counts(["#00b500"]), [0], "the box goes with the selection");
    }
}
