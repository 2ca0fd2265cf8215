import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// The style's ItemDelegate with its text always plain (IconText).
C.ItemDelegate {
    id: control

    contentItem: IconText {
        control: control
        alignment: control.display === C.AbstractButton.IconOnly || control.display === C.AbstractButton.TextUnderIcon ? Qt.AlignCenter : Qt.AlignLeft
        color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor
    }
}
