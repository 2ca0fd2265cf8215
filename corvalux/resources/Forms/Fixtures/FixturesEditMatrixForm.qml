import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the matrix editor: the grid's parameters, its addressing, and the
// grid of pixels with the rotation buttons.
RowLayout {
    id: form

    property alias firstChannel: firstChannel
    property alias nbLines: nbLines
    property alias nbColumns: nbColumns
    property alias pixelType: pixelType
    property alias startCorner: startCorner
    property alias orientation: orientation
    property alias snakeMode: snakeMode
    property alias autoAddressing: autoAddressing
    property alias mouseAddressing: mouseAddressing
    property alias matrix: matrix
    property alias rotateLeft: rotateLeft
    property alias rotateRight: rotateRight
    // Whole numbers 0 .. 32767, the handler's 16-bit parameters: a range
    // check on the digits, since an integer validator lets "40000" be typed.
    readonly property var number16: /0|[1-9][0-9]{0,3}|[12][0-9]{4}|3[01][0-9]{3}|32[0-6][0-9]{2}|327[0-5][0-9]|3276[0-7]/

    GroupBox {
        // A fixed width: the scroll area would take its width from the grid
        // that takes its width from the scroll area.
        Layout.fillHeight: true
        Layout.preferredWidth: 240
        implicitWidth: 240
        title: qsTr("Parameters")

        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth

            GridLayout {
                width: parent.width
                columns: 2

                Label {
                    text: qsTr("First channel")
                }
                TextField {
                    id: firstChannel

                    Layout.preferredWidth: 80
                    selectByMouse: true
                    validator: RegularExpressionValidator {
                        regularExpression: form.number16
                    }
                }

                Label {
                    text: qsTr("Nb lines")
                }
                TextField {
                    id: nbLines

                    Layout.preferredWidth: 80
                    selectByMouse: true
                    validator: RegularExpressionValidator {
                        regularExpression: form.number16
                    }
                }

                Label {
                    text: qsTr("Nb columns")
                }
                TextField {
                    id: nbColumns

                    Layout.preferredWidth: 80
                    selectByMouse: true
                    validator: RegularExpressionValidator {
                        regularExpression: form.number16
                    }
                }

                Label {
                    text: qsTr("Pixel type")
                }
                CustomComboBox {
                    id: pixelType

                    model: [qsTr("RGB"), qsTr("RGBW"), qsTr("RGBA"), qsTr("RGBWA"), qsTr("WHITE"), qsTr("RGBWAU"), qsTr("GRB"), qsTr("BRG")]
                }
            }
        }
    }

    GroupBox {
        Layout.fillHeight: true
        Layout.preferredWidth: 260
        implicitWidth: 260
        title: qsTr("Addressing")

        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth

            GridLayout {
                width: parent.width
                columns: 2

                Label {
                    text: qsTr("Start corner")
                }
                CustomComboBox {
                    id: startCorner

                    model: [qsTr("Top-left"), qsTr("Top-right"), qsTr("Bottom-left"), qsTr("Bottom-right")]
                }

                Label {
                    text: qsTr("Orientation")
                }
                CustomComboBox {
                    id: orientation

                    model: [qsTr("Horizontal"), qsTr("Vertical")]
                }

                Label {
                    text: qsTr("Snake mode")
                }
                CustomComboBox {
                    id: snakeMode

                    model: [qsTr("No"), qsTr("Yes")]
                }

                Button {
                    id: autoAddressing

                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    text: qsTr("Auto addressing")
                }

                Item {
                    Layout.columnSpan: 2
                    Layout.preferredHeight: 20
                }

                Button {
                    id: mouseAddressing

                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    text: qsTr("Mouse addressing")
                    enabled: false
                }
            }
        }
    }

    GroupBox {
        Layout.fillWidth: true
        Layout.fillHeight: true
        title: qsTr("Matrix")
        clip: true

        ColumnLayout {
            anchors.fill: parent

            Frame {
                Layout.fillWidth: true
                Layout.fillHeight: true
                padding: 0

                // The pixels, line after line; entry y * columns + x is the
                // pixel of line y and column x.
                Item {
                    id: matrix

                    property var dmx: []
                    property var selectedIndices: []
                    property int dragStartIndex: -1
                    property int rows: 0
                    property int columns: 0
                    readonly property real cellWidth: columns > 0 ? width / columns : 0
                    readonly property real cellHeight: rows > 0 ? height / rows : 0

                    function indexAt(x, y) {
                        const column = Math.max(0, Math.min(columns - 1, Math.floor(x / cellWidth)));
                        const line = Math.max(0, Math.min(rows - 1, Math.floor(y / cellHeight)));
                        return line * columns + column;
                    }

                    function toggleSelection(index, ctrlPressed) {
                        if (!ctrlPressed) {
                            selectedIndices = [index];
                        } else if (selectedIndices.includes(index)) {
                            selectedIndices = selectedIndices.filter(i => i !== index);
                        } else {
                            selectedIndices = selectedIndices.concat([index]);
                        }
                        refreshCells();
                    }

                    function selectRange(fromIndex, toIndex) {
                        const y1 = Math.floor(fromIndex / columns), x1 = fromIndex % columns;
                        const y2 = Math.floor(toIndex / columns), x2 = toIndex % columns;
                        const chosen = [];
                        for (let y = Math.min(y1, y2); y <= Math.max(y1, y2); ++y) {
                            for (let x = Math.min(x1, x2); x <= Math.max(x1, x2); ++x)
                                chosen.push(y * columns + x);
                        }
                        selectedIndices = chosen;
                        refreshCells();
                    }

                    function clearSelection() {
                        selectedIndices = [];
                        refreshCells();
                    }

                    function refreshCells() {
                        for (let i = 0; i < cells.count; ++i) {
                            const cell = cells.itemAt(i);
                            if (cell)
                                cell.selected = selectedIndices.includes(i);
                        }
                    }

                    anchors.fill: parent

                    Grid {
                        columns: Math.max(1, matrix.columns)
                        spacing: 0

                        Repeater {
                            id: cells

                            model: matrix.rows * matrix.columns

                            Rectangle {
                                id: cell

                                required property int index
                                property bool selected: false
                                readonly property var entry: index < matrix.dmx.length ? matrix.dmx[index] : null

                                width: matrix.cellWidth
                                height: matrix.cellHeight
                                border.width: 1
                                border.color: "black"
                                color: selected ? Material.accent : entry === -1 ? "red" : "white"
                                Component.onCompleted: selected = matrix.selectedIndices.includes(index)

                                Text {
                                    anchors.centerIn: parent
                                    text: cell.entry === null || cell.entry === undefined ? "" : cell.entry === -1 ? "X" : String(cell.entry)
                                    color: "black"
                                    font.pixelSize: Math.max(6, 0.4 * Math.min(cell.width, cell.height))
                                }
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true

                Button {
                    id: rotateLeft

                    text: qsTr("Rotate left")
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    id: rotateRight

                    text: qsTr("Rotate right")
                }
            }
        }
    }
}
