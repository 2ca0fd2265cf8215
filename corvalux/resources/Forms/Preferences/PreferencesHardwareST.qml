import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "InterfaceMessages.js" as Messages
import "qrc:/BaseControls"

// The "Station" tab: the Wi-Fi network the interface joins, read from its
// reply and sent back as one set message. Nothing here logs a password.
PreferencesHardwareSTForm {
    id: preferencesHardwareST

    // The interface that sent the last station reply.
    property string ip: ""
    property string communicationPort
    // A secured network was picked: "Send to interface" asks for its
    // password from then on.
    property bool askWifiPassword: false
    property alias preferencesHardwareWI: preferencesHardwareWI
    property alias guestPasswordRequester: guestPasswordRequester
    property alias wifiPasswordRequester: wifiPasswordRequester
    property alias messageSent: messageSent
    property alias messageError: messageError

    function setFromReply(fields) {
        ssid.text = Messages.field(fields, 2);
        dhcp.checked = Messages.field(fields, 3) === "1";
        staticIp.text = Messages.field(fields, 4);
        subnet.text = Messages.field(fields, 5);
        gateway.text = Messages.field(fields, 6);
        port.text = Messages.field(fields, 7);
        buttonsStateAtBoot.currentIndex = Messages.entryIndex(Messages.field(fields, 9), 0, buttonsStateAtBoot.count);
        lowResolution.checked = Messages.field(fields, 14) === "1";
    }

    // A networks reply: one triple (SSID, secured flag, signal in dBm) per
    // network from field 2 on; networks weaker than -90 dBm, or without a
    // readable signal, are left out.
    function setNetworks(fields) {
        const networks = [];
        for (let i = 2; i < fields.length; i += 3) {
            const signal = Messages.field(fields, i + 2);
            if (!/^\s*-?[0-9]+(\.[0-9]+)?\s*$/.test(signal) || Number(signal) < -90)
                continue;
            networks.push({
                    "ssid": fields[i],
                    "secured": fields[i + 1] !== "0",
                    "signal": signal,
                    "active": fields[i] === ssid.text
                });
        }
        preferencesHardwareWI.setNetworks(networks);
    }

    function requestNetworks() {
        if (!appFormHandler.sendInterfaceData(ip, parseInt(communicationPort, 10), "18|2|"))
            console.log("UDP Error");
        preferencesHardwareWI.waitForNetworks();
    }

    // The set message with the given guest and Wi-Fi passwords (empty by
    // default).
    function sendInterfaceData(gestPasswd, wifiPasswd) {
        const text = Messages.compose(["18", "1", ssid.text, dhcp.checked ? "1" : "0", staticIp.text, subnet.text, gateway.text, port.text, "0", gestPasswd === undefined ? "" : gestPasswd, wifiPasswd === undefined ? "" : wifiPasswd, buttonsStateAtBoot.currentIndex, "0", "", "", "", lowResolution.checked ? "1" : "0"]);
        if (appFormHandler.sendInterfaceData(ip, parseInt(communicationPort, 10), text)) {
            messageSent.open();
        } else {
            console.log("UDP Error");
            messageError.open();
        }
    }

    selectWifiNetwork.onClicked: {
        requestNetworks();
        preferencesHardwareWI.open();
    }

    sendToInterface.onClicked: {
        if (askWifiPassword)
            wifiPasswordRequester.open();
        else
            sendInterfaceData("", "");
    }

    guestPW.onClicked: guestPasswordRequester.open()

    PreferencesHardwareWI {
        id: preferencesHardwareWI

        parent: mainWindow.contentItem.parent

        onRefreshRequested: preferencesHardwareST.requestNetworks()
        onNetworkChosen: (name, secured) => {
            ssid.text = name;
            if (secured)
                preferencesHardwareST.askWifiPassword = true;
            close();
        }
    }

    InputRequester {
        id: guestPasswordRequester

        parent: Overlay.overlay
        title: qsTr("Guest password")
        text: qsTr("Please enter the guest password")
        textField.echoMode: TextInput.PasswordEchoOnEdit
        textField.validator: RegularExpressionValidator {
            regularExpression: /[^|]*/
        }
        onAccepted: preferencesHardwareST.sendInterfaceData(string, "")
    }

    InputRequester {
        id: wifiPasswordRequester

        parent: Overlay.overlay
        title: qsTr("WIFI password")
        text: qsTr("Please enter the WIFI password")
        textField.echoMode: TextInput.PasswordEchoOnEdit
        textField.validator: RegularExpressionValidator {
            regularExpression: /[^|]*/
        }
        onAccepted: preferencesHardwareST.sendInterfaceData("", string)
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
