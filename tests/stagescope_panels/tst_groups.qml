import QtQuick
import QtQuick.Controls
import QtTest
import "../support/stagescope"

// The groups panel over the show's group "Decor" (crate_1 and the spot
// 101, key "d").
StageCase {
    name: "Groups"

    function part(name) {
        const found = findChild(item("listeObjects"), name);
        verify(found, "the panel holds " + name);
        return found;
    }

    function row(i) {
        return part("groupRow" + i);
    }

    function openPanel() {
        const panel = item("listeObjects");
        if (!panel.visible)
            clickButton(item("buttonGroupe"));
        verify(panel.visible);
        drawn();
        return panel;
    }

    function freeKeys() {
        const keys = item("modeleshortcut");
        const all = [];
        for (let i = 0; i < keys.count; ++i)
            all.push(keys.get(i).name);
        return all.join("");
    }

    function selectNodes(nodes) {
        const root = item("sceneRoot");
        root.deselectionnerAll();
        for (const node of nodes) {
            node.select(true);
            root.selectionner(node);
        }
    }

    function selectedNames() {
        return item("sceneRoot").listeSelected.map(n => n.nameId).join(" ");
    }

    function drawnSelected() {
        const root = item("sceneRoot");
        return root.instances.concat(root.tabProjector).filter(n => n.selected).map(n => n.nameId).join(" ");
    }

    function rows() {
        const all = [];
        for (let i = 0; i < groupeModel.rowCount(); ++i)
            all.push(groupeModel.getNameGroupe(i) + "|" + groupeModel.getShortcutGroupe(i) + "|" + groupeModel.getListenameGroupe(i));
        return all;
    }

    // The dialog, filled and accepted as the user does; key "" chooses
    // none.
    function dialogOk(name, key, picture) {
        const dialog = part("groupDialog");
        tryVerify(() => dialog.opened);
        const field = part("nameGrp");
        field.text = name;
        const combo = part("shortcutCombo");
        if (key !== "") {
            const at = combo.model.indexOf(key);
            verify(at >= 0, "the key list offers " + key);
            combo.currentIndex = at;
        }
        if (picture)
            keep(picture);
        mouseClick(dialog.standardButton(Dialog.Ok));
        tryVerify(() => !dialog.visible);
    }

    function createGroup(name, key, nodes, picture) {
        selectNodes(nodes);
        mouseClick(part("addGroupButton"));
        compare(part("groupDialog").title, "Create group");
        compare(part("shortcutCombo").currentIndex, -1, "no key chosen");
        dialogOk(name, key, picture);
    }

    function contextMenu(i, entry) {
        mouseClick(row(i), 20, 10, Qt.RightButton);
        const menu = part("deleteGroupItem").menu;
        tryVerify(() => menu.opened);
        if (entry === "")
            return menu;
        mouseClick(part(entry));
        tryVerify(() => !menu.visible);
        return menu;
    }

    function test_createAndSelect() {
        start();
        verify(theScene.isSaved(), "the load marked nothing");
        openPanel();
        createGroup("Truss", "k", [object("crate_1")], "stagescope-groups-dialog");
        compare(rows(), ["Decor|d|crate_1|101|", "Truss|k|crate_1|"]);
        compare(freeKeys(), "abcefghijlmnopqrstuvwxyz0123456789");
        verify(!theScene.isSaved());
        const panel = item("listeObjects");
        compare(panel.groupes.map(g => g.name + "|" + g.shortcut), ["Decor|d", "Truss|k"]);
        keep("stagescope-groups");

        // A row click selects its members, the fixture found on the way;
        // a click on the current row leaves none.
        mouseClick(row(0));
        compare(selectedNames(), "crate_1 101");
        verify(item("tools").visible);
        mouseClick(row(1));
        compare(selectedNames(), "crate_1");
        compare(drawnSelected(), "crate_1");
        mouseClick(row(1));
        compare(selectedNames(), "");
        compare(drawnSelected(), "");

        // The keys toggle their group; the panel may be hidden.
        panel.show();
        keyClick("d");
        compare(selectedNames(), "crate_1 101");
        keyClick("k");
        compare(selectedNames(), "crate_1");
        keyClick("k");
        compare(selectedNames(), "");
        // In show mode a key changes nothing.
        item("settingsUI").selectEdition(false);
        keyClick("d");
        compare(selectedNames(), "");
        compare(drawnSelected(), "");
    }

    function test_contextMenuAndKeys() {
        start();
        openPanel();
        createGroup("Seats", "a", [object("crate_1")]);
        const menu = contextMenu(1, "");
        compare(menu.count, 3);
        keep("stagescope-groups-menu");
        menu.close();
        tryVerify(() => !menu.visible);

        // From "a" to "c": "c" leaves the list, "a" comes back at its end.
        contextMenu(1, "editGroupItem");
        compare(part("groupDialog").title, "Edit group");
        compare(part("shortcutCombo").currentText, "a", "the group's own key is shown");
        dialogOk("Seats", "c");
        compare(freeKeys(), "befghijklmnopqrstuvwxyz0123456789a");
        compare(rows()[1], "Seats|c|crate_1|");
        item("listeObjects").deselectionnerGroupe();
        item("sceneRoot").deselectionnerAll();
        keyClick("a");
        compare(selectedNames(), "");
        keyClick("c");
        compare(selectedNames(), "crate_1");

        // Renaming alone keeps the key.
        contextMenu(1, "editGroupItem");
        dialogOk("Chairs", "");
        compare(rows()[1], "Chairs|c|crate_1|");

        // A keyless group takes no key; deleting a group gives its key
        // back, at the end.
        createGroup("Loose", "", [fixture("102")]);
        compare(rows()[2], "Loose||102|");
        compare(item("listeObjects").groupes[2].shortcut, "");
        compare(freeKeys(), "befghijklmnopqrstuvwxyz0123456789a");
        contextMenu(1, "deleteGroupItem");
        compare(freeKeys(), "befghijklmnopqrstuvwxyz0123456789ac");
        mouseClick(part("addGroupButton"));
        const offered = part("shortcutCombo").model;
        compare(offered[offered.length - 1], "c");
        part("groupDialog").reject();
    }

    // Refresh and delete change groups that only a save keeps: both turn
    // the save button red.
    function test_refreshAndDeleteMark() {
        start();
        openPanel();
        mouseClick(row(0));
        compare(selectedNames(), "crate_1 101");
        selectNodes([fixture("103")]);
        verify(theScene.save());
        contextMenu(0, "refreshGroupItem");
        compare(rows(), ["Decor|d|103|"]);
        compare(item("listeObjects").groupes[0].childrens.map(n => n.nameId), ["103"]);
        verify(!theScene.isSaved());
        compare(item("boutonSave").icon.color, Qt.color("red"));

        // With nothing selected the group keeps no member.
        item("sceneRoot").deselectionnerAll();
        contextMenu(0, "refreshGroupItem");
        compare(rows(), ["Decor|d|"]);
        compare(item("listeObjects").groupes[0].childrens.length, 0);

        verify(theScene.save());
        contextMenu(0, "deleteGroupItem");
        compare(rows(), []);
        verify(!theScene.isSaved());
    }

    // Two groups of one name: deleting the second keeps the first with its
    // members, in the panel, the rows and the saved file; nothing stays
    // drawn selected and no row is current.
    function test_deleteTheSecondOfTwoNames() {
        start();
        const panel = openPanel();
        createGroup("Truss", "t", [object("crate_1")]);
        createGroup("Truss", "u", [fixture("102"), fixture("103")]);
        compare(rows(), ["Decor|d|crate_1|101|", "Truss|t|crate_1|", "Truss|u|102|103|"]);
        mouseClick(row(2));
        compare(selectedNames(), "102 103");
        contextMenu(2, "deleteGroupItem");
        compare(rows(), ["Decor|d|crate_1|101|", "Truss|t|crate_1|"]);
        compare(panel.groupes.map(g => g.name + "|" + g.shortcut + "|" + g.row), ["Decor|d|0", "Truss|t|1"]);
        compare(selectedNames(), "");
        compare(drawnSelected(), "");
        verify(!item("tools").visible);

        // Deleting the first of two rows of one name, with a later row
        // current: the rows move up and the nodes with them.
        createGroup("Decor", "e", [fixture("103")]);
        mouseClick(row(2));
        compare(selectedNames(), "103");
        contextMenu(0, "deleteGroupItem");
        compare(rows(), ["Truss|t|crate_1|", "Decor|e|103|"]);
        compare(panel.groupes.map(g => g.name + "|" + g.row), ["Truss|0", "Decor|1"]);
        compare(drawnSelected(), "");
        keyClick("e");
        compare(selectedNames(), "103");

        verify(theScene.save());
        const saved = stage.savedGroups();
        verify(saved.indexOf('Name="Truss" ShortCut="t" Objects="crate_1|"') >= 0, saved);
        verify(saved.indexOf('Name="Decor" ShortCut="e" Objects="103|"') >= 0, saved);
        verify(saved.indexOf('ShortCut="u"') < 0 && saved.indexOf('ShortCut="d"') < 0, saved);
    }

    // A fixture member of a loaded group is found from the group's own row,
    // also when an earlier group has the same name.
    function test_fixtureMembersFromTheirOwnRow() {
        start();
        const root = item("sceneRoot");
        theScene.ajouterNewGroupe(-1, "Decor", "x", "102|");
        root.addGroupe("Decor", "x", "102|", true);
        const panel = item("listeObjects");
        verify(!panel.groupes[1].hasLightOk);
        keyClick("x");
        compare(selectedNames(), "102");
        keyClick("d");
        compare(selectedNames(), "crate_1 101");
    }
}
