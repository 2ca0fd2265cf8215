import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// A colours board: while it is on, the handler writes its current colour
// (the picker's, or the pressed button's) into its group's colour channels.
// The picker looks active exactly while no colour button is pressed.
ColorsBoardForm {
    id: colorsBoard

    property alias groupRequester: groupRequester
    property alias deleteButtonRequester: deleteButtonRequester

    // Opens the group requester; its Ok links the chosen group.
    function setLinkedGroup() {
        groupRequester.open();
    }

    function linkGroup(name) {
        if (name === undefined || name === "")
            return;
        boardsFormHandler.setBoardGroup(page, colorsBoard.board, name);
        group = name;
        markUnsaved();
    }

    function addColor() {
        boardsFormHandler.addColor(page, colorsBoard.board);
        refreshModel();
        markUnsaved();
    }

    function addItem() {
        addColor();
    }

    function memorizeColor(record) {
        boardsFormHandler.setItemColor(record.id, colorPicker.rgb);
        refreshModel();
        markUnsaved();
    }

    function askDeleteButton(record) {
        deleteButtonRequester.record = record;
        deleteButtonRequester.open();
    }

    function deleteButton(record) {
        boardsFormHandler.delColor(record.id);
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
            boardsFormHandler.releaseColor(record.id);
        else
            boardsFormHandler.pressColor(record.id);
    }

    // The picker looks active while no button is pressed.
    function cellState(tile) {
        if (pickerBorder)
            pickerBorder.state = tile.state === "pressed" ? "" : "pressed";
    }

    onSwitchToggled: on => {
        boardsFormHandler.enableBoardColor(page, colorsBoard.board, on);
        activated = on;
        boardSwitch.checked = Qt.binding(() => colorsBoard.activated);
    }
    onPickerColorChanged: value => boardsFormHandler.setBoardColor(page, colorsBoard.board, value)
    onCellStateChanged: tile => cellState(tile)

    selectGroupEntry.onTriggered: setLinkedGroup()
    addColorEntry.onTriggered: addColor()
    buttonTriggersEntry.onTriggered: openTriggers(buttonMenu.buttonData)
    deleteButtonEntry.onTriggered: askDeleteButton(buttonMenu.buttonData)
    memorizeEntry.onTriggered: memorizeColor(buttonMenu.buttonData)

    // The board's own entries head the frame's board menu.
    Component.onCompleted: {
        // Cells made before the picker show their state now.
        for (let i = 0; i < count; ++i) {
            const tile = tileAt(i);
            if (tile && tile.state === "pressed")
                cellState(tile);
        }
        boardMenu.insertItem(0, selectGroupEntry);
        boardMenu.insertItem(1, addColorEntry);
    }

    ListRequester {
        id: groupRequester

        parent: colorsBoard.parent
        title: qsTr("Groups list")
        text: qsTr("Please select a group")
        onOpened: comboBox.model = groupsFormHandler.getGroupsList()
        onAccepted: colorsBoard.linkGroup(comboBox.currentText)
    }

    MessageRequester {
        id: deleteButtonRequester

        property var record: ({})

        parent: colorsBoard.parent
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this button ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: colorsBoard.deleteButton(record)
    }
}
