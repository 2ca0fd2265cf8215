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

    // Opening the plan on a large show of unplaced fixtures places them all
    // and writes the patch file once, not once per fixture.
    function test_manyUnplacedFixtures() {
        const before = testSupport.patchWrites();
        load(1000);
        compare(plan.twoDViewItems.length, 1000);
        tryVerify(() => testSupport.patchWrites() > before);
        wait(0);
        compare(testSupport.patchWrites() - before, 1);
        win.fixturesMain.init();
        const stored = twoDViewFormHandler.getFixturesList();
        compare(stored.length, 1000);
        compare([stored[0].posX, stored[0].posY], [10, 10]);
        // 34 to a row of 40-unit steps: row 29, place 13.
        compare([stored[999].posX, stored[999].posY], [530, 1170]);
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

    // Escape closes the question without an answer: the group shown stays
    // current with its changes.
    function test_notSaved_data() {
        return [ { tag: "ok", button: Dialog.Ok, stored: ["102"], current: "B", unsaved: false },
                 { tag: "cancel", button: Dialog.Cancel, stored: ["101"], current: "B",
                   unsaved: false },
                 { tag: "escape", button: Dialog.NoButton, stored: ["101"], current: "A",
                   unsaved: true } ];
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
        if (data.button === Dialog.NoButton)
            keyClick(Qt.Key_Escape);
        else
            mouseClick(question.standardButton(data.button));
        waitClosed(question);
        compare(groupsFormHandler.getGroupFixturesIds("A"), data.stored);
        compare(groups.currentName, data.current);
        compare(groups.groupsList.currentIndex, data.current === "A" ? 0 : 1);
        compare(groups.saveGroup.toBeSaved, data.unsaved);
        if (data.unsaved)
            compare(groups.currentFixtures.map(entry => entry.id), ["102"]);
        verify(!question.visible, "asked once");
    }

    // The groups as "groups.xml" holds them: { name: [ids in order] }.
    function storedGroups(folder) {
        const text = testSupport.readFile((folder || testSupport.showPath()) + "groups.xml");
        const groupsRead = {};
        for (const block of text.match(/<Group>[\s\S]*?<\/Group>/g) || []) {
            const name = /<Name>([^<]*)<\/Name>/.exec(block);
            groupsRead[name ? name[1] : ""] = (block.match(/<Fixture id="[^"]*"/g) || [])
                    .map(fixture => /id="([^"]*)"/.exec(fixture)[1]);
        }
        return groupsRead;
    }

    // A group renamed while its changes are unsaved: the question's Ok
    // stores them under the new name, Cancel drops them, Escape keeps them
    // on the renamed group; the old name never comes back.
    function test_renameWithUnsavedChanges_data() {
        return [
            { tag: "ok", button: Dialog.Ok, stored: ["101", "102"], unsaved: false },
            { tag: "cancel", button: Dialog.Cancel, stored: ["101"], unsaved: false },
            { tag: "escape", button: Dialog.NoButton, stored: ["101"], unsaved: true }
        ];
    }

    function test_renameWithUnsavedChanges(data) {
        load(3);
        groupsFormHandler.addGroup("G1");
        groupsFormHandler.addGroup("G2");
        groupsFormHandler.saveGroup("G1", ["101"]);
        groupsFormHandler.saveGroup("G2", ["103"]);
        groups.refill();
        compare(groups.currentName, "G1");
        // A fixture clicked on the plan.
        win.settings.twoDView_sizeDivider = 3;
        waitForRendering(plan);
        mouseClick(icon("102"));
        compare(groups.currentFixtures.map(e => e.id), ["101", "102"]);
        verify(groups.saveGroup.toBeSaved);

        groups.renameEntry.triggered();
        const rename = findChild(groups, "renameRequester");
        waitOpened(rename);
        rename.string = "G3";
        rename.accept();
        waitClosed(rename);
        const question = findChild(groups, "notSavedRequester");
        tryCompare(question, "opened", true);
        compare(groups.currentName, "G3", "asked about the renamed group");
        if (data.button === Dialog.NoButton)
            keyClick(Qt.Key_Escape);
        else
            mouseClick(question.standardButton(data.button));
        waitClosed(question);
        verify(!question.visible, "asked once");

        compare(storedGroups(), { "G2": ["103"], "G3": data.stored });
        compare(groups.currentName, "G3");
        compare(groups.groupsList.model[groups.groupsList.currentIndex], "G3");
        compare(groups.saveGroup.toBeSaved, data.unsaved);
        const shown = data.unsaved ? ["101", "102"] : data.stored;
        compare(groups.currentFixtures.map(e => e.id), shown);
        compare(plan.selectedFixturesIds, shown);
        if (data.unsaved) {
            mouseClick(groups.saveGroup);
            compare(storedGroups(), { "G2": ["103"], "G3": ["101", "102"] });
        }
        // Read again, as at the next show change: the old name stays gone.
        groups.init();
        compare(groups.groupsList.model, ["G2", "G3"]);
        compare(plan.group.model, ["No group selected", "G2", "G3"]);
        win.settings.twoDView_sizeDivider = 1;
    }

    // A show chosen in the light-show manager while the groups screen is
    // shown: the current group's fixtures are selected on the plan, and the
    // next click adds to them rather than starting the group afresh.
    function test_showChangeSelectsTheCurrentGroup() {
        const first = appFormHandler.getLightShowName();
        verify(appFormHandler.newLightShow("Second"));
        appFormHandler.setLightShow("Second");
        const second = testSupport.showPath();
        Show.writeModels(testSupport);
        verify(Show.writePatch(testSupport, [1, 2, 3].map(
                                   n => ({ "name": "S" + n, "address": n, "model": "Dim1" }))));
        verify(testSupport.makeFile(second + "groups.xml",
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Groups><Group>"
                                    + "<Name>G</Name><Fixtures><Fixture id=\"102\"/>"
                                    + "<Fixture id=\"101\"/></Fixtures></Group></Groups>\n"));
        appFormHandler.setLightShow(first);
        load(1);

        win.openLightShow();
        const manager = win.dialogFormLoader.item;
        verify(manager && String(win.dialogFormLoader.source).endsWith("/Forms/LightShows.qml"));
        waitOpened(manager);
        manager.lightShowsList.currentIndex = manager.lightShowsList.model.indexOf("Second");
        manager.accept();
        waitClosed(manager);
        // The boards screen reads the new show behind the busy popup.
        tryCompare(win.busyIndicatorPopup, "visible", false);
        compare(appFormHandler.getLightShowName(), "Second");
        compare(win.stackLayout.currentIndex, 3, "still the groups screen");

        compare(groups.currentName, "G");
        compare(groups.currentFixtures.map(e => e.id), ["102", "101"]);
        compare(plan.twoDViewItems.length, 3);
        compare(plan.selectedFixturesIds, ["102", "101"]);
        compare([icon("102").selected, icon("102").order], [true, 1]);
        compare([icon("101").selected, icon("101").order], [true, 2]);
        verify(!icon("103").selected);
        compare(plan.group.model, ["No group selected", "G"], "the plan lists the show's groups");
        verify(!groups.saveGroup.toBeSaved);
        const pictures = testSupport.screenshotFolder();
        if (pictures !== "")
            grabImage(win.contentItem).save(pictures + "/corvalux-groups-after-show-change.png");

        win.settings.twoDView_sizeDivider = 3;
        waitForRendering(plan);
        mouseClick(icon("103"));
        compare(groups.currentFixtures.map(e => e.id), ["102", "101", "103"]);
        mouseClick(groups.saveGroup);
        verify(!groups.saveGroup.toBeSaved);
        compare(storedGroups(second), { "G": ["102", "101", "103"] });
        win.settings.twoDView_sizeDivider = 1;

        appFormHandler.setLightShow(first);
        appFormHandler.delLightShow("Second");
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
        mouseClick(groups.saveGroup);
        verify(groups.saveGroup.toBeSaved, "Save stays red");
        verify(!groups.save());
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

    // ---- Dragging icons ----

    function centre(item) {
        return [item.x + item.width / 2, item.y + item.height / 2];
    }

    // Drags `item` by (dx, dy) pixels in steps of at most 10 pixels; the
    // moves are given in the plan area's frame, as the icon itself moves.
    function dragBy(item, dx, dy) {
        const area = plan.mouseArea;
        let [x, y] = centre(item);
        mousePress(item, item.width / 2, item.height / 2);
        const steps = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / 10));
        for (let i = 1; i <= steps; ++i)
            mouseMove(area, x + dx * i / steps, y + dy * i / steps, -1, Qt.LeftButton);
        return [x + dx, y + dy];
    }

    function place(positions) {
        for (const id in positions)
            twoDViewFormHandler.setFixturePosition(id, positions[id][0], positions[id][1]);
        plan.refreshFixtures();
    }

    function stored(id) {
        const entry = twoDViewFormHandler.getFixturesList().find(e => e.id === id);
        return [entry.posX, entry.posY];
    }

    function test_dragMovesTheSelectionWithAnUnselectedIcon() {
        load(4);
        win.settings.twoDView_sizeDivider = 3;
        place({ "101": [100, 100], "102": [200, 100], "103": [300, 100], "104": [400, 300] });
        plan.selectFixtures(["101", "102", "103"]);
        waitForRendering(plan);
        const end = dragBy(icon("104"), 60, 40);
        mouseRelease(plan.mouseArea, end[0], end[1]);
        // All four moved by the dragged icon's distance, and were stored.
        const dx = icon("104").posX - 400, dy = icon("104").posY - 300;
        verify(dx > 80 && dy > 40, "dragged by " + dx + ", " + dy);
        const before = { "101": [100, 100], "102": [200, 100], "103": [300, 100], "104": [400, 300] };
        for (const id in before) {
            fuzzyCompare(icon(id).posX, before[id][0] + dx, 0.01, id + " x");
            fuzzyCompare(icon(id).posY, before[id][1] + dy, 0.01, id + " y");
            const at = stored(id);
            fuzzyCompare(at[0], before[id][0] + dx, 1, id + " stored x");
            fuzzyCompare(at[1], before[id][1] + dy, 1, id + " stored y");
        }
        compare(plan.selectedFixturesIds, ["101", "102", "103"], "a drag selects nothing");
        win.settings.twoDView_sizeDivider = 1;
    }

    // At an edge the others stop and the dragged icon goes on; back again,
    // they follow once the whole distance not applied fits.
    function test_dragStopsTheOthersAtTheEdge() {
        load(2);
        win.settings.twoDView_sizeDivider = 3;
        place({ "101": [200, 300], "102": [400, 300] });
        plan.selectFixtures(["101"]);
        waitForRendering(plan);
        const first = icon("101"), dragged = icon("102");
        const startX = first.x, startDragged = dragged.x;
        let end = dragBy(dragged, -(startX + 30), 0);
        verify(first.x >= 10 && first.x < 20, "stopped at the margin: " + first.x);
        const stoppedAt = first.x;
        verify(startDragged - dragged.x > startX - first.x + 15,
               "the dragged icon goes on: " + dragged.x);
        // A little way back the others still wait, then they follow.
        const area = plan.mouseArea;
        const y = end[1];
        let x = end[0];
        for (let i = 0; i < 2; ++i)
            mouseMove(area, x += 5, y, -1, Qt.LeftButton);
        compare(first.x, stoppedAt, "waits for the distance not applied");
        const back = end[0] + startX + 30;
        while (x < back) {
            x = Math.min(x + 10, back);
            mouseMove(area, x, y, -1, Qt.LeftButton);
        }
        mouseRelease(area, x, y);
        fuzzyCompare(dragged.x - first.x, startDragged - startX, 0.5, "follows again");
        fuzzyCompare(stored("102")[0] - stored("101")[0], 200, 1);
        win.settings.twoDView_sizeDivider = 1;
    }

    function test_lockedIconsSelectButDoNotDrag() {
        load(2);
        groupsFormHandler.addGroup("G");
        groups.refill();
        win.settings.twoDView_sizeDivider = 3;
        win.settings.twoDView_lock = true;
        verify(plan.lock.checked);
        place({ "101": [200, 300], "102": [400, 300] });
        waitForRendering(plan);
        const item = icon("102");
        const x = item.x, y = item.y;
        const end = dragBy(item, 50, 50);
        mouseRelease(plan.mouseArea, end[0], end[1]);
        compare([item.x, item.y], [x, y]);
        compare(stored("102"), [400, 300]);
        mouseClick(item);
        compare(plan.selectedFixturesIds, ["102"]);
        win.settings.twoDView_lock = false;
        win.settings.twoDView_sizeDivider = 1;
        groups.saveGroup.toBeSaved = false;
    }

    // ---- Gestures ----

    // Only the reported positions count: a move that jumps over an icon
    // leaves it out, and the order is the wire's.
    function test_wireSelectsInItsOrder() {
        load(3);
        groupsFormHandler.addGroup("G");
        groups.refill();
        win.settings.twoDView_sizeDivider = 3;
        place({ "101": [100, 300], "102": [300, 300], "103": [500, 300] });
        verify(!plan.lassoSel.checked);
        waitForRendering(plan);
        const area = plan.mouseArea;
        const c1 = centre(icon("101")), c3 = centre(icon("103"));
        mousePress(area, c3[0] + 100, c3[1]);
        mouseMove(area, c3[0] + 50, c3[1], -1, Qt.LeftButton);
        mouseMove(area, c3[0], c3[1], -1, Qt.LeftButton);
        compare(plan.selectedFixturesIds, ["103"]);
        compare(area.wirePath.length, 3);
        mouseMove(area, c1[0], c1[1], -1, Qt.LeftButton);
        mouseRelease(area, c1[0], c1[1]);
        compare(plan.selectedFixturesIds, ["103", "101"]);
        compare(groups.currentFixtures.map(e => e.id), ["103", "101"]);
        compare(area.wirePath, [], "the drawing is cleared");
        win.settings.twoDView_sizeDivider = 1;
        groups.saveGroup.toBeSaved = false;
    }

    // A long press that opens the menu ends like a click: the selection is
    // cleared and handed over.
    function test_longPressOpensTheMenuAndClears() {
        load(2);
        groupsFormHandler.addGroup("G");
        groupsFormHandler.saveGroup("G", ["101", "102"]);
        groups.refill();
        compare(plan.selectedFixturesIds, ["101", "102"]);
        const area = plan.mouseArea;
        mousePress(area, area.width - 40, area.height - 40);
        tryCompare(plan.clickMenu, "opened", true);
        mouseRelease(area, area.width - 40, area.height - 40);
        compare(plan.selectedFixturesIds, []);
        compare(groups.currentFixtures, []);
        verify(groups.saveGroup.toBeSaved);
        plan.clickMenu.close();
        waitClosed(plan.clickMenu);
        groups.saveGroup.toBeSaved = false;
    }

    // ---- Hand-over to the other screens ----

    function test_fixturesEmptyClickUnchecksEveryRow() {
        load(3);
        win.switchModule(2, 2);
        win.twoDViewPopup.open();
        waitOpened(win.twoDViewPopup);
        plan.selectFixtures(["102", "103"]);
        plan.updateFixtureSelection();
        compare(win.fixturesMain.rows.filter(r => r.selected).map(r => r.id), ["102", "103"]);
        waitForRendering(plan);
        const area = plan.mouseArea;
        mouseClick(area, area.width - 5, area.height - 5);
        compare(plan.selectedFixturesIds, []);
        compare(win.fixturesMain.rows.filter(r => r.selected).length, 0);
    }

    function test_generatorKeepsTheSelectionAndFlashes() {
        load(3);
        // The generator's project outlives the window: start it empty.
        generatorFormHandler.createSelectedFixtures([]);
        win.generatorMain.refillFixtures();
        win.switchModule(4, 4);
        waitOpened(win.twoDViewPopup);
        verify(win.generatorMain.fixtures.checked, "the Fixtures tab shows");
        plan.selectFixtures(["102"]);
        waitForRendering(plan);
        const area = plan.mouseArea;
        const colour = plan.fixturesArea.background;
        for (const lasso of [false, true]) {
            plan.lassoSel.checked = lasso;
            mousePress(area, area.width - 30, area.height - 30);
            mouseMove(area, area.width - 10, area.height - 10, -1, Qt.LeftButton);
            mouseRelease(area, area.width - 10, area.height - 10);
            compare(String(colour.color), "#ffffff", "flashes white");
            tryCompare(colour, "color", Qt.rgba(0, 0, 0, 0));
            compare(plan.selectedFixturesIds, ["102"]);
            compare(generatorFormHandler.getFixturesIds(), [], "nothing handed over");
        }
        plan.lassoSel.checked = false;
        mouseClick(area, area.width - 10, area.height - 10);
        compare(String(colour.color), "#ffffff");
        compare(plan.selectedFixturesIds, ["102"]);
    }

    function test_generatorGroupBoxSelectsInPatchOrder() {
        load(3);
        groupsFormHandler.addGroup("G");
        groupsFormHandler.saveGroup("G", ["103", "101"]);
        // The generator's project outlives the window: start it empty.
        generatorFormHandler.createSelectedFixtures([]);
        win.generatorMain.refillFixtures();
        win.switchModule(4, 4);
        waitOpened(win.twoDViewPopup);
        plan.fillGroupsList();
        verify(plan.group.enabled, "enabled with an empty project");
        plan.group.activated(1);
        compare(plan.group.currentText, "G");
        compare(plan.selectedFixturesIds, ["101", "103"]);
        compare(generatorFormHandler.getFixturesIds(), ["101", "103"]);
        tryVerify(() => !plan.group.enabled, 5000, "disabled once the project has fixtures");
        // "No group selected" hands over an empty selection.
        plan.group.activated(0);
        compare(plan.selectedFixturesIds, []);
        compare(generatorFormHandler.getFixturesIds(), []);
        win.switchModule(3, 3);
        verify(!plan.group.enabled, "only on the generator screen");
        // The generator page, hidden after the groups page is shown, closes
        // the plan: the groups screen opens it again.
        tryCompare(win.twoDViewPopup, "opened", true);
        compare(win.twoDViewPopup.shown, true);
    }

    // A stand-in for a spots board waiting for its fixture.
    Component {
        id: boardStandIn

        QtObject {
            property var linked: []

            function setLinkedFixture(id) {
                linked = linked.concat([id === undefined ? "none" : id]);
            }
        }
    }

    function test_boardsPick() {
        load(3);
        win.switchModule(5, 5);
        plan.selectFixtures([]);
        win.twoDViewPopup.open();
        waitOpened(win.twoDViewPopup);
        verify(!plan.toolBar.enabled);
        const area = plan.mouseArea;
        // A left press starts nothing; held, it opens the menu.
        mousePress(area, 40, area.height - 30);
        verify(!area.leftButtonDown, "a left press starts nothing");
        tryCompare(plan.clickMenu, "opened", true);
        mouseRelease(area, 40, area.height - 30);
        plan.clickMenu.close();
        waitClosed(plan.clickMenu);
        mouseClick(area, area.width - 30, area.height - 30, Qt.RightButton);
        tryCompare(plan.clickMenu, "opened", true);
        plan.clickMenu.close();
        waitClosed(plan.clickMenu);

        const board = createTemporaryObject(boardStandIn, testCase);
        plan.requestItem = board;
        win.settings.twoDView_sizeDivider = 3;
        waitForRendering(plan);
        mouseClick(icon("102"));
        compare(board.linked, ["102"]);
        waitClosed(win.twoDViewPopup);
        compare(plan.requestItem, null);

        // A selection in the visualiser completes a waiting pick too.
        const other = createTemporaryObject(boardStandIn, testCase);
        plan.selectFixtures([]);
        win.twoDViewPopup.open();
        waitOpened(win.twoDViewPopup);
        plan.requestItem = other;
        verify(testSupport.greetVisualiser());
        tryVerify(() => appFormHandler.stagescopeConnected);
        const page = win.stackLayout.currentIndex;
        fromVisualiser("SELECT_FIXTURE|103");
        tryCompare(other, "linked", ["103"]);
        waitClosed(win.twoDViewPopup);
        compare(plan.requestItem, null);
        compare(win.stackLayout.currentIndex, page, "the page stays");
        testSupport.leaveVisualiser();
        win.settings.twoDView_sizeDivider = 1;
    }

    // ---- The visualiser ----

    function fromVisualiser(text, otherPort) {
        verify(testSupport.sendAsVisualiser("STAGESCOPE|" + text, otherPort === true));
    }

    function test_visualiserSelections() {
        load(3);
        groupsFormHandler.addGroup("G");
        groups.refill();
        verify(testSupport.greetVisualiser());
        tryVerify(() => appFormHandler.stagescopeConnected);
        const sent = () => testSupport.visualiserReceived().filter(t => /SELECT_FIXTURE/.test(t));
        // Whatever an earlier window still sent is left behind.
        wait(100);
        let seen = sent().length;
        const fresh = () => { const all = sent(); const out = all.slice(seen); seen = all.length; return out; };
        const expectSent = texts => {
            tryVerify(() => sent().length >= seen + texts.length);
            compare(fresh(), texts);
        };

        fromVisualiser("SELECT_FIXTURE|102");
        tryCompare(plan, "selectedFixturesIds", ["102"]);
        compare(groups.currentFixtures.map(e => e.id), ["102"], "handed over");
        expectSent(["SELECT_FIXTURE|102|0"]);
        fromVisualiser("SELECT_FIXTURE|102");
        fromVisualiser("SELECT_FIXTURE|101|0");
        tryCompare(plan, "selectedFixturesIds", ["102", "101"]);
        fromVisualiser("SELECT_FIXTURE|102|1");
        tryCompare(plan, "selectedFixturesIds", ["101"]);
        fromVisualiser("DESELECT_FIXTURE|103");
        // Another port's selection counts for nothing, even now the peer is known.
        fromVisualiser("SELECT_FIXTURE|103", true);
        fromVisualiser("DESELECT_FIXTURES", true);
        fromVisualiser("SELECT_FIXTURE|101|1");
        tryCompare(plan, "selectedFixturesIds", []);
        expectSent(["SELECT_FIXTURE|101|0", "DESELECT_FIXTURE|102", "DESELECT_FIXTURE|101"]);

        // With the popup closed they still reach the screen.
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        fromVisualiser("SELECT_FIXTURE|103");
        tryVerify(() => groups.currentFixtures.length === 1);
        compare(groups.currentFixtures[0].id, "103");
        fromVisualiser("DESELECT_FIXTURES");
        tryCompare(plan, "selectedFixturesIds", []);
        compare(groups.currentFixtures, []);
        expectSent(["SELECT_FIXTURE|103|0", "DESELECT_FIXTURE|103"]);

        plan.selectFixtures(["101"]);
        expectSent(["SELECT_FIXTURE|101|0"]);
        plan.refreshFixtures();
        compare(plan.selectedFixturesIds, []);
        wait(100);
        compare(fresh(), [], "refreshing sends nothing");
        testSupport.leaveVisualiser();
        groups.saveGroup.toBeSaved = false;
    }

    // ---- The groups screen ----

    function test_renameAndDeleteTheOnlyGroup() {
        load(1);
        groupsFormHandler.addGroup("A");
        groups.refill();
        const rename = findChild(groups, "renameRequester");
        for (const text of ["A", "   "]) {
            groups.renameTo(text);
            compare(groupsFormHandler.getGroupsList(), ["A"], "nothing for '" + text + "'");
        }
        verify(!findChild(groups, "errorRequester").visible);
        groups.renameTo(" B ");
        compare(groupsFormHandler.getGroupsList(), [" B "], "blanks kept on rename");
        compare(groups.currentName, " B ");
        compare(plan.group.model, ["No group selected", " B "]);
        verify(groups.delGroup.enabled);
        groups.deleteCurrent();
        compare(groupsFormHandler.getGroupsList(), []);
        compare(groups.groupsList.currentIndex, -1);
        compare(groups.currentName, "");
        verify(!groups.delGroup.enabled, "nothing to delete");
        verify(!rename.visible);
    }

    // Unpatched ids are not listed; the next save leaves them out.
    function test_unpatchedIdsDroppedOnSave() {
        load(2);
        groupsFormHandler.addGroup("A");
        groupsFormHandler.saveGroup("A", ["102", "gone", "101"]);
        groups.refill();
        compare(groups.currentFixtures.map(e => e.id), ["102", "101"]);
        compare(plan.selectedFixturesIds, ["102", "101"]);
        groups.saveGroup.toBeSaved = true;
        mouseClick(groups.saveGroup);
        verify(!groups.saveGroup.toBeSaved);
        compare(groupsFormHandler.getGroupFixturesIds("A"), ["102", "101"]);
        verify(testSupport.readFile(testSupport.showPath() + "groups.xml").indexOf("gone") < 0);
    }

    // Beams on while the screen is shown lights the group in the groups
    // layer; leaving the screen darkens it, coming back lights it again.
    function test_beamsLightTheGroup() {
        load(2);
        groupsFormHandler.addGroup("A");
        groupsFormHandler.saveGroup("A", ["102"]);
        groups.refill();
        appFormHandler.setStreamDMX("Groups", true);
        appFormHandler.setStreamDMX("Fixtures", true);
        win.beamsSwitch.checked = true;
        groups.showBeams();
        // The dimmer's highlighted level: the middle of 0-255.
        tryVerify(() => testSupport.dmxValue(1) === 127, 5000, "the group lights");
        compare(testSupport.dmxValue(0), 0);
        win.switchModule(2, 2);
        tryVerify(() => testSupport.dmxValue(1) === 0, 5000, "leaving darkens it");
        win.switchModule(3, 3);
        tryVerify(() => testSupport.dmxValue(1) === 127, 5000, "back again");
        win.beamsSwitch.checked = false;
        groups.showBeams();
        tryVerify(() => testSupport.dmxValue(1) === 0, 5000);
    }

    // Changing shows with unsaved changes forgets them: the new show's
    // groups are neither asked about nor written.
    function test_showChangeLeavesTheNewGroupsAlone() {
        load(2);
        groupsFormHandler.addGroup("A");
        groups.refill();
        groups.getFixturesListFromIds(["101", "102"]);
        verify(groups.saveGroup.toBeSaved);
        const first = appFormHandler.getLightShowName();
        verify(appFormHandler.newLightShow("Second"));
        appFormHandler.setLightShow("Second");
        const text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Groups><Group><Name>A</Name>"
                + "<Fixtures><Fixture id=\"7\"/></Fixtures></Group></Groups>\n";
        verify(testSupport.makeFile(testSupport.showPath() + "groups.xml", text));
        groups.init();
        plan.init();
        verify(!findChild(groups, "notSavedRequester").visible, "nothing asked");
        verify(!groups.saveGroup.toBeSaved);
        compare(testSupport.readFile(testSupport.showPath() + "groups.xml"), text);
        compare(groups.currentName, "A");
        appFormHandler.setLightShow(first);
        groups.init();
        compare(groupsFormHandler.getGroupFixturesIds("A"), [], "the old show's group unsaved");
        appFormHandler.delLightShow("Second");
    }

    // ---- The background picture ----

    // Writes a small picture of the given file name into a scratch folder
    // and gives its URL as a file dialog would (percent-encoded).
    function picture(fileName) {
        const folder = testSupport.makeScratchFolder();
        const path = folder + fileName;
        let saved = false;
        plan.toolBar.grabToImage(result => saved = result.saveToFile(path));
        tryVerify(() => saved, 5000, "picture " + fileName);
        return "file://" + path.split("/").map(encodeURIComponent).join("/");
    }

    function backgroundFiles() {
        return testSupport.entriesOf(testSupport.showPath())
                .filter(name => name.startsWith("2dview_background"));
    }

    function test_background() {
        load(1);
        plan.removeBackground();
        compare(plan.backgroundImage.source, "");
        compare(plan.backgroundImage.opacity, 0.2);

        // A name with "#", shown at once and again after init().
        plan.chooseBackground(picture("stage #1.png"));
        tryCompare(plan.backgroundImage, "status", Image.Ready);
        compare(backgroundFiles(), ["2dview_background.png"]);
        plan.init();
        verify(String(plan.backgroundImage.source).endsWith("2dview_background.png"));
        tryCompare(plan.backgroundImage, "status", Image.Ready);

        // Another letter case: stored in lower case, found after init().
        plan.chooseBackground(picture("Stage.JPG"));
        tryCompare(plan.backgroundImage, "status", Image.Ready);
        compare(backgroundFiles(), ["2dview_background.jpg"]);
        plan.init();
        tryCompare(plan.backgroundImage, "status", Image.Ready);

        // A missing source keeps the picture and says so.
        plan.chooseBackground("file://" + testSupport.makeScratchFolder() + "gone.png");
        tryCompare(plan.messageNotPicture, "opened", true);
        plan.messageNotPicture.close();
        tryCompare(plan.messageNotPicture, "visible", false);
        plan.init();
        compare(backgroundFiles(), ["2dview_background.jpg"]);
        tryCompare(plan.backgroundImage, "status", Image.Ready);

        plan.removeBackground();
        compare(backgroundFiles(), []);
        compare(plan.backgroundImage.source, "");
        plan.init();
        compare(plan.backgroundImage.source, "");
    }

    // A file that is not a picture, or a picture whose copy cannot be
    // written, changes nothing: the plan keeps its background byte for byte
    // and says which.
    function test_backgroundRefused_data() {
        return [{ "tag": "WAV", "name": "a.wav" }, { "tag": "empty file", "name": "empty.png" },
                { "tag": "text named x.png", "name": "x.png" },
                { "tag": "PNG whose header is whole and body broken", "name": "broken.png" },
                { "tag": "a folder where the copy is written", "name": "b.jpg",
                  "inTheWay": "2dview_background.jpg" }];
    }

    function test_backgroundRefused(data) {
        load(1);
        plan.chooseBackground(picture("stage.png"));
        tryCompare(plan.backgroundImage, "status", Image.Ready);
        const stored = testSupport.showPath() + "2dview_background.png";
        const before = testSupport.fileDigest(stored);
        const folder = testSupport.makeScratchFolder();
        let chosen = "file://" + folder + data.name;
        if (data.name === "a.wav")
            verify(testSupport.makeSilentWav(folder + data.name, 100));
        else if (data.name === "broken.png")
            verify(testSupport.makePicture(folder + data.name, 30, 20, "broken PNG"));
        else if (data.inTheWay)
            chosen = picture(data.name);
        else
            verify(testSupport.makeFile(folder + data.name,
                                        data.name === "x.png" ? "not a picture\n" : ""));
        // A folder standing where the copy must be written: the write fails,
        // whoever runs the test.
        if (data.inTheWay)
            verify(testSupport.makeFolder(testSupport.showPath() + data.inTheWay));

        plan.chooseBackground(chosen);
        const message = data.inTheWay ? plan.messageNotStored : plan.messageNotPicture;
        tryCompare(message, "opened", true);
        compare(message.title, "Bad image file");
        compare(message.text, data.inTheWay ? "The picture could not be stored in the show: nothing was changed." : "The chosen file is not a picture: nothing was changed.");
        verify(!(data.inTheWay ? plan.messageNotPicture : plan.messageNotStored).opened);
        compare(backgroundFiles().filter(name => name !== data.inTheWay), ["2dview_background.png"]);
        compare(testSupport.fileDigest(stored), before);
        tryCompare(plan.backgroundImage, "status", Image.Ready);
        message.close();
        tryCompare(message, "visible", false);
        if (data.inTheWay)
            verify(testSupport.removeAll(testSupport.showPath() + data.inTheWay));
        plan.removeBackground();
    }

    // A compressed SVG that unpacks to 1 GiB: chosen as the background it is
    // refused as too large, nothing changed; held by the show as a model's
    // picture and as the background, the plan opens, answers and draws them
    // as missing.
    function test_pictureBeyondBounds() {
        load(1);
        plan.chooseBackground(picture("stage.png"));
        tryCompare(plan.backgroundImage, "status", Image.Ready);
        const stored = testSupport.showPath() + "2dview_background.png";
        const before = testSupport.fileDigest(stored);
        const bomb = testSupport.makeScratchFolder() + "Brightvale Par RGB.svg";
        verify(testSupport.makeSvgBomb(bomb, 1024));
        plan.chooseBackground("file://" + encodeURI(bomb));
        tryCompare(plan.messageTooLarge, "opened", true);
        compare(plan.messageTooLarge.text, "The chosen picture is too large: nothing was changed.");
        verify(!plan.messageNotPicture.opened);
        compare(backgroundFiles(), ["2dview_background.png"]);
        compare(testSupport.fileDigest(stored), before);
        plan.messageTooLarge.close();
        tryCompare(plan.messageTooLarge, "visible", false);
        plan.removeBackground();

        verify(testSupport.makeSvgBomb(testSupport.showPath() + "fixtures/Dim1.svg", 1024));
        verify(testSupport.makeSvgBomb(testSupport.showPath() + "2dview_background.jpg", 1024));
        load(20);
        compare(plan.twoDViewItems.length, 20);
        for (const icon of plan.twoDViewItems)
            verify(String(icon.source).startsWith("qrc:/GFX/ModelsIcons/"), String(icon.source));
        compare(plan.backgroundImage.source, "");
        // The window answers: a frame is drawn after the plan is filled.
        let drawn = false;
        plan.grabToImage(result => drawn = !!result.image);
        tryVerify(() => drawn);
        testSupport.removeAll(testSupport.showPath() + "fixtures/Dim1.svg");
        plan.removeBackground();
        compare(backgroundFiles(), []);
    }

    // The picker offers what the plan shows first, then every file.
    function test_backgroundFilters() {
        compare(plan.fileDialog.nameFilters.length, 2);
        verify(/^Pictures \(.*\*\.jpg .*\*\.png/.test(plan.fileDialog.nameFilters[0]));
        compare(plan.fileDialog.nameFilters[1], "All files (*)");
    }

    // A model whose name holds a dot shows its picture on the plan: the
    // icon's URL names the picture file itself.
    function test_modelNamesWithADot() {
        const folder = testSupport.showPath() + "fixtures/";
        verify(testSupport.makeFile(folder + "Spot 1.5.xml", Show.modelText(1)));
        verify(testSupport.makeFile(folder + "Wash.v2.xml", Show.modelText(1)));
        verify(testSupport.makePicture(folder + "Spot 1.5.png", 32, 32, "PNG"));
        verify(testSupport.makeFile(folder + "Wash.v2.svg",
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" "
                                    + "height=\"32\"><rect width=\"32\" height=\"32\" "
                                    + "fill=\"orange\"/></svg>"));
        verify(Show.writePatch(testSupport,
                               [{ "name": "Spot", "address": 1, "model": "Spot 1.5", "id": "301" },
                                { "name": "Wash", "address": 10, "model": "Wash.v2", "id": "302" }]));
        win.fixturesMain.init();
        plan.init();
        const spot = icon("301");
        const wash = icon("302");
        verify(decodeURIComponent(String(spot.source)).endsWith("/Spot 1.5.png"),
               String(spot.source));
        verify(String(wash.source).endsWith("/Wash.v2.svg"), String(wash.source));
        tryCompare(spot, "status", Image.Ready);
        tryCompare(wash, "status", Image.Ready);
        verify(spot.paintedWidth > 0 && wash.paintedWidth > 0);
        for (const name of ["Spot 1.5.xml", "Spot 1.5.png", "Wash.v2.xml", "Wash.v2.svg"])
            testSupport.removeAll(folder + name);
    }

    // Live-only stays live: a pick from the visualiser on the boards page
    // changes no page.
    function test_liveOnlyBoardsPickFromTheVisualiser() {
        stop();
        start({ "tab": 5, "menu": 5, "showOnlyLive": true });
        plan = win.twoDView;
        groups = win.groupsMain;
        load(2);
        compare(win.stackLayout.currentIndex, 5);
        const board = createTemporaryObject(boardStandIn, testCase);
        win.twoDViewPopup.open();
        waitOpened(win.twoDViewPopup);
        plan.requestItem = board;
        verify(testSupport.greetVisualiser());
        tryVerify(() => appFormHandler.stagescopeConnected);
        fromVisualiser("SELECT_FIXTURE|102");
        tryCompare(board, "linked", ["102"]);
        waitClosed(win.twoDViewPopup);
        compare(win.stackLayout.currentIndex, 5);
        verify(win.settings.showOnlyLive);
        testSupport.leaveVisualiser();
    }

    // Ok meeting a failed save keeps the changes and asks again; Cancel
    // then drops them and the other group shows.
    function test_notSavedOkWithAFailedSave() {
        load(2);
        groupsFormHandler.addGroup("A");
        groupsFormHandler.addGroup("B");
        groups.refill();
        groups.getFixturesListFromIds(["102"]);
        verify(testSupport.removeAll(testSupport.showPath()));
        groups.groupsList.currentIndex = 1;
        const question = findChild(groups, "notSavedRequester");
        tryCompare(question, "opened", true);
        question.accept();
        verify(!question.opened);
        tryCompare(question, "opened", true, 5000, "asked again");
        verify(groups.saveGroup.toBeSaved, "still red");
        compare(groups.currentName, "A");
        verify(testSupport.makeFolder(testSupport.showPath()));
        mouseClick(question.standardButton(Dialog.Cancel));
        waitClosed(question);
        verify(!groups.saveGroup.toBeSaved);
        compare(groups.currentName, "B");
        compare(groups.currentFixtures, []);
    }

    function test_addAndRenameAskTheName() {
        load(1);
        groupsFormHandler.addGroup("A");
        groups.refill();
        mouseClick(groups.addGroup);
        const add = findChild(groups, "addRequester");
        waitOpened(add);
        compare([add.title, add.text], ["Group name", "Please enter the new group name"]);
        add.close();
        waitClosed(add);
        groups.renameEntry.triggered();
        const rename = findChild(groups, "renameRequester");
        waitOpened(rename);
        compare([rename.title, rename.text], ["Group name", "Please enter the new group name"]);
        compare(rename.string, "A", "starts from the current name");
        rename.close();
        waitClosed(rename);
    }
}
