import QtQuick
import QtQuick.Controls
import QtTest
import "../support/stagescope"

// The truss creator: the sides cut into 4 m, 2 m, 1 m and shortened
// pieces of the library, their names, places, turns and scales, and the
// one group each OK makes of them.
StageCase {
    name: "Truss"

    function part(name) {
        const found = findChild(item("trussCreator").contentItem, name);
        verify(found, "the creator holds " + name);
        return found;
    }

    function openCreator() {
        const dialog = item("trussCreator");
        // As the drawer opens it.
        dialog.visible = true;
        tryVerify(() => dialog.opened);
        return dialog;
    }

    function choose(comboName, index) {
        const combo = part(comboName);
        combo.currentIndex = index;
        combo.activated(index);
    }

    function okButton() {
        return item("trussCreator").standardButton(Dialog.Ok);
    }

    // Types the group's name and presses OK.
    function build(groupName) {
        const dialog = item("trussCreator");
        const field = part("nameGrp");
        field.forceActiveFocus();
        field.selectAll();
        for (const letter of groupName)
            keyClick(letter);
        compare(field.text, groupName);
        verify(okButton().enabled);
        mouseClick(okButton());
        tryVerify(() => !dialog.visible);
    }

    function trussNodes() {
        return item("sceneRoot").instances.filter(node => node.shortpath.startsWith("truss/"));
    }

    // The colour dialog inside the creator's picker, whichever dialog type
    // it is.
    function colorDialog() {
        const picker = item("trussCreator").colorPicker;
        for (let i = 0; i < picker.data.length; ++i) {
            const candidate = picker.data[i];
            if (candidate && typeof candidate.accept === "function" && typeof candidate.reject === "function")
                return candidate;
        }
        fail("the picker holds a colour dialog");
    }

    function pickColor(colour) {
        item("trussCreator").colorPicker.showPicker();
        const dialog = colorDialog();
        if (dialog.selectedColor !== undefined)
            dialog.selectedColor = colour;
        else
            dialog.currentColor = colour;
        dialog.accept();
    }

    function cancelPicker() {
        item("trussCreator").colorPicker.showPicker();
        colorDialog().reject();
    }

    function test_pieces_data() {
        const p = (name, x, y, z, scale, rot) => ({
                    "name": name,
                    "position": Qt.vector3d(x, y, z),
                    "scale": scale === undefined ? 1 : scale,
                    "rotation": rot === undefined ? Qt.vector3d(0, 0, 0) : rot
                });
        const up = Qt.vector3d(0, 0, 90);
        const along = Qt.vector3d(0, 90, 0);
        return [{
                "tag": "line of 7.5 m",
                "pattern": 0,
                "type": 2,
                "boxes": [750, 300, 200],
                "pieces": [p("square_4m_1", -1.75, 4, 0), p("square_2m_1", 1.25, 4, 0), p("square_1m_1", 2.75, 4, 0), p("square_1m_2", 3.5, 4, 0, 0.5)]
            }, {
                "tag": "line of 6 m",
                "pattern": 0,
                "type": 2,
                "boxes": [600, 300, 200],
                "pieces": [p("square_4m_1", -1, 4, 0), p("square_2m_1", 2, 4, 0)]
            }, {
                "tag": "line of 7 m, no piece scaled to nothing",
                "pattern": 0,
                "type": 2,
                "boxes": [700, 300, 200],
                "pieces": [p("square_4m_1", -1.5, 4, 0), p("square_2m_1", 1.5, 4, 0), p("square_1m_1", 3, 4, 0)]
            }, {
                "tag": "line of 0.5 m",
                "pattern": 0,
                "type": 2,
                "boxes": [50, 300, 200],
                "pieces": [p("square_1m_1", 0, 4, 0, 0.5)]
            }, {
                "tag": "line of 4.5 m",
                "pattern": 0,
                "type": 2,
                "boxes": [450, 300, 200],
                "pieces": [p("square_4m_1", -0.25, 4, 0), p("square_1m_1", 2, 4, 0, 0.5)]
            }, {
                "tag": "line of 4.5 m beside square_4m_1",
                "pattern": 0,
                "type": 2,
                "boxes": [450, 300, 200],
                "existing": "square_4m_1",
                "pieces": [p("square_4m_2", -0.25, 4, 0), p("square_1m_1", 2, 4, 0, 0.5)]
            }, {
                "tag": "line of 10.00 ft",
                "pattern": 0,
                "type": 2,
                "feet": true,
                "boxes": [1000, 300, 200],
                "pieces": [p("square_2m_1", -0.524, 4, 0), p("square_1m_1", 0.976, 4, 0), p("square_1m_2", 1.5, 4, 0, 0.048)]
            }, {
                "tag": "goal-post, square truss",
                "pattern": 1,
                "type": 2,
                "boxes": [600, 300, 200],
                "pieces": [p("square_4m_1", -1, 2.85, 0), p("square_2m_1", 2, 2.85, 0), p("square_2m_2", -2.85, 1, 0, 1, up), p("square_1m_1", -2.85, 2.5, 0, 1, up), p("square_2m_3", 2.85, 1, 0, 1, up), p("square_1m_2", 2.85, 2.5, 0, 1, up)]
            }, {
                "tag": "goal-post, ladder truss",
                "pattern": 1,
                "type": 0,
                "boxes": [600, 300, 200],
                "pieces": [p("ladder_4m_1", -1, 3, 0), p("ladder_2m_1", 2, 3, 0), p("ladder_2m_2", -3, 1, 0, 1, up), p("ladder_1m_1", -3, 2.5, 0, 1, up), p("ladder_2m_3", 3, 1, 0, 1, up), p("ladder_1m_2", 3, 2.5, 0, 1, up)]
            }, {
                "tag": "square, ladder truss",
                "pattern": 2,
                "type": 0,
                "boxes": [400, 300, 200],
                "pieces": [p("ladder_4m_1", 0, 4, 1), p("ladder_4m_2", 0, 4, -1), p("ladder_2m_1", 2, 4, 0, 1, along), p("ladder_2m_2", -2, 4, 0, 1, along)]
            }, {
                "tag": "cube, triangle truss",
                "pattern": 3,
                "type": 1,
                "boxes": [400, 400, 200],
                "pieces": [p("triangle_4m_1", 0, 3.85, 0.85), p("triangle_4m_2", 0, 3.85, -0.85), p("triangle_2m_1", 1.85, 3.85, 0, 1, along), p("triangle_2m_2", -1.85, 3.85, 0, 1, along), p("triangle_4m_3", -1.85, 2, -0.85, 1, up), p("triangle_4m_4", -1.85, 2, 0.85, 1, up), p("triangle_4m_5", 1.85, 2, -0.85, 1, up), p("triangle_4m_6", 1.85, 2, 0.85, 1, up)]
            }];
    }

    function test_pieces(data) {
        start();
        const root = item("sceneRoot");
        if (data.existing)
            root.addObject(true, root.instances.length, "truss/square_4m", data.existing, theScene.getPathObjet() + "truss/square_4m.obj", Qt.vector3d(0, 6, 0), Qt.vector3d(0, 0, 0), Qt.vector3d(0, 0, 0), Qt.vector3d(1, 1, 1), Qt.rgba(1, 1, 1, 1), "");
        if (data.feet)
            theScene.sceneInfo.uniteMetrique = false;
        const before = root.instances.length;
        openCreator();
        choose("comboShape", data.pattern);
        choose("comboType", data.type);
        part("spinHor").value = data.boxes[0];
        part("spinVert").value = data.boxes[1];
        part("spinProf").value = data.boxes[2];
        build("Rig");
        const added = root.instances.slice(before);
        compare(added.map(node => node.nameId), data.pieces.map(piece => piece.name));
        for (let i = 0; i < added.length; ++i) {
            const node = added[i];
            const piece = data.pieces[i];
            compare(node.identif, before + i);
            fuzzyVector(node.position, piece.position, 1e-4, piece.name + " position");
            fuzzyCompare(node.scaleX, piece.scale, 1e-4, piece.name + " length scale");
            compare(node.scaleY, 1);
            compare(node.scaleZ, 1);
            compare(Qt.vector3d(node.rotX, node.rotY, node.rotZ), piece.rotation, piece.name + " turn");
            const model = piece.name.substring(0, piece.name.lastIndexOf("_"));
            compare(node.shortpath, "truss/" + model);
            compare(node.path, theScene.getPathObjet() + "truss/" + model + ".obj");
            compare(node.texname, "");
        }
        const group = item("listeObjects").groupes[item("listeObjects").groupes.length - 1];
        compare(group.name, "Rig");
        compare(group.childrens.length, added.length);
        const members = data.pieces.map(piece => piece.name + "|").join("");
        compare(groupeModel.getListenameGroupe(groupeModel.rowCount() - 1), members);
    }

    // One group per OK with the key shown, which leaves the free keys; the
    // name is asked anew at each opening, the rest is kept.
    function test_groupOfTheTruss() {
        start();
        const root = item("sceneRoot");
        const panel = item("listeObjects");
        const keys = findChild(item("trussCreator").contentItem, "shortcut");
        const groupsBefore = panel.groupes.length;
        compare(groupeModel.rowCount(), groupsBefore);
        const dialog = openCreator();
        verify(!okButton().enabled, "no name, no OK");
        compare(keys.currentText, "a");
        choose("comboShape", 3);
        verify(part("spinVert").enabled && part("spinProf").enabled);
        part("spinHor").value = 200;
        part("spinVert").value = 100;
        part("spinProf").value = 100;
        keys.currentIndex = 2;
        build("Cube");
        compare(panel.groupes.length, groupsBefore + 1);
        compare(groupeModel.rowCount(), groupsBefore + 1);
        const row = groupeModel.rowCount() - 1;
        compare(groupeModel.getNameGroupe(row), "Cube");
        compare(groupeModel.getShortcutGroupe(row), "c");
        compare(panel.groupes[groupsBefore].shortcut, "c");
        const pieces = trussNodes();
        compare(pieces.length, 8);
        compare(groupeModel.getListenameGroupe(row), pieces.map(node => node.nameId + "|").join(""));
        for (let i = 0; i < pieces.length; ++i)
            verify(panel.groupes[groupsBefore].childrens[i] === pieces[i]);
        let free = [];
        for (let i = 0; i < item("modeleshortcut").count; ++i)
            free.push(item("modeleshortcut").get(i).name);
        verify(free.indexOf("c") < 0, "c is no longer free");
        verify(free.indexOf("d") < 0, "d stays taken by the show's group");
        verify(!theScene.isSaved());
        keep("stagescope-truss-cube-built");

        // The next opening: the name is empty again, the key box shows the
        // first free key, the shape is as left and the boxes show the stage.
        openCreator();
        compare(part("nameGrp").text, "");
        verify(!okButton().enabled);
        compare(keys.currentText, "a");
        for (let i = 0; i < keys.count; ++i)
            verify(keys.textAt(i) !== "c", "the taken key is not offered");
        compare(part("comboShape").currentIndex, 3);
        compare(part("spinHor").value, Math.round(theScene.sceneInfo.size.x * 100));
        part("nameGrp").text = "x";
        verify(okButton().enabled);
        part("nameGrp").text = "";
        verify(!okButton().enabled);
        dialog.reject();
        tryVerify(() => !dialog.visible);
        compare(trussNodes().length, 8, "Cancel builds nothing");
        compare(panel.groupes.length, groupsBefore + 1);
    }

    // The pieces of the new group become the selection, and the tools show.
    function test_newGroupIsSelected() {
        start();
        const root = item("sceneRoot");
        const panel = item("listeObjects");
        // The panel's selection of a group's members is a neighbour's work.
        panel.selectionnerGroupe(0, true);
        const panelSelects = root.listeSelected.length > 0;
        root.resetSelection();
        if (!panelSelects)
            skip("the groups panel does not select a group's members yet");
        openCreator();
        part("spinHor").value = 750;
        build("Line");
        const pieces = trussNodes();
        compare(root.listeSelected.length, pieces.length);
        for (const node of pieces)
            verify(node.selected, node.nameId + " is selected");
        verify(root.isGroupeSelected);
        verify(item("tools").visible);
        keep("stagescope-truss-line-selected");
    }

    // The size boxes show the stage loaded now, in the scene's unit, at
    // every opening: not the stage there was when the window was made, nor
    // what was typed at the opening before.
    function test_boxesShowTheStage_data() {
        return [{
                "tag": "metres",
                "feet": false,
                "boxes": [2000, 500, 1000],
                "again": [850, 420, 630]
            }, {
                "tag": "feet",
                "feet": true,
                "boxes": [6562, 1640, 3281],
                "again": [2789, 1378, 2067]
            }];
    }

    function test_boxesShowTheStage(data) {
        start();
        const info = theScene.sceneInfo;
        info.uniteMetrique = !data.feet;
        info.setSizeXYZ(Qt.vector3d(20, 5, 10));
        const dialog = openCreator();
        choose("comboShape", 3);
        compare([part("spinHor").value, part("spinVert").value, part("spinProf").value], data.boxes);
        keep("stagescope-truss-stage-sizes-" + data.tag);
        part("spinHor").value = 300;
        dialog.reject();
        tryVerify(() => !dialog.visible);
        info.setSizeXYZ(Qt.vector3d(8.5, 4.2, 6.3));
        openCreator();
        compare([part("spinHor").value, part("spinVert").value, part("spinProf").value], data.again);
        dialog.reject();
    }

    // A picked colour reaches every piece; a cancelled picker keeps it.
    function test_colourOfThePieces() {
        start();
        openCreator();
        compare(item("trussCreator").colorPicker.mColor, Qt.color("#BBBBBB"));
        part("spinHor").value = 750;
        build("Grey");
        for (const node of trussNodes())
            compare(node.couleur, Qt.color("#BBBBBB"));
        openCreator();
        part("spinHor").value = 750;
        pickColor(Qt.color("#3060d0"));
        cancelPicker();
        keep("stagescope-truss-creator");
        build("Blue");
        const pieces = trussNodes().slice(4);
        compare(pieces.length, 4);
        for (const node of pieces) {
            compare(node.couleur, Qt.color("#3060d0"));
            compare(elements.color(node.identif), Qt.color("#3060d0"));
        }
    }
}
