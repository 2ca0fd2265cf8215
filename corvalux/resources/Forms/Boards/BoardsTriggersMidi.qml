import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// The Midi In tab: the MIDI messages that trigger the item, learnt from the
// controller, each with its control type.
BoardsTriggersMidiForm {
    id: midiPage

    property string itemId: ""
    property var saveProject: null
    readonly property bool learning: learnTimer.running || learnEndTimer.running || learnPending
    property bool learnPending: false
    property int learnCount: 0
    readonly property var controlTypes: [qsTr("ignore"), qsTr("default"), qsTr("monostable"), qsTr("bistable"), qsTr("fader"), qsTr("knob"), qsTr("wheel up"), qsTr("wheel down")]
    property alias learnTimer: learnTimer
    property alias learnEndTimer: learnEndTimer

    function markUnsaved() {
        if (saveProject)
            saveProject.toBeSaved = true;
    }

    function reload() {
        triggersList.model = boardsFormHandler.getItemMidiTriggersList(itemId);
        triggersList.currentIndex = -1;
    }

    function controlChosen(key, index) {
        boardsFormHandler.setItemMidiTriggerControl(itemId, key, index - 1);
        markUnsaved();
    }

    function deleteTriggers() {
        boardsFormHandler.delItemMidiTriggers(itemId);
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
        boardsFormHandler.setItemLearntMidiTriggers(itemId);
        if (reloadList)
            reload();
        busyIndicatorPopup.close();
        markUnsaved();
    }

    learnButton.enabled: !learning
    learnButton.onClicked: startLearning()
    deleteButton.onClicked: deleteTriggers()

    Component.onDestruction: {
        if (learning)
            endLearning(false);
    }

    // Watches for the first learnt message, at most 5 s.
    Timer {
        id: learnTimer

        interval: 100
        repeat: true
        onTriggered: {
            midiPage.learnCount += 100;
            if (appFormHandler.midiNbLearntMessages() !== 0 || midiPage.learnCount >= 5000) {
                stop();
                midiPage.learnCount = 0;
                learnEndTimer.start();
            }
        }
    }
    // Messages close behind the first one (a note's release) are learnt too.
    Timer {
        id: learnEndTimer

        interval: 1000
        onTriggered: midiPage.endLearning(true)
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

    triggersList.delegate: ItemDelegate {
        id: row

        required property int index
        required property var modelData

        width: ListView.view.width
        leftPadding: 0
        rightPadding: 0
        font.bold: true

        contentItem: RowLayout {
            spacing: 2

            Label {
                Layout.preferredWidth: 70
                text: row.modelData.device + 1
                font.bold: true
            }
            Label {
                Layout.preferredWidth: 70
                text: row.modelData.channel + 1
                font.bold: true
            }
            Label {
                Layout.fillWidth: true
                text: row.modelData.command
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                Layout.preferredWidth: 70
                text: row.modelData.data1
                font.bold: true
            }
            CellBox {
                objectName: "controlType"
                Layout.preferredWidth: 150
                model: midiPage.controlTypes
                currentIndex: row.modelData.control + 1
                onActivated: index => midiPage.controlChosen(row.modelData.key, index)
            }
        }
    }
}
