import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"

// Timeline screen (module page 6).
Item {
    id: timeLineMain

    readonly property string name: "TimeLine"
    // The open project has changes that are not saved.
    property bool toBeSaved: false
    // The action the "not saved" question interrupted.
    property var resumeAction: null
    property alias messageNotSaved: messageNotSaved

    function init() {
        if (typeof timeLineFormHandler.init === "function")
            timeLineFormHandler.init();
        toBeSaved = false;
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

    MessageRequester {
        id: messageNotSaved

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("Current TimeLine project is not saved, do to want to save ?")
        standardButtons: Dialog.Yes | Dialog.No

        onRejected: {
            timeLineMain.toBeSaved = false;
            const action = timeLineMain.resumeAction;
            timeLineMain.resumeAction = null;
            if (action)
                action();
        }
    }
}
