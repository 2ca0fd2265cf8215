import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The "Hardware" tab: nothing is stored before the preferences close.
PreferencesHardwareForm {
    id: preferencesHardware

    property alias preferencesHardware2: preferencesHardware2
    property alias messageReset: messageReset

    // The addresses or the port changed.
    signal modified

    function addressFields() {
        return [interfaceIp1, interfaceIp2, interfaceIp3];
    }

    // An interface answered an auto-detection: its address goes into the
    // first empty field, unless a field holds it already.
    function onInterfaceDetected(ip) {
        const fields = addressFields();
        if (fields.some(field => field.text === ip))
            return;
        const empty = fields.find(field => isEmptyAddress(field.text));
        if (empty)
            empty.text = ip;
        modified();
    }

    Component.onCompleted: {
        const ips = appFormHandler.getInterfacesIp();
        interfaceIp1.text = ips[0] || "";
        interfaceIp2.text = ips[1] || "";
        interfaceIp3.text = ips[2] || "";
        port.text = appFormHandler.getInterfacePort();
    }

    interfaceIp1.onTextEdited: modified()
    interfaceIp2.onTextEdited: modified()
    interfaceIp3.onTextEdited: modified()
    // The validator also takes a sign, leading zeros and group separators:
    // the port is shown, sent and stored as a plain number.
    port.onEditingFinished: {
        port.text = String(parseInt(port.text.replace(/\D/g, ""), 10));
        modified();
    }

    settings1.onClicked: preferencesHardware2.requestInterfaceData(interfaceIp1.text, port.text)
    settings2.onClicked: preferencesHardware2.requestInterfaceData(interfaceIp2.text, port.text)
    settings3.onClicked: preferencesHardware2.requestInterfaceData(interfaceIp3.text, port.text)

    // The emptied fields count as a change once an interface answers.
    autoDetectInterfaces.onClicked: {
        for (const field of addressFields())
            field.text = "";
        appFormHandler.autoDetectInterfaces(parseInt(port.text, 10));
    }

    resetParameters.onClicked: messageReset.open()

    Connections {
        target: appFormHandler

        function onInterfaceDetected(ip) {
            preferencesHardware.onInterfaceDetected(ip);
        }
    }

    MessageRequester {
        id: messageReset

        parent: Overlay.overlay
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to reset to default IP parameters ?")
        standardButtons: Dialog.Yes | Dialog.No
        closePolicy: Popup.CloseOnEscape
        onAccepted: {
            interfaceIp1.text = "192.168.4.1";
            interfaceIp2.text = "";
            interfaceIp3.text = "";
            port.text = "7349";
            preferencesHardware.modified();
        }
    }

    PreferencesHardware2 {
        id: preferencesHardware2

        parent: mainWindow.contentItem.parent
        communicationPort: port.text
    }
}
