import QtQuick
import QtQuick3D

// A plain coloured wall that no light of ours reaches.
Model {
    property real size: 2
    property color colour: "red"

    source: "#Rectangle"
    scale: Qt.vector3d(size / 100, size / 100, 1)
    materials: [
        DefaultMaterial {
            lighting: DefaultMaterial.NoLighting
            diffuseColor: colour
        }
    ]
}
