import QtQuick as Q
import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// A tool tip shown as plain text. The tool tip attached to any item
// (ToolTip.text) is the style's own: it carries fixed texts only, and a name
// goes into one of these.
C.ToolTip {
    id: control

    contentItem: Q.Text {
        textFormat: Q.Text.PlainText
        text: control.text
        font: control.font
        wrapMode: Q.Text.Wrap
        color: control.M.Material.foreground
    }
}
