import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "../CreatorShow.js" as Show

// Pictures of the board creator over a small show, written to
// <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsCreator"

    property var creator: null

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        // Nothing is hovered in the picture.
        mouseMove(win.contentItem, 1, win.contentItem.height - 1);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function tearDown() {
        creator = null;
        stop();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function openCreator(tab) {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        start({ "tab": 5, "menu": 5 });
        const groups = Show.write(testSupport);
        verify(groups);
        win.fixturesMain.init();
        for (const name in groups) {
            groupsFormHandler.addGroup(name);
            groupsFormHandler.saveGroup(name, groups[name]);
        }
        const projects = generatorFormHandler.getPathProjects();
        testSupport.removeAll(projects);
        verify(testSupport.makeFolder(projects));
        boardsFormHandler.newProject();
        win.boardsMain.fillPagesList(0);
        tryVerify(() => !win.busyIndicatorPopup.visible);
        const loader = win.dialogFormLoader;
        loader.source = "";
        loader.source = "qrc:/Forms/Boards/CreatorMain.qml";
        creator = loader.item;
        creator.parent = loader.parent;
        creator.page = 0;
        creator.open();
        waitOpened(creator);
        tryVerify(() => !creator.creatorScenes.timerDisableChannels.running);
        creator.tabBar.currentIndex = tab;
        return creator;
    }

    // The tab scrolled to its end, where "Generate board" is.
    function scrollToEnd(tab) {
        const flick = tab.scrollView.contentItem;
        flick.contentY = Math.max(0, flick.contentHeight - flick.height);
    }

    function test_scenes() {
        openCreator(0);
        const scenes = creator.creatorScenes;
        scenes.channels.currentIndex = 1;
        scenes.dimmer.checked = true;
        scenes.boardName.text = "Heads show";
        save("BoardCreator_Scenes");
        scrollToEnd(scenes);
        save("BoardCreator_ScenesEnd");
    }

    function test_scenesCreated() {
        openCreator(0);
        const scenes = creator.creatorScenes;
        scenes.createBoard();
        waitOpened(scenes.message);
        tryVerify(() => !win.busyIndicatorPopup.visible);
        save("BoardCreator_ScenesCreated");
    }

    function test_presets() {
        openCreator(1);
        const presets = creator.creatorPresets;
        presets.levelsList.model.setProperty(1, "ticked", false);
        save("BoardCreator_Presets");
        scrollToEnd(presets);
        save("BoardCreator_PresetsEnd");
    }

    function test_masterDimmers() {
        openCreator(2);
        const dimmers = creator.creatorMasterDimmers;
        dimmers.groupsList.model.setProperty(4, "ticked", false);
        save("BoardCreator_MasterDimmers");
        scrollToEnd(dimmers);
        save("BoardCreator_MasterDimmersEnd");
    }
}
