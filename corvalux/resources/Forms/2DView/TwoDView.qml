import QtQuick
import QtQuick.Controls

// The 2D plan of the fixtures, inside the main window's plan popup. It keeps
// the key presses it receives: none reaches the global keys.
Item {
    id: plan

    // The board waiting for a fixture pick; cleared whenever the popup closes.
    property var requestItem: null

    function init() {
        twoDViewFormHandler.init();
    }

    function unselectAll() {
    }

    Keys.onPressed: event => event.accepted = true
}
