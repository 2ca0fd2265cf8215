import QtQuick
import "qrc:/BaseControls"

// The triggers of one board item. Every change is written at once; Close
// only reloads the opener's board after a key change.
BoardsTriggersForm {
    id: triggers

    property var itemData: ({})
    // The opener's board, or a record with type -1 for an item of no board.
    property var itemsBoard: null
    property var saveProject: null
    property bool modif: false

    onItemDataChanged: {
        const data = itemData || {};
        if (data.id === undefined)
            return;
        for (const page of [keyPage, midiInPage, midiOutPage]) {
            page.itemId = data.id;
            page.saveProject = saveProject;
        }
        // Faders have no key.
        const hasKey = data.key !== undefined;
        keyTab.enabled = hasKey;
        keyPage.enabled = hasKey;
        if (hasKey)
            keyPage.show(data.key);
        midiInPage.reload();
        midiOutPage.reload();
    }
    onSaveProjectChanged: {
        for (const page of [keyPage, midiInPage, midiOutPage])
            page.saveProject = saveProject;
    }

    // The boards' records carry the key: a key change reloads the board (a
    // buttons, colours or spots board; null once the page was rebuilt).
    function closeDialog() {
        busyIndicatorPopup.close();
        const board = itemsBoard;
        if (!modif || !board)
            return;
        const lists = {
            "0": "getButtonsList",
            "2": "getColorsList",
            "3": "getSpotsList"
        };
        const list = lists[String(board.type)];
        if (list === undefined)
            return;
        if (typeof board.refreshModel === "function")
            board.refreshModel();
        else
            board.model = boardsFormHandler[list](board.page, board.board);
    }

    keyPage.onKeyEdited: modif = true
    onClosed: closeDialog()
}
