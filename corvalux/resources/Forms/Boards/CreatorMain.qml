import QtQuick
import QtQuick.Controls

// The board creator dialog of the boards screen; its tabs come later.
Dialog {
    id: creatorMain

    // The boards screen's current page when the dialog was opened: every tab
    // creates its board there.
    property int page: -1

    title: qsTr("Board creator")
    modal: true
    clip: true
    width: Math.min(parent ? parent.width * 0.95 : 1024, 1024)
    height: Math.min(parent ? parent.height * 0.95 : 768, 768)
    anchors.centerIn: parent
    standardButtons: Dialog.Close
}
