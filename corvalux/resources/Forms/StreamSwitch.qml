import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// The switches of the tool bar and the drawer. The style draws a switch's
// handle through its shadow, which the software renderer cannot paint; this
// one is drawn plainly, with the style's colours, and never takes the focus.
Switch {
    id: control

    focusPolicy: Qt.NoFocus

    indicator: Item {
        implicitWidth: 38
        implicitHeight: 32
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding) : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2

        Rectangle {
            width: parent.width
            height: 14
            radius: height / 2
            y: (parent.height - height) / 2
            color: control.enabled ? (control.checked ? control.Material.switchCheckedTrackColor : control.Material.switchUncheckedTrackColor) : control.Material.switchDisabledTrackColor
        }

        Rectangle {
            x: Math.max(0, Math.min(parent.width - width, control.visualPosition * parent.width - width / 2))
            y: (parent.height - height) / 2
            width: 20
            height: 20
            radius: width / 2
            color: control.enabled ? (control.checked ? control.Material.switchCheckedHandleColor : control.Material.switchUncheckedHandleColor) : control.Material.switchDisabledHandleColor
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.25)

            Behavior on x  {
                enabled: !control.pressed

                SmoothedAnimation {
                    duration: 300
                }
            }
        }
    }
}
