import QtQuick
import Qt.labs.platform as Platform

// The platform's file dialog, the one every screen of both programs opens.
// Where the platform has no dialog of its own, the toolkit's widget dialog
// stands in (both programs are widget applications): it lists file and
// folder names as plain text, so that any name a file system holds is shown
// as it is and can be entered. Callers set title, currentFolder and
// nameFilters (without any, the dialog lists all files) and read
// selectedFile, a URL they hand on undecoded, and currentFolder, the chosen
// file's folder, while they handle accepted.
QtObject {
    id: wrapper

    property string title
    property url currentFolder
    property var nameFilters: []
    readonly property url selectedFile: platformDialog.file
    readonly property bool visible: platformDialog.visible

    // The folder of the accepted file, current while accepted is handled.
    property url acceptedFolder
    property bool accepting: false

    signal accepted
    signal rejected

    function open() {
        if (currentFolder.toString() !== "")
            platformDialog.folder = currentFolder;
        platformDialog.open();
        // The widget dialog takes a folder only once it shows.
        if (currentFolder.toString() !== "")
            platformDialog.folder = currentFolder;
    }

    function close() {
        platformDialog.close();
    }

    function reject() {
        platformDialog.reject();
    }

    // The folder of a chosen file's URL: its path without the last segment,
    // as "." resolves against it (a name never holds "/"); the root keeps
    // its "/". The file may have been typed as a whole path while another
    // folder was on view, so the folder on view is not the file's.
    function folderOf(file) {
        const text = file.toString();
        const end = text.lastIndexOf("/");
        return text.substring(0, text.charAt(end - 1) === "/" ? end + 1 : end);
    }

    readonly property Platform.FileDialog platformDialog: Platform.FileDialog {
        title: wrapper.title
        // An empty list would leave the dialog's type box empty.
        nameFilters: wrapper.nameFilters.length > 0 ? wrapper.nameFilters : [qsTr("All files (*)")]
        onAccepted: {
            wrapper.acceptedFolder = wrapper.folderOf(file);
            wrapper.accepting = true;
            wrapper.accepted();
            wrapper.accepting = false;
        }
        onRejected: wrapper.rejected()
    }

    // While accepted is handled currentFolder is the chosen file's folder;
    // then a caller's binding of it comes back (a caller that keeps its own
    // last folder has just stored this one), or, without one, it stays so
    // that the next opening starts there.
    readonly property Binding folderWhileAccepting: Binding {
        target: wrapper
        property: "currentFolder"
        value: wrapper.acceptedFolder
        when: wrapper.accepting
        restoreMode: Binding.RestoreBinding
    }
}
