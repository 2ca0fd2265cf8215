import QtQuick
import QtQuick.Controls

// Patch list screen (module page 2).
Item {
    id: fixturesMain

    readonly property string name: "Fixtures"
    property alias fixturesList: fixturesList

    function init() {
        fixturesFormHandler.init();
    }

    // The tool bar's beams switch was toggled, or the screen is shown.
    function showBeams() {
        appFormHandler.setShowBeams(name, beamsSwitch.checked);
    }

    Keys.onPressed: event => {
        mainWindow.gestKeys(event);
        event.accepted = true;
    }

    onVisibleChanged: {
        if (visible)
            showBeams();
        else
            fixturesFormHandler.stop();
    }

    ListView {
        id: fixturesList

        width: mainWindow.leftFormsPartWidth
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        model: []
    }
}
