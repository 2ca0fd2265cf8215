import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The main window over the stand-in maker's library: with interfaces, the
// quit question; after a start-up error, the About box ends the program.
MainWindowCase {
    id: testCase

    name: "MainWindowHardware"

    readonly property bool interfaces: appFormHandler.getInterfacesCount() > 0

    function test_quitQuestion() {
        if (!interfaces)
            skip("no interface in this configuration");
        start({ "tab": 1, "menu": 0 });
        verify(String(findChild(win.contentItem.parent, "dmxDot").source).endsWith("/dot"));
        const question = win.messageSureToQuit;
        win.close();
        verify(win.visible);
        waitOpened(question);
        compare(question.title, "Warning");
        compare(question.text, "Are you sure you want to quit ?");
        answer(question, Dialog.No);
        verify(win.visible);
        // Escape answers No.
        win.close();
        waitOpened(question);
        keyClick(Qt.Key_Escape);
        waitClosed(question);
        verify(win.visible);
        compare(testSupport.quitRequests(), 0);

        win.close();
        answer(question, Dialog.Yes);
        compare(testSupport.quitRequests(), 1);
        // The application's quit closes the window; no question any more.
        win.close();
        verify(!question.visible);
        verify(!win.visible);
    }

    // The quit question comes before the projects are asked about.
    function test_quitQuestionFirst() {
        if (!interfaces)
            skip("no interface in this configuration");
        start({ "tab": 1, "menu": 0 });
        win.generatorMain.toBeSaved = true;
        win.close();
        answer(win.messageSureToQuit, Dialog.Yes);
        win.close();
        const question = win.generatorMain.messageNotSaved;
        waitOpened(question);
        answer(question, Dialog.No);
        verify(!win.visible);
    }

    // A close refused by the quit question writes no window state.
    function test_refusedCloseWritesNothing() {
        if (!interfaces)
            skip("no interface in this configuration");
        const otherWidth = Screen.desktopAvailableWidth + 200;
        start({ "tab": 1, "menu": 0, "window_x": 100, "window_y": 80, "window_width": 800,
                "window_height": 500, "window_visibility": 5, "desktopAvailableWidth": otherWidth,
                "desktopAvailableHeight": Screen.desktopAvailableHeight });
        win.visibility = Window.Windowed;
        win.x = 200;
        win.width = 640;
        tryCompare(win, "x", 200);
        win.close();
        answer(win.messageSureToQuit, Dialog.No);
        stop();
        compare(stored("window_x"), 100);
        compare(stored("window_width"), 800);
        compare(stored("window_visibility"), 5);
        compare(stored("desktopAvailableWidth"), otherWidth);
    }

    // With interfaces the DMX switch warns of nothing.
    function test_dmxWithInterfaces() {
        if (!interfaces)
            skip("no interface in this configuration");
        start({ "tab": 5, "menu": 5 });
        clickSwitch(win.dmxSwitch);
        verify(appFormHandler.streamDMXLive);
        wait(100);
        verify(!win.messageNoDMXInterface.visible);
    }

    function test_aboutAfterStartupError() {
        const failed = appFormHandler.getErrorCodeFromApp() !== 0;
        start({}, true);
        compare(testSupport.quitRequests(), 0);
        closeAbout();
        compare(testSupport.quitRequests(), failed ? 1 : 0);
    }
}
