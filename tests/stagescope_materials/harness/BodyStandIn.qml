import QtQuick
import QtQuick3D
import "qrc:/Forms"

// A fixture body: a box shaded as the fixture node shades its models, grey
// by default, the selection red when selected.
Node {
    id: body

    property color couleur: "gray"
    property bool selected: false
    property real size: 0.5

    Model {
        source: "#Cube"
        scale: Qt.vector3d(body.size / 100, body.size / 100, body.size / 100)
        materials: [
            DiffusMaterial {
                ambient: body.selected ? Qt.vector3d(0.8, 0, 0) : Qt.vector3d(0.25 * body.couleur.r, 0.25 * body.couleur.g, 0.25 * body.couleur.b)
                diffuse: body.selected ? Qt.vector4d(204, 0, 0, 1) : Qt.vector4d(0.25 * body.couleur.r, 0.25 * body.couleur.g, 0.25 * body.couleur.b, 1)
            }
        ]
    }
}
