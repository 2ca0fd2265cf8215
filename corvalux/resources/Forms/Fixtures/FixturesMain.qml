import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The patch screen (module page 2). It keeps no patch data: every edit goes
// to the patch handler, which saves the patch, and the list is then read
// again as a whole. Rows are told apart by fixture id, since names need not
// be unique.
FixturesMainForm {
    id: fixturesMain

    readonly property string name: "Fixtures"
    property alias inputFixtureName: inputFixtureName
    property alias inputDuplicateFixture: inputDuplicateFixture
    property alias messageDeleteFixture: messageDeleteFixture
    property alias messageDeleteSelected: messageDeleteSelected
    property alias fixturesFromShow: fixturesFromShow

    // ---- functions other screens call ----

    // A light show was opened: the handler reads its patch again.
    function init() {
        fixturesFormHandler.init();
        fillFixturesList();
        tabBar.currentIndex = 0;
    }

    // Refills the list; the first row named `name` becomes current, else
    // the first row.
    function fillFixturesList(name) {
        loadRows();
        setCurrentRow(rows.length > 0 ? 0 : -1);
        if (name !== undefined && name !== null && name !== "") {
            const index = rows.findIndex(row => row.name === name);
            if (index >= 0)
                setCurrentRow(index, true);
        }
        updateSelectAll();
    }

    // The selection made on the 2D plan.
    function selectFixturesListFromIds(ids) {
        for (const row of rows)
            fixturesFormHandler.selectFixture(row.id, false);
        for (const id of ids)
            fixturesFormHandler.selectFixture(id, true);
        fillFixturesList();
        if (ids.length > 0) {
            const index = rows.findIndex(row => row.selected);
            if (index >= 0)
                setCurrentRow(index, true);
        }
    }

    // Lights the selected fixtures and the current one while the tool bar's
    // Beams switch is on. The switch belongs to the screen shown: while
    // another screen is shown the layer stays dark and the Fixtures setting
    // is left alone.
    function showBeams() {
        fixturesFormHandler.stop();
        if (!visible)
            return;
        appFormHandler.setShowBeams(name, beamsSwitch.checked);
        if (beamsSwitch.checked) {
            fixturesFormHandler.highliteFixture();
            fixturesFormHandler.play();
        }
    }

    // ---- the list ----

    // The rows of the handler with their bands. A row is compared with the
    // highest end channel of all the rows above it, so a fixture that lies
    // inside a longer one counts only its own channels as shared, and the
    // gap after them only the channels nobody uses; a fixture without a
    // model occupies none.
    function loadRows() {
        const list = [];
        let previousEnd = -1;
        for (const item of fixturesFormHandler.getFixturesList()) {
            const entry = Object.assign({}, item);
            list.push(entry);
            const start = Number(entry.dmx);
            const last = Number(entry.lastAddress);
            // The last channel it occupies (-1: none); one without a model
            // shares at most its start channel.
            const end = last > 0 ? start + last - Number(entry.firstAddress) : -1;
            const gap = start > previousEnd + 1 ? start - previousEnd - 1 : 0;
            const overlap = start < previousEnd + 1 ? Math.min(previousEnd, Math.max(end, start)) - start + 1 : 0;
            const above = last > 512 && overlap === 0 ? last - 512 : 0;
            entry.previousEnd = previousEnd;
            if (overlap > 0) {
                entry.band = "overlap";
                entry.bandText = overlap + " " + qsTr("channel(s) overlap");
            } else if (above > 0) {
                entry.band = "above";
                entry.bandText = above + " " + qsTr("channel(s) above 512");
            } else if (gap > 0) {
                entry.band = "gap";
                entry.bandText = gap + " " + qsTr("channel(s) available");
            } else {
                entry.band = "";
                entry.bandText = "";
            }
            previousEnd = Math.max(previousEnd, end);
        }
        rows = list;
    }

    function rowOfId(id) {
        return id === "" ? -1 : rows.findIndex(row => row.id === id);
    }

    function currentId() {
        const row = rows[fixturesList.currentIndex];
        return row ? row.id : "";
    }

    // Refills the list and keeps the fixture `id` current (none when it is
    // gone or not given).
    function refillKeeping(id) {
        loadRows();
        setCurrentRow(rowOfId(id), true);
        updateSelectAll();
    }

    // Makes a row current (-1: none) and shows its fixture.
    function setCurrentRow(index, scroll) {
        fixturesList.currentIndex = index;
        if (scroll && index >= 0)
            fixturesList.positionViewAtIndex(index, ListView.Contain);
        fixturesFormHandler.setCurrentFixture(index);
        const details = fixturesFormHandler.getFixtureData();
        fixturesSettings.load(details);
        fixturesFormHandler.stop();
        fixturesLimitations.enabled = details.panTilt === true;
        fixturesLimitations.load(details);
        showBeams();
    }

    function updateSelectAll() {
        selectAllBox.checked = fixturesFormHandler.getSelectedFixturesIds().length > 0;
    }

    // A gesture on a row: edits still open in the Settings tab end first,
    // on the fixture they were made for; the row is then found again by its
    // fixture, which such an edit may have moved.
    function takeRow(index) {
        const id = rows[index] ? rows[index].id : "";
        fixturesMain.forceActiveFocus();
        const row = rowOfId(id);
        if (row >= 0)
            setCurrentRow(row);
        return row;
    }

    function afterPatchChange(id) {
        refillKeeping(id);
        twoDView.refreshFixtures();
        appFormHandler.stagescopeReloadFixtures();
    }

    // ---- actions ----

    // The keys come back to the screen when its requesters close, unless
    // the model chooser has opened meanwhile.
    function restoreFocus() {
        if (!fixturesFromShow.visible)
            fixturesMain.forceActiveFocus();
    }

    function openModelChooser() {
        if (fixturesList.currentIndex >= 0)
            fixturesFromShow.open();
    }

    function editProfile() {
        if (fixturesList.currentIndex < 0 || !fixturesSettings.hasModel)
            return;
        mainWindow.openDialog("qrc:/Forms/Fixtures/FixturesProfile.qml");
    }

    function addFixture(name) {
        const before = rows.map(row => row.id);
        fixturesFormHandler.addFixture(name);
        for (const row of fixturesFormHandler.getFixturesList())
            fixturesFormHandler.selectFixture(row.id, false);
        loadRows();
        // The new fixture is the one not listed before, whatever its name.
        const added = rows.findIndex(row => before.indexOf(row.id) < 0);
        setCurrentRow(added >= 0 ? added : (rows.length > 0 ? 0 : -1), true);
        updateSelectAll();
        twoDView.refreshFixtures();
        openModelChooser();
    }

    function duplicateFixture(text) {
        const count = /^\s*\d+\s*$/.test(text) ? parseInt(text, 10) : 0;
        const id = currentId();
        if (count < 1 || count > 100 || id === "")
            return;
        fixturesFormHandler.duplicateFixture(id, count);
        afterPatchChange(id);
    }

    function deleteCurrentFixture() {
        const id = currentId();
        if (id === "")
            return;
        fixturesFormHandler.deleteFixture(id);
        afterDelete();
    }

    function deleteSelectedFixtures() {
        fixturesFormHandler.deleteFixture();
        afterDelete();
    }

    function afterDelete() {
        fillFixturesList();
        setCurrentRow(-1);
        twoDView.refreshFixtures();
        appFormHandler.stagescopeReloadFixtures();
    }

    Component.onCompleted: {
        loadRows();
        fixturesList.currentIndex = -1;
        fixturesSettings.load(fixturesFormHandler.getFixtureData());
        fixturesLimitations.enabled = false;
        updateSelectAll();
    }

    Keys.onPressed: event => {
        mainWindow.gestKeys(event);
        event.accepted = true;
    }

    onVisibleChanged: {
        if (visible) {
            twoDView.selectFixtures(fixturesFormHandler.getSelectedFixturesIds());
            showBeams();
        } else {
            fixturesFormHandler.stop();
        }
    }

    onRowClicked: index => takeRow(index)
    onRowDoubleClicked: index => {
        if (takeRow(index) >= 0)
            editProfile();
    }
    onRowMenuRequested: index => {
        if (takeRow(index) >= 0)
            fixtureMenu.popup();
    }
    onRowBoxToggled: (index, checked) => {
        const row = rows[index];
        if (!row)
            return;
        row.selected = checked;
        fixturesFormHandler.selectFixture(row.id, checked);
        updateSelectAll();
        twoDView.selectFixture(row.id, checked);
        showBeams();
    }

    Connections {
        target: fixturesMain.selectAllBox

        function onToggled() {
            const state = fixturesMain.selectAllBox.checked;
            for (const row of fixturesMain.rows)
                fixturesFormHandler.selectFixture(row.id, state);
            const id = fixturesMain.currentId();
            if (id !== "")
                fixturesMain.refillKeeping(id);
            else
                fixturesMain.fillFixturesList();
            twoDView.selectFixtures(fixturesFormHandler.getSelectedFixturesIds());
            fixturesMain.showBeams();
        }
    }
    Connections {
        target: fixturesMain.addButton

        function onClicked() {
            inputFixtureName.open();
        }
    }
    Connections {
        target: fixturesMain.deleteButton

        function onClicked() {
            messageDeleteSelected.open();
        }
    }
    Connections {
        target: fixturesMain.selectModelItem

        function onTriggered() {
            fixturesMain.openModelChooser();
        }
    }
    Connections {
        target: fixturesMain.editProfileItem

        function onTriggered() {
            fixturesMain.editProfile();
        }
    }
    Connections {
        target: fixturesMain.duplicateItem

        function onTriggered() {
            inputDuplicateFixture.open();
        }
    }
    Connections {
        target: fixturesMain.deleteItem

        function onTriggered() {
            messageDeleteFixture.open();
        }
    }
    Connections {
        target: fixturesMain.fixturesSettings

        function onNameEdited(text) {
            const id = fixturesMain.currentId();
            fixturesFormHandler.setFixtureName(text);
            fixturesMain.afterPatchChange(id);
        }

        function onAddressEdited(address) {
            const id = fixturesMain.currentId();
            fixturesFormHandler.setFixtureAddress(address);
            fixturesMain.afterPatchChange(id);
        }

        function onUniverseChosen(universe) {
            const id = fixturesMain.currentId();
            fixturesFormHandler.setFixtureUniverse(universe);
            fixturesMain.afterPatchChange(id);
        }

        function onSelectModelRequested() {
            fixturesMain.openModelChooser();
        }

        function onDuplicateRequested() {
            inputDuplicateFixture.open();
        }
    }

    InputRequester {
        id: inputFixtureName

        title: qsTr("Fixture name")
        text: qsTr("Please enter the new fixture name")
        onAccepted: fixturesMain.addFixture(string)
        onClosed: fixturesMain.restoreFocus()
    }

    InputRequester {
        id: inputDuplicateFixture

        title: qsTr("Duplicate fixture")
        text: qsTr("Please enter the number of new fixtures")
        textField.validator: IntValidator {
            bottom: 1
            top: 100
        }
        onAccepted: fixturesMain.duplicateFixture(string)
        onClosed: fixturesMain.restoreFocus()
    }

    MessageRequester {
        id: messageDeleteFixture

        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this fixture ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: fixturesMain.deleteCurrentFixture()
        onClosed: fixturesMain.restoreFocus()
    }

    MessageRequester {
        id: messageDeleteSelected

        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete ALL selected fixtures ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: fixturesMain.deleteSelectedFixtures()
        onClosed: fixturesMain.restoreFocus()
    }

    // Centred on the whole window.
    FixturesFromShow {
        id: fixturesFromShow

        parent: mainWindow.contentItem.parent
    }
}
