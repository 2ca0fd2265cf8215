import QtQuick
import QtQuick3D
import "qrc:/BaseControls"

// The stage: an open box of six walls around the scene, sized and shown as
// the stage settings say and following their changes. Each wall has a
// surface material of its own that receives the beams and gobos of every
// light, with its texture and its repeats from the settings.
Node {
    id: environement

    readonly property vector3d size: theScene.sceneInfo ? theScene.sceneInfo.size : Qt.vector3d(12, 6, 7)
    property LightingMaterial solMat: null
    property LightingMaterial plafondMat: null
    property LightingMaterial gaucheMat: null
    property LightingMaterial droiteMat: null
    property LightingMaterial fondMat: null
    property LightingMaterial faceMat: null

    // Wall index to its name in the stage settings: 0 floor, 1 roof, 2
    // left, 3 right, 4 back, 5 front.
    readonly property var wallNames: ["sol", "plafond", "gauche", "droite", "fond", "face"]

    function material(id) {
        switch (id) {
        case 0:
            return solMat;
        case 1:
            return plafondMat;
        case 2:
            return gaucheMat;
        case 3:
            return droiteMat;
        case 4:
            return fondMat;
        case 5:
            return faceMat;
        }
        return null;
    }

    function repeats(id) {
        const info = theScene.sceneInfo;
        const wall = wallNames[id];
        return Qt.vector2d(info[wall + "U"], info[wall + "V"]);
    }

    function textureName(id) {
        return theScene.sceneInfo[wallNames[id] + "Texture"];
    }

    // The address of a wall texture: the library's first, then the show's
    // own, else plain white.
    function getTexture(nomTexture) {
        const white = "qrc:/fixtures/white.png";
        if (!nomTexture)
            return white;
        // A file beyond the pictures' bounds is drawn as missing.
        const library = theScene.sceneInfo.pathTexture + nomTexture;
        if (theScene.isDrawablePicture(library))
            return String(theScene.fileUrl(library));
        const own = theScene.getPathSave() + "textures/walls/" + nomTexture;
        if (theScene.isDrawablePicture(own))
            return String(theScene.fileUrl(own));
        return white;
    }

    function setUV(id) {
        const mat = material(id);
        if (mat)
            mat.setScaleUV(repeats(id));
    }

    function changeTexture(ide, pathtex) {
        const mat = material(ide);
        if (mat)
            mat.setTextureDiffuse(getTexture(pathtex));
    }

    // The walls take the settings and the new textures of a newly loaded
    // scene. Each wall gets a new material, made after the scene's new
    // textures: Qt 6.4 lets a destroyed texture call into a material that
    // once watched it, so a material must never outlive the textures it
    // watched by being older than them. The old ones go once the old
    // textures are gone (the routing frees them).
    function reinit() {
        const old = [solMat, plafondMat, gaucheMat, droiteMat, fondMat, faceMat];
        makeMaterials();
        for (const mat of old)
            sceneRouting.retire(mat);
        for (let id = 0; id < 6; ++id)
            material(id).setTextureDiffuse(getTexture(textureName(id)));
        for (let id = 0; id < 6; ++id)
            material(id).setScaleUV(repeats(id));
        for (let id = 0; id < 6; ++id) {
            material(id).setTextureGobos(sceneRoot.allGobos);
            material(id).setTextureEffect(sceneRoot.allEffects);
        }
    }

    // One surface material per wall, floor first, with the wall's repeats
    // and texture.
    function makeMaterials() {
        const component = Qt.createComponent("LightingMaterial.qml");
        const made = [];
        for (let id = 0; id < 6; ++id) {
            const mat = component.createObject(sceneRoot);
            mat.setScaleUV(repeats(id));
            made.push(mat);
        }
        solMat = made[0];
        plafondMat = made[1];
        gaucheMat = made[2];
        droiteMat = made[3];
        fondMat = made[4];
        faceMat = made[5];
        for (let id = 0; id < 6; ++id)
            material(id).setTextureDiffuse(getTexture(textureName(id)));
    }

    Component.onCompleted: makeMaterials()

    Wall {
        id: sol

        objectName: "sol"
        visible: !!theScene.sceneInfo && theScene.sceneInfo.solVisible
        position: Qt.vector3d(0, 0, 0)
        eulerRotation: Qt.vector3d(-90, 0, 0)
        scale: Qt.vector3d(0.01 * environement.size.x, 0.01 * environement.size.z, 1)
        materials: environement.solMat ? [environement.solMat] : []
    }

    Wall {
        id: plafond

        objectName: "plafond"
        visible: !!theScene.sceneInfo && theScene.sceneInfo.plafondVisible
        position: Qt.vector3d(0, environement.size.y, 0)
        eulerRotation: Qt.vector3d(90, 0, 0)
        scale: Qt.vector3d(0.01 * environement.size.x, 0.01 * environement.size.z, 1)
        materials: environement.plafondMat ? [environement.plafondMat] : []
    }

    Wall {
        id: gauche

        objectName: "gauche"
        visible: !!theScene.sceneInfo && theScene.sceneInfo.gaucheVisible
        position: Qt.vector3d(-environement.size.x / 2, environement.size.y / 2, 0)
        eulerRotation: Qt.vector3d(0, 90, 0)
        scale: Qt.vector3d(0.01 * environement.size.z, 0.01 * environement.size.y, 1)
        materials: environement.gaucheMat ? [environement.gaucheMat] : []
    }

    Wall {
        id: droite

        objectName: "droite"
        visible: !!theScene.sceneInfo && theScene.sceneInfo.droiteVisible
        position: Qt.vector3d(environement.size.x / 2, environement.size.y / 2, 0)
        eulerRotation: Qt.vector3d(0, -90, 0)
        scale: Qt.vector3d(0.01 * environement.size.z, 0.01 * environement.size.y, 1)
        materials: environement.droiteMat ? [environement.droiteMat] : []
    }

    Wall {
        id: fond

        objectName: "fond"
        visible: !!theScene.sceneInfo && theScene.sceneInfo.fondVisible
        position: Qt.vector3d(0, environement.size.y / 2, -environement.size.z / 2)
        eulerRotation: Qt.vector3d(0, 0, 0)
        scale: Qt.vector3d(0.01 * environement.size.x, 0.01 * environement.size.y, 1)
        materials: environement.fondMat ? [environement.fondMat] : []
    }

    Wall {
        id: face

        objectName: "face"
        visible: !!theScene.sceneInfo && theScene.sceneInfo.faceVisible
        position: Qt.vector3d(0, environement.size.y / 2, environement.size.z / 2)
        eulerRotation: Qt.vector3d(0, 180, 0)
        scale: Qt.vector3d(0.01 * environement.size.x, 0.01 * environement.size.y, 1)
        materials: environement.faceMat ? [environement.faceMat] : []
    }

    // Walls are scenery: never picked.
    component Wall: Model {
        source: "#Rectangle"
        pickable: false
    }
}
