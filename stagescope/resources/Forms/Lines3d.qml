import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The three axis lines through the last selected node, each spanning the
// stage: X across its width, Y from floor to roof, Z across its depth.
Node {
    id: axes

    // The point the lines pass through, and the stage size.
    property vector3d posi: Qt.vector3d(0, 0, 0)
    property vector3d dim: Qt.vector3d(12, 6, 7)

    readonly property alias lineXVisible: lineX.visible
    readonly property alias lineYVisible: lineY.visible
    readonly property alias lineZVisible: lineZ.visible

    function move(newpos) {
        posi = newpos;
    }

    function setVisibleAxe(vue) {
        axes.visible = vue;
    }

    function setVisible(visibleX, visibleY, visibleZ) {
        lineX.visible = visibleX;
        lineY.visible = visibleY;
        lineZ.visible = visibleZ;
    }

    function changeDim(dimx, dimy, dimz) {
        dim = Qt.vector3d(dimx, dimy, dimz);
    }

    AxisLine {
        id: lineX

        colour: "#00ffff"
        position: Qt.vector3d(-axes.dim.x * 0.5, axes.posi.y, axes.posi.z)
        eulerRotation: Qt.vector3d(0, 90, 0)
        scale: Qt.vector3d(axes.dim.x, axes.dim.x, axes.dim.x)
    }

    AxisLine {
        id: lineY

        colour: "#ffff00"
        position: Qt.vector3d(axes.posi.x, 0, axes.posi.z)
        eulerRotation: Qt.vector3d(-90, 0, 0)
        scale: Qt.vector3d(axes.dim.y, axes.dim.y, axes.dim.y)
    }

    AxisLine {
        id: lineZ

        colour: "#ff00ff"
        position: Qt.vector3d(axes.posi.x, axes.posi.y, -axes.dim.z * 0.5)
        eulerRotation: Qt.vector3d(0, 0, 0)
        scale: Qt.vector3d(axes.dim.z, axes.dim.z, axes.dim.z)
    }

    component AxisLine: Model {
        id: line

        property color colour

        visible: false
        geometry: Line3dGeometry {
            longueur: 1
        }
        materials: DefaultMaterial {
            lighting: DefaultMaterial.NoLighting
            diffuseColor: line.colour
            lineWidth: 2
        }
    }
}
