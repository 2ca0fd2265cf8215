import QtQuick
import Qt.labs.platform as Platform
import "qrc:/BaseControls"

// The platform's colour dialog for the forms that pick a colour: the last
// colour chosen stays in mColor and, when a target is set, goes to its
// receiveColor. The window's stay-on-top flag is left alone here: only the
// Windows build must lower it for the dialog to show.
Item {
    id: picker

    property color mColor: "#BBBBBB"
    property bool ontop: false
    property var target: undefined

    function showPicker() {
        colorDialog.open();
    }

    function showPicker2(col) {
        colorDialog.currentColor = col;
        showPicker();
    }

    visible: false

    Platform.ColorDialog {
        id: colorDialog

        objectName: "colorDialog"

        title: qsTr("Please choose a color")
        modality: Qt.WindowModal
        currentColor: picker.mColor
        onAccepted: {
            picker.mColor = colorDialog.color;
            if (picker.target)
                picker.target.receiveColor(picker.mColor);
        }
    }
}
