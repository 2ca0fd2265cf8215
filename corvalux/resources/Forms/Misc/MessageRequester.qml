import QtQuick
import QtQuick.Controls

// A modal question: one word-wrapped label, Ok by default.
Dialog {
    id: requester

    property alias text: label.text

    width: 400
    height: 250
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok

    Label {
        id: label

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
    }
}
