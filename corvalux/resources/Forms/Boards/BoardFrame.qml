import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The frame every board item shares: the board's record as properties and
// its name over the board's tiles (`grid`).
Pane {
    id: board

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
    property var model: null
    property string group: ""
    property color color: "transparent"
    property bool activated: false
    property string fixture: ""
    property int pan: 0
    property int tilt: 0
    property alias grid: grid

    // Routing contract shared by every board: the screen hands the handler's
    // item signals to the tile at a position; a tile offers `state`,
    // `selected`, `error` and `setSlider(slider, value)` (a fader: `value`).
    // Null past the board's tiles.
    function tileAt(position) {
        return null;
    }

    // Reloads the board's items from the handler.
    function refreshModel() {
    }

    Layout.fillWidth: true
    Layout.alignment: Qt.AlignTop
    Material.elevation: 6

    ColumnLayout {
        anchors.fill: parent

        Label {
            Layout.fillWidth: true
            text: board.name
            font.bold: true
            color: Material.accent
            elide: Text.ElideRight
        }
        GridLayout {
            id: grid

            Layout.fillWidth: true
            columns: Math.max(1, board.maxItemsInLine)
        }
    }
}
