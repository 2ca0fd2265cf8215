import QtQuick
import QtQuick.Controls
import Pictures
import "qrc:/BaseControls"

// Brings an image of the user's own into the show's wall textures through
// the platform's file dialog; the texture list then shows its end, where
// the copy's name was added. A file that is not taken is told, and nothing
// changes.
Item {
    id: openDialog

    // The list of texture names to scroll.
    property var liste: null
    property alias refusal: refusal

    function showDialog() {
        fileDialog.open();
    }

    // The address goes to the copy as the dialog gives it: made into a
    // path there, a "#" or "%" in the name survives.
    function fileChosen(address) {
        const verdict = theScene.copyImage(address.toString());
        if (verdict === PictureFile.Accepted) {
            if (liste)
                liste.positionViewAtEnd();
            return;
        }
        refusal.text = verdict === PictureFile.TooLarge ? qsTr("The chosen picture is too large: nothing was changed.") : verdict === PictureFile.NotStored ? qsTr("The picture could not be stored in the show: nothing was changed.") : qsTr("The chosen file is not a picture: nothing was changed.");
        refusal.open();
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

    Dialog {
        id: refusal

        property alias text: refusalText.text

        objectName: "textureRefusal"
        parent: Overlay.overlay
        anchors.centerIn: parent
        // A width of its own: the text wraps within it, rather than the
        // dialog's width following the text that follows the dialog's.
        width: 400
        modal: true
        title: qsTr("Bad image file")
        standardButtons: Dialog.Ok

        Label {
            id: refusalText

            width: refusal.availableWidth
            wrapMode: Text.WordWrap
        }
    }
}
