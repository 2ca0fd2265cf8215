import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The preferences.
Dialog {
    id: preferences

    // The software renderer cannot draw the style's shadow.
    Material.elevation: preferences.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Preferences")
    modal: true
    width: 700
    height: 500
    anchors.centerIn: parent
    standardButtons: Dialog.Close
}
