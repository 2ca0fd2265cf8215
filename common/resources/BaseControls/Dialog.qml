import QtQuick as Q
import QtQuick.Templates as T
import QtQuick.Controls.impl as Impl
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl as MImpl

// A dialog in the style's look whose title and buttons are drawn as plain
// text. Built on the template rather than on the style's dialog: that one
// makes its own title label (a label in the automatic format) even where
// another replaces it.
T.Dialog {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding, implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0) + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 24
    topPadding: 20
    M.Material.elevation: 24

    enter: Q.Transition {
        Q.NumberAnimation {
            property: "scale"
            from: 0.9
            to: 1.0
            easing.type: Q.Easing.OutQuint
            duration: 220
        }
        Q.NumberAnimation {
            property: "opacity"
            from: 0.0
            to: 1.0
            easing.type: Q.Easing.OutCubic
            duration: 150
        }
    }

    exit: Q.Transition {
        Q.NumberAnimation {
            property: "scale"
            from: 1.0
            to: 0.9
            easing.type: Q.Easing.OutQuint
            duration: 220
        }
        Q.NumberAnimation {
            property: "opacity"
            from: 1.0
            to: 0.0
            easing.type: Q.Easing.OutCubic
            duration: 150
        }
    }

    background: Q.Rectangle {
        radius: 2
        color: control.M.Material.dialogColor
        layer.enabled: control.M.Material.elevation > 0
        layer.effect: MImpl.ElevationEffect {
            elevation: control.M.Material.elevation
        }
    }

    header: Label {
        text: control.title
        visible: control.title
        elide: Q.Text.ElideRight
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
        background: Impl.PaddedRectangle {
            radius: 2
            color: control.M.Material.dialogColor
            bottomPadding: -2
            clip: true
        }
    }

    footer: DialogButtonBox {
        visible: count > 0
    }

    T.Overlay.modal: Q.Rectangle {
        color: control.M.Material.backgroundDimColor

        Q.Behavior on opacity {
            Q.NumberAnimation {
                duration: 150
            }
        }
    }

    T.Overlay.modeless: Q.Rectangle {
        color: control.M.Material.backgroundDimColor

        Q.Behavior on opacity {
            Q.NumberAnimation {
                duration: 150
            }
        }
    }
}
