import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The beam of a fixture that is no LED bar: a cone hung from the head, shown
// in show mode only, with a material of its own that lives as long as the
// beam.
Node {
    id: beam

    property real indiceLight: 0
    property real alphaspot: 0
    property real rayontop: 0
    property real coefzoom: 1
    property real nbProj: 1
    property VolumMaterial matv: null

    // nbproj: rows of the effect texture; nbgobos, nbroue: the atlas grid.
    function init(nbproj, nbgobos, nbroue) {
        if (matv)
            matv.globalInfos = Qt.vector4d(indiceLight, nbproj, nbgobos, nbroue);
    }

    function setCoefZoom(coef) {
        coefzoom = coef;
        if (matv)
            matv.coefZoom = coef;
    }

    visible: !sceneRoot.modeEdition

    Component.onCompleted: {
        const component = Qt.createComponent("VolumMaterial.qml");
        matv = component.createObject(sceneRoot, {
                "coefZoom": coefzoom
            });
    }
    // Else every show reload would leave the old materials alive.
    Component.onDestruction: {
        if (matv)
            matv.destroy();
    }

    Model {
        scale: Qt.vector3d(25, 25, 25)
        geometry: CustomGeometry {
            normals: false
            uv: true
            alphaSpot: beam.alphaspot
            rayonTop: beam.rayontop
            longueur: theScene.sceneInfo.longueur
        }
        materials: beam.matv ? [beam.matv] : []
    }
}
