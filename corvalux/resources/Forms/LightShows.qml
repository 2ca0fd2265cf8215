import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The light-show manager: lists the shows, creates, renames, deletes,
// imports and exports them, and switches the whole program to the show
// chosen with Ok.
LightShowsForm {
    id: lightShows

    property alias showMenu: showMenu
    property alias addMenu: addMenu
    property alias inputNewLightShow: inputNewLightShow
    property alias inputRenameLightShow: inputRenameLightShow
    property alias messageDeleteLightShow: messageDeleteLightShow
    property alias messageAlreadyExists: messageAlreadyExists
    property alias messageCopyFailed: messageCopyFailed
    property alias messageFileSystem: messageFileSystem
    property alias folderDialogExport: folderDialogExport
    property alias folderDialogImport: folderDialogImport

    // The show every operation acts on.
    function selectedName() {
        const list = lightShowsList.model;
        const index = lightShowsList.currentIndex;
        return list && index >= 0 && index < list.length ? list[index] : "";
    }

    function fillLightShowsList(name) {
        const list = appFormHandler.getLightShowsList();
        lightShowsList.model = list;
        const index = name ? list.indexOf(name) : -1;
        if (index >= 0) {
            lightShowsList.currentIndex = index;
            lightShowsList.positionViewAtIndex(index, ListView.Contain);
        } else {
            lightShowsList.currentIndex = list.length > 0 ? 0 : -1;
            lightShowsList.positionViewAtBeginning();
        }
    }

    // The folder URL as the dialog gives it: the handler makes the path.
    function exportLightShow(folderUrl) {
        const name = selectedName();
        busyJob.runBusy(() => {
                const done = appFormHandler.exportExternalLightShow(name, String(folderUrl));
                busyIndicatorPopup.close();
                if (!done)
                    refused();
            });
    }

    // An export or import that did not happen: why it did not.
    function refused() {
        if (appFormHandler.lastCopyFailed())
            messageCopyFailed.open();
        else
            messageAlreadyExists.open();
    }

    function importLightShow(folderUrl) {
        const url = String(folderUrl);
        busyJob.runBusy(() => {
                const done = appFormHandler.importExternalLightShow(url);
                busyIndicatorPopup.close();
                if (done)
                    fillLightShowsList(appFormHandler.getLightShowName(url));
                else
                    refused();
            });
    }

    function startImport() {
        if (appFormHandler.checkFileSystemAccess())
            folderDialogImport.open();
        else
            messageFileSystem.open();
    }

    function createLightShow(name) {
        if (appFormHandler.newLightShow(name))
            fillLightShowsList(name);
        else
            messageAlreadyExists.open();
    }

    function renameLightShow(oldName, newName) {
        appFormHandler.renLightShow(oldName, newName);
        // A refused rename leaves the old show: the first row is selected.
        if (appFormHandler.getLightShowsList().indexOf(oldName) >= 0)
            fillLightShowsList();
        else
            fillLightShowsList(newName);
    }

    function deleteLightShow(name) {
        appFormHandler.delLightShow(name);
        fillLightShowsList();
    }

    // Makes the program work on the chosen show.
    function chooseLightShow() {
        const name = selectedName();
        if (name === "" || name === appFormHandler.getLightShowName())
            return;
        appFormHandler.setLightShow(name);
        mainWindow.setTitleLabel();
        // The plan is rebuilt from the new patch, which empties its
        // selection, before the screens that select on it: the groups screen
        // then shows its current group's fixtures selected.
        const screens = [fadersMain, fixturesMain, twoDView, groupsMain, generatorMain, boardsMain, timeLineMain, standAloneMain];
        for (const screen of screens) {
            if (screen && typeof screen.init === "function")
                screen.init();
        }
        // Nothing patched yet: the patch comes first. Live-only stays live.
        if (!settings.showOnlyLive && fixturesFormHandler.getFixturesList().length === 0) {
            drawerMenu.listView.currentIndex = 2;
            stackLayout.currentIndex = 2;
        }
        appFormHandler.stagescopeChangeLightShow();
    }

    onAccepted: chooseLightShow()

    Component.onCompleted: fillLightShowsList(appFormHandler.getLightShowName())
    // The list has its size only now: the selected row comes into view.
    onOpened: {
        if (lightShowsList.currentIndex >= 0)
            lightShowsList.positionViewAtIndex(lightShowsList.currentIndex, ListView.Contain);
    }

    addLightShow.onClicked: addMenu.popup(addLightShow, 0, addLightShow.height)

    Connections {
        target: lightShowsList

        function onMenu(index) {
            lightShowsList.currentIndex = index;
            showMenu.popup();
        }
    }

    lightShowsList.delegate: CustomItemDelegate {
        id: row

        width: ListView.view ? ListView.view.width : 0
        text: modelData
        font.bold: true

        onDoubleClicked: {
            lightShowsList.currentIndex = index;
            lightShows.accept();
        }
        onPressAndHold: lightShowsList.menu(index)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: lightShowsList.menu(index)
        }
    }

    // The copies hold the window: the busy indicator is drawn first.
    BusyJob {
        id: busyJob

        popup: busyIndicatorPopup
    }

    AutoSizingMenu {
        id: showMenu

        readonly property bool inUse: lightShows.selectedName() === appFormHandler.getLightShowName()

        MenuItem {
            objectName: "openFolderItem"
            text: qsTr("Open lightshow folder")
            icon.source: "qrc:/GFX/Icons/open"
            visible: !mainWindow.mobileDevice
            height: visible ? implicitHeight : 0
            onTriggered: appFormHandler.openLighShowFolder(lightShows.selectedName())
        }
        MenuItem {
            objectName: "renameItem"
            text: qsTr("Rename")
            icon.source: "qrc:/GFX/Icons/edit"
            enabled: !showMenu.inUse
            onTriggered: inputRenameLightShow.open()
        }
        MenuItem {
            objectName: "deleteItem"
            text: qsTr("Delete")
            icon.source: "qrc:/GFX/Icons/delete"
            enabled: !showMenu.inUse
            onTriggered: messageDeleteLightShow.open()
        }
        MenuItem {
            objectName: "exportItem"
            text: qsTr("Export")
            icon.source: "qrc:/GFX/Icons/export"
            onTriggered: folderDialogExport.open()
        }
    }

    AutoSizingMenu {
        id: addMenu

        MenuItem {
            objectName: "createItem"
            text: qsTr("Create new")
            icon.source: "qrc:/GFX/Icons/add"
            onTriggered: inputNewLightShow.open()
        }
        MenuItem {
            objectName: "importItem"
            text: qsTr("Import external")
            icon.source: "qrc:/GFX/Icons/import"
            onTriggered: lightShows.startImport()
        }
    }

    InputRequester {
        id: inputNewLightShow

        title: "New lightshow"
        text: "Please enter the new lightshow name"
        onAccepted: lightShows.createLightShow(string)
    }

    InputRequester {
        id: inputRenameLightShow

        property string oldName: ""

        title: qsTr("Rename lightshow")
        text: qsTr("Please enter the new lightshow name")
        onAboutToShow: {
            oldName = lightShows.selectedName();
            string = oldName;
        }
        onAccepted: lightShows.renameLightShow(oldName, string)
    }

    MessageRequester {
        id: messageDeleteLightShow

        property string name: ""

        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this lightshow ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAboutToShow: name = lightShows.selectedName()
        onAccepted: lightShows.deleteLightShow(name)
    }

    MessageRequester {
        id: messageAlreadyExists

        title: "Error"
        text: "Lightshow already exists or this is not a lightshow"
    }

    MessageRequester {
        id: messageCopyFailed

        title: "Error"
        text: "Unable to copy the lightshow"
    }

    MessageRequester {
        id: messageFileSystem

        title: "Error"
        text: "Unable to access filesystem"
    }

    FolderDialog {
        id: folderDialogExport

        title: qsTr("Please choose a destination folder")
        onAccepted: lightShows.exportLightShow(selectedFolder)
    }

    FolderDialog {
        id: folderDialogImport

        title: qsTr("Please choose a lightshow folder")
        onAccepted: lightShows.importLightShow(selectedFolder)
    }
}
