import QtQuick
import QtQuick.Controls

// The items a MACRO button is linked to.
Dialog {
    id: dialog

    // The MACRO button's id, as the board sets it.
    property string itemId: ""

    width: 400
    height: 300
    anchors.centerIn: parent
    modal: true
    title: qsTr("Linked buttons")
    standardButtons: Dialog.Close

    ListView {
        anchors.fill: parent
        clip: true
        model: dialog.itemId === "" ? [] : boardsFormHandler.getItemLinkedList(dialog.itemId)
        delegate: Label {
            required property string modelData

            text: modelData
        }
    }
}
