import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The About box, opened at every start. After a start-up error, closing it
// ends the program.
Dialog {
    id: about

    // The software renderer cannot draw the style's shadow.
    Material.elevation: about.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: "About"
    modal: true
    width: 500
    height: 300
    x: (parent ? parent.width - width : 0) / 2
    y: (parent ? parent.height - height : 0) / 3

    onClosed: {
        if (appFormHandler.getErrorCodeFromApp() !== 0)
            Qt.quit();
    }

    Label {
        anchors.centerIn: parent
        text: mainWindow.softwareName
        font.pointSize: 20
    }

    // A click anywhere closes the box.
    MouseArea {
        anchors.fill: parent
        onClicked: about.reject()
    }
}
