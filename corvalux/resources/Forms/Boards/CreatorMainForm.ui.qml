import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// The board creator: a tab bar over the three creator tabs.
Dialog {
    id: creator

    // The boards screen's page the boards are created on.
    property int page: 0
    property alias tabBar: tabBar
    property alias stack: stack
    property alias creatorScenes: creatorScenes
    property alias creatorPresets: creatorPresets
    property alias creatorMasterDimmers: creatorMasterDimmers

    // The software renderer cannot draw the style's shadow.
    Material.elevation: creator.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Board creator")
    modal: true
    clip: true
    width: parent ? Math.min(parent.width * 0.95, 1024) : 1024
    height: parent ? Math.min(parent.height * 0.95, 768) : 768
    anchors.centerIn: parent
    standardButtons: Dialog.Close

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabBar

            Layout.fillWidth: true
            currentIndex: stack.currentIndex

            TabButton {
                text: qsTr("Scenes")
            }
            TabButton {
                text: qsTr("Presets")
            }
            TabButton {
                text: qsTr("Master dimmer faders")
            }
        }

        Pane {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StackLayout {
                id: stack

                anchors.fill: parent
                currentIndex: tabBar.currentIndex

                CreatorScenes {
                    id: creatorScenes

                    page: creator.page
                }
                CreatorPresets {
                    id: creatorPresets

                    page: creator.page
                }
                CreatorMasterDimmers {
                    id: creatorMasterDimmers

                    page: creator.page
                }
            }
        }
    }
}
