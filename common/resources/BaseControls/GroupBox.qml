import QtQuick as Q
import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// A group box whose title is plain text.
C.GroupBox {
    id: control

    label: Q.Text {
        x: control.leftPadding
        width: control.availableWidth
        textFormat: Q.Text.PlainText
        text: control.title
        font: control.font
        color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor
        elide: Q.Text.ElideRight
        verticalAlignment: Q.Text.AlignVCenter
    }
}
