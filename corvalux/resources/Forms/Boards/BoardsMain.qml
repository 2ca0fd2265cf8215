import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/Forms/Misc"

// Live boards screen (module page 5).
Item {
    id: boardsMain

    readonly property string name: "Boards"
    property alias editProject: editProject
    property alias childWindow: childWindow
    // The open project has changes that are not saved.
    property bool toBeSaved: false
    // The action the "not saved" question interrupted.
    property var resumeAction: null
    property alias messageNotSaved: messageNotSaved

    function init() {
        if (typeof boardsFormHandler.init === "function")
            boardsFormHandler.init();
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

    onVisibleChanged: {
        if (visible)
            twoDView.unselectAll();
    }

    ToolButton {
        id: editProject

        anchors.top: parent.top
        anchors.right: parent.right
        checkable: true
        focusPolicy: Qt.NoFocus
        visible: !settings.hideBoardsEdit
        icon.source: "qrc:/GFX/Icons/edit"
        icon.color: Material.foreground
    }

    // The boards on a second screen.
    Window {
        id: childWindow

        visible: false
        width: 1024
        height: 600
        title: mainWindow.softwareName
        Material.theme: mainWindow.Material.theme
    }

    MessageRequester {
        id: messageNotSaved

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("Current Boards project is not saved, do to want to save ?")
        standardButtons: Dialog.Yes | Dialog.No

        onRejected: {
            boardsMain.toBeSaved = false;
            const action = boardsMain.resumeAction;
            boardsMain.resumeAction = null;
            if (action)
                action();
        }
    }
}
