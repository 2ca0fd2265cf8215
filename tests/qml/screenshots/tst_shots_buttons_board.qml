import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import "qrc:/TestHarness"

// Pictures of a buttons board in play and edit mode and of its button menu,
// written to <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsButtonsBoard"

    property var ids: []
    property var main: null

    function patch(name, brand, category, model, mode) {
        fixturesFormHandler.addFixture(name);
        const list = fixturesFormHandler.getFixturesList();
        fixturesFormHandler.setCurrentFixture(list.length - 1);
        fixturesFormHandler.importFixtureModel(brand, category, model);
        fixturesFormHandler.setModel(model, mode);
        return list[list.length - 1].id;
    }

    function initTestCase() {
        if (testSupport.screenshotFolder() === "")
            return;
        ids = [patch("Spot 1", "Kestrel Stage", "Moving heads", "Kestrel Spot 150", "14ch"),
               patch("Spot 2", "Kestrel Stage", "Moving heads", "Kestrel Spot 150", "14ch")];
    }

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        mouseMove(win.contentItem, 2, win.contentItem.height - 2);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    // A generator project "Wheel" with three colour-wheel points, and its
    // channel index.
    function wheelProject() {
        generatorFormHandler.init();
        start({ "tab": 4, "menu": 4 });
        const generator = win.generatorMain;
        waitOpened(win.twoDViewPopup);
        generator.createSelectedFixtures(ids);
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        const channels = generatorFormHandler.getChannelsList();
        let index = 0;
        for (let i = 0; i < channels.length; ++i) {
            if (channels[i].name === "color_wheel")
                index = i;
        }
        generatorFormHandler.selectChannel(index, true);
        verify(generatorFormHandler.saveProject("Wheel"));
        generator.projectOpen("Wheel");
        const graph = generator.generatorGraph;
        graph.addPoint(graph.width * 0.2, graph.height / 2, 2);
        graph.addPoint(graph.width * 0.5, graph.height / 2, 5);
        graph.addPoint(graph.width * 0.75, graph.height / 2, 7);
        verify(generatorFormHandler.saveProject("Wheel"));
        generatorFormHandler.newProject();
        verify(generatorFormHandler.saveProject("Gone"));
        generator.toBeSaved = false;
        return index;
    }

    // Two buttons boards on the boards screen: preset buttons with icons,
    // a button with sliders, loops and marks, a MACRO button and a button
    // whose project is gone.
    function showBoards() {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        const channel = wheelProject();
        boardsFormHandler.newProject();
        boardsFormHandler.addBoard(0, 0);
        boardsFormHandler.addBoard(0, 0);
        boardsFormHandler.addGeneratorPresetButtons(0, 0, "Wheel", channel);
        const first = boardsFormHandler.getButtonsList(0, 0)[0].id;
        boardsFormHandler.setItemDuration(first, 2500);
        boardsFormHandler.setButtonNbLoops(first, 3);
        boardsFormHandler.setButtonFaderSlider(first, true);
        boardsFormHandler.setButtonFaderValue(first, 50);
        boardsFormHandler.setButtonSpeedSlider(first, true);
        boardsFormHandler.setButtonHTP(first, true);
        boardsFormHandler.setButtonFadeIn(first, true);
        boardsFormHandler.setButtonSpeedMode(first, 2);
        const gone = boardsFormHandler.addGeneratorButton(0, 0, "Gone");
        boardsFormHandler.setButtonFlash(gone, true);
        boardsFormHandler.addMacroButton(0, 0);
        boardsFormHandler.addMacroButton(0, 1);
        boardsFormHandler.addTimeLineButton(0, 1, "none");
        boardsFormHandler.setBoardMaxItemsInLine(0, 0, 3);
        verify(testSupport.removeAll(generatorFormHandler.getPathProjects() + "Gone.xml"));

        win.stackLayout.currentIndex = 5;
        win.drawerMenu.listView.currentIndex = 5;
        main = win.boardsMain;
        main.fillPagesList();
        tryVerify(() => main.boardsItems.length === 2 && !win.busyIndicatorPopup.visible);
        const board = main.boardsItems[0];
        // Boards as tall as the screen leaves them.
        for (const item of main.boardsItems)
            item.Layout.preferredHeight = 530;
        tryVerify(() => board.tileAt(board.count - 1) !== null);
        // The screen's routing of the handler's signals, by hand.
        boardsFormHandler.pressButton(first);
        board.tileAt(0).state = "pressed";
        board.tileAt(3).state = "pressed";
        board.tileAt(3).error = true;
        return board;
    }

    function test_play() {
        showBoards();
        save("Boards_ButtonsPlay");
    }

    function test_edit() {
        const board = showBoards();
        main.editProject.checked = true;
        board.tileAt(1).selected = true;
        save("Boards_ButtonsEdit");
    }

    function test_menus() {
        const board = showBoards();
        main.editProject.checked = true;
        board.openButtonMenu(board.tileAt(0), true);
        waitOpened(board.buttonMenu);
        save("Boards_ButtonMenuGenerator");
        board.buttonMenu.close();
        waitClosed(board.buttonMenu);
        board.openButtonMenu(board.tileAt(4), true);
        waitOpened(board.buttonMenu);
        save("Boards_ButtonMenuMacro");
        board.buttonMenu.close();
        waitClosed(board.buttonMenu);
        board.boardMenu.popup(board.menu, 0, board.menu.height);
        waitOpened(board.boardMenu);
        save("Boards_BoardMenu");
        board.boardMenu.close();
    }
}
