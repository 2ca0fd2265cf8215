import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"

// Effect generator screen (module page 4).
Item {
    id: generatorMain

    readonly property string name: "Generator"
    // The open project has changes that are not saved.
    property bool toBeSaved: false
    // The beams state of this screen, applied whenever it is shown.
    property bool beamsState: false
    // The action the "not saved" question interrupted.
    property var resumeAction: null
    property alias messageNotSaved: messageNotSaved

    function init() {
        if (typeof generatorFormHandler.init === "function")
            generatorFormHandler.init();
        toBeSaved = false;
    }

    function showBeams() {
        appFormHandler.setShowBeams(name, beamsSwitch.checked);
        beamsState = beamsSwitch.checked;
        instantPlay();
    }

    // One frame at the current time, without playing.
    function instantPlay() {
        if (typeof generatorFormHandler.instantPlay === "function")
            generatorFormHandler.instantPlay();
    }

    // True when the "not saved" question was opened; its No resumes `from`.
    function askForSave(from) {
        if (!toBeSaved)
            return false;
        resumeAction = from;
        messageNotSaved.open();
        return true;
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
            // The project has no fixture yet: the plan opens to pick them.
            _2dview.open();
            appFormHandler.setShowBeams(name, beamsState);
            beamsSwitch.checked = beamsState;
        } else {
            _2dview.close();
            appFormHandler.setShowBeams(name, false);
            instantPlay();
        }
    }

    MessageRequester {
        id: messageNotSaved

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("Current Generator project is not saved, do to want to save ?")
        standardButtons: Dialog.Yes | Dialog.No

        onRejected: {
            generatorMain.toBeSaved = false;
            const action = generatorMain.resumeAction;
            generatorMain.resumeAction = null;
            if (action)
                action();
        }
    }
}
