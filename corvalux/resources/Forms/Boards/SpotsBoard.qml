import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// A spots board: while it is on, the handler aims its fixture at the board's
// current position (the pad's, or the pressed button's). The fixture is
// picked on the 2D plan.
SpotsBoardForm {
    id: spotsBoard

    property alias nameRequester: nameRequester
    property alias deleteButtonRequester: deleteButtonRequester

    // Without a pick of this board under way, opens the plan for one; as the
    // plan's answer, links the picked fixture (none for an empty pick).
    function setLinkedFixture(id) {
        if (twoDView.requestItem !== spotsBoard) {
            twoDView.unselectAll();
            twoDView.requestItem = spotsBoard;
            _2dview.open();
            return;
        }
        fixture = boardsFormHandler.setBoardFixture(page, spotsBoard.board, id === undefined ? "" : String(id));
        markUnsaved();
    }

    function addSpot() {
        boardsFormHandler.addSpot(page, spotsBoard.board);
        refreshModel();
        markUnsaved();
    }

    function addItem() {
        addSpot();
    }

    function askName(record) {
        nameRequester.buttonData = record;
        nameRequester.open();
    }

    function renameButton(record, text) {
        boardsFormHandler.setItemName(record.id, text);
        refreshModel();
        markUnsaved();
    }

    // The position is stored, shown and marked at once, whatever the
    // requester's answer: a stale record would move the pad's cursor back.
    function memorizePosition(record) {
        boardsFormHandler.setSpotPanTilt(record.id, panTiltPicker.pan, panTiltPicker.tilt);
        refreshModel();
        markUnsaved();
        askName(record);
    }

    function askDeleteButton(record) {
        deleteButtonRequester.record = record;
        deleteButtonRequester.open();
    }

    function deleteButton(record) {
        boardsFormHandler.delSpot(record.id);
        refreshModel();
        markUnsaved();
    }

    function openItemMenu(item, record) {
        buttonMenu.buttonData = record;
        buttonMenu.popup(item, item.width / 2, item.height / 2);
    }

    // The buttons' menu opens in both modes; a click plays outside edit mode.
    function mouseArea_onPressAndHold(position, item, mouse, record) {
        openItemMenu(item, record);
    }

    function mouseArea_onClicked(position, item, mouse, record, area) {
        if (mouse.button === Qt.RightButton) {
            openItemMenu(item, record);
            return;
        }
        if (editMode) {
            if (Math.floor(mouse.x) === item.memoMouseX && Math.floor(mouse.y) === item.memoMouseY)
                boardsFormHandler.selectItem(record.id, !item.selected);
            return;
        }
        if (mouse.x < 0 || mouse.y < 0 || mouse.x >= item.width || mouse.y >= item.height)
            return;
        if (item.state === "pressed")
            boardsFormHandler.releaseSpot(record.id);
        else
            boardsFormHandler.pressSpot(record.id);
    }

    // A pressed button shows its position on the pad, which sends nothing;
    // the pad looks active while no button is pressed.
    function cellState(tile) {
        if (!pickerBorder)
            return;
        if (tile.state === "pressed") {
            pickerBorder.state = "";
            panTiltPicker.pan = tile.record.pan;
            panTiltPicker.tilt = tile.record.tilt;
        } else {
            pickerBorder.state = "pressed";
        }
    }

    onSwitchToggled: on => {
        boardsFormHandler.enableBoardSpot(page, spotsBoard.board, on);
        activated = on;
        boardSwitch.checked = Qt.binding(() => spotsBoard.activated);
    }
    onPadMoved: boardsFormHandler.setBoardSpot(page, spotsBoard.board, panTiltPicker.pan, panTiltPicker.tilt)
    onCellStateChanged: tile => cellState(tile)

    selectFixtureEntry.onTriggered: setLinkedFixture()
    addSpotEntry.onTriggered: addSpot()
    buttonTriggersEntry.onTriggered: openTriggers(buttonMenu.buttonData)
    deleteButtonEntry.onTriggered: askDeleteButton(buttonMenu.buttonData)
    memorizeEntry.onTriggered: memorizePosition(buttonMenu.buttonData)
    renameEntry.onTriggered: askName(buttonMenu.buttonData)

    // The board's own entries head the frame's board menu.
    Component.onCompleted: {
        // Cells made before the pad show their state now.
        for (let i = 0; i < count; ++i) {
            const tile = tileAt(i);
            if (tile && tile.state === "pressed")
                cellState(tile);
        }
        boardMenu.insertItem(0, selectFixtureEntry);
        boardMenu.insertItem(1, addSpotEntry);
    }

    InputRequester {
        id: nameRequester

        // The record of the button being named.
        property var buttonData: ({})

        parent: spotsBoard.parent
        title: qsTr("Button name")
        text: qsTr("Please enter the new button name")
        onOpened: string = buttonData.name !== undefined ? buttonData.name : ""
        onAccepted: spotsBoard.renameButton(buttonData, string)
    }

    MessageRequester {
        id: deleteButtonRequester

        property var record: ({})

        parent: spotsBoard.parent
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this button ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: spotsBoard.deleteButton(record)
    }
}
