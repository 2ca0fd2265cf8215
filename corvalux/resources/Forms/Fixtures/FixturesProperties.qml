import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pictures
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The Properties page of the profile dialog: the model's picture and its
// visualiser type. The type also decides the Stagescope page's tab and rows.
FixturesPropertiesForm {
    id: properties

    // Emitted when the user clicks a type row (the current one included).
    signal typeChosen(int index)
    signal imageChanged

    property alias fileDialog: fileDialog
    property alias messageNotPicture: messageNotPicture
    property alias messageTooLarge: messageTooLarge
    property alias messageNotStored: messageNotStored

    readonly property var typeNames: [qsTr("Not in Stagescope"), qsTr("Moving head spot/beam/hybrid"), qsTr("Moving head wash"), qsTr("Scanner"), qsTr("Parcan"), qsTr("LED bar"), qsTr("Moving LED bar")]

    // A stored type 7, 8 or 9 has no row: none is checked.
    function setType(viewType) {
        type.currentIndex = viewType >= 0 && viewType < typeNames.length ? viewType : -1;
    }

    // Shows `source` anew even when the file behind it was replaced. The
    // types without a row have no icon either: nothing is shown for them.
    function showImage(source) {
        thumbnail.source = "";
        if (!/^qrc:\/GFX\/ModelsIcons\/VIEW_TYPE_COLOR_/.test(String(source)))
            thumbnail.source = source;
    }

    // The file dialog's Ok, with the chosen file's URL as the dialog gives
    // it and its folder. The thumbnail shows the model's picture as stored;
    // a file that is not a picture, one too large, or a picture that could
    // not be written changes nothing and says so.
    function imageChosen(url, folder) {
        settings.lastImagePath = String(folder);
        const verdict = fixturesFormHandler.setModelImage(String(url));
        showImage(fixturesFormHandler.getModelData().imageSource);
        if (verdict === PictureFile.Accepted)
            imageChanged();
        else if (verdict === PictureFile.TooLarge)
            messageTooLarge.open();
        else if (verdict === PictureFile.NotStored)
            messageNotStored.open();
        else
            messageNotPicture.open();
    }

    function resetToBank() {
        fixturesFormHandler.setModelImage("");
        showImage(fixturesFormHandler.getModelData().imageSource);
        imageChanged();
    }

    type.model: typeNames
    type.delegate: ItemDelegate {
        id: row

        required property int index
        required property string modelData

        width: ListView.view.width
        leftPadding: 4
        rightPadding: 4
        onClicked: properties.typeChosen(index)

        contentItem: RowLayout {
            spacing: 4

            RadioButton {
                checked: row.ListView.view.currentIndex === row.index
                autoExclusive: false
                onClicked: {
                    checked = Qt.binding(() => row.ListView.view.currentIndex === row.index);
                    properties.typeChosen(row.index);
                }
            }

            Image {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                sourceSize.width: 40
                sourceSize.height: 40
                source: fixturesFormHandler.getModelTypeImageSource(row.index)
            }

            Label {
                Layout.fillWidth: true
                text: row.modelData
                elide: Text.ElideRight
            }
        }
    }

    chooseImage.onClicked: fileDialog.open()
    resetImage.onClicked: resetToBank()

    FileDialog {
        id: fileDialog

        title: qsTr("Please choose a file")
        currentFolder: settings.lastImagePath
        // The pictures a model keeps and shows first.
        nameFilters: [qsTr("Pictures") + " (*.png *.PNG *.svg *.SVG *.jpg *.JPG *.jpeg *.JPEG)", qsTr("All files (*)")]
        onAccepted: properties.imageChosen(selectedFile, currentFolder)
    }

    MessageRequester {
        id: messageNotPicture

        parent: Overlay.overlay
        title: qsTr("Bad image file")
        text: qsTr("The chosen file is not a picture: nothing was changed.")
    }

    MessageRequester {
        id: messageTooLarge

        parent: Overlay.overlay
        title: qsTr("Bad image file")
        text: qsTr("The chosen picture is too large: nothing was changed.")
    }

    MessageRequester {
        id: messageNotStored

        parent: Overlay.overlay
        title: qsTr("Bad image file")
        text: qsTr("The picture could not be stored in the show: nothing was changed.")
    }
}
