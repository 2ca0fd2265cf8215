import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// A buttons board: plays its buttons in play mode, edits them in edit mode.
// Every change goes through boardsFormHandler; tiles follow the handler's
// signals, which the boards screen hands to tileAt(position).
ButtonsBoardForm {
    id: buttonsBoard

    // A drag in progress: the visual index where it started, the dragged
    // tile's current visual index, and whether the mouse was let go.
    property var firstItem: undefined
    property int dragIndex: -1
    property bool lastItem: false

    property alias addMenu: addMenu
    property alias boardMenu: boardMenu
    property alias buttonMenu: buttonMenu
    property alias fadeInField: fadeInField
    property alias fadeOutField: fadeOutField
    property alias maxItemsField: maxItemsField
    property alias soloEntry: soloEntry
    property alias radioEntry: radioEntry
    property alias chaseEntry: chaseEntry
    property alias fileRequester: fileRequester
    property alias channelRequester: channelRequester
    property alias pagesRequester: pagesRequester
    property alias targetPagesRequester: targetPagesRequester
    property alias targetBoardsRequester: targetBoardsRequester
    property alias renameRequester: renameRequester
    property alias deleteBoardRequester: deleteBoardRequester
    property alias deleteButtonRequester: deleteButtonRequester
    property alias colorDialog: colorDialog

    editMode: boardsMain.editProject.checked
    lastBoard: buttonsBoard.board >= boardsCount(parent ? parent.children : []) - 1

    // The board items among a grid's children (being-destroyed ones are
    // gone from it at the next turn).
    function boardsCount(children) {
        let n = 0;
        for (let i = 0; i < children.length; ++i) {
            if (children[i].tileAt !== undefined)
                ++n;
        }
        return n;
    }

    function markUnsaved() {
        boardsMain.saveProject.toBeSaved = true;
    }

    // The child window's board that shows this same board, when that window
    // is the active one and shows the main screen's page.
    function childTwin() {
        // The child window is a transient of the main window and reads as
        // active together with it; only the window holding the keyboard
        // has an item with active focus.
        if (!boardsMain.childWindow.active || boardsMain.childWindow.activeFocusItem === null || boardsMain.boardsChild.pagesList.currentIndex !== boardsMain.pagesList.currentIndex)
            return null;
        const twin = boardsMain.boardsChild.boardsItems[buttonsBoard.board];
        return twin && twin !== buttonsBoard ? twin : null;
    }

    function refreshModel() {
        model = boardsFormHandler.getButtonsList(page, buttonsBoard.board);
        const twin = childTwin();
        if (twin)
            twin.model = model;
    }

    // The tile of the button at `position`, null past the tiles.
    function tileAt(position) {
        const cells = grid.contentItem.children;
        for (let i = 0; i < cells.length; ++i) {
            if (cells[i].tile && cells[i].index === position)
                return cells[i].tile;
        }
        return null;
    }

    // ---- Mouse on the tiles ----
    onTilePressed: (tile, mouse) => {
        if (mouse.button !== Qt.LeftButton)
            return;
        if (editMode) {
            tile.memoMouseX = Math.floor(mouse.x);
            tile.memoMouseY = Math.floor(mouse.y);
        } else if (tile.record.flash) {
            boardsFormHandler.pressButton(tile.record.id);
        }
    }
    onTileReleased: (tile, mouse) => {
        if (mouse.button !== Qt.LeftButton)
            return;
        if (editMode) {
            if (firstItem !== undefined)
                lastItem = true;
            return;
        }
        if (tile.record.flash) {
            boardsFormHandler.releaseButton(tile.record.id);
            return;
        }
        if (mouse.x < 0 || mouse.y < 0 || mouse.x >= tile.width || mouse.y >= tile.height)
            return;
        if (tile.state === "pressed")
            boardsFormHandler.releaseButton(tile.record.id);
        else
            boardsFormHandler.pressButton(tile.record.id);
    }
    onTileClicked: (tile, mouse) => {
        if (!editMode)
            return;
        if (mouse.button === Qt.RightButton) {
            openButtonMenu(tile, false);
            return;
        }
        if (Math.floor(mouse.x) === tile.memoMouseX && Math.floor(mouse.y) === tile.memoMouseY)
            boardsFormHandler.selectItem(tile.record.id, !tile.selected);
    }
    onTilePressAndHold: (tile, mouse) => {
        if (editMode)
            openButtonMenu(tile, false);
    }
    onTileMenu: tile => openButtonMenu(tile, true)

    onSliderMoved: (tile, slider, value) => {
        const id = tile.record.id;
        if (slider === 0)
            boardsFormHandler.setButtonFaderValue(id, value);
        else if (slider === 1)
            boardsFormHandler.setButtonSpeedValue(id, value);
        else
            boardsFormHandler.setButtonShiftValue(id, value);
        markUnsaved();
    }

    // ---- Reordering ----
    onCellEntered: visualIndex => {
        dragIndex = visualIndex;
        if (firstItem === undefined)
            firstItem = visualIndex;
    }
    onCellExited: visualIndex => {
        if (!lastItem || firstItem === undefined)
            return;
        boardsFormHandler.moveItem(page, buttonsBoard.board, firstItem, dragIndex);
        firstItem = undefined;
        lastItem = false;
        dragIndex = -1;
        markUnsaved();
        // The cells are rebuilt once the drop has been handled.
        Qt.callLater(buttonsBoard.refreshModel);
    }

    // ---- Tool bar ----
    moveLeft.onClicked: {
        boardsFormHandler.moveBoardDown(page, buttonsBoard.board);
        boardsMain.refreshBoards();
        markUnsaved();
    }
    moveRight.onClicked: {
        boardsFormHandler.moveBoardUp(page, buttonsBoard.board);
        boardsMain.refreshBoards();
        markUnsaved();
    }
    menu.onClicked: boardMenu.popup(menu, 0, menu.height)
    addBoardButton.onClicked: {
        if (boardsMain.addBoardMenu)
            boardsMain.addBoardMenu.popup(addBoardButton, 0, addBoardButton.height);
    }
    addButton.onClicked: addMenu.popup(addButton, 0, 0)

    // ---- Add-button menu ----
    function askGeneratorButtons() {
        fileRequester.mode = "generator";
        fileRequester.title = qsTr("Choose a Generator project");
        fileRequester.allowMultiSelection = true;
        fileRequester.path = generatorFormHandler.getPathProjects();
        fileRequester.filesList.cacheBuffer = 4800;
        fileRequester.open();
    }

    function addGeneratorButtons(names) {
        for (const name of names)
            boardsFormHandler.addGeneratorButton(page, buttonsBoard.board, name);
        refreshModel();
        markUnsaved();
    }

    function askGeneratorPresets() {
        fileRequester.mode = "presets";
        fileRequester.title = qsTr("Choose a Generator project");
        fileRequester.allowMultiSelection = false;
        fileRequester.path = generatorFormHandler.getPathProjects();
        fileRequester.open();
    }

    // The channel choice of "Add Generator presets": unselected channels
    // are hidden entries, so the first shown channel is the default.
    function askPresetsChannel(project) {
        channelRequester.project = project;
        const channels = boardsFormHandler.getGeneratorChannelsList(project);
        channelRequester.comboBox.model = channels;
        channelRequester.comboBox.currentIndex = firstShown(channels);
        channelRequester.open();
    }

    // The first entry that is not hidden (not empty), -1 for none.
    function firstShown(names) {
        for (let i = 0; i < names.length; ++i) {
            if (names[i] !== "")
                return i;
        }
        return -1;
    }

    function addGeneratorPresets(project, channel) {
        if (channel < 0)
            return;
        boardsFormHandler.addGeneratorPresetButtons(page, buttonsBoard.board, project, channel);
        refreshModel();
        markUnsaved();
    }

    function addMacro() {
        boardsFormHandler.addMacroButton(page, buttonsBoard.board);
        refreshModel();
        markUnsaved();
    }

    function askTimeLineButton() {
        fileRequester.mode = "timeline";
        fileRequester.title = qsTr("Choose a TimeLine project");
        fileRequester.allowMultiSelection = false;
        fileRequester.path = timeLineFormHandler.getPathProjects();
        fileRequester.open();
    }

    function addTimeLine(name) {
        boardsFormHandler.addTimeLineButton(page, buttonsBoard.board, name);
        refreshModel();
        markUnsaved();
    }

    // ---- Board menu ----
    function rename(text) {
        boardsFormHandler.renameBoard(page, buttonsBoard.board, text);
        name = text;
        markUnsaved();
    }

    // The value of a board field, once its editing finished: stored here,
    // in the handler and in the child window's same board.
    function commitField(field, property, setter) {
        const value = Number(field.text);
        buttonsBoard[property] = value;
        boardsFormHandler[setter](page, buttonsBoard.board, value);
        const twin = childTwin();
        if (twin)
            twin[property] = value;
        field.focus = false;
        markUnsaved();
    }

    function changePage(index) {
        if (index < 0)
            return;
        boardsFormHandler.changeBoardPage(page, buttonsBoard.board, index);
        boardsMain.refreshBoards();
        markUnsaved();
    }

    function deleteBoard() {
        boardsFormHandler.delBoard(page, buttonsBoard.board);
        boardsMain.refreshBoards();
        markUnsaved();
    }

    // ---- Button menu ----
    function openButtonMenu(tile, atButton) {
        buttonMenu.record = tile.record;
        if (atButton)
            buttonMenu.popup(tile.menuButton, 0, tile.menuButton.height);
        else
            buttonMenu.popup(tile, tile.width / 2, tile.height / 2);
    }

    // The button an entry acts on, alone in the selection.
    function selectOnly(record) {
        boardsFormHandler.unselectItems();
        boardsFormHandler.selectItem(record.id, true);
    }

    function openSettings(record) {
        selectOnly(record);
        return mainWindow.openDialog(record.type === 1 ? "qrc:/Forms/Boards/ButtonsSettings.qml" : "qrc:/Forms/Boards/OthersSettings.qml", {
                "buttonData": record,
                "buttonsBoard": buttonsBoard,
                "saveProject": boardsMain.saveProject
            });
    }

    function setButtonsColor(color) {
        boardsFormHandler.setItemsColor(color);
        boardsFormHandler.unselectItems();
        boardsMain.refreshBoards();
        markUnsaved();
    }

    function editInGenerator(record) {
        twoDView.unselectAll();
        // An unsaved generator project is asked about first; the answer
        // comes back here.
        if (generatorMain.askForSave(() => buttonsBoard.editInGenerator(record)))
            return;
        generatorMain.projectOpen(record.path);
        drawerMenu.listView.currentIndex = 4;
        stackLayout.currentIndex = 4;
    }

    function addSelectedButtons(record) {
        boardsFormHandler.updateMacroButton(record.id);
        boardsFormHandler.unselectItems();
        markUnsaved();
    }

    function openLinkedButtons(record) {
        selectOnly(record);
        return mainWindow.openDialog("qrc:/Forms/Boards/BoardsLinkedButtons.qml", {
                "itemId": record.id
            });
    }

    function openTriggers(record) {
        selectOnly(record);
        return mainWindow.openDialog("qrc:/Forms/Boards/BoardsTriggers.qml", {
                "itemData": record,
                "itemsBoard": buttonsBoard,
                "saveProject": boardsMain.saveProject
            });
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

    function changeBoard(record, pageIndex, boardIndex) {
        if (pageIndex < 0 || boardIndex < 0)
            return;
        boardsFormHandler.moveItemToPageBoard(record.id, pageIndex, boardIndex);
        boardsMain.refreshBoards();
        markUnsaved();
    }

    function askDeleteButton(record) {
        selectOnly(record);
        deleteButtonRequester.record = record;
        deleteButtonRequester.open();
    }

    function deleteButton(record) {
        boardsFormHandler.delButton(record.id);
        refreshModel();
        markUnsaved();
    }

    AutoSizingMenu {
        id: addMenu

        MenuItem {
            text: qsTr("Add Generator button")
            icon.source: "qrc:/GFX/Boards/button"
            onTriggered: buttonsBoard.askGeneratorButtons()
        }
        MenuItem {
            text: qsTr("Add Generator presets")
            icon.source: "qrc:/GFX/Boards/preset"
            onTriggered: buttonsBoard.askGeneratorPresets()
        }
        MenuItem {
            text: qsTr("Add Macro button")
            icon.source: "qrc:/GFX/Boards/macro"
            onTriggered: buttonsBoard.addMacro()
        }
        MenuItem {
            text: qsTr("Add TimeLine button")
            icon.source: "qrc:/GFX/Icons/timeline"
            onTriggered: buttonsBoard.askTimeLineButton()
        }
    }

    AutoSizingMenu {
        id: boardMenu

        onAboutToShow: {
            fadeInField.text = buttonsBoard.fadeInTime;
            fadeOutField.text = buttonsBoard.fadeOutTime;
            maxItemsField.text = buttonsBoard.maxItemsInLine;
        }

        MenuItem {
            text: qsTr("Add button")
            icon.source: "qrc:/GFX/Icons/add"
            onTriggered: addMenu.popup(buttonsBoard.menu, 0, buttonsBoard.menu.height)
        }
        MenuItem {
            text: qsTr("Rename board")
            icon.source: "qrc:/GFX/Icons/edit"
            onTriggered: renameRequester.open()
        }
        FieldRow {
            label: qsTr("Fade-in time (ms)")

            TextField {
                id: fadeInField

                Layout.preferredWidth: 70
                horizontalAlignment: TextInput.AlignHCenter
                selectByMouse: true
                validator: IntValidator {
                    bottom: 100
                    top: 5000
                }
                onEditingFinished: buttonsBoard.commitField(fadeInField, "fadeInTime", "setBoardFadeInTime")
            }
        }
        FieldRow {
            label: qsTr("Fade-out time (ms)")

            TextField {
                id: fadeOutField

                Layout.preferredWidth: 70
                horizontalAlignment: TextInput.AlignHCenter
                selectByMouse: true
                validator: IntValidator {
                    bottom: 100
                    top: 5000
                }
                onEditingFinished: buttonsBoard.commitField(fadeOutField, "fadeOutTime", "setBoardFadeOutTime")
            }
        }
        FieldRow {
            label: qsTr("Max buttons per column")

            TextField {
                id: maxItemsField

                Layout.preferredWidth: 50
                horizontalAlignment: TextInput.AlignHCenter
                selectByMouse: true
                validator: IntValidator {
                    bottom: 1
                    top: 20
                }
                onEditingFinished: buttonsBoard.commitField(maxItemsField, "maxItemsInLine", "setBoardMaxItemsInLine")
            }
        }
        MenuItem {
            text: qsTr("Change page")
            icon.source: "qrc:/GFX/Boards/change_page"
            onTriggered: pagesRequester.open()
        }
        MenuSeparator {
        }
        MenuItem {
            id: soloEntry

            text: qsTr("Solo buttons")
            checkable: true
            checked: buttonsBoard.solo
            onToggled: {
                boardsFormHandler.setBoardSolo(page, buttonsBoard.board, checked);
                buttonsBoard.markUnsaved();
            }
        }
        MenuItem {
            id: radioEntry

            text: qsTr("Radio buttons")
            checkable: true
            checked: buttonsBoard.radio
            onToggled: {
                boardsFormHandler.setBoardRadio(page, buttonsBoard.board, checked);
                buttonsBoard.markUnsaved();
            }
        }
        MenuItem {
            id: chaseEntry

            text: qsTr("Chase play")
            checkable: true
            checked: buttonsBoard.chase
            onToggled: {
                boardsFormHandler.setBoardChase(page, buttonsBoard.board, checked);
                buttonsBoard.markUnsaved();
            }
        }
        MenuSeparator {
        }
        MenuItem {
            text: qsTr("Delete board")
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: deleteBoardRequester.open()
        }
    }

    AutoSizingMenu {
        id: buttonMenu

        // The record of the button the menu was opened for.
        property var record: ({})
        readonly property int buttonType: record.type === undefined ? -1 : record.type
        property alias settingsEntry: settingsEntry
        property alias multiSelection: multiSelection
        property alias editInGeneratorEntry: editInGeneratorEntry
        property alias addSelectedEntry: addSelectedEntry
        property alias linkedEntry: linkedEntry
        property alias triggersEntry: triggersEntry
        property alias changeBoardEntry: changeBoardEntry
        property alias deleteEntry: deleteEntry

        MenuItem {
            id: settingsEntry

            text: qsTr("Button settings")
            icon.source: "qrc:/GFX/Icons/preferences"
            onTriggered: buttonsBoard.openSettings(buttonMenu.record)
        }
        AutoSizingMenu {
            id: multiSelection

            title: "Multi-selection"

            MenuItem {
                text: qsTr("Set buttons color")
                icon.source: "qrc:/GFX/Icons/color"
                onTriggered: colorDialog.open()
            }
            MenuItem {
                text: qsTr("Reset buttons color")
                icon.source: "qrc:/GFX/Icons/no"
                onTriggered: buttonsBoard.setButtonsColor("")
            }
        }
        MenuItem {
            id: editInGeneratorEntry

            // Live-only mode keeps the generator screen closed.
            property bool shown: buttonMenu.buttonType === 1 && !settings.showOnlyLive

            visible: shown
            height: shown ? implicitHeight : 0
            text: qsTr("Edit in Generator")
            icon.source: "qrc:/GFX/Icons/generator"
            onTriggered: buttonsBoard.editInGenerator(buttonMenu.record)
        }
        MenuItem {
            id: addSelectedEntry

            property bool shown: buttonMenu.buttonType === 0

            visible: shown
            height: shown ? implicitHeight : 0
            text: qsTr("Add selected buttons")
            icon.source: "qrc:/GFX/Icons/update"
            onTriggered: buttonsBoard.addSelectedButtons(buttonMenu.record)
        }
        MenuItem {
            id: linkedEntry

            property bool shown: buttonMenu.buttonType === 0

            visible: shown
            height: shown ? implicitHeight : 0
            text: qsTr("Linked buttons")
            icon.source: "qrc:/GFX/Icons/show"
            onTriggered: buttonsBoard.openLinkedButtons(buttonMenu.record)
        }
        MenuItem {
            id: triggersEntry

            text: qsTr("Triggers")
            icon.source: "qrc:/GFX/Boards/trigger"
            onTriggered: buttonsBoard.openTriggers(buttonMenu.record)
        }
        MenuItem {
            id: changeBoardEntry

            text: qsTr("Change board")
            icon.source: "qrc:/GFX/Icons/move"
            onTriggered: buttonsBoard.askChangeBoard(buttonMenu.record)
        }
        MenuSeparator {
        }
        MenuItem {
            id: deleteEntry

            text: qsTr("Delete button")
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: buttonsBoard.askDeleteButton(buttonMenu.record)
        }
    }

    FileRequester {
        id: fileRequester

        // "generator", "presets" or "timeline": what the chosen files add.
        property string mode: ""

        onAccepted: {
            if (mode === "generator")
                buttonsBoard.addGeneratorButtons(fileNames);
            else if (mode === "presets")
                buttonsBoard.askPresetsChannel(fileName);
            else if (mode === "timeline")
                buttonsBoard.addTimeLine(fileName);
        }
    }

    ListRequester {
        id: channelRequester

        property string project: ""

        parent: buttonsBoard.parent
        title: qsTr("Generator channel")
        text: qsTr("Please select the Generator channel")
        comboBox.delegate: ItemDelegate {
            required property int index
            required property string modelData

            width: ListView.view ? ListView.view.width : implicitWidth
            visible: modelData !== ""
            height: visible ? implicitHeight : 0
            text: modelData
            highlighted: channelRequester.comboBox.highlightedIndex === index
        }
        onAccepted: buttonsBoard.addGeneratorPresets(project, comboBox.currentIndex)
    }

    ListRequester {
        id: pagesRequester

        parent: buttonsBoard.parent
        title: qsTr("Pages list")
        text: qsTr("Please select a page")
        onOpened: comboBox.model = boardsFormHandler.getPagesList()
        onAccepted: buttonsBoard.changePage(comboBox.currentIndex)
    }

    ListRequester {
        id: targetPagesRequester

        property var record: ({})

        parent: buttonsBoard.parent
        title: qsTr("Pages list")
        text: qsTr("Please select a page")
        onOpened: comboBox.model = boardsFormHandler.getPagesList()
        onAccepted: buttonsBoard.askTargetBoard(record, comboBox.currentIndex)
    }

    ListRequester {
        id: targetBoardsRequester

        property var record: ({})
        property int targetPage: -1

        parent: buttonsBoard.parent
        title: qsTr("Boards list")
        text: qsTr("Please select a board")
        onOpened: comboBox.model = boardsFormHandler.getBoardsNameList(targetPage)
        onAccepted: buttonsBoard.changeBoard(record, targetPage, comboBox.currentIndex)
    }

    InputRequester {
        id: renameRequester

        parent: buttonsBoard.parent
        title: qsTr("Board name")
        text: qsTr("Please enter the new board name")
        onOpened: string = buttonsBoard.name
        onAccepted: buttonsBoard.rename(string)
    }

    MessageRequester {
        id: deleteBoardRequester

        parent: buttonsBoard.parent
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this board <b>and all his buttons</b> ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: buttonsBoard.deleteBoard()
    }

    MessageRequester {
        id: deleteButtonRequester

        property var record: ({})

        parent: buttonsBoard.parent
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this button ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: buttonsBoard.deleteButton(record)
    }

    ColorDialog {
        id: colorDialog

        title: qsTr("Please choose a color for the buttons")
        onAccepted: buttonsBoard.setButtonsColor(color)
    }
}
