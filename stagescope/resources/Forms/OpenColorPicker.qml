import QtQuick
import QtQuick.Dialogs

// The colour picker the panels embed: the platform's colour dialog, the
// last colour chosen, and the object told of each choice.
Item {
    id: picker

    property color mColor: "#BBBBBB"
    property bool ontop: false
    property var target: undefined

    function showPicker() {
        colorDialog.open();
    }

    function showPicker2(col) {
        colorDialog.selectedColor = col;
        colorDialog.open();
    }

    ColorDialog {
        id: colorDialog

        title: qsTr("Please choose a color")
        modality: Qt.WindowModal
        onAccepted: {
            picker.mColor = selectedColor;
            if (picker.target)
                picker.target.receiveColor(picker.mColor);
        }
    }
}
