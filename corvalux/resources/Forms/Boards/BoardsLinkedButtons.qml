import QtQuick
import "qrc:/BaseControls"

// The items linked to a macro button or a speed fader, removed one by one.
BoardsLinkedButtonsForm {
    id: linkedButtons

    property string itemId: ""

    // The first row becomes current, so delete works without a choice.
    function reload() {
        const entries = boardsFormHandler.getItemLinkedList(itemId);
        linkedList.model = entries;
        linkedList.currentIndex = entries.length > 0 ? 0 : -1;
    }

    function deleteCurrent() {
        if (linkedList.currentIndex < 0)
            return;
        boardsFormHandler.delItemLinkedButton(itemId, linkedList.currentIndex);
        reload();
        boardsMain.saveProject.toBeSaved = true;
    }

    onItemIdChanged: reload()
    deleteButton.onClicked: deleteCurrent()
}
