import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQml.Models
import ImageItem 1.0
import "BoardMath.js" as BoardMath
import "qrc:/BaseControls"

// One cell of a buttons board: a drop place and the button's tile in it.
// Every optional part of the tile is created only while its condition holds.
DropArea {
    id: cell

    required property var modelData
    required property int index
    property var boardItem: null
    property var gridView: null
    readonly property int visualIndex: DelegateModel.itemsIndex
    readonly property alias tile: tile

    width: gridView ? gridView.cellWidth : 0
    height: gridView ? gridView.cellHeight : 0

    onEntered: drag => {
        const source = drag.source;
        if (source && source.cell && source.cell.boardItem === boardItem)
            boardItem.visualModel.items.move(source.cell.visualIndex, cell.visualIndex);
        boardItem.cellEntered(source && source.cell ? source.cell.visualIndex : cell.visualIndex);
    }
    onExited: boardItem.cellExited(cell.visualIndex)

    Rectangle {
        id: tile

        readonly property var cell: cell
        readonly property var record: cell.modelData
        readonly property bool editMode: cell.boardItem ? cell.boardItem.editMode : false
        // Set by the screen from the handler's signals.
        property bool selected: !!record.selected
        property bool error: false
        // The press point of an edit-mode click, in whole pixels.
        property int memoMouseX: -1
        property int memoMouseY: -1
        property alias mouseArea: mouseArea
        property alias menuButton: menuButton
        property alias textLabel: textLabel
        readonly property var faderSlider: faderLoader.item
        readonly property var speedSlider: speedLoader.item
        readonly property var shiftSlider: shiftLoader.item
        readonly property alias marks: marks
        // The sliders the record enables never take the name area, where a
        // press lands: it keeps a line's height, or half of a smaller tile,
        // and the sliders share the rest.
        readonly property int sliderCount: (record.faderSlider ? 1 : 0) + (record.speedSlider ? 1 : 0) + (record.shiftSlider ? 1 : 0)
        readonly property real nameHeight: Math.min(height / 2, 30)
        readonly property real sliderHeight: sliderCount > 0 ? Math.min(48, Math.floor((height - nameHeight) / sliderCount)) : 0

        // A value the handler reports for a slider: shown, never sent back.
        function setSlider(slider, value) {
            const loader = [faderLoader, speedLoader, shiftLoader][slider];
            if (loader && loader.item)
                loader.item.value = value;
        }

        width: cell.width - 5
        height: cell.height - 5
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        radius: 3
        clip: true
        color: record.color
        border.width: 0
        border.color: "#00ff00"
        state: record.pressed ? "pressed" : ""

        Drag.active: mouseArea.drag.active && editMode
        Drag.source: tile
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2

        states: [
            State {
                name: "pressed"

                PropertyChanges {
                    target: tile
                    opacity: 0.5
                    border.width: 3
                }
            }
        ]

        Loader {
            id: errorLoader

            anchors.fill: parent
            active: tile.error
            sourceComponent: Image {
                source: "qrc:/GFX/Icons/disabled"
                fillMode: Image.PreserveAspectFit
                sourceSize.width: width
                sourceSize.height: height
            }
        }

        Loader {
            anchors.fill: parent
            // "picture": the item's picture when it is within the pictures'
            // bounds, else drawn as missing.
            active: !!tile.record.picture
            sourceComponent: Image {
                source: tile.record.picture
                opacity: 0.3
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }

        Row {
            id: marks

            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 3
            spacing: 2

            Loader {
                active: !!tile.record.isIcon
                // Asked for by the tile itself: a picture inside the list
                // record does not outlive the call that made the list.
                sourceComponent: ImageItem {
                    width: 32
                    height: 32
                    image: boardsFormHandler.getButtonIcon(tile.record.id)
                }
            }
            Loader {
                active: tile.record.type === 0
                sourceComponent: Mark {
                    source: "qrc:/GFX/Boards/macro"
                }
            }
            Loader {
                active: tile.record.type === 2
                sourceComponent: Mark {
                    source: "qrc:/GFX/Icons/timeline"
                }
            }
            Loader {
                objectName: "loopMark"
                active: !!tile.record.nbLoops
                sourceComponent: Row {
                    spacing: 1

                    Mark {
                        source: "qrc:/GFX/Icons/loop"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: tile.record.nbLoops
                        color: "#000000"
                        font.bold: true
                    }
                }
            }
            Loader {
                active: !!tile.record.flash
                sourceComponent: Mark {
                    source: "qrc:/GFX/Icons/flash"
                }
            }
            Loader {
                active: !!tile.record.htp
                sourceComponent: Mark {
                    source: "qrc:/GFX/Icons/htp"
                }
            }
            Loader {
                active: !!tile.record.fadeIn
                sourceComponent: Mark {
                    source: "qrc:/GFX/Icons/fade_in"
                }
            }
            Loader {
                active: !!tile.record.fadeOut
                sourceComponent: Mark {
                    source: "qrc:/GFX/Icons/fade_out"
                }
            }
            Loader {
                active: tile.record.preset !== undefined && tile.record.preset !== -1
                sourceComponent: Mark {
                    source: "qrc:/GFX/Boards/preset"
                }
            }
            Loader {
                active: tile.record.speedMode === 1
                sourceComponent: Mark {
                    source: "qrc:/GFX/Live/beat"
                }
            }
            Loader {
                active: tile.record.speedMode === 2
                sourceComponent: Mark {
                    source: "qrc:/GFX/Live/bpm"
                }
            }
        }

        Loader {
            active: tile.selected
            anchors.centerIn: parent
            sourceComponent: Image {
                width: tile.width - 10
                height: tile.height - 10
                source: "qrc:/GFX/Icons/yes"
                fillMode: Image.PreserveAspectFit
                sourceSize.width: width
                sourceSize.height: height
            }
        }

        MouseArea {
            id: mouseArea

            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            drag.target: tile.editMode ? tile : null
            // The screen's scrolling must not take a tile being dragged.
            preventStealing: tile.editMode
            drag.minimumX: 0
            drag.minimumY: 0
            drag.maximumX: cell.gridView ? cell.gridView.width - tile.width : 0
            drag.maximumY: cell.gridView ? cell.gridView.height - tile.height : 0
            onPressed: mouse => cell.boardItem.tilePressed(tile, mouse)
            onReleased: mouse => cell.boardItem.tileReleased(tile, mouse)
            onClicked: mouse => cell.boardItem.tileClicked(tile, mouse)
            onPressAndHold: mouse => cell.boardItem.tilePressAndHold(tile, mouse)
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Text {
                    id: textLabel

                    anchors.fill: parent
                    anchors.margins: 3
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: "#ffffff"
                    style: Text.Outline
                    styleColor: "#808080"
                    font.bold: true
                    text: {
                        let lines = [tile.record.name];
                        if (tile.record.presetName)
                            lines.push(tile.record.presetName);
                        if (tile.record.duration)
                            lines.push("Duration : " + tile.record.duration / 1000 + "s");
                        return lines.join("\n");
                    }
                }
            }
            Loader {
                id: faderLoader

                Layout.fillWidth: true
                Layout.preferredHeight: active ? tile.sliderHeight : 0
                active: !!tile.record.faderSlider
                sourceComponent: TileSlider {
                    slider: 0
                    title: qsTr("Fader")
                    outlined: true
                    from: tile.record.faderSliderFrom
                    to: tile.record.faderSliderTo
                    value: tile.record.faderSliderValue
                    enabled: !tile.editMode
                    valueText: Math.trunc(value) + "%"
                    onMoved: cell.boardItem.sliderMoved(tile, 0, value)
                }
            }
            Loader {
                id: speedLoader

                Layout.fillWidth: true
                Layout.preferredHeight: active ? tile.sliderHeight : 0
                active: !!tile.record.speedSlider
                sourceComponent: TileSlider {
                    slider: 1
                    title: qsTr("Speed")
                    from: tile.record.speedSliderFrom
                    to: tile.record.speedSliderTo
                    value: tile.record.speedSliderValue
                    enabled: !tile.editMode
                    valueText: BoardMath.speedPercent(value) + "%"
                    onMoved: cell.boardItem.sliderMoved(tile, 1, value)
                }
            }
            Loader {
                id: shiftLoader

                Layout.fillWidth: true
                Layout.preferredHeight: active ? tile.sliderHeight : 0
                active: !!tile.record.shiftSlider
                sourceComponent: TileSlider {
                    slider: 2
                    title: qsTr("Shift")
                    from: tile.record.shiftSliderFrom
                    to: tile.record.shiftSliderTo
                    value: tile.record.shiftSliderValue
                    enabled: !tile.editMode
                    valueText: ""
                    onMoved: cell.boardItem.sliderMoved(tile, 2, value)
                }
            }
        }

        Loader {
            anchors.fill: parent
            active: tile.editMode
            sourceComponent: Rectangle {
                color: "#000000"
                opacity: 0.5
            }
        }

        ToolButton {
            id: menuButton

            anchors.top: parent.top
            anchors.right: parent.right
            // Never more than a quarter of a small tile: the rest still
            // selects and drags it.
            width: Math.min(implicitWidth, tile.width / 2)
            height: Math.min(implicitHeight, tile.height / 2)
            visible: tile.editMode
            focusPolicy: Qt.NoFocus
            icon.source: "qrc:/GFX/Icons/menu"
            icon.color: "#ffffff"
            onClicked: cell.boardItem.tileMenu(tile)
        }
    }

    states: State {
        when: tile.Drag.active

        ParentChange {
            target: tile
            parent: cell.gridView
        }
        AnchorChanges {
            target: tile
            anchors.horizontalCenter: undefined
            anchors.verticalCenter: undefined
        }
    }
}
