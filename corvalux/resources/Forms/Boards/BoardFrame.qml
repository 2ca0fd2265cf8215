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
