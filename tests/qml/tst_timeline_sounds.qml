import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Sound files added on the timeline's sound track: a file with no sound in
// it is refused at once with a message; a sound decodes behind a busy
// indicator that keeps turning.
MainWindowCase {
    id: testCase

    name: "TimeLineSounds"

    property var page: null
    // The indicator as it was drawn while a sound decoded.
    property var frames: []

    // Runs inside the decoding's wait, as the screen's own timers do.
    Timer {
        id: grabber

        interval: 40
        repeat: true
        onTriggered: {
            // Only while fully shown: not while it fades in or out.
            if (testCase.win && testCase.win.busyIndicatorPopup.opened)
                testCase.frames.push(testCase.grabImage(testCase.win.contentItem));
        }
    }

    function open() {
        stop();
        timeLineFormHandler.stop();
        start({ "tab": 6, "menu": 6 });
        page = win.timeLineMain;
        page.newProject();
        page.toBeSaved = false;
        page.menuTime = 0;
        page.menuTrack = 0;
    }

    function tearDown() {
        grabber.stop();
        frames = [];
        timeLineFormHandler.stop();
        page = null;
        stop();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function test_not_a_sound_data() {
        return [
            { tag: "empty", content: "" },
            { tag: "text", content: "These are words, not sound.\n" }
        ];
    }

    function test_not_a_sound(data) {
        open();
        const path = testSupport.showPath() + "sounds/song.wav";
        verify(testSupport.makeFile(path, data.content));
        const started = Date.now();
        page.addSoundFile("file://" + path);
        tryVerify(() => page.soundError.opened, 5000);
        // Refused at once, not when the decoding's time runs out.
        verify(Date.now() - started < 5000);
        verify(!win.busyIndicatorPopup.visible);
        compare(page.soundError.text, "The chosen file is not a sound the program can read: nothing was added.");
        verify(!page.addError.visible);
        verify(!page.toBeSaved);
        page.soundError.close();
        waitClosed(page.soundError);
    }

    function test_sound_decodes_behind_turning_indicator() {
        open();
        const path = testSupport.showPath() + "sounds/long.wav";
        verify(testSupport.makeSilentWav(path, 120000));
        grabber.start();
        page.addSoundFile("file://" + path);
        tryVerify(() => page.toBeSaved && !win.busyIndicatorPopup.visible, 15000);
        grabber.stop();
        verify(!page.soundError.visible);
        verify(!page.addError.visible);
        verify(frames.length >= 2, "frames: " + frames.length);
        // The indicator's own square of the window, frame by frame.
        const indicator = win.busyIndicatorPopup.contentItem;
        const corner = indicator.mapToItem(win.contentItem, 0, 0);
        verify(indicator.width > 0 && indicator.height > 0);
        const differs = (a, b) => {
            for (let y = corner.y; y < corner.y + indicator.height; y += 2) {
                for (let x = corner.x; x < corner.x + indicator.width; x += 2) {
                    if (a.pixel(x, y) !== b.pixel(x, y))
                        return true;
                }
            }
            return false;
        };
        let turned = false;
        for (let i = 1; i < frames.length && !turned; ++i)
            turned = differs(frames[i], frames[0]);
        verify(turned, "the indicator's frames all alike");
    }
}
