import QtQuick
import QtQuick.Controls
import QtTest
import "../support/stagescope"

// The object import dialog: the library's categories and models, the
// turning preview built half a second after each opening, and OK adding a
// decor object at the stage origin.
StageCase {
    name: "Importer"

    // Closes the dialog from its own opening, in the same pass of the event
    // loop as the dialog asking for its build.
    Connections {
        id: closeAsItOpens

        function onOpened() {
            enabled = false;
            target.reject();
        }

        target: null
        enabled: false
    }

    function cleanup() {
        stop();
        stage.leaveOwnLibrary();
        compare(stage.markupWarnings(), [], "the markup ran without a warning");
    }

    function part(name) {
        const found = findChild(item("importerUI").contentItem, name);
        verify(found, "the dialog holds " + name);
        return found;
    }

    function texts(combo) {
        let all = [];
        for (let i = 0; i < combo.count; ++i)
            all.push(combo.textAt(i));
        return all;
    }

    // Opens the dialog and waits for its preview.
    function openWithPreview() {
        const dialog = item("importerUI");
        const view = part("view");
        dialog.open();
        tryVerify(() => dialog.opened);
        tryVerify(() => view.visible && view.theObject !== null, 3000, "the preview is built");
        return view.theObject;
    }

    function closeDialog() {
        const dialog = item("importerUI");
        dialog.reject();
        tryVerify(() => !dialog.visible);
    }

    function chooseCategory(name) {
        const combo = part("comboCat");
        const row = texts(combo).indexOf(name);
        verify(row >= 0, "category " + name);
        combo.currentIndex = row;
        combo.activated(row);
    }

    function chooseModel(name) {
        const combo = part("comboObj");
        const row = texts(combo).indexOf(name);
        verify(row >= 0, "model " + name);
        combo.currentIndex = row;
        combo.activated(row);
    }

    function objectNames() {
        return item("sceneRoot").instances.map(node => node.nameId);
    }

    // The preview turns: its angle moves on.
    function verifyTurning(node) {
        const before = node.eulerRotation.y;
        tryVerify(() => Math.abs(node.eulerRotation.y - before) > 1, 3000, "the preview turns");
    }

    function test_previewAfterOpening() {
        start();
        const dialog = item("importerUI");
        const view = part("view");
        compare(texts(part("comboCat")), ["boxes", "chairs", "speakers", "tables", "truss"]);
        dialog.open();
        tryVerify(() => dialog.opened);
        verify(!view.visible, "no preview at once");
        const node = openWithPreview();
        compare(node.path, theScene.getPathObjet() + "boxes/crate.obj");
        verify(node.nbTriangle > 0);
        compare(dialog.nbTri, node.nbTriangle);
        compare(part("faceCount").text, "Face number " + node.nbTriangle);
        verifyTurning(node);
        keep("stagescope-import-dialog");
    }

    function test_categoryChangeShowsItsFirstModel() {
        start();
        openWithPreview();
        chooseCategory("chairs");
        compare(texts(part("comboObj")), ["chair.obj", "stool.obj"]);
        compare(part("comboObj").currentIndex, 0);
        const node = part("view").theObject;
        compare(node.path, theScene.getPathObjet() + "chairs/chair.obj");
        compare(node.texname, "", "no picture beside the chair");
        compare(item("importerUI").nbTri, node.nbTriangle);
        verifyTurning(node);
    }

    // Every opening builds one new preview, and a close before the build
    // leaves nothing built for the closed dialog: the next opening still
    // gets its turning preview.
    function test_eachOpeningBuildsOnePreview() {
        start();
        const dialog = item("importerUI");
        const view = part("view");
        let previous = null;
        for (let i = 0; i < 10; ++i) {
            const node = openWithPreview();
            verify(node !== previous, "opening " + i + " builds its own preview");
            previous = node;
            closeDialog();
            verify(!view.visible);
        }
        // Closed as it opens, in the same pass of the event loop: the build
        // was asked for and the close must stop it, however slow the machine.
        closeAsItOpens.target = dialog;
        closeAsItOpens.enabled = true;
        dialog.open();
        tryVerify(() => !dialog.visible);
        wait(800);
        verify(!view.visible, "nothing shown for the closed dialog");
        verify(view.theObject === previous, "nothing built for the closed dialog");
        verifyTurning(openWithPreview());
    }

    function test_okAddsTheChosenModel() {
        start();
        const root = item("sceneRoot");
        const dialog = item("importerUI");
        verify(theScene.isSaved());
        for (let i = 0; i < 2; ++i) {
            openWithPreview();
            chooseCategory("chairs");
            dialog.accept();
            tryVerify(() => !dialog.visible);
        }
        compare(objectNames(), ["crate_1", "chair_1", "chair_2"]);
        for (let i = 1; i <= 2; ++i) {
            const node = root.instances[i];
            compare(node.identif, i);
            fuzzyVector(node.position, Qt.vector3d(0, 0, 0), 1e-6, node.nameId);
            compare(node.couleur, Qt.rgba(1, 1, 1, 1));
            compare(Qt.vector3d(node.scaleX, node.scaleY, node.scaleZ), Qt.vector3d(1, 1, 1));
            compare(node.shortpath, "chairs/chair");
            compare(node.path, theScene.getPathObjet() + "chairs/chair.obj");
            compare(elements.shortPath(i), "chairs/chair");
            compare(elements.textureName(i), "");
        }
        compare(root.listeSelected.length, 0);
        verify(!theScene.isSaved());
        compare(item("boutonSave").icon.color, Qt.color("red"));
        verify(!part("view").visible);
        openWithPreview();
        chooseCategory("boxes");
        chooseModel("crate.obj");
        dialog.accept();
        tryVerify(() => !dialog.visible);
        compare(objectNames(), ["crate_1", "chair_1", "chair_2", "crate_2"]);
        compare(elements.textureName(3), theScene.getPathObjet() + "boxes/crate.png");
    }

    // An added object, like the opened truss creator, starts from an empty
    // selection, as the deselect button leaves it: no count, no selection
    // buttons, no tools, and the controller drops its selection too.
    function test_dialogsLeaveNothingSelected_data() {
        return [{
                "tag": "import OK",
                "dialog": "importerUI"
            }, {
                "tag": "truss creator opened",
                "dialog": "trussCreator"
            }];
    }

    function test_dialogsLeaveNothingSelected(data) {
        start();
        const root = item("sceneRoot");
        const spot = fixture("101");
        const crate = object("crate_1");
        clickNode(spot);
        clickNode(crate);
        compare(root.listeSelected.length, 2);
        verify(item("tools").visible && item("boutondeselect").visible && item("labelNb").visible);
        controllerHeard(["select 101"]);
        const dialog = item(data.dialog);
        if (data.dialog === "importerUI") {
            openWithPreview();
            dialog.accept();
            tryVerify(() => !dialog.visible);
        } else {
            dialog.visible = true;
            tryVerify(() => dialog.opened);
        }
        compare(root.listeSelected.length, 0);
        verify(!spot.selected && !crate.selected);
        verify(!item("tools").visible, "the tools are hidden");
        verify(!item("boutondeselect").visible && !item("labelNb").visible, "no deselect button, no count");
        verify(!item("boutonSuppr").visible && !item("boutonDuplica").visible);
        verify(item("drawerImage").visible);
        compare(item("tools").nbselect, 0);
        controllerHeard(["select 101", "deselect all"]);
        keep("stagescope-nothing-selected-after-" + data.dialog);
        if (dialog.visible) {
            dialog.reject();
            tryVerify(() => !dialog.visible);
        }
    }

    function test_cancelAddsNothing() {
        start();
        const node = openWithPreview();
        chooseCategory("chairs");
        closeDialog();
        compare(objectNames(), ["crate_1"]);
        compare(elements.getNbElements(), 1);
        verify(theScene.isSaved());
        compare(item("boutonSave").icon.color, Qt.color("black"));
        verify(!part("view").visible);
    }

    // A library of the test's own: a category without a model, and a model
    // that cannot be read.
    function test_emptyCategoryAndUnreadableModel() {
        verify(stage.useOwnLibrary());
        start();
        const dialog = item("importerUI");
        openWithPreview();
        chooseCategory("empty");
        compare(part("comboObj").count, 0);
        compare(dialog.nbTri, 0);
        dialog.accept();
        tryVerify(() => !dialog.visible);
        compare(objectNames(), ["crate_1"]);
        verify(theScene.isSaved());

        // Still in the empty category: the view shows, with nothing in it.
        dialog.open();
        tryVerify(() => part("view").visible);
        verify(part("view").theObject === null);
        chooseCategory("junk");
        const node = part("view").theObject;
        compare(node.path, theScene.getPathObjet() + "junk/broken.obj");
        compare(node.nbTriangle, 0);
        compare(part("faceCount").text, "Face number 0");
        dialog.accept();
        tryVerify(() => !dialog.visible);
        compare(objectNames(), ["crate_1", "broken_1"]);
        compare(item("sceneRoot").instances[1].path, theScene.getPathObjet() + "junk/broken.obj");
    }
}
