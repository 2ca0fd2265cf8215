import QtQuick
import "qrc:/BaseControls"

// The "Midi In" tab's layout.
MidiSlotsForm {
    id: form

    property alias midiInList: form.slotsList
    property alias midiInAdd: form.addButton
    property alias midiInDelete: form.deleteButton

    title: qsTr("Midi In")
    typeNames: ["default", "Akai APC 20/40", "Behringer X-Touch"]
}
