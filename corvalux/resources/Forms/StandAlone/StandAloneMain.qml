import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Stand-alone memory screen (module page 7): the buttons of the chosen
// interface with their zones, names, auto start and scenes, the functions of
// the wireless model, and the upload into or erase of the interface's memory.
// Every value lives in standAloneFormHandler; the lists are re-read after
// every change.
StandAloneMainForm {
    id: standAloneMain

    readonly property string name: "StandAlone"

    // The rows of the functions page: text, function word and index.
    readonly property var functionRows: [{
            "text": QT_TR_NOOP("Master dimmer 1"),
            "func": "dimmer",
            "index": 0
        }, {
            "text": QT_TR_NOOP("Master dimmer 2"),
            "func": "dimmer",
            "index": 1
        }, {
            "text": QT_TR_NOOP("Master dimmer 3"),
            "func": "dimmer",
            "index": 2
        }, {
            "text": QT_TR_NOOP("Master dimmer 4"),
            "func": "dimmer",
            "index": 3
        }, {
            "text": QT_TR_NOOP("Speed fader zone 1"),
            "func": "speed",
            "index": 0
        }, {
            "text": QT_TR_NOOP("Speed fader zone 2"),
            "func": "speed",
            "index": 1
        }, {
            "text": QT_TR_NOOP("Speed fader zone 3"),
            "func": "speed",
            "index": 2
        }, {
            "text": QT_TR_NOOP("Speed fader zone 4"),
            "func": "speed",
            "index": 3
        }, {
            "text": QT_TR_NOOP("Color wheel 1"),
            "func": "color",
            "index": 0
        }, {
            "text": QT_TR_NOOP("Color wheel 2"),
            "func": "color",
            "index": 1
        }, {
            "text": QT_TR_NOOP("Color wheel 3"),
            "func": "color",
            "index": 2
        }, {
            "text": QT_TR_NOOP("Color wheel 4"),
            "func": "color",
            "index": 3
        }, {
            "text": QT_TR_NOOP("Follow spot 1"),
            "func": "spot",
            "index": 0
        }, {
            "text": QT_TR_NOOP("Follow spot 2"),
            "func": "spot",
            "index": 1
        }]

    readonly property var interfaces: standAloneFormHandler.getInterfacesList()
    readonly property var currentInterface: interfacesList.currentIndex >= 0 && interfacesList.currentIndex < interfaces.length ? interfaces[interfacesList.currentIndex] : null
    // An upload or erase runs, or waits for the busy indicator to be seen:
    // the window goes on meanwhile, and nothing may start another one.
    readonly property bool busy: standAloneFormHandler.busy || workTimer.running
    // The text of the last upload's result.
    property string uploadResultText: ""
    // The buttons that keep their earlier scene, told as the upload starts.
    property string uploadNoticeText: ""
    // A result that waits until the notice before it has been read.
    property bool uploadResultPending: false

    property alias buttonsModel: buttonsModel
    property alias messageUpload: messageUpload
    property alias messageUploadNotice: messageUploadNotice
    property alias messageEraseConfirm: messageEraseConfirm
    property alias messageErased: messageErased

    function init() {
        standAloneFormHandler.init();
        fillButtonsList();
        sceneTabBar.currentIndex = 0;
        fillFunctionsList();
        tabBar.currentIndex = 0;
    }

    // Refills the buttons list from the handler and keeps its current row.
    // Rows are replaced in place when their number is unchanged, so a row
    // being clicked is not destroyed under the pointer.
    function fillButtonsList() {
        let row = buttonsList.currentIndex;
        const entries = standAloneFormHandler.getButtonsList(interfacesList.currentIndex);
        if (entries.length === buttonsModel.count) {
            for (let i = 0; i < entries.length; ++i)
                buttonsModel.set(i, entries[i]);
        } else {
            buttonsModel.clear();
            for (const entry of entries)
                buttonsModel.append(entry);
        }
        if (entries.length === 0) {
            buttonsList.currentIndex = -1;
            return;
        }
        row = Math.min(Math.max(row, 0), entries.length - 1);
        buttonsList.positionViewAtIndex(row, ListView.Contain);
        buttonsList.currentIndex = row;
        buttonChosen();
    }

    function fillFunctionsList() {
        const interf = interfacesList.currentIndex;
        functionsList.model = [];
        functionsList.model = functionRows.map(row => ({
                        "text": qsTr(row.text),
                        "func": row.func,
                        "index": row.index,
                        "enabled": standAloneFormHandler.getFunctionEnabled(interf, row.func, row.index),
                        "name": standAloneFormHandler.getFunctionName(interf, row.func, row.index)
                    }));
    }

    function interfaceChosen() {
        // A plain array: the zone box measures its entries from it.
        standAloneScenes.zonesList.model = Array.from(standAloneFormHandler.getZonesList(interfacesList.currentIndex));
        fillButtonsList();
        fillFunctionsList();
        if (!functionsTab.enabled)
            tabBar.currentIndex = 0;
    }

    function buttonChosen() {
        const row = buttonsList.currentIndex;
        if (row < 0 || row >= buttonsModel.count)
            return;
        standAloneScenes.show(buttonsModel.get(row));
    }

    // Opens the channels dialog of a function row.
    function editFunction(row) {
        const entry = functionRows[row];
        dialogFormLoader.source = "";
        dialogFormLoader.setSource("qrc:/Forms/StandAlone/FunctionsChannels.qml", {
                "interf": interfacesList.currentIndex,
                "func": entry.func,
                "itemIndex": entry.index
            });
        if (dialogFormLoader.item) {
            dialogFormLoader.item.parent = dialogFormLoader.parent;
            dialogFormLoader.item.open();
        }
    }

    function uploadText(result) {
        switch (result) {
        case 0:
            return qsTr("The data has been uploaded into the interface.");
        case 2:
            return qsTr("Not enougt memory in the interface.");
        case 3:
            return qsTr("Interface firmware too old, please update.");
        default:
            // A code of the outside library is no success either.
            return qsTr("There was a problem during upload.");
        }
    }

    // The busy indicator turns while the handler works; its signals end it.
    // The scenes are converted, and the maker's library uploads or erases,
    // on the GUI thread: the work starts once the indicator has been drawn.
    function upload() {
        if (busy || interfaces.length === 0)
            return;
        uploadResultPending = false;
        const chosen = interfacesList.currentIndex;
        workTimer.runBusy(() => {
                if (!standAloneFormHandler.uploadData(chosen))
                    busyIndicatorPopup.close();
            });
    }

    function erase() {
        if (busy || !currentInterface || !currentInterface.canErase)
            return;
        const chosen = interfacesList.currentIndex;
        workTimer.runBusy(() => {
                if (!standAloneFormHandler.eraseData(chosen))
                    busyIndicatorPopup.close();
            });
    }

    // A message tall enough for its text (a long list of buttons), within
    // the window.
    function messageHeight(dialog) {
        const label = dialog.contentChildren.length > 0 ? dialog.contentChildren[0] : null;
        const needed = label ? label.implicitHeight + 170 : 0;
        return Math.min(mainWindow.contentItem.height, Math.max(250, needed));
    }

    function showUploadResult() {
        uploadResultPending = messageUploadNotice.visible;
        if (!uploadResultPending)
            messageUpload.open();
    }

    Component.onCompleted: interfaceChosen()

    Keys.onPressed: event => {
        mainWindow.gestKeys(event);
        event.accepted = true;
    }

    onVisibleChanged: {
        if (visible)
            twoDView.unselectAll(true);
    }

    onFunctionToggled: (row, checked) => {
        const entry = functionRows[row];
        standAloneFormHandler.setFunctionEnabled(interfacesList.currentIndex, entry.func, entry.index, checked);
    }
    onFunctionNameEdited: (row, text) => {
        const entry = functionRows[row];
        standAloneFormHandler.setFunctionName(interfacesList.currentIndex, entry.func, entry.index, text);
    }
    onFunctionEditClicked: row => editFunction(row)

    interfaceIcon.source: currentInterface ? "qrc:/GFX/StandAlone/" + currentInterface.iconPath + ".png" : ""
    interfacesList.model: interfaces
    interfacesList.onCurrentIndexChanged: interfaceChosen()
    uploadButton.enabled: interfaces.length > 0 && !busy
    uploadButton.onClicked: upload()
    eraseButton.enabled: currentInterface !== null && currentInterface.canErase === true && !busy
    eraseButton.onClicked: messageEraseConfirm.open()
    functionsTab.enabled: currentInterface !== null && currentInterface.name.indexOf("BramelW") >= 0
    buttonsList.model: buttonsModel
    buttonsPage.enabled: buttonsList.currentIndex >= 0
    buttonsList.onCurrentIndexChanged: buttonChosen()
    standAloneScenes.interf: interfacesList.currentIndex
    standAloneScenes.button: buttonsList.currentIndex
    standAloneScenes.onChanged: fillButtonsList()

    ListModel {
        id: buttonsModel
    }

    Connections {
        function onUploadNotice(text) {
            standAloneMain.uploadNoticeText = text;
            messageUploadNotice.open();
        }

        function onUploadFinished(result, text, unsavedCopy) {
            busyIndicatorPopup.close();
            let shown = text !== "" ? text : standAloneMain.uploadText(result);
            // The copy kept in the light show is named where it failed.
            if (unsavedCopy !== "")
                shown += "\n\n" + qsTr("The copy of the uploaded data could not be saved in the light show: %1").arg(unsavedCopy);
            standAloneMain.uploadResultText = shown;
            standAloneMain.showUploadResult();
        }

        function onEraseFinished(erased) {
            busyIndicatorPopup.close();
            if (erased)
                messageErased.open();
        }

        target: standAloneFormHandler
    }

    MessageRequester {
        id: messageUploadNotice

        objectName: "messageUploadNotice"
        plainText: true
        parent: mainWindow.contentItem
        height: standAloneMain.messageHeight(messageUploadNotice)
        title: qsTr("Warning")
        text: standAloneMain.uploadNoticeText
        onClosed: {
            if (standAloneMain.uploadResultPending) {
                standAloneMain.uploadResultPending = false;
                messageUpload.open();
            } else {
                mainWindow.restoreFocus();
            }
        }
    }

    MessageRequester {
        id: messageUpload

        objectName: "messageUpload"
        plainText: true
        parent: mainWindow.contentItem
        height: standAloneMain.messageHeight(messageUpload)
        title: qsTr("Message")
        text: standAloneMain.uploadResultText
        onClosed: mainWindow.restoreFocus()
    }

    MessageRequester {
        id: messageEraseConfirm

        objectName: "messageEraseConfirm"
        parent: mainWindow.contentItem
        title: qsTr("Warning")
        text: qsTr("This operation will erase all data from the memory of the interface. Press 'Yes' to confirm.")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: standAloneMain.erase()
        onClosed: {
            if (!messageErased.visible)
                mainWindow.restoreFocus();
        }
    }

    MessageRequester {
        id: messageErased

        objectName: "messageErased"
        parent: mainWindow.contentItem
        title: qsTr("Message")
        text: qsTr("The data has been erased from the interface.")
        onClosed: mainWindow.restoreFocus()
    }

    // Runs the upload or erase once the busy indicator has been drawn.
    BusyJob {
        id: workTimer

        popup: busyIndicatorPopup
    }
}
