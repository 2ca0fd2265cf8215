import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The preferences. The MIDI ports are reopened and the interface addresses
// stored only when the dialog closes; everything else is written at once.
PreferencesMainForm {
    id: preferencesMain

    // A MIDI slot changed on "Midi In" or "Midi Out".
    property bool midi_modif: false
    // The Hardware tab's addresses or port changed.
    property bool hardware_modif: false
    property alias messageReload: messageReload

    onClosed: {
        if (midi_modif) {
            midi_modif = false;
            appFormHandler.initMidi();
        }
        if (hardware_modif) {
            hardware_modif = false;
            appFormHandler.setInterfacesSettings([preferencesHardware.interfaceIp1.text, preferencesHardware.interfaceIp2.text, preferencesHardware.interfaceIp3.text], preferencesHardware.port.text);
            messageReload.open();
        }
    }

    Connections {
        target: preferencesMidi

        function onModified() {
            preferencesMain.midi_modif = true;
        }
    }

    Connections {
        target: preferencesMidiOut

        function onModified() {
            preferencesMain.midi_modif = true;
        }
    }

    Connections {
        target: preferencesHardware

        function onModified() {
            preferencesMain.hardware_modif = true;
        }
    }

    MessageRequester {
        id: messageReload

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("You need to reload the software in order changes to take effect")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: Qt.quit()
    }
}
