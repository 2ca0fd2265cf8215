import QtQuick
import QtTest

// The stage box: its walls follow the stage settings, their textures come
// from the texture library first and the show's own folder next, and they
// are never picked. One window for the file.
WideCase {
    name: "Stage"

    property string library: ""

    function initTestCase() {
        start();
        // A library of our own beside the show's own textures.
        library = theScene.getPathSave() + "library test/";
        verify(stage.writePicture(library + "both.png", "#0000ff"));
        verify(stage.writePicture(theScene.getPathSave() + "textures/walls/both.png", "#ff0000"));
        verify(stage.writePicture(theScene.getPathSave() + "textures/walls/own #1.png", "#00ff00"));
        theScene.sceneInfo.pathTexture = library;
        // Every wall shown: a settings file of the show would say so.
        for (const name of ["sol", "plafond", "gauche", "droite", "fond", "face"])
            theScene.sceneInfo[name + "Visible"] = true;
    }

    function cleanup() {
        compare(stage.markupWarnings(), [], "the markup ran without a warning");
    }

    function cleanupTestCase() {
        stop();
    }

    function env() {
        return item("sceneRoot").env;
    }

    function wall(name) {
        const found = partOf(env(), name);
        verify(found, "wall " + name);
        return found;
    }

    // The picture on a wall's material.
    function textureOf(material) {
        return String(material.tex.texture.source);
    }

    function test_sizeFollowsTheSettings() {
        theScene.sceneInfo.size = Qt.vector3d(8, 6, 8);
        fuzzyVector(wall("sol").scale, Qt.vector3d(0.08, 0.08, 1), 1e-6, "floor scale");
        fuzzyVector(wall("fond").position, Qt.vector3d(0, 3, -4), 1e-6, "back wall");
        fuzzyVector(wall("fond").scale, Qt.vector3d(0.08, 0.06, 1), 1e-6, "back wall scale");
        fuzzyCompare(wall("plafond").position.y, 6, 1e-6);
        fuzzyVector(wall("gauche").position, Qt.vector3d(-4, 3, 0), 1e-6, "left wall");
        fuzzyVector(wall("face").position, Qt.vector3d(0, 3, 4), 1e-6, "front wall");
    }

    function test_wallSwitchedOff() {
        const names = ["sol", "plafond", "gauche", "droite", "fond", "face"];
        compare(names.map(n => wall(n).visible), [true, true, true, true, true, true]);
        theScene.sceneInfo.fondVisible = false;
        compare(names.map(n => wall(n).visible), [true, true, true, true, false, true]);
        theScene.sceneInfo.fondVisible = true;
        verify(wall("fond").visible);
    }

    function test_textureLookup_data() {
        return [{
                "tag": "in both folders: the library's",
                "name": "both.png",
                "folder": "library"
            }, {
                "tag": "the show's own, with a #",
                "name": "own #1.png",
                "folder": "show"
            }, {
                "tag": "in neither",
                "name": "missing.png",
                "folder": ""
            }, {
                "tag": "no name",
                "name": "",
                "folder": ""
            }];
    }

    function test_textureLookup(data) {
        const expected = data.folder === "library" ? String(theScene.fileUrl(library + data.name)) : data.folder === "show" ? String(theScene.fileUrl(theScene.getPathSave() + "textures/walls/" + data.name)) : "qrc:/fixtures/white.png";
        compare(env().getTexture(data.name), expected);
    }

    // The back wall takes the show's green picture, whose name holds a "#";
    // the left wall goes white with no name; other walls are untouched.
    function test_changeTexture() {
        env().changeTexture(4, "own #1.png");
        compare(textureOf(env().fondMat), String(theScene.fileUrl(theScene.getPathSave() + "textures/walls/own #1.png")));
        const floor = textureOf(env().solMat);
        env().changeTexture(2, "both.png");
        env().changeTexture(2, "");
        compare(textureOf(env().gaucheMat), "qrc:/fixtures/white.png");
        env().changeTexture(9, "both.png");
        compare(textureOf(env().solMat), floor);
        // The picture is drawn: the middle of the back wall is green.
        drawn();
        const seen = stage.pixel(win, 512, 200);
        verify(seen.g > 2 * seen.r && seen.g > 2 * seen.b, "green back wall: " + seen);
        keep("stage-back-wall-own-texture");
    }

    function test_setUV() {
        theScene.sceneInfo.setU(0, 3);
        theScene.sceneInfo.setV(0, 2);
        const before = env().plafondMat.textureScaleXY;
        env().setUV(7);
        env().setUV(0);
        fuzzyCompare(env().solMat.textureScaleXY.x, 3, 1e-6);
        fuzzyCompare(env().solMat.textureScaleXY.y, 2, 1e-6);
        compare(env().plafondMat.textureScaleXY, before);
    }

    // A later load: each wall takes its texture and repeats from the
    // settings, and the new scene's gobo and effect textures.
    function test_reinitAtTheNextLoad() {
        const root = item("sceneRoot");
        const box = env();
        theScene.sceneInfo.solTexture = "both.png";
        theScene.sceneInfo.setU(1, 5);
        theScene.sceneInfo.setV(1, 4);
        const oldEffects = root.allEffects;
        theScene.sceneLoaded();
        compare(root.env, box, "the box stays");
        verify(root.allEffects !== oldEffects);
        compare(textureOf(box.solMat), String(theScene.fileUrl(library + "both.png")));
        fuzzyCompare(box.plafondMat.textureScaleXY.x, 5, 1e-6);
        fuzzyCompare(box.plafondMat.textureScaleXY.y, 4, 1e-6);
        // Also once the old textures are gone.
        wait(100);
        for (const mat of [box.solMat, box.plafondMat, box.gaucheMat, box.droiteMat, box.fondMat, box.faceMat]) {
            verify(mat.effectTex.texture === root.allEffects);
            verify(mat.gobosTex.texture === root.allGobos);
        }
    }

    // A press on a wall hits nothing: picked as a click picks, through the
    // window's picker.
    function test_wallsAreNeverPicked() {
        drawn();
        for (const point of [[512, 550], [512, 150], [40, 300]])
            compare(item("picker").pick(point[0], point[1]).objectHit, null, "at " + point);
    }
}
