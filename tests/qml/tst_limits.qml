import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// The limits panel on the patch screen of the real main window, over the
// real patch handler and the DMX output.
MainWindowCase {
    id: testCase

    name: "LimitsPanel"

    property var screen: null
    property var panel: null
    readonly property string file: testSupport.showPath() + "fixtures.xml"

    function setUp() {
        if (!win) {
            start({ "tab": 2, "menu": 2 });
            screen = win.fixturesMain;
            panel = screen.fixturesLimitations;
        }
    }

    function tearDown() {
        for (const module of modules) {
            appFormHandler.setStream3D(module, false);
            appFormHandler.setStreamDMX(module, false);
            appFormHandler.setShowBeams(module, false);
        }
    }

    function cleanupTestCase() {
        stop();
        testSupport.clearSettings();
    }

    // Four heads A to D at 1, 11, 21, 31 with the given stored fields; A is
    // current and B, C and D are selected. The panel's tab is shown.
    function load(stored, model) {
        Show.writeModels(testSupport);
        const patch = [];
        for (let i = 0; i < 4; ++i)
            patch.push(Object.assign({ "name": "ABCD"[i], "address": 1 + 10 * i,
                                       "model": model || "Head" }, stored || {}));
        verify(Show.writePatch(testSupport, patch));
        screen.init();
        screen.selectFixturesListFromIds(["102", "103", "104"]);
        screen.setCurrentRow(0);
        screen.tabBar.currentIndex = 1;
        waitForRendering(panel);
    }

    function occurrences(text) {
        return testSupport.readFile(file).split(text).length - 1;
    }

    // The coarse and fine values of one channel pair on the four heads.
    function outputs(offset) {
        const values = [];
        for (let i = 0; i < 4; ++i)
            values.push(testSupport.dmxValue(10 * i + offset),
                        testSupport.dmxValue(10 * i + offset + 1));
        return String(values);
    }

    function centreOf(handle) {
        return Qt.point(handle.x + 10, handle.y + 10);
    }

    function test_drag_data() {
        return [
            { "tag": "pan1 to the right end", "handle": "pan1", "partner": "pan2",
              "key": "limitPan1", "tag2": "LimitPan1", "offset": 0, "horizontal": true,
              "toEnd": true, "result": 65535 },
            { "tag": "pan2 to the left end", "handle": "pan2", "partner": "pan1",
              "key": "limitPan2", "tag2": "LimitPan2", "offset": 0, "horizontal": true,
              "toEnd": false, "result": 0 },
            { "tag": "tilt1 to the bottom end", "handle": "tilt1", "partner": "tilt2",
              "key": "limitTilt1", "tag2": "LimitTilt1", "offset": 2, "horizontal": false,
              "toEnd": true, "result": 65535 },
            { "tag": "tilt2 to the top end", "handle": "tilt2", "partner": "tilt1",
              "key": "limitTilt2", "tag2": "LimitTilt2", "offset": 2, "horizontal": false,
              "toEnd": false, "result": 0 }
        ];
    }

    // Press, move past the track's end and release: the press previews the
    // stored value unchanged, the moves send, only the release saves.
    function test_drag(data) {
        const stored = {};
        stored[data.tag2] = 4660;
        load(stored);
        appFormHandler.setStreamDMX("Fixtures", true);
        const handle = panel[data.handle];
        const point = panel[data.handle + "Point"];
        const partnerPoint = panel[data.partner + "Point"];
        compare(handle.value, 4660);
        compare(point.visible, false);
        panel[data.partner + "Point"].visible = true;
        verify(testSupport.removeAll(file));

        mousePress(handle, 10, 10);
        compare(point.visible, true);
        compare(partnerPoint.visible, false);
        tryVerify(() => outputs(data.offset) === "18,52,18,52,18,52,18,52", 5000,
                  "the stored limit previewed on every fixture");
        compare(fixturesFormHandler.getFixtureData()[data.key], 4660);
        verify(!testSupport.exists(file), "a press saves nothing");

        const start = centreOf(handle);
        const far = data.toEnd ? panel.track.width + 30 : -30;
        const end = data.horizontal ? Qt.point(far, start.y) : Qt.point(start.x, far);
        mouseMove(panel.track, (start.x + end.x) / 2, (start.y + end.y) / 2);
        mouseMove(panel.track, end.x, end.y);
        compare(handle.value, data.result);
        const level = data.result === 0 ? 0 : 255;
        const expected = Array(8).fill(level).join(",");
        tryVerify(() => outputs(data.offset) === expected, 5000, "the moves are previewed");
        compare(fixturesFormHandler.getFixtureData()[data.key], data.result);
        verify(!testSupport.exists(file), "a move saves nothing");

        mouseRelease(panel.track, end.x, end.y);
        verify(testSupport.exists(file), "the release saves");
        // 65535 reaches the file unchanged through the 16-bit parameter.
        compare(occurrences("<" + data.tag2 + ">" + data.result + "</" + data.tag2 + ">"), 4,
                "stored for the current and the selected");
        const centre = data.horizontal ? centreOf(handle).x : centreOf(handle).y;
        compare(centre, data.toEnd ? panel.track.width : 0);
    }

    function test_grabLostSaves() {
        load({});
        verify(testSupport.removeAll(file));
        mousePress(panel.pan1, 10, 10);
        mouseMove(panel.track, panel.track.width / 2, centreOf(panel.pan1).y);
        verify(!testSupport.exists(file));
        panel.pan1MA.canceled();
        verify(testSupport.exists(file), "a lost grab saves like a release");
        mouseRelease(panel.track, panel.track.width / 2, centreOf(panel.pan1).y);
        const value = Math.floor(panel.track.width / 2 * 65535 / panel.track.width);
        compare(panel.pan1.value, value);
        compare(occurrences("<LimitPan1>" + value + "</LimitPan1>"), 4);
    }

    function test_reverse_data() {
        return [
            { "tag": "in order", "values": [1000, 60000, 2000, 50000], "pan": false,
              "tilt": false },
            { "tag": "equal pan", "values": [30000, 30000, 2000, 50000], "pan": true,
              "tilt": false },
            { "tag": "reversed pan and tilt", "values": [60000, 1000, 50000, 2000], "pan": true,
              "tilt": true }
        ];
    }

    function test_reverse(data) {
        load({ "LimitPan1": data.values[0], "LimitPan2": data.values[1],
               "LimitTilt1": data.values[2], "LimitTilt2": data.values[3] });
        compare(panel.pan1.value, data.values[0]);
        compare(panel.tilt2.value, data.values[3]);
        compare(panel.panCaption.text, data.pan ? "Pan reverse" : "Pan");
        compare(String(panel.panCaption.color), data.pan ? "#ff0000" : "#646464");
        compare(panel.tiltCaption.text, data.tilt ? "Tilt reverse" : "Tilt");
        compare(String(panel.tiltCaption.color), data.tilt ? "#ff0000" : "#646464");
        for (const handle of [panel.pan1, panel.pan2])
            compare(String(handle.color), data.pan ? "#ff0000" : "#ffffff");
        for (const handle of [panel.tilt1, panel.tilt2])
            compare(String(handle.color), data.tilt ? "#ff0000" : "#ffffff");
        // The limit box spans the handles' centres.
        compare(panel.limitBox.x, Math.min(panel.pan1.x, panel.pan2.x) + 10);
        compare(panel.limitBox.width, Math.abs(panel.pan2.x - panel.pan1.x));
        compare(panel.limitBox.height, Math.abs(panel.tilt2.y - panel.tilt1.y));
    }

    function test_spinBoxes_data() {
        return [
            { "tag": "offset pan up to 20", "box": "offsetPan", "start": 19, "key": Qt.Key_Up,
              "field": "offsetPan", "stored": 5140, "tag2": "OffsetPan" },
            { "tag": "offset pan down to -20", "box": "offsetPan", "start": -19,
              "key": Qt.Key_Down, "field": "offsetPan", "stored": -5140, "tag2": "OffsetPan" },
            { "tag": "offset tilt up to 20", "box": "offsetTilt", "start": 19, "key": Qt.Key_Up,
              "field": "offsetTilt", "stored": 5140, "tag2": "OffsetTilt" },
            { "tag": "zoom pan", "box": "zoomPan", "start": 10, "key": Qt.Key_Up,
              "field": "zoomPan", "stored": 15, "tag2": "ZoomPan" },
            { "tag": "zoom tilt", "box": "zoomTilt", "start": -45, "key": Qt.Key_Down,
              "field": "zoomTilt", "stored": -50, "tag2": "ZoomTilt" }
        ];
    }

    function test_spinBoxes(data) {
        load({});
        const box = panel[data.box];
        box.value = data.start;
        compare(fixturesFormHandler.getFixtureData()[data.field], 0, "setting it sends nothing");
        verify(testSupport.removeAll(file));
        box.forceActiveFocus();
        keyClick(data.key);
        compare(fixturesFormHandler.getFixtureData()[data.field], data.stored);
        compare(occurrences("<" + data.tag2 + ">" + data.stored + "</" + data.tag2 + ">"), 4);
    }

    // A text typed into a box and the box left: emptied, a lone minus and a
    // number beyond the box's range change nothing stored and the box shows
    // the value in effect again; a number in range is stored for the four
    // fixtures. Each box meets every text, and each text every way of
    // leaving.
    function test_typedText_data() {
        const boxes = [
            { "box": "zoomPan", "tag2": "ZoomPan", "stored": 100, "shown": 100, "beyond": "150",
              "typed": "35", "result": 35 },
            { "box": "zoomTilt", "tag2": "ZoomTilt", "stored": -20, "shown": -20, "beyond": "105",
              "typed": "40", "result": 40 },
            { "box": "offsetPan", "tag2": "OffsetPan", "stored": 2570, "shown": 10, "beyond": "25",
              "typed": "-3", "result": -771 },
            { "box": "offsetTilt", "tag2": "OffsetTilt", "stored": -2570, "shown": -10,
              "beyond": "21", "typed": "7", "result": 1799 }
        ];
        const ways = ["Tab", "Enter", "a click on another box"];
        const rows = [];
        boxes.forEach((box, i) => {
            const texts = [["emptied", ""], ["a lone minus", "-"], ["beyond the range", box.beyond],
                           ["in range", box.typed]];
            texts.forEach((text, j) => {
                const row = Object.assign({}, box, { "text": text[1], "refused": j < 3,
                                                     "way": ways[(i + j) % 3] });
                row.tag = box.box + ", " + text[0] + ", " + row.way;
                rows.push(row);
            });
        });
        return rows;
    }

    function test_typedText(data) {
        const stored = {};
        stored[data.tag2] = data.stored;
        load(stored);
        const box = panel[data.box];
        compare(box.value, data.shown);
        // The boxes lie under the pad: the panel scrolls to them.
        let flickable = box.parent;
        while (flickable.contentY === undefined)
            flickable = flickable.parent;
        flickable.contentY = flickable.contentHeight - flickable.height;
        waitForRendering(box);
        const before = testSupport.readFile(file);
        verify(before.indexOf("<" + data.tag2 + ">" + data.stored + "</" + data.tag2 + ">") >= 0);

        mouseClick(box.contentItem);
        verify(box.activeFocus);
        keySequence(StandardKey.SelectAll);
        keyClick(Qt.Key_Backspace);
        for (const key of data.text)
            keyClick(key);
        compare(box.contentItem.text, data.text);
        if (data.way === "Tab") {
            keyClick(Qt.Key_Tab);
        } else if (data.way === "Enter") {
            keyClick(Qt.Key_Return);
        } else {
            const other = panel[data.box === "zoomPan" ? "zoomTilt" : "zoomPan"].contentItem;
            mouseClick(other);
        }
        wait(0);
        if (data.refused) {
            tryCompare(box.contentItem, "text", String(data.shown));
            compare(box.value, data.shown);
            compare(fixturesFormHandler.getFixtureData()[data.box], data.stored);
            verify(!testSupport.patchWritePending());
            compare(testSupport.readFile(file), before, "the patch stays as stored");
        } else {
            compare(box.contentItem.text, data.text);
            compare(fixturesFormHandler.getFixtureData()[data.box], data.result);
            tryVerify(() => occurrences("<" + data.tag2 + ">" + data.result + "</" + data.tag2
                                        + ">") === 4);
        }
    }

    // Filling the panel from stored values writes nothing back; values
    // outside the boxes' ranges show at the ends and stay stored.
    function test_fillingCallsNothing() {
        load({ "OffsetPan": 5000, "OffsetTilt": -6000, "ZoomPan": 150, "ZoomTilt": -80,
               "LimitPan1": 65535, "LimitPan2": 100 });
        appFormHandler.setStreamDMX("Fixtures", true);
        verify(testSupport.removeAll(file));
        screen.setCurrentRow(1);
        screen.setCurrentRow(0);
        compare(panel.offsetPan.value, 19);
        compare(panel.offsetTilt.value, -20);
        compare(panel.zoomPan.value, 100);
        compare(panel.zoomTilt.value, -50);
        compare(panel.pan1.value, 65535);
        for (const point of [panel.pan1Point, panel.pan2Point, panel.tilt1Point, panel.tilt2Point])
            compare(point.visible, false);
        const data = fixturesFormHandler.getFixtureData();
        compare([data.offsetPan, data.offsetTilt, data.zoomPan, data.zoomTilt, data.limitPan1],
                [5000, -6000, 150, -80, 65535]);
        verify(!testSupport.exists(file));
        compare(outputs(0), "0,0,0,0,0,0,0,0", "no preview");
    }

    function test_disabledWithoutPanTilt() {
        load({}, "Dim4");
        compare(panel.enabled, false);
        for (const handle of [panel.pan1, panel.pan2, panel.tilt1, panel.tilt2])
            compare(handle.opacity, 0.5);
        verify(testSupport.removeAll(file));
        mousePress(panel.pan1, 10, 10);
        mouseMove(panel.track, panel.track.width / 2, centreOf(panel.pan1).y);
        mouseRelease(panel.track, panel.track.width / 2, centreOf(panel.pan1).y);
        compare(panel.pan1.value, 0);
        compare(panel.pan1Point.visible, false);
        verify(!testSupport.exists(file));
        load({});
        compare(panel.enabled, true);
        compare(panel.pan1.opacity, 1);
    }

    // The pad follows the room it is given, at most 400 square; a resize
    // moves the handles and changes no value.
    function test_padSize() {
        load({ "LimitPan1": 4660 });
        compare(panel.pad.width, Math.min(screen.swipeView.width, screen.swipeView.height, 400));
        compare(panel.track.width, panel.pad.width - 40);
        panel.areaHeight = 200;
        compare(panel.pad.width, 200);
        compare(panel.pan1.value, 4660);
        compare(centreOf(panel.pan1).x, 4660 * 160 / 65535);
        panel.areaHeight = Qt.binding(() => screen.swipeView.height);
    }
}
