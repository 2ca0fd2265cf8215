import QtQuick
import QtQuick.Controls
import "Creator.js" as Creator
import "qrc:/BaseControls"

// A faders board of master dimmer faders, one per ticked group.
CreatorMasterDimmersForm {
    id: masterDimmers

    property int page: 0
    property alias timerGenerateCall: timerGenerateCall

    // The names of the ticked groups, in list order.
    function tickedGroups() {
        const names = [];
        const model = groupsList.model;
        for (let i = 0; i < model.count; ++i) {
            if (model.get(i).ticked)
                names.push(model.get(i).name);
        }
        return names;
    }

    function generateBoard() {
        mainWindow.busyIndicatorPopup.startWhenDrawn(timerGenerateCall);
    }

    // What the creator is given: page, board name, groups.
    function creatorArguments() {
        return [page, boardName.text, tickedGroups()];
    }

    function createBoard() {
        return Creator.run(page, () => boardsFormHandler.boardCreatorMasterDimmers(...creatorArguments()), message, qsTr("Master dimmer faders board created"), qsTr("Error creating Master dimmer faders board"));
    }

    generate.onClicked: generateBoard()

    groupsList.delegate: CheckBox {
        required property int index
        required property string name
        required property bool ticked

        width: ListView.view ? ListView.view.width : 0
        text: name
        checked: ticked
        onToggled: masterDimmers.groupsList.model.setProperty(index, "ticked", checked)
    }

    Component.onCompleted: {
        for (const name of groupsFormHandler.getGroupsList())
            groupsList.model.append({
                    "name": name,
                    "ticked": true
                });
    }

    // Started by the busy popup once it is drawn.
    Timer {
        id: timerGenerateCall

        onTriggered: masterDimmers.createBoard()
    }
}
