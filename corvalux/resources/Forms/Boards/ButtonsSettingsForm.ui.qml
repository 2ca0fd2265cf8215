import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the settings of a generator button: three tabs over a framed page.
Dialog {
    id: dialog

    property alias tabBar: tabBar
    property alias misc: misc
    property alias duration: duration
    property alias channel: channel

    title: qsTr("Button settings")
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: parent ? Math.min(parent.width * 0.95, 800) : 800
    height: parent ? Math.min(parent.height * 0.95, 1024) : 600
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    modal: true
    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24

    ColumnLayout {
        anchors.fill: parent

        TabBar {
            id: tabBar

            Layout.fillWidth: true

            TabButton {
                text: qsTr("Misc.")
            }
            TabButton {
                text: qsTr("Duration")
            }
            TabButton {
                text: qsTr("Channel")
            }
        }
        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            StackLayout {
                anchors.fill: parent
                currentIndex: tabBar.currentIndex

                ButtonsSettingsMisc {
                    id: misc
                }
                ButtonsSettingsDuration {
                    id: duration
                }
                ButtonsSettingsChannel {
                    id: channel
                }
            }
        }
    }
}
