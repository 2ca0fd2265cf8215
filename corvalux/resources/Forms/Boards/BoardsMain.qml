import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"

// Live boards screen (module page 5): the pages of the open project on the
// left, the boards of the current page in a grid on the right.
Item {
    id: boardsMain

    readonly property string name: "Boards"
    property alias newProject: newProject
    property alias openProject: openProject
    property alias saveProject: saveProject
    property alias editProject: editProject
    property alias showChildWindow: showChildWindow
    property alias pagesList: pagesList
    property alias addPage: addPage
    property alias addBoard: addBoard
    property alias itemsBoards: itemsBoards
    property alias leftPane: leftPane
    property alias collapseButton: collapseButton
    readonly property real leftPaneWidth: leftPane.Layout.preferredWidth
    property alias childWindow: childWindow
    property alias bpm: bpm
    property alias bpmImage: bpmImage
    property alias beatImage: beatImage
    property alias bpmButton: bpmButton
    property alias beatButton: beatButton
    property alias abletonLink: abletonLink
    property alias removeSyncIconTimer: removeSyncIconTimer
    property alias boardsChild: boardsChild
    property alias fileRequester: fileRequester
    // The open project has changes that are not saved.
    property alias toBeSaved: saveProject.toBeSaved
    // The action the "not saved" question interrupted.
    property var resumeAction: null
    property alias messageNotSaved: messageNotSaved
    property alias messageSaveProject: messageNotSaved
    property alias timerRefreshBoardsCall: timerRefreshBoardsCall
    property alias timerRefreshPageBoardsCall: timerRefreshPageBoardsCall

    // The board items of the main grid, in board order.
    property var boardsItems: []
    property int maxBoardsInLine: 4
    // Compiled once and reused for every board item of both windows.
    readonly property var boardComponents: [
        Qt.createComponent("ButtonsBoard.qml"),
        Qt.createComponent("FadersBoard.qml"),
        Qt.createComponent("ColorsBoard.qml"),
        Qt.createComponent("SpotsBoard.qml")
    ]
    readonly property var buttonsBoardComponent: boardComponents[0]
    readonly property var fadersBoardComponent: boardComponents[1]
    readonly property var colorsBoardComponent: boardComponents[2]
    readonly property var spotsBoardComponent: boardComponents[3]

    function init() {
        boardsFormHandler.init();
        fillPagesList();
    }

    // True when the "not saved" question was opened; its No resumes `from`.
    function askForSave(from) {
        if (!toBeSaved)
            return false;
        resumeAction = from;
        messageNotSaved.open();
        return true;
    }

    function markUnsaved() {
        saveProject.toBeSaved = true;
    }

    // Replaces the pages by the handler's; the first page becomes current,
    // then page `index` when one is given.
    function fillPagesList(index) {
        const names = boardsFormHandler.getPagesList();
        pagesList.currentIndex = -1;
        pagesList.model = names;
        if (names.length > 0)
            pagesList.currentIndex = 0;
        if (index !== undefined && index > -1 && index < names.length)
            pagesList.currentIndex = index;
    }

    // Rebuilds one grid from the boards of `page`; `list` belongs to the caller.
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

    function refreshBoards() {
        mainWindow.busyIndicatorPopup.open();
        timerRefreshBoardsCall.restart();
    }

    function pageChange() {
        if (pagesList.count === 0 || pagesList.currentIndex < 0)
            return;
        maxBoardsInLine = boardsFormHandler.getPageMaxBoardsInLine(pagesList.currentIndex);
        boardsFormHandler.changePage(pagesList.currentIndex);
        mainWindow.busyIndicatorPopup.open();
        timerRefreshPageBoardsCall.restart();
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
        fileRequester.path = boardsFormHandler.getPathProjects();
        fileRequester.open();
    }

    function projectOpen(fileName) {
        settings.boardsLastProject = fileName;
        boardsFormHandler.loadProject(fileName);
        mainWindow.setTitleLabel();
        fillPagesList();
        editProject.checked = false;
    }

    function projectSaveAsk() {
        fileRequester.saving = true;
        fileRequester.title = qsTr("Save Boards project");
        fileRequester.path = boardsFormHandler.getPathProjects();
        fileRequester.filesList.currentIndex = -1;
        fileRequester.fileName = boardsFormHandler.getProjectPath();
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
        return icons[from] ? "qrc:/GFX/Live/" + icons[from] : "";
    }

    function tic(image, button, from) {
        image.counter = (image.counter + 1) % 4;
        image.source = "qrc:/GFX/Live/bpm_" + (image.counter + 1);
        const icon = tapIcon(from);
        if (icon !== "")
            button.icon.source = icon;
        if (from === "sync")
            removeSyncIconTimer.restart();
    }

    // Keeps the typed tempo within 10 to 500 BPM.
    function bpmEdited() {
        const value = Number(bpm.text);
        if (bpm.text === "" || value < 10)
            bpm.text = "10";
        else if (value > 500)
            bpm.text = "500";
        boardsFormHandler.setBPM(Number(bpm.text) || 0);
    }

    Connections {
        target: boardsFormHandler

        function onBpmChanged(value) {
            bpm.text = value;
        }
        function onBpmTap(from) {
            boardsFormHandler.tapBPM();
        }
        function onBeatTap(from) {
            boardsFormHandler.tapBeat(from);
        }
        function onBpmTic(from) {
            boardsMain.tic(bpmImage, bpmButton, from);
        }
        function onBeatTic(from) {
            boardsMain.tic(beatImage, beatButton, from);
        }
    }

    Timer {
        id: removeSyncIconTimer

        interval: 1000
        onTriggered: bpmButton.icon.source = "qrc:/GFX/Live/bpm_default"
    }

    Component.onCompleted: {
        boardsFormHandler.loadProject(settings.boardsLastProject);
        mainWindow.setTitleLabel();
        fillPagesList();
    }

    Keys.onPressed: event => {
        event.accepted = true;
        mainWindow.gestKeys(event);
        if (!event.isAutoRepeat)
            boardsFormHandler.keyboardTriggerItem(event.key, false);
    }
    Keys.onReleased: event => {
        event.accepted = true;
        if (!event.isAutoRepeat)
            boardsFormHandler.keyboardTriggerItem(event.key, true);
    }

    onVisibleChanged: {
        if (visible)
            twoDView.unselectAll();
    }

    Timer {
        id: timerRefreshBoardsCall

        interval: 100
        onTriggered: {
            boardsMain.refreshPageBoards(itemsBoards, boardsMain.boardsItems,
                                         pagesList.currentIndex);
            boardsMain.boardsItemsChanged();
            mainWindow.busyIndicatorPopup.close();
        }
    }
    Timer {
        id: timerRefreshPageBoardsCall

        interval: 100
        onTriggered: {
            boardsMain.refreshPageBoards(itemsBoards, boardsMain.boardsItems,
                                         pagesList.currentIndex);
            boardsMain.boardsItemsChanged();
            mainWindow.busyIndicatorPopup.close();
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            id: leftPane

            Layout.preferredWidth: mainWindow.leftFormsPartWidth
            Layout.maximumWidth: mainWindow.leftFormsPartWidth
            Layout.fillHeight: true
            Layout.topMargin: 5
            clip: true
            spacing: 2

            Behavior on Layout.preferredWidth {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.InOutQuad
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 0

                ToolButton {
                    id: newProject

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/new"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("New")
                    onClicked: boardsMain.projectNew()
                }
                ToolButton {
                    id: openProject

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/open"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Open")
                    onClicked: boardsMain.projectOpenAsk()
                }
                ToolButton {
                    id: saveProject

                    property bool toBeSaved: false

                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/save"
                    icon.color: toBeSaved ? "#ff0000" : openProject.icon.color
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Save")
                    onClicked: boardsMain.projectSaveAsk()
                }
                Item {
                    Layout.fillWidth: true
                }
                Switch {
                    id: editProject

                    focusPolicy: Qt.NoFocus
                    visible: !settings.hideBoardsEdit
                    text: qsTr("Edit")
                    icon.source: "qrc:/GFX/Icons/edit"
                    onCheckedChanged: {
                        if (!checked)
                            boardsFormHandler.unselectItems();
                    }
                }
                ToolButton {
                    id: showChildWindow

                    focusPolicy: Qt.NoFocus
                    visible: !mainWindow.mobileDevice
                    checkable: true
                    checked: childWindow.visible
                    icon.source: "qrc:/GFX/Icons/buttons"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Child window")
                    onToggled: {
                        if (!checked) {
                            childWindow.close();
                            return;
                        }
                        childWindow.show();
                        childPagesList.currentIndex = -1;
                        childPagesList.model = boardsFormHandler.getPagesList();
                        if (childPagesList.count > 0)
                            childPagesList.currentIndex = 0;
                    }
                }
            }

            Pane {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Material.elevation: 10
                padding: 0

                ListView {
                    id: pagesList

                    anchors.fill: parent
                    clip: true
                    focus: false
                    headerPositioning: ListView.OverlayHeader
                    ScrollBar.vertical: ScrollBar {}
                    onCurrentIndexChanged: boardsMain.pageChange()

                    header: Label {
                        width: ListView.view.width
                        z: 2
                        padding: 5
                        text: qsTr("Pages")
                        font.bold: true
                        color: Material.accent
                        background: Rectangle {
                            color: Material.backgroundColor
                        }
                    }

                    delegate: ItemDelegate {
                        required property int index
                        required property string modelData

                        width: ListView.view.width
                        focusPolicy: Qt.NoFocus
                        highlighted: ListView.isCurrentItem
                        text: modelData
                        font.bold: true
                        padding: 5
                        onClicked: pagesList.currentIndex = index
                    }
                }

                RoundButton {
                    id: addPage

                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 10
                    highlighted: true
                    focusPolicy: Qt.NoFocus
                    visible: editProject.checked
                    icon.source: "qrc:/GFX/Icons/add"
                    onClicked: boardsMain.pageAdd()
                }
            }

            Pane {
                Layout.fillWidth: true
                Material.elevation: 10

                GridLayout {
                    anchors.fill: parent
                    columns: 3

                    Label {
                        text: qsTr("BPM")
                    }
                    TextField {
                        id: bpm

                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: 90
                        text: "130"
                        horizontalAlignment: TextInput.AlignHCenter
                        selectByMouse: true
                        validator: IntValidator {
                            bottom: 0
                            top: 999
                        }
                        onEditingFinished: boardsMain.bpmEdited()

                        Image {
                            id: bpmImage

                            property int counter: 0

                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.top: parent.top
                            anchors.topMargin: 5
                            source: "qrc:/GFX/Live/bpm_1"
                        }
                        Button {
                            id: abletonLink

                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: -5
                            height: 30
                            checkable: true
                            focusPolicy: Qt.NoFocus
                            font.pointSize: 8
                            text: qsTr("Ableton Link")
                            onToggled: boardsFormHandler.setAbletonLink(checked)
                        }
                    }
                    Button {
                        id: bpmButton

                        Layout.preferredWidth: 100
                        focusPolicy: Qt.NoFocus
                        icon.source: "qrc:/GFX/Live/bpm_default"
                        onPressed: boardsFormHandler.tapBPM()
                    }

                    Label {
                        text: qsTr("Beat")
                    }
                    Frame {
                        Layout.alignment: Qt.AlignHCenter

                        Image {
                            id: beatImage

                            property int counter: 0

                            anchors.centerIn: parent
                            source: "qrc:/GFX/Live/bpm_1"
                        }
                        implicitWidth: beatImage.implicitWidth + leftPadding + rightPadding
                        implicitHeight: beatImage.implicitHeight + topPadding + bottomPadding
                    }
                    Button {
                        id: beatButton

                        Layout.preferredWidth: 100
                        focusPolicy: Qt.NoFocus
                        icon.source: "qrc:/GFX/Live/bpm_default"
                        onPressed: boardsFormHandler.tapBeat("mouse")
                    }
                }
            }
        }

        ToolButton {
            id: collapseButton

            readonly property bool opened: leftPane.Layout.preferredWidth > 0

            Layout.preferredWidth: 15
            Layout.preferredHeight: 100
            padding: 0
            focusPolicy: Qt.NoFocus
            icon.source: opened ? "qrc:/GFX/Icons/triangle_left" : "qrc:/GFX/Icons/triangle_right"
            onClicked: leftPane.Layout.preferredWidth = opened ? 0 : mainWindow.leftFormsPartWidth
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                anchors.fill: parent
                clip: true
                contentHeight: itemsBoards.implicitHeight
                ScrollBar.vertical: ScrollBar {}

                GridLayout {
                    id: itemsBoards

                    width: parent.width
                    columns: Math.max(1, boardsMain.maxBoardsInLine)
                }
            }

            RoundButton {
                id: addBoard

                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10
                highlighted: true
                focusPolicy: Qt.NoFocus
                visible: editProject.checked && boardsMain.boardsItems.length === 0
                icon.source: "qrc:/GFX/Icons/add"
            }
        }
    }

    // The boards on a second screen.
    Window {
        id: childWindow

        visible: false
        width: 1024
        height: 600
        title: mainWindow.softwareName
        Material.theme: mainWindow.Material.theme

        // Its own page choice: it never changes the main page nor the
        // handler's current page.
        Item {
            id: boardsChild

            property var boardsItems: []
            property int maxBoardsInLine: 4
            property alias pagesList: childPagesList
            property alias itemsBoards: childItemsBoards
            property alias close: childClose

            anchors.fill: parent

            Timer {
                id: childRefreshTimer

                interval: 100
                onTriggered: {
                    boardsMain.refreshPageBoards(childItemsBoards, boardsChild.boardsItems,
                                                 childPagesList.currentIndex);
                    boardsChild.boardsItemsChanged();
                }
            }

            RowLayout {
                anchors.fill: parent
                anchors.margins: 10

                Pane {
                    Layout.preferredWidth: mainWindow.leftFormsPartWidth
                    Layout.fillHeight: true
                    Material.elevation: 10

                    ColumnLayout {
                        anchors.fill: parent

                        ListView {
                            id: childPagesList

                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true
                            ScrollBar.vertical: ScrollBar {}
                            onCurrentIndexChanged: {
                                if (count === 0 || currentIndex < 0)
                                    return;
                                boardsChild.maxBoardsInLine
                                        = boardsFormHandler.getPageMaxBoardsInLine(currentIndex);
                                childRefreshTimer.restart();
                            }

                            header: Label {
                                width: ListView.view.width
                                padding: 5
                                text: qsTr("Pages")
                                font.bold: true
                                color: Material.accent
                            }
                            delegate: ItemDelegate {
                                required property int index
                                required property string modelData

                                width: ListView.view.width
                                focusPolicy: Qt.NoFocus
                                highlighted: ListView.isCurrentItem
                                text: modelData
                                font.bold: true
                                padding: 5
                                onClicked: childPagesList.currentIndex = index
                            }
                        }
                        Button {
                            id: childClose

                            Layout.fillWidth: true
                            text: qsTr("Close")
                            onClicked: childWindow.close()
                        }
                    }
                }
                Flickable {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentHeight: childItemsBoards.implicitHeight

                    GridLayout {
                        id: childItemsBoards

                        width: parent.width
                        columns: Math.max(1, boardsChild.maxBoardsInLine)
                    }
                }
            }
        }
    }

    FileRequester {
        id: fileRequester

        // Saving, rather than opening.
        property bool saving: false

        parent: stackLayout
        onAccepted: {
            if (saving)
                boardsMain.projectSave(fileName);
            else
                boardsMain.projectOpen(fileName);
        }
    }

    MessageRequester {
        id: messageNotSaved

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("Current Boards project is not saved, do to want to save ?")
        standardButtons: Dialog.Yes | Dialog.No
        closePolicy: Popup.CloseOnEscape

        onRejected: {
            boardsMain.saveProject.toBeSaved = false;
            const action = boardsMain.resumeAction;
            boardsMain.resumeAction = null;
            if (action)
                action();
        }
    }
}
