import QtQuick as Q
import QtQuick.Templates as T
import QtQuick.Controls.Material as M

// The text beside a check box's, radio button's or switch's indicator, always
// plain, laid out as the style's own.
Q.Text {
    required property T.AbstractButton control

    leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
    rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
    textFormat: Q.Text.PlainText
    text: control.text
    font: control.font
    color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor
    elide: Q.Text.ElideRight
    verticalAlignment: Q.Text.AlignVCenter
}
