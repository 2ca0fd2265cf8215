import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The settings of one fader. Loaded anew into the main window's dialog
// loader with the fader's record, its board and the Save button; Ok applies
// every field under the fader's old id, the id change last.
FadersSettingsForm {
    id: dialog

    property var faderData: ({})
    property var fadersBoard: null
    property var saveProject: null

    property alias colorDialog: colorDialog
    property alias fileDialog: fileDialog
    property alias badImageRequester: badImageRequester
    property alias idErrorRequester: idErrorRequester

    onImageSourceChanged: previewSource = boardsFormHandler.drawablePicture(imageSource)

    readonly property var dimmerRanges: ["From -100% to 0%", "From -100% to +100%"]
    readonly property var speedRanges: ["From 0% to 400%", "From 25% to 400%"]

    function fill() {
        const record = faderData;
        name.text = record.name !== undefined ? record.name : "";
        colour.value = record.color !== undefined ? record.color : boardsFormHandler.getFaderDefaultColor();
        imageSource = record.image !== undefined ? record.image : "";
        // A new model moves the index: the choice is set after it.
        range.model = record.type === 0 ? dimmerRanges : speedRanges;
        if (record.type === 0)
            range.currentIndex = record.to === 0 ? 0 : 1;
        else if (record.type === 1)
            range.currentIndex = record.from === 0 ? 0 : 1;
        else
            range.currentIndex = 2;
        faderId.text = record.id !== undefined ? record.id : "";
    }

    // The colour dialog's Ok.
    function colorChosen(value) {
        colour.value = value;
    }

    // The file dialog's Ok, with the chosen file's URL and its folder.
    function imageChosen(url, folder) {
        settings.lastImagePath = String(folder);
        imageSource = String(url);
    }

    function deleteImage() {
        imageSource = "";
        twoDView.refreshFixtures();
    }

    function apply() {
        const id = faderData.id;
        boardsFormHandler.setItemName(id, name.text);
        boardsFormHandler.setItemColor(id, colour.value);
        // The URL goes as the dialog gave it: the handler makes the path.
        badImageRequester.showVerdict(boardsFormHandler.setItemImage(id, imageSource));
        if (faderData.type === 0) {
            if (range.currentIndex === 0)
                boardsFormHandler.setFaderRange(id, -100, 0);
            else if (range.currentIndex === 1)
                boardsFormHandler.setFaderRange(id, -100, 100);
        } else if (faderData.type === 1) {
            if (range.currentIndex === 0)
                boardsFormHandler.setFaderRange(id, 0, 400);
            else if (range.currentIndex === 1)
                boardsFormHandler.setFaderRange(id, -400, 400);
        }
        // Last: every call above names the fader by its old id.
        if (faderId.text !== id && !boardsFormHandler.changeItemId(id, faderId.text))
            idErrorRequester.open();
        if (fadersBoard)
            fadersBoard.model = boardsFormHandler.getFadersList(fadersBoard.page, fadersBoard.board);
        if (saveProject)
            saveProject.toBeSaved = true;
    }

    onAboutToShow: fill()
    onAccepted: apply()

    colour.onClicked: {
        colorDialog.selectedColor = colour.value;
        colorDialog.open();
    }
    colourReset.onClicked: colour.value = boardsFormHandler.getFaderDefaultColor()
    imageButton.onClicked: fileDialog.open()
    imageDelete.onClicked: deleteImage()

    ColorDialog {
        id: colorDialog

        title: "Please choose a color for the fader"
        onAccepted: dialog.colorChosen(color)
    }

    FileDialog {
        id: fileDialog

        title: qsTr("Please choose a file")
        currentFolder: settings.lastImagePath
        // Pictures first: a board item shows any of them.
        nameFilters: [qsTr("Pictures") + " (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.svg *.SVG *.gif *.GIF *.bmp *.BMP)", qsTr("All files (*)")]
        onAccepted: dialog.imageChosen(selectedFile, currentFolder)
    }

    // Shown over the screen once the dialog itself has closed.
    BadImageRequester {
        id: badImageRequester

        parent: dialog.parent
    }

    MessageRequester {
        id: idErrorRequester

        parent: dialog.parent
        title: qsTr("Error")
        text: qsTr("Id already exists")
    }
}
