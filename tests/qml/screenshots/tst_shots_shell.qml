import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the light-show manager and the faders screen in the main
// window, written to <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots
// target.
MainWindowCase {
    id: testCase

    name: "ShotsShell"

    readonly property string shows: testSupport.userDataPath() + "/LightShows/"

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function test_lightShows() {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        for (const name of ["Club #2", "Festival 2025", "Theatre", "Tour"])
            testSupport.makeFolder(shows + name + "/fixtures");
        appFormHandler.setLightShow("Theatre");
        start({ "tab": 2, "menu": 2 });
        win.gestKeys(Qt.Key_F3);
        const dialog = win.dialogFormLoader.item;
        waitOpened(dialog);
        const list = dialog.lightShowsList;
        const row = list.currentItem;
        compare(row.text, "Theatre");
        mouseMove(win.contentItem, 1, 1);
        save("LightShows");
        mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton);
        waitOpened(dialog.showMenu);
        save("LightShows_Menu");
        dialog.showMenu.close();
        dialog.close();
        appFormHandler.setLightShow("default");
    }

    function test_faders() {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        const show = testSupport.showPath();
        testSupport.makeFile(show + "fixtures/Par.xml",
            '<?xml version="1.0" encoding="UTF-8"?>\n<Model brand="Acme">\n'
            + '<Mode name="3ch"><Channels><Channel name="red" path="rgb/"/>'
            + '<Channel name="green" path="rgb/"/><Channel name="blue" path="rgb/"/>'
            + '</Channels></Mode>\n</Model>\n');
        testSupport.makeFile(show + "fixtures.xml",
            '<?xml version="1.0" encoding="UTF-8"?>\n<Fixtures>\n'
            + '<Fixture><Address>1</Address><Universe>1</Universe><Name>A</Name>'
            + '<Model mode="3ch">Par</Model><Id>1</Id></Fixture>\n'
            + '<Fixture><Address>1</Address><Universe>2</Universe><Name>B</Name>'
            + '<Model mode="3ch">Par</Model><Id>2</Id></Fixture>\n</Fixtures>\n');
        fixturesFormHandler.init();
        fadersFormHandler.init();
        appFormHandler.setStreamDMX("Faders", true);
        const levels = [255, 180, 0, 64, 128, 200, 30, 90, 240, 10, 160, 220];
        for (let i = 0; i < levels.length; ++i)
            fadersFormHandler.setChannelValue(0, i, levels[i]);
        start({ "tab": 1, "menu": 0 });
        const faders = win.fadersMain;
        tryVerify(() => testSupport.dmxValue(0) === 255);
        clickSwitch(faders.showDmxOutput);
        tryVerify(() => faders.repeater.itemAt(1).output === 180);
        tryVerify(() => !faders.universesList.itemAtIndex(2).enabled);
        mouseMove(win.contentItem, win.contentItem.width - 1, win.contentItem.height - 1);
        save("Faders");
        clickSwitch(faders.showDmxOutput);
        fadersFormHandler.init();
        testSupport.makeFile(show + "fixtures.xml", "<Fixtures/>");
        fixturesFormHandler.init();
    }
}
