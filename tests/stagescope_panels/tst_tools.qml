import QtQuick
import QtQuick.Controls
import QtTest
import "../support/stagescope"

// The transform tool panel over a selection of the show's nodes: the spot
// head 101 and the decor object crate_1.
StageCase {
    name: "Tools"

    function part(name) {
        const found = findChild(item("tools"), name);
        verify(found, "the panel holds " + name);
        return found;
    }

    // Selected in order, as picking selects; the last one is the
    // reference.
    function selectNodes(nodes) {
        const root = item("sceneRoot");
        for (const node of nodes) {
            node.select(true);
            root.selectionner(node);
        }
        verify(item("tools").visible);
    }

    // A value, not a view of the property.
    function copy(v) {
        return Qt.vector3d(v.x, v.y, v.z);
    }

    function page(name) {
        mouseClick(part(name));
    }

    // Typed into a box, as the user types, then Enter.
    function typeInto(box, text) {
        mouseClick(box.contentItem);
        keySequence(StandardKey.SelectAll);
        for (const c of text)
            keyClick(c);
        keyClick(Qt.Key_Return);
    }

    function test_translateStep_data() {
        return [{
                "tag": "metres",
                "metric": true,
                "start": 1.234,
                "text": "1.23",
                "after": 1.33
            }, {
                "tag": "feet",
                "metric": false,
                "start": 1,
                "text": "3.28",
                "after": 1.030224
            }];
    }

    // One step up brings the reference node onto the box's value and moves
    // the other selected node by the same difference; selecting, switching
    // pages and refreshing move nothing.
    function test_translateStep(data) {
        start();
        theScene.sceneInfo.uniteMetrique = data.metric;
        const spot = fixture("101");
        const crate = object("crate_1");
        crate.position = Qt.vector3d(data.start, 0, 1);
        const spotStart = copy(spot.position);
        selectNodes([spot, crate]);
        const tools = item("tools");
        const box = part("spinHor");
        compare(box.displayText, data.text);
        compare(part("labelX").text, data.metric ? "X (m)" : "X (f)");
        for (const name of ["pageRotation", "pageScale", "pageColor", "pagePosition"])
            page(name);
        item("sceneRoot").refreshTools();
        mouseClick(box.contentItem);
        compare(box.displayText, data.text, "the box had the focus: still no move");
        fuzzyVector(crate.position, Qt.vector3d(data.start, 0, 1), 1e-6, "crate before the step");
        fuzzyVector(spot.position, spotStart, 1e-6, "spot before the step");

        mouseClick(box.up.indicator);
        fuzzyCompare(crate.position.x, data.after, 1e-6, "the crate is on the box's value");
        fuzzyCompare(spot.position.x, spotStart.x + data.after - data.start, 1e-6, "the spot moved by as much");
        compare(spot.position.y, spotStart.y);
        fuzzyCompare(tools.lastValue.x, data.after, 1e-6);
    }

    // Typed values: the reference node goes to the value, the others move
    // by the same difference; a comma is a decimal point, text and a value
    // beyond the range are refused, the range's ends are taken.
    function test_typedPositions() {
        start();
        const spot = fixture("101");
        const crate = object("crate_1");
        spot.position = Qt.vector3d(1, 4, 0);
        crate.position = Qt.vector3d(3, 0, 1);
        selectNodes([spot, crate]);
        const box = part("spinHor");
        compare(box.displayText, "3.00");
        const cases = [["4.00", 4], ["1,5", 1.5], ["abc", 1.5], ["500", 1.5], ["-500", 1.5],
                       ["360", 360], ["-360", -360]];
        for (const [text, crateX] of cases) {
            typeInto(box, text);
            fuzzyCompare(crate.position.x, crateX, 1e-6, text);
            fuzzyCompare(spot.position.x, crateX - 2, 1e-6, text + " (the spot)");
        }
        compare(box.value, -36000);
        verify(!theScene.isSaved(), "the moves marked the scene");
    }

    function test_rotation() {
        start();
        const spot = fixture("101");
        const crate = object("crate_1");
        selectNodes([crate]);
        page("pageRotation");
        const boxY = part("spinVert");
        compare(part("labelX").text, "X (°)");
        // One node turns about itself.
        typeInto(boxY, "45");
        fuzzyCompare(crate.rotY, 45, 1e-6);
        compare(crate.rotYGrp, 0);
        // The quarter turn from 270.0 gives 0.0 and sends -270.
        crate.rotX = 270;
        item("sceneRoot").refreshTools();
        compare(part("spinHor").displayText, "270.0");
        mouseClick(part("buttonX"));
        compare(part("spinHor").displayText, "0.0");
        fuzzyCompare(crate.rotX, 0, 1e-6);
        mouseClick(part("buttonX"));
        fuzzyCompare(crate.rotX, 90, 1e-6);

        // Two nodes turn about their common centre.
        selectNodes([spot]);
        page("pageRotation");
        const center = crate.position.plus(spot.position).times(0.5);
        fuzzyVector(crate.decalXYZ, center, 1e-5, "the pivot");
        const spotRotY = spot.rotY;
        typeInto(boxY, String(spotRotY + 30));
        fuzzyCompare(crate.rotYGrp, 30, 1e-6);
        fuzzyCompare(spot.rotYGrp, 30, 1e-6);
        fuzzyCompare(crate.rotY, 45, 1e-6, "the own rotation stays");
    }

    function test_scale() {
        start();
        const spot = fixture("101");
        const crate = object("crate_1");
        crate.scaleX = 1;
        crate.scaleY = 2;
        crate.scaleZ = 3;
        selectNodes([spot, crate]);
        page("pageScale");
        compare(part("labelX").text, "X (%)");
        const [boxX, boxY, boxZ] = [part("spinHor"), part("spinVert"), part("spinProf")];
        compare([boxX.displayText, boxY.displayText, boxZ.displayText], ["100", "200", "300"]);
        verify(!part("buttonY").visible && !part("buttonZ").visible);

        // Unlinked: Y alone, on every node.
        typeInto(boxY, "210");
        fuzzyVector(Qt.vector3d(crate.scaleX, crate.scaleY, crate.scaleZ), Qt.vector3d(1, 2.1, 3), 1e-6, "crate");
        fuzzyVector(Qt.vector3d(spot.scaleX, spot.scaleY, spot.scaleZ), Qt.vector3d(1, 1.1, 1), 1e-6, "spot");

        // Linked: a change of X is added to the three factors.
        crate.scaleY = 2;
        spot.scaleY = 1;
        item("sceneRoot").refreshTools();
        mouseClick(part("buttonX"));
        verify(item("tools").verrouScale);
        typeInto(boxX, "150");
        fuzzyVector(Qt.vector3d(crate.scaleX, crate.scaleY, crate.scaleZ), Qt.vector3d(1.5, 2.5, 3.5), 1e-6, "crate linked");
        fuzzyVector(Qt.vector3d(spot.scaleX, spot.scaleY, spot.scaleZ), Qt.vector3d(1.5, 1.5, 1.5), 1e-6, "spot linked");
        compare([boxX.displayText, boxY.displayText, boxZ.displayText], ["150", "150", "150"]);
    }

    function test_colour() {
        start();
        const spot = fixture("101");
        const crate = object("crate_1");
        selectNodes([spot, crate]);
        page("pageColor");
        const button = part("colorButton");
        verify(button.visible && !part("spinHor").visible && part("idred").visible);
        compare(part("labelX").text, "R");
        keep("stagescope-tools-colour");

        // The picked colour reaches every node and the three boxes.
        const dialog = findChild(part("colorPicker"), "colorDialog");
        mouseClick(button);
        compare(dialog.currentColor, crate.couleur);
        dialog.currentColor = Qt.rgba(0.2, 0.4, 0.6, 1);
        dialog.accept();
        for (const node of [spot, crate])
            fuzzyVector(Qt.vector3d(node.couleur.r, node.couleur.g, node.couleur.b), Qt.vector3d(0.2, 0.4, 0.6), 0.003, node.nameId);
        compare([part("idred").value, part("idgreen").value, part("idblue").value], [51, 102, 153]);
        verify(!theScene.isSaved());

        // A later G edit changes only the green.
        typeInto(part("idgreen"), "200");
        for (const node of [spot, crate])
            fuzzyVector(Qt.vector3d(node.couleur.r, node.couleur.g, node.couleur.b), Qt.vector3d(0.2, 200 / 255, 0.6), 0.003, node.nameId + " after G");
    }

    // A lock hides its axis line, stops the drag along it, and is shown
    // again on the translate page after other pages.
    function test_locks() {
        start();
        const crate = object("crate_1");
        clickNode(crate);
        const tools = item("tools");
        const lock = part("buttonX");
        mouseClick(lock);
        verify(tools.verrouTrX && lock.checked);
        const lines = item("axeXYZ");
        const lineX = findChild(lines, "lineX");
        if (lineX)
            verify(!lineX.visible, "the X line is hidden");
        page("pageRotation");
        verify(!lock.checked && !lock.checkable);
        page("pageScale");
        page("pagePosition");
        verify(lock.checked && tools.verrouTrX);
        // The texts follow the page, also where a value stays the same.
        compare(part("spinProf").displayText, "1.00");
        keep("stagescope-tools-translate");
        // The front view: a horizontal drag runs along X.
        const before = copy(crate.position);
        const nodecam = item("nodecam");
        drawn();
        const p = pixelOf(crate);
        drag(p.x, p.y, 80, 0);
        compare(crate.position.x, before.x);
        fuzzyVector(nodecam.eulerRotation, Qt.vector3d(0, 0, 0), 1e-6, "the drag held the crate");
        mouseClick(lock);
        verify(!tools.verrouTrX);
        drawn();
        drag(p.x, p.y, 80, 0);
        verify(crate.position.x > before.x + 0.1, "unlocked, the drag moves it");
        page("pageRotation");
        keep("stagescope-tools-rotate");
        page("pageScale");
        mouseClick(part("buttonX"));
        keep("stagescope-tools-scale");
    }

    // Without a selection an edit moves nothing; only the reference
    // follows the box.
    function test_noSelection() {
        start();
        const crate = object("crate_1");
        const before = copy(crate.position);
        const tools = item("tools");
        tools.visible = true;
        tools.showTranslation(Qt.vector3d(0, 0, 0));
        typeInto(part("spinHor"), "2");
        fuzzyCompare(tools.lastValue.x, 2, 1e-6);
        compare(crate.position, before);
        verify(theScene.isSaved());
    }
}
