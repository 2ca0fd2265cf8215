import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// The profile dialog's Properties and Stagescope pages in the real main
// window, over the real model editor handler.
MainWindowCase {
    id: testCase

    name: "Profile"

    property var screen: null

    function setUp() {
        if (!win) {
            start({ "tab": 2, "menu": 2 });
            screen = win.fixturesMain;
        }
    }

    function tearDown() {
        const dialog = win.dialogFormLoader.item;
        if (dialog && dialog.visible) {
            dialog.modif = false;
            dialog.close();
            waitClosed(dialog);
        }
        win.dialogFormLoader.source = "";
        for (const module of modules)
            appFormHandler.setStream3D(module, false);
    }

    function cleanupTestCase() {
        testSupport.leaveVisualiser();
        stop();
        testSupport.clearSettings();
    }

    // A model "Lamp" of the given channels, with a View element when given.
    function lampText(channels, view) {
        let text = Show.modelText(channels);
        if (view)
            text = text.replace("<Mode name=\"Standard\">", "<Mode name=\"Standard\"><View>"
                                + view + "</View>");
        return text;
    }

    function load(channels, view) {
        testSupport.removeAll(testSupport.showPath() + "fixtures/");
        Show.writeModels(testSupport);
        verify(testSupport.makeFile(testSupport.showPath() + "fixtures/Lamp.xml",
                                    lampText(channels || 1, view)));
        verify(Show.writePatch(testSupport, [{ "name": "Other", "address": 1, "model": "Dim4" },
                                             { "name": "Lamp", "address": 10, "model": "Lamp" }]));
        screen.init();
        screen.setCurrentRow(1, true);
    }

    function lampFile() {
        return testSupport.readFile(testSupport.showPath() + "fixtures/Lamp.xml");
    }

    function open() {
        screen.editProfile();
        const dialog = win.dialogFormLoader.item;
        verify(dialog);
        waitOpened(dialog);
        return dialog;
    }

    function closeDialog(dialog) {
        mouseClick(dialog.standardButton(Dialog.Close));
        waitClosed(dialog);
    }

    function clickType(dialog, index) {
        const list = dialog.fixturesProperties.type;
        dialog.form.tabBar.currentIndex = 1;
        const view = dialog.form.swipeView;
        tryVerify(() => !view.contentItem.moving && view.contentItem.contentX === view.width);
        const row = list.itemAtIndex(index);
        verify(row);
        waitForRendering(row);
        // The lower rows lie past the test window's edge: they are clicked
        // through their signal.
        if (index <= 2)
            mouseClick(row, row.width - 20, row.height / 2);
        else
            row.clicked();
    }

    function fields(dialog) {
        const s = dialog.fixturesStagescope;
        return [s.power.currentText, s.angleBeam.text, s.angleBeamZoom.text, s.anglePan.text,
                s.angleTilt.text, String(s.colour.value)];
    }

    function test_opening() {
        load(1, "<Type>VIEW_TYPE_HEAD</Type><AnglePan>400</AnglePan>");
        const before = lampFile();
        const dialog = open();
        compare(dialog.title, "\"Lamp\" - \"Standard\" profile");
        compare(dialog.fixturesProperties.type.currentIndex, 1);
        compare(dialog.fixturesStagescope.anglePan.text, "400");
        verify(!dialog.modif, "opening marks nothing");
        closeDialog(dialog);
        compare(lampFile(), before, "nothing is written");
    }

    function test_sameTypeCountsAndSaves() {
        load(1, "<Type>VIEW_TYPE_HEAD</Type>");
        verify(testSupport.greetVisualiser());
        tryVerify(() => appFormHandler.stagescopeConnected);
        appFormHandler.setStream3D("Fixtures", true);
        testSupport.visualiserReceived();
        const dialog = open();
        clickType(dialog, 1);
        verify(dialog.modif);
        closeDialog(dialog);
        verify(lampFile().indexOf("modified=\"TRUE\"") > 0, lampFile());
        compare(screen.fixturesList.currentIndex, 1);
        tryVerify(() => testSupport.visualiserReceived().indexOf("RELOAD_FIXTURES") >= 0, 5000);
    }

    function test_defaults_data() {
        return [
            { "tag": "wash", "type": 2, "channels": 1,
              "fields": ["250W", "24", "24", "540", "270"], "colourShown": false },
            { "tag": "scanner", "type": 3, "channels": 1,
              "fields": ["250W", "24", "24", "120", "90"], "colourShown": false },
            { "tag": "moving bar", "type": 6, "channels": 1,
              "fields": ["250W", "24", "24", "360", "180", "#ffffff"], "colourShown": true },
            { "tag": "parcan rgb", "type": 4, "channels": ["red", "green", "blue"],
              "fields": ["250W", "24", "24", "7", "8", "#ffffff"], "colourShown": false },
            { "tag": "parcan dimmer", "type": 4, "channels": 1,
              "fields": ["250W", "24", "24", "7", "8", "#ffffff"], "colourShown": true },
            { "tag": "nothing", "type": 0, "channels": 1,
              "fields": ["250W", "24", "24", "7", "8"], "tab": false }
        ];
    }

    function test_defaults(data) {
        load(data.channels, "<Type>VIEW_TYPE_HEAD</Type><Power>VIEW_POWER_1</Power>"
             + "<AngleBeam>5</AngleBeam><AnglePan>7</AnglePan><AngleTilt>8</AngleTilt>"
             + "<Color>#ff0000</Color>");
        const dialog = open();
        const s = dialog.fixturesStagescope;
        clickType(dialog, data.type);
        compare(fields(dialog).slice(0, data.fields.length), data.fields);
        compare(dialog.form.stagescopeTab.enabled, data.tab !== false);
        if (data.type === 0) {
            verify(s.anglePan.visible, "rows unchanged");
            verify(!s.colour.visible);
        } else {
            compare(s.colour.visible, data.colourShown);
            compare(s.colourLabel.visible, data.colourShown);
        }
        const stored = fixturesFormHandler.getModelData();
        compare(stored.viewType, data.type);
        compare(stored.viewPower, 2);
        compare(stored.viewAngleBeam, 24);
        compare(String(stored.viewAnglePan), data.fields[3]);
        if (data.fields[5])
            compare(String(stored.viewColor), data.fields[5]);
    }

    function test_savedModeKeepsValues() {
        load(1, "<Type>VIEW_TYPE_HEAD</Type><AnglePan>7</AnglePan>");
        let dialog = open();
        clickType(dialog, 1);
        dialog.fixturesStagescope.anglePan.text = "33";
        dialog.fixturesStagescope.anglePan.editingFinished();
        closeDialog(dialog);
        dialog = open();
        clickType(dialog, 2);
        compare(dialog.fixturesStagescope.anglePan.text, "33");
        compare(fixturesFormHandler.getModelData().viewAnglePan, 33);
        compare(fixturesFormHandler.getModelData().viewType, 2);
    }

    function test_rows_data() {
        return [
            { "type": 1, "pan": true, "dimmer": true, "colour": false },
            { "type": 2, "pan": true, "dimmer": true, "colour": false },
            { "type": 3, "pan": true, "dimmer": true, "colour": false },
            { "type": 4, "pan": false, "dimmer": false, "colour": true },
            { "type": 5, "pan": false, "dimmer": false, "colour": true },
            { "type": 6, "pan": true, "dimmer": false, "colour": true }
        ].map(row => Object.assign(row, { "tag": "type " + row.type }));
    }

    function test_rows(data) {
        load(1, "<Type>" + fixturesFormHandler.getModelTypeImageSource(data.type)
             .replace(/.*\//, "") + "</Type>");
        const dialog = open();
        const s = dialog.fixturesStagescope;
        verify(dialog.form.stagescopeTab.enabled);
        verify(s.power.visible && s.angleBeam.visible && s.angleBeamZoom.visible);
        for (const item of [s.anglePan, s.anglePanLabel, s.angleTilt, s.reversePan, s.reverseTilt])
            compare(item.visible, data.pan);
        for (const item of [s.reverseDimmer, s.reverseIrisLabel, s.reverseIris])
            compare(item.visible, data.dimmer);
        compare(s.colour.visible, data.colour);
    }

    function test_storedOtherTypes() {
        load(1, "<Type>VIEW_TYPE_COLOR_TUBE</Type>");
        const dialog = open();
        compare(dialog.fixturesProperties.type.currentIndex, -1);
        verify(!dialog.form.stagescopeTab.enabled);
        closeDialog(dialog);
        compare(fixturesFormHandler.getModelData().viewType, 8);
    }

    function test_changesMark_data() {
        return [
            { "tag": "switch", "act": s => { s.reversePan.toggle(); s.reversePan.toggled(); } },
            { "tag": "field", "act": s => { s.angleBeam.text = "12"; s.angleBeam.editingFinished(); } },
            { "tag": "power", "act": s => { s.power.currentIndex = 5; s.power.activated(5); } }
        ];
    }

    function test_changesMark(data) {
        load(1, "<Type>VIEW_TYPE_HEAD</Type>");
        const dialog = open();
        data.act(dialog.fixturesStagescope);
        verify(dialog.modif);
    }

    function test_powerWrittenAndShown() {
        load(1, "<Type>VIEW_TYPE_HEAD</Type>");
        let dialog = open();
        const s = dialog.fixturesStagescope;
        s.power.currentIndex = 5;
        s.power.activated(5);
        closeDialog(dialog);
        verify(lampFile().indexOf("VIEW_POWER_6") > 0);
        dialog = open();
        compare(dialog.fixturesStagescope.power.currentText, "1200W");
    }

    function test_headToParcanKeepsPan() {
        load(1, "<Type>VIEW_TYPE_HEAD</Type><AnglePan>99</AnglePan>");
        let dialog = open();
        clickType(dialog, 1);
        closeDialog(dialog);
        dialog = open();
        const s = dialog.fixturesStagescope;
        s.anglePan.text = "99";
        s.anglePan.editingFinished();
        clickType(dialog, 4);
        verify(!s.anglePan.visible);
        clickType(dialog, 1);
        verify(s.anglePan.visible);
        compare(s.anglePan.text, "99");
        compare(fixturesFormHandler.getModelData().viewAnglePan, 99);
    }

    function test_windowCloseSavesTheOpenProfile_data() {
        return [
            { "tag": "a channel added", "edit": "channel",
              "stored": text => text.split("<Channel ").length - 1 === 2 },
            { "tag": "a beam angle typed without Return", "edit": "angle",
              "stored": text => text.indexOf("<AngleBeam>25</AngleBeam>") >= 0 }
        ];
    }

    // The window closed while the profile is open: what the profile holds
    // reaches the model file before the program ends.
    function test_windowCloseSavesTheOpenProfile(data) {
        load(1, "<Type>VIEW_TYPE_HEAD</Type><AngleBeam>10</AngleBeam>");
        const dialog = open();
        if (data.edit === "channel") {
            mouseClick(dialog.fixturesChannels.addChannel);
        } else {
            dialog.form.tabBar.currentIndex = 2;
            const view = dialog.form.swipeView;
            tryVerify(() => !view.contentItem.moving && view.contentItem.contentX === 2 * view.width);
            const field = dialog.fixturesStagescope.angleBeam;
            field.forceActiveFocus();
            field.selectAll();
            keyClick(Qt.Key_2);
            keyClick(Qt.Key_5);
            verify(field.activeFocus);
        }
        verify(!data.stored(lampFile()), "nothing stored before the close");
        win.close();
        verify(!win.visible, "nothing held the close");
        verify(data.stored(lampFile()), lampFile());
        // The next tests start from a fresh window.
        stop();
        setUp();
    }

    function test_angleRange() {
        load(1, "<Type>VIEW_TYPE_HEAD</Type><AngleBeam>10</AngleBeam>");
        const dialog = open();
        const s = dialog.fixturesStagescope;
        s.angleBeam.text = "40000";
        s.angleBeam.editingFinished();
        compare(fixturesFormHandler.getModelData().viewAngleBeam, 10);
        s.angleBeam.text = "-32768";
        s.angleBeam.editingFinished();
        compare(fixturesFormHandler.getModelData().viewAngleBeam, -32768);
    }

    function test_colourDialog() {
        load(1, "<Type>VIEW_TYPE_PARCAN</Type><Color>#ff0000</Color>");
        const dialog = open();
        const s = dialog.fixturesStagescope;
        verify(s.colour.visible);
        s.colourChosen("#00ff00");
        compare(String(fixturesFormHandler.getModelData().viewColor), "#00ff00");
        verify(dialog.modif);
        compare(s.colorDialog.title, "Please choose a color for the beam");
    }

    function test_pictures() {
        load(1, "<Type>VIEW_TYPE_HEAD</Type>");
        const dialog = open();
        const p = dialog.fixturesProperties;
        const folder = testSupport.makeScratchFolder() + "/";
        const picture = Qt.createQmlObject("import QtQuick; Rectangle { width: 1024; height: 768; color: 'red' }",
                                           testCase);
        const grab = { "done": false };
        picture.grabToImage(result => {
            result.saveToFile(folder + "big.png");
            grab.done = true;
        });
        tryVerify(() => grab.done);
        picture.destroy();
        p.imageChosen("file://" + folder + "big.png", "file://" + folder.replace(/\/$/, ""));
        compare(win.settings.lastImagePath, "file://" + folder.replace(/\/$/, ""));
        verify(dialog.modif);
        const stored = testSupport.showPath() + "fixtures/Lamp.png";
        verify(testSupport.exists(stored));
        const image = Qt.createQmlObject("import QtQuick; Image { cache: false }", testCase);
        image.source = "file://" + stored;
        tryVerify(() => image.status === Image.Ready);
        compare(image.sourceSize.width, 512);
        compare(image.sourceSize.height, 384);
        image.destroy();

        // A missing source keeps the old picture and says so.
        p.imageChosen("file://" + folder + "missing.png", "file://" + folder);
        verify(testSupport.exists(stored));
        compare(String(p.thumbnail.source), fixturesFormHandler.getModelData().imageSource);
        tryCompare(p.messageNotPicture, "opened", true);
        p.messageNotPicture.close();
        tryCompare(p.messageNotPicture, "visible", false);

        // Without a bank picture, reset shows the type's icon.
        p.resetToBank();
        compare(String(p.thumbnail.source), fixturesFormHandler.getModelTypeImageSource(1));
        verify(!testSupport.exists(stored));
    }

    function svgText(colour) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                + "<rect width=\"16\" height=\"16\" fill=\"" + colour + "\"/></svg>";
    }

    // The file chosen for the model's picture: pictures are taken and shown,
    // anything else changes nothing and the screen says so.
    function test_choosePicture_data() {
        return [{ "tag": "PNG", "name": "pic.png", "make": "PNG", "stored": "Lamp.png" },
                { "tag": "SVG", "name": "pic.svg", "make": "svg", "stored": "Lamp.svg" },
                { "tag": "JPEG", "name": "pic.jpg", "make": "JPEG", "stored": "Lamp.jpg" },
                { "tag": "large PNG", "name": "big.png", "make": "large", "stored": "Lamp.png" },
                { "tag": "WAV", "name": "a.wav", "make": "wav", "stored": "" },
                { "tag": "empty file", "name": "empty.png", "make": "empty", "stored": "" },
                { "tag": "text named x.png", "name": "x.png", "make": "text", "stored": "" },
                { "tag": "PNG whose header is whole and body broken", "name": "broken.png",
                  "make": "broken PNG", "stored": "" },
                { "tag": "a folder where the picture is written", "name": "pic.jpg",
                  "make": "JPEG", "stored": "", "inTheWay": "Lamp.jpg" },
                { "tag": "name with #, % and colon", "name": "a #1: 100%.png", "make": "PNG",
                  "stored": "Lamp.png" }];
    }

    function test_choosePicture(data) {
        load(1, "<Type>VIEW_TYPE_HEAD</Type>");
        const models = testSupport.showPath() + "fixtures/";
        // The model's pictures before: a PNG and an SVG.
        verify(testSupport.makePicture(models + "Lamp.png", 20, 20, "PNG"));
        verify(testSupport.makeFile(models + "Lamp.svg", svgText("blue")));
        const before = [testSupport.fileDigest(models + "Lamp.png"),
                        testSupport.fileDigest(models + "Lamp.svg")];
        const dialog = open();
        const p = dialog.fixturesProperties;
        compare(p.fileDialog.nameFilters.length, 2);
        verify(/^Pictures \(\*\.png .*\*\.svg .*\*\.jpg/.test(p.fileDialog.nameFilters[0]));
        compare(p.fileDialog.nameFilters[1], "All files (*)");

        // A folder standing where the picture must be written: the write
        // fails, whoever runs the test.
        if (data.inTheWay)
            verify(testSupport.makeFolder(models + data.inTheWay));
        const folder = testSupport.makeScratchFolder();
        const file = folder + data.name;
        if (data.make === "PNG" || data.make === "JPEG" || data.make === "broken PNG")
            verify(testSupport.makePicture(file, 30, 20, data.make));
        else if (data.make === "large")
            verify(testSupport.makePicture(file, 1024, 768, "PNG"));
        else if (data.make === "svg")
            verify(testSupport.makeFile(file, svgText("red")));
        else if (data.make === "wav")
            verify(testSupport.makeSilentWav(file, 100));
        else
            verify(testSupport.makeFile(file, data.make === "text" ? "not a picture\n" : ""));
        // As the dialog gives it: every part of the path escaped.
        p.imageChosen("file://" + file.split("/").map(encodeURIComponent).join("/"),
                      "file://" + folder);

        const pictures = testSupport.entriesOf(models).filter(name => name.startsWith("Lamp.") && name !== data.inTheWay);
        if (data.stored === "") {
            // What failed is told: a file that is none, or a write.
            const message = data.inTheWay ? p.messageNotStored : p.messageNotPicture;
            tryCompare(message, "opened", true);
            compare(message.title, "Bad image file");
            compare(message.text, data.inTheWay ? "The picture could not be stored in the show: nothing was changed." : "The chosen file is not a picture: nothing was changed.");
            verify(!(data.inTheWay ? p.messageNotPicture : p.messageNotStored).opened);
            compare(pictures, ["Lamp.png", "Lamp.svg", "Lamp.xml"]);
            compare([testSupport.fileDigest(models + "Lamp.png"),
                     testSupport.fileDigest(models + "Lamp.svg")], before);
            message.close();
            tryCompare(message, "visible", false);
            if (data.inTheWay)
                verify(testSupport.removeAll(models + data.inTheWay));
        } else {
            verify(!p.messageNotPicture.visible);
            compare(pictures, [data.stored, "Lamp.xml"]);
            if (data.make === "large") {
                const image = Qt.createQmlObject("import QtQuick; Image { cache: false }", testCase);
                image.source = "file://" + models + data.stored;
                tryVerify(() => image.status === Image.Ready);
                compare([image.sourceSize.width, image.sourceSize.height], [512, 384]);
                image.destroy();
            } else {
                compare(testSupport.fileDigest(models + data.stored), testSupport.fileDigest(file));
            }
        }
        // The thumbnail shows the model's picture as stored.
        compare(String(p.thumbnail.source), fixturesFormHandler.getModelData().imageSource);
        verify(decodeURIComponent(String(p.thumbnail.source)).endsWith("/" + pictures[0]));
        tryCompare(p.thumbnail, "status", Image.Ready);
    }

    // A model whose name holds a dot shows its picture in the properties.
    function test_modelNamesWithADot_data() {
        return [{ "tag": "Spot 1.5", "model": "Spot 1.5", "picture": "Spot 1.5.png" },
                { "tag": "Wash.v2", "model": "Wash.v2", "picture": "Wash.v2.svg" }];
    }

    function test_modelNamesWithADot(data) {
        const models = testSupport.showPath() + "fixtures/";
        testSupport.removeAll(models);
        Show.writeModels(testSupport);
        verify(testSupport.makeFile(models + data.model + ".xml", Show.modelText(1)));
        if (data.picture.endsWith(".svg"))
            verify(testSupport.makeFile(models + data.picture, svgText("orange")));
        else
            verify(testSupport.makePicture(models + data.picture, 32, 32, "PNG"));
        verify(Show.writePatch(testSupport, [{ "name": "Other", "address": 1, "model": "Dim4" },
                                             { "name": "Dotted", "address": 10,
                                               "model": data.model }]));
        screen.init();
        screen.setCurrentRow(1, true);
        const dialog = open();
        const thumbnail = dialog.fixturesProperties.thumbnail;
        verify(decodeURIComponent(String(thumbnail.source)).endsWith("/" + data.picture),
               String(thumbnail.source));
        tryCompare(thumbnail, "status", Image.Ready);
        verify(thumbnail.paintedWidth > 0);
    }
}
