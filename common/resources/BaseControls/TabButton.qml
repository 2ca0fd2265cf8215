import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// The style's TabButton with its text always plain (IconText).
C.TabButton {
    id: control

    contentItem: IconText {
        control: control
        color: !control.enabled ? control.M.Material.hintTextColor : control.down || control.checked ? control.M.Material.accentColor : control.M.Material.foreground
    }
}
