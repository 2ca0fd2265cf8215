import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TimeLineItems 1.0
import "qrc:/BaseControls"

// Layout of the timeline view: the time ruler over the tracks, with both
// scroll bars always shown.
Item {
    id: view

    property alias timeLineScale: timeLineScale
    property alias timeLineLight: timeLineLight
    property alias tracksArea: tracksArea
    property alias wheelArea: wheelArea
    property alias dropArea: dropArea
    property alias vScrollBar: vScrollBar
    property alias hScrollBar: hScrollBar

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            color: "black"

            TimeLineScale {
                id: timeLineScale

                anchors.fill: parent
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rectangle {
                id: tracksArea

                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "black"
                clip: true

                MouseArea {
                    id: wheelArea

                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                }
                TimeLineLight {
                    id: timeLineLight

                    anchors.fill: parent
                }
                DropArea {
                    id: dropArea

                    anchors.fill: parent
                }
            }
            ScrollBar {
                id: vScrollBar

                Layout.fillHeight: true
                orientation: Qt.Vertical
                policy: ScrollBar.AlwaysOn
            }
        }
        ScrollBar {
            id: hScrollBar

            Layout.fillWidth: true
            orientation: Qt.Horizontal
            policy: ScrollBar.AlwaysOn
        }
    }
}
