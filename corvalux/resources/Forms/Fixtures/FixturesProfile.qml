import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The profile dialog of the current fixture's model and mode.
Dialog {
    id: profile

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: profile.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Fixture profile")
    width: parent ? Math.min(parent.width * 0.95, 1280) : 1280
    height: parent ? Math.min(parent.height * 0.95, 1024) : 1024
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Close
}
