import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The "Channel" page of the scene settings: main channel and its speed.
ScrollView {
    id: page

    property alias mainChannel: mainChannel
    property alias speedMode: speedMode
    property alias speedStep: speedStep
    property alias speedTrigger: speedTrigger
    property alias speedModeLabel: speedModeLabel
    property alias speedStepLabel: speedStepLabel
    property alias speedTriggerLabel: speedTriggerLabel

    clip: true

    GridLayout {
        columns: 2

        Label {
            text: qsTr("Channel")
        }
        CustomComboBox {
            id: mainChannel

            Layout.minimumWidth: 200
        }
        Label {
            id: speedModeLabel

            text: qsTr("Speed mode")
        }
        CustomComboBox {
            id: speedMode

            Layout.minimumWidth: 200

            model: [qsTr("Manual"), qsTr("Beat"), qsTr("BPM")]
        }
        Label {
            id: speedStepLabel

            text: qsTr("Step")
        }
        CustomComboBox {
            id: speedStep

            Layout.minimumWidth: 200

            model: ["1/4", "1/2", "1/1", "2/1", "3/1", "4/1", "8/1", "16/1", "32/1"]
            currentIndex: 2
        }
        Label {
            id: speedTriggerLabel

            text: qsTr("Trigger")
        }
        CustomComboBox {
            id: speedTrigger

            Layout.minimumWidth: 200

            model: [qsTr("Next point"), qsTr("Return to point #1"), qsTr("Shift increnent")]
            currentIndex: 0
        }
    }
}
