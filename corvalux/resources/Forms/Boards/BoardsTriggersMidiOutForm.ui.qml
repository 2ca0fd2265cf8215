import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the Midi Out tab: tool bar, header and the item's messages.
Item {
    id: page

    property alias addButton: addButton
    property alias cloneButton: cloneButton
    property alias learnButton: learnButton
    property alias deleteButton: deleteButton
    property alias messagesList: messagesList

    ColumnLayout {
        anchors.fill: parent

        ToolBar {
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent

                Label {
                    Layout.fillWidth: true
                    text: qsTr("Midi Out")
                    font.bold: true
                    padding: 5
                }
                ToolButton {
                    id: addButton

                    icon.source: "qrc:/GFX/Icons/add"
                }
                ToolButton {
                    id: cloneButton

                    text: qsTr("Clone Midi In")
                }
                ToolButton {
                    id: learnButton

                    text: qsTr("Learn")
                }
                ToolButton {
                    id: deleteButton

                    icon.source: "qrc:/GFX/Icons/delete"
                }
            }
        }
        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        Layout.preferredWidth: 70
                        text: qsTr("Device")
                        font.bold: true
                        color: Material.accent
                    }
                    Label {
                        Layout.preferredWidth: 70
                        text: qsTr("Channel")
                        font.bold: true
                        color: Material.accent
                    }
                    Label {
                        Layout.fillWidth: true
                        text: qsTr("Command")
                        font.bold: true
                        color: Material.accent
                    }
                    Label {
                        Layout.preferredWidth: 80
                        text: qsTr("Data1")
                        font.bold: true
                        color: Material.accent
                    }
                    Label {
                        Layout.preferredWidth: 100
                        text: qsTr("Data2On")
                        font.bold: true
                        color: Material.accent
                    }
                    Label {
                        Layout.preferredWidth: 100
                        text: qsTr("Data2Off")
                        font.bold: true
                        color: Material.accent
                    }
                }
                ListView {
                    id: messagesList

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    currentIndex: -1
                    ScrollBar.vertical: ScrollBar {
                    }
                }
            }
        }
    }
}
