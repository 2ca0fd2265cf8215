import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the light-show list and the patch list of a show whose names
// look like markup, written to <CORVALUX_SCREENSHOTS>/<screen>.png by the
// screenshots target: the names are drawn as typed.
MainWindowCase {
    id: testCase

    name: "ShotsNames"

    readonly property string shows: testSupport.userDataPath() + "/LightShows/"
    readonly property string show: "Show \"A\" <B> <img src=\"x.png\"> & 'C'"

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        mouseMove(win.contentItem, 1, 1);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function xml(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
    }

    function writeShow() {
        const server = testSupport.serveHttp("x").replace("/version", "/p.png");
        const folder = shows + show + "/";
        testSupport.makeFolder(folder + "fixtures");
        testSupport.makeFolder(shows + "Club <b>2 & Co/fixtures");
        const model = "Spot <i>1</i> & Co";
        testSupport.makeFile(folder + "fixtures/" + model + ".xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Model brand=\"" + xml("Acme <b>x</b> & Co")
            + "\"><Mode name=\"" + xml("Mode \"1\" <_> & x") + "\"><Channels>"
            + "<Channel name=\"dimmer\" path=\"beam/\"/><Channel name=\"pan\" path=\"moving/\"/>"
            + "</Channels></Mode></Model>\n");
        const names = ["Par <img src=\"" + server + "\">", "Spot <i>1</i> & Co",
                       "Wash <b>x</b> A & B", "open & <b>x</b>"];
        let patch = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures>";
        names.forEach((name, i) => {
            patch += "<Fixture><Address>" + (1 + 4 * i) + "</Address><Universe>1</Universe>"
                    + "<ArtNetIp></ArtNetIp><Name>" + xml(name) + "</Name>"
                    + "<Model mode=\"" + xml("Mode \"1\" <_> & x") + "\">" + xml(model) + "</Model>"
                    + "<Id>" + (101 + i) + "</Id>"
                    + "<_2DView><PosX>" + (10 + 60 * i) + "</PosX><PosY>10</PosY></_2DView></Fixture>";
        });
        testSupport.makeFile(folder + "fixtures.xml", patch + "</Fixtures>\n");
        testSupport.makeFile(folder + "groups.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Groups><Group><Name>"
            + xml("Front <img src=\"x.png\">") + "</Name><Fixtures><Fixture id=\"101\"/>"
            + "</Fixtures></Group></Groups>\n");
        appFormHandler.setLightShow(show);
        for (const handler of [fixturesFormHandler, groupsFormHandler, generatorFormHandler, boardsFormHandler, timeLineFormHandler])
            handler.init();
    }

    function test_names() {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        writeShow();
        start({ "tab": 2, "menu": 2 });
        const list = win.fixturesMain.fixturesList;
        tryCompare(list, "count", 4);
        const row = list.itemAtIndex(0);
        mouseClick(row, row.width / 2, row.height - 10);
        save("Names_Patch");

        win.gestKeys(Qt.Key_F3);
        const dialog = win.dialogFormLoader.item;
        waitOpened(dialog);
        compare(dialog.lightShowsList.currentItem.text, show);
        save("Names_LightShows");
        dialog.close();
        waitClosed(dialog);
        compare(testSupport.httpConnections(), 0, "nothing fetched");
        appFormHandler.setLightShow("default");
        for (const handler of [fixturesFormHandler, groupsFormHandler, generatorFormHandler, boardsFormHandler, timeLineFormHandler])
            handler.init();
    }
}
