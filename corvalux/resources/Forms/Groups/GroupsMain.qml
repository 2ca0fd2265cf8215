import QtQuick
import QtQuick.Controls

// Groups screen (module page 3). The 2D plan stays open beside it.
Item {
    id: groupsMain

    readonly property string name: "Groups"

    function init() {
        groupsFormHandler.init();
    }

    function showBeams() {
        appFormHandler.setShowBeams(name, beamsSwitch.checked);
    }

    Keys.onPressed: event => {
        mainWindow.gestKeys(event);
        event.accepted = true;
    }

    onVisibleChanged: {
        // The stack hides its pages while the window is still being built,
        // before the plan popup exists: that is no leaving of the screen.
        if (!_2dview)
            return;
        if (visible) {
            _2dview.open();
            showBeams();
        } else {
            _2dview.close();
            groupsFormHandler.stop();
        }
    }
}
