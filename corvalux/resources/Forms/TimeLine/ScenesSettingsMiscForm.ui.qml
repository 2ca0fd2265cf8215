import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// The "Misc." page of the scene settings: colour and the three flags.
ScrollView {
    id: page

    property alias colorButton: colorButton
    property alias resetButton: resetButton
    property alias htp: htp
    property alias fadeIn: fadeIn
    property alias fadeOut: fadeOut

    clip: true

    GridLayout {
        columns: 2

        Label {
            text: qsTr("Color")
        }
        RowLayout {
            Button {
                id: colorButton

                property color color: "transparent"

                Layout.preferredWidth: 60
                background: Rectangle {
                    color: colorButton.color
                    border.color: "grey"
                }
            }
            ToolButton {
                id: resetButton

                icon.source: "qrc:/GFX/Icons/reset"
            }
        }
        Label {
            text: qsTr("HTP")
        }
        CheckBox {
            id: htp
        }
        Label {
            text: qsTr("Fade In")
        }
        CheckBox {
            id: fadeIn
        }
        Label {
            text: qsTr("Fade Out")
        }
        CheckBox {
            id: fadeOut
        }
    }
}
