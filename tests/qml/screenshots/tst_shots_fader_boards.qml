import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import "qrc:/TestHarness"
import "../PatchShow.js" as Show

// Pictures of the faders, colours and spots boards and of the two fader
// dialogs, written to <CORVALUX_SCREENSHOTS>/<screen>.png by the
// screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsFaderBoards"

    property var main: null

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        mouseMove(win.contentItem, 2, win.contentItem.height - 2);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function writeShow() {
        const folder = testSupport.showPath() + "fixtures/";
        testSupport.makeFile(folder + "Par.xml", Show.modelText(["dimmer", "red", "green", "blue"]));
        testSupport.makeFile(folder + "Head.xml",
                             Show.modelText(["pan", "pan_fine", "tilt", "tilt_fine", "dimmer"]));
        verify(Show.writePatch(testSupport, [
            { "name": "Par 1", "address": 1, "model": "Par", "id": "101" },
            { "name": "Head 1", "address": 17, "model": "Head", "id": "102" }
        ]));
        testSupport.removeAll(testSupport.showPath() + "groups.xml");
        win.fixturesMain.init();
        groupsFormHandler.addGroup("Front pars");
        groupsFormHandler.saveGroup("Front pars", ["101"]);
        win.groupsMain.refill();
    }

    // The three kinds of board on one page of the boards screen.
    function showBoards() {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        start({ "tab": 5, "menu": 5 });
        main = win.boardsMain;
        tryVerify(() => !win.busyIndicatorPopup.visible);
        writeShow();
        boardsFormHandler.newProject();
        boardsFormHandler.addBoard(0, 1);
        boardsFormHandler.addBoard(0, 2);
        boardsFormHandler.addBoard(0, 3);
        const dimmer = boardsFormHandler.addDimmerFader(0, 0);
        boardsFormHandler.setItemName(dimmer, "Front wash");
        boardsFormHandler.setFaderValue(dimmer, -35);
        const speed = boardsFormHandler.addSpeedFader(0, 0);
        boardsFormHandler.setFaderControl(speed, 1);
        boardsFormHandler.setFaderValue(speed, -20);
        const channel = boardsFormHandler.addChannelFader(0, 0);
        boardsFormHandler.setFaderValue(channel, 80);
        boardsFormHandler.setItemColor(channel, "#3a6ea5");
        boardsFormHandler.setBoardMaxItemsInLine(0, 0, 3);
        for (const color of ["#ff0000", "#00ff00", "#0000ff", "#00ffff", "#ff00ff", "#ffff00",
                             "#ffffff", "#000000"])
            boardsFormHandler.setItemColor(boardsFormHandler.addColor(0, 1), color);
        boardsFormHandler.setBoardGroup(0, 1, "Front pars");
        for (const [name, pan, tilt] of [["64 - 64", 16448, 16448], ["192 - 64", 49344, 16448],
                                         ["192 - 192", 49344, 49344], ["64 - 192", 16448, 49344]]) {
            const id = boardsFormHandler.addSpot(0, 2);
            boardsFormHandler.setItemName(id, name);
            boardsFormHandler.setSpotPanTilt(id, pan, tilt);
        }
        boardsFormHandler.setBoardFixture(0, 2, "102");
        boardsFormHandler.setBoardSpot(0, 2, 24000, 40000);
        boardsFormHandler.enableBoardColor(0, 1, true);
        boardsFormHandler.enableBoardSpot(0, 2, true);
        boardsFormHandler.pressColor(boardsFormHandler.getColorsList(0, 1)[2].id);
        main.fillPagesList();
        tryVerify(() => main.boardsItems.length === 3 && !win.busyIndicatorPopup.visible);
        for (const item of main.boardsItems) {
            item.Layout.preferredHeight = 530;
            tryVerify(() => item.tileAt(item.count - 1) !== null);
        }
        return main.boardsItems;
    }

    function test_boards() {
        const boards = showBoards();
        // The colours board's picker shows a colour of its own.
        const picker = boards[1].colorPicker;
        verify(picker);
        save("Boards_FadersColorsSpots");
    }

    function test_faderSettings() {
        const boards = showBoards();
        main.editProject.checked = true;
        const dialog = boards[0].openSettings(boardsFormHandler.getFadersList(0, 0)[1]);
        waitOpened(dialog);
        save("Boards_FaderSettings");
        // The message on a picture refused, as Ok shows it.
        dialog.badImageRequester.open();
        waitOpened(dialog.badImageRequester);
        save("Boards_FaderSettings_BadImage");
        dialog.badImageRequester.close();
        waitClosed(dialog.badImageRequester);
        dialog.close();
        waitClosed(dialog);
    }

    function test_faderChannels() {
        const boards = showBoards();
        const id = boardsFormHandler.getFadersList(0, 0)[2].id;
        boardsFormHandler.setFaderFixtureChannel(id, "101", "red", true);
        boardsFormHandler.setFaderFixtureChannel(id, "101", "blue", true);
        main.editProject.checked = true;
        const dialog = boards[0].openChannels(boardsFormHandler.getFadersList(0, 0)[2]);
        waitOpened(dialog);
        save("Boards_FaderChannels");
        dialog.close();
        waitClosed(dialog);
    }
}
