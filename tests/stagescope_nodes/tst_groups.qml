import QtQuick
import QtTest
import "../support/stagescope"

// Group nodes made in the window as the groups panel makes them: members
// not yet found are looked up among the fixtures from the group's own row.
// The show holds the group "Decor" of crate_1 and the spot 101 at row 0.
StageCase {
    name: "Groups"

    property var made: []

    function init() {
        if (!win)
            start();
    }

    function cleanup() {
        for (const groupe of made)
            groupe.destroy();
        made = [];
        compare(stage.markupWarnings(), [], "the markup ran without a warning");
    }

    function cleanupTestCase() {
        stop();
    }

    // A group node with its members as the panel builds it from a row: the
    // decor objects found by name, a null for every other name.
    function makeGroup(row) {
        const groupe = stage.createIn(win, "qrc:/Forms/Groupe.qml", item("sceneRoot"), {
                "name": groupeModel.getNameGroupe(row),
                "shortcut": "",
                "row": row
            });
        verify(groupe, "the group node is made");
        made.push(groupe);
        const names = groupeModel.getListenameGroupe(row).split("|");
        names.pop();
        for (const name of names) {
            const member = item("sceneRoot").findObject(name);
            if (!member)
                groupe.hasLightOk = false;
            groupe.addChildren(member);
        }
        return groupe;
    }

    // A second group of the same name, with the scanner: told apart from
    // the show's by its row.
    function test_fixtureMembersFoundFromTheGroupsRow_data() {
        return [{
                "tag": "first of the name",
                "row": 0,
                "fixture": "101"
            }, {
                "tag": "second of the name",
                "row": 1,
                "fixture": "102"
            }];
    }

    function test_fixtureMembersFoundFromTheGroupsRow(data) {
        const rows = () => {
            const found = [];
            for (let row = 0; row < groupeModel.rowCount(); ++row) {
                if (groupeModel.getNameGroupe(row) === "Decor")
                    found.push(row);
            }
            return found;
        };
        if (rows().length < 2)
            theScene.ajouterNewGroupe(-1, "Decor", "", "crate_1|102|");
        compare(rows()[0], 0);
        const crate = object("crate_1");
        const groupe = makeGroup(rows()[data.row]);
        compare(groupe.childrens.length, 2);
        verify(groupe.childrens[0] === crate && groupe.childrens[1] === null, "the object and a null");
        verify(!groupe.hasLightOk);
        groupe.refreshChildren();
        compare(groupe.childrens.length, 2);
        verify(groupe.childrens[0] === crate, "the object first");
        verify(groupe.childrens[1] === fixture(data.fixture), "then the fixture " + data.fixture);
        verify(groupe.hasLightOk);
        // A second look-up holds each fixture once.
        groupe.refreshChildren();
        compare(groupe.childrens.length, 2);
    }

    // A member object deleted meanwhile leaves the group at its next look-up.
    function test_deletedMemberLeaves() {
        const root = item("sceneRoot");
        root.addObject(true, root.instances.length, "boxes/crate", "crate_9", theScene.getPathObjet() + "boxes/crate.obj", Qt.vector3d(0, 0, 3), Qt.vector3d(0, 0, 0), Qt.vector3d(0, 0, 0), Qt.vector3d(1, 1, 1), Qt.rgba(0.5, 0.5, 0.5, 1), "");
        const crate = root.myobjet;
        theScene.ajouterNewGroupe(-1, "Props", "", "crate_9|103|");
        const groupe = makeGroup(groupeModel.rowCount() - 1);
        verify(groupe.childrens[0] === crate);
        root.instances.pop();
        elements.removeElement(crate.identif);
        crate.beforeDestroy();
        crate.cacher();
        tryVerify(() => crate.objectName === undefined, 2000, "the object goes");
        groupe.refreshChildren();
        compare(groupe.childrens.length, 1);
        verify(groupe.childrens[0] === fixture("103"), "only the par is left");
    }

    // The key item lives in the window from the group's completion, follows
    // the key and goes when the group lets it go or goes itself.
    function test_keyItemFollowsTheGroup() {
        const groupe = stage.createIn(win, "qrc:/Forms/Groupe.qml", item("sceneRoot"), {
                "name": "Keys",
                "shortcut": "a"
            });
        const key = groupe.shortcutGrp;
        verify(key, "the group has its key item");
        compare(key.raccourci, "a");
        groupe.changeShortCut("c");
        compare(key.raccourci, "c");
        compare(groupe.shortcut, "c");
        groupe.detruire();
        tryVerify(() => key.objectName === undefined, 2000, "detruire ends the key");
        verify(groupe.shortcutGrp === null);
        groupe.destroy();
        const other = stage.createIn(win, "qrc:/Forms/Groupe.qml", item("sceneRoot"), {
                "name": "Gone",
                "shortcut": "g"
            });
        const otherKey = other.shortcutGrp;
        other.destroy();
        tryVerify(() => otherKey.objectName === undefined, 2000, "a group that goes takes its key");
    }
}
