import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "../PatchShow.js" as Show

// Pictures of the 2D plan and the groups screen, written to
// <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsPlan"

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function prepare() {
        start({ "tab": 3, "menu": 3 });
        Show.writeModels(testSupport);
        const fixtures = [];
        for (let i = 0; i < 8; ++i)
            fixtures.push({ "name": "Par " + (i + 1), "address": i * 4 + 1, "model": "Dim4" });
        verify(Show.writePatch(testSupport, fixtures));
        win.fixturesMain.init();
        win.twoDView.init();
        // Two rows of four, as on a stage: back above, front below.
        for (let i = 0; i < 8; ++i)
            twoDViewFormHandler.setFixturePosition(String(101 + i), 200 + (i % 4) * 280,
                                                   i < 4 ? 500 : 200);
        win.twoDView.refreshFixtures();
        win.groupsMain.init();
        win.settings.twoDView_sizeDivider = 1.5;
        win.twoDView.backgroundImage.source = "qrc:/GFX/Corvalux.png";
        groupsFormHandler.addGroup("Front");
        groupsFormHandler.addGroup("Back");
        win.groupsMain.refill();
        win.groupsMain.selectRow("Front");
        tryCompare(win.twoDViewPopup, "opened", true);
        win.twoDView.selectFixture("103", true);
        win.twoDView.selectFixture("101", true);
        win.twoDView.selectFixture("106", true);
        win.twoDView.updateFixtureSelection();
    }

    // Fixtures of models whose names hold a dot, with their pictures.
    function test_modelPictures() {
        start({ "tab": 3, "menu": 3 });
        const models = testSupport.showPath() + "fixtures/";
        Show.writeModels(testSupport);
        testSupport.makeFile(models + "Spot 1.5.xml", Show.modelText(1));
        testSupport.makeFile(models + "Wash.v2.xml", Show.modelText(1));
        testSupport.makeFile(models + "Spot 1.5.svg",
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                             + "<rect x=\"22\" y=\"40\" width=\"20\" height=\"20\" fill=\"#555\"/>"
                             + "<circle cx=\"32\" cy=\"26\" r=\"20\" fill=\"#e0a020\"/></svg>");
        verify(testSupport.makePicture(models + "Wash.v2.png", 64, 64, "PNG"));
        verify(Show.writePatch(testSupport,
                               [{ "name": "Spot 1.5 left", "address": 1, "model": "Spot 1.5" },
                                { "name": "Wash.v2", "address": 10, "model": "Wash.v2" },
                                { "name": "Spot 1.5 right", "address": 20, "model": "Spot 1.5" }]));
        win.fixturesMain.init();
        win.twoDView.init();
        for (let i = 0; i < 3; ++i)
            twoDViewFormHandler.setFixturePosition(String(101 + i), 300 + i * 300, 300);
        win.twoDView.refreshFixtures();
        tryCompare(win.twoDViewPopup, "opened", true);
        save("Plan_ModelPictures");
        // A sound chosen as the background: the message over the plan.
        const folder = testSupport.makeScratchFolder();
        verify(testSupport.makeSilentWav(folder + "a.wav", 100));
        win.twoDView.chooseBackground("file://" + folder + "a.wav");
        waitOpened(win.twoDView.messageNotPicture);
        save("Plan_BackgroundNotAPicture");
        win.twoDView.messageNotPicture.close();
        waitClosed(win.twoDView.messageNotPicture);
        // A picture whose copy cannot be written: a folder stands where it
        // goes.
        verify(testSupport.makePicture(folder + "b.jpg", 40, 30, "JPEG"));
        verify(testSupport.makeFolder(testSupport.showPath() + "2dview_background.jpg"));
        win.twoDView.chooseBackground("file://" + folder + "b.jpg");
        waitOpened(win.twoDView.messageNotStored);
        save("Plan_BackgroundNotStored");
        win.twoDView.messageNotStored.close();
        waitClosed(win.twoDView.messageNotStored);
        testSupport.removeAll(testSupport.showPath() + "2dview_background.jpg");
        for (const name of ["Spot 1.5.xml", "Spot 1.5.svg", "Wash.v2.xml", "Wash.v2.png"])
            testSupport.removeAll(models + name);
    }

    function test_groups() {
        prepare();
        save("Groups_PlanSaveRed");
    }

    function test_menu() {
        prepare();
        win.twoDView.openMenu(200, 150);
        tryCompare(win.twoDView.clickMenu, "opened", true);
        save("Plan_Menu");
    }
}
