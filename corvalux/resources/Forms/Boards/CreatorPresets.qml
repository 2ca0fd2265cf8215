import QtQuick
import QtQuick.Controls
import "Creator.js" as Creator
import "qrc:/BaseControls"

// A board of the presets (levels) of one channel of the chosen group. The
// channel entries follow the channels of the generator project made for the
// group; a channel without levels is an empty, hidden entry.
CreatorPresetsForm {
    id: presets

    property int page: 0
    property alias timerGenerateCall: timerGenerateCall

    // The channels of the current group; the first one with levels becomes
    // current (the current entry stays when none has any).
    function fillChannels() {
        const names = Array.from(boardsFormHandler.boardCreatorGetChannelsOrLevels(groups.currentText, true));
        channels.model = names;
        const first = names.findIndex(name => name !== "");
        if (first >= 0)
            channels.currentIndex = first;
        fillLevels();
    }

    // The current channel's levels, all ticked.
    function fillLevels() {
        const model = levelsList.model;
        model.clear();
        for (const name of boardsFormHandler.boardCreatorGetChannelsOrLevels(groups.currentText, true, channels.currentIndex))
            model.append({
                    "name": name,
                    "ticked": true
                });
    }

    // The row indices of the ticked levels, as decimal texts in row order.
    function tickedLevels() {
        const levels = [];
        const model = levelsList.model;
        for (let i = 0; i < model.count; ++i) {
            if (model.get(i).ticked)
                levels.push(String(i));
        }
        return levels;
    }

    function generateBoard() {
        mainWindow.busyIndicatorPopup.startWhenDrawn(timerGenerateCall);
    }

    // What the creator is given: page, board name, group, channel, levels.
    function creatorArguments() {
        return [page, boardName.text, groups.currentText, channels.currentIndex, tickedLevels()];
    }

    function createBoard() {
        return Creator.run(page, () => boardsFormHandler.boardCreatorPresets(...creatorArguments()), message, qsTr("Presets board created"), qsTr("Error creating Presets board"));
    }

    generate.onClicked: generateBoard()
    groups.onActivated: fillChannels()
    channels.onActivated: fillLevels()

    levelsList.delegate: CheckBox {
        required property int index
        required property string name
        required property bool ticked

        width: ListView.view ? ListView.view.width : 0
        text: name
        checked: ticked
        onToggled: presets.levelsList.model.setProperty(index, "ticked", checked)
    }

    Component.onCompleted: {
        groups.model = Array.from(groupsFormHandler.getGroupsList());
        fillChannels();
    }

    // Started by the busy popup once it is drawn.
    Timer {
        id: timerGenerateCall

        onTriggered: presets.createBoard()
    }
}
