import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// The style's MenuItem with its text always plain (IconText).
C.MenuItem {
    id: control

    contentItem: IconText {
        control: control
        leftPadding: !control.mirrored ? indicatorPadding : arrowPadding
        rightPadding: control.mirrored ? indicatorPadding : arrowPadding
        alignment: Qt.AlignLeft
        color: control.enabled ? control.M.Material.foreground : control.M.Material.hintTextColor

        readonly property real arrowPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        readonly property real indicatorPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
    }
}
