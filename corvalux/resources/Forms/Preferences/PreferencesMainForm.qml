import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// The preferences dialog: a tab bar over the pages of the settings.
Dialog {
    id: preferences

    property alias tabBar: tabBar
    property alias preferencesMisc: preferencesMisc
    property alias preferencesMidi: preferencesMidi
    property alias preferencesMidiOut: preferencesMidiOut
    property alias preferencesHardware: preferencesHardware

    // The software renderer cannot draw the style's shadow.
    Material.elevation: preferences.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: "Preferences"
    modal: true
    width: parent ? Math.min(parent.width * 0.95, 800) : 800
    height: parent ? Math.min(parent.height * 0.95, 750) : 750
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
                text: qsTr("Misc.")
            }
            TabButton {
                text: qsTr("Midi In")
            }
            TabButton {
                text: qsTr("Midi Out")
            }
            TabButton {
                text: qsTr("Hardware")
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StackLayout {
                id: stack

                anchors.fill: parent
                currentIndex: tabBar.currentIndex

                PreferencesMisc {
                    id: preferencesMisc
                }
                PreferencesMidi {
                    id: preferencesMidi
                }
                PreferencesMidiOut {
                    id: preferencesMidiOut
                }
                PreferencesHardware {
                    id: preferencesHardware
                }
            }
        }
    }
}
