import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of a faders board on the shared frame: each cell holds the fader's
// image, its name read upward, its slider or tumbler and its percent label.
// The behaviour lives in FadersBoard.qml.
BoardFrame {
    id: board

    readonly property var addFader: addButton
    property alias addFaderMenu: addFaderMenu
    property alias faderMenu: faderMenu
    property alias addFaderEntry: addFaderEntry
    property alias addDimmerEntry: dimmerEntry
    property alias addSpeedEntry: speedEntry
    property alias addChannelEntry: channelEntry
    property alias settingsEntry: settingsEntry
    property alias setColorEntry: setColorEntry
    property alias resetColorEntry: resetColorEntry
    property alias channelsEntry: channelsEntry
    property alias addSelectedEntry: addSelectedEntry
    property alias linkedEntry: linkedEntry
    property alias faderTriggersEntry: triggersEntry
    property alias sliderEntry: sliderEntry
    property alias tumblerEntry: tumblerEntry
    property alias changeBoardEntry: changeBoardEntry
    property alias deleteFaderEntry: deleteEntry

    // What a cell asks of the behaviour: a value the operator set.
    signal controlMoved(var record, int value)

    // The percent text of value `v` of a fader record.
    function percentText(record, v) {
        if (record.type === 1 && record.from !== 0) {
            const x = v >= 0 ? (v / 4 + 100) / 10 : (v / 8 + 100) / 10;
            return Math.trunc(x * x) + "%";
        }
        return v + "%";
    }

    cellContent: Component {
        Item {
            id: cell

            // The tile and record of the frame's cell loader.
            readonly property var tile: cellItem
            readonly property var faderRecord: record
            readonly property var control: controlLoader.item
            readonly property alias percentLabel: percentLabel
            readonly property alias nameLabel: nameLabel

            Image {
                anchors.fill: parent
                visible: cell.faderRecord.picture !== undefined && cell.faderRecord.picture !== ""
                source: visible ? cell.faderRecord.picture : ""
                fillMode: Image.Stretch
                opacity: 0.3
            }

            Item {
                id: controlsArea

                anchors.fill: parent
                enabled: !cell.tile.editMode

                Label {
                    id: nameLabel

                    anchors.bottom: parent.bottom
                    text: cell.faderRecord.name
                    transformOrigin: Item.TopLeft
                    transform: Rotation {
                        origin.x: 10
                        origin.y: 0
                        angle: -90
                    }
                }

                Loader {
                    id: controlLoader

                    anchors.fill: parent
                    anchors.leftMargin: 20
                    sourceComponent: cell.faderRecord.control === 0 ? sliderComponent : tumblerComponent
                }

                Label {
                    id: percentLabel

                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.leftMargin: 20
                    padding: 5
                    text: cell.control ? board.percentText(cell.faderRecord, cell.control.shown) : ""
                }
            }

            // The value the screen sets on the cell reaches its control.
            Connections {
                target: cell.tile

                function onValueChanged() {
                    if (cell.control)
                        cell.control.applyValue(cell.tile.value);
                }
            }

            Component {
                id: sliderComponent

                Slider {
                    id: slider

                    objectName: "faderSlider"
                    // The whole part of the handle's value, toward zero.
                    readonly property int shown: Math.trunc(value)

                    // From outside: the handle moves, nothing is sent.
                    function applyValue(v) {
                        if (shown !== v)
                            value = v;
                    }

                    orientation: Qt.Vertical
                    from: cell.faderRecord.from
                    to: cell.faderRecord.to
                    value: cell.faderRecord.value
                    stepSize: 0
                    live: true
                    onMoved: board.controlMoved(cell.faderRecord, Math.trunc(value))
                }
            }

            Component {
                id: tumblerComponent

                Tumbler {
                    id: tumbler

                    objectName: "faderTumbler"
                    // Its own value, starting at the fader's: set from
                    // outside, it moves the entry, which sends it.
                    property int value: cell.faderRecord.value
                    property bool armed: false
                    // The entry to come back to once a layout is done.
                    property int heldEntry: -1
                    readonly property int shown: cell.faderRecord.to - currentIndex

                    function applyValue(v) {
                        value = v;
                    }

                    // Laid out at a new height, the view may move off its
                    // entry on its own (one near the end of a long list):
                    // nothing is sent until the layout is done, and the
                    // entry it was on is set again.
                    function holdEntry() {
                        if (armed)
                            heldEntry = currentIndex;
                        armed = false;
                        Qt.callLater(() => {
                                currentIndex = heldEntry;
                                armed = true;
                            });
                    }

                    model: cell.faderRecord.to - cell.faderRecord.from + 1
                    visibleItemCount: 20
                    wrap: false
                    delegate: Label {
                        required property int index

                        text: cell.faderRecord.to - index
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 10
                        opacity: 1.0 - Math.abs(Tumbler.displacement) / (tumbler.visibleItemCount / 2)
                    }
                    onValueChanged: {
                        currentIndex = cell.faderRecord.to - value;
                        if (!armed)
                            heldEntry = currentIndex;
                    }
                    onCurrentIndexChanged: {
                        if (armed)
                            board.controlMoved(cell.faderRecord, cell.faderRecord.to - currentIndex);
                    }
                    onHeightChanged: holdEntry()
                    Component.onCompleted: {
                        heldEntry = cell.faderRecord.to - cell.faderRecord.value;
                        currentIndex = heldEntry;
                        holdEntry();
                    }
                }
            }
        }
    }

    MenuItem {
        id: addFaderEntry

        text: qsTr("Add fader")
        icon.source: "qrc:/GFX/Icons/add"
    }

    AutoSizingMenu {
        id: addFaderMenu

        property alias dimmerEntry: dimmerEntry
        property alias speedEntry: speedEntry
        property alias channelEntry: channelEntry

        MenuItem {
            id: dimmerEntry

            text: "Add dimmer fader"
        }
        MenuItem {
            id: speedEntry

            text: "Add speed fader"
        }
        MenuItem {
            id: channelEntry

            text: "Add channel fader"
        }
    }

    AutoSizingMenu {
        id: faderMenu

        // The record of the fader the menu was opened for.
        property var faderData: ({})
        readonly property int faderType: faderData.type === undefined ? -1 : faderData.type
        property alias settingsEntry: settingsEntry
        property alias multiSelection: multiSelection
        property alias setColorEntry: setColorEntry
        property alias resetColorEntry: resetColorEntry
        property alias channelsEntry: channelsEntry
        property alias addSelectedEntry: addSelectedEntry
        property alias linkedEntry: linkedEntry
        property alias triggersEntry: triggersEntry
        property alias controlType: controlType
        property alias sliderEntry: sliderEntry
        property alias tumblerEntry: tumblerEntry
        property alias changeBoardEntry: changeBoardEntry
        property alias deleteEntry: deleteEntry

        MenuItem {
            id: settingsEntry

            text: qsTr("Fader settings")
            icon.source: "qrc:/GFX/Icons/preferences"
        }
        AutoSizingMenu {
            id: multiSelection

            title: "Multi-selection"

            MenuItem {
                id: setColorEntry

                text: qsTr("Set fader color")
                icon.source: "qrc:/GFX/Icons/color"
            }
            MenuItem {
                id: resetColorEntry

                text: qsTr("Reset faders color")
                icon.source: "qrc:/GFX/Icons/no"
            }
        }
        MenuItem {
            id: channelsEntry

            property bool shown: faderMenu.faderType !== 1

            visible: shown
            height: shown ? implicitHeight : 0
            text: qsTr("Edit channels")
            icon.source: "qrc:/GFX/Icons/edit"
        }
        MenuItem {
            id: addSelectedEntry

            property bool shown: faderMenu.faderType === 1

            visible: shown
            height: shown ? implicitHeight : 0
            text: qsTr("Add selected buttons")
            icon.source: "qrc:/GFX/Icons/update"
        }
        MenuItem {
            id: linkedEntry

            property bool shown: faderMenu.faderType === 1

            visible: shown
            height: shown ? implicitHeight : 0
            text: qsTr("Linked buttons")
            icon.source: "qrc:/GFX/Icons/show"
        }
        MenuItem {
            id: triggersEntry

            text: qsTr("Triggers")
            icon.source: "qrc:/GFX/Boards/trigger"
        }
        AutoSizingMenu {
            id: controlType

            title: qsTr("Control type")

            MenuItem {
                id: sliderEntry

                text: qsTr("Slider")
            }
            MenuItem {
                id: tumblerEntry

                text: qsTr("Tumbler")
            }
        }
        MenuItem {
            id: changeBoardEntry

            text: qsTr("Change board")
            icon.source: "qrc:/GFX/Icons/move"
        }
        MenuItem {
            id: deleteEntry

            text: qsTr("Delete fader")
            icon.source: "qrc:/GFX/Icons/delete"
        }
    }
}
