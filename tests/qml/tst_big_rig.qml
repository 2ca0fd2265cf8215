import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// A rig of 600 moving heads over ten universes in the real main window: the
// actions on every fixture leave the window answering. Each bound is far
// above what the action takes and far below what a cost growing faster than
// the rig took (minutes), so a busy machine does not fail it.
MainWindowCase {
    id: testCase

    name: "BigRig"

    readonly property int fixtureCount: 600
    readonly property int universes: 10
    readonly property string groupName: "Rig"
    readonly property string projectName: "Rig board"
    // Milliseconds the window may take to answer after an action.
    // Far above what a big rig costs now (well under two seconds on a quiet
    // machine) and far below the minutes it froze for: a sanitizer build on a
    // machine running the whole suite takes tens of seconds.
    readonly property int answerBound: 90000

    property var ids: []
    property var speck: null

    // One window for the file, on the Fixtures screen, over the rig with
    // nothing selected; the start test makes its own.
    function setUp() {
        if (!win) {
            start({ "tab": 2, "menu": 2 });
            loadRig();
        }
        if (win.moduleName() !== "Fixtures")
            win.switchModule(2, 2);
        win.twoDView.unselectAll();
        win.fixturesMain.selectFixturesListFromIds([]);
        compare(fixturesFormHandler.getSelectedFixturesIds(), []);
    }

    function tearDown() {
        if (win && win.twoDViewPopup.visible) {
            win.twoDViewPopup.close();
            waitClosed(win.twoDViewPopup);
        }
        for (const module of modules) {
            appFormHandler.setStream3D(module, false);
            appFormHandler.setStreamDMX(module, false);
            appFormHandler.setShowBeams(module, false);
        }
    }

    function cleanupTestCase() {
        speck = null;
        stop();
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    // The rig, its group of all fixtures, loaded as opening the show does.
    function loadRig() {
        Show.writeModels(testSupport);
        const perUniverse = fixtureCount / universes;
        const fixtures = [];
        ids = [];
        for (let i = 0; i < fixtureCount; ++i) {
            const id = String(1001 + i);
            ids.push(id);
            fixtures.push({ "name": "Head " + (i + 1), "model": "Head", "id": id,
                            "universe": Math.floor(i / perUniverse) + 1,
                            "address": (i % perUniverse) * 5 + 1 });
        }
        verify(Show.writePatch(testSupport, fixtures));
        win.fixturesMain.init();
        win.twoDView.init();
        tryVerify(() => !testSupport.patchWritePending(), answerBound);
        compare(win.twoDView.twoDViewItems.length, fixtureCount);
        groupsFormHandler.delGroup(groupName);
        verify(groupsFormHandler.addGroup(groupName));
        verify(groupsFormHandler.saveGroup(groupName, ids));
    }

    // Milliseconds from `since` until the window has drawn a frame again:
    // a speck of the window moves, so there is always a frame to draw.
    function answeredAfter(since) {
        if (!speck)
            speck = Qt.createQmlObject("import QtQuick; Rectangle { width: 1; height: 1; color: '#01000000' }",
                                       win.contentItem, "speck");
        speck.x = speck.x === 0 ? 1 : 0;
        verify(waitForRendering(win.contentItem, answerBound), "the window draws again");
        return Date.now() - since;
    }

    function test_selectAll() {
        const screen = win.fixturesMain;
        const plan = win.twoDView;

        const started = Date.now();
        mouseClick(screen.selectAllBox);
        const took = answeredAfter(started);
        verify(took < answerBound, "the window answers " + took + " ms after select-all");

        compare(fixturesFormHandler.getSelectedFixturesIds().length, fixtureCount);
        compare(plan.selectedFixturesIds, ids, "the plan selects every fixture in patch order");
        for (const at of [0, 299, 599]) {
            const icon = plan.itemOf(ids[at]);
            verify(icon.selected);
            compare(icon.order, at + 1);
        }

        // And back: nothing selected anywhere.
        mouseClick(screen.selectAllBox);
        answeredAfter(Date.now());
        compare(fixturesFormHandler.getSelectedFixturesIds(), []);
        compare(plan.selectedFixturesIds, []);
        verify(!plan.itemOf(ids[599]).selected);
    }

    // The group of all fixtures, picked in the plan and selected by a screen,
    // and a lasso over the whole plan.
    function test_groupAndLasso() {
        const plan = win.twoDView;
        plan.fillGroupsList();
        plan.lassoSel.checked = true;

        let started = Date.now();
        plan.group.currentIndex = 1;
        plan.group.activated(1);
        let took = answeredAfter(started);
        verify(took < answerBound, "the window answers " + took + " ms after the group");
        compare(plan.selectedFixturesIds, ids);
        compare(fixturesFormHandler.getSelectedFixturesIds().length, fixtureCount);

        // A screen's selection in its own order: the last fixture first.
        const reversed = ids.slice().reverse();
        plan.selectFixtures(reversed.concat(["no such fixture", reversed[0]]));
        compare(plan.selectedFixturesIds, reversed);
        compare(plan.itemOf(ids[599]).order, 1);
        compare(plan.itemOf(ids[0]).order, fixtureCount);

        win.twoDViewPopup.open();
        waitOpened(win.twoDViewPopup);
        const area = plan.mouseArea;
        waitForRendering(area);
        started = Date.now();
        mousePress(area, 1, 1);
        mouseMove(area, area.width - 1, area.height - 1, -1, Qt.LeftButton);
        mouseRelease(area, area.width - 1, area.height - 1);
        took = answeredAfter(started);
        verify(took < answerBound, "the window answers " + took + " ms after the lasso");
        compare(plan.selectedFixturesIds.length, fixtureCount);
        compare(fixturesFormHandler.getSelectedFixturesIds().length, fixtureCount);
    }

    // A buttons board the Board Creator made for the group of all fixtures,
    // saved, then the program started again on the Boards screen with it.
    function test_boardsProjectAtStart() {
        boardsFormHandler.newProject();
        verify(boardsFormHandler.boardCreatorScenes(0, "", groupName, 0, true, true, true));
        verify(boardsFormHandler.saveProject(projectName));
        stop();

        speck = null;
        const started = Date.now();
        start({ "tab": 5, "menu": 5, "boardsLastProject": projectName });
        const took = answeredAfter(started);
        verify(took < answerBound, "the window answers " + took + " ms after the start");
        compare(win.moduleName(), "Boards");
        compare(boardsFormHandler.getProjectPath(), projectName);
        const boards = boardsFormHandler.getBoardsList(0);
        compare(boards.length, 1);
        compare(boards[0].name, "Pan/Tilt_" + groupName);
        compare(boards[0].model.length, 12, "one button per pan/tilt effect");
        tryVerify(() => win.boardsMain.boardsItems.length === 1, answerBound);
    }
}
