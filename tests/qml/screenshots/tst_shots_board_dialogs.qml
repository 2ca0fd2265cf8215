import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the button settings, linked buttons and triggers dialogs over
// a small show, written to <CORVALUX_SCREENSHOTS>/<screen>.png by the
// screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsBoardDialogs"

    property var ids: []
    property var dialog: null
    property string generator: ""
    property string macro: ""

    QtObject {
        id: board

        property int page: 0
        property int board: 0
        property int type: 0
        property var model: []

        function refreshModel() {
            model = boardsFormHandler.getButtonsList(page, board);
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

    function initTestCase() {
        if (testSupport.screenshotFolder() === "")
            return;
        ids = [patch("Par 1"), patch("Par 2")];
        generatorFormHandler.init();
        generatorFormHandler.createSelectedFixtures(ids);
        generatorFormHandler.selectChannel(0, true);
        generatorFormHandler.selectChannel(1, true);
        verify(generatorFormHandler.saveProject("Rainbow chase"));
        start({});
        boardsFormHandler.newProject();
        boardsFormHandler.addBoard(0, 0);
        boardsFormHandler.addBoard(0, 2);
        boardsFormHandler.renameBoard(0, 0, "Effects");
        boardsFormHandler.renameBoard(0, 1, "Colors");
        generator = boardsFormHandler.addGeneratorButton(0, 0, "Rainbow chase");
        boardsFormHandler.addMacroButton(0, 0);
        macro = boardsFormHandler.getButtonsList(0, 0)[1].id;
        boardsFormHandler.setItemColor(generator, "#3a7bd5");
        boardsFormHandler.setButtonNbLoops(generator, 4);
        boardsFormHandler.setButtonFlash(generator, true);
        boardsFormHandler.setButtonFaderSlider(generator, true);
        boardsFormHandler.setButtonKey(generator, 71);
        boardsFormHandler.setItemDuration(macro, 12500);
        boardsFormHandler.setButtonAutoStart(macro, true);
        // A picture of the window as the button's image.
        const picture = testSupport.showPath() + "rainbow.png";
        grabImage(win.contentItem).save(picture);
        boardsFormHandler.setItemImage(generator, "file://" + picture);
    }

    // The show goes back as it was for the picture files that follow.
    function cleanupTestCase() {
        stop();
        if (testSupport.screenshotFolder() === "")
            return;
        boardsFormHandler.newProject();
        for (const id of ids)
            fixturesFormHandler.deleteFixture(id);
        generatorFormHandler.init();
        testSupport.removeAll(generatorFormHandler.getPathProjects() + "Rainbow chase.xml");
        testSupport.removeAll(testSupport.showPath() + "rainbow.png");
    }

    function tearDown() {
        if (dialog && dialog.visible)
            dialog.close();
        if (win)
            win.dialogFormLoader.source = "";
        dialog = null;
        wait(300);
    }

    function save(screen) {
        // Nothing is hovered in the picture.
        mouseMove(win.contentItem, win.contentItem.width - 1, win.contentItem.height - 1);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(testSupport.screenshotFolder() + "/" + screen + ".png");
    }

    function openDialog(file, properties) {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        const loader = win.dialogFormLoader;
        loader.source = "";
        loader.source = "qrc:/Forms/Boards/" + file + ".qml";
        dialog = loader.item;
        dialog.parent = loader.parent;
        for (const key in properties)
            dialog[key] = properties[key];
        dialog.open();
        waitOpened(dialog);
        return dialog;
    }

    function record(id) {
        return boardsFormHandler.getButtonsList(0, 0).find(entry => entry.id === id);
    }

    function settingsProperties(id) {
        return { "buttonData": record(id), "buttonsBoard": board,
            "saveProject": win.boardsMain.saveProject };
    }

    function test_buttonsSettings() {
        openDialog("ButtonsSettings", settingsProperties(generator));
        save("Boards_ButtonsSettings_Misc");
        const misc = dialog.misc;
        misc.contentItem.contentY = misc.contentItem.contentHeight - misc.contentItem.height;
        save("Boards_ButtonsSettings_MiscEnd");
        dialog.tabBar.currentIndex = 1;
        save("Boards_ButtonsSettings_Duration");
        dialog.tabBar.currentIndex = 2;
        save("Boards_ButtonsSettings_Channel_Manual");
        dialog.channel.speedMode.currentIndex = 1;
        save("Boards_ButtonsSettings_Channel_Beat");
    }

    function test_othersSettings() {
        openDialog("OthersSettings", settingsProperties(macro));
        save("Boards_OthersSettings");
        // The message on a picture refused, as Ok shows it.
        dialog.messageBadImage.open();
        waitOpened(dialog.messageBadImage);
        save("Boards_OthersSettings_BadImage");
        dialog.messageBadImage.close();
        waitClosed(dialog.messageBadImage);
    }

    function test_linkedButtons() {
        openDialog("BoardsLinkedButtons", { "itemId": macro });
        save("Boards_LinkedButtons_Empty");
        dialog.close();
        const color = boardsFormHandler.addColor(0, 1);
        boardsFormHandler.setItemColor(color, "#ff0000");
        boardsFormHandler.selectItem(generator, true);
        boardsFormHandler.selectItem(color, true);
        boardsFormHandler.updateMacroButton(macro);
        boardsFormHandler.unselectItems();
        openDialog("BoardsLinkedButtons", { "itemId": macro });
        save("Boards_LinkedButtons_Rows");
    }

    function test_triggers() {
        const messages = [[0, 0, 9, 60], [0, 0, 8, 60], [1, 9, 11, 21]];
        for (const m of messages) {
            boardsFormHandler.addItemMidiOutMessage(generator);
        }
        // Midi In rows come from a learning.
        appFormHandler.midiStartLearning();
        for (const m of messages)
            testSupport.midiIn(m[0], m[1], m[2], m[3], 100);
        appFormHandler.midiStopLearning();
        boardsFormHandler.setItemLearntMidiTriggers(generator);
        boardsFormHandler.setItemMidiTriggerControl(
                    generator, boardsFormHandler.getItemMidiTriggersList(generator)[2].key, 3);
        boardsFormHandler.setItemMidiOutCommand(generator, 0, 9);
        boardsFormHandler.setItemMidiOutData1(generator, 0, 60);
        boardsFormHandler.setItemMidiOutCommand(generator, 1, 11);
        boardsFormHandler.setItemMidiOutChannel(generator, 1, 9);
        boardsFormHandler.setItemMidiOutData1(generator, 1, 21);
        boardsFormHandler.setItemMidiOutData2On(generator, 1, 100);
        boardsFormHandler.setItemMidiOutData2Off(generator, 1, -2);
        openDialog("BoardsTriggers", { "itemData": record(generator), "itemsBoard": board,
                       "saveProject": win.boardsMain.saveProject });
        save("Boards_Triggers_Keyboard");
        dialog.tabBar.currentIndex = 1;
        save("Boards_Triggers_MidiIn");
        dialog.tabBar.currentIndex = 2;
        save("Boards_Triggers_MidiOut");
    }
}
