import QtQuick
import QtQuick.Controls
import "qrc:/BaseControls"

// "WIFI Networks": a click on a network picks it for the station tab.
PreferencesHardwareWIForm {
    id: preferencesHardwareWI

    signal refreshRequested
    signal networkChosen(string ssid, bool secured)

    // The rows of a networks reply (`WifiNetworkEntry`); the wait ends.
    function setNetworks(list) {
        networksModel.clear();
        for (const entry of list)
            networksModel.append(entry);
        waitingNetworkList.running = false;
    }

    // A networks request went out: the rows go until its reply.
    function waitForNetworks() {
        networksModel.clear();
        waitingNetworkList.running = true;
    }

    refresh.onClicked: refreshRequested()

    onNetworkClicked: row => {
        const entry = networksModel.get(row);
        networkChosen(entry.ssid, entry.secured);
    }
}
