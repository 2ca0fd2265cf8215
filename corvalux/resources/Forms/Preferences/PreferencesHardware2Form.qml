import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// "Hardware settings": the Wi-Fi settings of one interface, as access point
// and as station.
Dialog {
    id: dialog

    property alias tabBar: tabBar
    property alias preferencesHardwareAP: preferencesHardwareAP
    property alias preferencesHardwareST: preferencesHardwareST
    // The port the messages go to (the Hardware tab's "Communication port").
    property string communicationPort

    // The software renderer cannot draw the style's shadow.
    Material.elevation: dialog.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: "Hardware settings"
    modal: false
    width: parent ? Math.min(parent.width * 0.95, 600) : 600
    height: parent ? Math.min(parent.height * 0.95, 900) : 900
    anchors.centerIn: parent
    standardButtons: Dialog.Close

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabBar

            Layout.fillWidth: true

            TabButton {
                text: qsTr("Access point")
            }
            TabButton {
                text: qsTr("Station")
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            StackLayout {
                anchors.fill: parent
                currentIndex: tabBar.currentIndex

                PreferencesHardwareAP {
                    id: preferencesHardwareAP

                    communicationPort: dialog.communicationPort
                }
                PreferencesHardwareST {
                    id: preferencesHardwareST

                    communicationPort: dialog.communicationPort
                }
            }
        }
    }
}
