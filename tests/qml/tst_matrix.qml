import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// The matrix editor of the profile dialog's Channels page, in the real main
// window over the real mode editor handler.
MainWindowCase {
    id: testCase

    name: "Matrix"

    property var screen: null

    function setUp() {
        if (!win) {
            start({ "tab": 2, "menu": 2 });
            screen = win.fixturesMain;
        }
    }

    function tearDown() {
        const dialog = win.dialogFormLoader.item;
        if (dialog) {
            for (const popup of [dialog.fixturesChannels.fixturesEditMatrix,
                                 dialog.fixturesChannels.fixturesEditMatrix.cellMenu,
                                 dialog.fixturesChannels.fixturesEditMatrix.messageAutoAddressing,
                                 dialog.fixturesChannels.fixturesEditMatrix.messageUpdateChannels]) {
                if (popup.visible) {
                    popup.close();
                    waitClosed(popup);
                }
            }
            if (dialog.visible) {
                dialog.modif = false;
                dialog.close();
                waitClosed(dialog);
            }
        }
        win.dialogFormLoader.source = "";
    }

    function cleanupTestCase() {
        stop();
        testSupport.clearSettings();
    }

    // A model of the plain channels `names`, then `matrixChannels` matrix
    // channels, with the stored matrix `m` (none when null).
    function load(names, m, matrixChannels) {
        let text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                + "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\">";
        if (m) {
            text += "<Matrix><FirstChannel>" + m.first + "</FirstChannel><NbLines>" + m.lines
                    + "</NbLines><NbColumns>" + m.columns + "</NbColumns><PixelType>"
                    + (m.type || "MATRIX_TYPE_RGB") + "</PixelType><StartCorner>0</StartCorner>"
                    + "<Orientation>0</Orientation><SnakeMode>0</SnakeMode><MatrixDMX>"
                    + m.dmx.map(e => e + "|").join("") + "</MatrixDMX></Matrix>";
        }
        text += "<Channels>";
        for (const name of names)
            text += "<Channel name=\"" + name + "\" path=\"beam/\" head=\"0\"/>";
        for (let i = 0; i < (matrixChannels || 0); ++i)
            text += "<Channel name=\"red\" path=\"colors/\" head=\"0\" matrixchannel=\"TRUE\"/>";
        text += "</Channels></Mode></Model>\n";
        testSupport.removeAll(testSupport.showPath() + "fixtures/");
        Show.writeModels(testSupport);
        verify(testSupport.makeFile(testSupport.showPath() + "fixtures/Lamp.xml", text));
        verify(Show.writePatch(testSupport, [{ "name": "Lamp", "address": 1, "model": "Lamp" }]));
        screen.init();
        screen.setCurrentRow(0, true);
    }

    // Opens the profile dialog and its matrix editor.
    function open() {
        screen.editProfile();
        const dialog = win.dialogFormLoader.item;
        verify(dialog);
        waitOpened(dialog);
        dialog.fixturesChannels.matrix.clicked();
        const editor = dialog.fixturesChannels.fixturesEditMatrix;
        waitOpened(editor);
        return editor;
    }

    function okButton(editor) {
        return editor.standardButton(Dialog.Ok);
    }

    function autoAddress(editor) {
        editor.form.autoAddressing.clicked();
        waitOpened(editor.messageAutoAddressing);
        editor.messageAutoAddressing.accept();
        waitClosed(editor.messageAutoAddressing);
    }

    function pressOk(editor, confirmed) {
        okButton(editor).clicked();
        waitClosed(editor);
        waitOpened(editor.messageUpdateChannels);
        if (confirmed)
            editor.messageUpdateChannels.accept();
        else
            editor.messageUpdateChannels.reject();
        waitClosed(editor.messageUpdateChannels);
    }

    function types() {
        return fixturesFormHandler.getChannelsList().map(c => c.type);
    }

    // The grid's cells in entry order.
    function cells(editor) {
        const grid = editor.form.matrix.children[0];
        return Array.prototype.filter.call(grid.children, c => "selected" in c);
    }

    function cellText(editor, index) {
        return cells(editor)[index].children[0].text;
    }

    function test_addressing_data() {
        const rgb = [0, 0, 0, 0, 0, 0];
        return [
            { "tag": "horizontal", "lines": 2, "columns": 3, "dmx": rgb, "corner": 0,
              "vertical": 0, "snake": 0, "expected": [1, 4, 7, 10, 13, 16] },
            { "tag": "snake", "lines": 2, "columns": 3, "dmx": rgb, "corner": 0,
              "vertical": 0, "snake": 1, "expected": [1, 4, 7, 16, 13, 10] },
            { "tag": "vertical", "lines": 2, "columns": 3, "dmx": rgb, "corner": 0,
              "vertical": 1, "snake": 0, "expected": [1, 7, 13, 4, 10, 16] },
            { "tag": "bottom-right", "lines": 2, "columns": 3, "dmx": rgb, "corner": 3,
              "vertical": 0, "snake": 0, "expected": [16, 13, 10, 7, 4, 1] },
            { "tag": "disabled middle pixel", "lines": 1, "columns": 3, "dmx": [0, -1, 0],
              "corner": 0, "vertical": 0, "snake": 0, "expected": [1, -1, 4] }
        ];
    }

    function test_addressing(data) {
        load(["dimmer"], { "first": 1, "lines": data.lines, "columns": data.columns,
                           "dmx": data.dmx });
        const editor = open();
        editor.form.startCorner.currentIndex = data.corner;
        editor.form.orientation.currentIndex = data.vertical;
        editor.form.snakeMode.currentIndex = data.snake;
        editor.form.matrix.toggleSelection(0, false);
        autoAddress(editor);
        compare(editor.form.matrix.dmx, data.expected);
        compare(editor.form.matrix.selectedIndices, [], "the selection is cleared");
        waitForRendering(editor.form.matrix);
        compare(data.expected.map((e, i) => cellText(editor, i)),
                data.expected.map(e => e === -1 ? "X" : String(e)));
    }

    // Enable gives a disabled pixel the address 0; neither entry touches a
    // pixel that has no address yet.
    function test_enableAndDisable() {
        load(["dimmer"], { "first": 1, "lines": 1, "columns": 3, "dmx": [-1, 5] });
        const editor = open();
        const matrix = editor.form.matrix;
        compare(matrix.dmx, [-1, 5, null], "the grown grid has an empty entry");
        matrix.selectRange(0, 2);
        editor.cellMenu.itemAt(0).triggered();
        compare(matrix.dmx, [0, 5, null]);
        compare(matrix.selectedIndices, []);
        waitForRendering(matrix);
        compare(cellText(editor, 0), "0");
        compare(cellText(editor, 2), "");
        matrix.selectRange(1, 2);
        editor.cellMenu.itemAt(1).triggered();
        compare(matrix.dmx, [0, -1, null]);
        waitForRendering(matrix);
        compare(cellText(editor, 1), "X");
        compare(cellText(editor, 2), "");
    }

    function test_rotation() {
        load(["dimmer"], { "first": 1, "lines": 2, "columns": 3, "dmx": [1, 2, 3, 4, 5, 6] });
        const editor = open();
        const matrix = editor.form.matrix;
        editor.form.rotateRight.clicked();
        compare(editor.form.nbLines.text, "3");
        compare(editor.form.nbColumns.text, "2");
        compare([matrix.rows, matrix.columns], [3, 2]);
        compare(matrix.dmx, [4, 1, 5, 2, 6, 3], "the top line is old column 0, bottom to top");
        editor.form.rotateLeft.clicked();
        compare(editor.form.nbLines.text, "2");
        compare(editor.form.nbColumns.text, "3");
        compare(matrix.dmx, [1, 2, 3, 4, 5, 6]);
    }

    // The walk steps by the pixel type stored in the mode, not the one chosen.
    function test_typeChangedBeforeAddressing() {
        load(["dimmer"], { "first": 1, "lines": 1, "columns": 3, "dmx": [0, 0, 0] });
        const editor = open();
        editor.form.pixelType.currentIndex = 1;
        autoAddress(editor);
        compare(editor.form.matrix.dmx, [1, 4, 7]);
    }

    function test_okThenCancelKeepsTheMode() {
        load(["dimmer"], { "first": 2, "lines": 1, "columns": 2, "dmx": [2, 5] }, 6);
        const before = fixturesFormHandler.getMatrixData();
        const editor = open();
        editor.form.matrix.selectRange(0, 0);
        editor.enableSelected(false);
        pressOk(editor, false);
        compare(fixturesFormHandler.getMatrixData(), before);
        compare(types().length, 7);
        verify(!win.dialogFormLoader.item.modif);
    }

    function test_disabledPixelWithoutReaddressing() {
        load(["dimmer"], { "first": 2, "lines": 1, "columns": 3, "dmx": [2, 5, 8] }, 9);
        const editor = open();
        editor.form.matrix.selectRange(1, 1);
        editor.enableSelected(false);
        pressOk(editor, true);
        compare(types(), ["dimmer", "MATRIX:red", "MATRIX:green", "MATRIX:blue",
                          "MATRIX:red", "MATRIX:green", "MATRIX:blue"]);
        compare(fixturesFormHandler.getMatrixData().matrixDmx, [2, -1, 8]);
    }

    // The matrix block goes in at its first channel; the plain channels after
    // it move down, and the list's current row stays chosen.
    function test_blockInsertedAtFirstChannel() {
        load(["a", "b", "c", "d"], null);
        const editor = open();
        const page = win.dialogFormLoader.item.fixturesChannels;
        compare(editor.form.firstChannel.text, "0");
        editor.form.firstChannel.text = "3";
        editor.form.nbLines.text = "2";
        editor.form.nbColumns.text = "2";
        editor.resize();
        editor.form.matrix.dmx = [3, 6, -1, 9];
        page.setChannelRow(1);
        pressOk(editor, true);
        const rows = page.channelsList.model;
        compare(rows.length, 13);
        compare(rows.filter(r => r.matrixChannel).map(r => r.index + 1),
                [3, 4, 5, 6, 7, 8, 9, 10, 11]);
        compare([rows[11].type, rows[12].type], ["c", "d"]);
        compare(page.channelsList.currentIndex, 1);
        compare(fixturesFormHandler.getChannelData().type, "b");
        verify(win.dialogFormLoader.item.modif);
        compare(fixturesFormHandler.getMatrixData().nbLines, 2);
    }

    function test_modeWithoutMatrix() {
        load(["a"], null);
        const editor = open();
        compare([editor.form.firstChannel.text, editor.form.nbLines.text,
                 editor.form.nbColumns.text], ["0", "0", "0"]);
        compare([editor.form.pixelType.currentIndex, editor.form.startCorner.currentIndex,
                 editor.form.orientation.currentIndex, editor.form.snakeMode.currentIndex],
                [0, 0, 0, 0]);
        compare(editor.form.matrix.dmx, []);
        verify(!okButton(editor).enabled);
        autoAddress(editor);
        compare(editor.form.matrix.dmx, [], "auto addressing has nothing to walk");
    }

    // Ok stores only a grid that fits into the channel list and the
    // handler's limits.
    function test_okEnabled_data() {
        return [
            { "tag": "valid", "first": "2", "lines": "2", "columns": "3", "type": 0, "ok": true },
            { "tag": "first right after the plain channels", "first": "3", "lines": "1",
              "columns": "1", "type": 0, "ok": true },
            { "tag": "first beyond the plain channels", "first": "4", "lines": "1",
              "columns": "1", "type": 0, "ok": false },
            { "tag": "first 0", "first": "0", "lines": "1", "columns": "1", "type": 0,
              "ok": false },
            { "tag": "no lines", "first": "1", "lines": "0", "columns": "3", "type": 0,
              "ok": false },
            { "tag": "empty columns", "first": "1", "lines": "2", "columns": "", "type": 0,
              "ok": false },
            { "tag": "512 generated channels", "first": "1", "lines": "16", "columns": "32",
              "type": 4, "ok": true },
            { "tag": "513 generated channels", "first": "1", "lines": "19", "columns": "9",
              "type": 0, "ok": false },
            { "tag": "huge grid", "first": "1", "lines": "32767", "columns": "32767",
              "type": 0, "ok": false }
        ];
    }

    function test_okEnabled(data) {
        load(["a", "b"], { "first": 1, "lines": 1, "columns": 1, "dmx": [1] }, 3);
        const editor = open();
        verify(okButton(editor).enabled);
        editor.form.firstChannel.text = data.first;
        editor.form.nbLines.text = data.lines;
        editor.form.nbColumns.text = data.columns;
        editor.form.pixelType.currentIndex = data.type;
        compare(okButton(editor).enabled, data.ok);
        editor.resize();
        compare(okButton(editor).enabled, data.ok);
        verify(editor.form.matrix.rows * editor.form.matrix.columns <= 4096,
               "no grid too large to draw");
    }

    function test_fieldsTakeDigitsOnly() {
        load(["a"], null);
        const editor = open();
        for (const field of [editor.form.firstChannel, editor.form.nbLines,
                             editor.form.nbColumns]) {
            field.forceActiveFocus();
            field.selectAll();
            keyClick(Qt.Key_1);
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Minus);
            keyClick(Qt.Key_2);
            compare(field.text, "12");
        }
    }

    function test_mouseSelection() {
        load(["dimmer"], { "first": 1, "lines": 2, "columns": 3, "dmx": [1, 4, 7, 10, 13, 16] });
        const editor = open();
        const matrix = editor.form.matrix;
        waitForRendering(matrix);
        const at = (line, column) => [(column + 0.5) * matrix.cellWidth,
                                      (line + 0.5) * matrix.cellHeight];
        const click = (line, column, modifiers) => {
            const p = at(line, column);
            mouseClick(matrix, p[0], p[1], Qt.LeftButton, modifiers || Qt.NoModifier);
        };
        click(0, 1);
        compare(matrix.selectedIndices, [1]);
        click(1, 2);
        compare(matrix.selectedIndices, [5]);
        click(0, 0, Qt.ControlModifier);
        compare(matrix.selectedIndices.slice().sort(), [0, 5]);
        click(1, 2, Qt.ControlModifier);
        compare(matrix.selectedIndices, [0]);
        verify(cells(editor)[0].selected);
        verify(!cells(editor)[5].selected);
        verify(Qt.colorEqual(cells(editor)[0].color, editor.Material.accent));

        // A drag from line 1, column 2 to line 0, column 1.
        const from = at(1, 2), to = at(0, 1);
        mousePress(matrix, from[0], from[1]);
        mouseMove(matrix, (from[0] + to[0]) / 2, from[1], -1, Qt.LeftButton);
        mouseMove(matrix, to[0], to[1], -1, Qt.LeftButton);
        mouseRelease(matrix, to[0], to[1]);
        compare(matrix.selectedIndices.slice().sort(), [1, 2, 4, 5]);
        compare(matrix.dragStartIndex, -1);

        const p = at(0, 0);
        mouseClick(matrix, p[0], p[1], Qt.RightButton);
        waitOpened(editor.cellMenu);
        compare(editor.cellMenu.itemAt(0).text, "Enable");
        compare(editor.cellMenu.itemAt(1).text, "Disable");
        compare(matrix.selectedIndices.slice().sort(), [1, 2, 4, 5], "the selection stays");
        editor.cellMenu.itemAt(1).triggered();
        editor.cellMenu.close();
        waitClosed(editor.cellMenu);
        compare(matrix.dmx, [1, -1, -1, 10, -1, -1]);
        waitForRendering(matrix);
        verify(Qt.colorEqual(cells(editor)[1].color, "red"));
        verify(Qt.colorEqual(cells(editor)[0].color, "white"));
    }
}
