import QtQuick
import QtQuick.Dialogs as Dialogs
import "qrc:/BaseControls"

// The platform's colour dialog; `color` always follows the selected colour.
Dialogs.ColorDialog {
    readonly property color color: selectedColor
}
