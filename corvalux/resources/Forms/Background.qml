import QtQuick
import QtQuick.Controls
import "qrc:/BaseControls"

// The page shown before any module is chosen: the software name, nothing else.
// It handles no key, so the function keys do nothing while it is shown.
Item {
    id: background

    readonly property string name: "BackGround"

    Label {
        anchors.centerIn: parent
        text: mainWindow.softwareName
        font.pointSize: 30
    }
}
