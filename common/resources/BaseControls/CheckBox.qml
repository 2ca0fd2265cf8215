import QtQuick as Q
import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// The style's CheckBox with its text always plain.
C.CheckBox {
    id: control

    contentItem: Q.Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        textFormat: Q.Text.PlainText
        text: control.text
        font: control.font
        color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor
        elide: Q.Text.ElideRight
        verticalAlignment: Q.Text.AlignVCenter
    }
}
