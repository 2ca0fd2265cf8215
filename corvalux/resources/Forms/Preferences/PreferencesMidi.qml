import QtQuick
import "MidiSlots.js" as MidiSlots
import "qrc:/BaseControls"

// The "Midi In" tab: each change is written to the slots at once; the ports
// are reopened when the preferences close.
PreferencesMidiForm {
    id: preferencesMidi

    signal modified

    function reload(initial) {
        MidiSlots.fill(preferencesMidi, appFormHandler.getMidiInDevicesList(), initial);
    }

    availableDevices: appFormHandler.getMidiInAvailableDevicesList()

    Component.onCompleted: reload(true)

    onDeviceChosen: (row, name) => {
        slotsModel.setProperty(row, "name", name);
        appFormHandler.setMidiInDevice(row, name);
        modified();
    }

    onTypeChosen: (row, type) => {
        slotsModel.setProperty(row, "type", type);
        appFormHandler.setMidiInType(row, type);
        modified();
    }

    midiInAdd.onClicked: {
        appFormHandler.addMidiInDevice(midiInList.count);
        reload(false);
        modified();
    }

    midiInDelete.onClicked: {
        appFormHandler.delMidiInDevice(midiInList.currentIndex);
        reload(false);
        modified();
    }
}
