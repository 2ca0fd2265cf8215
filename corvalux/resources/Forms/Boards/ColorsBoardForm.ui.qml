import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of a colours board on the shared frame: the on/off switch, the
// colour picker in its border and the colour buttons. The behaviour lives
// in ColorsBoard.qml.
BoardFrame {
    id: board

    readonly property var boardSwitch: controlsItem ? controlsItem.boardSwitch : null
    readonly property var pickerBorder: controlsItem ? controlsItem.pickerBorder : null
    readonly property var colorPicker: controlsItem ? controlsItem.colorPicker : null
    property alias buttonMenu: buttonMenu
    property alias buttonTriggersEntry: triggersEntry
    property alias deleteButtonEntry: deleteEntry
    property alias memorizeEntry: memorizeEntry
    property alias selectGroupEntry: selectGroupEntry
    property alias addColorEntry: addColorEntry

    // What the controls and cells ask of the behaviour.
    signal switchToggled(bool on)
    signal pickerColorChanged(color value)
    signal cellStateChanged(var tile)

    controls: Component {
        ColumnLayout {
            property alias boardSwitch: boardSwitch
            property alias pickerBorder: pickerBorder
            property alias colorPicker: colorPicker

            spacing: 0

            Switch {
                id: boardSwitch

                Layout.fillWidth: true
                text: board.group === "" ? qsTr("No group selected") : board.group
                enabled: board.group !== ""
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

                ColorPicker {
                    id: colorPicker

                    anchors.fill: parent
                    anchors.margins: 3
                    onRgbChanged: board.pickerColorChanged(rgb)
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
        id: selectGroupEntry

        text: qsTr("Select group")
        icon.source: "qrc:/GFX/Icons/groups"
    }

    MenuItem {
        id: addColorEntry

        text: qsTr("Add color button")
        icon.source: "qrc:/GFX/Icons/add"
    }

    AutoSizingMenu {
        id: buttonMenu

        // The record of the button the menu was opened for.
        property var buttonData: ({})
        property alias triggersEntry: triggersEntry
        property alias deleteEntry: deleteEntry
        property alias memorizeEntry: memorizeEntry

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
            text: qsTr("Delete color button")
            icon.source: "qrc:/GFX/Icons/delete"
        }
        MenuItem {
            id: memorizeEntry

            text: qsTr("Memorize current color")
            icon.source: "qrc:/GFX/Icons/save"
        }
    }
}
