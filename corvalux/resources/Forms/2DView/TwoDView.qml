import QtQuick
import QtQuick.Controls

// The 2D plan of the fixtures, inside the main window's plan popup. It keeps
// the key presses it receives: none reaches the global keys.
Item {
    id: plan

    // The board waiting for a fixture pick; cleared whenever the popup closes.
    property var requestItem: null
    // The fixture Ids selected on the plan, in selection order.
    property var selectedIds: []
    property alias groupsComboBox: groupsComboBox

    function init() {
        twoDViewFormHandler.init();
    }

    function unselectAll() {
        selectedIds = [];
    }

    // Shows these fixtures as selected, without reporting a change.
    function selectFixtures(fixturesIds) {
        selectedIds = Array.prototype.slice.call(fixturesIds);
    }

    // Reports the plan's selection to the screen that edits with it.
    function updateFixtureSelection() {
        if (mainWindow.moduleName() === "Generator")
            generatorMain.createSelectedFixtures(selectedIds.slice());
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
