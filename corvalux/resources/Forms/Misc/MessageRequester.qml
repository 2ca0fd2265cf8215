import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// A modal question: one word-wrapped label, Ok by default.
Dialog {
    id: requester

    property alias text: label.text
    // A message that holds a name or another text from outside shows its
    // text as it is: nothing of it is read as markup.
    property bool plainText: false
    // The standard button that answered the question; Dialog.NoButton when
    // it closed without one (Escape, or close() or reject() from code),
    // which a question that would throw work away takes as no answer.
    property int clickedButton: Dialog.NoButton

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: requester.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    width: 400
    height: 250
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok

    onAboutToShow: clickedButton = Dialog.NoButton

    // The button box says which button it was before the dialog hears of
    // the answer.
    Connections {
        target: requester.footer
        ignoreUnknownSignals: true

        function onClicked(button) {
            const codes = [Dialog.Ok, Dialog.Yes, Dialog.No, Dialog.Cancel, Dialog.Save, Dialog.Discard, Dialog.Close, Dialog.Abort, Dialog.Retry, Dialog.Ignore, Dialog.Apply, Dialog.Reset];
            const code = codes.find(candidate => requester.standardButton(candidate) === button);
            requester.clickedButton = code === undefined ? Dialog.NoButton : code;
        }
    }

    Label {
        id: label

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        // Message texts are ours and may be bold, unless the message says
        // its text is plain.
        objectName: "styledMessage"
        textFormat: requester.plainText ? Text.PlainText : Text.StyledText
    }
}
