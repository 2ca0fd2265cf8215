import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// The style's RadioDelegate with its text always plain (IconText).
C.RadioDelegate {
    id: control

    contentItem: IconText {
        control: control
        leftPadding: !control.mirrored ? 0 : control.indicator.width + control.spacing
        rightPadding: control.mirrored ? 0 : control.indicator.width + control.spacing
        alignment: control.display === C.AbstractButton.IconOnly || control.display === C.AbstractButton.TextUnderIcon ? Qt.AlignCenter : Qt.AlignLeft
        color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor
    }
}
