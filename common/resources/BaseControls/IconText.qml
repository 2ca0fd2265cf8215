import QtQuick as Q
import QtQuick.Templates as T
import QtQuick.Controls.impl as Impl

// What a button, a delegate or a menu item shows: its icon and its text, the
// text always plain, so that a name that looks like markup is drawn as typed
// and an "&" in it is no shortcut mark. Laid out as the style's own does:
// icon and text side by side (or the text under the icon), placed by
// `alignment`, the text elided when the room runs out.
Q.Item {
    id: root

    required property T.AbstractButton control
    property alias color: label.color
    property int alignment: Qt.AlignCenter
    property real leftPadding: 0
    property real rightPadding: 0
    // The text item itself, for the tests that read back what is drawn.
    readonly property alias label: label

    readonly property bool showsIcon: control.display !== T.AbstractButton.TextOnly && (control.icon.name !== "" || control.icon.source.toString() !== "")
    readonly property bool showsText: control.display !== T.AbstractButton.IconOnly && control.text !== ""
    readonly property bool stacked: control.display === T.AbstractButton.TextUnderIcon
    readonly property real iconWidth: showsIcon ? image.implicitWidth : 0
    readonly property real iconHeight: showsIcon ? image.implicitHeight : 0
    readonly property real textWidth: showsText ? label.implicitWidth : 0
    readonly property real textHeight: showsText ? label.implicitHeight : 0
    readonly property real gap: showsIcon && showsText ? control.spacing : 0
    readonly property real contentWidth: stacked ? Math.max(iconWidth, textWidth) : iconWidth + gap + textWidth
    readonly property real contentHeight: stacked ? iconHeight + gap + textHeight : Math.max(iconHeight, textHeight)
    readonly property real available: Math.max(0, width - leftPadding - rightPadding)
    readonly property real shownWidth: Math.min(contentWidth, available)
    readonly property real startX: leftPadding + ((alignment & Qt.AlignLeft) ? 0 : (alignment & Qt.AlignRight) ? available - shownWidth : (available - shownWidth) / 2)
    readonly property real startY: (height - contentHeight) / 2

    implicitWidth: leftPadding + rightPadding + contentWidth
    implicitHeight: contentHeight

    Impl.IconImage {
        id: image

        visible: root.showsIcon
        name: root.control.icon.name
        source: root.control.icon.source
        sourceSize: Qt.size(root.control.icon.width, root.control.icon.height)
        color: root.control.icon.color
        cache: root.control.icon.cache
        x: root.stacked ? root.startX + (root.shownWidth - width) / 2 : root.control.mirrored ? root.startX + root.shownWidth - width : root.startX
        y: root.stacked ? root.startY : (root.height - height) / 2
    }

    Q.Text {
        id: label

        visible: root.showsText
        textFormat: Q.Text.PlainText
        text: root.control.text
        font: root.control.font
        elide: Q.Text.ElideRight
        horizontalAlignment: root.stacked ? Q.Text.AlignHCenter : Q.Text.AlignLeft
        width: Math.max(0, Math.min(implicitWidth, root.stacked ? root.available : root.available - root.iconWidth - root.gap))
        x: root.stacked ? root.startX + (root.shownWidth - width) / 2 : root.control.mirrored ? root.startX : root.startX + root.iconWidth + root.gap
        y: root.stacked ? root.startY + root.iconHeight + root.gap : (root.height - height) / 2
    }
}
