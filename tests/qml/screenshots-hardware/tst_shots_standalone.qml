import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the stand-alone screen over the stand-in maker's library (one
// interface of each model), and of an upload over the internal driver and
// the simulated network interface, written to
// <CORVALUX_SCREENSHOTS>/<screen>.png.
MainWindowCase {
    id: testCase

    name: "ShotsStandAlone"

    readonly property bool driver: simulatedInterface !== null
    property var page: null

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        mouseMove(win.contentItem, win.contentItem.width - 1, win.contentItem.height - 1);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function setUp() {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        if (appFormHandler.getInterfacesCount() === 0)
            skip("the stand-alone pictures need the stand-in interfaces");
        testSupport.removeAll(testSupport.showPath() + "standalone");
        if (driver)
            return;
        const ini = "[interface1_button1]\nZone=1\nName=Opening\nScene=intro\nAutoStart=true\n"
                + "[interface1_button2]\nZone=1\nName=Verse\n"
                + "[interface1_button3]\nZone=2\nName=Chorus\nScene=songs/chorus\n"
                + "[interface1_button4]\nZone=3\n[interface1_button5]\nZone=4\n"
                + "[interface2_dimmer1]\nEnabled=true\nName=Front\n"
                + "[interface2_speed1]\nEnabled=true\n"
                + "[interface2_color2]\nEnabled=true\nName=Back wash\n"
                + "[interface2_spot1]\nEnabled=true\nName=Lead\n";
        verify(testSupport.makeFile(testSupport.showPath() + "standalone/standalone.ini", ini));
        start({ "tab": 7, "menu": 7 });
        page = win.standAloneMain;
        page.init();
    }

    function libraryOnly() {
        if (driver)
            skip("pictures over the stand-in library");
    }

    function writeIni(text) {
        verify(testSupport.makeFile(testSupport.showPath() + "standalone/standalone.ini", text));
    }

    function closeMessage(dialog) {
        waitOpened(dialog, 10000);
        mouseClick(dialog.standardButton(Dialog.Ok));
        waitClosed(dialog);
    }

    // An upload under way (the busy indicator), its result; then one that
    // names a button whose project is gone and is refused.
    function test_upload() {
        if (!driver)
            skip("pictures over the internal driver");
        const projects = generatorFormHandler.getPathProjects();
        verify(testSupport.makeFile(projects + "shots/intro.xml", "<project/>"));
        writeIni("[interface1_button1]\nZone=1\nName=Opening\nScene=shots/intro\n"
                 + "[interface1_button2]\nZone=2\nName=Chorus\nScene=shots/intro\n");
        start({ "tab": 7, "menu": 7 });
        page = win.standAloneMain;
        page.init();
        simulatedInterface.setAcknowledgeDelay(300);
        mouseClick(page.uploadButton);
        save("StandAlone_Uploading");
        verify(page.busy);
        waitOpened(page.messageUpload, 10000);
        save("StandAlone_Uploaded");
        closeMessage(page.messageUpload);
        simulatedInterface.setAcknowledgeDelay(0);

        let ini = "";
        for (let j = 1; j <= 16; ++j)
            ini += "[interface1_button" + j + "]\nZone=1\n"
                    + (j <= 5 || j === 16 ? "Scene=shots/intro\n" : "");
        ini += "[interface1_button3]\nZone=1\nName=Bridge\nScene=shots/bridge\n";
        ini += "[interface1_button6]\nZone=1\nName=Ballad\nScene=shots/ballad\n";
        ini += "[interface1_button16]\nZone=1\nName=Finale\nScene=shots/intro\n";
        writeIni(ini);
        page.init();
        ignoreWarning(/^StandAloneForm::uploadData : refused, /);
        mouseClick(page.uploadButton);
        waitOpened(page.messageUploadNotice, 10000);
        save("StandAlone_UploadNotice");
        closeMessage(page.messageUploadNotice);
        waitOpened(page.messageUpload, 10000);
        save("StandAlone_UploadRefused");
        closeMessage(page.messageUpload);
        testSupport.clearProblems();
        testSupport.removeAll(projects + "shots");
    }

    function test_buttons() {
        libraryOnly();
        page.buttonsList.currentIndex = 2;
        save("StandAlone_Buttons");
        mouseClick(page.interfacesList);
        waitOpened(page.interfacesList.popup);
        save("StandAlone_Interfaces");
        page.interfacesList.popup.close();
    }

    function test_functions() {
        libraryOnly();
        page.interfacesList.currentIndex = 1;
        mouseClick(page.functionsTab);
        save("StandAlone_Functions");
    }

    // Adds a patch fixture of the bank's moving head; returns its id.
    function addSpot(name) {
        const model = "Kestrel Spot 150";
        fixturesFormHandler.addFixture(name);
        const list = fixturesFormHandler.getFixturesList();
        fixturesFormHandler.setCurrentFixture(list.length - 1);
        fixturesFormHandler.importFixtureModel("Kestrel Stage", "Moving heads", model);
        fixturesFormHandler.setModel(model, fixturesFormHandler.getModesList(model)[0]);
        return list[list.length - 1].id;
    }

    function test_channels() {
        libraryOnly();
        const ids = [addSpot("Spot left"), addSpot("Spot centre"), addSpot("Spot right")];
        for (const channel of standAloneFormHandler.getFunctionChannelsList(1, "spot", 0, ids[1]))
            standAloneFormHandler.setFunctionFixtureChannel(1, "spot", 0, ids[1], channel.name,
                                                            channel.type.startsWith("pan"));
        page.interfacesList.currentIndex = 1;
        mouseClick(page.functionsTab);
        page.editFunction(12);
        const dialog = win.dialogFormLoader.item;
        waitOpened(dialog);
        dialog.fixturesList.currentIndex = dialog.fixturesList.model.findIndex(
            fixture => fixture.id === ids[1]);
        save("StandAlone_Channels");
        dialog.close();
        for (const id of ids)
            fixturesFormHandler.deleteFixture(id);
    }
}
