import QtQuick
import QtQuick3D
import "qrc:/Forms"

// A fixture's lens-flare rectangle with its material.
Node {
    id: flare

    property int row: 0
    property int rows: 1
    property real size: 0.5
    property alias material: flareMaterial

    Model {
        source: "#Rectangle"
        scale: Qt.vector3d(flare.size / 100, flare.size / 100, 1)
        materials: [flareMaterial]
    }

    ParticleMaterial {
        id: flareMaterial

        indiceLight: flare.row
        nbProj: flare.rows
    }
}
