import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The green wire box drawn around a selected fixture or object, in the
// model's own units.
Node {
    id: box

    property vector3d dim: Qt.vector3d(1, 1, 1)
    property vector3d center: Qt.vector3d(0, 0, 0)

    position: Qt.vector3d(0, 0.3, 0)
    visible: false

    Model {
        position: box.center
        visible: box.visible
        geometry: BoxGeometry {
            size: box.dim
        }
        materials: DefaultMaterial {
            lighting: DefaultMaterial.NoLighting
            diffuseColor: "#00b500"
            lineWidth: 1
        }
    }
}
