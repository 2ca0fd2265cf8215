import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of an item's triggers: keyboard key, MIDI input and MIDI output.
Dialog {
    id: dialog

    property alias tabBar: tabBar
    property alias keyTab: keyTab
    property alias keyPage: keyPage
    property alias midiInPage: midiInPage
    property alias midiOutPage: midiOutPage

    title: "Triggers"
    standardButtons: Dialog.Close
    width: parent ? Math.min(parent.width * 0.95, 700) : 700
    height: parent ? Math.min(parent.height * 0.95, 500) : 500
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    modal: true
    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    clip: true
    focus: true

    ColumnLayout {
        anchors.fill: parent

        TabBar {
            id: tabBar

            Layout.fillWidth: true

            TabButton {
                id: keyTab

                text: qsTr("Keyboard")
            }
            TabButton {
                text: qsTr("Midi In")
            }
            TabButton {
                text: qsTr("Midi Out")
            }
        }
        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            StackLayout {
                anchors.fill: parent
                currentIndex: tabBar.currentIndex

                BoardsTriggersKey {
                    id: keyPage
                }
                BoardsTriggersMidi {
                    id: midiInPage
                }
                BoardsTriggersMidiOut {
                    id: midiOutPage
                }
            }
        }
    }
}
