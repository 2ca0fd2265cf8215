import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Browses the sub-folders and project files (".xml", shown without it) below
// `path`, never above it. The caller sets `path` when it opens the requester
// and reads `fileName` (or `fileNames` in multi-selection) when accepted.
// Every file-system action goes through appFormHandler.
Dialog {
    id: requester

    property string path: ""
    property string additionalPath: ""
    property bool allowMultiSelection: false
    property var fileNames: []
    property alias fileName: nameField.text
    property alias textField: nameField
    property alias filesList: listView
    property alias upFolder: upButton
    property alias addFolder: addButton

    // The shown folder's entries ({ name, isDir }), as the handler lists them.
    property var entries: []

    // Characters that cannot appear in a file name.
    readonly property string forbiddenCharacters: "\\\\/:*?\"<>|\\x00"
    readonly property var plainNamePattern: new RegExp("^[^" + forbiddenCharacters + "]+$")

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: requester.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("File requester")
    parent: mainWindow.contentItem.parent
    anchors.centerIn: parent
    width: Math.min(mainWindow.width * 0.95, 700)
    height: Math.min(mainWindow.height * 0.95, 1080)
    modal: true
    focus: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    function currentEntry() {
        const index = listView.currentIndex;
        return index >= 0 && index < entries.length ? entries[index] : null;
    }

    function refresh() {
        fileNames = [];
        entries = path === "" ? [] : appFormHandler.getFilesList(path + additionalPath);
        listView.currentIndex = entries.length > 0 ? 0 : -1;
        entryMadeCurrent();
        if (entries.length === 0)
            fileName = additionalPath;
        updateOkFromName();
    }

    function entryMadeCurrent() {
        const entry = currentEntry();
        fileName = entry ? additionalPath + entry.name : "";
        fileNames = allowMultiSelection && entry && !entry.isDir ? [additionalPath + entry.name] : [];
        updateOkFromName();
    }

    // A folder can never be the choice, nor a name left empty after the
    // folder part (it would make the hidden file ".xml"); any typed name can.
    function updateOkFromName() {
        const ok = standardButton(Dialog.Ok);
        if (!ok)
            return;
        const entry = currentEntry();
        const folderChosen = entry && entry.isDir && fileName === additionalPath + entry.name;
        ok.enabled = !folderChosen && fileName !== additionalPath;
    }

    function toggleFile(index) {
        const name = additionalPath + entries[index].name;
        const names = fileNames.slice();
        const at = names.indexOf(name);
        if (index === listView.currentIndex) {
            // The current row stays checked.
            if (at < 0)
                names.push(name);
        } else if (at >= 0) {
            names.splice(at, 1);
        } else {
            names.push(name);
        }
        fileNames = names;
        const ok = standardButton(Dialog.Ok);
        if (ok)
            ok.enabled = fileNames.length > 0;
    }

    function enterFolder(name) {
        additionalPath += name + "/";
        refresh();
    }

    function goUp() {
        if (!additionalPath.endsWith("/"))
            return;
        const trimmed = additionalPath.slice(0, -1);
        additionalPath = trimmed.slice(0, trimmed.lastIndexOf("/") + 1);
        refresh();
    }

    function openMenu(index) {
        listView.currentIndex = index;
        entryMadeCurrent();
        if (path !== "")
            contextMenu.popup();
    }

    function deleteFolder() {
        if (appFormHandler.delFolder(path + fileName))
            refresh();
        else
            notEmptyMessage.open();
    }

    onPathChanged: refresh()
    onAboutToShow: updateOkFromName()
    // The next opening starts at the root and lists afresh, even with the
    // same path; the caller's accepted handler has read the result by now.
    onClosed: {
        additionalPath = "";
        path = "";
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            RoundButton {
                id: upButton

                icon.source: "qrc:/GFX/Icons/up"
                enabled: requester.additionalPath !== ""
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Parent folder")
                onClicked: requester.goUp()
            }

            TextField {
                id: nameField

                // Typed text takes effect with Ok only: kept, to be corrected.
                restoresRefusedText: false
                Layout.fillWidth: true
                selectByMouse: true
                // What the user types is one file name, possibly after the
                // folder part that the requester itself wrote.
                validator: RegularExpressionValidator {
                    regularExpression: new RegExp("^(?:" + requester.additionalPath.replace(/[.*+?^${}()|[\]\\]/g, "\\$&") + ")?[^" + requester.forbiddenCharacters + "]+$")
                }
                onTextChanged: requester.updateOkFromName()
            }

            RoundButton {
                id: addButton

                icon.source: "qrc:/GFX/Icons/add"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("New folder")
                onClicked: newFolderRequester.open()
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 2

            ListView {
                id: listView

                signal menu(int index)

                anchors.fill: parent
                clip: true
                model: requester.entries
                keyNavigationEnabled: true
                ScrollBar.vertical: ScrollBar {
                }

                onMenu: index => requester.openMenu(index)
                onCurrentIndexChanged: requester.entryMadeCurrent()

                delegate: CustomItemDelegate {
                    id: row

                    width: ListView.view.width

                    onClicked: requester.entryMadeCurrent()
                    onDoubleClicked: {
                        if (modelData.isDir)
                            requester.enterFolder(modelData.name);
                        else
                            requester.accept();
                    }
                    onPressAndHold: listView.menu(index)

                    contentItem: RowLayout {
                        CheckBox {
                            visible: requester.allowMultiSelection && !modelData.isDir
                            checked: requester.fileNames.indexOf(requester.additionalPath + modelData.name) >= 0
                            onClicked: requester.toggleFile(index)
                        }

                        Label {
                            Layout.fillWidth: true
                            text: modelData.name
                            font.bold: true
                            elide: Text.ElideRight
                            color: modelData.isDir ? row.Material.accent : row.Material.foreground
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: listView.menu(index)
                    }
                }
            }
        }
    }

    AutoSizingMenu {
        id: contextMenu

        objectName: "contextMenu"

        readonly property bool forFolder: {
            const entry = requester.currentEntry();
            return entry ? entry.isDir : false;
        }

        MenuItem {
            text: qsTr("Open folder")
            icon.source: "qrc:/GFX/Icons/open"
            visible: contextMenu.forFolder
            height: visible ? implicitHeight : 0
            onTriggered: requester.enterFolder(requester.currentEntry().name)
        }
        MenuItem {
            text: qsTr("Rename file")
            icon.source: "qrc:/GFX/Icons/edit"
            visible: !contextMenu.forFolder
            height: visible ? implicitHeight : 0
            onTriggered: {
                renameRequester.folder = false;
                renameRequester.open();
            }
        }
        MenuItem {
            text: qsTr("Rename folder")
            icon.source: "qrc:/GFX/Icons/edit"
            visible: contextMenu.forFolder
            height: visible ? implicitHeight : 0
            onTriggered: {
                renameRequester.folder = true;
                renameRequester.open();
            }
        }
        MenuItem {
            text: qsTr("Delete file")
            icon.source: "qrc:/GFX/Icons/delete"
            visible: !contextMenu.forFolder
            height: visible ? implicitHeight : 0
            onTriggered: deleteFileRequester.open()
        }
        MenuItem {
            text: qsTr("Delete folder")
            icon.source: "qrc:/GFX/Icons/delete"
            visible: contextMenu.forFolder
            height: visible ? implicitHeight : 0
            onTriggered: requester.deleteFolder()
        }
    }

    RegularExpressionValidator {
        id: nameValidator

        regularExpression: requester.plainNamePattern
    }

    InputRequester {
        id: newFolderRequester

        objectName: "newFolderRequester"

        parent: requester.contentItem
        title: qsTr("Create folder")
        text: qsTr("Please enter the new folder name")
        textField.validator: nameValidator
        onAccepted: {
            appFormHandler.addFolder(requester.path + requester.additionalPath + string);
            requester.refresh();
        }
    }

    InputRequester {
        id: renameRequester

        objectName: "renameRequester"

        property bool folder: false
        // The entry being renamed, taken when the question opens.
        property string oldName: ""

        parent: requester.contentItem
        title: folder ? qsTr("Rename folder") : qsTr("Rename file")
        text: folder ? qsTr("Please enter the new folder name") : qsTr("Please enter the new file name")
        textField.validator: nameValidator
        onAboutToShow: oldName = requester.fileName
        onOpened: {
            const entry = requester.currentEntry();
            string = entry ? entry.name : "";
        }
        onAccepted: {
            const to = requester.path + requester.additionalPath + string;
            if (folder)
                appFormHandler.renFolder(requester.path + oldName, to);
            else
                appFormHandler.renFile(requester.path + oldName, to);
            requester.refresh();
        }
    }

    MessageRequester {
        id: deleteFileRequester

        objectName: "deleteFileRequester"

        parent: requester.contentItem
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this file ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            appFormHandler.delFile(requester.path + requester.fileName);
            requester.refresh();
        }
    }

    MessageRequester {
        id: notEmptyMessage

        objectName: "notEmptyMessage"

        parent: requester.contentItem
        title: qsTr("Warning")
        text: qsTr("Folder is not empty !")
    }
}
