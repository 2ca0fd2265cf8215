import QtQuick
import QtQuick.Dialogs as Dialogs

// The platform's colour dialog; `color` always follows the selected colour.
Dialogs.ColorDialog {
    readonly property color color: selectedColor
}
