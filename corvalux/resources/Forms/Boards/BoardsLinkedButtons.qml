import QtQuick
import QtQuick.Controls

// The items a MACRO button is linked to.
Dialog {
    id: dialog

    // The MACRO button's id, as the board sets it.
    property string itemId: ""

    anchors.centerIn: parent
    modal: true
    title: qsTr("Linked buttons")
    standardButtons: Dialog.Close

    ListView {
        implicitWidth: 300
        implicitHeight: 200
        model: dialog.itemId === "" ? [] : boardsFormHandler.getItemLinkedList(dialog.itemId)
        delegate: Label {
            required property string modelData

            text: modelData
        }
    }
}
