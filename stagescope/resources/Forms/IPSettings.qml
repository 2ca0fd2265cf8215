import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// The network settings dialog: the address and ports of the link to the
// controller. Every edit reaches the scene controller at once, an incomplete
// one too, and the fields keep what was typed; "OK" reconnects with them.
Dialog {
    id: network

    // The default link to a controller on this machine.
    function myreset() {
        addressField.text = "127.0.0.1";
        tcpField.text = "7348";
        udpField.text = "7347";
    }

    title: qsTr("Network settings")
    anchors.centerIn: Overlay.overlay
    modal: false
    closePolicy: Popup.NoAutoClose
    standardButtons: Dialog.Reset | Dialog.Ok
    visible: false
    onReset: myreset()
    onAccepted: theScene.reinitIP()

    component RowLabel: Label {
        Layout.preferredWidth: 100
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 5
        columns: 2
        rows: 3
        rowSpacing: 10
        columnSpacing: 10

        RowLabel {
            text: qsTr("IP Address")
        }

        TextField {
            id: addressField

            objectName: "addressField"
            // Keeps what was typed: the scene controller holds it already.
            restoresRefusedText: false
            Layout.fillWidth: true
            Layout.preferredWidth: 150
            validator: RegularExpressionValidator {
                regularExpression: /^((?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\.){0,3}(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])$/
            }
            // Read once: the scene controller does not tell of changes.
            Component.onCompleted: text = theScene.adresseIP
            onTextChanged: theScene.setAdresseIP(text)
        }

        RowLabel {
            text: qsTr("TCP port")
        }

        TextField {
            id: tcpField

            objectName: "tcpField"
            restoresRefusedText: false
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDigitsOnly
            validator: IntValidator {
                bottom: 1
                top: 20000
            }
            Component.onCompleted: text = theScene.portTcp
            onTextChanged: theScene.setPortTcp(Number(text))
        }

        RowLabel {
            text: qsTr("UDP port")
        }

        TextField {
            id: udpField

            objectName: "udpField"
            restoresRefusedText: false
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDigitsOnly
            validator: IntValidator {
                bottom: 1
                top: 20000
            }
            Component.onCompleted: text = theScene.portUdp
            onTextChanged: theScene.setPortUdp(Number(text))
        }
    }
}
