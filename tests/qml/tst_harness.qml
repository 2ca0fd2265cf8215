import QtQuick
import QtQuick.Controls
import "qrc:/TestHarness"

// The harness itself: set up as the program sets itself up, with the fakes
// recording in place of the machine.
CorvaluxTestCase {
    id: testCase

    name: "Harness"

    HarnessRoot {
        id: harness
    }

    function test_handlersPublished() {
        const names = ["appFormHandler", "fadersFormHandler", "fixturesFormHandler",
                       "groupsFormHandler", "twoDViewFormHandler", "generatorFormHandler",
                       "boardsFormHandler", "timeLineFormHandler", "standAloneFormHandler"];
        const handlers = [appFormHandler, fadersFormHandler, fixturesFormHandler,
                          groupsFormHandler, twoDViewFormHandler, generatorFormHandler,
                          boardsFormHandler, timeLineFormHandler, standAloneFormHandler];
        for (let i = 0; i < names.length; ++i)
            compare(typeof handlers[i], "object", names[i]);
    }

    // The hardware case of the registration reaches App.
    function test_hardwareCase() {
        const hardware = testSupport.environment("CORVALUX_QML_HARDWARE");
        if (hardware === "fake" && testSupport.environment("FAKE_ORVANE_OPEN") === "-1") {
            // The maker's library reports a missing installation file.
            compare(appFormHandler.getErrorCodeFromApp(), 2);
            compare(appFormHandler.getInterfacesCount(), 0);
        } else if (hardware === "fake") {
            compare(appFormHandler.getErrorCodeFromApp(), 0);
            compare(appFormHandler.getInterfacesList(), "Rack1024, Solvan+");
            compare(appFormHandler.softwareName, "Fake Brand");
        } else {
            // The internal layer over orvane_usb, with no interface plugged in.
            compare(hardware, "none");
            compare(appFormHandler.getErrorCodeFromApp(), 0);
            compare(appFormHandler.getInterfacesCount(), 0);
            verify(appFormHandler.softwareName !== "Fake Brand");
        }
    }

    function test_recordingFakes() {
        testSupport.clearRecordings();
        appFormHandler.shutDown();
        compare(testSupport.launched().length, 1);
        verify(Qt.openUrlExternally("https://example.invalid/manual"));
        verify(Qt.openUrlExternally("file:///tmp/show"));
        compare(testSupport.openedUrls(), ["https://example.invalid/manual", "file:///tmp/show"]);
        Qt.quit();
        compare(testSupport.quitRequests(), 1);
    }

    function test_mainWindowNames() {
        const dialog = harness.create("qrc:/TestHarness/ScopeProbe.qml");
        verify(dialog);
        compare(dialog.found, ["mainWindow", "stackLayout", "settings", "dialogFormLoader",
                               "busyIndicatorPopup", "_2dview", "twoDView"]);
        dialog.destroy();
        harness.gestKeys({ "key": Qt.Key_F1, "modifiers": 0 });
        compare(harness.callsOf("gestKeys").length, 1);
    }

    function test_storesAndFiles() {
        testSupport.writeSetting("theme", 2);
        compare(Number(testSupport.readSetting("theme")), 2);
        testSupport.clearSettings();
        compare(testSupport.readSetting("theme"), undefined);
        const folder = testSupport.makeScratchFolder();
        verify(folder.startsWith(testSupport.showPath()));
        verify(testSupport.makeFile(folder + "a/b.xml", "text"));
        compare(testSupport.readFile(folder + "a/b.xml"), "text");
        compare(testSupport.entriesOf(folder), ["a"]);
    }
}
