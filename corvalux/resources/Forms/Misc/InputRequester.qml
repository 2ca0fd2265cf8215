import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// A modal text entry. The field is emptied on every opening, before the
// caller's own open handler runs, so a caller may prefill `string` there.
Dialog {
    id: requester

    property alias text: label.text
    property alias string: field.text
    property alias textField: field

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: requester.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    width: 400
    height: 250
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    onAboutToShow: field.text = ""
    onOpened: field.forceActiveFocus()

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

        TextField {
            id: field

            // Typed text takes effect with Ok only: kept, to be corrected.
            restoresRefusedText: false
            width: parent.width
            selectByMouse: true
            // Only emitted while a validator, if any, accepts the text.
            onAccepted: requester.accept()
        }
    }
}
