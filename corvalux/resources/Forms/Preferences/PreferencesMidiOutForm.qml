import QtQuick
import "qrc:/BaseControls"

// The "Midi Out" tab's layout.
MidiSlotsForm {
    id: form

    property alias midiOutList: form.slotsList
    property alias midiOutAdd: form.addButton
    property alias midiOutDelete: form.deleteButton

    title: qsTr("Midi Out")
    typeNames: ["default"]
}
