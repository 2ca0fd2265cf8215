import QtQuick
import "MidiSlots.js" as MidiSlots
import "qrc:/BaseControls"

// The "Midi Out" tab: each change is written to the slots at once; the ports
// are reopened when the preferences close.
PreferencesMidiOutForm {
    id: preferencesMidiOut

    signal modified

    function reload(initial) {
        MidiSlots.fill(preferencesMidiOut, appFormHandler.getMidiOutDevicesList(), initial);
    }

    availableDevices: appFormHandler.getMidiOutAvailableDevicesList()

    Component.onCompleted: reload(true)

    onDeviceChosen: (row, name) => {
        slotsModel.setProperty(row, "name", name);
        appFormHandler.setMidiOutDevice(row, name);
        modified();
    }

    onTypeChosen: (row, type) => {
        slotsModel.setProperty(row, "type", type);
        appFormHandler.setMidiOutType(row, type);
        modified();
    }

    midiOutAdd.onClicked: {
        appFormHandler.addMidiOutDevice(midiOutList.count);
        reload(false);
        modified();
    }

    midiOutDelete.onClicked: {
        appFormHandler.delMidiOutDevice(midiOutList.currentIndex);
        reload(false);
        modified();
    }
}
