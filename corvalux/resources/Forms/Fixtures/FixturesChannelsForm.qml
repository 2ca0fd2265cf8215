import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the channels page: the mode's channels on the left, the levels of
// the chosen channel on the right, each list under its tool bar.
RowLayout {
    id: form

    property alias channelsList: channelsList
    property alias levelsList: levelsList
    property alias matrix: matrix
    property alias addChannel: addChannel
    property alias upChannel: upChannel
    property alias downChannel: downChannel
    property alias deleteChannel: deleteChannel
    property alias addLevel: addLevel
    property alias deleteLevel: deleteLevel
    property alias channelsPane: channelsPane

    spacing: 0

    Pane {
        id: channelsPane

        Layout.preferredWidth: form.width / 2
        Layout.fillHeight: true
        padding: 5
        Material.elevation: 6

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ToolBar {
                Layout.fillWidth: true

                RowLayout {
                    anchors.fill: parent

                    Label {
                        Layout.fillWidth: true
                        leftPadding: 10
                        text: qsTr("Channels")
                        font.bold: true
                        elide: Text.ElideRight
                    }

                    ToolButton {
                        id: matrix

                        icon.source: "qrc:/GFX/Icons/buttons"
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Add/Edit pixel matrix")
                    }

                    ToolButton {
                        id: addChannel

                        icon.source: "qrc:/GFX/Icons/add"
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Add channel")
                    }

                    ToolButton {
                        id: upChannel

                        icon.source: "qrc:/GFX/Icons/up"
                        enabled: channelsList.currentIndex >= 0
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Up channel")
                    }

                    ToolButton {
                        id: downChannel

                        icon.source: "qrc:/GFX/Icons/down"
                        enabled: channelsList.currentIndex >= 0
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("down channel")
                    }

                    ToolButton {
                        id: deleteChannel

                        icon.source: "qrc:/GFX/Icons/delete"
                        enabled: channelsList.currentIndex >= 0
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Delete channel")
                    }
                }
            }

            ListView {
                id: channelsList

                signal menu(int index)
                signal edit(int index)

                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                focus: true
                currentIndex: -1
                headerPositioning: ListView.OverlayHeader
                ScrollBar.vertical: ScrollBar {
                }
                header: Pane {
                    z: 2
                    width: channelsList.width
                    padding: 0
                    topPadding: 4
                    bottomPadding: 4
                    Material.background: Material.accent

                    RowLayout {
                        width: parent.width

                        Item {
                            Layout.preferredWidth: 32
                            Layout.leftMargin: 10
                        }
                        Label {
                            Layout.preferredWidth: 40
                            text: "#"
                            font.bold: true
                        }
                        Label {
                            Layout.fillWidth: true
                            text: qsTr("Name")
                            font.bold: true
                        }
                        Label {
                            Layout.preferredWidth: 60
                            Layout.rightMargin: 10
                            text: qsTr("DMX")
                            font.bold: true
                        }
                    }
                }
            }
        }
    }

    Pane {
        Layout.fillWidth: true
        Layout.fillHeight: true
        padding: 5
        Material.elevation: 6

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ToolBar {
                Layout.fillWidth: true

                RowLayout {
                    anchors.fill: parent

                    Label {
                        Layout.fillWidth: true
                        leftPadding: 10
                        text: qsTr("Levels")
                        font.bold: true
                        elide: Text.ElideRight
                    }

                    ToolButton {
                        id: addLevel

                        icon.source: "qrc:/GFX/Icons/add"
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Add level")
                    }

                    ToolButton {
                        id: deleteLevel

                        icon.source: "qrc:/GFX/Icons/delete"
                        enabled: levelsList.currentIndex >= 0
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Delete level")
                    }
                }
            }

            ListView {
                id: levelsList

                signal menu(int index)
                signal edit(int index)

                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                currentIndex: -1
                headerPositioning: ListView.OverlayHeader
                ScrollBar.vertical: ScrollBar {
                }
                header: Pane {
                    z: 2
                    width: levelsList.width
                    padding: 0
                    topPadding: 4
                    bottomPadding: 4
                    Material.background: Material.accent

                    RowLayout {
                        width: parent.width

                        Item {
                            Layout.preferredWidth: 32
                            Layout.leftMargin: 10
                        }
                        Label {
                            Layout.preferredWidth: 50
                            text: qsTr("Min")
                            font.bold: true
                        }
                        Label {
                            Layout.preferredWidth: 50
                            text: qsTr("Max")
                            font.bold: true
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.rightMargin: 10
                            text: qsTr("Path")
                            font.bold: true
                        }
                    }
                }
            }
        }
    }
}
