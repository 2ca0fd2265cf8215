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
    property string installation: ""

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
        if (installation !== "") {
            testSupport.setInstallationPath(installation);
            installation = "";
        }
    }

    function cleanupTestCase() {
        stop();
        testSupport.clearSettings();
    }

    // A level [start, end] named "l<start>", or { name, start, end, flags }
    // with flags such as "shake=\"TRUE\"".
    function level(l) {
        if (Array.isArray(l))
            l = { "name": "l" + l[0], "start": l[0], "end": l[1] };
        return "<Level name=\"" + l.name + "\" start=\"" + l.start + "\" end=\"" + l.end + "\" "
                + (l.flags || "") + "/>";
    }

    // channels: [{ name, path ("beam/"), head, matrix, levels: [level...] }]
    function load(channels, address) {
        let text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                + "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\"><Channels>";
        for (const c of channels) {
            text += "<Channel name=\"" + c.name + "\" path=\"" + (c.path || "beam/") + "\" head=\""
                    + (c.head || 0) + "\""
                    + (c.matrix ? " matrixchannel=\"TRUE\"" : "") + ">";
            for (const l of c.levels || [])
                text += level(l);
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
        waitForRendering(page.channelsList);
        compare(page.channelsList.itemAtIndex(1).contentItem.children[2].text, cell.type + "~4");

        // "All" is head 0, shown without a head mark.
        page.channelsList.edit(1);
        waitOpened(editor);
        compare(editor.form.channelIconsList.currentIndex, 0, "the stored icon is current");
        editor.form.head.currentIndex = 0;
        editor.accept();
        waitClosed(editor);
        compare(page.channelsList.model[1].head, 0);
        waitForRendering(page.channelsList);
        compare(page.channelsList.itemAtIndex(1).contentItem.children[2].text, cell.type);

        // A double click on a cell accepts what the editor holds.
        page.channelsList.edit(1);
        waitOpened(editor);
        editor.form.head.currentIndex = 2;
        const grid = editor.form.channelIconsList;
        waitForRendering(grid);
        const first = grid.itemAtIndex(0);
        mouseDoubleClickSequence(first, first.width / 2, first.height / 2);
        waitClosed(editor);
        compare(page.channelsList.model[1].head, 2);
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

    // A small icon library of our own: "beam" with the level folders
    // "gobo_a" and "plain", "dimmer" without any.
    function useSmallLibrary() {
        const root = testSupport.makeScratchFolder();
        const svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                + "<rect width=\"8\" height=\"8\" fill=\"#808080\"/></svg>";
        for (const file of ["beam.svg", "beam/open.svg", "beam/levels/gobo_a/g1.svg",
                            "beam/levels/gobo_a/g2.svg", "beam/levels/plain/p1.svg",
                            "dimmer.svg", "dimmer/dimmer.svg"])
            verify(testSupport.makeFile(root + "fixtures_icons/" + file, svg));
        installation = testSupport.setInstallationPath(root);
    }

    function openLevel(page, channel, row) {
        page.setChannelRow(channel);
        page.levelsList.edit(row);
        waitOpened(page.fixturesEditLevel);
        return page.fixturesEditLevel;
    }

    function acceptLevel(editor) {
        editor.accept();
        waitClosed(editor);
        return fixturesFormHandler.getLevelData();
    }

    function test_levelFolders() {
        useSmallLibrary();
        load([{ "name": "dimmer", "path": "dimmer/", "levels": [{ "name": "bare", "start": 0,
                                                               "end": 255 }] },
              { "name": "gobo", "levels": [{ "name": "gobo_a/g1", "start": 0, "end": 9,
                                             "flags": "shake=\"TRUE\"" },
                                           { "name": "lonely", "start": 10, "end": 19 },
                                           { "name": "plain/spot.v2.svg", "start": 20,
                                             "end": 29 }] }]);
        const page = open().fixturesChannels;

        // No level folders: the bare name, no folder box, no Shake.
        let editor = openLevel(page, 0, 0);
        compare(editor.form.name.text, "bare");
        verify(!editor.form.levelDir.visible);
        verify(!editor.form.shake.visible);
        compare(acceptLevel(editor).name, "bare");
        compare(texts(page.levelsList, "file"), ["bare"]);

        // A "gobo_" folder shows Shake; another folder hides it and the
        // level is stored without shake.
        editor = openLevel(page, 1, 0);
        compare(editor.form.levelDir.model, ["gobo_a", "plain"]);
        compare(editor.form.levelDir.currentText, "gobo_a");
        verify(editor.form.shake.visible);
        verify(editor.form.shake.checked);
        editor.form.levelDir.currentIndex = 1;
        editor.form.levelDir.activated(1);
        verify(!editor.form.shake.visible);
        compare(editor.form.levelIconsList.count, 1);
        editor.chooseCell(0);
        const stored = acceptLevel(editor);
        verify(!stored.shake);
        compare(texts(page.levelsList, "file")[0], "plain/p1");

        // A name without folder opens on the first folder and is stored
        // under it.
        editor = openLevel(page, 1, 1);
        compare(editor.form.name.text, "lonely");
        compare(editor.form.levelDir.currentText, "gobo_a");
        acceptLevel(editor);
        compare(texts(page.levelsList, "file")[1], "gobo_a/lonely");

        // A dotted name shows its part up to the first dot.
        editor = openLevel(page, 1, 2);
        compare(editor.form.levelDir.currentText, "plain");
        compare(editor.form.name.text, "spot");
        editor.reject();
        waitClosed(editor);
    }

    // A library of many folders; "beam" holds more channel icons than fit
    // and a level folder of more level icons than fit.
    function useLargeLibrary() {
        const root = testSupport.makeScratchFolder();
        const svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                + "<rect width=\"8\" height=\"8\" fill=\"#808080\"/></svg>";
        const files = ["beam.svg"];
        for (let i = 0; i < 60; ++i)
            files.push("beam/icon" + i + ".svg", "beam/levels/gobo_a/g" + i + ".svg");
        for (let i = 0; i < 25; ++i)
            files.push("folder" + i + ".svg", "folder" + i + "/f.svg");
        for (const file of files)
            verify(testSupport.makeFile(root + "fixtures_icons/" + file, svg));
        installation = testSupport.setInstallationPath(root);
    }

    function test_wheelInTheEditors_data() {
        return [
            { "tag": "channel icons", "editor": "channel", "list": form => form.channelIconsList },
            { "tag": "channel folders", "editor": "channel", "popup": form => form.channelDir.popup },
            { "tag": "channel heads", "editor": "channel", "popup": form => form.head.popup },
            { "tag": "level icons", "editor": "level", "list": form => form.levelIconsList }
        ];
    }

    // The editors are modal dialogs over the modal profile dialog, which
    // took their wheel: the list under the pointer scrolls, the profile's
    // lists under the editor stay.
    function test_wheelInTheEditors(data) {
        useLargeLibrary();
        const channels = [];
        for (let i = 0; i < 40; ++i)
            channels.push({ "name": "c" + i, "levels": [[0, 9], [10, 255]] });
        load(channels);
        const page = open().fixturesChannels;
        page.setChannelRow(0);
        waitForRendering(page.channelsList);
        verify(page.channelsList.contentHeight > page.channelsList.height);
        const underY = page.channelsList.contentY;
        let editor;
        if (data.editor === "channel") {
            page.channelsList.edit(0);
            editor = page.fixturesEditChannel;
            waitOpened(editor);
        } else {
            editor = openLevel(page, 0, 0);
        }
        let list;
        let popup = null;
        if (data.popup) {
            popup = data.popup(editor.form);
            popup.open();
            waitOpened(popup);
            list = popup.contentItem;
        } else {
            list = data.list(editor.form);
        }
        waitForRendering(list);
        verify(list.contentHeight > list.height, "more than fit");
        const top = list.contentY;
        mouseWheel(list, list.width / 2, list.height / 2, 0, -120);
        tryVerify(() => list.contentY > top, 5000, "the list scrolls");
        for (let i = 0; i < 30; ++i)
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120);
        wait(300);
        compare(page.channelsList.contentY, underY, "the profile's list stays");
        if (popup) {
            popup.close();
            waitClosed(popup);
        }
        editor.reject();
        waitClosed(editor);
    }

    function test_highliteIsExclusive() {
        load([{ "name": "a", "levels": [{ "name": "l0", "start": 0, "end": 9,
                                          "flags": "highlite=\"TRUE\"" },
                                        [10, 255]] }]);
        const page = open().fixturesChannels;
        const editor = openLevel(page, 0, 1);
        verify(!editor.form.highlite.checked);
        editor.form.highlite.checked = true;
        verify(acceptLevel(editor).highlite);
        page.setLevelRow(0);
        verify(!fixturesFormHandler.getLevelData().highlite);
    }

    // The range fields take DMX values only.
    function test_levelFieldsRefuseValuesAbove255() {
        load([{ "name": "a", "levels": [[10, 20]] }]);
        const page = open().fixturesChannels;
        const editor = openLevel(page, 0, 0);
        for (const field of [editor.form.lowValue, editor.form.highValue]) {
            field.forceActiveFocus();
            field.selectAll();
            keyClick(Qt.Key_3);
            keyClick(Qt.Key_0);
            keyClick(Qt.Key_0);
            compare(field.text, "30");
            field.selectAll();
            keyClick(Qt.Key_2);
            keyClick(Qt.Key_5);
            keyClick(Qt.Key_5);
            compare(field.text, "255");
        }
        editor.reject();
        waitClosed(editor);
    }
}
