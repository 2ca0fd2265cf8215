import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The visualiser's main window: its geometry, the quit flow and the window's
// notices. The 3D view, the panels and the dialogs join it later.
ApplicationWindow {
    id: theWin

    // Set at every scene load; read when noConnect closes.
    property bool connectOK: false

    function saveAndQuit() {
        if (!theScene.isSaved())
            saveBeforeQuit.open();
        else
            theScene.quitter();
    }

    title: qsTr("Stagescope")
    color: "#000000"
    visible: true
    x: theScene.getWinX()
    y: theScene.getWinY()
    width: theScene.getWinWidth()
    height: theScene.getWinHeight()
    Material.primary: "#888888"
    Material.accent: "#405df1"
    onXChanged: theScene.setWinX(x)
    onYChanged: theScene.setWinY(y)
    onWidthChanged: theScene.setWinWidth(width)
    onHeightChanged: theScene.setWinHeight(height)
    // The window ends only through the scene controller's quit sequence.
    onClosing: close => {
        close.accepted = false;
        saveAndQuit();
    }

    Component.onCompleted: {
        // What closing the splash screen does, until there is one.
        if (!theScene.getConnected()) {
            noConnect.open();
            theScene.closePort();
        }
    }

    Connections {
        function onSceneLoaded() {
            theWin.connectOK = theScene.getConnected();
        }
        function onClose() {
            theWin.saveAndQuit();
        }
        function onCapturefinish(written) {
            if (written)
                captureinfo.open();
        }
        function onErrorConnexion() {
            noConnect.open();
        }
        function onConfirmationSave(name) {
            saveBeforeReload.open();
        }

        target: theScene
    }

    Popup {
        id: captureinfo

        anchors.centerIn: Overlay.overlay
        width: Math.min(400, theWin.width - 40)
        modal: false
        focus: false
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

        Label {
            anchors.fill: parent
            text: qsTr("Screenshot saved in the Operating System picture folder")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Popup {
        id: noConnect

        anchors.centerIn: Overlay.overlay
        width: Math.min(400, theWin.width - 40)
        modal: false
        focus: false
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

        Label {
            anchors.fill: parent
            text: qsTr("Master program not found")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Dialog {
        id: saveBeforeQuit

        anchors.centerIn: Overlay.overlay
        width: 400
        height: 200
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: qsTr("Warning")
        standardButtons: Dialog.Yes | Dialog.No
        // Quits only once the changes are written; else asks again.
        onAccepted: {
            if (theScene.save())
                theScene.quitter();
            else
                Qt.callLater(saveBeforeQuit.open);
        }
        onRejected: theScene.quitter()

        Label {
            anchors.fill: parent
            text: qsTr("Some changes are not saved, do you want to quit anyway ?")
            wrapMode: Text.WordWrap
        }
    }

    Dialog {
        id: saveBeforeReload

        anchors.centerIn: Overlay.overlay
        width: 400
        height: 200
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: qsTr("Warning")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            theScene.save();
            theScene.reinitlightContinue();
        }
        onRejected: theScene.reinitlightContinue()

        Label {
            anchors.fill: parent
            text: qsTr("Some changes are not saved, do you want to quit anyway ?")
            wrapMode: Text.WordWrap
        }
    }
}
