import QtQuick
import QtTest

// The base of every screen test: a window of the program's size, and any
// warning while a test function runs fails it (markup must load cleanly).
// Tests put their per-function set-up and clean-up in setUp() and tearDown().
TestCase {
    id: testCase

    width: 1024
    height: 600
    // A TestCase draws nothing of its own; the harness inside it must show.
    visible: true
    when: windowShown

    function setUp() {
    }

    function tearDown() {
    }

    function init() {
        testSupport.startCapture();
        failOnWarning(/.?/);
        testSupport.clearProblems();
        setUp();
    }

    function cleanup() {
        tearDown();
        compare(testSupport.problems(), [], "no warning or error while the test ran");
    }

    // TestCase's waitForRendering() waits for the next frame of the item's
    // window, and a window with nothing to redraw draws none: the wait then
    // runs to its time-out (5 s) and passes all the same. A frame is asked
    // for first, so the wait ends as soon as the item is drawn as it stands.
    //
    // What it stands in for, in Qt 6.4 (Debian 12's 6.4.2): QtTest's
    // TestCase.waitForRendering(), which waits for a frame without asking for
    // one. The override calls TestCase's own internals (qtest_verifyItem,
    // qtest_results), which are no public interface and may change with any
    // Qt release. At an upgrade, check that the screen tests still load and
    // that the waits on the boards' child window, which has nothing to
    // redraw, end at once rather than after 5 s each (its play tests take
    // seconds, not most of a minute), and remove the override once the Qt in
    // use asks for the frame itself.
    function waitForRendering(item, timeout) {
        if (!qtest_verifyItem(item, "waitForRendering"))
            return false;
        const window = item.Window.window;
        if (window)
            window.update();
        return qtest_results.waitForRendering(item, timeout === undefined ? 5000 : timeout);
    }

    // Waits until a popup has finished opening or closing.
    function waitOpened(popup) {
        tryCompare(popup, "opened", true);
    }

    function waitClosed(popup) {
        tryCompare(popup, "visible", false);
    }
}
