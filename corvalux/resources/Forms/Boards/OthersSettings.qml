import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "BoardMath.js" as BoardMath
import "qrc:/BaseControls"

// The settings of a macro or timeline button. The two check boxes only
// enable their fields; Ok stores the fields as they stand.
OthersSettingsForm {
    id: othersSettings

    property var buttonData: ({})
    // The board holding the button; null once the page was rebuilt.
    property var buttonsBoard: null
    property var saveProject: null
    property alias messageBadImage: messageBadImage
    property alias colorDialog: colorDialog
    property alias fileDialog: fileDialog
    // The picture the button takes on Ok, as the list or the file dialog
    // gave it; the preview draws it only when it is a picture within bounds.
    property string chosenImage: ""

    onChosenImageChanged: imagePreview.source = boardsFormHandler.drawablePicture(chosenImage)

    onButtonDataChanged: {
        const data = buttonData || {};
        if (data.id === undefined)
            return;
        name.text = data.name;
        colorButton.color = data.color;
        chosenImage = data.image;
        flash.checked = !!data.flash;
        autoStart.checked = !!data.autoStart;
        loopsCheck.checked = data.nbLoops !== 0;
        nbLoops.value = data.nbLoops;
        durationCheck.checked = data.duration !== 0;
        duration.text = String(data.duration / 1000);
    }

    // The field in seconds as milliseconds, rounded; empty gives 0.
    function milliseconds() {
        return BoardMath.durationMilliseconds(duration.text);
    }

    function colorChosen(color) {
        colorButton.color = color;
    }

    // The file dialog's Ok, with the URL as the dialog gives it.
    function imageChosen(url, folder) {
        settings.lastImagePath = String(folder);
        chosenImage = String(url);
    }

    function removeImage() {
        chosenImage = "";
        if (typeof twoDView !== "undefined" && twoDView && typeof twoDView.refreshFixtures === "function")
            twoDView.refreshFixtures();
    }

    function accept_() {
        const id = buttonData.id;
        boardsFormHandler.setItemName(id, name.text);
        boardsFormHandler.setItemColor(id, colorButton.color);
        messageBadImage.showVerdict(boardsFormHandler.setItemImage(id, chosenImage));
        boardsFormHandler.setButtonFlash(id, flash.checked);
        boardsFormHandler.setButtonAutoStart(id, autoStart.checked);
        boardsFormHandler.setButtonNbLoops(id, nbLoops.value);
        boardsFormHandler.setItemDuration(id, milliseconds());
        if (buttonsBoard) {
            if (typeof buttonsBoard.refreshModel === "function")
                buttonsBoard.refreshModel();
            else
                buttonsBoard.model = boardsFormHandler.getButtonsList(buttonsBoard.page, buttonsBoard.board);
        }
        if (saveProject)
            saveProject.toBeSaved = true;
    }

    onAccepted: accept_()

    loopsCheck.onToggled: {
        if (loopsCheck.checked) {
            nbLoops.value = 1;
            duration.text = "0";
            durationCheck.checked = false;
        }
    }
    durationCheck.onToggled: {
        if (durationCheck.checked) {
            duration.text = "1";
            nbLoops.value = 0;
            loopsCheck.checked = false;
        }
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
        onAccepted: othersSettings.colorChosen(color)
    }
    FileDialog {
        id: fileDialog

        title: qsTr("Please choose a file")
        currentFolder: settings.lastImagePath
        // Pictures first: a board item shows any of them.
        nameFilters: [qsTr("Pictures") + " (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.svg *.SVG *.gif *.GIF *.bmp *.BMP)", qsTr("All files (*)")]
        onAccepted: othersSettings.imageChosen(selectedFile, currentFolder)
    }
    BadImageRequester {
        id: messageBadImage

        parent: othersSettings.parent
    }
}
