import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/Forms"
import "qrc:/BaseControls"

// The Fixtures tab. The row boxes show a selection on screen only: the
// fixtures' own selected flags change through the toggles alone.
GeneratorFixturesForm {
    id: generatorFixtures

    property alias fixtureMenu: fixtureMenu

    // A change of the project's fixtures that is to be saved.
    signal edited
    // The current row changed (−1: none).
    signal currentRowChanged(int row)
    // The fixtures' order changed.
    signal orderChanged
    // "+ / -" was pressed.
    signal addRemoveRequested

    // Set while the list's model is replaced: the list makes its first row
    // current on its own then, which is no choice of the user.
    property bool refilling: false

    // The project's fixtures from the handler; `index` (if ≥ 0) becomes
    // the current row, otherwise there is none.
    function refill(index) {
        refilling = true;
        fixturesList.model = [];
        fixturesList.model = generatorFormHandler.getFixturesList();
        fixturesList.currentIndex = -1;
        refilling = false;
        for (let row = 0; row < fixturesList.count; ++row) {
            const item = fixturesList.itemAtIndex(row);
            if (item)
                item.checkBox.checked = false;
        }
        if (index !== undefined && index >= 0 && index < fixturesList.count)
            fixturesList.currentIndex = index;
        else
            currentRowChanged(-1);
        updateHeader();
    }

    function updateHeader() {
        headerCheckBox.checked = generatorFormHandler.getSelectedFixturesIds().length > 0;
    }

    // False when the row has no box on screen to show the new state. With
    // `later`, the caller recomputes the header box once it is done.
    function selectFixture(row, state, later) {
        if (row < 0)
            return true;
        generatorFormHandler.selectFixture(row, state);
        if (!later)
            updateHeader();
        const item = fixturesList.itemAtIndex(row);
        if (!item)
            return false;
        item.checkBox.checked = state;
        return true;
    }

    function selectAll(state) {
        let allShown = true;
        for (let row = 0; row < fixturesList.count; ++row) {
            if (!selectFixture(row, state, true))
                allShown = false;
        }
        updateHeader();
        if (!allShown)
            refill(fixturesList.currentIndex);
    }

    function rowToggled(row, box) {
        if (row === fixturesList.currentIndex) {
            box.checked = true;
            return;
        }
        selectFixture(row, box.checked);
    }

    function openMenu(row) {
        fixturesList.currentIndex = row;
        fixtureMenu.popup();
    }

    function move(up) {
        const row = fixturesList.currentIndex;
        if (up)
            generatorFormHandler.moveFixtureUp(row);
        else
            generatorFormHandler.moveFixtureDown(row);
        refill(up ? row - 1 : row + 1);
        orderChanged();
        edited();
    }

    headerCheckBox.onToggled: selectAll(headerCheckBox.checked)
    addRemoveButton.onClicked: addRemoveRequested()

    fixturesList.onCurrentIndexChanged: {
        if (refilling)
            return;
        const row = fixturesList.currentIndex;
        if (row !== -1) {
            headerCheckBox.checked = false;
            for (let i = 0; i < fixturesList.count; ++i) {
                const item = fixturesList.itemAtIndex(i);
                if (item)
                    item.checkBox.checked = i === row;
            }
        }
        currentRowChanged(row);
    }

    fixturesList.delegate: CustomItemDelegate {
        id: row

        property alias checkBox: rowCheckBox

        width: ListView.view.width
        // A row made later shows the current row's box checked too.
        Component.onCompleted: rowCheckBox.checked = index === row.ListView.view.currentIndex

        onPressAndHold: generatorFixtures.openMenu(index)

        contentItem: RowLayout {
            CheckBox {
                id: rowCheckBox

                focusPolicy: Qt.NoFocus
                onToggled: generatorFixtures.rowToggled(index, rowCheckBox)
            }
            Label {
                Layout.fillWidth: true
                text: modelData.name
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                Layout.preferredWidth: 30
                text: modelData.reversePan ? "RP" : ""
            }
            Label {
                Layout.preferredWidth: 30
                text: modelData.reverseTilt ? "RT" : ""
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: generatorFixtures.openMenu(index)
        }
    }

    AutoSizingMenu {
        id: fixtureMenu

        readonly property var entry: {
            const row = fixturesList.currentIndex;
            const list = fixturesList.model;
            return list && row >= 0 && row < list.length ? list[row] : null;
        }

        // The switches show the row the menu opened on.
        onAboutToShow: {
            reversePanSwitch.checked = entry !== null && entry.reversePan;
            reverseTiltSwitch.checked = entry !== null && entry.reverseTilt;
        }

        MenuItem {
            objectName: "moveUp"
            text: qsTr("Move up")
            icon.source: "qrc:/GFX/Icons/up"
            enabled: fixturesList.currentIndex > 0
            onTriggered: generatorFixtures.move(true)
        }
        MenuItem {
            objectName: "moveDown"
            text: qsTr("Move down")
            icon.source: "qrc:/GFX/Icons/down"
            enabled: fixturesList.currentIndex >= 0 && fixturesList.currentIndex < fixturesList.count - 1
            onTriggered: generatorFixtures.move(false)
        }
        MenuItem {
            objectName: "reversePan"
            enabled: fixtureMenu.entry !== null && fixtureMenu.entry.panTilt
            contentItem: StreamSwitch {
                id: reversePanSwitch

                text: qsTr("Reverse pan")
                focusPolicy: Qt.NoFocus
                onToggled: {
                    generatorFormHandler.setFixtureReversePan(checked);
                    generatorFixtures.refill(fixturesList.currentIndex);
                    generatorFixtures.edited();
                }
            }
        }
        MenuItem {
            objectName: "reverseTilt"
            enabled: fixtureMenu.entry !== null && fixtureMenu.entry.panTilt
            contentItem: StreamSwitch {
                id: reverseTiltSwitch

                text: qsTr("Reverse tilt")
                focusPolicy: Qt.NoFocus
                onToggled: {
                    generatorFormHandler.setFixtureReverseTilt(checked);
                    generatorFixtures.refill(fixturesList.currentIndex);
                    generatorFixtures.edited();
                }
            }
        }
    }
}
