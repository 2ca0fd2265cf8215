import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the generator screen with a project of several fixtures,
// written to <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
MainWindowCase {
    id: testCase

    name: "ShotsGenerator"

    property var ids: []
    property var page: null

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
               patch("Spot 2", "Kestrel Stage", "Moving heads", "Kestrel Spot 150", "14ch"),
               patch("Spot 3", "Kestrel Stage", "Moving heads", "Kestrel Spot 150", "14ch"),
               patch("Par 1", "Brightvale", "Pars", "Brightvale Par RGB", "3ch"),
               patch("Par 2", "Brightvale", "Pars", "Brightvale Par RGB", "3ch")];
    }

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        // Nothing is hovered in the picture.
        mouseMove(win.contentItem, 2, win.contentItem.height - 2);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    // The page with the fixtures, a project name and a channel with points.
    function openProject(channelName) {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        generatorFormHandler.init();
        start({ "tab": 4, "menu": 4 });
        page = win.generatorMain;
        waitOpened(win.twoDViewPopup);
        page.createSelectedFixtures(ids);
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        const channels = generatorFormHandler.getChannelsList();
        let index = 0;
        for (let i = 0; i < channels.length; ++i) {
            if (channels[i].name === channelName)
                index = i;
        }
        generatorFormHandler.selectChannel(index, true);
        verify(generatorFormHandler.saveProject("Chase"));
        page.projectOpen("Chase");
        compare(page.channelsComboBox.currentIndex, index);
        return page;
    }

    function test_fx() {
        openProject("color_wheel");
        const graph = page.generatorGraph;
        graph.addPoint(graph.width * 0.2, graph.height / 2, 2);
        graph.addPoint(graph.width * 0.5, graph.height / 2, 5);
        graph.addPoint(graph.width * 0.75, graph.height / 2, 7);
        page.repaint();
        page.toBeSaved = true;
        save("Generator_Fx");
    }

    function test_fixtures() {
        openProject("dimmer");
        const graph = page.generatorGraph;
        graph.addPoint(graph.width * 0.3, graph.height * 0.2);
        graph.addPoint(graph.width * 0.6, graph.height * 0.7);
        mouseClick(page.fixtures);
        const tab = page.generatorFixtures;
        tab.fixturesList.currentIndex = 0;
        generatorFormHandler.setFixtureReversePan(true);
        tab.fixturesList.currentIndex = 3;
        generatorFormHandler.setFixtureReverseTilt(true);
        tab.refill(2);
        wait(500);
        page.playReleased();
        save("Generator_Fixtures");
        page.stopSequence();
    }

    function test_pointMenu() {
        openProject("dimmer");
        const graph = page.generatorGraph;
        graph.addPoint(graph.width * 0.4, graph.height * 0.3);
        page.repaint();
        mouseMove(graph, graph.width * 0.4, graph.height * 0.3);
        graph.pointClicked(1, 1, 60);
        waitOpened(page.pointMenu);
        page.transitionMenu.open();
        waitOpened(page.transitionMenu);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(testSupport.screenshotFolder() + "/Generator_PointMenu.png");
        page.pointMenu.close();
    }
}
