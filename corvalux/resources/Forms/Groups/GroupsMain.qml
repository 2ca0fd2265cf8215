import QtQuick
import QtQuick.Controls
import "../Misc"
import "qrc:/BaseControls"

// Groups screen (module page 3). The 2D plan stays open beside it and its
// selection, in selection order, is the current group's fixture list.
GroupsMainForm {
    id: groupsMain

    // The module name the main window reads; the group's own name is
    // `currentName`.
    readonly property string name: "Groups"
    // The current group's name ("" when none) and its fixture entries.
    property string currentName: ""
    property var currentFixtures: []
    property bool toBeSaved: saveGroup.toBeSaved
    // Set while the list goes back to the row of the group shown.
    property bool keepingRow: false

    function init() {
        // Forget the previous show's group first: its unsaved changes must
        // not reach the new show's groups, nor its name keep an old row.
        saveGroup.toBeSaved = false;
        setCurrent("", []);
        groupsFormHandler.init();
        // The plan lists the groups the show now holds.
        twoDView.fillGroupsList();
        refill();
    }

    function setCurrent(groupName, fixtures) {
        currentName = groupName;
        nameField.text = groupName;
        currentFixtures = fixtures;
        fixturesList.model = fixtures;
    }

    // Refills the list; the first row becomes current (none when empty).
    function refill() {
        const names = groupsFormHandler.getGroupsList();
        groupsList.model = names;
        const index = names.length > 0 ? 0 : -1;
        if (groupsList.currentIndex !== index)
            groupsList.currentIndex = index;
        else
            currentGroupChanged();
    }

    function selectRow(groupName) {
        const names = groupsList.model;
        const at = names.indexOf(groupName);
        if (at >= 0 && at !== groupsList.currentIndex)
            groupsList.currentIndex = at;
    }

    // Makes the row of the group shown current again, without asking.
    function keepShownGroup() {
        const at = groupsList.model ? groupsList.model.indexOf(currentName) : -1;
        if (at < 0)
            return;
        keepingRow = true;
        groupsList.currentIndex = at;
        keepingRow = false;
    }

    function currentGroupChanged() {
        if (saveGroup.toBeSaved) {
            notSavedRequester.open();
            return;
        }
        const index = groupsList.currentIndex;
        const groupName = index >= 0 && groupsList.model ? groupsList.model[index] : "";
        setCurrent(groupName, groupName === "" ? [] : groupsFormHandler.getGroupFixturesList(groupName));
        twoDView.selectFixtures(groupName === "" ? [] : groupsFormHandler.getGroupFixturesIds(groupName));
        showBeams();
    }

    // Stores the shown fixtures as the current group; false when nothing
    // was written, so the changes stay marked.
    function save() {
        if (currentName === "")
            return false;
        const ids = currentFixtures.map(entry => entry.id);
        if (groupsFormHandler.saveGroup(currentName, ids) === false)
            return false;
        saveGroup.toBeSaved = false;
        return true;
    }

    function addNamed(text) {
        const trimmed = text.trim();
        if (trimmed === "")
            return;
        if (!groupsFormHandler.addGroup(trimmed)) {
            errorRequester.open();
            return;
        }
        refill();
        selectRow(trimmed);
        twoDView.fillGroupsList();
    }

    function renameTo(text) {
        if (text.trim() === "" || text === currentName)
            return;
        if (!groupsFormHandler.renameGroup(currentName, text)) {
            errorRequester.open();
            return;
        }
        // The group shown is now the renamed one: unsaved changes follow it,
        // so that the question's Ok stores them under the new name and the
        // old name does not come back.
        setCurrent(text, currentFixtures);
        refill();
        selectRow(text);
        twoDView.fillGroupsList();
    }

    function deleteCurrent() {
        const index = groupsList.currentIndex;
        if (index < 0)
            return;
        groupsFormHandler.delGroup(groupsList.model[index]);
        saveGroup.toBeSaved = false;
        refill();
        twoDView.fillGroupsList();
    }

    function showBeams() {
        appFormHandler.setShowBeams(name, beamsSwitch.checked);
        groupsFormHandler.stop();
        if (!beamsSwitch.checked)
            return;
        for (const entry of currentFixtures)
            groupsFormHandler.highliteFixture(entry.id);
        groupsFormHandler.play();
    }

    function openPlan() {
        if (visible)
            _2dview.open();
    }

    // The 2D plan's selection while this screen is current.
    function getFixturesListFromIds(fixturesIds) {
        if (currentName === "")
            return;
        setCurrent(currentName, groupsFormHandler.getFixturesListFromIds(fixturesIds));
        showBeams();
        saveGroup.toBeSaved = true;
    }

    groupsList.onCurrentIndexChanged: {
        if (!keepingRow)
            currentGroupChanged();
    }
    saveGroup.onClicked: save()
    addGroup.onClicked: addRequester.open()
    delGroup.onClicked: deleteRequester.open()
    renameEntry.onTriggered: renameRequester.open()
    deleteEntry.onTriggered: deleteRequester.open()

    Keys.onPressed: event => {
        mainWindow.gestKeys(event);
        event.accepted = true;
    }

    onVisibleChanged: {
        // The stack hides its pages while the window is still being built,
        // before the plan popup exists: that is no leaving of the screen.
        if (typeof _2dview === "undefined" || !_2dview)
            return;
        if (visible) {
            twoDView.selectFixtures(currentName === "" ? [] : groupsFormHandler.getGroupFixturesIds(currentName));
            // The page left is hidden after this one is shown and may close
            // the plan: open it once the switch is over.
            Qt.callLater(openPlan);
            showBeams();
        } else {
            _2dview.close();
            groupsFormHandler.stop();
        }
    }

    Component.onCompleted: refill()

    MessageRequester {
        id: notSavedRequester

        objectName: "notSavedRequester"
        parent: Overlay.overlay
        title: qsTr("Warning")
        text: qsTr("Current group is not saved, do to want to save ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        // A failed save keeps the changes: the question comes again, once
        // this one has closed (a closing dialog does not open).
        property bool askAgain: false

        onAccepted: {
            if (groupsMain.save())
                groupsMain.currentGroupChanged();
            else
                askAgain = true;
        }
        onClosed: {
            if (askAgain) {
                askAgain = false;
                groupsMain.currentGroupChanged();
            }
        }
        onRejected: {
            // Escape closes the question without an answer: the group shown
            // stays current with its changes.
            if (clickedButton !== Dialog.Cancel) {
                groupsMain.keepShownGroup();
                return;
            }
            saveGroup.toBeSaved = false;
            groupsMain.currentGroupChanged();
        }
    }

    InputRequester {
        id: addRequester

        objectName: "addRequester"
        parent: Overlay.overlay
        title: qsTr("Group name")
        text: qsTr("Please enter the new group name")
        onAccepted: groupsMain.addNamed(string)
    }

    InputRequester {
        id: renameRequester

        objectName: "renameRequester"
        parent: Overlay.overlay
        title: qsTr("Group name")
        text: qsTr("Please enter the new group name")
        onAboutToShow: string = groupsMain.currentName
        onAccepted: groupsMain.renameTo(string)
    }

    MessageRequester {
        id: deleteRequester

        objectName: "deleteRequester"
        parent: Overlay.overlay
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this group ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: groupsMain.deleteCurrent()
    }

    MessageRequester {
        id: errorRequester

        objectName: "errorRequester"
        parent: Overlay.overlay
        title: "Error"
        text: "Group already exists"
    }
}
