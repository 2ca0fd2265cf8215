import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// The profile dialog's Channels page in the real main window, over the real
// mode editor handler.
MainWindowCase {
    id: testCase

    name: "Channels"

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
    }

    function cleanupTestCase() {
        stop();
        testSupport.clearSettings();
    }

    function level(start, end) {
        return "<Level name=\"l" + start + "\" start=\"" + start + "\" end=\"" + end + "\"/>";
    }

    // channels: [{ name, head, matrix, levels: [[start, end]...] }]
    function load(channels, address) {
        let text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                + "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\"><Channels>";
        for (const c of channels) {
            text += "<Channel name=\"" + c.name + "\" path=\"beam/\" head=\"" + (c.head || 0) + "\""
                    + (c.matrix ? " matrixchannel=\"TRUE\"" : "") + ">";
            for (const l of c.levels || [])
                text += level(l[0], l[1]);
            text += "</Channel>";
        }
        text += "</Channels></Mode></Model>\n";
        testSupport.removeAll(testSupport.showPath() + "fixtures/");
        Show.writeModels(testSupport);
        verify(testSupport.makeFile(testSupport.showPath() + "fixtures/Lamp.xml", text));
        verify(Show.writePatch(testSupport, [{ "name": "Lamp", "address": address || 1,
                                               "model": "Lamp" }]));
        screen.init();
        screen.setCurrentRow(0, true);
    }

    function open() {
        screen.editProfile();
        const dialog = win.dialogFormLoader.item;
        verify(dialog);
        waitOpened(dialog);
        return dialog;
    }

    function texts(list, field) {
        return list.model.map(row => row[field]);
    }

    function test_emptyAndAdd() {
        load([]);
        const dialog = open();
        const page = dialog.fixturesChannels;
        compare(page.channelsList.count, 0);
        verify(!page.upChannel.enabled && !page.deleteChannel.enabled);
        page.addChannel.clicked();
        compare(texts(page.channelsList, "type"), ["new channel"]);
        compare(page.channelsList.currentIndex, 0);
        verify(dialog.modif);
    }

    function test_addWithoutCurrentRowSelectsTheNewRow() {
        load([{ "name": "a" }, { "name": "b" }]);
        const page = open().fixturesChannels;
        page.setChannelRow(-1);
        page.addChannel.clicked();
        compare(texts(page.channelsList, "type"), ["a", "b", "new channel"]);
        compare(page.channelsList.currentIndex, 2);
    }

    function test_rows() {
        load([{ "name": "dimmer" }, { "name": "red", "head": 3 }, { "name": "x" },
              { "name": "y", "matrix": true }], 510);
        const page = open().fixturesChannels;
        const list = page.channelsList;
        compare(texts(list, "address"), [510, 511, 512, 513]);
        waitForRendering(list);
        compare(list.itemAtIndex(0).contentItem.children[2].text, "dimmer");
        compare(list.itemAtIndex(1).contentItem.children[2].text, "red~3");
        verify(list.itemAtIndex(0).contentItem.enabled);
        verify(!list.itemAtIndex(3).contentItem.enabled, "a matrix row is greyed");
        list.edit(3);
        compare(list.currentIndex, 3);
        verify(!page.fixturesEditChannel.opened, "a matrix row opens no editor");
        list.menu(3);
        waitOpened(page.matrixMenu);
        verify(!page.channelMenu.visible);
        compare(page.matrixMenu.count, 1);
        page.matrixMenu.itemAt(0).triggered();
        waitOpened(page.messageDeleteMatrix);
        page.messageDeleteMatrix.accept();
        waitClosed(page.messageDeleteMatrix);
        compare(texts(list, "type"), ["dimmer", "red", "x"]);
        compare(list.currentIndex, -1);
    }

    function test_upOnFirstDownOnLast() {
        load([{ "name": "a" }, { "name": "b" }]);
        const dialog = open();
        const page = dialog.fixturesChannels;
        page.setChannelRow(0);
        page.upChannel.clicked();
        page.setChannelRow(1);
        page.downChannel.clicked();
        compare(texts(page.channelsList, "type"), ["a", "b"]);
        verify(!dialog.modif);
        page.upChannel.clicked();
        compare(texts(page.channelsList, "type"), ["b", "a"]);
        compare(page.channelsList.currentIndex, 0, "the moved channel stays chosen");
        verify(dialog.modif);
    }

    function test_deleteCurrentEmptiesLevels() {
        load([{ "name": "a", "levels": [[0, 255]] }, { "name": "b" }]);
        const page = open().fixturesChannels;
        page.setChannelRow(0);
        compare(page.levelsList.count, 1);
        page.deleteCurrentChannel();
        compare(texts(page.channelsList, "type"), ["b"]);
        compare(page.channelsList.currentIndex, -1);
        compare(page.levelsList.count, 0);
    }

    function test_cloneFollowsWithLevels() {
        load([{ "name": "a", "levels": [[0, 9], [10, 99], [100, 255]] }, { "name": "b" }]);
        const page = open().fixturesChannels;
        page.setChannelRow(0);
        page.cloneChannel();
        compare(texts(page.channelsList, "type"), ["a", "a", "b"]);
        compare(page.channelsList.currentIndex, 1);
        compare(texts(page.levelsList, "lowValue"), [0, 10, 100]);
    }

    function test_overlapBand() {
        load([{ "name": "a", "levels": [[0, 9], [9, 20], [15, 255]] }]);
        const page = open().fixturesChannels;
        page.setChannelRow(0);
        const list = page.levelsList;
        waitForRendering(list);
        const band = row => list.itemAtIndex(row).contentItem.children[0];
        verify(!band(0).visible);
        verify(band(1).visible);
        compare(band(1).children[1].text, "1 level(s) overlap");
        compare(band(2).children[1].text, "6 level(s) overlap");
    }

    function test_addLevelFirstAndCancelKeepsAll() {
        load([{ "name": "a", "levels": [[0, 9], [10, 255]] }]);
        const dialog = open();
        const page = dialog.fixturesChannels;
        page.setChannelRow(0);
        page.addLevel.clicked();
        compare(texts(page.levelsList, "file"), ["new level", "l0", "l10"]);
        compare(texts(page.levelsList, "highValue"), [0, 9, 255]);
        waitForRendering(page.levelsList);
        verify(page.levelsList.itemAtIndex(1).contentItem.children[0].visible);
        dialog.modif = false;
        page.setLevelRow(1);
        page.deleteLevel.clicked();
        waitOpened(page.messageDeleteLevel);
        page.messageDeleteLevel.reject();
        waitClosed(page.messageDeleteLevel);
        compare(page.levelsList.count, 3);
        verify(!dialog.modif);
    }

    function test_editNewChannel() {
        load([{ "name": "a" }]);
        const page = open().fixturesChannels;
        page.addChannel.clicked();
        compare(page.channelsList.currentIndex, 1);
        page.channelsList.edit(1);
        const editor = page.fixturesEditChannel;
        waitOpened(editor);
        const dirs = fixturesFormHandler.getChannelDirList();
        verify(dirs.length > 0);
        compare(editor.form.channelDir.displayText, dirs[0].name);
        compare(editor.form.channelIconsList.currentIndex, -1);
        verify(editor.form.channelIconsList.count > 0);
        const cell = editor.form.channelIconsList.model[0];
        editor.chooseCell(0);
        editor.form.head.currentIndex = 4;
        editor.accept();
        waitClosed(editor);
        const row = page.channelsList.model[1];
        compare(row.type, cell.type);
        compare(row.head, 4);
        compare(page.channelsList.currentIndex, 1);
        const data = fixturesFormHandler.getChannelData();
        compare(data.dir, dirs[0].name);
    }

    // The edited level moves to its place by start value.
    function test_editLevelSortsAndClampsRange() {
        load([{ "name": "a", "levels": [[0, 9], [10, 127], [128, 200]] }]);
        const page = open().fixturesChannels;
        page.setChannelRow(0);
        page.levelsList.edit(0);
        const editor = page.fixturesEditLevel;
        waitOpened(editor);
        compare(editor.form.lowValue.text, "0");
        compare(editor.form.highValue.text, "9");
        editor.form.highValue.text = "255";
        editor.commitHigh();
        editor.form.lowValue.text = "128";
        editor.accept();
        waitClosed(editor);
        compare(texts(page.levelsList, "lowValue"), [10, 128, 128]);
        compare(texts(page.levelsList, "highValue"), [127, 255, 200]);
    }

    function test_levelLowAboveHighSendsHigh() {
        load([{ "name": "a", "levels": [[10, 20]] }]);
        const page = open().fixturesChannels;
        page.setChannelRow(0);
        page.levelsList.edit(0);
        const editor = page.fixturesEditLevel;
        waitOpened(editor);
        editor.form.lowValue.text = "30";
        editor.form.highValue.text = "";
        editor.accept();
        waitClosed(editor);
        compare(texts(page.levelsList, "lowValue"), [20]);
        compare(texts(page.levelsList, "highValue"), [20]);
    }

    // After choosing the clone, the handler must hold the clone's level, not
    // the original's, although the level rows look the same.
    function test_editingTheCloneLeavesTheOriginal() {
        load([{ "name": "a", "levels": [[0, 99]] }]);
        const page = open().fixturesChannels;
        page.setChannelRow(0);
        page.cloneChannel();
        page.setChannelRow(1);
        page.levelsList.edit(0);
        const editor = page.fixturesEditLevel;
        waitOpened(editor);
        editor.form.lowValue.text = "50";
        editor.accept();
        waitClosed(editor);
        compare(texts(page.levelsList, "lowValue"), [50]);
        page.setChannelRow(0);
        compare(texts(page.levelsList, "lowValue"), [0]);
    }
}
