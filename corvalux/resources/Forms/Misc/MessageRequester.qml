import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A modal question: one word-wrapped label, Ok by default.
Dialog {
    id: requester

    property alias text: label.text

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: requester.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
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
