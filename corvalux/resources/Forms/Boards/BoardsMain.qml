import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Live boards screen (module page 5): opens, creates and saves boards
// projects, lists their pages, shows the boards of the current page, routes
// the handler's item signals to the board items of both windows, forwards
// keys to the keyboard triggers and drives the tempo pane.
BoardsMainForm {
    id: boardsMain

    readonly property string name: "Boards"
    property alias childWindow: childWindow
    readonly property var boardsChild: childWindow.boardsChild
    // The action the "not saved" question interrupted.
    property var resumeAction: null
    property alias messageSaveProject: messageSaveProject
    property alias messageNotSaved: messageSaveProject
    property alias fileRequester: fileRequester
    property alias pageMenu: pageMenu
    property alias addBoardMenu: addBoardMenu
    property alias bpmBeatMenu: bpmBeatMenu
    property alias boardsPerLine: boardsPerLine
    property alias renamePageRequester: renamePageRequester
    property alias deletePageQuestion: deletePageQuestion
    property alias removeSyncIconTimer: removeSyncIconTimer
    property alias timerRefreshBoardsCall: timerRefreshBoardsCall
    property alias timerRefreshPageBoardsCall: timerRefreshPageBoardsCall

    // Compiled once and reused for every board item of both windows, by
    // board type (buttons, faders, colours, spots).
    property var boardComponents: [Qt.createComponent("ButtonsBoard.qml"), Qt.createComponent("FadersBoard.qml"), Qt.createComponent("ColorsBoard.qml"), Qt.createComponent("SpotsBoard.qml")]
    readonly property var buttonsBoardComponent: boardComponents[0]
    readonly property var fadersBoardComponent: boardComponents[1]
    readonly property var colorsBoardComponent: boardComponents[2]
    readonly property var spotsBoardComponent: boardComponents[3]

    // While the screen is being created the first page is built at once: the
    // window is not drawn yet, and a modal busy popup would take the clicks
    // meant for the About box that opens with it.
    property bool creating: true

    readonly property bool hasGroup: groupsMain.groupsList.count > 0
    readonly property var colorsOfNewBoard: ["#ff0000", "#00ff00", "#0000ff", "#00ffff", "#ff00ff", "#ffff00", "#ffffff", "#000000"]
    readonly property var spotsOfNewBoard: [{
            "name": "64 - 64",
            "pan": 16448,
            "tilt": 16448
        }, {
            "name": "192 - 64",
            "pan": 49344,
            "tilt": 16448
        }, {
            "name": "192 - 192",
            "pan": 49344,
            "tilt": 49344
        }, {
            "name": "64 - 192",
            "pan": 16448,
            "tilt": 49344
        }]

    function init() {
        boardsFormHandler.init();
        fillPagesList();
    }

    // True when the "not saved" question was opened; its No resumes `from`.
    function askForSave(from) {
        if (!saveProject.toBeSaved)
            return false;
        resumeAction = from;
        messageSaveProject.open();
        return true;
    }

    function markUnsaved() {
        saveProject.toBeSaved = true;
    }

    // The child window counts only while it holds the keyboard.
    function childActive() {
        return childWindow.active;
    }

    // Replaces the pages by the handler's; the first page becomes current,
    // then page `index` when one is given.
    function fillPagesList(index) {
        const names = boardsFormHandler.getPagesList();
        const wanted = index === undefined ? -1 : index;
        // Through "no page", so that the page change always runs.
        pagesList.currentIndex = -1;
        pagesList.model = names;
        pagesList.currentIndex = names.length > 0 ? 0 : -1;
        if (wanted > -1 && wanted < names.length)
            pagesList.currentIndex = wanted;
        if (childActive())
            boardsChild.fillPagesList(names, wanted);
    }

    // Rebuilds one grid from the boards of `page`; `list` belongs to the caller
    // and is emptied in place.
    function refreshPageBoards(grid, list, page) {
        for (const item of list)
            item.destroy();
        list.length = 0;
        if (page < 0)
            return;
        const entries = boardsFormHandler.getBoardsList(page);
        for (const entry of entries) {
            const component = boardComponents[entry.type];
            if (!component) {
                console.log("Unknown board type", entry.type);
                continue;
            }
            const item = component.createObject(grid, entry);
            if (!item) {
                console.log(component.errorString());
                continue;
            }
            list.push(item);
        }
    }

    function rebuildMain() {
        refreshPageBoards(itemsBoards, boardsItems, pagesList.currentIndex);
        boardsItemsChanged();
    }

    function refreshBoards() {
        mainWindow.busyIndicatorPopup.startWhenDrawn(timerRefreshBoardsCall);
    }

    function pageChange() {
        if (pagesList.count === 0 || pagesList.currentIndex < 0)
            return;
        const page = pagesList.currentIndex;
        maxBoardsInLine = boardsFormHandler.getPageMaxBoardsInLine(page);
        boardsFormHandler.changePage(page);
        if (creating) {
            rebuildMain();
            return;
        }
        mainWindow.busyIndicatorPopup.startWhenDrawn(timerRefreshPageBoardsCall);
    }

    function projectNew() {
        if (askForSave(newProject.clicked))
            return;
        boardsFormHandler.newProject();
        mainWindow.setTitleLabel();
        fillPagesList();
        refreshBoards();
        editProject.checked = true;
    }

    function projectOpenAsk() {
        if (askForSave(openProject.clicked))
            return;
        fileRequester.saving = false;
        fileRequester.title = qsTr("Open Boards project");
        fileRequester.open();
    }

    // A file that cannot be read leaves the open project as it was.
    function projectOpen(fileName) {
        if (!boardsFormHandler.loadProject(fileName))
            return;
        settings.boardsLastProject = fileName;
        mainWindow.setTitleLabel();
        fillPagesList();
        editProject.checked = false;
    }

    function projectSaveAsk() {
        fileRequester.saving = true;
        fileRequester.title = qsTr("Save Boards project");
        fileRequester.open();
    }

    // A failed save keeps the changes marked as unsaved.
    function projectSave(fileName) {
        settings.boardsLastProject = fileName;
        const saved = boardsFormHandler.saveProject(fileName);
        mainWindow.setTitleLabel();
        if (saved)
            saveProject.toBeSaved = false;
    }

    function pageAdd() {
        boardsFormHandler.addPage();
        fillPagesList();
        markUnsaved();
    }

    function pageRename(name) {
        boardsFormHandler.renamePage(pagesList.currentIndex, name);
        fillPagesList();
        markUnsaved();
    }

    function pageMoveUp() {
        const page = pagesList.currentIndex;
        if (page <= 0)
            return;
        boardsFormHandler.movePageUp(page);
        fillPagesList(page - 1);
        markUnsaved();
    }

    function pageMoveDown() {
        const page = pagesList.currentIndex;
        if (page < 0 || page >= pagesList.count - 1)
            return;
        boardsFormHandler.movePageDown(page);
        fillPagesList(page + 1);
        markUnsaved();
    }

    function pageDelete() {
        if (pagesList.count <= 1)
            return;
        boardsFormHandler.delPage(pagesList.currentIndex);
        fillPagesList();
        markUnsaved();
    }

    // Only whole numbers from 1 to 20 are taken.
    function boardsPerLineEdited(text) {
        const value = Number(text);
        const page = pagesList.currentIndex;
        if (page < 0 || !Number.isInteger(value) || value < 1 || value > 20 || String(text).trim() === "")
            return false;
        maxBoardsInLine = value;
        boardsFormHandler.setPageMaxBoardsInLine(page, value);
        if (childActive() && boardsChild.pagesList.currentIndex === page)
            boardsChild.maxBoardsInLine = value;
        markUnsaved();
        return true;
    }

    // The triggers dialog of a special item (tap buttons, page items).
    function openTriggers(id) {
        mainWindow.openDialog("qrc:/Forms/Boards/BoardsTriggers.qml", {
                "itemData": boardsFormHandler.getItemData(id),
                "itemsBoard": {
                    "type": -1
                },
                "saveProject": saveProject
            });
    }

    function openBoardCreator() {
        mainWindow.openDialog("qrc:/Forms/Boards/CreatorMain.qml", {
                "page": pagesList.currentIndex
            });
    }

    // Waits, serving events, until the rebuild asked for has run.
    function waitRebuilt() {
        while (timerRefreshBoardsCall.running)
            appFormHandler.processEvents();
    }

    function boardAdd(type) {
        const page = pagesList.currentIndex;
        if (page < 0)
            return -1;
        const board = boardsFormHandler.addBoard(page, type);
        if (board < 0)
            return -1;
        if (type === 2) {
            for (const color of colorsOfNewBoard)
                boardsFormHandler.setItemColor(boardsFormHandler.addColor(page, board), color);
        } else if (type === 3) {
            for (const spot of spotsOfNewBoard) {
                const id = boardsFormHandler.addSpot(page, board);
                boardsFormHandler.setItemName(id, spot.name);
                boardsFormHandler.setSpotPanTilt(id, spot.pan, spot.tilt);
            }
        }
        refreshBoards();
        if (type === 2 || type === 3) {
            waitRebuilt();
            const item = boardsItems[boardsItems.length - 1];
            if (item && type === 2)
                item.setLinkedGroup();
            else if (item)
                item.setLinkedFixture();
        }
        markUnsaved();
        return board;
    }

    // The icon of a tap button for the source of a tic; "" keeps it.
    function tapIcon(from) {
        const icons = {
            "mouse": "bpm_default",
            "sync": "bpm_sync",
            "ext_app": "bpm_ext_app",
            "os2l": "bpm_vdj",
            "midi": "bpm_midi",
            "keyboard": "bpm_keyboard",
            "midi_clock": "bpm_midi_clock"
        };
        return icons.hasOwnProperty(from) ? "qrc:/GFX/Live/" + icons[from] : "";
    }

    function tic(image, button, from) {
        image.counter = image.counter + 1 > 3 ? 0 : image.counter + 1;
        image.source = "qrc:/GFX/Live/bpm_" + (image.counter + 1);
        const icon = tapIcon(from);
        if (icon !== "")
            button.icon.source = icon;
        if (from === "sync")
            removeSyncIconTimer.restart();
    }

    // Keeps the typed tempo within 10 to 500 BPM; a text that is no number
    // stays and reaches the handler as 0, which it ignores.
    function bpmEdited() {
        const value = Number(bpm.text);
        if (value < 10)
            bpm.text = "10";
        else if (value > 500)
            bpm.text = "500";
        const tempo = Number(bpm.text);
        boardsFormHandler.setBPM(Number.isFinite(tempo) ? Math.trunc(tempo) : 0);
    }

    // The tap buttons' menu, in edit mode only.
    function openTapMenu(id, button) {
        if (!editProject.checked)
            return;
        bpmBeatMenu.buttonData = boardsFormHandler.getItemData(id);
        bpmBeatMenu.popup(button, 0, button.height);
    }

    function openPageMenu(index) {
        pagesList.currentIndex = index;
        const row = pagesList.itemAtIndex(index);
        boardsPerLine.text = maxBoardsInLine;
        if (row)
            pageMenu.popup(row, row.width / 2, row.height / 2);
        else
            pageMenu.popup();
    }

    // The tile at (board, position) of a view's board items, or null.
    function tileOf(list, board, position) {
        const item = board >= 0 && board < list.length ? list[board] : null;
        return item ? item.tileAt(position) : null;
    }

    // Applies `effect` to the tile at (board, position) of every view that
    // shows `page`.
    function route(page, board, position, effect) {
        if (page === pagesList.currentIndex) {
            const tile = tileOf(boardsItems, board, position);
            if (tile)
                effect(tile);
        }
        if (page === boardsChild.pagesList.currentIndex) {
            const tile = tileOf(boardsChild.boardsItems, board, position);
            if (tile)
                effect(tile);
        }
    }

    function keyPressed(event) {
        event.accepted = true;
        mainWindow.gestKeys(event.key);
        if (!event.isAutoRepeat)
            boardsFormHandler.keyboardTriggerItem(event.key, false);
    }

    function keyReleased(event) {
        event.accepted = true;
        if (!event.isAutoRepeat)
            boardsFormHandler.keyboardTriggerItem(event.key, true);
    }

    function showChildWindowToggled(on) {
        if (!on) {
            childWindow.close();
            return;
        }
        childWindow.show();
        fillChildWindow();
    }

    // The child window takes the project's pages; its first page becomes
    // current, which rebuilds its grid.
    function fillChildWindow() {
        boardsChild.fillPagesList(boardsFormHandler.getPagesList(), -1);
    }

    focus: true

    Keys.onPressed: event => boardsMain.keyPressed(event)
    Keys.onReleased: event => boardsMain.keyReleased(event)

    onVisibleChanged: {
        if (visible && typeof twoDView !== "undefined" && twoDView)
            twoDView.unselectAll();
    }

    onPageMenuRequested: index => openPageMenu(index)

    newProject.onClicked: projectNew()
    openProject.onClicked: projectOpenAsk()
    saveProject.onClicked: projectSaveAsk()
    editProject.onCheckedChanged: {
        if (!editProject.checked)
            boardsFormHandler.unselectItems();
    }
    showChildWindow.onToggled: showChildWindowToggled(showChildWindow.checked)
    pagesList.onCurrentIndexChanged: pageChange()
    addPage.onClicked: pageAdd()
    addBoard.onClicked: addBoardMenu.popup(addBoard, 0, addBoard.height)
    collapseButton.onClicked: leftPane.Layout.preferredWidth = collapseButton.opened ? 0 : mainWindow.leftFormsPartWidth
    bpm.onEditingFinished: bpmEdited()
    abletonLink.onToggled: boardsFormHandler.setAbletonLink(abletonLink.checked)
    bpmButton.onPressed: boardsFormHandler.tapBPM()
    beatButton.onPressed: boardsFormHandler.tapBeat("mouse")
    bpmButton.onPressAndHold: openTapMenu("bpmButton", bpmButton)
    beatButton.onPressAndHold: openTapMenu("beatButton", beatButton)
    bpmMouseArea.onClicked: openTapMenu("bpmButton", bpmButton)
    beatMouseArea.onClicked: openTapMenu("beatButton", beatButton)
    bpmMenu.onClicked: openTapMenu("bpmButton", bpmButton)
    beatMenu.onClicked: openTapMenu("beatButton", beatButton)

    Component.onCompleted: {
        boardsFormHandler.loadProject(settings.boardsLastProject);
        mainWindow.setTitleLabel();
        fillPagesList();
        creating = false;
        // A child window open at the end of the last run opens again, filled
        // as the button fills it, now that the project is there.
        childWindow.restore();
        if (childWindow.visible)
            fillChildWindow();
        showChildWindow.checked = childWindow.visible;
    }

    Connections {
        target: boardsFormHandler

        function onButtonPressed(page, board, index, error) {
            boardsMain.route(page, board, index, tile => {
                    tile.state = "pressed";
                    if (error)
                        tile.error = true;
                });
        }
        function onButtonReleased(page, board, index) {
            boardsMain.route(page, board, index, tile => tile.state = "");
        }
        function onFaderMoved(page, board, index, value) {
            boardsMain.route(page, board, index, tile => tile.value = value);
        }
        function onItemSelected(page, board, index, value) {
            boardsMain.route(page, board, index, tile => tile.selected = value !== 0);
        }
        function onSliderMoved(page, board, index, slider, value) {
            boardsMain.route(page, board, index, tile => tile.setSlider(slider, value));
        }
        // A page item's trigger may name a page that is gone: ignored.
        function onPageChanged(page) {
            if (page >= 0 && page < boardsMain.pagesList.count)
                boardsMain.pagesList.currentIndex = page;
        }
        function onBpmChanged(value) {
            boardsMain.bpm.text = value;
        }
        function onBpmTap(from) {
            boardsFormHandler.tapBPM();
        }
        function onBeatTap(from) {
            boardsFormHandler.tapBeat(from);
        }
        function onBpmTic(from) {
            boardsMain.tic(boardsMain.bpmImage, boardsMain.bpmButton, from);
        }
        function onBeatTic(from) {
            boardsMain.tic(boardsMain.beatImage, boardsMain.beatButton, from);
        }
    }

    // The button follows the window, however it was shown or closed.
    Connections {
        target: childWindow

        function onVisibleChanged() {
            boardsMain.showChildWindow.checked = childWindow.visible;
        }
        function onVisibilityChanged() {
            boardsMain.showChildWindow.checked = childWindow.visible;
        }
    }

    // The program ends with its main window: the child window goes with it,
    // still marked open for the next start.
    Connections {
        target: mainWindow

        function onVisibleChanged() {
            if (!mainWindow.visible && childWindow.visible)
                childWindow.close();
        }
    }

    Timer {
        id: removeSyncIconTimer

        interval: 1000
        onTriggered: boardsMain.bpmButton.icon.source = "qrc:/GFX/Live/bpm_default"
    }

    // Started by the busy popup once it is drawn, as is the next one.
    Timer {
        id: timerRefreshBoardsCall

        onTriggered: {
            boardsMain.rebuildMain();
            const child = boardsMain.boardsChild;
            if (boardsMain.childActive() && child.pagesList.currentIndex === boardsMain.pagesList.currentIndex) {
                boardsMain.refreshPageBoards(child.itemsBoards, child.boardsItems, child.pagesList.currentIndex);
                child.boardsItemsChanged();
            }
            mainWindow.busyIndicatorPopup.close();
        }
    }

    Timer {
        id: timerRefreshPageBoardsCall

        onTriggered: {
            boardsMain.rebuildMain();
            mainWindow.busyIndicatorPopup.close();
        }
    }

    ChildWindow {
        id: childWindow
    }

    AutoSizingMenu {
        id: pageMenu

        MenuItem {
            objectName: "addBoardEntry"
            text: qsTr("Add board")
            icon.source: "qrc:/GFX/Icons/add"
            onTriggered: addBoardMenu.popup()
        }
        MenuItem {
            objectName: "renamePageEntry"
            text: qsTr("Rename page")
            icon.source: "qrc:/GFX/Icons/edit"
            onTriggered: renamePageRequester.open()
        }
        MenuItem {
            objectName: "moveUpEntry"
            text: qsTr("Move up")
            icon.source: "qrc:/GFX/Icons/up"
            enabled: boardsMain.pagesList.currentIndex > 0
            onTriggered: boardsMain.pageMoveUp()
        }
        MenuItem {
            objectName: "moveDownEntry"
            text: qsTr("Move down")
            icon.source: "qrc:/GFX/Icons/down"
            enabled: boardsMain.pagesList.currentIndex < boardsMain.pagesList.count - 1
            onTriggered: boardsMain.pageMoveDown()
        }
        MenuItem {
            objectName: "boardsPerLineEntry"
            // Choosing the entry itself does nothing: only its field counts.
            implicitWidth: boardsPerLineRow.implicitWidth + leftPadding + rightPadding
            contentItem: RowLayout {
                id: boardsPerLineRow

                Label {
                    text: qsTr("Nb boards per Line")
                }
                TextField {
                    id: boardsPerLine

                    Layout.preferredWidth: 50
                    horizontalAlignment: TextInput.AlignHCenter
                    selectByMouse: true
                    validator: IntValidator {
                        bottom: 1
                        top: 20
                    }
                    onEditingFinished: {
                        boardsMain.boardsPerLineEdited(text);
                        boardsMain.forceActiveFocus();
                    }
                }
            }
        }
        MenuItem {
            objectName: "triggersEntry"
            text: qsTr("Triggers")
            icon.source: "qrc:/GFX/Boards/trigger"
            onTriggered: boardsMain.openTriggers("boardsPage|" + (boardsMain.pagesList.currentIndex + 1))
        }
        MenuItem {
            objectName: "deletePageEntry"
            text: qsTr("Delete page")
            icon.source: "qrc:/GFX/Icons/delete"
            enabled: boardsMain.pagesList.count > 1
            onTriggered: deletePageQuestion.open()
        }
    }

    AutoSizingMenu {
        id: addBoardMenu

        MenuItem {
            objectName: "boardCreatorEntry"
            text: boardsMain.hasGroup ? qsTr("Board Creator") : qsTr("Board Creator (no group)")
            icon.source: "qrc:/GFX/Boards/board_creator"
            enabled: boardsMain.hasGroup
            onTriggered: boardsMain.openBoardCreator()
        }
        MenuSeparator {
        }
        MenuItem {
            objectName: "addButtonsBoardEntry"
            text: qsTr("Add buttons board")
            icon.source: "qrc:/GFX/Boards/buttons_board"
            onTriggered: boardsMain.boardAdd(0)
        }
        MenuItem {
            objectName: "addFadersBoardEntry"
            text: qsTr("Add faders board")
            icon.source: "qrc:/GFX/Boards/faders_board"
            onTriggered: boardsMain.boardAdd(1)
        }
        MenuItem {
            objectName: "addColorsBoardEntry"
            text: boardsMain.hasGroup ? qsTr("Add colors board") : qsTr("Add colors board (no group)")
            icon.source: "qrc:/GFX/Boards/colors_board"
            enabled: boardsMain.hasGroup
            onTriggered: boardsMain.boardAdd(2)
        }
        MenuItem {
            objectName: "addSpotsBoardEntry"
            text: qsTr("Add follow spots board")
            icon.source: "qrc:/GFX/Boards/spots_board"
            onTriggered: boardsMain.boardAdd(3)
        }
    }

    AutoSizingMenu {
        id: bpmBeatMenu

        // The trigger record of the tap button whose menu is open.
        property var buttonData: null

        MenuItem {
            objectName: "tapTriggersEntry"
            text: qsTr("Triggers")
            icon.source: "qrc:/GFX/Boards/trigger"
            onTriggered: {
                if (bpmBeatMenu.buttonData)
                    boardsMain.openTriggers(bpmBeatMenu.buttonData.id);
            }
        }
    }

    InputRequester {
        id: renamePageRequester

        parent: stackLayout
        title: qsTr("Page name")
        text: qsTr("Please enter the new page name")
        onOpened: {
            const names = boardsMain.pagesList.model;
            const page = boardsMain.pagesList.currentIndex;
            if (names && page >= 0 && page < names.length)
                string = names[page];
        }
        onAccepted: boardsMain.pageRename(string)
        onClosed: mainWindow.restoreFocus()
    }

    MessageRequester {
        id: deletePageQuestion

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this page <b>and all his boards and buttons</b> ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: boardsMain.pageDelete()
        onClosed: mainWindow.restoreFocus()
    }

    FileRequester {
        id: fileRequester

        // Saving, rather than opening.
        property bool saving: false

        parent: stackLayout
        onOpened: {
            const root = boardsFormHandler.getPathProjects();
            if (path === root)
                refresh();
            else
                path = root;
            if (saving) {
                filesList.currentIndex = -1;
                fileName = boardsFormHandler.getProjectPath();
            }
        }
        onAccepted: {
            if (saving)
                boardsMain.projectSave(fileName);
            else
                boardsMain.projectOpen(fileName);
        }
        onClosed: mainWindow.restoreFocus()
    }

    MessageRequester {
        id: messageSaveProject

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("Current Boards project is not saved, do to want to save ?")
        standardButtons: Dialog.Yes | Dialog.No
        closePolicy: Popup.CloseOnEscape

        onAccepted: boardsMain.resumeAction = null
        onRejected: {
            const action = boardsMain.resumeAction;
            boardsMain.resumeAction = null;
            // Escape closes the question without an answer: nothing happens.
            if (clickedButton !== Dialog.No)
                return;
            boardsMain.saveProject.toBeSaved = false;
            if (action)
                action();
        }
        onClosed: mainWindow.restoreFocus()
    }
}
