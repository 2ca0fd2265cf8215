import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// The "Scene settings" dialog: two tabs over a framed page area.
Dialog {
    id: dialog

    property alias tabBar: tabBar
    property alias misc: misc
    property alias channel: channel

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: dialog.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Scene settings")
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: parent ? Math.min(parent.width * 0.9, 700) : 700
    height: parent ? Math.min(parent.height * 0.95, 1024) : 600
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    modal: true

    ColumnLayout {
        anchors.fill: parent

        TabBar {
            id: tabBar

            Layout.fillWidth: true

            TabButton {
                text: qsTr("Misc.")
            }
            TabButton {
                text: qsTr("Channel")
            }
        }
        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StackLayout {
                anchors.fill: parent
                currentIndex: tabBar.currentIndex

                ScenesSettingsMisc {
                    id: misc
                }
                ScenesSettingsChannel {
                    id: channel
                }
            }
        }
    }
}
