import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The model chooser of the patch screen: gives the current fixture a model
// and mode of the light show.
Dialog {
    id: chooser

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: chooser.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Choose a fixture model")
    width: parent ? Math.min(parent.width * 0.95, 800) : 800
    height: parent ? Math.min(parent.height * 0.95, 600) : 600
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok | Dialog.Cancel
}
