import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// The style's ToolButton with its text always plain (IconText).
C.ToolButton {
    id: control

    contentItem: IconText {
        control: control
        color: !control.enabled ? control.M.Material.hintTextColor : control.checked || control.highlighted ? control.M.Material.accent : control.M.Material.foreground
    }
}
