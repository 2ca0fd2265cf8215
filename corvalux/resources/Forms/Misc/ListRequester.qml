import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// A modal choice from a list; the caller fills comboBox.model when opening
// and reads comboBox.currentIndex or currentText when accepted.
Dialog {
    id: requester

    property alias text: label.text
    property alias comboBox: combo

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: requester.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    width: 400
    height: 250
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Label {
            id: label

            width: parent.width
            wrapMode: Text.WordWrap
        }

        ComboBox {
            id: combo

            width: parent.width
        }
    }
}
