import QtQuick
import QtQuick3D

// The stage: an open box of six walls around the scene, sized and shown as
// the stage settings say and following their changes. The walls are plain
// here; their lit materials, textures and repeats join them later.
Node {
    id: environement

    readonly property vector3d size: theScene.sceneInfo ? theScene.sceneInfo.size : Qt.vector3d(12, 6, 7)

    // The walls take the settings of a newly loaded scene.
    function reinit() {
    }

    function setUV(id) {
    }

    function changeTexture(ide, pathtex) {
    }

    Wall {
        id: sol

        shown: !!theScene.sceneInfo && theScene.sceneInfo.solVisible
        position: Qt.vector3d(0, 0, 0)
        eulerRotation: Qt.vector3d(-90, 0, 0)
        scale: Qt.vector3d(0.01 * environement.size.x, 0.01 * environement.size.z, 1)
    }

    Wall {
        id: plafond

        shown: !!theScene.sceneInfo && theScene.sceneInfo.plafondVisible
        position: Qt.vector3d(0, environement.size.y, 0)
        eulerRotation: Qt.vector3d(90, 0, 0)
        scale: Qt.vector3d(0.01 * environement.size.x, 0.01 * environement.size.z, 1)
    }

    Wall {
        id: gauche

        shown: !!theScene.sceneInfo && theScene.sceneInfo.gaucheVisible
        position: Qt.vector3d(-environement.size.x / 2, environement.size.y / 2, 0)
        eulerRotation: Qt.vector3d(0, 90, 0)
        scale: Qt.vector3d(0.01 * environement.size.z, 0.01 * environement.size.y, 1)
    }

    Wall {
        id: droite

        shown: !!theScene.sceneInfo && theScene.sceneInfo.droiteVisible
        position: Qt.vector3d(environement.size.x / 2, environement.size.y / 2, 0)
        eulerRotation: Qt.vector3d(0, -90, 0)
        scale: Qt.vector3d(0.01 * environement.size.z, 0.01 * environement.size.y, 1)
    }

    Wall {
        id: fond

        shown: !!theScene.sceneInfo && theScene.sceneInfo.fondVisible
        position: Qt.vector3d(0, environement.size.y / 2, -environement.size.z / 2)
        eulerRotation: Qt.vector3d(0, 0, 0)
        scale: Qt.vector3d(0.01 * environement.size.x, 0.01 * environement.size.y, 1)
    }

    Wall {
        id: face

        shown: !!theScene.sceneInfo && theScene.sceneInfo.faceVisible
        position: Qt.vector3d(0, environement.size.y / 2, environement.size.z / 2)
        eulerRotation: Qt.vector3d(0, 180, 0)
        scale: Qt.vector3d(0.01 * environement.size.x, 0.01 * environement.size.y, 1)
    }

    component Wall: Model {
        property bool shown: false

        visible: shown
        source: "#Rectangle"
        materials: DefaultMaterial {
            lighting: DefaultMaterial.NoLighting
            diffuseColor: "#262626"
        }
    }
}
