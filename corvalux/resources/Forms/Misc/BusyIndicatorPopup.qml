import QtQuick
import QtQuick.Controls
import "qrc:/BaseControls"

// A turning ring over the window while the user waits for work to end;
// modal, and closed by whoever opened it, never by a press or a key.
Popup {
    id: busyIndicatorPopup

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose

    // A new indicator for every showing. One kept across showings stops
    // turning from the second on: its fade-out, started while the popup is
    // hidden, is cut short when it shows again, leaves the turning ring
    // hidden, and the popup shows an empty square.
    Loader {
        active: busyIndicatorPopup.visible

        sourceComponent: BusyIndicator {
            running: true
        }
    }
}
