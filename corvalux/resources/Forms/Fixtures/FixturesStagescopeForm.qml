import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the profile's Stagescope page: how the visualiser draws the
// model, one labelled control per row.
ScrollView {
    id: form

    property alias powerLabel: powerLabel
    property alias power: power
    property alias angleBeamLabel: angleBeamLabel
    property alias angleBeam: angleBeam
    property alias angleBeamZoomLabel: angleBeamZoomLabel
    property alias angleBeamZoom: angleBeamZoom
    property alias anglePanLabel: anglePanLabel
    property alias anglePan: anglePan
    property alias angleTiltLabel: angleTiltLabel
    property alias angleTilt: angleTilt
    property alias reversePanLabel: reversePanLabel
    property alias reversePan: reversePan
    property alias reverseTiltLabel: reverseTiltLabel
    property alias reverseTilt: reverseTilt
    property alias reverseDimmerLabel: reverseDimmerLabel
    property alias reverseDimmer: reverseDimmer
    property alias reverseIrisLabel: reverseIrisLabel
    property alias reverseIris: reverseIris
    property alias colourLabel: colourLabel
    property alias colour: colour

    clip: true
    contentWidth: availableWidth

    component AngleField: TextField {
        Layout.preferredWidth: 120
        horizontalAlignment: TextInput.AlignHCenter
        selectByMouse: true
        // The setters take signed 16-bit degrees; nothing else is typed.
        validator: IntValidator {
            bottom: -32768
            top: 32767
        }
    }

    GridLayout {
        x: Math.max(0, (form.availableWidth - width) / 2)
        columns: 2
        columnSpacing: 20

        Label {
            id: powerLabel
            text: qsTr("Power")
        }
        CustomComboBox {
            id: power

            model: ["30W", "60W", "250W", "575W", "700W", "1200W"]
        }

        Label {
            id: angleBeamLabel
            text: qsTr("Beam angle (°)")
        }
        AngleField {
            id: angleBeam
        }

        Label {
            id: angleBeamZoomLabel
            text: qsTr("Beam angle zoom (°)")
        }
        AngleField {
            id: angleBeamZoom
        }

        Label {
            id: anglePanLabel
            text: qsTr("Pan amplitude (°)")
        }
        AngleField {
            id: anglePan
        }

        Label {
            id: angleTiltLabel
            text: qsTr("Tilt amplitude (°)")
        }
        AngleField {
            id: angleTilt
        }

        Label {
            id: reversePanLabel
            text: qsTr("Reverse pan")
        }
        Switch {
            id: reversePan
        }

        Label {
            id: reverseTiltLabel
            text: qsTr("Reverse tilt")
        }
        Switch {
            id: reverseTilt
        }

        Label {
            id: reverseDimmerLabel
            text: qsTr("Reverse dimmer")
        }
        Switch {
            id: reverseDimmer
        }

        Label {
            id: reverseIrisLabel
            text: qsTr("Reverse iris")
        }
        Switch {
            id: reverseIris
        }

        Label {
            id: colourLabel
            text: qsTr("Beam color")
        }
        Button {
            id: colour

            property color value: "#ffffff"

            Layout.preferredWidth: 120
            Layout.preferredHeight: 40
            background: Rectangle {
                color: colour.value
                border.color: "#808080"
                radius: 2
            }
        }
    }
}
