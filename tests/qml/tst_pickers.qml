import QtQuick
import QtTest
import "qrc:/TestHarness"

CorvaluxTestCase {
    id: testCase

    name: "Pickers"

    property var picker: null

    HarnessRoot {
        id: harness
    }

    SignalSpy {
        id: panTiltSpy

        signalName: "panTiltChanged"
    }

    function tearDown() {
        if (picker)
            picker.destroy();
        picker = null;
    }

    function makePicker(component) {
        picker = harness.create("qrc:/Forms/Misc/" + component + ".qml", { "x": 100, "y": 100 });
        verify(picker);
        waitForRendering(picker);
        return picker;
    }

    // Square of 226 x 256 (the strip takes 30 of the 256 pixels).
    function test_squarePick_data() {
        return [
            { tag: "beyond top-right", press: [200, 20], to: [240, -30], rgb: "#ff0000" },
            { tag: "beyond top-left", press: [20, 20], to: [-30, -30], rgb: "#ffffff" },
            { tag: "below the bottom", press: [100, 200], to: [100, 300], rgb: "#000000" },
            { tag: "right edge, half height", press: [100, 100], to: [400, 128], rgb: "#7f0000" },
            { tag: "centre", press: [113, 128], to: null, rgb: "#7f3f3f" }
        ];
    }

    function test_squarePick(data) {
        makePicker("ColorPicker");
        compare(String(picker.rgb), "#000000", "starts on black");
        mousePress(picker, data.press[0], data.press[1]);
        if (data.to)
            mouseMove(picker, data.to[0], data.to[1]);
        compare(String(picker.rgb), data.rgb);
        mouseRelease(picker, data.to ? data.to[0] : data.press[0],
                     data.to ? data.to[1] : data.press[1]);
    }

    // A new hue applies at once to the point already chosen on the square.
    function test_stripPickChangesColourAtOnce() {
        makePicker("ColorPicker");
        mousePress(picker, 200, 20);
        mouseMove(picker, 240, -30);
        mouseRelease(picker, 240, -30);
        compare(String(picker.rgb), "#ff0000");
        // Half-way down the strip is cyan.
        mousePress(picker, 240, 128);
        compare(String(picker.rgb), "#00ffff");
        compare([picker.main_red, picker.main_green, picker.main_blue], [0, 1, 1]);
        // Dragged off the bottom: the last row, close to red again.
        mouseMove(picker, 240, 400);
        mouseRelease(picker, 240, 400);
        compare(picker.main_red, 1);
        verify(picker.main_blue < 0.05);
        // The square's point stayed: full brightness and saturation.
        compare(String(picker.rgb).substring(0, 3), "#ff");
    }

    function test_onlyLeftButton() {
        makePicker("ColorPicker");
        mouseClick(picker, 20, 20, Qt.RightButton);
        compare(String(picker.rgb), "#000000");
        makePicker("PanTiltPicker");
        panTiltSpy.target = picker;
        panTiltSpy.clear();
        mouseClick(picker, 20, 20, Qt.RightButton);
        compare(panTiltSpy.count, 0);
    }

    function test_padPick_data() {
        return [
            { tag: "top-left press", press: [0, 0], to: null, pan: 0, tilt: 65535 },
            { tag: "past bottom-right", press: [200, 200], to: [400, 400], pan: 65535, tilt: 0 },
            { tag: "past top-left", press: [50, 50], to: [-40, -40], pan: 0, tilt: 65535 },
            { tag: "centre", press: [128, 128], to: null, pan: 32767, tilt: 32767 }
        ];
    }

    function test_padPick(data) {
        makePicker("PanTiltPicker");
        panTiltSpy.target = picker;
        panTiltSpy.clear();
        mousePress(picker, data.press[0], data.press[1]);
        compare(panTiltSpy.count, 1);
        if (data.to) {
            mouseMove(picker, data.to[0], data.to[1]);
            compare(panTiltSpy.count, 2);
        }
        compare(picker.pan, data.pan);
        compare(picker.tilt, data.tilt);
        mouseRelease(picker, data.to ? data.to[0] : data.press[0],
                     data.to ? data.to[1] : data.press[1]);
    }

    function test_padCursorFollowsSilently() {
        makePicker("PanTiltPicker");
        panTiltSpy.target = picker;
        panTiltSpy.clear();
        const cursor = picker.children[2];
        picker.pan = 65535;
        picker.tilt = 0;
        compare(cursor.x + cursor.width / 2, 256);
        compare(cursor.y + cursor.height / 2, 256);
        picker.pan = 16384;
        picker.tilt = 49151;
        fuzzyCompare(cursor.x + cursor.width / 2, 64, 0.01);
        fuzzyCompare(cursor.y + cursor.height / 2, 64, 0.01);
        compare(panTiltSpy.count, 0);
    }
}
