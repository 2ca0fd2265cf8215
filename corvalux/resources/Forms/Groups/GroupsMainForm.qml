import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "../Misc"
import "qrc:/BaseControls"

// Layout of the groups screen: the list of groups on the left; the current
// group's fixtures live in a hidden pane and are shown on the 2D plan.
Item {
    id: form

    property alias nameField: nameField
    property alias groupsList: groupsList
    property alias fixturesList: fixturesList
    property alias addGroup: addGroup
    property alias saveGroup: saveGroup
    property alias delGroup: delGroup
    property alias groupMenu: groupMenu
    property alias renameEntry: renameEntry
    property alias deleteEntry: deleteEntry

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Pane {
            Layout.preferredWidth: mainWindow.leftFormsPartWidth
            Layout.fillHeight: true
            Material.elevation: 6
            padding: 0

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                ToolBar {
                    Layout.fillWidth: true

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10

                        Label {
                            Layout.fillWidth: true
                            text: qsTr("Groups")
                            font.bold: true
                        }

                        ToolButton {
                            id: saveGroup

                            property bool toBeSaved: false

                            focusPolicy: Qt.NoFocus
                            icon.source: "qrc:/GFX/Icons/save"
                            icon.color: toBeSaved ? "#ff0000" : addGroup.icon.color
                            hoverEnabled: true
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Save")
                        }

                        ToolButton {
                            id: addGroup

                            focusPolicy: Qt.NoFocus
                            icon.source: "qrc:/GFX/Icons/add"
                            hoverEnabled: true
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Add group")
                        }

                        ToolButton {
                            id: delGroup

                            focusPolicy: Qt.NoFocus
                            enabled: groupsList.currentIndex >= 0
                            icon.source: "qrc:/GFX/Icons/delete"
                            hoverEnabled: true
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Delete group")
                        }
                    }
                }

                ListView {
                    id: groupsList

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    currentIndex: -1
                    ScrollBar.vertical: ScrollBar {
                    }
                    delegate: ItemDelegate {
                        width: ListView.view.width
                        padding: 5
                        highlighted: ListView.isCurrentItem
                        text: modelData
                        font.bold: true
                        onClicked: groupsList.currentIndex = index
                        onPressAndHold: {
                            groupsList.currentIndex = index;
                            groupMenu.popup();
                        }

                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            onTapped: {
                                groupsList.currentIndex = index;
                                groupMenu.popup();
                            }
                        }
                    }
                }
            }
        }

        // Holds the current group; never shown.
        Pane {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: false

            ColumnLayout {
                anchors.fill: parent

                Label {
                    text: qsTr("Name")
                }
                TextField {
                    id: nameField

                    Layout.fillWidth: true
                }
                Label {
                    text: qsTr("Fixtures")
                }
                ListView {
                    id: fixturesList

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: []
                    delegate: Label {
                        text: modelData.name
                    }
                }
            }
        }
    }

    AutoSizingMenu {
        id: groupMenu

        MenuItem {
            id: renameEntry

            text: qsTr("Rename")
            icon.source: "qrc:/GFX/Icons/edit"
        }
        MenuItem {
            id: deleteEntry

            text: qsTr("Delete")
            icon.source: "qrc:/GFX/Icons/delete"
        }
    }
}
