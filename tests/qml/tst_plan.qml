import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// The 2D plan and the groups screen in the real main window, over the real
// patch and groups handlers.
MainWindowCase {
    id: testCase

    name: "Plan"

    property var plan: null
    property var groups: null

    function setUp() {
        if (!win) {
            start({ "tab": 3, "menu": 3 });
            plan = win.twoDView;
            groups = win.groupsMain;
        }
        tryCompare(win.twoDViewPopup, "opened", true);
    }

    function cleanupTestCase() {
        stop();
        testSupport.clearSettings();
    }

    function load(count) {
        Show.writeModels(testSupport);
        const fixtures = [];
        for (let i = 0; i < count; ++i)
            fixtures.push({ "name": "F" + (i + 1), "address": i + 1, "model": "Dim1" });
        verify(Show.writePatch(testSupport, fixtures));
        testSupport.removeAll(testSupport.showPath() + "groups.xml");
        win.fixturesMain.init();
        plan.init();
        groups.init();
    }

    function icon(id) {
        return plan.itemOf(id);
    }

    function test_placement() {
        load(35);
        compare(plan.twoDViewItems.length, 35);
        compare([icon("134").posX, icon("134").posY], [1330, 10]);
        compare([icon("135").posX, icon("135").posY], [10, 50]);
        // Stored at once: the handler gives the placed positions back.
        const stored = twoDViewFormHandler.getFixturesList();
        compare([stored[34].posX, stored[34].posY], [10, 50]);
        compare([plan.autoPosX, plan.autoPosY], [50, 50]);
        plan.init();
        compare([plan.autoPosX, plan.autoPosY], [10, 10], "placed fixtures leave the cursor");
    }

    function test_clampedForDisplay() {
        load(1);
        // As if 646 fixtures had been placed before this one.
        plan.autoPosX = 10;
        plan.autoPosY = 770;
        twoDViewFormHandler.setFixturePosition("101", 0, 0);
        plan.refreshFixtures();
        compare(icon("101").posY, 758);
        compare(twoDViewFormHandler.getFixturesList()[0].posY, 770);
    }

    function test_iconSize() {
        load(1);
        win.settings.twoDView_sizeDivider = 3;
        const item = icon("101");
        fuzzyCompare(item.width * 1360 / plan.fixturesArea.availableWidth, 33.3, 0.1);
        fuzzyCompare(item.height * 768 / plan.fixturesArea.availableHeight, 33.3, 0.1);
        win.settings.twoDView_sizeDivider = 1;
    }

    function test_selectFixture_data() {
        return [
            { tag: "select", start: ["101"], id: "102", value: true, result: ["101", "102"] },
            { tag: "twice", start: ["101", "102"], id: "101", value: true, result: ["101", "102"] },
            { tag: "unselect", start: ["101", "102", "103"], id: "101", value: false, result: ["102", "103"] },
            { tag: "toggle on", start: ["103"], id: "101", value: -1, result: ["103", "101"] },
            { tag: "toggle off", start: ["103", "101"], id: "103", value: -1, result: ["101"] },
            { tag: "unknown", start: ["102"], id: "999", value: true, result: ["102"] },
        ];
    }

    function test_selectFixture(data) {
        load(3);
        plan.selectFixtures(data.start);
        plan.selectFixture(data.id, data.value);
        compare(plan.selectedFixturesIds, data.result);
        for (const item of plan.twoDViewItems) {
            const at = data.result.indexOf(item.id);
            compare(item.selected, at >= 0, item.id);
            if (at >= 0)
                compare(item.order, at + 1, "badge of " + item.id);
        }
    }

    function test_unselectAll() {
        load(3);
        plan.fillGroupsList();
        plan.selectFixtures(["103", "101"]);
        compare(icon("103").order, 1);
        plan.group.currentIndex = 1;
        plan.unselectAll();
        compare(plan.selectedFixturesIds, []);
        compare(plan.group.currentText, "No group selected");
        verify(!icon("103").selected);
    }

    function test_clickIconAddsAtTheEnd() {
        load(3);
        groupsFormHandler.addGroup("G");
        groups.refill();
        // Neighbours overlap at full size in this small window.
        win.settings.twoDView_sizeDivider = 3;
        plan.selectFixtures(["102"]);
        waitForRendering(plan);
        compare(plan.selectedFixturesIds, ["102"]);
        mouseClick(icon("101"));
        compare(plan.selectedFixturesIds, ["102", "101"]);
        compare(groups.currentFixtures.map(e => e.id), ["102", "101"], "handed to the group");
        verify(groups.saveGroup.toBeSaved);
        mouseClick(icon("102"));
        compare(plan.selectedFixturesIds, ["101"]);
        groups.saveGroup.toBeSaved = false;
        win.settings.twoDView_sizeDivider = 1;
    }

    function test_emptyClickOnGroups() {
        load(3);
        groupsFormHandler.addGroup("G");
        groupsFormHandler.saveGroup("G", ["101", "102"]);
        groups.refill();
        compare(plan.selectedFixturesIds, ["101", "102"]);
        const area = plan.mouseArea;
        mouseClick(area, area.width - 5, area.height - 5);
        compare(plan.selectedFixturesIds, []);
        compare(groups.currentFixtures, []);
        verify(groups.saveGroup.toBeSaved);
        groups.saveGroup.toBeSaved = false;
    }

    function test_noGroupCurrentTintsNothing() {
        load(2);
        compare(groups.groupsList.currentIndex, -1);
        plan.selectFixture("101", true);
        plan.updateFixtureSelection();
        verify(!groups.saveGroup.toBeSaved);
        verify(!groups.delGroup.enabled);
    }

    function test_addGroup_data() {
        return [
            { tag: "trimmed", text: "  Front  ", current: "Front", error: false },
            { tag: "blank", text: "   ", current: "", error: false },
            { tag: "exists", text: "Back", current: "Back", error: true },
        ];
    }

    function test_addGroup(data) {
        load(1);
        groupsFormHandler.addGroup("Back");
        groups.refill();
        groups.addNamed(data.text);
        compare(groups.currentName, data.current === "" ? "Back" : data.current);
        const error = findChild(groups, "errorRequester");
        compare(error.visible, data.error);
        if (error.visible) {
            compare(error.text, "Group already exists");
            error.close();
            waitClosed(error);
        }
    }

    function test_notSaved_data() {
        return [ { tag: "ok", accept: true, stored: ["102"] },
                 { tag: "cancel", accept: false, stored: ["101"] } ];
    }

    function test_notSaved(data) {
        load(2);
        groupsFormHandler.addGroup("A");
        groupsFormHandler.addGroup("B");
        groupsFormHandler.saveGroup("A", ["101"]);
        groups.refill();
        compare(groups.currentName, "A");
        groups.getFixturesListFromIds(["102"]);
        groups.groupsList.currentIndex = 1;
        const question = findChild(groups, "notSavedRequester");
        tryCompare(question, "opened", true);
        compare(question.text, "Current group is not saved, do to want to save ?");
        compare(groups.currentName, "A");
        if (data.accept)
            question.accept();
        else
            question.reject();
        waitClosed(question);
        compare(groupsFormHandler.getGroupFixturesIds("A"), data.stored);
        compare(groups.currentName, "B");
        verify(!groups.saveGroup.toBeSaved);
    }

    function test_initForgetsTheGroup() {
        load(2);
        groupsFormHandler.addGroup("A");
        groups.refill();
        groups.getFixturesListFromIds(["102"]);
        groups.init();
        verify(!groups.saveGroup.toBeSaved);
        compare(groupsFormHandler.getGroupFixturesIds("A"), []);
    }

    function test_stagescopeMirror() {
        load(3);
        groupsFormHandler.addGroup("G");
        groups.refill();
        twoDViewFormHandler.stagescopeFixtureSelected("102", false);
        twoDViewFormHandler.stagescopeFixtureSelected("102", false);
        compare(plan.selectedFixturesIds, ["102"]);
        compare(groups.currentFixtures.map(e => e.id), ["102"]);
        twoDViewFormHandler.stagescopeFixtureSelected("101", true);
        compare(plan.selectedFixturesIds, ["102", "101"]);
        twoDViewFormHandler.stagescopeFixtureDeSelected("103");
        compare(plan.selectedFixturesIds, ["102", "101"]);
        twoDViewFormHandler.stagescopeFixturesDeSelected();
        compare(plan.selectedFixturesIds, []);
        groups.saveGroup.toBeSaved = false;
    }

    function test_failedSaveStaysRed() {
        load(2);
        groupsFormHandler.addGroup("A");
        groups.refill();
        groups.getFixturesListFromIds(["101"]);
        verify(testSupport.removeAll(testSupport.showPath()));
        verify(!groups.save());
        verify(groups.saveGroup.toBeSaved, "Save stays red");
        verify(testSupport.makeFolder(testSupport.showPath()));
        verify(groups.save());
        verify(!groups.saveGroup.toBeSaved);
        compare(groupsFormHandler.getGroupFixturesIds("A"), ["101"]);
    }

    function test_saveWithNoGroupStoresNothing() {
        load(1);
        verify(!groups.save());
        verify(!testSupport.exists(testSupport.showPath() + "groups.xml"));
    }

    // Icons entering the lasso together join in patch order; one left
    // outside as the lasso shrinks stays selected.
    function test_lassoJoinsInPatchOrder() {
        load(3);
        groupsFormHandler.addGroup("G");
        groups.refill();
        win.settings.twoDView_sizeDivider = 3;
        plan.lassoSel.checked = true;
        waitForRendering(plan);
        const area = plan.mouseArea;
        mousePress(area, 60, 60);
        mouseMove(area, 2, 2);
        compare(plan.selectedFixturesIds, ["101", "102", "103"]);
        mouseMove(area, 30, 2);
        compare(plan.selectedFixturesIds, ["101", "102", "103"]);
        mouseRelease(area, 30, 2);
        compare(groups.currentFixtures.map(e => e.id), ["101", "102", "103"]);
        plan.lassoSel.checked = false;
        win.settings.twoDView_sizeDivider = 1;
        groups.saveGroup.toBeSaved = false;
    }
}
