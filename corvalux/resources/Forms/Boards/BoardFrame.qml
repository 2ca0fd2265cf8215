import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQml.Models
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The frame the faders, colours and spots boards share: the header bar, the
// grid of item cells (reordered by drag and drop in edit mode), the
// edit-mode selection, the common board menu entries and the item entry
// "Triggers". A kind puts its own controls in `controls`, its cell content
// in `cellContent`, and answers addItem() and the mouse hooks below.
Pane {
    id: board

    // The board's record, as the screen creates the board.
    property int page: -1
    property int board: -1
    property string name: ""
    property int type: 0
    property bool solo: false
    property bool radio: false
    property bool chase: false
    property int fadeInTime: 0
    property int fadeOutTime: 0
    property int maxItemsInLine: 1
    property var model: []
    property string group: ""
    property color color: "transparent"
    property bool activated: false
    property string fixture: ""
    property int pan: 0
    property int tilt: 0

    property alias grid: grid
    property alias visualModel: visualModel
    property alias nameLabel: nameLabel
    property alias moveLeft: moveLeft
    property alias moveRight: moveRight
    property alias menu: menu
    property alias addBoardButton: addBoardButton
    property alias addButton: addButton
    property alias boardMenu: boardMenu
    property alias itemMenu: itemMenu
    property alias maxItemsField: maxItemsField
    property alias renameRequester: renameRequester
    property alias pagesRequester: pagesRequester
    property alias deleteBoardRequester: deleteBoardRequester
    // The kind's controls once made (null without any).
    readonly property alias controlsItem: controlsLoader.item

    // What a kind adds: controls between the header and the grid, and the
    // content of a cell (given `cellItem` and `record`).
    property Component controls: null
    property Component cellContent: null

    readonly property bool editMode: boardsMain.editProject.checked
    readonly property bool lastBoard: board.board >= boardsCount(parent ? parent.children : []) - 1
    // "faders" or "buttons": what deleting the board takes with it.
    readonly property string itemsWord: type === 1 ? "faders" : "buttons"

    // A stored count below 1 lays out as 1; no items, no cells.
    readonly property int count: model ? model.length : 0
    readonly property int perRow: Math.max(1, maxItemsInLine)
    readonly property int rows: count > 0 ? Math.ceil(count / perRow) : 0
    readonly property int columns: count > 0 ? Math.ceil(count / rows) : 0

    // A drag in progress: the visual index it started at (absent between
    // drags), whether the mouse was let go, the dragged cell's current index.
    property var firstItem: undefined
    property bool lastItem: false
    property int dragIndex: -1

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
        const twin = boardsMain.boardsChild.boardsItems[board.board];
        return twin && twin !== board ? twin : null;
    }

    function itemsList() {
        if (type === 1)
            return boardsFormHandler.getFadersList(page, board.board);
        if (type === 2)
            return boardsFormHandler.getColorsList(page, board.board);
        if (type === 3)
            return boardsFormHandler.getSpotsList(page, board.board);
        return [];
    }

    // Reloads the board's items from the handler, and the child window's
    // same board with them.
    function refreshModel() {
        model = itemsList();
        const twin = childTwin();
        if (twin)
            twin.model = model;
    }

    // The cell of the item at `position` (its `state`, `selected`, `error`,
    // `setSlider`, a fader's `value`); null past the cells.
    function tileAt(position) {
        const cells = grid.contentItem.children;
        for (let i = 0; i < cells.length; ++i) {
            if (cells[i].tile && cells[i].index === position)
                return cells[i].tile;
        }
        return null;
    }

    // ---- Hooks of the kinds ----

    // The grid's round add button.
    function addItem() {
    }

    function dropArea_onEntered(visualIndex) {
        dragIndex = visualIndex;
        if (firstItem === undefined)
            firstItem = visualIndex;
    }

    function dropArea_onExited(visualIndex) {
        if (!lastItem || firstItem === undefined)
            return;
        boardsFormHandler.moveItem(page, board.board, firstItem, dragIndex);
        firstItem = undefined;
        lastItem = false;
        dragIndex = -1;
        markUnsaved();
        // The cells are rebuilt once the drop has been handled.
        Qt.callLater(board.refreshModel);
    }

    function mouseArea_onPressed(position, item, mouse, record, area) {
        if (editMode && mouse.button === Qt.LeftButton) {
            item.memoMouseX = Math.floor(mouse.x);
            item.memoMouseY = Math.floor(mouse.y);
        }
    }

    function mouseArea_onPressAndHold(position, item, mouse, record) {
        if (editMode)
            openItemMenu(item, record);
    }

    function mouseArea_onReleased(position, item, mouse, record, area) {
        if (editMode && firstItem !== undefined)
            lastItem = true;
    }

    function mouseArea_onClicked(position, item, mouse, record, area) {
        if (!editMode)
            return;
        if (mouse.button === Qt.RightButton) {
            openItemMenu(item, record);
            return;
        }
        if (Math.floor(mouse.x) === item.memoMouseX && Math.floor(mouse.y) === item.memoMouseY)
            boardsFormHandler.selectItem(record.id, !item.selected);
    }

    // ---- Menus ----
    function openItemMenu(item, record) {
        itemMenu.record = record;
        itemMenu.popup(item, item.width / 2, item.height / 2);
    }

    function openTriggers(record) {
        boardsFormHandler.unselectItems();
        boardsFormHandler.selectItem(record.id, true);
        return mainWindow.openDialog("qrc:/Forms/Boards/BoardsTriggers.qml", {
                "itemData": record,
                "itemsBoard": board,
                "saveProject": boardsMain.saveProject
            });
    }

    function rename(text) {
        boardsFormHandler.renameBoard(page, board.board, text);
        name = text;
        markUnsaved();
    }

    function commitMaxItems() {
        const value = Number(maxItemsField.text);
        maxItemsInLine = value;
        boardsFormHandler.setBoardMaxItemsInLine(page, board.board, value);
        const twin = childTwin();
        if (twin)
            twin.maxItemsInLine = value;
        maxItemsField.focus = false;
        markUnsaved();
    }

    function changePage(index) {
        if (index < 0)
            return;
        boardsFormHandler.changeBoardPage(page, board.board, index);
        boardsMain.refreshBoards();
        markUnsaved();
    }

    function deleteBoard() {
        boardsFormHandler.delBoard(page, board.board);
        boardsMain.refreshBoards();
        markUnsaved();
    }

    // Every board of the page takes an equal cell of the grid, whatever it
    // holds.
    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredWidth: 1
    Layout.preferredHeight: 1
    Material.elevation: 5
    padding: 1

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            Material.elevation: 0

            RowLayout {
                anchors.fill: parent
                spacing: 0

                Label {
                    id: nameLabel

                    Layout.fillWidth: true
                    padding: 5
                    text: board.name
                    font.bold: true
                    elide: Text.ElideRight
                    opacity: board.editMode ? 0.5 : 1
                }
                ToolButton {
                    id: moveLeft

                    visible: board.editMode && board.board > 0
                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/left"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Move left")
                    onClicked: {
                        boardsFormHandler.moveBoardDown(board.page, board.board);
                        boardsMain.refreshBoards();
                        board.markUnsaved();
                    }
                }
                ToolButton {
                    id: moveRight

                    visible: board.editMode && !board.lastBoard
                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/right"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Move right")
                    onClicked: {
                        boardsFormHandler.moveBoardUp(board.page, board.board);
                        boardsMain.refreshBoards();
                        board.markUnsaved();
                    }
                }
                ToolButton {
                    id: menu

                    visible: board.editMode
                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/menu"
                    onClicked: boardMenu.popup(menu, 0, menu.height)
                }
                RoundButton {
                    id: addBoardButton

                    visible: board.editMode && board.lastBoard
                    highlighted: true
                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/add"
                    onClicked: {
                        if (boardsMain.addBoardMenu)
                            boardsMain.addBoardMenu.popup(addBoardButton, 0, addBoardButton.height);
                    }
                }
            }
        }

        Loader {
            id: controlsLoader

            Layout.fillWidth: true
            active: board.controls !== null
            sourceComponent: board.controls
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            GridView {
                id: grid

                anchors.fill: parent
                clip: true
                interactive: false
                currentIndex: -1
                highlightFollowsCurrentItem: false
                // Floors keep the last column inside the grid.
                cellWidth: board.columns > 0 ? Math.floor(width / board.columns) : width
                cellHeight: board.rows > 0 ? Math.floor(height / board.rows) : height
                model: visualModel

                displaced: Transition {
                    NumberAnimation {
                        properties: "x,y"
                        easing.type: Easing.OutQuad
                        duration: 250
                    }
                }
            }

            RoundButton {
                id: addButton

                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 10
                z: 2
                visible: board.editMode
                highlighted: true
                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/GFX/Icons/add"
                onClicked: board.addItem()
            }
        }
    }

    DelegateModel {
        id: visualModel

        model: board.model
        delegate: FrameCell {
            boardItem: board
            gridView: grid
        }
    }

    AutoSizingMenu {
        id: boardMenu

        onAboutToShow: maxItemsField.text = board.maxItemsInLine

        MenuItem {
            // The faders board shows its rename texts untranslated.
            text: board.type === 1 ? "Rename board" : qsTr("Rename board")
            icon.source: "qrc:/GFX/Icons/edit"
            onTriggered: renameRequester.open()
        }
        FieldRow {
            label: board.type === 1 ? qsTr("Max faders per row") : qsTr("Max buttons per row")

            TextField {
                id: maxItemsField

                Layout.preferredWidth: 50
                horizontalAlignment: TextInput.AlignHCenter
                selectByMouse: true
                validator: IntValidator {
                    bottom: 1
                    top: 20
                }
                onEditingFinished: board.commitMaxItems()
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
            text: qsTr("Delete board")
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: deleteBoardRequester.open()
        }
    }

    AutoSizingMenu {
        id: itemMenu

        // The record of the item the menu was opened for.
        property var record: ({})

        MenuItem {
            text: qsTr("Triggers")
            icon.source: "qrc:/GFX/Boards/trigger"
            onTriggered: board.openTriggers(itemMenu.record)
        }
    }

    InputRequester {
        id: renameRequester

        parent: board.parent
        title: board.type === 1 ? "Board name" : qsTr("Board name")
        text: board.type === 1 ? "Please enter the new board name" : qsTr("Please enter the new board name")
        onOpened: string = board.name
        onAccepted: board.rename(string)
    }

    ListRequester {
        id: pagesRequester

        parent: board.parent
        title: qsTr("Pages list")
        text: qsTr("Please select a page")
        onOpened: comboBox.model = boardsFormHandler.getPagesList()
        onAccepted: board.changePage(comboBox.currentIndex)
    }

    MessageRequester {
        id: deleteBoardRequester

        parent: board.parent
        title: qsTr("Warning")
        text: board.type === 1 ? qsTr("Are you sure you want to delete this board <b>and all his faders</b> ?") : qsTr("Are you sure you want to delete this board <b>and all his buttons</b> ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: board.deleteBoard()
    }
}
