import QtQuick
import "qrc:/BaseControls"

// Brings an image of the user's own into the show's wall textures through
// the platform's file dialog; the texture list then shows its end, where
// the copy's name was added.
Item {
    id: openDialog

    // The list of texture names to scroll.
    property var liste: null

    function showDialog() {
        fileDialog.open();
    }

    // The address goes to the copy as the dialog gives it: made into a
    // path there, a "#" or "%" in the name survives.
    function fileChosen(address) {
        theScene.copyImage(address.toString());
        if (liste)
            liste.positionViewAtEnd();
    }

    visible: false

    FileDialog {
        id: fileDialog

        objectName: "fileDialog"
        title: qsTr("Please choose a file")
        // The pictures the wall textures list, in either letter case:
        // cameras write ".JPG".
        nameFilters: [qsTr("Image files (*.png *.jpg *.jpeg *.bmp *.PNG *.JPG *.JPEG *.BMP)"), qsTr("All files (*)")]
        onAccepted: openDialog.fileChosen(selectedFile)
    }
}
