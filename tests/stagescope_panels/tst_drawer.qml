import QtQuick
import QtQuick.Controls
import QtTest
import "../support/stagescope"

// The drawer menu and the splash screen in the whole window.
StageCase {
    name: "Drawer"

    readonly property var screens: ["rectscene", "trussCreator", "settings3d", "ipsettingsUI", "preferencesUI"]

    function openDrawer() {
        const drawer = item("settingsUI");
        drawer.open();
        tryVerify(() => drawer.opened, 5000, "the drawer opens");
        return drawer;
    }

    function entry(name) {
        const found = findChild(item("settingsUI").contentItem, "entry" + name);
        verify(found, "the drawer holds the entry " + name);
        return found;
    }

    function editSwitch() {
        const found = findChild(item("settingsUI").contentItem, "editSwitch");
        verify(found, "the drawer holds the edit-mode switch");
        return found;
    }

    function shown() {
        return screens.map(id => item(id).visible ? 1 : 0).join("");
    }

    // No screen is opening or closing. A screen stays visible through its
    // closing transition, which may end after the drawer's.
    function settled() {
        return screens.every(id => item(id).visible === item(id).opened);
    }

    // The case starts from the state it names, not from screens still
    // closing.
    function setShown(flags) {
        for (let i = 0; i < screens.length; ++i)
            item(screens[i]).visible = flags[i] === "1";
        tryVerify(() => settled(), 5000, "the screens settle at " + flags);
    }

    // Each entry from a given state of the five screens (stage settings,
    // truss creator, 3D parameters, network, preferences), in edit mode
    // and in show mode: what it shows and hides, and whether the drawer
    // stays.
    function test_entries() {
        start();
        const drawer = item("settingsUI");
        const cases = [
            // Stage toggles its dialog and hides the 3D parameters.
            ["Stage", "00100", "10000", false],
            ["Stage", "10111", "00011", false],
            ["TrussCreator", "00100", "01000", false],
            ["3DParameters", "01000", "00100", false],
            ["3DParameters", "10011", "10111", false],
            // Network and Preferences touch nothing else.
            ["Network", "11100", "11110", false],
            ["Preferences", "11110", "11111", false],
            ["Preferences", "00000", "00001", false]];
        for (const edition of [true, false]) {
            drawer.selectEdition(edition);
            compare(item("sceneRoot").modeEdition, edition);
            for (const [name, before, after] of cases) {
                const tag = name + " from " + before + (edition ? "" : " in show mode");
                setShown(before);
                openDrawer();
                mouseClick(entry(name));
                tryVerify(() => !drawer.visible, 5000, tag + ": the drawer closes");
                tryVerify(() => settled(), 5000, tag + ": the screens settle");
                compare(shown(), after, tag);
            }
        }
        // "About" shows the splash over the open drawer.
        setShown("00000");
        openDrawer();
        mouseClick(entry("About"));
        const splash = item("splashScreen");
        tryVerify(() => splash.opened);
        wait(100);
        verify(drawer.visible && drawer.opened, "the drawer stays");
        compare(shown(), "00000");
    }

    function test_drawerPicture() {
        start();
        openDrawer();
        wait(300);
        keep("stagescope-drawer");
        verify(editSwitch().checked);
        for (const name of ["Stage", "TrussCreator", "3DParameters", "Network", "Preferences", "Capture", "About"])
            entry(name);
    }

    function test_capture_data() {
        return [{
                "tag": "written",
                "written": true
            }, {
                "tag": "pictures folder is a file",
                "written": false
            }];
    }

    // The image is taken without the tool bar and the add button; both come
    // back, with the notice only when a file was written.
    function test_capture(data) {
        start();
        if (!data.written)
            verify(stage.blockPictures());
        const finished = [];
        const record = () => finished.push(true);
        theScene.capturefinish.connect(record);
        const drawer = openDrawer();
        mouseClick(entry("Capture"));
        verify(!item("headertool").visible && !item("buttonAddobj").visible);
        tryVerify(() => !drawer.visible);
        tryVerify(() => finished.length === 1, 5000, "the capture ends");
        theScene.capturefinish.disconnect(record);
        const files = stage.captures();
        compare(files.length, data.written ? 1 : 0);
        if (data.written)
            verify(/^Stagescope_II_capture_\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d\.png$/.test(files[0]), files[0]);
        verify(item("headertool").visible && item("buttonAddobj").visible);
        tryCompare(item("captureinfo"), "opened", data.written);
        wait(100);
        compare(item("captureinfo").visible, data.written);
    }

    // The switch shows the mode however it changed, and a change however
    // made goes through the scene root's mode change once.
    function test_editModeSwitch() {
        start();
        const root = item("sceneRoot");
        const drawer = item("settingsUI");
        openDrawer();
        const toggle = editSwitch();
        verify(toggle.checked);

        // A scene loaded in show mode: the switch follows, the mode is
        // applied and stored.
        drawer.editionCheck(false);
        verify(!toggle.checked && !root.modeEdition);
        compare(theScene.sceneInfo.getMode(), 0);
        verify(!item("buttonAddobj").visible && !item("buttonGroupe").visible);

        // The user's flip, twice: the switch goes on following the mode.
        mouseClick(toggle);
        verify(toggle.checked && root.modeEdition);
        compare(theScene.sceneInfo.getMode(), 1);
        verify(item("buttonAddobj").visible && item("buttonGroupe").visible);
        mouseClick(toggle);
        verify(!toggle.checked && !root.modeEdition);
        drawer.editionCheck(true);
        verify(toggle.checked && root.modeEdition);
        drawer.close();
        tryVerify(() => !drawer.visible);

        // A scene loaded in the mode in force changes nothing: a mode
        // change would drop the selected decor object.
        clickNode(object("crate_1"));
        compare(root.listeSelected.length, 1);
        drawer.editionCheck(true);
        compare(root.listeSelected.length, 1);
        verify(object("crate_1").selected && item("tools").visible);

        // The link being down disables nothing.
        drawer.setModeConnecte(false);
        openDrawer();
        for (const name of ["Stage", "TrussCreator", "3DParameters", "Network", "Preferences", "Capture", "About"])
            verify(entry(name).enabled, name);
    }

    function test_splash() {
        start(true, true);
        const splash = item("splashScreen");
        tryVerify(() => splash.opened, 5000, "the splash greets at start");
        compare(splash.width, 432);
        compare(splash.height, 252);
        compare(splash.x, (win.width - 432) / 2);
        compare(splash.getLibrary(), theScene.getNameApi());
        const info = findChild(splash.contentItem, "splashInfo");
        verify(info);
        const lines = info.text.split("\n");
        compare(lines.length, 3);
        compare(lines[0], "Face number " + theScene.totalFaces);
        verify(theScene.totalFaces > 0, "the show's models have faces");
        compare(lines[1], "Version - 1.0 (2026/06/12)");
        compare(lines[2], theScene.getNameApi());
        keep("stagescope-splash");
        // The count follows while it is open.
        const faces = theScene.totalFaces;
        theScene.addNbFaces(-100);
        compare(info.text.split("\n")[0], "Face number " + (faces - 100));
        theScene.addNbFaces(100);
        // With the link up, closing it tells nothing.
        mouseClick(item("view"), 900, 100);
        tryVerify(() => !splash.visible);
        wait(100);
        verify(!item("noConnect").visible);
        verify(theScene.getConnected());
    }

    // Each close of the splash with the link down, the one after "About"
    // too, shows the notice and closes the link's sockets.
    function test_splashWithoutController() {
        start(false, true);
        const splash = item("splashScreen");
        const notice = item("noConnect");
        tryVerify(() => splash.opened);
        verify(!notice.visible, "nothing before the splash closes");
        compare(stage.linkSockets(), 2);
        keyClick(Qt.Key_Escape);
        tryVerify(() => !splash.visible, 5000, "Escape closes it");
        tryVerify(() => notice.opened, 5000, "the notice shows");
        tryVerify(() => stage.linkSockets() === 0, 5000, "the link's sockets are closed");
        // The network settings follow the notice; their OK connects anew.
        mouseClick(item("view"), 900, 300);
        tryVerify(() => !notice.visible);
        const network = item("ipsettingsUI");
        tryVerify(() => network.opened);
        network.accept();
        tryVerify(() => stage.linkSockets() === 2, 5000, "the link's sockets are made again");
        tryVerify(() => notice.opened, 5000, "the link test fails");
        notice.close();
        tryVerify(() => !notice.visible);
        network.close();

        openDrawer();
        mouseClick(entry("About"));
        tryVerify(() => splash.opened);
        splash.close();
        tryVerify(() => notice.opened, 5000, "the notice shows again");
        tryVerify(() => stage.linkSockets() === 0, 5000, "the link's sockets are closed");
    }
}
