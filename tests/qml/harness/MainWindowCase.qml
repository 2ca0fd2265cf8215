import QtQuick
import QtQuick.Controls
import QtTest

// The base of the tests on the real main window: each test starts the window
// from a store of its choice (qrc:/main.qml, as the program loads it) and
// ends it. The stream and beams flags of the application handler live as
// long as the test program, so they are switched off after every test.
CorvaluxTestCase {
    id: testCase

    property var win: null
    readonly property var modules: ["Faders", "Fixtures", "Groups", "Generator", "Boards",
                                    "TimeLine"]

    // Starts the window over a store holding exactly `store` (null: the
    // store as the last window left it), and closes the About box that every
    // start opens (unless keepAbout).
    function start(store, keepAbout) {
        if (store !== null) {
            testSupport.clearSettings();
            for (const key in store)
                testSupport.writeSetting(key, store[key]);
        }
        const component = Qt.createComponent("qrc:/main.qml");
        verify(component.status === Component.Ready, component.errorString());
        win = component.createObject(null);
        verify(win, "the main window is created");
        if (win.visibility !== Window.Minimized)
            tryVerify(() => win.visible && win.width > 0);
        if (!keepAbout)
            closeAbout();
        win.requestActivate();
        tryVerify(() => win.active, 5000, "the window takes the keyboard");
        return win;
    }

    function closeAbout() {
        const about = win.dialogFormLoader.item;
        verify(about, "the About box opens at start");
        waitOpened(about);
        about.close();
        waitClosed(about);
    }

    // Destroys the window; its settings reach the store on the way.
    function stop() {
        if (win) {
            win.destroy();
            win = null;
            wait(0);
        }
    }

    function tearDown() {
        stop();
        for (const module of modules) {
            appFormHandler.setStream3D(module, false);
            appFormHandler.setStreamDMX(module, false);
            appFormHandler.setShowBeams(module, false);
        }
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function stored(key) {
        const value = testSupport.readSetting(key);
        return value === undefined ? undefined : Number(value);
    }

    function currentEntry() {
        return win.drawerMenu.listView.currentIndex;
    }

    function currentPage() {
        return win.stackLayout.currentIndex;
    }

    function row(index) {
        const list = win.drawerMenu.listView;
        list.positionViewAtIndex(index, ListView.Contain);
        const item = list.itemAtIndex(index);
        verify(item, "drawer row " + index);
        return item;
    }

    function liveSwitch(which) {
        const list = win.drawerMenu.listView;
        list.positionViewAtIndex(5, ListView.Contain);
        const item = findChild(list, which === "3D" ? "live3DSwitch" : "liveDMXSwitch");
        verify(item, "the Live band's " + which + " switch");
        return item;
    }

    function openDrawer() {
        win.drawer.open();
        tryCompare(win.drawer, "position", 1.0);
    }

    // A click on drawer entry `index`, the drawer open.
    function clickEntry(index) {
        openDrawer();
        const item = row(index);
        waitForRendering(item);
        mouseClick(item, 100, item.height / 2);
        tryCompare(win.drawer, "position", 0);
        // Until the popup has gone, its overlay takes the next click.
        tryCompare(win.drawer, "visible", false);
    }

    // A click on a switch, where a user would click it.
    function clickSwitch(control) {
        waitForRendering(control);
        mouseClick(control, control.width / 2, control.height / 2);
    }

    // The window's own answer to a question: its button.
    function answer(dialog, button) {
        waitOpened(dialog);
        const control = dialog.standardButton(button);
        verify(control, "the question has the button");
        mouseClick(control);
        waitClosed(dialog);
    }

    function expectedTitle(module) {
        const show = appFormHandler.getLightShowName();
        return ["Generator", "Boards", "TimeLine"].indexOf(module) >= 0
                ? show + " - New project" : show;
    }
}
