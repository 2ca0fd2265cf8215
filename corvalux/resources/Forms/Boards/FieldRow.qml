import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// A menu row holding a label and its field; choosing the row does nothing.
RowLayout {
    property alias label: label.text

    spacing: 10

    Label {
        id: label

        Layout.leftMargin: 16
    }
}
