import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0

// Models of the library side by side, each scaled into a cell of its own
// and turned a little to show its underside (where the lenses are), lit from
// above and below; one scene unit is one pixel.
Item {
    id: root

    property var paths: []
    property int columns: 1
    property real cell: 180
    readonly property color background: "#203040"

    width: columns * cell
    height: Math.ceil(paths.length / columns) * cell

    View3D {
        anchors.fill: parent
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: root.background
        }

        OrthographicCamera {
            z: 2000
            clipFar: 5000
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-30, -40, 0)
            brightness: 1.2
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-60, 30, 0)
            brightness: 0.5
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(70, 10, 0)
            brightness: 0.6
        }

        Repeater3D {
            model: root.paths
            delegate: Node {
                readonly property int column: index % root.columns
                readonly property int row: Math.floor(index / root.columns)
                readonly property real extent: Math.max(body.size.x, body.size.y, body.size.z, 0.001)

                x: (column + 0.5) * root.cell - root.width / 2
                y: root.height / 2 - (row + 0.5) * root.cell
                eulerRotation: Qt.vector3d(-20, -30, 0)
                scale: Qt.vector3d(1, 1, 1).times(root.cell * 0.7 / extent)

                Model {
                    position: body.center.times(-1)
                    geometry: ObjGeometry {
                        id: body
                        path: modelData
                    }
                    materials: PrincipledMaterial {
                        baseColor: "#d0d0d0"
                        roughness: 0.6
                        cullMode: Material.NoCulling
                    }
                }
            }
        }
    }
}
