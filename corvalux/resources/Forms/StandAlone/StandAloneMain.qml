import QtQuick
import QtQuick.Controls

// Stand-alone memory screen (module page 7).
Item {
    id: standAloneMain

    readonly property string name: "StandAlone"

    function init() {
        if (typeof standAloneFormHandler.init === "function")
            standAloneFormHandler.init();
    }

    Keys.onPressed: event => {
        mainWindow.gestKeys(event);
        event.accepted = true;
    }

    onVisibleChanged: {
        if (visible)
            twoDView.unselectAll();
    }
}
