import QtQuick
import "qrc:/BaseControls"

// The Settings tab of the patch screen. It shows the details of the current
// fixture and tells the screen about each accepted edit that changes them;
// the node address goes straight to the handler at every end of editing.
FixturesSettingsForm {
    id: settingsTab

    // The FixtureDetails shown.
    property var details: ({})
    readonly property bool hasModel: modelValue.text !== ""

    signal nameEdited(string name)
    signal addressEdited(int address)
    signal universeChosen(int universe)
    signal selectModelRequested
    signal duplicateRequested

    function load(data) {
        details = data;
        fixtureName.text = data.name;
        fixtureAddress.text = String(data.address);
        // A fixture past the last universe offered shows an empty box.
        const universe = Number(data.universe);
        fixtureUniverse.currentIndex = universe >= 1 && universe <= fixtureUniverse.count ? universe - 1 : -1;
        fixtureArtnetIp.text = data.artnetIp;
        brandValue.text = data.brand;
        modelValue.text = data.model;
        modeValue.text = data.mode;
        modifiedValue.text = data.modified ? qsTr("Yes") : qsTr("No");
    }

    duplicateButton.enabled: hasModel

    Connections {
        target: settingsTab.fixtureName

        function onEditingFinished() {
            if (settingsTab.fixtureName.text !== settingsTab.details.name)
                settingsTab.nameEdited(settingsTab.fixtureName.text);
        }
    }
    Connections {
        target: settingsTab.fixtureAddress

        function onEditingFinished() {
            const address = parseInt(settingsTab.fixtureAddress.text, 10);
            if (address !== Number(settingsTab.details.address))
                settingsTab.addressEdited(address);
        }
    }
    Connections {
        target: settingsTab.fixtureUniverse

        function onActivated(index) {
            if (index + 1 !== Number(settingsTab.details.universe))
                settingsTab.universeChosen(index + 1);
        }
    }
    Connections {
        target: settingsTab.fixtureArtnetIp

        function onEditingFinished() {
            fixturesFormHandler.setFixtureArtnetIp(settingsTab.fixtureArtnetIp.text);
        }
    }
    Connections {
        target: settingsTab.selectModelButton

        function onClicked() {
            settingsTab.selectModelRequested();
        }
    }
    Connections {
        target: settingsTab.duplicateButton

        function onClicked() {
            settingsTab.duplicateRequested();
        }
    }
}
