import QtQuick
import QtQuick.Controls

// The 2D plan of the fixtures, inside the main window's plan popup. It keeps
// the key presses it receives: none reaches the global keys.
Item {
    id: plan

    // The board waiting for a fixture pick; cleared whenever the popup closes.
    property var requestItem: null
    // The ordered selection: fixture ids in the order they were selected.
    property var selectedFixturesIds: []
    property alias groupsComboBox: groupsComboBox

    function init() {
        twoDViewFormHandler.init();
    }

    function unselectAll() {
        selectedFixturesIds = [];
    }

    // Re-creates the plan from the patch; the plan's selection is emptied.
    function refreshFixtures() {
        selectedFixturesIds = [];
    }

    // Selects (true), unselects (false) or toggles (-1) one fixture.
    function selectFixture(id, value) {
        const list = selectedFixturesIds.slice();
        const at = list.indexOf(id);
        const select = value === -1 ? at < 0 : value === true;
        if (select && at < 0)
            list.push(id);
        else if (!select && at >= 0)
            list.splice(at, 1);
        selectedFixturesIds = list;
    }

    // Shows these fixtures as selected, in their order, without reporting a
    // change.
    function selectFixtures(fixturesIds) {
        unselectAll();
        for (const id of fixturesIds)
            selectFixture(id, true);
    }

    // Reports the plan's selection to the screen that edits with it.
    function updateFixtureSelection() {
        if (mainWindow.moduleName() === "Generator")
            generatorMain.createSelectedFixtures(selectedFixturesIds.slice());
    }

    Keys.onPressed: event => event.accepted = true

    // The groups whose fixtures can be selected at once.
    ComboBox {
        id: groupsComboBox

        x: 10
        y: 10
        width: 200
        focusPolicy: Qt.NoFocus
        model: []
    }
}
