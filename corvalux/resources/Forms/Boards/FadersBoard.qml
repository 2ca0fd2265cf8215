import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// A faders board: each move of a fader goes at once to the handler, which
// reports it back through the screen to the fader's control. Its menus open
// in edit mode only; its controls work outside it only.
FadersBoardForm {
    id: fadersBoard

    property alias targetPagesRequester: targetPagesRequester
    property alias targetBoardsRequester: targetBoardsRequester
    property alias deleteFaderRequester: deleteFaderRequester
    property alias colorDialog: colorDialog

    function fader_onValueChanged(record, value) {
        boardsFormHandler.setFaderValue(record.id, value);
        markUnsaved();
    }

    // The grid's round add button.
    function addItem() {
        addFaderMenu.popup(addButton, 0, 0);
    }

    function addFader(kind) {
        if (kind === 0)
            boardsFormHandler.addDimmerFader(page, fadersBoard.board);
        else if (kind === 1)
            boardsFormHandler.addSpeedFader(page, fadersBoard.board);
        else
            boardsFormHandler.addChannelFader(page, fadersBoard.board);
        refreshModel();
        markUnsaved();
    }

    function openItemMenu(item, record) {
        if (!editMode)
            return;
        faderMenu.faderData = record;
        faderMenu.popup(item, item.width / 2, item.height / 2);
    }

    // The fader an entry acts on, alone in the selection.
    function selectOnly(record) {
        boardsFormHandler.unselectItems();
        boardsFormHandler.selectItem(record.id, true);
    }

    function openSettings(record) {
        selectOnly(record);
        return mainWindow.openDialog("qrc:/Forms/Boards/FadersSettings.qml", {
                "faderData": record,
                "fadersBoard": fadersBoard,
                "saveProject": boardsMain.saveProject
            });
    }

    function openChannels(record) {
        selectOnly(record);
        return mainWindow.openDialog("qrc:/Forms/Boards/FadersChannels.qml", {
                "itemId": record.id,
                "saveProject": boardsMain.saveProject
            });
    }

    function addSelectedButtons(record) {
        boardsFormHandler.updateSpeedFader(record.id);
        boardsFormHandler.unselectItems();
        markUnsaved();
    }

    function openLinkedButtons(record) {
        selectOnly(record);
        return mainWindow.openDialog("qrc:/Forms/Boards/BoardsLinkedButtons.qml", {
                "itemId": record.id
            });
    }

    function setControl(record, control) {
        boardsFormHandler.setFaderControl(record.id, control);
        refreshModel();
        markUnsaved();
    }

    // "" gives the selected items their kind's colour again.
    function setFadersColor(color) {
        boardsFormHandler.setItemsColor(color);
        boardsFormHandler.unselectItems();
        boardsMain.refreshBoards();
        markUnsaved();
    }

    function askChangeBoard(record) {
        selectOnly(record);
        targetPagesRequester.record = record;
        targetPagesRequester.open();
    }

    function askTargetBoard(record, pageIndex) {
        if (pageIndex < 0)
            return;
        targetBoardsRequester.record = record;
        targetBoardsRequester.targetPage = pageIndex;
        targetBoardsRequester.open();
    }

    // A page without boards gives no board to move to: nothing happens.
    function changeBoard(record, pageIndex, boardIndex) {
        if (pageIndex < 0 || boardIndex < 0)
            return;
        boardsFormHandler.moveItemToPageBoard(record.id, pageIndex, boardIndex);
        boardsMain.refreshBoards();
        markUnsaved();
    }

    function askDeleteFader(record) {
        selectOnly(record);
        deleteFaderRequester.record = record;
        deleteFaderRequester.open();
    }

    function deleteFader(record) {
        boardsFormHandler.delFader(record.id);
        refreshModel();
        markUnsaved();
    }

    onControlMoved: (record, value) => fader_onValueChanged(record, value)

    addFaderEntry.onTriggered: addFaderMenu.popup(menu, 0, menu.height)
    addDimmerEntry.onTriggered: addFader(0)
    addSpeedEntry.onTriggered: addFader(1)
    addChannelEntry.onTriggered: addFader(2)

    settingsEntry.onTriggered: openSettings(faderMenu.faderData)
    setColorEntry.onTriggered: colorDialog.open()
    resetColorEntry.onTriggered: setFadersColor("")
    channelsEntry.onTriggered: openChannels(faderMenu.faderData)
    addSelectedEntry.onTriggered: addSelectedButtons(faderMenu.faderData)
    linkedEntry.onTriggered: openLinkedButtons(faderMenu.faderData)
    faderTriggersEntry.onTriggered: openTriggers(faderMenu.faderData)
    sliderEntry.onTriggered: setControl(faderMenu.faderData, 0)
    tumblerEntry.onTriggered: setControl(faderMenu.faderData, 1)
    changeBoardEntry.onTriggered: askChangeBoard(faderMenu.faderData)
    deleteFaderEntry.onTriggered: askDeleteFader(faderMenu.faderData)

    // "Add fader" heads the frame's board menu.
    Component.onCompleted: boardMenu.insertItem(0, addFaderEntry)

    ListRequester {
        id: targetPagesRequester

        property var record: ({})

        parent: fadersBoard.parent
        title: qsTr("Pages list")
        text: qsTr("Please select a page")
        onOpened: comboBox.model = boardsFormHandler.getPagesList()
        onAccepted: fadersBoard.askTargetBoard(record, comboBox.currentIndex)
    }

    ListRequester {
        id: targetBoardsRequester

        property var record: ({})
        property int targetPage: -1

        parent: fadersBoard.parent
        title: qsTr("Boards list")
        text: qsTr("Please select a board")
        onOpened: comboBox.model = boardsFormHandler.getBoardsNameList(targetPage)
        onAccepted: fadersBoard.changeBoard(record, targetPage, comboBox.currentIndex)
    }

    MessageRequester {
        id: deleteFaderRequester

        property var record: ({})

        parent: fadersBoard.parent
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this fader ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: fadersBoard.deleteFader(record)
    }

    ColorDialog {
        id: colorDialog

        title: qsTr("Please choose a color for the faders")
        onAccepted: fadersBoard.setFadersColor(color)
    }
}
