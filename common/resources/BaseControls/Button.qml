import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// The style's Button with its text always plain (IconText).
C.Button {
    id: control

    contentItem: IconText {
        control: control
        color: !control.enabled ? control.M.Material.hintTextColor : control.flat && control.highlighted ? control.M.Material.accentColor : control.highlighted ? control.M.Material.primaryHighlightedTextColor : control.M.Material.foreground
    }
}
