import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "../PatchShow.js" as Show

// Pictures of the profile's Channels tab and of its channel, level and matrix
// editors, written to <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots
// target.
MainWindowCase {
    id: testCase

    name: "ShotsChannels"

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    // A spot with plain channels (shutter first), levels of which two overlap, a gobo wheel
    // and a 2 x 3 RGB matrix addressed from channel 5.
    function openChannels() {
        start({ "tab": 2, "menu": 2 });
        let matrixChannels = "";
        for (let i = 0; i < 6; ++i) {
            for (const colour of ["red", "green", "blue"])
                matrixChannels += "<Channel name=\"" + colour + "\" path=\"colors/\" head=\"0\" "
                        + "matrixchannel=\"TRUE\"/>";
        }
        const text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                + "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\">"
                + "<Matrix><FirstChannel>5</FirstChannel><NbLines>2</NbLines>"
                + "<NbColumns>3</NbColumns><PixelType>MATRIX_TYPE_RGB</PixelType>"
                + "<StartCorner>0</StartCorner><Orientation>0</Orientation>"
                + "<SnakeMode>0</SnakeMode><MatrixDMX>5|8|11|14|-1|17|</MatrixDMX></Matrix>"
                + "<Channels>"
                + "<Channel name=\"shutter\" path=\"beam/\" head=\"0\">"
                + "<Level name=\"closed\" start=\"0\" end=\"9\"/>"
                + "<Level name=\"open\" start=\"5\" end=\"200\" highlite=\"TRUE\"/>"
                + "<Level name=\"strobe\" start=\"201\" end=\"255\"/></Channel>"
                + "<Channel name=\"pan\" path=\"moving/\" head=\"0\"/>"
                + "<Channel name=\"tilt\" path=\"moving/\" head=\"0\"/>"
                + "<Channel name=\"gobo_wheel\" path=\"gobo_wheel/\" head=\"2\">"
                + "<Level name=\"gobo_basic/cross\" start=\"0\" end=\"127\"/>"
                + "<Level name=\"gobo_basic/bars\" start=\"128\" end=\"255\" shake=\"TRUE\"/>"
                + "</Channel>"
                + matrixChannels
                + "<Channel name=\"dimmer\" path=\"dimmer/\" head=\"0\"/>"
                + "</Channels></Mode></Model>\n";
        testSupport.removeAll(testSupport.showPath() + "fixtures/");
        Show.writeModels(testSupport);
        verify(testSupport.makeFile(testSupport.showPath() + "fixtures/Spot.xml", text));
        verify(Show.writePatch(testSupport, [{ "name": "Spot", "address": 1, "model": "Spot" }]));
        win.fixturesMain.init();
        win.fixturesMain.setCurrentRow(0, true);
        win.fixturesMain.editProfile();
        const dialog = win.dialogFormLoader.item;
        waitOpened(dialog);
        wait(300);
        return dialog.fixturesChannels;
    }

    function test_channelsTab() {
        const page = openChannels();
        page.setChannelRow(0);
        page.setLevelRow(0);
        save("Channels_Tab");
    }

    function test_channelEditor() {
        const page = openChannels();
        page.setChannelRow(1);
        page.editChannel();
        waitOpened(page.fixturesEditChannel);
        save("Channels_EditChannel");
    }

    // The installed gobo wheel has level folders: "gobo_basic" shows Shake.
    function test_levelEditor() {
        const page = openChannels();
        page.setChannelRow(3);
        page.setLevelRow(1);
        page.editLevel();
        waitOpened(page.fixturesEditLevel);
        page.fixturesEditLevel.chooseCell(3);
        save("Channels_EditLevel");
    }

    function test_matrixEditor() {
        const page = openChannels();
        page.editMatrix();
        const editor = page.fixturesEditMatrix;
        waitOpened(editor);
        editor.form.matrix.selectRange(0, 1);
        save("Channels_EditMatrix");
        editor.form.autoAddressing.clicked();
        waitOpened(editor.messageAutoAddressing);
        save("Channels_EditMatrixAutoAddressing");
        editor.messageAutoAddressing.reject();
        waitClosed(editor.messageAutoAddressing);
        editor.standardButton(Dialog.Ok).clicked();
        waitOpened(editor.messageUpdateChannels);
        save("Channels_EditMatrixConfirm");
        editor.messageUpdateChannels.reject();
        waitClosed(editor.messageUpdateChannels);
    }
}
