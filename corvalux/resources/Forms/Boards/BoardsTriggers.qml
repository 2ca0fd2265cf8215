import QtQuick
import QtQuick.Controls

// The keyboard and MIDI triggers dialog of one board item; its tabs come
// later.
Dialog {
    id: boardsTriggers

    // The item's record (for a special item, its trigger record).
    property var itemData: null
    // The board that shows the item, or a record with `type` -1.
    property var itemsBoard: null
    // The boards screen's Save button, marked when something changes.
    property var saveProject: null

    title: "Triggers"
    modal: true
    clip: true
    focus: true
    width: Math.min(parent ? parent.width * 0.95 : 700, 700)
    height: Math.min(parent ? parent.height * 0.95 : 500, 500)
    anchors.centerIn: parent
    standardButtons: Dialog.Close
}
