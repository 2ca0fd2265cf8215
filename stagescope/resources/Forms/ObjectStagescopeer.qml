import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The turning preview of one library model in the import dialog, drawn at
// its own size with its picture, or white without one.
Node {
    id: viewer

    property string path: ""
    property string texname: ""
    property int nbTriangle: 0
    property real maxSize: 1.0

    function activateAnim(etat) {
        turning.running = etat;
    }

    Component.onCompleted: {
        nbTriangle = geometrie.nbFaces;
        maxSize = Math.max(geometrie.size.x, geometrie.size.y, geometrie.size.z);
    }

    Model {
        geometry: ObjGeometry {
            id: geometrie

            path: viewer.path
        }
        materials: DefaultMaterial {
            diffuseColor: "#999999"
            specularAmount: 0.25
            specularRoughness: 0.2
            diffuseMap: Texture {
                source: viewer.texname === "" ? "qrc:/fixtures/white.png" : theScene.fileUrl(viewer.texname)
            }
        }
    }

    Vector3dAnimation on eulerRotation  {
        id: turning

        from: Qt.vector3d(0, 0, 0)
        to: Qt.vector3d(0, 360, 0)
        duration: 8000
        loops: Animation.Infinite
        running: false
    }
}
