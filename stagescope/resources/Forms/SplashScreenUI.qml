import QtQuick
import QtQuick.Controls
import "qrc:/BaseControls"

// The splash screen and About box: shown over the window at start-up and
// again from the drawer, with the product name, the face count of the
// loaded models, the version and the graphics interface in use. The window
// handles its closing. No title, no button: Escape or a press outside
// closes it.
Popup {
    id: splash

    function getLibrary() {
        return theScene.getNameApi();
    }

    anchors.centerIn: Overlay.overlay
    width: 432
    height: 252
    padding: 0
    // Escape reaches it from the start.
    focus: true
    visible: true

    Item {
        anchors.fill: parent

        Item {
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            height: 120

            Label {
                id: productName

                anchors.centerIn: parent
                text: qsTr("Stagescope")
                font.pixelSize: 32
            }
        }

        Item {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: 120

            Label {
                id: splashInfo

                objectName: "splashInfo"

                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 10
                font.pixelSize: 12
                text: qsTr("Face number") + " " + theScene.totalFaces + "\n" + qsTr("Version") + " - 1.0 (2026/06/12)" + "\n" + splash.getLibrary()
            }
        }
    }
}
