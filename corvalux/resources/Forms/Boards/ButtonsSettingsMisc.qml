import QtQuick
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The "Misc." page: edits stay in the fields until the dialog's Ok.
ButtonsSettingsMiscForm {
    id: miscPage

    property alias colorDialog: colorDialog
    property alias fileDialog: fileDialog
    // The picture the button takes on Ok, as the list or the file dialog
    // gave it; the preview draws it only when it is a picture within bounds.
    property string chosenImage: ""

    onChosenImageChanged: imagePreview.source = boardsFormHandler.drawablePicture(chosenImage)

    function show(data) {
        name.text = data.name;
        colorButton.color = data.color;
        chosenImage = data.image;
        priority.currentIndex = data.priority;
        flash.checked = !!data.flash;
        autoStart.checked = !!data.autoStart;
        htp.checked = !!data.htp;
        relative.checked = !!data.relative;
        fadeIn.checked = !!data.fadeIn;
        fadeOut.checked = !!data.fadeOut;
        faderSlider.checked = !!data.faderSlider;
        speedSlider.checked = !!data.speedSlider;
    }

    // The colour dialog's Ok.
    function colorChosen(color) {
        colorButton.color = color;
    }

    // The file dialog's Ok, with the chosen file's URL as the dialog gives it
    // and the folder it was in.
    function imageChosen(url, folder) {
        settings.lastImagePath = String(folder);
        chosenImage = String(url);
    }

    function removeImage() {
        chosenImage = "";
        if (typeof twoDView !== "undefined" && twoDView && typeof twoDView.refreshFixtures === "function")
            twoDView.refreshFixtures();
    }

    colorButton.onClicked: {
        colorDialog.selectedColor = colorButton.color;
        colorDialog.open();
    }
    resetColor.onClicked: colorButton.color = boardsFormHandler.getButtonDefaultColor()
    chooseImage.onClicked: fileDialog.open()
    deleteImage.onClicked: removeImage()

    ColorDialog {
        id: colorDialog

        title: "Please choose a color for the button"
        onAccepted: miscPage.colorChosen(color)
    }
    FileDialog {
        id: fileDialog

        title: qsTr("Please choose a file")
        currentFolder: settings.lastImagePath
        // Pictures first: a board item shows any of them.
        nameFilters: [qsTr("Pictures") + " (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.svg *.SVG *.gif *.GIF *.bmp *.BMP)", qsTr("All files (*)")]
        onAccepted: miscPage.imageChosen(selectedFile, currentFolder)
    }
}
