import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "InterfaceMessages.js" as Messages
import "qrc:/BaseControls"

// The "Access point" tab: read from the interface's reply, sent back as one
// set message. Nothing here logs a password.
PreferencesHardwareAPForm {
    id: preferencesHardwareAP

    // The interface that sent the last access-point reply.
    property string ip: ""
    property string communicationPort
    property alias guestPasswordRequester: guestPasswordRequester
    property alias messageSent: messageSent
    property alias messageError: messageError

    function setFromReply(fields) {
        ssid.text = Messages.field(fields, 2);
        password.text = Messages.field(fields, 3);
        channel.currentIndex = Messages.entryIndex(Messages.field(fields, 4), -1, channel.count);
        power.checked = Messages.field(fields, 5) === "1";
        ieeeStandard.currentIndex = Messages.entryIndex(Messages.field(fields, 6), 0, ieeeStandard.count);
        port.text = Messages.field(fields, 7);
        buttonsStateAtBoot.currentIndex = Messages.entryIndex(Messages.field(fields, 9), 0, buttonsStateAtBoot.count);
        lowResolution.checked = Messages.field(fields, 11) === "1";
    }

    // The set message with the given guest password (empty by default).
    function sendInterfaceData(gestPasswd) {
        const text = Messages.compose(["18", "0", ssid.text, password.text, channel.currentIndex + 1, power.checked ? "1" : "0", ieeeStandard.currentIndex, port.text, "0", gestPasswd === undefined ? "" : gestPasswd, buttonsStateAtBoot.currentIndex, "0", lowResolution.checked ? "1" : "0"]);
        if (appFormHandler.sendInterfaceData(ip, parseInt(communicationPort, 10), text)) {
            messageSent.open();
        } else {
            console.log("UDP Error");
            messageError.open();
        }
    }

    sendToInterface.onClicked: sendInterfaceData("")
    guestPW.onClicked: guestPasswordRequester.open()

    InputRequester {
        id: guestPasswordRequester

        parent: Overlay.overlay
        title: qsTr("Guest password")
        text: qsTr("Please enter the guest password")
        textField.echoMode: TextInput.PasswordEchoOnEdit
        textField.validator: RegularExpressionValidator {
            regularExpression: /[^|]*/
        }
        onAccepted: preferencesHardwareAP.sendInterfaceData(string)
    }

    MessageRequester {
        id: messageSent

        parent: Overlay.overlay
        title: qsTr("Information")
        text: qsTr("Data sent to interface")
        standardButtons: Dialog.Close
    }

    MessageRequester {
        id: messageError

        parent: Overlay.overlay
        title: qsTr("Error")
        text: qsTr("UDP Error")
    }
}
