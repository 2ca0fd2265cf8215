import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "Creator.js" as Creator
import "qrc:/BaseControls"

// A solo board of effect buttons of one family (row index of `channels`:
// 0 pan / tilt, 1 shutter, 2 red / green / blue) for the chosen group.
CreatorScenesForm {
    id: scenes

    property int page: 0
    // Which family rows the current group's fixtures allow.
    property var rowsEnabled: [false, false, false]
    property alias timerGenerateCall: timerGenerateCall
    property alias timerDisableChannels: timerDisableChannels

    // Enables the families whose channels the group's generator project has
    // (case-sensitive substrings of the channel names). The current row is
    // left where it is, even on a disabled row.
    function disableChannels() {
        const enabled = [false, false, false];
        for (const name of boardsFormHandler.boardCreatorGetChannelsOrLevels(groups.currentText)) {
            if (name.indexOf("Pan") >= 0 || name.indexOf("Tilt") >= 0)
                enabled[0] = true;
            if (name.indexOf("shutter") >= 0)
                enabled[1] = true;
            if (name.indexOf("RGB") >= 0)
                enabled[2] = true;
        }
        rowsEnabled = enabled;
    }

    function generateBoard() {
        if (channels.currentIndex < 0 || !rowsEnabled[channels.currentIndex])
            return;
        mainWindow.busyIndicatorPopup.startWhenDrawn(timerGenerateCall);
    }

    // What the creator is given: page, board name, group, family and the
    // three switches ("Shutter on" too while it is disabled).
    function creatorArguments() {
        return [page, boardName.text, groups.currentText, channels.currentIndex, shutter.checked, dimmer.checked, iris.checked];
    }

    function createBoard() {
        return Creator.run(page, () => boardsFormHandler.boardCreatorScenes(...creatorArguments()), message, qsTr("Scenes board created"), qsTr("Error creating Scenes board"));
    }

    shutter.enabled: channels.currentIndex !== 1
    generate.onClicked: generateBoard()
    groups.onActivated: disableChannels()

    channels.delegate: RowLayout {
        id: row

        required property int index
        required property string modelData

        width: ListView.view ? ListView.view.width : 0
        enabled: scenes.rowsEnabled[index]

        RadioButton {
            // A click makes the row current; the list alone says which row is on.
            checkable: false
            checked: row.ListView.isCurrentItem
            onClicked: row.ListView.view.currentIndex = row.index
        }
        Label {
            Layout.fillWidth: true
            padding: 10
            text: row.modelData
        }
    }

    Component.onCompleted: groups.model = Array.from(groupsFormHandler.getGroupsList())

    // Started by the busy popup once it is drawn.
    Timer {
        id: timerGenerateCall

        onTriggered: scenes.createBoard()
    }

    // The rows are made after the tab: the families are enabled once the
    // last one exists.
    Timer {
        id: timerDisableChannels

        interval: 10
        repeat: true
        running: true
        onTriggered: {
            if (!scenes.channels.itemAtIndex(scenes.channels.count - 1))
                return;
            stop();
            scenes.disableChannels();
        }
    }
}
