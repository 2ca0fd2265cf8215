import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of a spots board on the shared frame: the on/off switch, the
// pan/tilt pad in its border and the named position buttons. The behaviour
// lives in SpotsBoard.qml.
BoardFrame {
    id: board

    readonly property var boardSwitch: controlsItem ? controlsItem.boardSwitch : null
    readonly property var pickerBorder: controlsItem ? controlsItem.pickerBorder : null
    readonly property var panTiltPicker: controlsItem ? controlsItem.panTiltPicker : null
    property alias buttonMenu: buttonMenu
    property alias buttonTriggersEntry: triggersEntry
    property alias deleteButtonEntry: deleteEntry
    property alias memorizeEntry: memorizeEntry
    property alias renameEntry: renameEntry
    property alias selectFixtureEntry: selectFixtureEntry
    property alias addSpotEntry: addSpotEntry

    // What the controls and cells ask of the behaviour.
    signal switchToggled(bool on)
    signal padMoved
    signal cellStateChanged(var tile)

    controls: Component {
        ColumnLayout {
            property alias boardSwitch: boardSwitch
            property alias pickerBorder: pickerBorder
            property alias panTiltPicker: panTiltPicker

            spacing: 0

            Switch {
                id: boardSwitch

                Layout.fillWidth: true
                text: board.fixture === "" ? qsTr("No fixture selected") : board.fixture
                enabled: board.fixture !== ""
                checked: board.activated
                onToggled: board.switchToggled(checked)
            }

            Rectangle {
                id: pickerBorder

                Layout.fillWidth: true
                Layout.preferredHeight: Math.floor(board.availableHeight / 3)
                color: "transparent"
                opacity: 0.5
                border.width: 0
                border.color: "#00aa00"
                state: "pressed"

                states: State {
                    name: "pressed"

                    PropertyChanges {
                        target: pickerBorder
                        opacity: 1
                        border.width: 3
                    }
                }

                PanTiltPicker {
                    id: panTiltPicker

                    anchors.fill: parent
                    anchors.margins: 3
                    pan: board.pan
                    tilt: board.tilt
                    onPanTiltChanged: board.padMoved()
                }
            }
        }
    }

    cellContent: Component {
        Item {
            id: cell

            readonly property var tile: cellItem

            Binding {
                target: cell.tile
                property: "opacity"
                value: cell.tile.state === "pressed" ? 0.5 : 1
            }
            Text {
                anchors.fill: parent
                anchors.margins: 2
                text: cell.tile.record.name !== undefined ? cell.tile.record.name : ""
                color: "#ffffff"
                style: Text.Outline
                styleColor: "#808080"
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                radius: 3
                border.width: cell.tile.state === "pressed" ? 3 : 0
                border.color: "#00ff00"
            }
            Connections {
                target: cell.tile

                function onStateChanged() {
                    board.cellStateChanged(cell.tile);
                }
            }
            Component.onCompleted: {
                if (cell.tile.state === "pressed")
                    board.cellStateChanged(cell.tile);
            }
        }
    }

    MenuItem {
        id: selectFixtureEntry

        text: qsTr("Select fixture")
        icon.source: "qrc:/GFX/Icons/fixtures"
    }

    MenuItem {
        id: addSpotEntry

        text: qsTr("Add spot button")
        icon.source: "qrc:/GFX/Icons/add"
    }

    AutoSizingMenu {
        id: buttonMenu

        // The record of the button the menu was opened for.
        property var buttonData: ({})
        property alias triggersEntry: triggersEntry
        property alias deleteEntry: deleteEntry
        property alias memorizeEntry: memorizeEntry
        property alias renameEntry: renameEntry

        MenuItem {
            id: triggersEntry

            visible: board.editMode
            height: visible ? implicitHeight : 0
            text: qsTr("Triggers")
            icon.source: "qrc:/GFX/Boards/trigger"
        }
        MenuItem {
            id: deleteEntry

            visible: board.editMode
            height: visible ? implicitHeight : 0
            text: qsTr("Delete spot button")
            icon.source: "qrc:/GFX/Icons/delete"
        }
        MenuItem {
            id: memorizeEntry

            text: qsTr("Memorize current position")
            icon.source: "qrc:/GFX/Icons/save"
        }
        MenuItem {
            id: renameEntry

            text: qsTr("Rename button")
            icon.source: "qrc:/GFX/Icons/edit"
        }
    }
}
