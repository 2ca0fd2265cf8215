import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "../PatchShow.js" as Show

// Pictures of the model chooser, the bank dialog and the profile dialog,
// written to <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsModels"

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function load(view) {
        testSupport.removeAll(testSupport.showPath() + "fixtures/");
        Show.writeModels(testSupport);
        testSupport.makeFile(testSupport.showPath() + "fixtures/Lamp.xml",
                             Show.modelText(1).replace("<Mode name=\"Standard\">",
                                                       "<Mode name=\"Standard\"><View>" + view
                                                       + "</View>"));
        verify(Show.writePatch(testSupport, [{ "name": "Spot", "address": 1, "model": "Head" },
                                             { "name": "Lamp", "address": 10, "model": "Lamp" }]));
        win.fixturesMain.init();
    }

    function test_chooser() {
        start({ "tab": 2, "menu": 2 });
        load("<Type>VIEW_TYPE_HEAD</Type>");
        const chooser = win.fixturesMain.fixturesFromShow;
        win.fixturesMain.openModelChooser();
        waitOpened(chooser);
        fixturesFormHandler.addMode("Head", "Extended");
        chooser.fillModesList("Standard");
        const row = chooser.modesList.itemAtIndex(0);
        waitForRendering(row);
        mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton);
        tryVerify(() => chooser.modeMenu.opened);
        save("Models_ChooserModeMenu");
        chooser.modeMenu.close();
        chooser.fixturesFromBank.open();
        waitOpened(chooser.fixturesFromBank);
        const form = chooser.fixturesFromBank.form;
        form.brand.currentIndex = form.brand.model.indexOf("Kestrel Stage");
        form.model.currentIndex = 1;
        save("Models_Bank");
        chooser.fixturesFromBank.close();
        waitClosed(chooser.fixturesFromBank);
        // "Add external" of a model whose file cannot be written: a folder
        // stands where it goes.
        const folder = testSupport.makeScratchFolder();
        verify(testSupport.makeFile(folder + "Beam.xml", Show.modelText(2)));
        verify(testSupport.makeFolder(testSupport.showPath() + "fixtures/Beam.xml"));
        chooser.importExternal("file://" + folder + "Beam.xml");
        waitOpened(chooser.messageError);
        save("Models_ChooserExternalNotStored");
        chooser.messageError.close();
        waitClosed(chooser.messageError);
        testSupport.removeAll(testSupport.showPath() + "fixtures/Beam.xml");
    }

    function profile(view, page, screen) {
        start({ "tab": 2, "menu": 2 });
        load(view);
        win.fixturesMain.setCurrentRow(1, true);
        win.fixturesMain.editProfile();
        const dialog = win.dialogFormLoader.item;
        waitOpened(dialog);
        dialog.form.tabBar.currentIndex = page;
        const swipe = dialog.form.swipeView;
        tryVerify(() => !swipe.contentItem.moving
                  && swipe.contentItem.contentX === page * swipe.width);
        wait(500);
        save(screen);
    }

    function test_properties() {
        profile("<Type>VIEW_TYPE_HEAD_WASH</Type>", 1, "Models_ProfileProperties");
        // The lower rows of the type list.
        const flick = win.dialogFormLoader.item.fixturesProperties.contentItem;
        flick.contentY = flick.contentHeight - flick.height;
        save("Models_ProfilePropertiesLower");
    }

    // A model whose name holds a dot, with its picture, and then a sound
    // chosen as its picture: the message over the Properties page.
    function test_propertiesNotAPicture() {
        start({ "tab": 2, "menu": 2 });
        const models = testSupport.showPath() + "fixtures/";
        testSupport.removeAll(models);
        Show.writeModels(testSupport);
        testSupport.makeFile(models + "Spot 1.5.xml",
                             Show.modelText(1).replace("<Mode name=\"Standard\">",
                                                       "<Mode name=\"Standard\"><View><Type>"
                                                       + "VIEW_TYPE_HEAD</Type></View>"));
        testSupport.makeFile(models + "Spot 1.5.svg",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                             + "<rect x=\"22\" y=\"40\" width=\"20\" height=\"20\" fill=\"#555\"/>"
                             + "<circle cx=\"32\" cy=\"26\" r=\"20\" fill=\"#e0a020\"/></svg>");
        verify(Show.writePatch(testSupport, [{ "name": "Spot", "address": 1, "model": "Head" },
                                             { "name": "Spot 1.5", "address": 10,
                                               "model": "Spot 1.5" }]));
        win.fixturesMain.init();
        win.fixturesMain.setCurrentRow(1, true);
        win.fixturesMain.editProfile();
        const dialog = win.dialogFormLoader.item;
        waitOpened(dialog);
        dialog.form.tabBar.currentIndex = 1;
        const swipe = dialog.form.swipeView;
        tryVerify(() => !swipe.contentItem.moving && swipe.contentItem.contentX === swipe.width);
        const properties = dialog.fixturesProperties;
        tryCompare(properties.thumbnail, "status", Image.Ready);
        save("Models_ProfilePropertiesDottedName");
        const folder = testSupport.makeScratchFolder();
        verify(testSupport.makeSilentWav(folder + "a.wav", 100));
        properties.imageChosen("file://" + folder + "a.wav", "file://" + folder);
        waitOpened(properties.messageNotPicture);
        save("Models_ProfilePropertiesNotAPicture");
        properties.messageNotPicture.close();
        waitClosed(properties.messageNotPicture);
        // A picture that cannot be written: a folder stands where it goes.
        verify(testSupport.makePicture(folder + "b.jpg", 40, 30, "JPEG"));
        verify(testSupport.makeFolder(models + "Spot 1.5.jpg"));
        properties.imageChosen("file://" + folder + "b.jpg", "file://" + folder);
        waitOpened(properties.messageNotStored);
        save("Models_ProfilePropertiesNotStored");
        properties.messageNotStored.close();
        waitClosed(properties.messageNotStored);
        testSupport.removeAll(models + "Spot 1.5.jpg");
    }

    function test_stagescopeHead() {
        profile("<Type>VIEW_TYPE_HEAD</Type><Power>VIEW_POWER_4</Power><AngleBeam>18</AngleBeam>"
                + "<AngleBeamZoom>40</AngleBeamZoom><AnglePan>540</AnglePan>"
                + "<AngleTilt>270</AngleTilt><ReverseTilt>TRUE</ReverseTilt>", 2,
                "Models_ProfileStagescopeHead");
    }

    function test_stagescopeParcan() {
        profile("<Type>VIEW_TYPE_PARCAN</Type><Power>VIEW_POWER_2</Power><AngleBeam>30</AngleBeam>"
                + "<AngleBeamZoom>30</AngleBeamZoom><Color>#ffa040</Color>", 2,
                "Models_ProfileStagescopeParcan");
    }
}
