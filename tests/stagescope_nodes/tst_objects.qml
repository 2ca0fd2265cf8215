import QtQuick
import QtTest
import "../support/stagescope"

// Decor object nodes and the axis lines, in one window for the whole file:
// selection drawn red on white, every edit stored and marked, the group
// rotation kept apart, faces and material given back, the lines spanning
// the stage.
StageCase {
    name: "Objects"

    function init() {
        if (!win)
            start();
        item("sceneRoot").deselectionnerAll();
    }

    // The window stays for the next test; its markup stays quiet.
    function cleanup() {
        compare(stage.markupWarnings(), [], "the markup ran without a warning");
    }

    function cleanupTestCase() {
        stop();
    }

    // A crate added as the import dialog adds one.
    function addCrate(name, position, rotation, texname) {
        const root = item("sceneRoot");
        root.addObject(true, root.instances.length, "boxes/crate", name, theScene.getPathObjet() + "boxes/crate.obj", position, rotation, Qt.vector3d(0, 0, 0), Qt.vector3d(1, 1, 1), Qt.rgba(0.6, 0.4, 0.2, 1), texname === undefined ? "" : texname);
        return root.myobjet;
    }

    function selectNode(node) {
        node.select(true);
        item("sceneRoot").selectionner(node);
    }

    function boxOf(node) {
        const model = pickableModels(node)[0];
        for (let i = 0; i < model.children.length; ++i) {
            if (model.children[i].dim !== undefined)
                return model.children[i];
        }
        fail("the model holds a box");
    }

    function compareVector4(actual, expected, text) {
        fuzzyCompare(actual.x, expected.x, 1e-6, text + " x");
        fuzzyCompare(actual.y, expected.y, 1e-6, text + " y");
        fuzzyCompare(actual.z, expected.z, 1e-6, text + " z");
        fuzzyCompare(actual.w, expected.w, 1e-6, text + " w");
    }

    // A destroyed object keeps no property in the markup.
    function gone(object) {
        return object.objectName === undefined;
    }

    function test_selectionSwapsTextureAndColour_data() {
        return [{
                "tag": "no texture",
                "picture": ""
            }, {
                "tag": "texture with # and %",
                "picture": "crate #1 100%.png"
            }];
    }

    function test_selectionSwapsTextureAndColour(data) {
        const texname = data.picture === "" ? "" : stage.writePicture(data.picture);
        verify(data.picture === "" || texname !== "", "the picture is written");
        const node = addCrate("select_" + data.tag.length, Qt.vector3d(0, 0, 2), Qt.vector3d(0, 0, 0), texname);
        const material = node.matc;
        verify(material, "the object has its material");
        verify(pickableModels(node)[0].materials[0] === material);
        const ownTexture = () => {
            const source = material.tex.texture.source;
            if (texname === "")
                compare(String(source), "qrc:/fixtures/white.png");
            else
                compare(stage.localFile(source), texname, "the texture is the object's own file");
        };
        const ownColour = () => {
            compareVector4(material.diffuse, Qt.vector4d(0.6, 0.4, 0.2, 1), "own diffuse");
            fuzzyVector(material.ambient, Qt.vector3d(0.18, 0.12, 0.06), 1e-6, "own ambient");
        };
        ownTexture();
        ownColour();
        verify(!boxOf(node).visible);
        selectNode(node);
        compare(String(material.tex.texture.source), "qrc:/fixtures/white.png");
        compareVector4(material.diffuse, Qt.vector4d(0.8, 0, 0, 0), "selected diffuse");
        fuzzyVector(material.ambient, Qt.vector3d(0.8, 0, 0), 1e-6, "selected ambient");
        const box = boxOf(node);
        verify(box.visible, "the green box shows");
        const geometry = pickableModels(node)[0].geometry;
        fuzzyVector(box.dim, geometry.size, 1e-6, "the box spans the model");
        fuzzyVector(box.center, geometry.center, 1e-6, "the box sits on the model");

        // Another object selected after it: still white, still red.
        const other = addCrate("other_" + data.tag.length, Qt.vector3d(1, 0, 2), Qt.vector3d(0, 0, 0), texname);
        selectNode(other);
        compare(String(material.tex.texture.source), "qrc:/fixtures/white.png");
        compareVector4(material.diffuse, Qt.vector4d(0.8, 0, 0, 0), "still selected");
        item("sceneRoot").deselectionnerAll();
        ownTexture();
        ownColour();
        verify(!boxOf(node).visible);
    }

    // A texture path from a show is a file's, also when it begins with ":"
    // as Qt's resources do: the scene controller makes every such address
    // a file URL of the working folder.
    function test_textureIsNeverAResource_data() {
        return [{
                "tag": "plain name",
                "texname": "plain.png",
                "path": "plain.png"
            }, {
                "tag": "leading colon",
                "texname": ":crate.png",
                "path": "./:crate.png"
            }, {
                "tag": "name of a resource",
                "texname": ":/fixtures/white.png",
                "path": "./:/fixtures/white.png"
            }];
    }

    function test_textureIsNeverAResource(data) {
        compare(theScene.localPath(data.texname), data.path);
        const node = addCrate("address " + data.tag, Qt.vector3d(0, 0, 2), Qt.vector3d(0, 0, 0), data.texname);
        compare(node.texname, data.path, "the path the object keeps");
        const source = String(node.matc.tex.texture.source);
        verify(source.startsWith("file:///"), source);
        compare(stage.localFile(source), stage.currentFolder() + "/" + data.path.replace(/^\.\//, ""));
    }

    function test_editsAreStoredAndMarked_data() {
        return [{
                "tag": "translateX",
                "edit": "translateX",
                "value": 0.5,
                "field": "position",
                "expected": Qt.vector3d(1.5, 0, 2)
            }, {
                "tag": "translateY",
                "edit": "translateY",
                "value": -0.25,
                "field": "position",
                "expected": Qt.vector3d(1, -0.25, 2)
            }, {
                "tag": "translateZ",
                "edit": "translateZ",
                "value": 1,
                "field": "position",
                "expected": Qt.vector3d(1, 0, 3)
            }, {
                "tag": "rotateX",
                "edit": "rotateX",
                "value": 5,
                "field": "rotation",
                "expected": Qt.vector3d(15, 20, 30)
            }, {
                "tag": "rotateY",
                "edit": "rotateY",
                "value": -20,
                "field": "rotation",
                "expected": Qt.vector3d(10, 0, 30)
            }, {
                "tag": "rotateZ",
                "edit": "rotateZ",
                "value": 90,
                "field": "rotation",
                "expected": Qt.vector3d(10, 20, 120)
            }, {
                "tag": "rotGrpX",
                "edit": "rotGrpX",
                "value": 45,
                "field": "rotationGroupe",
                "expected": Qt.vector3d(45, 0, 0)
            }, {
                "tag": "rotGrpY",
                "edit": "rotGrpY",
                "value": -45,
                "field": "rotationGroupe",
                "expected": Qt.vector3d(0, -45, 0)
            }, {
                "tag": "rotGrpZ",
                "edit": "rotGrpZ",
                "value": 30,
                "field": "rotationGroupe",
                "expected": Qt.vector3d(0, 0, 30)
            }, {
                "tag": "scalingX",
                "edit": "scalingX",
                "value": 0.5,
                "field": "scale",
                "expected": Qt.vector3d(1.5, 1, 1)
            }, {
                "tag": "scalingY",
                "edit": "scalingY",
                "value": -0.5,
                "field": "scale",
                "expected": Qt.vector3d(1, 0.5, 1)
            }, {
                "tag": "scalingZ",
                "edit": "scalingZ",
                "value": 2,
                "field": "scale",
                "expected": Qt.vector3d(1, 1, 3)
            }, {
                "tag": "setRed",
                "edit": "setRed",
                "value": 255,
                "field": "color",
                "expected": Qt.vector3d(1, 0.4, 0.2)
            }, {
                "tag": "setGreen",
                "edit": "setGreen",
                "value": 0,
                "field": "color",
                "expected": Qt.vector3d(0.6, 0, 0.2)
            }, {
                "tag": "setBlue",
                "edit": "setBlue",
                "value": 51,
                "field": "color",
                "expected": Qt.vector3d(0.6, 0.4, 0.2)
            }];
    }

    function test_editsAreStoredAndMarked(data) {
        const node = addCrate("edit_" + data.tag, Qt.vector3d(1, 0, 2), Qt.vector3d(10, 20, 30));
        theScene.setObjectsModified(false);
        verify(theScene.isSaved());
        node[data.edit](data.value);
        const stored = elements[data.field](node.identif);
        if (data.field === "color") {
            fuzzyCompare(stored.r, data.expected.x, 0.003, "red");
            fuzzyCompare(stored.g, data.expected.y, 0.003, "green");
            fuzzyCompare(stored.b, data.expected.z, 0.003, "blue");
            fuzzyCompare(node.couleur.r, data.expected.x, 0.003, "the node's red");
        } else {
            fuzzyVector(stored, data.expected, 1e-5, data.field);
        }
        verify(!theScene.isSaved(), "the objects are marked modified");
    }

    // Two objects turned as a group keep their own turn and carry the group
    // turn apart, about the pivot between them, after deselection too.
    function test_groupRotationKeptApart() {
        const root = item("sceneRoot");
        const left = addCrate("turn_left", Qt.vector3d(0, 0, 2), Qt.vector3d(0, 30, 0));
        const right = addCrate("turn_right", Qt.vector3d(2, 0, 2), Qt.vector3d(0, 0, 0));
        selectNode(left);
        selectNode(right);
        root.computeCenter();
        fuzzyVector(left.decalXYZ, Qt.vector3d(1, 0, 2), 1e-6, "the pivot");
        for (const node of root.listeSelected)
            node.rotGrpY(90);
        root.deselectionnerAll();
        verify(!left.selected && !right.selected);
        compare([left.rotY, right.rotY], [30, 0]);
        compare([left.rotYGrp, right.rotYGrp], [90, 90]);
        for (const node of [left, right]) {
            fuzzyVector(elements.rotationGroupe(node.identif), Qt.vector3d(0, 90, 0), 1e-6, node.nameId + " group turn");
            fuzzyVector(elements.rotation(node.identif), Qt.vector3d(0, node.rotY, 0), 1e-6, node.nameId + " own turn");
        }
        // The placements stored stay those before the turn.
        fuzzyVector(elements.position(left.identif), Qt.vector3d(0, 0, 2), 1e-5, "left placement");
        fuzzyVector(elements.position(right.identif), Qt.vector3d(2, 0, 2), 1e-5, "right placement");
        // Drawn a quarter turn round the pivot: each a metre off it along z.
        const drawnLeft = pickableModels(left)[0].scenePosition;
        const drawnRight = pickableModels(right)[0].scenePosition;
        fuzzyCompare(drawnLeft.x, 1, 1e-4, "left drawn x");
        fuzzyCompare(drawnRight.x, 1, 1e-4, "right drawn x");
        fuzzyCompare(Math.abs(drawnLeft.z - 2), 1, 1e-4, "left drawn z");
        fuzzyCompare(drawnLeft.z + drawnRight.z, 4, 1e-4, "opposite sides of the pivot");
    }

    // The faces go back to the scene's count; the material goes with the
    // node.
    function test_destroyGivesBackFacesAndMaterial() {
        const before = theScene.totalFaces;
        const node = addCrate("faces_1", Qt.vector3d(-2, 0, 2), Qt.vector3d(0, 0, 0));
        const faces = pickableModels(node)[0].geometry.nbFaces;
        verify(faces > 0, "the crate has faces");
        compare(theScene.totalFaces, before + faces);
        const material = node.matc;
        node.beforeDestroy();
        compare(theScene.totalFaces, before);
        node.cacher();
        tryVerify(() => gone(node), 2000, "the node goes");
        tryVerify(() => gone(material), 2000, "its material goes with it");
        item("sceneRoot").instances.pop();
        elements.removeElement(elements.getNbElements() - 1);
    }

    function test_axisLinesSpanTheStage_data() {
        return [{
                "tag": "x",
                "colour": "#00ffff",
                "from": Qt.vector3d(-6, 2, 3),
                "to": Qt.vector3d(6, 2, 3)
            }, {
                "tag": "y",
                "colour": "#ffff00",
                "from": Qt.vector3d(1, 0, 3),
                "to": Qt.vector3d(1, 6, 3)
            }, {
                "tag": "z",
                "colour": "#ff00ff",
                "from": Qt.vector3d(1, 2, -3.5),
                "to": Qt.vector3d(1, 2, 3.5)
            }];
    }

    function test_axisLinesSpanTheStage(data) {
        const axes = item("axeXYZ");
        axes.changeDim(12, 6, 7);
        axes.move(Qt.vector3d(1, 2, 3));
        let line = null;
        for (let i = 0; i < axes.children.length; ++i) {
            if (axes.children[i].colour !== undefined && Qt.colorEqual(axes.children[i].colour, data.colour))
                line = axes.children[i];
        }
        verify(line, "the line of that colour");
        // The geometry runs one unit along the line's own z from its origin.
        fuzzyVector(line.mapPositionToScene(Qt.vector3d(0, 0, 0)), data.from, 1e-4, "start");
        fuzzyVector(line.mapPositionToScene(Qt.vector3d(0, 0, 1)), data.to, 1e-4, "end");
    }
}
