import QtQuick
import QtQuick.Controls
import "qrc:/BaseControls"

// "Hardware settings": opens on the first reply of an interface and holds
// the DMX output while it is open.
PreferencesHardware2Form {
    id: preferencesHardware2

    // This dialog holds the DMX output (calls to the handler come in pairs).
    property bool dmxHeld: false

    function holdDmx(value) {
        if (value === dmxHeld)
            return;
        dmxHeld = value;
        // At the program's end App may be gone first; it lets go itself then.
        if (appFormHandler)
            appFormHandler.lockDmxStream(value);
    }

    // Asks the interface for its access-point and station settings.
    function requestInterfaceData(ip, port) {
        for (const request of ["18|0|", "18|1|"]) {
            if (!appFormHandler.sendInterfaceData(ip, parseInt(port, 10), request))
                console.log("UDP Error");
        }
    }

    function onInterfaceResponded(ip, strData) {
        if (!visible)
            open();
        const fields = strData.split("|");
        switch (fields[1]) {
        case "0":
            preferencesHardwareAP.ip = ip;
            preferencesHardwareAP.setFromReply(fields);
            break;
        case "1":
            preferencesHardwareST.ip = ip;
            preferencesHardwareST.setFromReply(fields);
            break;
        case "2":
            preferencesHardwareST.setNetworks(fields);
            break;
        default:
            break;
        }
    }

    onAboutToShow: holdDmx(true)
    onAboutToHide: holdDmx(false)
    // Replaced or closed with the program while open: the hold ends here.
    Component.onDestruction: holdDmx(false)

    Connections {
        target: appFormHandler

        function onInterfaceResponded(ip, strData) {
            preferencesHardware2.onInterfaceResponded(ip, strData);
        }
    }
}
