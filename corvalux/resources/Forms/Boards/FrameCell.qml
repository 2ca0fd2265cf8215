import QtQuick
import QtQuick.Controls
import QtQml.Models
import "qrc:/BaseControls"

// One cell of a faders, colours or spots board: a drop place and the item's
// rectangle in it, with the kind's content between the mouse area and the
// edit-mode overlay.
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
        if (source && source.cell && source.cell.boardItem === boardItem) {
            boardItem.visualModel.items.move(source.cell.visualIndex, cell.visualIndex);
            boardItem.dropArea_onEntered(source.cell.visualIndex);
        }
    }
    onExited: boardItem.dropArea_onExited(cell.visualIndex)

    Rectangle {
        id: tile

        readonly property var cell: cell
        readonly property var record: cell.modelData
        readonly property bool editMode: cell.boardItem ? cell.boardItem.editMode : false
        // Set by the screen from the handler's signals.
        property bool selected: !!record.selected
        property bool error: false
        property int value: record.value !== undefined ? record.value : 0
        // The press point of an edit-mode click, in whole pixels.
        property int memoMouseX: -1
        property int memoMouseY: -1
        property alias mouseArea: mouseArea
        property alias menuButton: menuButton
        readonly property var content: contentLoader.item

        // Items of these boards carry no sliders.
        function setSlider(slider, value) {
        }

        width: cell.width - 5
        height: cell.height - 5
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        radius: 3
        clip: true
        color: record.color
        state: record.pressed ? "pressed" : ""

        Drag.active: mouseArea.drag.active && editMode
        Drag.source: tile
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2

        states: State {
            name: "pressed"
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
            onPressed: mouse => cell.boardItem.mouseArea_onPressed(cell.index, tile, mouse, tile.record, mouseArea)
            onPressAndHold: mouse => cell.boardItem.mouseArea_onPressAndHold(cell.index, tile, mouse, tile.record)
            onReleased: mouse => cell.boardItem.mouseArea_onReleased(cell.index, tile, mouse, tile.record, mouseArea)
            onClicked: mouse => cell.boardItem.mouseArea_onClicked(cell.index, tile, mouse, tile.record, mouseArea)
        }

        Loader {
            id: contentLoader

            // What the kind's content reads.
            readonly property var cellItem: tile
            readonly property var record: tile.record

            anchors.fill: parent
            active: cell.boardItem && cell.boardItem.cellContent !== null
            sourceComponent: cell.boardItem ? cell.boardItem.cellContent : null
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
            visible: tile.editMode
            focusPolicy: Qt.NoFocus
            icon.source: "qrc:/GFX/Icons/menu"
            icon.color: "#ffffff"
            onClicked: cell.boardItem.openItemMenu(tile, tile.record)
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
