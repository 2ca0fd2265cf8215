import QtQuick
import QtQuick.Controls
import QtTest
import "../support/stagescope"

// The scene root's functions: unique object names, duplicating and deleting
// the selection, edit and show modes, the free group keys, and a second
// scene loaded over the first.
StageCase {
    name: "SceneRoot"

    // A decor object added as the import dialog adds one.
    function addObject(name, model, position) {
        const root = item("sceneRoot");
        root.addObject(true, root.instances.length, model, name, theScene.getPathObjet() + model + ".obj", position, Qt.vector3d(0, 0, 0), Qt.vector3d(0, 0, 0), Qt.vector3d(1, 1, 1), Qt.rgba(0.5, 0.5, 0.5, 1), "");
        return root.myobjet;
    }

    function selectNode(node) {
        node.select(true);
        item("sceneRoot").selectionner(node);
    }

    function names() {
        return item("sceneRoot").instances.map(node => node.nameId);
    }

    // The scene's nodes and the element list say the same, index by index.
    function verifyObjectIndexes() {
        const root = item("sceneRoot");
        compare(elements.getNbElements(), root.instances.length);
        for (let i = 0; i < root.instances.length; ++i) {
            compare(root.instances[i].identif, i);
            compare(elements.name(i), root.instances[i].nameId);
        }
    }

    function test_generateNameId_data() {
        return [{
                "tag": "truss_2, truss_1",
                "existing": ["truss_2", "truss_1"],
                "suffix": "_3"
            }, {
                "tag": "truss_1, truss_3",
                "existing": ["truss_1", "truss_3"],
                "suffix": "_2"
            }, {
                "tag": "none",
                "existing": [],
                "suffix": "_1"
            }, {
                "tag": "case matters",
                "existing": ["Truss_1"],
                "suffix": "_1"
            }, {
                "tag": "a gap after three",
                "existing": ["truss_4", "truss_2", "truss_1", "truss_6"],
                "suffix": "_3"
            }, {
                "tag": "near names",
                "existing": ["truss_01", "truss_1.0", "truss__1", "truss_1_1", "trussx_1", "truss", "truss_ 1", "xtruss_1"],
                "suffix": "_1"
            }, {
                "tag": "empty base",
                "base": "",
                "existing": ["_1", "_2", "x_3", "_4"],
                "suffix": "_3"
            }, {
                "tag": "base with its own suffix",
                "base": "truss_1",
                "existing": ["truss_1", "truss_1_1", "truss_2"],
                "suffix": "_2"
            }];
    }

    function test_generateNameId(data) {
        start();
        for (const name of data.existing)
            addObject(name, "truss/square_1m", Qt.vector3d(0, 0, 0));
        const base = data.base === undefined ? "truss" : data.base;
        compare(item("sceneRoot").generateNameId(base), data.suffix);
    }

    // Named one after another, as the truss creator names its pieces (a box
    // with legs of 360 m has 720): each name looks at all the objects before
    // it. A scan that began again at every name it found taken needed about
    // k³ reads, minutes for 1,000 (400 took 7.6 s).
    function test_thousandNamesInTurn() {
        start();
        const root = item("sceneRoot");
        const kept = root.instances;
        // The names alone, without the 3D nodes.
        const made = [];
        root.instances = made;
        const started = Date.now();
        try {
            for (let k = 0; k < 1000; ++k)
                made.push({
                        "nameId": "truss" + root.generateNameId("truss")
                    });
        } finally {
            root.instances = kept;
        }
        const elapsed = Date.now() - started;
        compare(made.length, 1000);
        for (let k = 0; k < 1000; ++k)
            compare(made[k].nameId, "truss_" + (k + 1));
        verify(elapsed < 10000, "1,000 names took " + elapsed + " ms");
    }

    // A name without "_" has the empty text as base; spot_2 gives the next
    // free spot_N. The fixture in the selection is not copied.
    function test_duplicateTheSelectedObjects() {
        start();
        const root = item("sceneRoot");
        const box = addObject("box", "boxes/crate", Qt.vector3d(-1, 0, 2));
        addObject("spot_1", "chairs/chair", Qt.vector3d(0, 0, 2));
        const spot2 = addObject("spot_2", "chairs/stool", Qt.vector3d(1, 0.5, 2));
        verify(theScene.isSaved());
        selectNode(box);
        selectNode(fixture("101"));
        selectNode(spot2);
        clickButton(item("boutonDuplica"));
        compare(names(), ["crate_1", "box", "spot_1", "spot_2", "_1", "spot_3"]);
        verifyObjectIndexes();
        const copies = root.instances.slice(4);
        fuzzyVector(copies[0].position, Qt.vector3d(0, 0, 2), 1e-6, "the box's copy");
        fuzzyVector(copies[1].position, Qt.vector3d(2, 0.5, 2), 1e-6, "spot_2's copy");
        compare(copies[1].shortpath, "chairs/stool");
        compare(elements.shortPath(5), "chairs/stool");
        // Exactly the copies are selected, in order.
        compare(root.listeSelected.length, 2);
        verify(root.listeSelected[0] === copies[0] && root.listeSelected[1] === copies[1]);
        verify(copies[0].selected && copies[1].selected);
        verify(!box.selected && !spot2.selected && !fixture("101").selected);
        verify(!theScene.isSaved());
    }

    // Two objects and a fixture: the objects go, the later objects are
    // renumbered, the fixture stays, nothing is left selected.
    function test_deleteTheSelectedObjects() {
        start();
        const root = item("sceneRoot");
        const chair = addObject("chair_1", "chairs/chair", Qt.vector3d(-2, 0, 2));
        const stool = addObject("stool_1", "chairs/stool", Qt.vector3d(0, 0, 2));
        const spot = fixture("101");
        selectNode(object("crate_1"));
        selectNode(spot);
        selectNode(chair);
        verify(item("boutonSuppr").visible);
        const facesBefore = theScene.totalFaces;
        clickButton(item("boutonSuppr"));
        const question = item("confirmation");
        tryVerify(() => question.opened);
        keep("stagescope-delete-confirmation");
        mouseClick(question.standardButton(Dialog.Ok));
        tryVerify(() => !question.visible);
        compare(names(), ["stool_1"]);
        verifyObjectIndexes();
        compare(stool.identif, 0);
        compare(root.listeSelected.length, 0);
        verify(!spot.selected);
        compare(root.tabProjector.length, 3);
        verify(root.tabProjector[0] === spot);
        compare(lighting.getNbLights(), 3);
        verify(!theScene.isSaved());
        verify(theScene.totalFaces < facesBefore);
        verify(!item("tools").visible && !item("boutonSuppr").visible);
        verify(item("drawerImage").visible);
        // The group keeps its fixture member; its row loses the crate.
        compare(item("listeObjects").groupes.length, 1);
        compare(groupeModel.getListenameGroupe(0), "101|");
        wait(200);
        // The main program is not told of a deletion.
        controllerHeard([]);
    }

    // Two groups in a row whose only member is the deleted object: both
    // go, rows and keys; the scene's own group keeps its fixture.
    function test_deletingTheLastMemberDropsItsGroups() {
        start();
        const root = item("sceneRoot");
        const panel = item("listeObjects");
        for (const key of ["k", "m"]) {
            theScene.ajouterNewGroupe(-1, "Crate " + key, key, "crate_1|");
            root.addGroupe("Crate " + key, key, "crate_1|", false);
        }
        compare(panel.groupes.map(g => g.name), ["Decor", "Crate k", "Crate m"]);
        compare(groupeModel.rowCount(), 3);
        selectNode(object("crate_1"));
        root.supprimer();
        compare(panel.groupes.map(g => g.name + "|" + g.shortcut), ["Decor|d"]);
        compare(groupeModel.rowCount(), 1);
        compare(groupeModel.getNameGroupe(0), "Decor");
        compare(groupeModel.getListenameGroupe(0), "101|");
        const keys = item("modeleshortcut");
        compare(keys.get(keys.count - 2).name, "k");
        compare(keys.get(keys.count - 1).name, "m");
    }

    // Show mode remembers the selected fixture, not the object, and edit
    // mode selects it again.
    function test_showModeAndBack() {
        start();
        const root = item("sceneRoot");
        const spot = fixture("101");
        const crate = object("crate_1");
        clickNode(spot);
        clickNode(crate);
        controllerHeard(["select 101"]);
        item("settingsUI").selectEdition(false);
        verify(!root.modeEdition);
        compare(theScene.sceneInfo.getMode(), 0);
        compare(root.listeSelected.length, 0);
        verify(!spot.selected && !crate.selected);
        verify(!item("buttonAddobj").visible && !item("buttonGroupe").visible);
        verify(!item("tools").visible && !item("boutonSuppr").visible);
        verify(item("drawerImage").visible);
        item("settingsUI").selectEdition(true);
        verify(root.modeEdition);
        compare(theScene.sceneInfo.getMode(), 1);
        compare(root.listeSelected.length, 1);
        verify(root.listeSelected[0] === spot);
        verify(spot.selected && !crate.selected);
        verify(item("buttonAddobj").visible && item("buttonGroupe").visible);
        verify(item("tools").visible);
        compare(root.listeProvSelected.length, 0);
        // The main program kept its own selection: nothing more was sent.
        wait(200);
        controllerHeard(["select 101"]);
    }

    // A selected light that goes leaves the selection: the count, the
    // selection buttons and the tools follow, and the controller, which
    // dropped the light, hears nothing more.
    function test_aRemovedLightLeavesTheSelection_data() {
        return [{
                "tag": "deleted in the controller",
                "how": "controller",
                "left": []
            }, {
                "tag": "removed by the scene root",
                "how": "sceneRoot",
                "left": ["crate_1"]
            }];
    }

    function test_aRemovedLightLeavesTheSelection(data) {
        start();
        const root = item("sceneRoot");
        clickNode(fixture("101"));
        clickNode(object("crate_1"));
        compare(item("labelNb").text, "2");
        controllerHeard(["select 101"]);
        if (data.how === "controller") {
            verify(stage.deleteFixture("101"));
            tryVerify(() => !theScene.showLoading && root.tabProjector.length === 2 && root.findLight("101") < 0, 5000, "the fixture is gone");
        } else {
            root.removeLight("101");
            compare(root.findLight("101"), -1);
        }
        compare(root.listeSelected.map(node => node.nameId), data.left);
        const some = data.left.length > 0;
        compare(item("tools").visible, some, "the tools");
        compare(item("boutondeselect").visible, some, "the deselect button");
        compare(item("labelNb").visible, some, "the count");
        compare(item("drawerImage").visible, !some, "the drawer button");
        compare(item("tools").nbselect, data.left.length);
        if (some) {
            compare(item("labelNb").text, String(data.left.length));
            clickButton(item("boutondeselect"));
            compare(root.listeSelected.length, 0);
            verify(!item("labelNb").visible && item("drawerImage").visible);
            controllerHeard(["select 101", "deselect all"]);
        } else {
            keep("stagescope-selected-fixture-deleted");
            wait(0);
            controllerHeard(["select 101"]);
        }
    }

    function test_freeKeys() {
        start();
        const root = item("sceneRoot");
        const keys = item("modeleshortcut");
        const list = () => {
            const all = [];
            for (let i = 0; i < keys.count; ++i)
                all.push(keys.get(i).name);
            return all.join("");
        };
        // The show's group holds "d".
        compare(list(), "abcefghijklmnopqrstuvwxyz0123456789");
        root.supprimerRacc("q");
        compare(list(), "abcefghijklmnoprstuvwxyz0123456789");
        root.supprimerRacc("q");
        compare(list(), "abcefghijklmnoprstuvwxyz0123456789");
        root.ajouterRacc("q");
        compare(list(), "abcefghijklmnoprstuvwxyz0123456789q");
    }

    // The new scene's groups are appended behind the old rows; clearing the
    // old groups by name must leave exactly the new ones, same names
    // included.
    function test_aSecondSceneKeepsItsOwnGroups() {
        start();
        const root = item("sceneRoot");
        const panel = item("listeObjects");
        const loads = [];
        const count = () => loads.push(theScene.getNameShow());
        theScene.sceneLoaded.connect(count);
        verify(stage.changeShow("Second", ["Decor|e|", "Lights|x|"]));
        tryVerify(() => loads.length === 1, 5000, "the second scene is loaded");
        theScene.sceneLoaded.disconnect(count);
        compare(item("labelName").text, "  Second");
        compare(groupeModel.rowCount(), 2);
        compare([groupeModel.getNameGroupe(0), groupeModel.getNameGroupe(1)], ["Decor", "Lights"]);
        compare([groupeModel.getShortcutGroupe(0), groupeModel.getShortcutGroupe(1)], ["e", "x"]);
        compare(panel.groupes.map(g => g.name + "|" + g.shortcut), ["Decor|e", "Lights|x"]);
        const keys = item("modeleshortcut");
        const all = [];
        for (let i = 0; i < keys.count; ++i)
            all.push(keys.get(i).name);
        compare(all.join(""), "abcfghijklmnopqrstuvwyz0123456789d");
        compare(root.instances.length, 0);
        compare(root.tabProjector.length, 0);
    }
}
