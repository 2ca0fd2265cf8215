import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The editor of the current mode's pixel matrix. It edits a copy loaded at
// each opening; the mode changes only after Ok and its confirmation.
Dialog {
    id: fixturesEditMatrix

    // The largest grid drawn and stored: a mode holds at most 512 generated
    // channels, and a grid much larger than that only stalls the drawing.
    readonly property int maxCells: 4096
    readonly property int maxGeneratedChannels: 512
    readonly property var channelsPerPixel: [3, 4, 4, 5, 1, 6, 3, 3]

    property alias form: form
    property alias cellMenu: cellMenu
    property alias messageAutoAddressing: messageAutoAddressing
    property alias messageUpdateChannels: messageUpdateChannels
    // Channels of the mode that are not matrix channels: the matrix block
    // may begin at most right after them.
    property int plainChannels: 0

    readonly property int firstValue: fieldValue(form.firstChannel.text)
    readonly property int linesValue: fieldValue(form.nbLines.text)
    readonly property int columnsValue: fieldValue(form.nbColumns.text)
    readonly property int generatedChannels: {
        const cells = linesValue * columnsValue;
        const dmx = form.matrix.dmx;
        let enabled = Math.max(0, cells - dmx.length);
        for (let i = 0; i < Math.min(cells, dmx.length); ++i) {
            if (dmx[i] !== -1)
                ++enabled;
        }
        return enabled * (channelsPerPixel[form.pixelType.currentIndex] || 0);
    }
    // What Ok may store: a block that starts inside the channel list, a grid
    // of at least one pixel, and entries the handler's 16-bit list can hold.
    readonly property bool valid: {
        if (firstValue < 1 || firstValue > plainChannels + 1 || linesValue < 1 || columnsValue < 1)
            return false;
        if (linesValue * columnsValue > maxCells || generatedChannels > maxGeneratedChannels)
            return false;
        return form.matrix.dmx.every(e => e === null || (e >= -1 && e <= 32767));
    }

    // A field's whole number, -1 when it holds none.
    function fieldValue(text) {
        return /^[0-9]+$/.test(text) ? Number(text) : -1;
    }

    function load() {
        const m = fixturesFormHandler.getMatrixData();
        const list = fixturesFormHandler.getChannelsList();
        plainChannels = list.filter(c => !c.matrixChannel).length;
        form.firstChannel.text = String(m.firstChannel || 0);
        form.nbLines.text = String(m.nbLines || 0);
        form.nbColumns.text = String(m.nbColumns || 0);
        form.pixelType.currentIndex = m.pixelType || 0;
        form.startCorner.currentIndex = m.startCorner || 0;
        form.orientation.currentIndex = m.orientation || 0;
        form.snakeMode.currentIndex = m.snakeMode || 0;
        form.matrix.dmx = (m.matrixDmx || []).slice();
        form.matrix.rows = 0;
        form.matrix.columns = 0;
        form.matrix.dragStartIndex = -1;
        resize();
        form.matrix.clearSelection();
    }

    // The entries follow the size fields: kept in list order, cut or
    // lengthened with empty entries. A size that is not usable leaves the
    // grid as it was.
    function resize() {
        const lines = linesValue, columns = columnsValue;
        if (lines < 0 || columns < 0 || lines * columns > maxCells)
            return;
        const dmx = form.matrix.dmx.slice(0, lines * columns);
        while (dmx.length < lines * columns)
            dmx.push(null);
        form.matrix.dmx = dmx;
        form.matrix.rows = lines;
        form.matrix.columns = columns;
        form.matrix.refreshCells();
    }

    function askAutoAddressing() {
        messageAutoAddressing.open();
    }

    function autoAddress() {
        resize();
        const columns = form.matrix.columns, lines = form.matrix.rows;
        // A walk over an empty grid, or from no channel, has nothing to number.
        if (firstValue < 1 || lines < 1 || columns < 1 || columns !== columnsValue || lines !== linesValue)
            return;
        const dmx = form.matrix.dmx.slice();
        let a = firstValue;
        const n = fixturesFormHandler.getMatrixChannelsPerPixel();
        const xEnd = columns - 1, yEnd = lines - 1;
        const corner = form.startCorner.currentIndex;
        let x = corner === 1 || corner === 3 ? xEnd : 0;
        let y = corner === 2 || corner === 3 ? yEnd : 0;
        let dx = x === 0 ? 1 : -1;
        let dy = y === 0 ? 1 : -1;
        const vertical = form.orientation.currentIndex === 1;
        const snake = form.snakeMode.currentIndex === 1;
        while (x >= 0 && x <= xEnd && y >= 0 && y <= yEnd) {
            const index = y * columns + x;
            if (dmx[index] !== -1) {
                dmx[index] = a;
                a += n;
            }
            if (!vertical) {
                x += dx;
                if (x < 0 || x > xEnd) {
                    if (snake) {
                        x = x < 0 ? 0 : xEnd;
                        dx = -dx;
                    } else {
                        x = x < 0 ? xEnd : 0;
                    }
                    y += dy;
                }
            } else {
                y += dy;
                if (y < 0 || y > yEnd) {
                    if (snake) {
                        y = y < 0 ? 0 : yEnd;
                        dy = -dy;
                    } else {
                        y = y < 0 ? yEnd : 0;
                    }
                    x += dx;
                }
            }
        }
        form.matrix.dmx = dmx;
        form.matrix.clearSelection();
    }

    // A quarter turn: L lines of C columns become C lines of L columns.
    function rotateDMXMatrix(left) {
        resize();
        const lines = form.matrix.rows, columns = form.matrix.columns;
        const old = form.matrix.dmx;
        const at = (y, x) => {
            const i = y * columns + x;
            return i < old.length ? old[i] : null;
        };
        const dmx = [];
        for (let y = 0; y < columns; ++y) {
            for (let x = 0; x < lines; ++x)
                dmx.push(left ? at(x, columns - 1 - y) : at(lines - 1 - x, y));
        }
        form.nbLines.text = String(columns);
        form.nbColumns.text = String(lines);
        form.matrix.dmx = dmx;
        form.matrix.rows = columns;
        form.matrix.columns = lines;
        form.matrix.clearSelection();
    }

    function enableSelected(enable) {
        const dmx = form.matrix.dmx.slice();
        for (const i of form.matrix.selectedIndices) {
            if (i >= dmx.length || dmx[i] === null || dmx[i] === undefined)
                continue;
            if (enable && dmx[i] === -1)
                dmx[i] = 0;
            else if (!enable && dmx[i] > -1)
                dmx[i] = -1;
        }
        form.matrix.dmx = dmx;
        form.matrix.clearSelection();
    }

    // Ok: a size still being edited counts, then the confirmation decides.
    function confirm() {
        resize();
        if (valid)
            messageUpdateChannels.open();
    }

    function save() {
        fixturesFormHandler.setMatrixData(firstValue, linesValue, columnsValue, form.pixelType.currentIndex, form.startCorner.currentIndex, form.orientation.currentIndex, form.snakeMode.currentIndex, form.matrix.dmx.map(e => e === null || e === undefined ? 0 : e));
        const list = fixturesChannelsForm.channelsList;
        const row = list.currentIndex;
        list.model = fixturesFormHandler.getChannelsList();
        list.positionViewAtIndex(row, ListView.Contain);
        fixturesChannelsForm.setChannelRow(row >= 0 && row < list.count ? row : -1);
        fixturesChannelsForm.changed();
    }

    title: "Edit matrix"
    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    width: parent ? Math.min(parent.width * 0.95, 1024) : 1024
    height: parent ? Math.min(parent.height * 0.95, 768) : 768
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    onAboutToShow: load()
    onAccepted: confirm()

    Component.onCompleted: {
        const ok = standardButton(Dialog.Ok);
        if (ok)
            ok.enabled = Qt.binding(() => fixturesEditMatrix.valid);
    }

    FixturesEditMatrixForm {
        id: form

        anchors.fill: parent
        nbLines.onEditingFinished: fixturesEditMatrix.resize()
        nbColumns.onEditingFinished: fixturesEditMatrix.resize()
        autoAddressing.onClicked: fixturesEditMatrix.askAutoAddressing()
        rotateLeft.onClicked: fixturesEditMatrix.rotateDMXMatrix(true)
        rotateRight.onClicked: fixturesEditMatrix.rotateDMXMatrix(false)
    }

    // The mouse over the grid: press selects, Control toggles, a drag
    // selects a rectangle, the right button asks what to do.
    MouseArea {
        parent: form.matrix
        anchors.fill: parent
        enabled: form.matrix.rows > 0 && form.matrix.columns > 0
        acceptedButtons: Qt.LeftButton | Qt.RightButton

        onPressed: mouse => {
            if (mouse.button !== Qt.LeftButton)
                return;
            const index = form.matrix.indexAt(mouse.x, mouse.y);
            form.matrix.dragStartIndex = index;
            form.matrix.toggleSelection(index, (mouse.modifiers & Qt.ControlModifier) !== 0);
        }
        onPositionChanged: mouse => {
            if (form.matrix.dragStartIndex < 0)
                return;
            const target = form.matrix.indexAt(mouse.x, mouse.y);
            form.matrix.selectRange(form.matrix.dragStartIndex, target);
        }
        onReleased: mouse => {
            if (mouse.button === Qt.LeftButton)
                form.matrix.dragStartIndex = -1;
            else if (mouse.button === Qt.RightButton)
                cellMenu.popup();
        }
    }

    AutoSizingMenu {
        id: cellMenu

        MenuItem {
            text: qsTr("Enable")
            onTriggered: fixturesEditMatrix.enableSelected(true)
        }
        MenuItem {
            text: qsTr("Disable")
            onTriggered: fixturesEditMatrix.enableSelected(false)
        }
    }

    MessageRequester {
        id: messageAutoAddressing

        title: "Warning"
        text: qsTr("Are you sure you want to overwrite DMX matrix ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: fixturesEditMatrix.autoAddress()
    }

    MessageRequester {
        id: messageUpdateChannels

        parent: fixturesChannelsForm
        title: "Warning"
        text: qsTr("Are you sure you want to add/update fixture channels ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: fixturesEditMatrix.save()
    }
}
