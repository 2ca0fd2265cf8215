import QtQuick

// The groups panel: one group per row of groupeModel, in the same order,
// each with its members and key, and the keys no group holds (the scene
// root's free-key list). Its list, dialog and member selection come later.
Item {
    id: listegroupe

    // Group i and row i of groupeModel describe the same group.
    property var groupes: []
    property int indexGroupe: -1

    // A group built from a member list: member names each followed by "|".
    // A name that is no decor object (a fixture) leaves an empty member,
    // found among the fixtures when the group is first selected.
    function creationGroupe(nomGroupe, raccourci, listename, notSave) {
        const groupe = groupRecord.createObject(listegroupe, {
                "name": nomGroupe,
                "shortcut": raccourci
            });
        const names = listename.split("|");
        names.pop();
        for (const name of names) {
            const member = sceneRoot.findObject(name);
            if (!member)
                groupe.hasLightOk = false;
            groupe.addChildren(member);
        }
        groupes.push(groupe);
        sceneRoot.supprimerRacc(raccourci);
        if (!notSave)
            theScene.setObjectsModified(true);
    }

    // The row goes by name: the first row of that name is the group's own,
    // since rows and groups keep one order.
    function dropGroup(index) {
        const groupe = groupes[index];
        theScene.supprimerGroupe(groupe.name);
        groupe.detruire();
        if (groupe.shortcut !== "")
            sceneRoot.ajouterRacc(groupe.shortcut);
        groupes.splice(index, 1);
        groupe.destroy();
    }

    function supprimerAllGroupe() {
        const count = groupes.length;
        for (let i = 0; i < count; ++i)
            dropGroup(0);
    }

    // A decor object being deleted leaves every group; a group left with
    // no member goes.
    function supprimerElement(objet) {
        let i = 0;
        while (i < groupes.length) {
            const groupe = groupes[i];
            const at = groupe.contains(objet);
            if (at >= 0) {
                groupe.childrens.splice(at, 1);
                theScene.deleteElementGroupe(i, objet.nameId);
                if (groupe.childrens.length === 0) {
                    dropGroup(i);
                    continue;
                }
            }
            ++i;
        }
    }

    function deselectionnerGroupe() {
        sceneRoot.isGroupeSelected = false;
    }

    // Selecting a group's members comes with the list.
    function selectionnerGroupe(index, etat) {
    }

    function hideshow() {
        visible = !visible;
    }

    visible: false

    Component {
        id: groupRecord

        QtObject {
            property string name: ""
            property string shortcut: ""
            property var childrens: []
            property bool hasLightOk: true

            function addChildren(obj) {
                childrens.push(obj);
            }

            function contains(obj) {
                return childrens.indexOf(obj);
            }

            function removeChildren() {
                childrens = [];
            }

            function detruire() {
            }
        }
    }
}
