import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// Layout of the level chooser: the levels of the current channel.
Popup {
    id: form

    property alias levelsList: levelsList

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: form.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    width: 300
    height: Math.min(parent ? parent.height * 0.9 : 500, 500)
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 5

    ListView {
        id: levelsList

        anchors.fill: parent
        clip: true
        ScrollBar.vertical: ScrollBar {
        }
    }
}
