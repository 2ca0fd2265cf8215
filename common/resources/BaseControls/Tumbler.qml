import QtQuick as Q
import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// A tumbler whose entries are drawn as plain text.
C.Tumbler {
    id: control

    delegate: Q.Text {
        required property var modelData
        required property int index

        textFormat: Q.Text.PlainText
        text: modelData
        color: control.M.Material.foreground
        font: control.font
        opacity: (1.0 - Math.abs(C.Tumbler.displacement) / (control.visibleItemCount / 2)) * (control.enabled ? 1 : 0.6)
        horizontalAlignment: Q.Text.AlignHCenter
        verticalAlignment: Q.Text.AlignVCenter
    }
}
