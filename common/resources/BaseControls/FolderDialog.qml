import QtQuick
import Qt.labs.platform as Platform

// The platform's folder dialog, the one every screen of both programs opens,
// with the toolkit's widget dialog standing in where the platform has none
// (see FileDialog). Callers set title and currentFolder, the folder it opens
// on, and read selectedFolder, a URL they hand on undecoded.
QtObject {
    id: wrapper

    property string title
    property url currentFolder
    readonly property url selectedFolder: platformDialog.folder
    readonly property bool visible: platformDialog.visible

    signal accepted
    signal rejected

    function open() {
        if (currentFolder.toString() !== "")
            platformDialog.currentFolder = currentFolder;
        platformDialog.open();
        // The widget dialog takes a folder only once it shows.
        if (currentFolder.toString() !== "")
            platformDialog.currentFolder = currentFolder;
    }

    function close() {
        platformDialog.close();
    }

    function reject() {
        platformDialog.reject();
    }

    readonly property Platform.FolderDialog platformDialog: Platform.FolderDialog {
        title: wrapper.title
        onAccepted: wrapper.accepted()
        onRejected: wrapper.rejected()
    }
}
