import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// The Midi Out tab: the messages the item sends as feedback when pressed
// and released. Each cell's choice is written at once.
BoardsTriggersMidiOutForm {
    id: midiOutPage

    property string itemId: ""
    property var saveProject: null
    readonly property bool learning: learnPending
    property bool learnPending: false
    property int learnCount: 0
    readonly property var commandNames: ["Note off", "Note on", "After touch", "Control change", "Program change", "Channel pressure", "Pitch wheel", "Time code"]
    readonly property var devices: numbers(1, 10)
    readonly property var channels: numbers(1, 16)
    readonly property var dataValues: numbers(0, 127)
    property alias learnTimer: learnTimer
    property alias learnEndTimer: learnEndTimer

    function numbers(from, to) {
        const list = [];
        for (let i = from; i <= to; ++i)
            list.push(String(i));
        return list;
    }

    // "ignore" (-2), "auto" (-1), then 0 to 127: entry index = value + 2.
    function data2Entries() {
        return [qsTr("ignore"), qsTr("auto")].concat(dataValues);
    }

    function markUnsaved() {
        if (saveProject)
            saveProject.toBeSaved = true;
    }

    function reload() {
        messagesList.model = boardsFormHandler.getItemMidiOutList(itemId);
        messagesList.currentIndex = -1;
    }

    // A cell's choice: `field` names the handler's setter.
    function cellChosen(field, row, value) {
        boardsFormHandler["setItemMidiOut" + field](itemId, row, value);
        markUnsaved();
    }

    function addMessage() {
        boardsFormHandler.addItemMidiOutMessage(itemId);
        reload();
        markUnsaved();
    }

    function cloneMidiIn() {
        boardsFormHandler.setItemMidiOutClone(itemId);
        reload();
        markUnsaved();
    }

    function deleteMessages() {
        boardsFormHandler.delItemMidiOut(itemId);
        reload();
        markUnsaved();
    }

    function startLearning() {
        learnPending = true;
        busyIndicatorPopup.open();
        appFormHandler.midiStartLearning();
        learnCount = 0;
        learnTimer.start();
    }

    // Learning always ends with MIDI learning off and what was caught
    // stored; the list is reloaded unless the tab is going away.
    function endLearning(reloadList) {
        learnTimer.stop();
        learnEndTimer.stop();
        learnCount = 0;
        learnPending = false;
        appFormHandler.midiStopLearning();
        boardsFormHandler.setItemLearntMidiOut(itemId);
        if (reloadList)
            reload();
        busyIndicatorPopup.close();
        markUnsaved();
    }

    learnButton.enabled: !learning
    learnButton.onClicked: startLearning()
    addButton.onClicked: addMessage()
    cloneButton.onClicked: cloneMidiIn()
    deleteButton.onClicked: deleteMessages()

    Component.onDestruction: {
        if (learning)
            endLearning(false);
    }

    Timer {
        id: learnTimer

        interval: 100
        repeat: true
        onTriggered: {
            midiOutPage.learnCount += 100;
            if (appFormHandler.midiNbLearntMessages() !== 0 || midiOutPage.learnCount >= 5000) {
                stop();
                midiOutPage.learnCount = 0;
                learnEndTimer.start();
            }
        }
    }
    Timer {
        id: learnEndTimer

        interval: 1000
        onTriggered: midiOutPage.endLearning(true)
    }

    // A table cell: little padding, so the columns keep their widths.
    component CellBox: ComboBox {
        flat: true
        font.bold: true
        padding: 2
        // The drop arrow is narrower than its picture: the text may reach
        // into the picture's blank edge.
        rightPadding: (indicator ? indicator.width - 6 : 0) + 2
        Component.onCompleted: {
            if (contentItem && contentItem.leftPadding !== undefined)
                contentItem.leftPadding = 4;
        }
    }

    messagesList.delegate: ItemDelegate {
        id: row

        required property int index
        required property var modelData
        // Built with the row, so "ignore" and "auto" follow the language.
        readonly property var data2List: midiOutPage.data2Entries()

        width: ListView.view.width
        leftPadding: 0
        rightPadding: 0
        font.bold: true

        contentItem: RowLayout {
            spacing: 2

            CellBox {
                objectName: "device"
                Layout.preferredWidth: 70
                model: midiOutPage.devices
                currentIndex: row.modelData.device
                onActivated: index => midiOutPage.cellChosen("Device", row.index, index)
            }
            CellBox {
                objectName: "channel"
                Layout.preferredWidth: 70
                model: midiOutPage.channels
                currentIndex: row.modelData.channel
                onActivated: index => midiOutPage.cellChosen("Channel", row.index, index)
            }
            CellBox {
                objectName: "command"
                Layout.fillWidth: true
                model: midiOutPage.commandNames
                // A message not set yet (command 0) shows no entry.
                currentIndex: row.modelData.command >= 8 ? row.modelData.command - 8 : -1
                onActivated: index => midiOutPage.cellChosen("Command", row.index, index + 8)
            }
            CellBox {
                objectName: "data1"
                Layout.preferredWidth: 80
                model: midiOutPage.dataValues
                currentIndex: row.modelData.data1
                onActivated: index => midiOutPage.cellChosen("Data1", row.index, index)
            }
            CellBox {
                objectName: "data2On"
                Layout.preferredWidth: 100
                model: row.data2List
                currentIndex: row.modelData.data2On + 2
                onActivated: index => midiOutPage.cellChosen("Data2On", row.index, index - 2)
            }
            CellBox {
                objectName: "data2Off"
                Layout.preferredWidth: 100
                model: row.data2List
                currentIndex: row.modelData.data2Off + 2
                onActivated: index => midiOutPage.cellChosen("Data2Off", row.index, index - 2)
            }
        }
    }
}
