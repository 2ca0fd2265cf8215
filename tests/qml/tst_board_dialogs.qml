import QtQuick
import QtQuick.Controls
import QtTest
import Pictures
import "qrc:/TestHarness"

// The button settings, linked buttons and triggers dialogs, loaded through
// the main window's dialog loader with the properties the boards set, over
// the real handlers and a small show: two RGB pars and a generator project
// of them. The boards are stand-ins exposing what the dialogs use of a board
// (`page`, `board`, `type`, `model`, `refreshModel`), counting reloads.
MainWindowCase {
    id: testCase

    name: "BoardDialogs"

    property var ids: []
    // A buttons board (0) and a colours board (1) of page 0.
    property var buttons: null
    property var colors: null
    property var dialog: null
    property string generator: ""
    property string macro: ""
    // A test started the JACK server and its MIDI port.
    property bool midiMonitor: false

    Component {
        id: standInBoard

        QtObject {
            property int page: 0
            property int board: 0
            property int type: 0
            property var model: []
            property int reloads: 0

            function refreshModel() {
                ++reloads;
                model = type === 0 ? boardsFormHandler.getButtonsList(page, board)
                                   : boardsFormHandler.getColorsList(page, board);
            }
        }
    }

    function patch(name) {
        fixturesFormHandler.addFixture(name);
        const list = fixturesFormHandler.getFixturesList();
        fixturesFormHandler.setCurrentFixture(list.length - 1);
        fixturesFormHandler.importFixtureModel("Brightvale", "Pars", "Brightvale Par RGB");
        fixturesFormHandler.setModel("Brightvale Par RGB", "3ch");
        return list[list.length - 1].id;
    }

    function points(list) {
        return "<Points>" + list.map((name, i) => "<Point " + (name ? "name=\"" + name + "\" " : "")
                                     + "x=\"0\" y=\"0\" time=\"" + i * 1000 + "\" value=\""
                                     + i * 4096 + "\" disabled=\"FALSE\"/>").join("")
                + "</Points>";
    }

    function channel(name, type, shift, pointNames) {
        return "<Channel name=\"" + name + "\"><Selected>TRUE</Selected><Type>" + type
                + "</Type><Shift>" + shift + "</Shift><SubGroups>0</SubGroups>"
                + "<LastEqFirst>FALSE</LastEqFirst>" + points(pointNames) + "</Channel>";
    }

    // "Effect": channel 0 "RGB" (shift 25, four points, the second named),
    // channel 1 "Virtual Dimmer" (two points).
    function initTestCase() {
        ids = [patch("Par 1"), patch("Par 2")];
        let text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Generator><Params>"
                + "<Duration>5000</Duration></Params><Fixtures>";
        for (const id of ids)
            text += "<Fixture><Id>" + id + "</Id><ReversePan>FALSE</ReversePan>"
                    + "<ReverseTilt>FALSE</ReverseTilt></Fixture>";
        text += "</Fixtures><Channels>" + channel("RGB", 3, 25, ["", "Half", "", ""])
                + channel("Virtual Dimmer", 1, 0, ["", ""]) + "</Channels></Generator>\n";
        const folder = generatorFormHandler.getPathProjects();
        verify(testSupport.makeFile(folder + "Effect.xml", text));
        verify(testSupport.makeFile(folder + "Broken.xml", text));
        start({});
    }

    function cleanupTestCase() {
        stop();
    }

    // A fresh project: page 0 with a buttons board holding a GENERATOR and a
    // MACRO button, and a colours board with one colour.
    function setUp() {
        boardsFormHandler.newProject();
        compare(boardsFormHandler.addBoard(0, 0), 0);
        compare(boardsFormHandler.addBoard(0, 2), 1);
        generator = boardsFormHandler.addGeneratorButton(0, 0, "Effect");
        verify(generator !== "");
        boardsFormHandler.addMacroButton(0, 0);
        macro = buttonsList()[1].id;
        buttons = standInBoard.createObject(testCase, { "page": 0, "board": 0, "type": 0 });
        buttons.model = buttonsList();
        colors = standInBoard.createObject(testCase, { "page": 0, "board": 1, "type": 2 });
        win.boardsMain.saveProject.toBeSaved = false;
    }

    // The window stays for the whole file; only the dialog goes.
    function tearDown() {
        if (dialog && dialog.visible)
            dialog.close();
        win.dialogFormLoader.source = "";
        dialog = null;
        win.busyIndicatorPopup.close();
        appFormHandler.midiStopLearning();
        for (const board of [buttons, colors]) {
            if (board)
                board.destroy();
        }
        buttons = null;
        colors = null;
        if (midiMonitor) {
            // App's ports are closed before their server goes.
            testSupport.removeParam("Midi", "");
            appFormHandler.initMidi();
            testSupport.stopMidiMonitor();
            midiMonitor = false;
        }
        wait(0);
    }

    function buttonsList() {
        return boardsFormHandler.getButtonsList(0, 0);
    }

    function record(id) {
        return buttonsList().find(entry => entry.id === id);
    }

    function unsaved() {
        return win.boardsMain.saveProject.toBeSaved;
    }

    // As a board opens a dialog: the loader cleared, then loaded anew.
    function openDialog(file, properties) {
        const loader = win.dialogFormLoader;
        loader.source = "";
        loader.source = "qrc:/Forms/Boards/" + file + ".qml";
        dialog = loader.item;
        verify(dialog, file + " loads");
        dialog.parent = loader.parent;
        for (const key in properties)
            dialog[key] = properties[key];
        dialog.open();
        waitOpened(dialog);
        return dialog;
    }

    function openSettings(id) {
        const data = record(id);
        return openDialog(data.type === 1 ? "ButtonsSettings" : "OthersSettings", {
                              "buttonData": data, "buttonsBoard": buttons,
                              "saveProject": win.boardsMain.saveProject
                          });
    }

    function accept() {
        const ok = dialog.standardButton(Dialog.Ok);
        mouseClick(ok);
        waitClosed(dialog);
    }

    function showTab(index) {
        dialog.tabBar.currentIndex = index;
        wait(0);
    }

    // A small picture at `path` (any name: its reader goes by the content).
    function picture(path) {
        const scratch = testSupport.makeScratchFolder() + "picture.png";
        grabImage(testCase).save(scratch);
        verify(testSupport.exists(scratch));
        verify(testSupport.copyFile(scratch, path));
    }

    // ---- ButtonsSettings: Duration ----

    function test_durationOpens_data() {
        return [
            { tag: "neither", loops: 0, ms: 0, on: "loopContinuously", spin: 0 },
            { tag: "3 loops", loops: 3, ms: 0, on: "loopNumber", spin: 3 },
            { tag: "2000 ms", loops: 0, ms: 2000, on: "durationRadio", field: "2" },
            { tag: "both", loops: 3, ms: 2000, on: "durationRadio", field: "2" }
        ];
    }

    function test_durationOpens(data) {
        boardsFormHandler.setButtonNbLoops(generator, data.loops);
        boardsFormHandler.setItemDuration(generator, data.ms);
        openSettings(generator);
        const page = dialog.duration;
        for (const radio of ["loopContinuously", "loopNumber", "durationRadio"])
            compare(page[radio].checked, radio === data.on, radio);
        if (data.spin !== undefined)
            compare(page.nbLoops.value, data.spin);
        if (data.field !== undefined)
            compare(page.duration.text, data.field);
        compare(page.nbLoops.enabled, data.on === "loopNumber");
        compare(page.duration.enabled, data.on === "durationRadio");
    }

    function test_durationRadios_data() {
        return [
            { tag: "loop continuously", loops: 3, ms: 0, click: "loopContinuously",
                nbLoops: 0, duration: 0 },
            { tag: "number of loops", loops: 0, ms: 4000, click: "loopNumber",
                nbLoops: 1, duration: 0 },
            { tag: "duration", loops: 3, ms: 0, click: "durationRadio", nbLoops: 0,
                duration: 1000 }
        ];
    }

    function test_durationRadios(data) {
        boardsFormHandler.setButtonNbLoops(generator, data.loops);
        boardsFormHandler.setItemDuration(generator, data.ms);
        openSettings(generator);
        showTab(1);
        const radio = dialog.duration[data.click];
        waitForRendering(radio);
        mouseClick(radio);
        verify(radio.checked);
        accept();
        compare(record(generator).nbLoops, data.nbLoops);
        compare(record(generator).duration, data.duration);
        compare(buttons.reloads, 1, "Ok reloads the board");
        verify(unsaved());
    }

    // The field shows seconds; Ok stores them as whole milliseconds.
    function test_durationRounding_data() {
        return [
            { tag: "untouched 4100", dialog: "generator", ms: 4100, typed: null, stored: 4100 },
            { tag: "typed 32.3", dialog: "generator", ms: 1000, typed: "32.3", stored: 32300 },
            { tag: "empty", dialog: "generator", ms: 1000, typed: "", stored: 0 },
            { tag: "others untouched 2500", dialog: "macro", ms: 2500, typed: null, stored: 2500 }
        ];
    }

    function test_durationRounding(data) {
        const id = data.dialog === "generator" ? generator : macro;
        boardsFormHandler.setItemDuration(id, data.ms);
        openSettings(id);
        const field = data.dialog === "generator" ? dialog.duration.duration : dialog.duration;
        if (data.typed !== null)
            field.text = data.typed;
        accept();
        compare(record(id).duration, data.stored);
    }

    // ---- ButtonsSettings: Channel ----

    function test_channelOpens() {
        boardsFormHandler.setButtonMainChannel(generator, 0);
        boardsFormHandler.setButtonPreset(generator, 1, "2 - Half");
        boardsFormHandler.setButtonSpeedMode(generator, 1);
        boardsFormHandler.setButtonSpeedStep(generator, 0.75);
        boardsFormHandler.setButtonSpeedTrigger(generator, 2);
        openSettings(generator);
        showTab(2);
        const page = dialog.channel;
        compare(page.mainChannel.currentText, "RGB");
        compare(page.preset.model, ["Off", "1", "2 - Half", "3", "4"]);
        compare(page.preset.currentText, "2 - Half");
        compare(page.speedStep.currentText, "1/1", "a step of 0.75 has no entry");
        compare(page.speedTrigger.currentIndex, 2);
        verify(page.speedStep.enabled && page.speedTrigger.enabled);
        accept();
        const stored = record(generator);
        compare(stored.speedStep, 1, "Ok outside Manual stores the shown step");
        compare(stored.speedTrigger, 2);
        compare(stored.preset, 1);
        compare(stored.presetName, "2 - Half");
    }

    // Manual: step and trigger keep their defaults, disabled; the step stays
    // as stored and the trigger shown (0) is written.
    function test_channelManual() {
        boardsFormHandler.setButtonSpeedStep(generator, 4);
        boardsFormHandler.setButtonSpeedTrigger(generator, 1);
        boardsFormHandler.setButtonSpeedMode(generator, 0);
        openSettings(generator);
        const page = dialog.channel;
        compare(page.speedMode.currentText, "Manual");
        compare(page.speedStep.currentText, "1/1");
        compare(page.speedTrigger.currentIndex, 0);
        verify(!page.speedStep.enabled && !page.speedStepLabel.enabled);
        verify(!page.speedTrigger.enabled && !page.speedTriggerLabel.enabled);
        accept();
        compare(record(generator).speedStep, 4);
        compare(record(generator).speedTrigger, 0);
    }

    function test_channelPresets_data() {
        return [
            { tag: "another channel resets Static", channel: 1, entry: -1, preset: -1,
                name: "" },
            { tag: "Static entry 3", channel: -1, entry: 3, preset: 2, name: "3" },
            { tag: "Static Off", channel: -1, entry: 0, preset: -1, name: "" }
        ];
    }

    function test_channelPresets(data) {
        boardsFormHandler.setButtonPreset(generator, 1, "2 - Half");
        openSettings(generator);
        showTab(2);
        const page = dialog.channel;
        if (data.channel >= 0) {
            page.mainChannel.currentIndex = data.channel;
            page.mainChannel.activated(data.channel);
            compare(page.preset.currentText, "Off", "the preset goes back to Off");
            compare(page.preset.model, ["Off", "1", "2"], "the other channel's points");
        }
        if (data.entry >= 0) {
            page.preset.currentIndex = data.entry;
            page.preset.activated(data.entry);
        }
        accept();
        const stored = record(generator);
        compare(stored.mainChannel, data.channel >= 0 ? data.channel : 0);
        compare(stored.preset, data.preset);
        compare(stored.presetName, data.name);
    }

    function test_channelSliders() {
        boardsFormHandler.setButtonFaderSlider(generator, false);
        boardsFormHandler.setFaderRange(generator, -100, 100);
        boardsFormHandler.setButtonSpeedSlider(generator, true);
        boardsFormHandler.setButtonSpeedValue(generator, 120);
        openSettings(generator);
        dialog.channel.shiftSlider.checked = true;
        dialog.misc.speedSlider.checked = false;
        dialog.misc.faderSlider.checked = true;
        accept();
        const stored = record(generator);
        verify(stored.shiftSlider);
        compare(stored.shiftSliderFrom, 0);
        compare(stored.shiftSliderTo, 50, "100 / two fixtures");
        compare(stored.shiftSliderValue, 25, "the main channel's shift");
        verify(!stored.speedSlider);
        compare(stored.speedSliderValue, 0);
        verify(stored.faderSlider);
        compare(stored.faderSliderFrom, 0);
        compare(stored.faderSliderTo, 100);
    }

    // A project that cannot be read: no channels, "Off" only, the rows that
    // depend on the channel disabled; Ok sends the stored channel back.
    function test_channelUnreadable() {
        const broken = boardsFormHandler.addGeneratorButton(0, 0, "Broken");
        verify(broken !== "");
        boardsFormHandler.setButtonMainChannel(broken, 1);
        verify(testSupport.makeFile(generatorFormHandler.getPathProjects() + "Broken.xml",
                                    "<Generator><Channels>"));
        openSettings(broken);
        showTab(2);
        const page = dialog.channel;
        compare(page.mainChannel.count, 0);
        compare(page.mainChannel.currentIndex, -1);
        compare(page.preset.model, ["Off"]);
        for (const row of ["shiftSlider", "preset", "speedMode"]) {
            verify(!page[row].enabled, row);
            verify(!page[row + "Label"].enabled, row + " label");
        }
        accept();
        compare(record(broken).mainChannel, 1);
        compare(record(broken).preset, -1);
    }

    // A stored channel past the project's channels shows no entry.
    function test_channelMissing() {
        boardsFormHandler.setButtonMainChannel(generator, 5);
        boardsFormHandler.setButtonShiftSlider(generator, true);
        openSettings(generator);
        const page = dialog.channel;
        compare(page.mainChannel.currentIndex, -1);
        compare(page.preset.model, ["Off"]);
        verify(!page.preset.enabled);
        accept();
        compare(record(generator).mainChannel, 5);
        compare(record(generator).preset, -1);
    }

    // ---- Misc. and OthersSettings: colour, image, loops ----

    function test_colorReset_data() {
        return [{ tag: "generator", id: "generator" }, { tag: "macro", id: "macro" }];
    }

    function test_colorReset(data) {
        const id = data.id === "generator" ? generator : macro;
        boardsFormHandler.setItemColor(id, "#123456");
        openSettings(id);
        const page = data.id === "generator" ? dialog.misc : dialog;
        compare(String(page.colorButton.color), "#123456");
        page.colorChosen("#00ff00");
        compare(String(page.colorButton.color), "#00ff00");
        mouseClick(page.resetColor);
        compare(String(page.colorButton.color), "#aaaaaa");
        accept();
        compare(String(record(id).color), "#aaaaaa");
    }

    // A file that is not a picture (a raster picture whose pixels do not
    // decode included), or one too large, is refused: the message says
    // which, the button keeps its picture and the other settings are
    // written. The picker lists pictures first.
    function test_badImage_data() {
        const notPicture = "Please browse the complete image file path from the root";
        const tooLarge = "The chosen picture is too large: nothing was changed.";
        return [{ tag: "generator", id: "generator", file: "a.wav", text: notPicture },
                { tag: "macro", id: "macro", file: "a.wav", text: notPicture },
                { tag: "generator, too large", id: "generator", file: "bomb.svg", text: tooLarge },
                { tag: "macro, too large", id: "macro", file: "bomb.svg", text: tooLarge },
                { tag: "generator, a PNG whose body is broken", id: "generator", file: "broken.png",
                  text: notPicture },
                { tag: "macro, a PNG whose body is broken", id: "macro", file: "broken.png",
                  text: notPicture }];
    }

    function test_badImage(data) {
        const id = data.id === "generator" ? generator : macro;
        const folder = testSupport.showPath();
        picture(folder + "former.png");
        compare(boardsFormHandler.setItemImage(id, "file://" + folder + "former.png"), PictureFile.Accepted);
        const former = record(id).image;
        if (data.file === "a.wav")
            verify(testSupport.makeSilentWav(folder + data.file, 100));
        else if (data.file === "broken.png")
            verify(testSupport.makePicture(folder + data.file, 30, 20, "broken PNG"));
        else
            verify(testSupport.makeSvgBomb(folder + data.file, 1024));
        openSettings(id);
        const page = data.id === "generator" ? dialog.misc : dialog;
        compare(page.fileDialog.nameFilters.length, 2);
        verify(/^Pictures \(\*\.png .*\*\.jpg .*\*\.svg/.test(page.fileDialog.nameFilters[0]));
        compare(page.fileDialog.nameFilters[1], "All files (*)");
        page.name.text = "Renamed";
        // The preview is never given a file that is no picture.
        page.imageChosen("file://" + folder + data.file, "file://" + folder);
        compare(String(page.imagePreview.source), "");
        compare(win.settings.lastImagePath, "file://" + folder);
        page.flash.checked = true;
        const message = dialog.messageBadImage;
        accept();
        waitOpened(message);
        compare(message.title, "Bad image file path");
        compare(message.text, data.text);
        message.close();
        waitClosed(message);
        compare(record(id).image, former);
        compare(record(id).name, "Renamed");
        verify(record(id).flash);
        compare(buttons.reloads, 1);
        verify(unsaved());
    }

    // "#" and "%" in a file name survive the way to the handler and back.
    function test_imageNameKept() {
        const folder = testSupport.showPath();
        picture(folder + "a#b%c.png");
        openSettings(generator);
        dialog.misc.imageChosen("file://" + folder + "a%23b%25c.png", "file://" + folder);
        accept();
        const image = record(generator).image;
        verify(image.endsWith("/a%23b%25c.png"), image);
        openSettings(generator);
        compare(String(dialog.misc.imagePreview.source), image);
        verify(dialog.misc.imagePreview.visible);
        accept();
        compare(record(generator).image, image, "an untouched image comes back whole");
        openSettings(generator);
        mouseClick(dialog.misc.deleteImage);
        verify(!dialog.misc.imagePreview.visible, "the preview hides while empty");
        accept();
        compare(record(generator).image, "");
    }

    function test_othersLoops() {
        openSettings(macro);
        compare(dialog.title, "Button settings");
        verify(!dialog.loopsCheck.checked && !dialog.durationCheck.checked);
        mouseClick(dialog.loopsCheck);
        compare(dialog.nbLoops.value, 1);
        compare(dialog.duration.text, "0");
        dialog.nbLoops.value = 5;
        mouseClick(dialog.durationCheck);
        verify(!dialog.loopsCheck.checked, "the check boxes are exclusive");
        compare(dialog.duration.text, "1");
        compare(dialog.nbLoops.value, 0);
        mouseClick(dialog.loopsCheck);
        dialog.nbLoops.value = 5;
        mouseClick(dialog.loopsCheck);
        verify(!dialog.loopsCheck.checked);
        verify(!dialog.nbLoops.enabled);
        compare(dialog.nbLoops.value, 5, "turning it off changes no value");
        accept();
        compare(record(macro).nbLoops, 5);
        compare(record(macro).duration, 0);
    }

    // The number of loops typed into its box, the box left, then Ok: an
    // emptied box (a minus cannot be typed) keeps the loops in effect; a
    // number in range is stored. Both dialogs, every way of leaving.
    function test_loopsTyped_data() {
        const rows = [];
        for (const settings of ["generator", "macro"]) {
            for (const way of ["Tab", "Enter", "a click on another control"]) {
                for (const text of [["emptied", "", 3], ["a minus", "-", 3], ["in range", "7", 7]])
                    rows.push({ "tag": settings + ", " + text[0] + ", " + way, "settings": settings,
                                "way": way, "typed": text[1], "loops": text[2] });
            }
        }
        return rows;
    }

    function test_loopsTyped(data) {
        const id = data.settings === "generator" ? generator : macro;
        boardsFormHandler.setButtonNbLoops(id, 3);
        openSettings(id);
        if (data.settings === "generator")
            showTab(1);
        const page = data.settings === "generator" ? dialog.duration : dialog;
        const box = page.nbLoops;
        verify(box.enabled);
        compare(box.value, 3);
        waitForRendering(box);
        mouseClick(box.contentItem);
        verify(box.activeFocus);
        keySequence(StandardKey.SelectAll);
        keyClick(Qt.Key_Backspace);
        for (const key of data.typed)
            keyClick(key);
        if (data.way === "Tab")
            keyClick(Qt.Key_Tab);
        else if (data.way === "Enter")
            keyClick(Qt.Key_Return);
        else
            mouseClick(data.settings === "generator" ? page.loopNumber : page.name);
        tryCompare(box.contentItem, "text", String(data.loops));
        compare(box.value, data.loops);
        verify(dialog.visible, "Enter leaves the dialog open");
        accept();
        compare(record(id).nbLoops, data.loops);
    }

    function test_cancelChangesNothing_data() {
        return [{ tag: "generator", id: "generator" }, { tag: "macro", id: "macro" }];
    }

    function test_cancelChangesNothing(data) {
        const id = data.id === "generator" ? generator : macro;
        boardsFormHandler.selectItem(id, true);
        const before = JSON.stringify(record(id));
        openSettings(id);
        const page = data.id === "generator" ? dialog.misc : dialog;
        page.name.text = "Changed";
        page.flash.checked = true;
        mouseClick(page.resetColor);
        mouseClick(dialog.standardButton(Dialog.Cancel));
        waitClosed(dialog);
        compare(JSON.stringify(record(id)), before);
        verify(record(id).selected, "the button stays selected");
        compare(buttons.reloads, 0);
        verify(!unsaved());
    }

    // The page was rebuilt while the dialog was open: Ok still writes.
    function test_boardGone() {
        openSettings(generator);
        dialog.misc.name.text = "Kept";
        buttons.destroy();
        buttons = null;
        wait(0);
        compare(dialog.buttonsBoard, null, "a destroyed board reads as none");
        accept();
        compare(record(generator).name, "Kept");
        verify(unsaved());
    }

    // A board without its own reload gets the handler's list as its model.
    function test_boardWithoutReload() {
        const plain = { "page": 0, "board": 0, "type": 0, "model": [] };
        openDialog("OthersSettings", { "buttonData": record(macro), "buttonsBoard": plain,
                       "saveProject": win.boardsMain.saveProject });
        dialog.name.text = "Plain";
        accept();
        compare(dialog.buttonsBoard.model[1].name, "Plain");
    }

    // ---- Linked buttons ----

    function openLinked(id) {
        return openDialog("BoardsLinkedButtons", { "itemId": id });
    }

    function test_linkedEmpty() {
        openLinked(macro);
        compare(dialog.title, "Linked buttons");
        verify(dialog.helpText.visible);
        compare(dialog.helpText.text, "To add buttons:\n- click on the chosen buttons to select "
                + "them\n- select the menu \"Add selected buttons\"");
        verify(!dialog.deleteButton.enabled);
    }

    function test_linkedRows() {
        const color = boardsFormHandler.addColor(0, 1);
        boardsFormHandler.setItemColor(color, "#ff0000");
        boardsFormHandler.renameBoard(0, 1, "Colors");
        boardsFormHandler.renameBoard(0, 0, "Buttons");
        boardsFormHandler.selectItem(color, true);
        boardsFormHandler.selectItem(generator, true);
        boardsFormHandler.updateMacroButton(macro);
        boardsFormHandler.updateMacroButton(macro);
        boardsFormHandler.unselectItems();
        const links = boardsFormHandler.getItemLinkedList(macro);
        compare(links.slice().sort(), ["Buttons - Effect", "Buttons - Effect",
                                       "Colors - Color - #ff0000", "Colors - Color - #ff0000"]);
        // Two different rows first, so each delete shows which link went.
        verify(links[0] !== links[1]);
        openLinked(macro);
        compare(dialog.linkedList.model, links);
        verify(!dialog.helpText.visible);
        compare(dialog.linkedList.currentIndex, 0);
        mouseClick(dialog.deleteButton);
        mouseClick(dialog.deleteButton);
        compare(boardsFormHandler.getItemLinkedList(macro), links.slice(2),
                "two deletes right after opening remove the first two links");
        verify(unsaved());
        dialog.linkedList.currentIndex = 1;
        mouseClick(dialog.deleteButton);
        compare(dialog.linkedList.model, [links[2]]);
        mouseClick(dialog.deleteButton);
        compare(dialog.linkedList.count, 0);
        verify(dialog.helpText.visible, "deleting the last link brings the help back");
        verify(!dialog.deleteButton.enabled);
    }

    // A linked item deleted since: its row is still listed, so the rows stay
    // aligned with the links, and deleting it removes that link.
    function test_linkedDeletedItem() {
        const color = boardsFormHandler.addColor(0, 1);
        boardsFormHandler.selectItem(color, true);
        boardsFormHandler.selectItem(generator, true);
        boardsFormHandler.updateMacroButton(macro);
        boardsFormHandler.unselectItems();
        boardsFormHandler.delColor(color);
        openLinked(macro);
        compare(dialog.linkedList.count, 2);
        dialog.linkedList.currentIndex = 1;
        mouseClick(dialog.deleteButton);
        compare(boardsFormHandler.getItemLinkedList(macro).length, 1);
        compare(dialog.linkedList.model[0], boardsFormHandler.getItemLinkedList(macro)[0]);
    }

    function test_linkedSpeedFader() {
        compare(boardsFormHandler.addBoard(0, 1), 2);
        const fader = boardsFormHandler.addSpeedFader(0, 2);
        boardsFormHandler.selectItem(generator, true);
        boardsFormHandler.updateSpeedFader(fader);
        boardsFormHandler.unselectItems();
        // The master speed is seen in the saved project only.
        const file = boardsFormHandler.getPathProjects() + "Speed.xml";
        const masterSpeed = "<MasterSpeed>" + fader + "</MasterSpeed>";
        verify(boardsFormHandler.saveProject("Speed"));
        verify(testSupport.readFile(file).indexOf(masterSpeed) >= 0);
        openLinked(fader);
        compare(dialog.linkedList.count, 1);
        mouseClick(dialog.deleteButton);
        compare(dialog.linkedList.count, 0);
        compare(boardsFormHandler.getItemLinkedList(fader).length, 0);
        verify(unsaved());
        verify(boardsFormHandler.saveProject("Speed"));
        verify(testSupport.readFile(file).indexOf(masterSpeed) < 0,
               "the button's master speed is cleared");
    }

    // ---- Triggers: Keyboard ----

    function openTriggers(data, board) {
        return openDialog("BoardsTriggers", {
                              "itemData": data, "itemsBoard": board,
                              "saveProject": win.boardsMain.saveProject
                          });
    }

    function test_keyboard_data() {
        return [
            { tag: "switch on without a choice", key: 0, action: "switch", stored: 65 },
            { tag: "letter C", key: 65, action: "C", stored: 67 },
            { tag: "switch off", key: 66, action: "switch", stored: 0 }
        ];
    }

    function test_keyboard(data) {
        boardsFormHandler.setButtonKey(generator, data.key);
        openTriggers(record(generator), buttons);
        compare(dialog.title, "Triggers");
        const page = dialog.keyPage;
        compare(page.keySwitch.checked, data.key !== 0);
        if (data.key !== 0)
            compare(page.keyList.currentText, String.fromCharCode(data.key));
        compare(page.keyList.count, 26);
        if (data.action === "switch") {
            waitForRendering(page.keySwitch);
            mouseClick(page.keySwitch);
        } else {
            page.keyList.currentIndex = 2;
            page.keyList.activated(2);
        }
        compare(record(generator).key, data.stored);
        verify(dialog.modif);
        verify(unsaved());
    }

    function test_keyOutsideLetters() {
        boardsFormHandler.setButtonKey(generator, 49);
        openTriggers(record(generator), buttons);
        verify(dialog.keyPage.keySwitch.checked);
        compare(dialog.keyPage.keyList.currentIndex, -1);
        compare(dialog.keyPage.keyList.currentText, "");
        dialog.keyPage.keyList.currentIndex = 25;
        dialog.keyPage.keyList.activated(25);
        compare(record(generator).key, 90);
    }

    function test_faderKeyboardDisabled() {
        compare(boardsFormHandler.addBoard(0, 1), 2);
        const fader = boardsFormHandler.addDimmerFader(0, 2);
        const data = boardsFormHandler.getFadersList(0, 2)[0];
        compare(data.key, undefined);
        openTriggers(data, { "type": 1, "page": 0, "board": 2 });
        verify(!dialog.keyPage.enabled);
        verify(!dialog.keyTab.enabled);
        boardsFormHandler.addItemMidiOutMessage(fader);
        showTab(2);
        dialog.midiOutPage.reload();
        compare(dialog.midiOutPage.messagesList.count, 1, "its MIDI tabs work");
    }

    // ---- Close ----

    function test_closeReloads_data() {
        return [
            { tag: "key change, buttons board", board: "buttons", change: true, reloads: 1 },
            { tag: "key change, colours board", board: "colors", change: true, reloads: 1 },
            { tag: "no change", board: "buttons", change: false, reloads: 0 },
            { tag: "key change, special item", board: "special", change: true, reloads: 0 }
        ];
    }

    function test_closeReloads(data) {
        let item;
        let board;
        if (data.board === "buttons") {
            item = record(generator);
            board = buttons;
        } else if (data.board === "colors") {
            boardsFormHandler.addColor(0, 1);
            item = boardsFormHandler.getColorsList(0, 1)[0];
            board = colors;
        } else {
            item = boardsFormHandler.getItemData("bpmButton");
            board = { "type": -1 };
        }
        openTriggers(item, board);
        if (data.change) {
            waitForRendering(dialog.keyPage.keySwitch);
            mouseClick(dialog.keyPage.keySwitch);
        }
        mouseClick(dialog.standardButton(Dialog.Close));
        waitClosed(dialog);
        if (data.board !== "special") {
            compare(board.reloads, data.reloads);
            if (data.reloads)
                compare(board.model[0].key, 65, "the board shows the new key");
        } else {
            compare(boardsFormHandler.getItemData("bpmButton").key, 65);
        }
    }

    // ---- Triggers: Midi In ----

    function learn(page, messages) {
        mouseClick(page.learnButton);
        verify(!page.learnButton.enabled);
        verify(win.busyIndicatorPopup.visible);
        verify(testSupport.midiLearning());
        for (const m of messages)
            testSupport.midiIn(m[0], m[1], m[2], m[3], m[4]);
        tryVerify(() => page.learnButton.enabled, 8000);
        verify(!testSupport.midiLearning());
        tryVerify(() => !win.busyIndicatorPopup.visible);
        verify(unsaved());
    }

    function test_midiInLearn_data() {
        return [
            { tag: "note on and note off", messages: [[0, 0, 9, 60, 100], [0, 0, 8, 60, 0]],
                commands: ["Note on", "Note off"] },
            { tag: "release as velocity 0", messages: [[0, 0, 9, 60, 100], [0, 0, 9, 60, 0]],
                commands: ["Note on"] }
        ];
    }

    function test_midiInLearn(data) {
        testSupport.midiIn(1, 2, 11, 7, 127);
        openTriggers(record(generator), buttons);
        showTab(1);
        const page = dialog.midiInPage;
        compare(page.triggersList.count, 0);
        learn(page, data.messages);
        const list = boardsFormHandler.getItemMidiTriggersList(generator);
        compare(list.map(t => t.command).sort(), data.commands.slice().sort(),
                "learning replaces earlier triggers");
        compare(page.triggersList.count, data.commands.length);
        for (const t of list) {
            compare(t.data1, 60);
            compare(t.control, 0);
        }
        win.boardsMain.saveProject.toBeSaved = false;
        learn(page, [[0, 3, 11, 21, 64]]);
        const replaced = boardsFormHandler.getItemMidiTriggersList(generator);
        compare(replaced.length, 1);
        compare(replaced[0].channel, 3);
        compare(replaced[0].command, "Control change");
    }

    function test_midiInControl() {
        openTriggers(record(generator), buttons);
        showTab(1);
        const page = dialog.midiInPage;
        learn(page, [[0, 0, 11, 21, 64]]);
        const row = page.triggersList.itemAtIndex(0);
        verify(row);
        const combo = findChild(row, "controlType");
        compare(combo.currentText, "default");
        compare(combo.count, 8);
        win.boardsMain.saveProject.toBeSaved = false;
        combo.currentIndex = 4;
        combo.activated(4);
        compare(boardsFormHandler.getItemMidiTriggersList(generator)[0].control, 3);
        verify(unsaved());
        mouseClick(page.deleteButton);
        compare(page.triggersList.count, 0);
        compare(boardsFormHandler.getItemMidiTriggersList(generator).length, 0);
    }

    // Nothing caught: after 5 s and the 1 s wait, the lists as they were.
    function test_midiInLearnNothing() {
        appFormHandler.midiStartLearning();
        testSupport.midiIn(0, 4, 9, 60, 100);
        appFormHandler.midiStopLearning();
        boardsFormHandler.setItemLearntMidiTriggers(generator);
        boardsFormHandler.addItemMidiOutMessage(generator);
        const triggers = JSON.stringify(boardsFormHandler.getItemMidiTriggersList(generator));
        const messages = JSON.stringify(boardsFormHandler.getItemMidiOutList(generator));
        openTriggers(record(generator), buttons);
        showTab(1);
        const page = dialog.midiInPage;
        compare(page.triggersList.count, 1);
        mouseClick(page.learnButton);
        const started = Date.now();
        tryVerify(() => page.learnButton.enabled, 9000);
        verify(Date.now() - started >= 5500, "learning ran its 6 s");
        verify(!testSupport.midiLearning());
        compare(JSON.stringify(boardsFormHandler.getItemMidiTriggersList(generator)), triggers);
        compare(JSON.stringify(boardsFormHandler.getItemMidiOutList(generator)), messages);
        compare(page.triggersList.count, 1);
        verify(unsaved(), "the mark is set all the same");
    }

    // The dialog destroyed while learning (another dialog loaded): the
    // learning ends, what it caught is stored, MIDI works again.
    function test_destroyedWhileLearning() {
        openTriggers(record(macro), buttons);
        showTab(1);
        mouseClick(dialog.midiInPage.learnButton);
        testSupport.midiIn(0, 0, 9, 62, 100);
        win.boardsMain.saveProject.toBeSaved = false;
        openLinked(macro);
        verify(!testSupport.midiLearning(), "learning is off");
        tryVerify(() => !win.busyIndicatorPopup.visible);
        verify(unsaved());
        compare(boardsFormHandler.getItemMidiTriggersList(macro).length, 1);
        testSupport.midiIn(0, 0, 9, 62, 100);
        tryVerify(() => record(macro).pressed, 2000, "the next message triggers the item");
        boardsFormHandler.releaseButton(macro, true);
    }

    // ---- Triggers: Midi Out ----

    function test_midiOutLearn() {
        openTriggers(record(generator), buttons);
        showTab(2);
        const page = dialog.midiOutPage;
        learn(page, [[0, 0, 9, 60, 100], [0, 0, 8, 60, 0]]);
        const list = boardsFormHandler.getItemMidiOutList(generator);
        compare(list.length, 1);
        compare(list[0].command, 9);
        compare(list[0].data2On, -1);
        compare(list[0].data2Off, -1);
        const row = page.messagesList.itemAtIndex(0);
        compare(findChild(row, "command").currentText, "Note on");
        compare(findChild(row, "data2On").currentText, "auto");
        compare(findChild(row, "data2Off").currentText, "auto");
    }

    function test_midiOutClone() {
        openTriggers(record(generator), buttons);
        showTab(1);
        learn(dialog.midiInPage, [[0, 0, 8, 60, 0]]);
        showTab(2);
        const page = dialog.midiOutPage;
        mouseClick(page.addButton);
        compare(page.messagesList.count, 1);
        mouseClick(page.cloneButton);
        compare(page.messagesList.count, 0, "a lone Note off leaves no message");
        compare(boardsFormHandler.getItemMidiOutList(generator).length, 0);
    }

    function cell(page, name) {
        const row = page.messagesList.itemAtIndex(0);
        verify(row);
        const combo = findChild(row, name);
        verify(combo, name);
        return combo;
    }

    function choose(combo, index) {
        combo.currentIndex = index;
        combo.activated(index);
    }

    function test_midiOutCells() {
        openTriggers(record(generator), buttons);
        showTab(2);
        const page = dialog.midiOutPage;
        mouseClick(page.addButton);
        verify(unsaved());
        compare(cell(page, "device").currentText, "1");
        compare(cell(page, "channel").currentText, "1");
        compare(cell(page, "command").currentIndex, -1, "no command yet");
        compare(cell(page, "data1").currentText, "0");
        compare(cell(page, "data2On").currentText, "auto");
        const stored = () => boardsFormHandler.getItemMidiOutList(generator)[0];
        choose(cell(page, "command"), 4);
        compare(stored().command, 12, "Program change");
        compare(cell(page, "command").currentText, "Program change");
        choose(cell(page, "command"), 0);
        compare(stored().command, 8, "Note off");
        choose(cell(page, "data2On"), 0);
        compare(stored().data2On, -2, "ignore");
        choose(cell(page, "data2On"), 1);
        compare(stored().data2On, -1, "auto");
        choose(cell(page, "data2Off"), 102);
        compare(stored().data2Off, 100);
        choose(cell(page, "device"), 9);
        compare(stored().device, 9);
        choose(cell(page, "channel"), 15);
        compare(stored().channel, 15);
        choose(cell(page, "data1"), 127);
        compare(stored().data1, 127);
        compare(page.messagesList.count, 1, "a choice does not reload the list");
        mouseClick(page.deleteButton);
        compare(page.messagesList.count, 0);
        compare(boardsFormHandler.getItemMidiOutList(generator).length, 0);
    }

    // Delete first darkens the controller: each message that can be sent
    // goes out with data2 0, then the list is empty. Over a JACK server of
    // the test's own, with App's first MIDI output on the test's port.
    function test_midiOutDeleteSends() {
        midiMonitor = true;
        if (!testSupport.startMidiMonitor())
            skip("no JACK MIDI here");
        testSupport.writeParam("Midi", "MIDIOUTDEVICE_0", "Test Monitor:in");
        appFormHandler.initMidi();
        // Note on, note off, control change, program change, pitch wheel.
        const messages = [[9, 60], [8, 61], [11, 7], [12, 3], [14, 0]];
        messages.forEach((m, i) => {
                             boardsFormHandler.addItemMidiOutMessage(generator);
                             boardsFormHandler.setItemMidiOutChannel(generator, i, 2);
                             boardsFormHandler.setItemMidiOutCommand(generator, i, m[0]);
                             boardsFormHandler.setItemMidiOutData1(generator, i, m[1]);
                             boardsFormHandler.setItemMidiOutData2Off(generator, i, 99);
                         });
        openTriggers(record(generator), buttons);
        showTab(2);
        const page = dialog.midiOutPage;
        compare(page.messagesList.count, 5);
        mouseClick(page.deleteButton);
        compare(page.messagesList.count, 0);
        tryVerify(() => testSupport.midiMonitored().length >= 3, 10000);
        wait(200);
        compare(testSupport.midiMonitored(), [[0x92, 60, 0], [0xB2, 7, 0], [0xC2, 3, 0]]);
    }
}
