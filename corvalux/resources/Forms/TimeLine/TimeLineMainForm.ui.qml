import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the timeline screen: the tool bar above the timeline view.
Item {
    id: form

    property alias newButton: newButton
    property alias openButton: openButton
    property alias saveButton: saveButton
    // The project has changes that are not saved.
    property alias toBeSaved: saveButton.toBeSaved
    property alias editSwitch: editSwitch
    property alias zoomSlider: zoomSlider
    property alias playButton: playButton
    property alias stopButton: stopButton
    property alias playTimeLabel: playTimeLabel
    property alias propertiesButton: propertiesButton
    property alias timeLine: timeLine

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: toolBar

            Layout.fillWidth: true
            spacing: 0

            ToolButton {
                id: newButton

                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/GFX/Icons/new"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("New")
            }
            ToolButton {
                id: openButton

                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/GFX/Icons/open"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Open")
            }
            ToolButton {
                id: saveButton

                property bool toBeSaved: false

                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/GFX/Icons/save"
                icon.color: toBeSaved ? "#ff0000" : openButton.icon.color
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Save")
            }
            Switch {
                id: editSwitch

                focusPolicy: Qt.NoFocus
                visible: !settings.hideBoardsEdit
                icon.source: "qrc:/GFX/Icons/edit"
                text: qsTr("Edit")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Edit")
            }
            Slider {
                id: zoomSlider

                focusPolicy: Qt.NoFocus
                from: 0
                to: 7
                stepSize: 1
                snapMode: Slider.SnapAlways
                Layout.preferredWidth: 120
            }
            Label {
                text: qsTr("Zoom")
            }
            ToolButton {
                id: playButton

                // Playing, rather than paused, while `checked`.
                property bool pause: false

                focusPolicy: Qt.NoFocus
                icon.source: pause ? "qrc:/GFX/Icons/pause" : "qrc:/GFX/Icons/play"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Play/Pause")
            }
            ToolButton {
                id: stopButton

                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/GFX/Icons/stop"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Stop")
            }
            Label {
                id: playTimeLabel

                Layout.preferredWidth: 80
                Layout.preferredHeight: 25
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "0:00:00.0"
                background: Rectangle {
                    color: playButton.checked ? "darkgrey" : "transparent"
                }
            }
            Item {
                Layout.fillWidth: true
            }
            ToolButton {
                id: propertiesButton

                focusPolicy: Qt.NoFocus
                visible: editSwitch.checked
                icon.source: "qrc:/GFX/Icons/menu"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Properties")
            }
        }
        TimeLine {
            id: timeLine

            Layout.fillWidth: true
            Layout.fillHeight: true
            timeLineFormHandler: form.timeLineFormHandlerObject
        }
    }

    readonly property var timeLineFormHandlerObject: timeLineFormHandler
}
