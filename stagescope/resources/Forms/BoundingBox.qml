import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0

// The green wire box around a selected fixture or object.
Node {
    id: boundingBox

    property vector3d dim: Qt.vector3d(1, 1, 1)
    property vector3d center: Qt.vector3d(0, 0, 0)

    visible: false
    position: Qt.vector3d(0, 0.3, 0)

    Model {
        position: boundingBox.center
        visible: boundingBox.visible
        geometry: BoxGeometry {
            size: boundingBox.dim
        }
        materials: DefaultMaterial {
            lighting: DefaultMaterial.NoLighting
            diffuseColor: "#00b500"
            lineWidth: 1
        }
    }
}
