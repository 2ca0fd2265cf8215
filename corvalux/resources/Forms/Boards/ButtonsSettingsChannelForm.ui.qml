import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the "Channel" page: the main channel, its preset and its speed.
ScrollView {
    id: page

    property alias mainChannel: mainChannel
    property alias shiftSlider: shiftSlider
    property alias shiftSliderLabel: shiftSliderLabel
    property alias preset: preset
    property alias presetLabel: presetLabel
    property alias speedMode: speedMode
    property alias speedModeLabel: speedModeLabel
    property alias speedStep: speedStep
    property alias speedStepLabel: speedStepLabel
    property alias speedTrigger: speedTrigger
    property alias speedTriggerLabel: speedTriggerLabel

    contentWidth: availableWidth
    clip: true

    Item {
        implicitWidth: page.availableWidth
        implicitHeight: grid.implicitHeight + 20

        GridLayout {
            id: grid

            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            columns: 2
            columnSpacing: 10

            Label {
                text: qsTr("Channel")
            }
            CustomComboBox {
                id: mainChannel
            }
            Label {
                id: shiftSliderLabel

                text: qsTr("Shift slider")
            }
            CheckBox {
                id: shiftSlider
            }
            Label {
                id: presetLabel

                text: qsTr("Static")
            }
            CustomComboBox {
                id: preset

                model: ["Off"]
            }
            Label {
                id: speedModeLabel

                text: qsTr("Speed mode")
            }
            CustomComboBox {
                id: speedMode

                model: [qsTr("Manual"), qsTr("Beat"), qsTr("BPM")]
            }
            Label {
                id: speedStepLabel

                text: qsTr("Step")
            }
            CustomComboBox {
                id: speedStep

                model: ["1/4", "1/2", "1/1", "2/1", "3/1", "4/1", "8/1", "16/1", "32/1"]
                currentIndex: 2
            }
            Label {
                id: speedTriggerLabel

                text: qsTr("Trigger")
            }
            CustomComboBox {
                id: speedTrigger

                model: [qsTr("Next point"), qsTr("Return to point #1"), qsTr("Shift increment")]
                currentIndex: 0
            }
        }
    }
}
