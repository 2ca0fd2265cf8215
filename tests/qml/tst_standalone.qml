import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The stand-alone screen in the real main window over the real handler.
// Registered over the stand-in maker's library, whose interfaces are
// Rack1024 (0, 17 buttons, erase), Solvan (1, one button, fixed auto start),
// Pimlo (2, no erase), BramelW WIFI (3), TalliskBramel-W WIFI (4),
// TalliskBramel-W USB (5) and BramelW USB (6); without any interface; and
// over the internal driver, whose one interface is the simulated network
// interface (BramelW WIFI, `simulatedInterface`).
MainWindowCase {
    id: testCase

    name: "StandAlone"

    readonly property bool interfaces: appFormHandler.getInterfacesCount() > 0
    readonly property bool driver: simulatedInterface !== null
    property var page: null
    property string logPath: ""
    // Fixtures added by a test, removed after it.
    property var addedFixtures: []

    SignalSpy {
        id: busyShown

        signalName: "aboutToShow"
    }

    SignalSpy {
        id: busyHidden

        signalName: "aboutToHide"
    }

    // Whether the busy indicator had been drawn as each work started.
    Connections {
        id: workStart

        property var drawn: []

        target: null
        ignoreUnknownSignals: true

        function onBusyChanged() {
            if (standAloneFormHandler.busy)
                drawn = drawn.concat([win.busyIndicatorPopup.drawn]);
        }
    }

    SignalSpy {
        id: frames

        signalName: "frameSwapped"
    }

    function needInterfaces() {
        if (!interfaces || driver)
            skip("not the stand-in library's interfaces in this configuration");
    }

    function needDriver() {
        if (!driver)
            skip("the internal driver over the simulated interface only");
    }

    function setUp() {
        testSupport.removeAll(testSupport.showPath() + "standalone");
        logPath = testSupport.makeScratchFolder() + "orvane.log";
        testSupport.setEnvironment("FAKE_ORVANE_LOG", logPath);
        testSupport.setEnvironment("FAKE_ORVANE_UPLOAD", "");
        testSupport.setEnvironment("FAKE_ORVANE_ERASE", "");
        addedFixtures = [];
    }

    function tearDown() {
        if (driver) {
            simulatedInterface.setAcknowledgeDelay(0);
            simulatedInterface.setLastAcknowledgedChunk(-1);
            simulatedInterface.holdAcknowledgements(false);
            simulatedInterface.resetWaits();
        }
        for (const id of addedFixtures)
            fixturesFormHandler.deleteFixture(id);
        addedFixtures = [];
        testSupport.setEnvironment("FAKE_ORVANE_LOG", "");
        testSupport.setEnvironment("FAKE_ORVANE_UPLOAD", "");
        testSupport.setEnvironment("FAKE_ORVANE_ERASE", "");
        // MainWindowCase's own clean-up.
        stop();
        for (const module of modules) {
            appFormHandler.setStream3D(module, false);
            appFormHandler.setStreamDMX(module, false);
            appFormHandler.setShowBeams(module, false);
        }
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    // The main window on the stand-alone page, the handler re-initialised
    // over a clean stand-alone folder.
    function openPage(interf) {
        start({ "tab": 7, "menu": 7 });
        page = win.standAloneMain;
        compare(currentPage(), 7);
        compare(page.name, "StandAlone");
        verify(page.visible);
        page.init();
        if (interf !== undefined)
            chooseInterface(interf);
        return page;
    }

    function writeIni(text) {
        verify(testSupport.makeFile(testSupport.showPath() + "standalone/standalone.ini", text));
    }

    function fakeLog() {
        return testSupport.exists(logPath) ? testSupport.readFile(logPath) : "";
    }

    function chooseInterface(index) {
        page.interfacesList.currentIndex = index;
        compare(page.interfacesList.currentIndex, index);
    }

    function buttonRow(row) {
        page.buttonsList.positionViewAtIndex(row, ListView.Contain);
        const item = page.buttonsList.itemAtIndex(row);
        verify(item, "buttons row " + row);
        return item;
    }

    function chooseButton(row) {
        const item = buttonRow(row);
        waitForRendering(item);
        mouseClick(item, 10, item.height / 2);
        compare(page.buttonsList.currentIndex, row);
    }

    // The handler's entry of a button of the current interface.
    function entry(row) {
        return standAloneFormHandler.getButtonsList(page.interfacesList.currentIndex)[row];
    }

    function rowZone(row) {
        return findChild(buttonRow(row), "zoneNumber").text;
    }

    // Picks an entry of the zone box as a user does, through its popup.
    function chooseZone(index) {
        const box = page.standAloneScenes.zonesList;
        mouseClick(box);
        waitOpened(box.popup);
        const list = box.popup.contentItem;
        list.positionViewAtIndex(index, ListView.Contain);
        const item = list.itemAtIndex(index);
        verify(item, "zone entry " + index);
        waitForRendering(item);
        mouseClick(item);
        waitClosed(box.popup);
    }

    function functionRow(row) {
        page.functionsList.positionViewAtIndex(row, ListView.Contain);
        const item = page.functionsList.itemAtIndex(row);
        verify(item, "functions row " + row);
        return item;
    }

    function closeMessage(dialog) {
        waitOpened(dialog);
        mouseClick(dialog.standardButton(Dialog.Ok));
        waitClosed(dialog);
    }

    function test_noInterface() {
        if (interfaces)
            skip("interfaces in this configuration");
        openPage();
        compare(page.interfacesList.count, 0);
        compare(String(page.interfaceIcon.source), "");
        verify(!page.uploadButton.enabled);
        verify(!page.eraseButton.enabled);
        compare(page.buttonsList.count, 0);
        verify(!page.buttonsPage.enabled);
        verify(!page.functionsTab.enabled);
        // Clicking the disabled buttons does nothing.
        mouseClick(page.uploadButton);
        mouseClick(page.eraseButton);
        verify(!page.messageUpload.visible);
        verify(!page.messageEraseConfirm.visible);
    }

    function test_interfacesAndButtons() {
        needInterfaces();
        openPage();
        const names = ["Rack1024", "Solvan", "Pimlo", "BramelW WIFI", "TalliskBramel-W WIFI",
                       "TalliskBramel-W USB", "BramelW USB"];
        compare(page.interfacesList.count, names.length);
        compare(page.interfacesList.currentIndex, 0);
        compare(page.interfacesList.currentText, "Rack1024");
        compare(String(page.interfaceIcon.source), "qrc:/GFX/StandAlone/icon_rack1024.png");
        compare(page.interfaceIcon.status, Image.Ready);
        verify(page.uploadButton.enabled);
        verify(page.eraseButton.enabled);
        compare(page.buttonsList.count, 17);
        compare(page.buttonsList.currentIndex, 0);
        verify(page.buttonsPage.enabled);
        compare(findChild(buttonRow(16), "buttonLabel").text, "17");
        compare(findChild(buttonRow(16), "buttonName").text, "Button 17");
        compare(rowZone(16), "");
        verify(!page.calendarTab.enabled);
        compare(page.sceneTabBar.currentIndex, 0);

        // Every row of the interface box shows its icon; every icon loads.
        mouseClick(page.interfacesList);
        const popup = page.interfacesList.popup;
        waitOpened(popup);
        for (let i = 0; i < names.length; ++i) {
            popup.contentItem.positionViewAtIndex(i, ListView.Contain);
            const row = popup.contentItem.itemAtIndex(i);
            verify(row, "interface row " + i);
            compare(row.contentItem.children[1].text, names[i]);
            tryCompare(row.contentItem.children[0], "status", Image.Ready);
        }
        popup.close();
        waitClosed(popup);

        // Another interface: its zones and buttons, the row kept in range.
        chooseButton(3);
        chooseInterface(1);
        compare(String(page.interfaceIcon.source), "qrc:/GFX/StandAlone/icon_solvan.png");
        compare(page.buttonsList.count, 1);
        compare(page.buttonsList.currentIndex, 0);
        compare(page.standAloneScenes.zonesList.count, 2);
        chooseInterface(3);
        compare(page.buttonsList.count, 16);
        compare(page.standAloneScenes.zonesList.count, 9);
    }

    // Only the names with "BramelW" open the functions; the hyphenated names
    // of the same model do not.
    function test_functionsTab_data() {
        return [
            { "tag": "Rack1024", "interf": 0, "enabled": false },
            { "tag": "Solvan", "interf": 1, "enabled": false },
            { "tag": "BramelW WIFI", "interf": 3, "enabled": true },
            { "tag": "TalliskBramel-W WIFI", "interf": 4, "enabled": false },
            { "tag": "TalliskBramel-W USB", "interf": 5, "enabled": false },
            { "tag": "BramelW USB", "interf": 6, "enabled": true }
        ];
    }

    function test_functionsTab(data) {
        needInterfaces();
        openPage(data.interf);
        compare(page.functionsTab.enabled, data.enabled);
        mouseClick(page.functionsTab);
        compare(page.tabBar.currentIndex, data.enabled ? 1 : 0);
    }

    function test_fixedAutoStart() {
        needInterfaces();
        writeIni("[interface2_button1]\nAutoStart=false\n");
        openPage(1);
        compare(page.buttonsList.count, 1);
        const box = page.standAloneScenes.autoStartBox;
        verify(box.checked);
        verify(!box.enabled);
        mouseClick(box);
        verify(box.checked);
        verify(testSupport.readFile(testSupport.showPath() + "standalone/standalone.ini")
               .indexOf("AutoStart=false") >= 0, "the stored value stays");
    }

    function test_zones() {
        needInterfaces();
        writeIni("[interface1_button1]\nZone=2\n[interface1_button2]\nZone=2\n"
                 + "[interface1_button3]\nZone=2\n");
        openPage(0);
        const box = page.standAloneScenes.zonesList;
        compare(box.model, ["Disable", "Zone #1", "Zone #2", "Zone #3", "Zone #4"]);

        // "Disable" inside the enabled run is refused: the zone stays.
        chooseButton(1);
        compare(box.currentIndex, 2);
        chooseZone(0);
        compare(page.buttonsList.currentIndex, 1);
        compare(rowZone(1), "2");
        compare(entry(1).zone, 2);
        compare(box.currentIndex, 2);

        // The last button of the run can be disabled.
        chooseButton(2);
        chooseZone(0);
        compare(entry(2).zone, 0);
        compare(rowZone(2), "");
        compare(box.currentIndex, 0);

        // Enabling a later button enables those before it with its zone.
        chooseButton(5);
        chooseZone(1);
        compare(page.buttonsList.currentIndex, 5);
        for (const row of [2, 3, 4, 5])
            compare(rowZone(row), "1", "row " + row);
        compare(rowZone(0), "2");
        compare(rowZone(6), "");
    }

    // The square of each zone; zone 0 and unknown zones are black.
    function test_zoneColours() {
        needInterfaces();
        const colours = ["#ff6b00", "#00a7fd", "#9d00ff", "#007300", "#800345", "#38157e",
                         "#0a3f54", "#5d4b14", "black", "black"];
        let ini = "";
        for (let zone = 1; zone <= 9; ++zone)
            ini += "[interface1_button" + zone + "]\nZone=" + zone + "\n";
        writeIni(ini);
        openPage(0);
        for (let row = 0; row < colours.length; ++row) {
            const item = buttonRow(row);
            verify(Qt.colorEqual(findChild(item, "zoneColor").color, colours[row]),
                   "row " + row + " is " + colours[row]);
            compare(findChild(item, "zoneNumber").text, row < 9 ? String(row + 1) : "");
        }
    }

    function test_nameAndAutoStart() {
        needInterfaces();
        openPage(0);
        page.buttonsList.cacheBuffer = 0;
        chooseButton(12);
        const field = page.standAloneScenes.nameField;
        compare(field.text, "Button 13");
        mouseClick(field);
        field.selectAll();
        keyClick(Qt.Key_Delete);
        for (const key of [Qt.Key_I, Qt.Key_N, Qt.Key_T, Qt.Key_R, Qt.Key_O])
            keyClick(key);
        keyClick(Qt.Key_Return);
        compare(entry(12).name, "intro");
        compare(page.buttonsList.currentIndex, 12);
        tryCompare(findChild(buttonRow(12), "buttonName"), "text", "intro");

        const box = page.standAloneScenes.autoStartBox;
        verify(box.enabled);
        verify(!box.checked);
        mouseClick(box);
        compare(entry(12).autoStart, true);
        compare(page.buttonsList.currentIndex, 12);
        mouseClick(box);
        compare(entry(12).autoStart, false);

        // Another row shows its own values; back again, the stored ones.
        chooseButton(0);
        compare(field.text, "Button 1");
        chooseButton(12);
        compare(field.text, "intro");

        // A click on another row, far away, ends the editing: the name goes
        // to the button it was typed for, and the click chooses the row.
        mouseClick(field);
        field.selectAll();
        keyClick(Qt.Key_X);
        chooseButton(0);
        compare(entry(12).name, "x");
        compare(entry(0).name, "Button 1");
        compare(field.text, "Button 1");
        tryVerify(() => page.buttonsModel.get(12).name === "x", 5000, "the list is refilled");
        compare(page.buttonsList.currentIndex, 0);
        compare(findChild(buttonRow(12), "buttonName").text, "x");
    }

    function test_scene() {
        needInterfaces();
        const projects = generatorFormHandler.getPathProjects();
        verify(projects !== "");
        verify(testSupport.makeFile(projects + "standalone test/intro.xml", "<project/>"));
        openPage(0);
        chooseButton(2);
        const scenes = page.standAloneScenes;
        compare(scenes.sceneLabel.text, "");

        mouseClick(scenes.chooseSceneButton);
        const requester = findChild(scenes, "projectRequester");
        verify(requester);
        waitOpened(requester);
        compare(requester.title, "Choose a Generator project");
        compare(requester.path, projects);
        requester.enterFolder("standalone test");
        const at = requester.entries.findIndex(e => e.name === "intro");
        verify(at >= 0);
        requester.filesList.currentIndex = at;
        compare(requester.fileName, "standalone test/intro");
        mouseClick(requester.standardButton(Dialog.Ok));
        waitClosed(requester);
        compare(entry(2).scene, "standalone test/intro");
        compare(scenes.sceneLabel.text, "standalone test/intro");
        compare(page.buttonsList.currentIndex, 2);

        // A name typed with its extension is stored without it.
        scenes.sceneChosen("standalone test/other.XML");
        compare(entry(2).scene, "standalone test/other");

        mouseClick(scenes.deleteSceneButton);
        compare(entry(2).scene, "");
        compare(scenes.sceneLabel.text, "");
        compare(page.buttonsList.currentIndex, 2);
        testSupport.removeAll(projects + "standalone test");
    }

    function test_functions() {
        needInterfaces();
        const rows = [
            ["Master dimmer 1", "dimmer", 0], ["Master dimmer 2", "dimmer", 1],
            ["Master dimmer 3", "dimmer", 2], ["Master dimmer 4", "dimmer", 3],
            ["Speed fader zone 1", "speed", 0], ["Speed fader zone 2", "speed", 1],
            ["Speed fader zone 3", "speed", 2], ["Speed fader zone 4", "speed", 3],
            ["Color wheel 1", "color", 0], ["Color wheel 2", "color", 1],
            ["Color wheel 3", "color", 2], ["Color wheel 4", "color", 3],
            ["Follow spot 1", "spot", 0], ["Follow spot 2", "spot", 1]
        ];
        openPage(3);
        mouseClick(page.functionsTab);
        compare(page.tabBar.currentIndex, 1);
        compare(page.functionsList.count, rows.length);
        for (let row = 0; row < rows.length; ++row) {
            const [text, func, index] = rows[row];
            const item = functionRow(row);
            waitForRendering(item);
            compare(findChild(item, "functionText").text, text);
            compare(findChild(item, "functionEdit").visible, func !== "speed", text);
            const toggle = findChild(item, "functionSwitch");
            verify(!toggle.checked);
            mouseClick(toggle);
            verify(standAloneFormHandler.getFunctionEnabled(3, func, index), text);
            const field = findChild(item, "functionName");
            field.forceActiveFocus();
            field.text = "F" + row;
            keyClick(Qt.Key_Return);
            compare(standAloneFormHandler.getFunctionName(3, func, index), "F" + row);
        }
        // Nothing went to the same functions of another interface.
        verify(!standAloneFormHandler.getFunctionEnabled(6, "dimmer", 0));

        // A refill shows what is stored; init goes back to the Buttons tab.
        mouseClick(findChild(functionRow(5), "functionSwitch"));
        verify(!standAloneFormHandler.getFunctionEnabled(3, "speed", 1));
        page.fillFunctionsList();
        verify(!findChild(functionRow(5), "functionSwitch").checked);
        verify(findChild(functionRow(6), "functionSwitch").checked);
        compare(findChild(functionRow(13), "functionName").text, "F13");
        page.init();
        compare(page.tabBar.currentIndex, 0);
        compare(page.sceneTabBar.currentIndex, 0);
    }

    function test_upload() {
        needInterfaces();
        openPage(0);
        busyShown.target = win.busyIndicatorPopup;
        busyHidden.target = win.busyIndicatorPopup;
        // In order: success, then a code of the outside library, which must
        // not keep the success text.
        const results = [
            [0, "The data has been uploaded into the interface."],
            [9, "There was a problem during upload."],
            [2, "Not enougt memory in the interface."],
            [3, "Interface firmware too old, please update."],
            [0, "The data has been uploaded into the interface."],
            [1, "There was a problem during upload."],
            [-5, "There was a problem during upload."]
        ];
        let uploads = 0;
        for (const [code, text] of results) {
            testSupport.setEnvironment("FAKE_ORVANE_UPLOAD", String(code));
            busyShown.clear();
            busyHidden.clear();
            mouseClick(page.uploadButton);
            ++uploads;
            const message = page.messageUpload;
            waitOpened(message);
            compare(message.title, "Message");
            compare(message.text, text, "result " + code);
            compare(busyShown.count, 1);
            compare(busyHidden.count, 1);
            verify(!page.busy);
            compare(fakeLog().split("\n").filter(l => l.startsWith("upload_data ")).length,
                    uploads);
            closeMessage(message);
        }
        verify(fakeLog().indexOf("upload_data 0 0 ") >= 0);

        // Until the result is told, a second press reaches nothing.
        testSupport.setEnvironment("FAKE_ORVANE_UPLOAD", "0");
        page.upload();
        ++uploads;
        verify(page.busy);
        verify(!page.uploadButton.enabled);
        verify(!page.eraseButton.enabled);
        page.upload();
        page.erase();
        waitOpened(page.messageUpload);
        verify(!page.busy);
        compare(fakeLog().split("\n").filter(l => l.startsWith("upload_data ")).length, uploads);
        compare(fakeLog().indexOf("erase_data"), -1);
        closeMessage(page.messageUpload);
    }

    function test_erase() {
        needInterfaces();
        openPage(0);
        const question = page.messageEraseConfirm;
        verify(page.eraseButton.enabled);
        mouseClick(page.eraseButton);
        waitOpened(question);
        compare(question.title, "Warning");
        compare(question.text, "This operation will erase all data from the memory of the "
                + "interface. Press 'Yes' to confirm.");
        answer(question, Dialog.No);
        verify(!page.messageErased.visible);
        compare(fakeLog().indexOf("erase_data"), -1);

        busyShown.target = win.busyIndicatorPopup;
        busyShown.clear();
        mouseClick(page.eraseButton);
        answer(question, Dialog.Yes);
        waitOpened(page.messageErased);
        compare(page.messageErased.title, "Message");
        compare(page.messageErased.text, "The data has been erased from the interface.");
        compare(busyShown.count, 1);
        verify(fakeLog().indexOf("erase_data 0") >= 0);
        closeMessage(page.messageErased);

        // An erase the library refuses is not reported as done.
        testSupport.setEnvironment("FAKE_ORVANE_ERASE", "1");
        mouseClick(page.eraseButton);
        answer(question, Dialog.Yes);
        tryVerify(() => fakeLog().split("erase_data 0").length === 3, 10000);
        wait(50);
        verify(!page.messageErased.visible);

        // A model without erase: the button stays disabled.
        chooseInterface(2);
        verify(!page.eraseButton.enabled);
        verify(page.uploadButton.enabled);
        mouseClick(page.eraseButton);
        verify(!question.visible);
    }

    // The maker's library uploads and erases on the GUI thread: the work
    // starts once the busy indicator has been drawn whole, never before.
    function test_workWaitsForTheBusyPopup_data() {
        return [
            { "tag": "upload", "erase": false, "call": "upload_data " },
            { "tag": "erase", "erase": true, "call": "erase_data " }
        ];
    }

    function test_workWaitsForTheBusyPopup(data) {
        needInterfaces();
        openPage(0);
        workStart.drawn = [];
        workStart.target = standAloneFormHandler;
        if (data.erase) {
            mouseClick(page.eraseButton);
            answer(page.messageEraseConfirm, Dialog.Yes);
        } else {
            mouseClick(page.uploadButton);
        }
        tryVerify(() => fakeLog().indexOf(data.call) >= 0, 20000, "the work runs");
        workStart.target = null;
        compare(workStart.drawn, [true], "the indicator was drawn when the work started");
        const result = data.erase ? page.messageErased : page.messageUpload;
        closeMessage(result);
        verify(!page.busy);
    }

    function test_keys() {
        needInterfaces();
        openPage(0);
        page.forceActiveFocus();
        keyClick(Qt.Key_F2);
        compare(currentPage(), 1);
        verify(!page.visible);
        // Shown again (the 2D plan's selection is cleared on the way).
        keyClick(Qt.Key_F9);
        compare(currentPage(), 7);
        verify(page.visible);
    }

    // ---- the upload over the internal driver ----

    // The light show dialog is open.
    function lightShowsOpen() {
        const dialog = win.dialogFormLoader.item;
        return dialog !== null && dialog.visible && String(win.dialogFormLoader.source).indexOf("LightShows") >= 0;
    }

    // An interface that takes its time to answer a chunk: until it answers,
    // the window draws (the busy indicator turns) and answers, and nothing
    // else starts; the result follows the acknowledgements, the last chunk's
    // too.
    function test_uploadOverTheNetwork_data() {
        return [
            { "tag": "every chunk answered", "lastAnswered": -1, "warnings": [],
              "text": "The data has been uploaded into the interface." },
            { "tag": "the last chunk unanswered", "lastAnswered": 0,
              "warnings": ["Hardware::upload_data_New_FW : chunk 1 was not acknowledged"],
              "text": "There was a problem during upload." }
        ];
    }

    function test_uploadOverTheNetwork(data) {
        needDriver();
        openPage(0);
        simulatedInterface.clearRecords();
        simulatedInterface.setLastAcknowledgedChunk(data.lastAnswered);
        // The interface keeps its answer to the first chunk until the window
        // has been seen at work, however long that takes on this machine;
        // the driver waits for it meanwhile.
        simulatedInterface.holdAcknowledgements(true);
        simulatedInterface.setReplyWaitScale(120);
        busyShown.target = win.busyIndicatorPopup;
        busyShown.clear();
        frames.target = win;
        page.forceActiveFocus();
        for (const warning of data.warnings)
            ignoreWarning(warning);

        mouseClick(page.uploadButton);
        verify(page.busy);
        compare(busyShown.count, 1);
        verify(!page.uploadButton.enabled);
        verify(!page.eraseButton.enabled);
        // Neither a key, the light show dialog nor a second press start
        // anything meanwhile.
        keyClick(Qt.Key_F3);
        keyClick(Qt.Key_F2);
        win.openLightShow();
        verify(!lightShowsOpen());
        compare(currentPage(), 7);
        page.upload();
        page.erase();

        // The first chunk waits for its answer: the window goes on drawing
        // frames of its own, and a close is answered with the question.
        tryVerify(() => simulatedInterface.heldAcknowledgements() === 1, 20000,
                  "the first chunk goes out");
        frames.clear();
        tryVerify(() => frames.count >= 5 && page.busy, 20000,
                  "the window draws while the interface has not answered");
        win.close();
        answer(win.messageStopStandAlone, Dialog.No);
        verify(win.visible);
        // All of it while the upload waited for that answer.
        verify(page.busy);
        verify(win.busyIndicatorPopup.visible);
        verify(!page.messageUpload.visible);
        compare(simulatedInterface.chunkCount(), 1);
        compare(simulatedInterface.heldAcknowledgements(), 1);
        compare(testSupport.problems(), []);

        simulatedInterface.resetWaits();
        simulatedInterface.holdAcknowledgements(false);
        tryCompare(page.messageUpload, "opened", true, 10000);
        compare(page.messageUpload.text, data.text);
        verify(!win.busyIndicatorPopup.visible);
        verify(!page.busy);
        compare(simulatedInterface.eraseCount(), 1);
        compare(simulatedInterface.chunkCount(), 2);
        compare(testSupport.problems(), data.warnings);
        testSupport.clearProblems();
        closeMessage(page.messageUpload);
        // The show can be changed again.
        win.openLightShow();
        tryVerify(() => lightShowsOpen());
        win.dialogFormLoader.item.close();
    }

    // A picture for the eyes, where the run asks for them.
    function keepPicture(item, name) {
        const pictures = testSupport.screenshotFolder();
        if (pictures !== "")
            grabImage(item).save(pictures + "/" + name + ".png");
    }

    // The busy indicator turns through every upload, not only the first
    // one the window shows: a later frame of it differs from the first.
    function test_busyIndicatorTurnsInEveryUpload() {
        needDriver();
        openPage(0);
        simulatedInterface.clearRecords();
        // Each upload runs until the indicator has been seen turning: the
        // interface holds its answers until then.
        simulatedInterface.setReplyWaitScale(120);
        const indicator = win.busyIndicatorPopup;
        // The window's root item, at the window's origin.
        const screen = win.contentItem.parent;
        for (let upload = 1; upload <= 2; ++upload) {
            simulatedInterface.holdAcknowledgements(true);
            mouseClick(page.uploadButton);
            verify(page.busy);
            waitOpened(indicator);
            // The whole window: the indicator is the only thing moving.
            const first = grabImage(screen);
            if (upload === 2)
                keepPicture(screen, "corvalux-standalone-second-upload");
            tryVerify(() => page.busy && indicator.opened && !grabImage(screen).equals(first), 20000,
                      "the indicator turns during upload " + upload);
            simulatedInterface.holdAcknowledgements(false);
            tryCompare(page.messageUpload, "opened", true, 15000);
            compare(page.messageUpload.text, "The data has been uploaded into the interface.");
            verify(!indicator.visible);
            closeMessage(page.messageUpload);
        }
        compare(simulatedInterface.eraseCount(), 2);
    }

    // Closing the window while an upload or erase runs names it and what
    // stopping leaves. No lets it end with its result, and the window stays
    // until closed again; Yes quits without the general question.
    function test_closeWhileBusy_data() {
        return [
            { "tag": "upload, No", "erase": false, "yes": false,
              "text": "The data is being uploaded into the interface. Quitting now stops the upload and leaves the interface's memory incomplete.\nQuit all the same?" },
            { "tag": "erase, Yes", "erase": true, "yes": true,
              "text": "The interface's memory is being erased. Quitting now stops the erase and leaves the interface's memory incomplete.\nQuit all the same?" }
        ];
    }

    function test_closeWhileBusy(data) {
        needDriver();
        openPage(0);
        simulatedInterface.clearRecords();
        // The work goes on until the question has been answered: the
        // interface holds its answers, and the erase takes its whole time.
        simulatedInterface.holdAcknowledgements(true);
        simulatedInterface.setReplyWaitScale(120);
        if (data.erase) {
            simulatedInterface.setFixedWaitPercent(100);
            mouseClick(page.eraseButton);
            answer(page.messageEraseConfirm, Dialog.Yes);
        } else {
            mouseClick(page.uploadButton);
        }
        verify(page.busy);
        tryVerify(() => standAloneFormHandler.busy, 20000, "the work starts");
        const question = win.messageStopStandAlone;
        win.close();
        verify(win.visible);
        waitOpened(question);
        compare(question.title, "Warning");
        compare(question.text, data.text);
        verify(!win.messageSureToQuit.visible);
        keepPicture(win.contentItem, "corvalux-standalone-close-" + (data.erase ? "erase" : "upload"));
        answer(question, data.yes ? Dialog.Yes : Dialog.No);
        if (data.yes) {
            compare(testSupport.quitRequests(), 1);
            // The application's quit closes the window: nothing more is asked.
            win.close();
            verify(!win.visible);
            verify(!win.messageSureToQuit.visible);
            // Here the program lives on: its driver ends the erase.
            tryVerify(() => !standAloneFormHandler.busy, 30000);
            return;
        }
        verify(win.visible);
        verify(page.busy);
        simulatedInterface.holdAcknowledgements(false);
        tryCompare(page.messageUpload, "opened", true, 15000);
        compare(page.messageUpload.text, "The data has been uploaded into the interface.");
        compare(simulatedInterface.chunkCount(), 2);
        closeMessage(page.messageUpload);
        verify(win.visible);
        compare(testSupport.quitRequests(), 0);
        // Asked again, the window asks as it does when nothing runs.
        win.close();
        answer(win.messageSureToQuit, Dialog.No);
        verify(win.visible);
        verify(!question.visible);
    }

    // The question goes when the upload or erase it names ends: the result
    // shows instead, nothing quits, and a Yes that comes after the end (or
    // closing again) meets the question asked when nothing runs.
    function test_workEndsUnderTheQuestion_data() {
        return [
            { "tag": "upload", "erase": false },
            { "tag": "erase", "erase": true }
        ];
    }

    function test_workEndsUnderTheQuestion(data) {
        needDriver();
        openPage(0);
        simulatedInterface.clearRecords();
        // The work goes on until the question is up: the interface holds its
        // answers, and the erase takes its whole time.
        simulatedInterface.holdAcknowledgements(true);
        simulatedInterface.setReplyWaitScale(120);
        if (data.erase) {
            simulatedInterface.setFixedWaitPercent(100);
            mouseClick(page.eraseButton);
            answer(page.messageEraseConfirm, Dialog.Yes);
        } else {
            mouseClick(page.uploadButton);
        }
        verify(page.busy);
        tryVerify(() => standAloneFormHandler.busy, 20000, "the work starts");
        const question = win.messageStopStandAlone;
        win.close();
        waitOpened(question);

        // Now the work ends under the question.
        simulatedInterface.holdAcknowledgements(false);
        const result = data.erase ? page.messageErased : page.messageUpload;
        tryCompare(result, "opened", true, 30000);
        verify(!page.busy);
        waitClosed(question);
        keepPicture(win.contentItem, "corvalux-standalone-ended-under-question-" + data.tag);
        compare(result.text, data.erase ? "The data has been erased from the interface."
                                        : "The data has been uploaded into the interface.");
        // The result has the keys: Escape closes it.
        keyClick(Qt.Key_Escape);
        waitClosed(result);
        verify(win.visible);
        verify(!question.visible);
        compare(testSupport.quitRequests(), 0);

        // A late Yes quits no more than a close does: both ask as usual.
        question.accept();
        compare(testSupport.quitRequests(), 0);
        answer(win.messageSureToQuit, Dialog.No);
        win.close();
        verify(!question.visible);
        answer(win.messageSureToQuit, Dialog.No);
        verify(win.visible);
        compare(testSupport.quitRequests(), 0);
    }

    // The copy of the image that cannot be saved in the light show is named
    // with the result: the upload itself went well.
    function test_unsavedCopyIsNamed() {
        needDriver();
        openPage(0);
        simulatedInterface.clearRecords();
        const copy = testSupport.showPath() + "standalone/standalonedata_universe1.bin";
        verify(testSupport.makeFolder(copy));
        const warning = "Hardware::upload_data_New_FW : cannot write " + copy;
        ignoreWarning(warning);
        mouseClick(page.uploadButton);
        tryCompare(page.messageUpload, "opened", true, 15000);
        compare(page.messageUpload.text, "The data has been uploaded into the interface.\n\n"
                + "The copy of the uploaded data could not be saved in the light show: " + copy);
        compare(testSupport.problems(), [warning]);
        testSupport.clearProblems();
        keepPicture(win.contentItem, "corvalux-standalone-unsaved-copy");
        closeMessage(page.messageUpload);
    }

    // A project longer than an interface's memory can count in steps makes
    // no scene, without rendering it: the upload says why, as it does for a
    // project it cannot read.
    function test_projectTooLongForTheInterface() {
        needDriver();
        const projects = generatorFormHandler.getPathProjects();
        verify(testSupport.makeFile(projects + "standalone endless.xml",
                "<Generator><Params><Duration>2147483647</Duration></Params></Generator>"));
        writeIni("[interface1_button1]\nZone=1\nScene=standalone endless\n");
        openPage(0);
        simulatedInterface.clearRecords();
        mouseClick(page.uploadButton);
        const notice = page.messageUploadNotice;
        waitOpened(notice);
        compare(notice.text, "Button 1 \"Button 1\": its Generator project \"standalone endless\" "
                + "is too long for the interface's memory, so it has no scene to upload.");
        verify(!testSupport.exists(testSupport.showPath() + "standalone/scenes/interface1_button1.sce"));
        keepPicture(win.contentItem, "corvalux-standalone-too-long");
        closeMessage(notice);
        waitOpened(page.messageUpload);
        closeMessage(page.messageUpload);
        tryCompare(page, "busy", false);
    }

    // A scene after buttons without one could never be played: the user is
    // told which and why, first of the button whose project is gone, and
    // nothing is sent.
    function test_sceneOutOfReach() {
        needDriver();
        const projects = generatorFormHandler.getPathProjects();
        verify(testSupport.makeFile(projects + "standalone reach.xml", "<project/>"));
        let ini = "";
        for (let j = 1; j <= 16; ++j) {
            ini += "[interface1_button" + j + "]\nZone=1\n";
            if (j <= 5 || j === 16)
                ini += "Scene=standalone reach\n";
        }
        ini += "[interface1_button6]\nZone=1\nScene=standalone gone\n";
        ini += "[interface1_button16]\nZone=1\nScene=standalone reach\nName=<b>Finale</b>\n";
        writeIni(ini);
        openPage(0);
        simulatedInterface.clearRecords();
        const refusal = "Nothing was uploaded: the interface could not find the scene of button 16 "
                + "\"<b>Finale</b>\", since buttons 6 to 15 before it have no scene. "
                + "Give those buttons a scene, or clear the scene of button 16.";
        ignoreWarning("StandAloneForm::uploadData : refused, " + refusal);

        mouseClick(page.uploadButton);
        const notice = page.messageUploadNotice;
        waitOpened(notice);
        compare(notice.title, "Warning");
        compare(notice.text, "Button 6 \"Button 6\": its Generator project \"standalone gone\" "
                + "cannot be read, so it has no scene to upload.");
        // The result waits until the notice has been read.
        wait(200);
        verify(!page.messageUpload.visible);
        closeMessage(notice);
        const message = page.messageUpload;
        waitOpened(message);
        compare(message.text, refusal);
        compare(testSupport.problems(), ["StandAloneForm::uploadData : refused, " + refusal]);
        testSupport.clearProblems();
        // The name shows as typed: both messages are plain text.
        compare(testSupport.notPlainTexts(message), []);
        for (const shown of [message, notice])
            compare(findChild(shown.contentItem, "styledMessage").textFormat, Text.PlainText);
        compare(simulatedInterface.firmwareRequests(), 0);
        compare(simulatedInterface.eraseCount(), 0);
        compare(simulatedInterface.chunkCount(), 0);
        closeMessage(message);
        verify(!page.busy);
        testSupport.removeAll(projects + "standalone reach.xml");
    }

    // ---- the channels dialog ----

    // Adds a patch fixture of the bank's moving head; returns its id.
    function addSpot(name) {
        const model = "Kestrel Spot 150";
        fixturesFormHandler.addFixture(name);
        const list = fixturesFormHandler.getFixturesList();
        fixturesFormHandler.setCurrentFixture(list.length - 1);
        fixturesFormHandler.importFixtureModel("Kestrel Stage", "Moving heads", model);
        const modes = fixturesFormHandler.getModesList(model);
        verify(modes.length > 0, "the moving head has a mode");
        fixturesFormHandler.setModel(model, modes[0]);
        const id = list[list.length - 1].id;
        addedFixtures = addedFixtures.concat([id]);
        return id;
    }

    function openChannels(row) {
        mouseClick(page.functionsTab);
        const edit = findChild(functionRow(row), "functionEdit");
        waitForRendering(edit);
        mouseClick(edit);
        const dialog = win.dialogFormLoader.item;
        verify(dialog);
        waitOpened(dialog);
        compare(dialog.title, "Select fixtures channels");
        return dialog;
    }

    function fixtureLight(dialog, row) {
        dialog.fixturesList.positionViewAtIndex(row, ListView.Contain);
        const item = dialog.fixturesList.itemAtIndex(row);
        verify(item, "fixture row " + row);
        return String(findChild(item, "fixtureLight").source);
    }

    function channelBox(dialog, row) {
        dialog.channelsList.positionViewAtIndex(row, ListView.Contain);
        const item = dialog.channelsList.itemAtIndex(row);
        verify(item, "channel row " + row);
        const box = findChild(item, "channelBox");
        waitForRendering(box);
        return box;
    }

    function test_channels() {
        needInterfaces();
        const first = addSpot("spot A");
        const second = addSpot("spot B");
        openPage(3);
        const dialog = openChannels(0);
        compare(dialog.interf, 3);
        compare(dialog.func, "dimmer");
        compare(dialog.itemIndex, 0);
        const ids = dialog.fixturesList.model.map(f => f.id);
        const a = ids.indexOf(first);
        const b = ids.indexOf(second);
        verify(a >= 0 && b >= 0);
        compare(fixtureLight(dialog, a), "");

        // A dimmer takes channels of several fixtures; the light follows.
        dialog.fixturesList.currentIndex = a;
        verify(dialog.channelsList.count > 0);
        const channel = dialog.channelsList.model[0];
        mouseClick(channelBox(dialog, 0));
        const stored = standAloneFormHandler.getFunctionChannelsList(3, "dimmer", 0, first);
        verify(stored[0].checked);
        compare(fixtureLight(dialog, a), "qrc:/GFX/Icons/green_light");
        dialog.fixturesList.currentIndex = b;
        mouseClick(channelBox(dialog, 0));
        compare(fixtureLight(dialog, b), "qrc:/GFX/Icons/green_light");
        mouseClick(channelBox(dialog, 0));
        compare(fixtureLight(dialog, b), "");
        verify(!standAloneFormHandler.getFunctionFixturesList(3, "dimmer", 0)[b].checked);
        compare(channel.name, stored[0].name);
        dialog.close();
        waitClosed(dialog);
    }

    // A follow spot with fixture A in use refuses a channel of another
    // fixture, also while A's row is out of view.
    function test_followSpotOneFixture_data() {
        return [{ "tag": "in view", "fillers": 0 }, { "tag": "scrolled away", "fillers": 12 }];
    }

    function test_followSpotOneFixture(data) {
        needInterfaces();
        const first = addSpot("spot A");
        for (let i = 0; i < data.fillers; ++i)
            addSpot("filler " + i);
        const second = addSpot("spot B");
        const pan = standAloneFormHandler.getFunctionChannelsList(3, "spot", 1, first)[0].name;
        standAloneFormHandler.setFunctionFixtureChannel(3, "spot", 1, first, pan, true);
        openPage(3);
        const dialog = openChannels(13);
        compare(dialog.func, "spot");
        compare(dialog.itemIndex, 1);
        const ids = dialog.fixturesList.model.map(f => f.id);
        const a = ids.indexOf(first);
        const b = ids.indexOf(second);
        compare(fixtureLight(dialog, a), "qrc:/GFX/Icons/green_light");

        dialog.fixturesList.cacheBuffer = 0;
        dialog.fixturesList.currentIndex = b;
        dialog.fixturesList.positionViewAtIndex(b, ListView.End);
        if (data.fillers > 0)
            tryVerify(() => dialog.fixturesList.itemAtIndex(a) === null, 5000,
                      "A's row has no delegate");
        const box = channelBox(dialog, 0);
        mouseClick(box);
        const message = dialog.messageOneFixture;
        waitOpened(message);
        compare(message.text, "Only one fixture can be selected !");
        compare(message.title, "Message");
        verify(!box.checked);
        verify(standAloneFormHandler.getFunctionChannelsList(3, "spot", 1, second)
               .every(c => !c.checked));
        closeMessage(message);
        compare(fixtureLight(dialog, b), "");
        compare(fixtureLight(dialog, a), "qrc:/GFX/Icons/green_light");

        // Once A is free, B can be taken.
        dialog.fixturesList.currentIndex = a;
        mouseClick(channelBox(dialog, 0));
        compare(fixtureLight(dialog, a), "");
        dialog.fixturesList.currentIndex = b;
        mouseClick(channelBox(dialog, 0));
        verify(standAloneFormHandler.getFunctionChannelsList(3, "spot", 1, second)[0].checked);
        compare(fixtureLight(dialog, b), "qrc:/GFX/Icons/green_light");
        dialog.close();
        waitClosed(dialog);
    }
}
