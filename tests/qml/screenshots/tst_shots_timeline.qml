import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the timeline screen over a sample project, written to
// <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsTimeLine"

    property var page: null

    function initTestCase() {
        if (testSupport.screenshotFolder() === "")
            return;
        const ids = [];
        for (const name of ["Par 1", "Par 2"]) {
            fixturesFormHandler.addFixture(name);
            const list = fixturesFormHandler.getFixturesList();
            fixturesFormHandler.setCurrentFixture(list.length - 1);
            fixturesFormHandler.importFixtureModel("Brightvale", "Pars", "Brightvale Par RGB");
            fixturesFormHandler.setModel("Brightvale Par RGB", "3ch");
            ids.push(list[list.length - 1].id);
        }
        for (const scene of [["Intro wash", 6000], ["Chase", 4000]]) {
            generatorFormHandler.newProject();
            generatorFormHandler.createSelectedFixtures(ids);
            generatorFormHandler.selectChannel(0, true);
            generatorFormHandler.selectChannel(2, true);
            generatorFormHandler.setProjectDuration(scene[1]);
            verify(generatorFormHandler.saveProject(scene[0]));
        }
        generatorFormHandler.newProject();
        verify(testSupport.makeSilentWav(testSupport.showPath() + "sounds/Opening.wav", 12000));
    }

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    // The sample project in edit mode, not saved yet.
    function prepare() {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        timeLineFormHandler.stop();
        start({ "tab": 6, "menu": 6 });
        page = win.timeLineMain;
        page.newProject();
        page.menuTime = 0;
        page.menuTrack = 0;
        page.addSoundFile("file://" + testSupport.showPath() + "sounds/Opening.wav");
        tryVerify(() => !win.busyIndicatorPopup.visible && page.toBeSaved, 5000);
        page.menuTrack = 1;
        page.menuTime = 10;
        page.addGeneratorScene("Intro wash");
        page.menuTime = 80;
        page.addGeneratorScene("Chase");
        timeLineFormHandler.setItemsColor("#3f7fbf");
        page.menuTrack = 2;
        page.menuTime = 40;
        page.addBpmTool();
        page.timeLine.drawTracks();
        page.forceActiveFocus();
    }

    function test_screen() {
        prepare();
        save("TimeLine_EditSaveRed");
    }

    // Played past the first view: the view has paged to the play time and
    // the tracks show what lies there, a scene at 24 s.
    function test_paged() {
        prepare();
        timeLineFormHandler.setStart(150);
        page.menuTrack = 1;
        page.menuTime = 240;
        page.addGeneratorScene("Chase");
        timeLineFormHandler.setStart(0);
        const scale = page.timeLine.timeLineScale;
        mouseClick(scale, scale.width - 3, scale.height / 2);
        page.project_play();
        tryVerify(() => timeLineFormHandler.scrollBarState > 0, 5000);
        wait(1000);
        page.projectStop();
        save("TimeLine_Paged");
    }

    function test_properties() {
        prepare();
        mouseClick(page.propertiesButton);
        tryCompare(page.propertiesMenu, "opened", true);
        save("TimeLine_Properties");
    }

    function test_track_menu() {
        prepare();
        const light = page.timeLine.timeLineLight;
        mouseClick(light, 700, 126, Qt.RightButton);
        tryCompare(page.trackMenu, "opened", true);
        // Nothing is hovered in the picture.
        mouseMove(win.contentItem, 2, win.contentItem.height - 2);
        save("TimeLine_TrackMenu");
    }

    function test_item_menu() {
        prepare();
        const light = page.timeLine.timeLineLight;
        mouseClick(light, 100, 126, Qt.RightButton);
        tryCompare(page.itemMenu, "opened", true);
        // The submenu unfolded, as under the pointer.
        for (let i = 0; i < page.itemMenu.count; ++i) {
            const item = page.itemMenu.itemAt(i);
            if (item && item.subMenu) {
                waitForRendering(item);
                mouseClick(item, item.width / 2, item.height / 2);
                tryCompare(item.subMenu, "opened", true);
            }
        }
        save("TimeLine_ItemMenu");
    }

    function test_scene_settings() {
        prepare();
        const light = page.timeLine.timeLineLight;
        // The coloured "Chase".
        mouseClick(light, 450, 126, Qt.RightButton);
        tryCompare(page.itemMenu, "opened", true);
        page.itemMenu.close();
        page.openItemSettings();
        const dialog = win.dialogFormLoader.item;
        tryCompare(dialog, "opened", true);
        dialog.misc.htp.checked = true;
        dialog.misc.fadeIn.checked = true;
        save("TimeLine_SceneSettingsMisc");
        dialog.tabBar.currentIndex = 1;
        dialog.channel.speedMode.currentIndex = 1;
        save("TimeLine_SceneSettingsChannel");
        dialog.reject();
    }
}
