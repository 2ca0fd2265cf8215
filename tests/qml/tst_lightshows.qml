import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The light-show manager over the real application handler and a temporary
// "LightShows/" folder, in the recording stand-in of the main window.
CorvaluxTestCase {
    id: testCase

    name: "LightShows"

    property var dialog: null
    readonly property string shows: testSupport.userDataPath() + "/LightShows/"
    readonly property string outside: testSupport.userDataPath() + "/outside/"
    readonly property string alreadyExists: "Lightshow already exists or this is not a lightshow"

    HarnessRoot {
        id: harness
    }

    function page(index) {
        return harness.stackLayout.children[index];
    }

    function setUp() {
        harness.clearCalls();
        harness.initOrder = [];
        testSupport.clearRecordings();
    }

    function tearDown() {
        if (dialog) {
            dialog.destroy();
            dialog = null;
        }
        appFormHandler.setLightShow("default");
        fixturesFormHandler.init();
        for (const name of testSupport.entriesOf(shows)) {
            if (name !== "default")
                testSupport.removeAll(shows + name);
        }
        testSupport.removeAll(outside);
        harness.stackLayout.currentIndex = 0;
        harness.drawerMenu.listView.currentIndex = -1;
        testSupport.leaveVisualiser();
    }

    function makeShows(names) {
        for (const name of names)
            verify(testSupport.makeFolder(shows + name + "/fixtures"), name);
    }

    function openManager() {
        dialog = harness.create("qrc:/Forms/LightShows.qml");
        verify(dialog);
        dialog.open();
        waitOpened(dialog);
        return dialog;
    }

    function list() {
        return dialog.lightShowsList;
    }

    function selectRow(name) {
        const index = list().model.indexOf(name);
        verify(index >= 0, name + " is listed");
        list().currentIndex = index;
    }

    // The show menu on a row, as a right-click opens it.
    function openShowMenu(name) {
        const index = list().model.indexOf(name);
        list().positionViewAtIndex(index, ListView.Contain);
        const row = list().itemAtIndex(index);
        verify(row, "row of " + name);
        waitForRendering(row);
        mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton);
        waitOpened(dialog.showMenu);
        compare(list().currentIndex, index);
        return dialog.showMenu;
    }

    function menuItem(menu, objectName) {
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).objectName === objectName)
                return menu.itemAt(i);
        }
        fail("no menu entry " + objectName);
    }

    function trigger(menu, objectName) {
        const item = menuItem(menu, objectName);
        verify(item.enabled, objectName + " is enabled");
        mouseClick(item);
        waitClosed(menu);
    }

    function answer(requester, button) {
        waitOpened(requester);
        mouseClick(requester.standardButton(button));
        waitClosed(requester);
    }

    function expectError(box) {
        const error = box || dialog.messageAlreadyExists;
        waitOpened(error);
        compare(error.title, "Error");
        answer(error, Dialog.Ok);
    }

    // The URL of a local folder as a folder dialog hands it over.
    function folderUrl(path) {
        return "file://" + path.split("/").map(part => encodeURIComponent(part)).join("/");
    }

    function waitForCopy() {
        tryCompare(harness.busyIndicatorPopup, "visible", true);
        tryCompare(harness.busyIndicatorPopup, "visible", false);
    }

    function test_opensOnShowInUse() {
        const names = [];
        for (let i = 0; i < 30; ++i)
            names.push("Show" + (i < 10 ? "0" : "") + i);
        makeShows(names.concat(["zLast"]));
        appFormHandler.setLightShow("zLast");
        openManager();
        compare(dialog.title, "Manage lightshows");
        compare(list().model, ["Show00"].concat(names.slice(1)).concat(["default", "zLast"]));
        compare(list().currentIndex, 31);
        const row = list().currentItem;
        verify(row.y + row.height <= list().contentY + list().height + 1, "the row is in view");
        verify(row.y >= list().contentY);
        compare(row.text, "zLast");
        verify(row.font.bold);
    }

    function test_menuOnShowInUse() {
        makeShows(["Alpha"]);
        openManager();
        compare(list().currentItem.text, "default");
        let menu = openShowMenu("default");
        verify(!menuItem(menu, "renameItem").enabled);
        verify(!menuItem(menu, "deleteItem").enabled);
        verify(menuItem(menu, "exportItem").enabled);
        verify(menuItem(menu, "openFolderItem").visible);
        menu.close();
        waitClosed(menu);
        menu = openShowMenu("Alpha");
        verify(menuItem(menu, "renameItem").enabled);
        verify(menuItem(menu, "deleteItem").enabled);
        trigger(menu, "openFolderItem");
        compare(testSupport.openedUrls(), [folderUrl(shows + "Alpha")]);
    }

    function test_delete() {
        makeShows(["Alpha", "Beta"]);
        openManager();
        trigger(openShowMenu("Beta"), "deleteItem");
        const question = dialog.messageDeleteLightShow;
        waitOpened(question);
        compare(question.title, "Warning");
        compare(question.text, "Are you sure you want to delete this lightshow ?");
        answer(question, Dialog.Ok);
        verify(!testSupport.exists(shows + "Beta"));
        compare(list().model, ["Alpha", "default"]);
        compare(list().currentIndex, 0);
    }

    function test_rename_data() {
        return [
            { tag: "to a free name", to: "Gamma", expected: ["Alpha", "Gamma", "default"],
              selected: "Gamma" },
            { tag: "to a name in use", to: "Alpha", expected: ["Alpha", "Beta", "default"],
              selected: "Alpha" },
            { tag: "to a path", to: "../Beta", expected: ["Alpha", "Beta", "default"],
              selected: "Alpha" },
            { tag: "to a hidden name", to: ".secret", expected: ["Alpha", "Beta", "default"],
              selected: "Alpha" }
        ];
    }

    function test_rename(data) {
        makeShows(["Alpha", "Beta"]);
        testSupport.makeFile(shows + "Beta/fixtures.xml", "<Fixtures/>");
        openManager();
        trigger(openShowMenu("Beta"), "renameItem");
        const input = dialog.inputRenameLightShow;
        waitOpened(input);
        compare(input.title, "Rename lightshow");
        compare(input.text, "Please enter the new lightshow name");
        compare(input.string, "Beta");
        input.string = data.to;
        answer(input, Dialog.Ok);
        compare(list().model, data.expected);
        compare(testSupport.entriesOf(shows), data.expected);
        compare(list().currentItem.text, data.selected);
        // Nothing of the renamed or refused show is lost.
        const beta = data.expected.indexOf("Beta") >= 0 ? "Beta" : data.selected;
        compare(testSupport.readFile(shows + beta + "/fixtures.xml"), "<Fixtures/>");
        verify(testSupport.exists(shows + "Alpha/fixtures"));
    }

    function test_create_data() {
        return [
            { tag: "existing", name: "Alpha", ok: false },
            { tag: "empty", name: "", ok: false },
            { tag: "dot dot", name: "..", ok: false },
            { tag: "two levels", name: "a/b", ok: false },
            { tag: "hidden", name: ".secret", ok: false },
            { tag: "new", name: "New show", ok: true }
        ];
    }

    function test_create(data) {
        makeShows(["Alpha"]);
        openManager();
        mouseClick(dialog.addLightShow);
        waitOpened(dialog.addMenu);
        trigger(dialog.addMenu, "createItem");
        const input = dialog.inputNewLightShow;
        waitOpened(input);
        compare(input.title, "New lightshow");
        compare(input.text, "Please enter the new lightshow name");
        compare(input.string, "");
        input.string = data.name;
        answer(input, Dialog.Ok);
        if (data.ok) {
            compare(list().model, ["Alpha", "New show", "default"]);
            compare(list().currentItem.text, "New show");
        } else {
            expectError();
            compare(dialog.messageAlreadyExists.text, alreadyExists);
            compare(testSupport.entriesOf(shows), ["Alpha", "default"]);
            verify(!testSupport.exists(testSupport.userDataPath() + "/a"));
        }
    }

    function test_exportNeedsFixtures() {
        verify(testSupport.makeFolder(outside));
        verify(appFormHandler.newLightShow("Fresh"));
        openManager();
        selectRow("Fresh");
        dialog.exportLightShow(folderUrl(outside));
        waitForCopy();
        expectError();
        compare(testSupport.entriesOf(outside), []);

        // Chosen once, the show has its fixtures folder.
        appFormHandler.setLightShow("Fresh");
        appFormHandler.setLightShow("default");
        selectRow("Fresh");
        dialog.exportLightShow(folderUrl(outside));
        waitForCopy();
        verify(!dialog.messageAlreadyExists.visible);
        verify(testSupport.exists(outside + "Fresh/fixtures"));
        // A second export finds its destination taken.
        dialog.exportLightShow(folderUrl(outside));
        waitForCopy();
        expectError();
    }

    function test_importCopyFails() {
        const source = outside + "from/Tour";
        verify(testSupport.makeFolder(source + "/fixtures"));
        verify(testSupport.makeLink(source + "/gone.xml", source + "/patch.xml"));
        openManager();
        dialog.importLightShow(folderUrl(source));
        waitForCopy();
        expectError(dialog.messageCopyFailed);
        compare(dialog.messageCopyFailed.text, "Unable to copy the lightshow");
        verify(!dialog.messageAlreadyExists.visible);
        compare(testSupport.entriesOf(shows), ["default"]);
    }

    function test_import_data() {
        return [
            { tag: "no fixtures folder", folder: "Plain", fixtures: false, ok: false },
            { tag: "name of a show", folder: "Alpha", fixtures: true, ok: false },
            { tag: "hidden name", folder: ".secret", fixtures: true, ok: false },
            { tag: "good", folder: "Tour", fixtures: true, ok: true },
            { tag: "hash in the name", folder: "Club #2", fixtures: true, ok: true }
        ];
    }

    function test_import(data) {
        makeShows(["Alpha"]);
        const source = outside + "from/" + data.folder;
        verify(testSupport.makeFile(source + "/patch.txt", "kept"));
        if (data.fixtures)
            verify(testSupport.makeFolder(source + "/fixtures"));
        openManager();
        mouseClick(dialog.addLightShow);
        waitOpened(dialog.addMenu);
        trigger(dialog.addMenu, "importItem");
        // The platform dialog is not driven: its accept hands the URL on.
        tryCompare(dialog.folderDialogImport, "visible", true);
        compare(dialog.folderDialogImport.title, "Please choose a lightshow folder");
        dialog.folderDialogImport.reject();
        dialog.importLightShow(folderUrl(source));
        waitForCopy();
        if (!data.ok) {
            expectError();
            compare(testSupport.entriesOf(shows), ["Alpha", "default"]);
            verify(!testSupport.exists(shows + "Alpha/patch.txt"));
            return;
        }
        compare(testSupport.readFile(shows + data.folder + "/patch.txt"), "kept");
        compare(list().currentItem.text, data.folder);
        // It leaves again under its own name.
        verify(testSupport.makeFolder(outside + "to"));
        dialog.exportLightShow(folderUrl(outside + "to"));
        waitForCopy();
        verify(!dialog.messageAlreadyExists.visible);
        compare(testSupport.entriesOf(outside + "to"), [data.folder]);
        compare(testSupport.readFile(outside + "to/" + data.folder + "/patch.txt"), "kept");
    }

    // A second copy asked while the first still waits for the busy popup
    // (keys reach the page behind it): both are done, in the order asked.
    function test_secondCopyWhileTheFirstWaits() {
        for (const name of ["Tour", "Club"]) {
            verify(testSupport.makeFile(outside + "from/" + name + "/patch.txt", name));
            verify(testSupport.makeFolder(outside + "from/" + name + "/fixtures"));
        }
        verify(testSupport.makeFolder(outside + "to"));
        openManager();
        dialog.importLightShow(folderUrl(outside + "from/Tour"));
        dialog.exportLightShow(folderUrl(outside + "to"));
        dialog.importLightShow(folderUrl(outside + "from/Club"));
        tryVerify(() => testSupport.exists(shows + "Club/patch.txt")
                  && !harness.busyIndicatorPopup.visible, 10000);
        compare(testSupport.readFile(shows + "Tour/patch.txt"), "Tour");
        compare(testSupport.readFile(shows + "Club/patch.txt"), "Club");
        compare(testSupport.entriesOf(outside + "to"), ["default"]);
        compare(list().model, ["Club", "Tour", "default"]);
        compare(list().currentItem.text, "Club");
        verify(!dialog.messageAlreadyExists.visible && !dialog.messageCopyFailed.visible);
    }

    function test_okOnShowInUse() {
        makeShows(["Alpha"]);
        openManager();
        compare(list().currentItem.text, "default");
        dialog.accept();
        waitClosed(dialog);
        compare(harness.callsOf("setTitleLabel").length, 0);
        compare(harness.initOrder, []);
        compare(appFormHandler.getLightShowName(), "default");
    }

    function test_choose_data() {
        return [
            { tag: "empty patch", patched: false, liveOnly: false, page: 5, expectedPage: 2,
              expectedEntry: 2 },
            { tag: "patched", patched: true, liveOnly: false, page: 5, expectedPage: 5,
              expectedEntry: 5 },
            { tag: "live only", patched: false, liveOnly: true, page: 5, expectedPage: 5,
              expectedEntry: 5 }
        ];
    }

    function test_choose(data) {
        makeShows(["Next"]);
        if (data.patched) {
            testSupport.makeFile(shows + "Next/fixtures/Par.xml",
                '<?xml version="1.0" encoding="UTF-8"?>\n<Model brand="Acme">\n'
                + '<Mode name="1ch"><Channels><Channel name="dimmer" path="intensity/"/>'
                + '</Channels></Mode>\n</Model>\n');
            testSupport.makeFile(shows + "Next/fixtures.xml",
                '<?xml version="1.0" encoding="UTF-8"?>\n<Fixtures>\n'
                + '<Fixture><Address>1</Address><Universe>1</Universe><Name>Par</Name>'
                + '<Model mode="1ch">Par</Model><Id>1</Id></Fixture>\n</Fixtures>\n');
        }
        // The fixtures screen reloads the patch in its init, as the real one does.
        const fixtures = page(2);
        const reload = () => fixturesFormHandler.init();
        fixtures.initCalled.connect(reload);
        harness.settings.showOnlyLive = data.liveOnly;
        harness.drawerMenu.listView.currentIndex = data.page;
        harness.stackLayout.currentIndex = data.page;
        verify(testSupport.greetVisualiser());
        tryVerify(() => appFormHandler.stagescopeConnected);
        testSupport.visualiserReceived();

        openManager();
        selectRow("Next");
        const row = list().currentItem;
        mouseDoubleClickSequence(row, row.width / 2, row.height / 2);
        waitClosed(dialog);
        fixtures.initCalled.disconnect(reload);
        harness.settings.showOnlyLive = false;

        compare(testSupport.readParam("Other", "PROJECT"), "Next");
        compare(appFormHandler.getLightShowName(), "Next");
        compare(testSupport.showPath(), shows + "Next/");
        compare(harness.callsOf("setTitleLabel").length, 1);
        compare(harness.initOrder, ["Faders", "Fixtures", "TwoDView", "Groups", "Generator",
                                    "Boards", "TimeLine", "StandAlone"]);
        compare(harness.stackLayout.currentIndex, data.expectedPage);
        compare(harness.drawerMenu.listView.currentIndex, data.expectedEntry);
        tryVerify(() => testSupport.visualiserReceived().indexOf("CHANGE_LIGHTSHOW") >= 0,
                  5000, "the visualiser hears of the change");
    }
}
