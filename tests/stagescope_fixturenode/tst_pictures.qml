import QtQuick
import QtTest

// Pictures of the stage to look at: the textured floor, back and side
// walls, the wide show's heads, scanner, pars and LED bars turned by pan
// and tilt with their beams in show mode, and one fixture selected in edit
// mode.
WideCase {
    name: "Pictures"

    function test_stageWithFixtures() {
        startWide();
        const info = theScene.sceneInfo;
        const walls = theScene.getPathSave() + "textures/walls/";
        verify(stage.writePicture(walls + "floor.png", "#8a6a4a", true));
        verify(stage.writePicture(walls + "back.png", "#40507a", true));
        verify(stage.writePicture(walls + "side.png", "#6a4a6a", true));
        const env = item("sceneRoot").env;
        for (const [id, name, file] of [[0, "sol", "floor.png"], [4, "fond", "back.png"], [2, "gauche", "side.png"], [3, "droite", "side.png"]]) {
            info[name + "Visible"] = true;
            info[name + "Texture"] = file;
            info.setU(id, 4);
            info.setV(id, 4);
            env.setUV(id);
            env.changeTexture(id, file);
        }
        // Light up every fixture and turn the heads: the spot by its DMX
        // channels in the controller, the others through the scene.
        stage.setLevel(1, 150);
        stage.setLevel(3, 40);
        const root = item("sceneRoot");
        tryVerify(() => Math.abs(partOf(root.tabProjector[0], "bras").eulerRotation.y - (180 - ((150 * 255) / 65535 - 0.5) * 540)) < 0.01, 5000, "the spot turned");
        const turns = [[1, 90, 160], [3, 110, 60], [6, 140, 90], [7, 100, 200]];
        for (const [row, pan, tilt] of turns) {
            theScene.panChanged(row, pan);
            theScene.tiltChanged(row, tilt);
        }
        for (let row = 0; row < 8; ++row) {
            theScene.dimmerChanged(row, 1);
            theScene.shutterChanged(row, 1);
        }
        theScene.redChanged(2, 1);
        theScene.greenChanged(2, 0.3);
        theScene.blueChanged(2, 0.1);
        theScene.refreshDMX();
        item("settingsUI").editionCheck(false);
        wait(300);
        keep("stage-show-mode");
        item("settingsUI").editionCheck(true);
        const wash = fixture("104");
        wash.select(true);
        root.selectionner(wash);
        wait(300);
        keep("stage-edit-mode-selected");
    }
}
