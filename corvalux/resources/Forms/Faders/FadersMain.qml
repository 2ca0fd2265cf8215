import QtQuick
import QtQuick.Controls

// Manual faders screen (module page 1).
Item {
    id: fadersMain

    readonly property string name: "Faders"

    function init() {
        fadersFormHandler.init();
    }

    // Run when a module's DMX output is switched, so the output bars follow.
    function updateFaders() {
    }

    Keys.onPressed: event => {
        mainWindow.gestKeys(event);
        event.accepted = true;
    }

    onVisibleChanged: {
        if (!visible)
            fadersFormHandler.showDmxOutput(false);
    }
}
