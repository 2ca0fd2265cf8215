import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0

// The part of a fixture node the materials need: a head whose -y axis is
// the beam, the beam node under the body's scale, its count among the
// fixture nodes, and the head's position and axes in its row.
Node {
    id: head

    property int row: 0
    property real angle: 12
    property bool ledBar: false
    property var beam: null

    // What the fixture node does when the effects are initialised: the beam
    // learns the row count and the gobo grid, the row the head's place.
    function initEffect(rows) {
        beam.nbProj = rows;
        beam.init(rows, sceneRoot.nbgobosmax, sceneRoot.nbrouemax);
        writeAxes();
    }

    // Position and axes of the head, as the fixture node writes them.
    function writeAxes() {
        sceneRoot.allEffects.setEffectVec3(row, 4, head.scenePosition, false);
        sceneRoot.allEffects.setEffectVec3(row, 5, head.up, false);
        sceneRoot.allEffects.setEffectVec3(row, 6, head.right, true);
    }

    Component.onCompleted: {
        const component = Qt.createComponent(ledBar ? "qrc:/Forms/VolumetricLedbar.qml" : "qrc:/Forms/Volumetric.qml");
        beam = component.createObject(forLight, {
                "indiceLight": row,
                "alphaspot": angle,
                "rayontop": 0.05
            });
        FixtureCount.add(head);
    }

    // The fixture body's scale, which the beam's own scale undoes.
    Node {
        id: forLight

        scale: Qt.vector3d(0.04, 0.04, 0.04)
    }
}
