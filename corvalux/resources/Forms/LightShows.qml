import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The light-show manager.
Dialog {
    id: lightShows

    // The software renderer cannot draw the style's shadow.
    Material.elevation: lightShows.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Light shows")
    modal: true
    width: 600
    height: 400
    anchors.centerIn: parent
    standardButtons: Dialog.Close
}
