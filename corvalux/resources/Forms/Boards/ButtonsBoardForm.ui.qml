import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQml.Models
import "qrc:/BaseControls"

// Layout of a buttons board: the tool bar and the grid of button tiles,
// filled column by column. The behaviour lives in ButtonsBoard.qml.
Pane {
    id: board

    // The board's record, as the screen creates the board.
    property int page: -1
    property int board: -1
    property string name: ""
    property int type: 0
    property bool solo: false
    property bool radio: false
    property bool chase: false
    property int fadeInTime: 0
    property int fadeOutTime: 0
    property int maxItemsInLine: 1
    property var model: []
    property string group: ""
    property color color: "transparent"
    property bool activated: false
    property string fixture: ""
    property int pan: 0
    property int tilt: 0

    property alias grid: grid
    property alias visualModel: visualModel
    property alias nameLabel: nameLabel
    property alias moveLeft: moveLeft
    property alias moveRight: moveRight
    property alias menu: menu
    property alias addBoardButton: addBoardButton
    property alias addButton: addButton

    // Set by the behaviour: edit mode of the screen, and whether this board
    // is the last of its page.
    property bool editMode: false
    property bool lastBoard: false

    // A stored count below 1 lays out as 1; no items, no cells.
    readonly property int count: model ? model.length : 0
    readonly property int perColumn: Math.max(1, maxItemsInLine)
    readonly property int columns: count > 0 ? Math.ceil(count / perColumn) : 0
    readonly property int rows: count > 0 ? Math.ceil(count / columns) : 0

    // What a tile asks of the behaviour.
    signal tilePressed(var tile, var mouse)
    signal tileReleased(var tile, var mouse)
    signal tileClicked(var tile, var mouse)
    signal tilePressAndHold(var tile, var mouse)
    signal tileMenu(var tile)
    signal sliderMoved(var tile, int slider, real value)
    signal cellEntered(int visualIndex)
    signal cellExited(int visualIndex)

    // Every board of the page takes an equal cell of the grid, whatever it
    // holds.
    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredWidth: 1
    Layout.preferredHeight: 1
    Material.elevation: 5
    padding: 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            Material.elevation: 0

            RowLayout {
                anchors.fill: parent
                spacing: 0

                Label {
                    id: nameLabel

                    Layout.fillWidth: true
                    padding: 5
                    text: board.name
                    font.bold: true
                    elide: Text.ElideRight
                    opacity: board.editMode ? 0.5 : 1
                }
                ToolButton {
                    id: moveLeft

                    visible: board.editMode && board.board > 0
                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/left"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Move left")
                }
                ToolButton {
                    id: moveRight

                    visible: board.editMode && !board.lastBoard
                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/right"
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Move right")
                }
                ToolButton {
                    id: menu

                    visible: board.editMode
                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/menu"
                }
                RoundButton {
                    id: addBoardButton

                    visible: board.editMode && board.lastBoard
                    highlighted: true
                    focusPolicy: Qt.NoFocus
                    icon.source: "qrc:/GFX/Icons/add"
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            GridView {
                id: grid

                anchors.fill: parent
                clip: true
                interactive: false
                flow: GridView.FlowTopToBottom
                currentIndex: -1
                highlightFollowsCurrentItem: false
                // Floors keep the last row and column inside the grid.
                cellWidth: board.columns > 0 ? Math.floor(width / board.columns) : width
                cellHeight: board.rows > 0 ? Math.floor(height / board.rows) : height
                cacheBuffer: 0
                model: visualModel

                displaced: Transition {
                    NumberAnimation {
                        properties: "x,y"
                        easing.type: Easing.OutQuad
                        duration: 250
                    }
                }
            }

            RoundButton {
                id: addButton

                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 10
                z: 2
                visible: board.editMode
                highlighted: true
                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/GFX/Icons/add"
            }
        }
    }

    DelegateModel {
        id: visualModel

        model: board.model
        delegate: ButtonTile {
            boardItem: board
            gridView: grid
        }
    }
}
