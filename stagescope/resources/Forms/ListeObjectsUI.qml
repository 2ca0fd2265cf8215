import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// The groups panel: one group per row of groupeModel, in the same order,
// each with its members and key; the keys no group holds are the scene
// root's free-key list. Choosing a row or pressing a group's key selects
// its members in edit mode. Group i and row i stay one group: removals go
// by position, since two groups may share a name.
Rectangle {
    id: listegroupe

    // Group i and row i of groupeModel describe the same group.
    property var groupes: []
    // The group the dialog edits; -1 while it creates one.
    property int indexGroupe: -1
    property var groupComponent: Qt.createComponent("Groupe.qml")

    function newGroupNode(nomGroupe, raccourci) {
        return groupComponent.createObject(sceneRoot, {
                "name": nomGroupe,
                "shortcut": raccourci,
                "row": groupes.length
            });
    }

    // A node that was destroyed meanwhile is skipped.
    function alive(node) {
        return node !== null && node !== undefined && typeof node.select === "function";
    }

    // A group built from a member list: member names each followed by "|".
    // A name that is no decor object (a fixture) leaves an empty member,
    // found among the fixtures when the group is first selected.
    function creationGroupe(nomGroupe, raccourci, listename, notSave) {
        const groupe = newGroupNode(nomGroupe, raccourci);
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

    // Row and node go together; the groups after it move up one row.
    function dropGroup(index) {
        const groupe = groupes[index];
        theScene.supprimerGroupe(index);
        groupe.detruire();
        if (groupe.shortcut !== "")
            sceneRoot.ajouterRacc(groupe.shortcut);
        groupes.splice(index, 1);
        for (let i = index; i < groupes.length; ++i)
            groupes[i].row = i;
        groupe.destroy();
    }

    function supprimerGroupe(index) {
        if (index >= 0 && index < groupes.length) {
            dropGroup(index);
            sceneRoot.listeSelected = [];
        }
        sceneRoot.showTools();
    }

    // The scene reset: the old rows come first in groupeModel, so dropping
    // the first group each time takes exactly them.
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
        groupList.currentIndex = -1;
        sceneRoot.isGroupeSelected = false;
    }

    // Selects (etat true) or deselects the members of group index.
    function selectionnerGroupe(index, etat) {
        if (!sceneRoot.modeEdition)
            return;
        if (index >= 0 && index < groupes.length) {
            const groupe = groupes[index];
            if (!groupe.hasLightOk)
                groupe.refreshChildren();
            const members = groupe.childrens.filter(alive);
            for (let i = 0; i < members.length; ++i) {
                const member = members[i];
                const last = i === members.length - 1;
                if (etat)
                    sceneRoot.listeSelected.push(member);
                member.select(etat);
                if (last)
                    sceneRoot.distselect = Math.trunc(member.position.minus(cam.position).length());
                member.multiSelect(last);
            }
            if (!etat)
                sceneRoot.listeSelected = [];
        }
        if (etat) {
            tools.selectCount(sceneRoot.listeSelected.length);
            sceneRoot.isGroupeSelected = true;
            sceneRoot.refreshTools();
            sceneRoot.showTools();
        }
    }

    // A group's key, in edit mode: its row becomes current, or no row when
    // it was current already.
    function selectGroupe(raccourci) {
        if (!sceneRoot.modeEdition)
            return;
        sceneRoot.deselectionnerAll();
        for (let i = 0; i < groupes.length; ++i) {
            if (groupes[i].shortcut === raccourci)
                groupList.currentIndex = groupList.currentIndex === i ? -1 : i;
        }
        sceneRoot.isGroupeSelected = true;
        sceneRoot.refreshTools();
    }

    function hideshow() {
        visible = !visible;
    }

    // The selected nodes become the group's members; their member list.
    function takeSelection(groupe) {
        let list = "";
        groupe.removeChildren();
        for (const node of sceneRoot.listeSelected) {
            groupe.addChildren(node);
            list += node.nameId + "|";
        }
        // Every member is a node now: nothing is left to look up.
        groupe.hasLightOk = true;
        return list;
    }

    function freeKeys() {
        const keys = [];
        for (let i = 0; i < modeleshortcut.count; ++i)
            keys.push(modeleshortcut.get(i).name);
        return keys;
    }

    // The dialog for a new group: no name, no key chosen.
    function openCreation() {
        indexGroupe = -1;
        nameGrp.text = "";
        shortcutCombo.model = freeKeys();
        shortcutCombo.currentIndex = -1;
        groupDialog.title = qsTr("Create group");
        groupDialog.open();
    }

    // The dialog for the current group: its own key first and shown, so
    // that editing the name alone keeps the key.
    function openEdition() {
        indexGroupe = groupList.currentIndex;
        const groupe = groupes[indexGroupe];
        const own = groupe && groupe.shortcut !== "" ? [groupe.shortcut] : [];
        shortcutCombo.model = own.concat(freeKeys());
        shortcutCombo.currentIndex = own.length > 0 ? 0 : -1;
        groupDialog.title = qsTr("Edit group");
        groupDialog.open();
    }

    function acceptDialog() {
        const name = nameGrp.text;
        const key = shortcutCombo.currentIndex >= 0 ? shortcutCombo.currentText : "";
        let list = "";
        if (indexGroupe === -1) {
            const groupe = newGroupNode(name, key);
            list = takeSelection(groupe);
            groupes.push(groupe);
            sceneRoot.supprimerRacc(key);
        } else if (indexGroupe >= 0 && indexGroupe < groupes.length) {
            const groupe = groupes[indexGroupe];
            const previous = groupe.shortcut;
            groupe.name = name;
            groupe.changeShortCut(key);
            if (key !== previous) {
                if (previous !== "")
                    sceneRoot.ajouterRacc(previous);
                sceneRoot.supprimerRacc(key);
            }
            list = takeSelection(groupe);
        }
        theScene.setObjectsModified(true);
        theScene.ajouterNewGroupe(indexGroupe, name, key, list);
    }

    // The current group's members become the selection, in its order. Like
    // every group edit it marks the scene objects: only a save writes the
    // groups.
    function refreshCurrent() {
        const row = groupList.currentIndex;
        if (row < 0 || row >= groupes.length)
            return;
        theScene.refreshGroupe(row, takeSelection(groupes[row]));
        theScene.setObjectsModified(true);
    }

    // No row stays current, so no other group's members get selected while
    // the rows move up.
    function deleteCurrent() {
        const row = groupList.currentIndex;
        const valid = row >= 0 && row < groupes.length;
        sceneRoot.deselectionnerAll();
        groupList.currentIndex = -1;
        supprimerGroupe(row);
        if (valid)
            theScene.setObjectsModified(true);
    }

    anchors.right: parent.right
    anchors.top: parent.top
    // Below the tool bar, whose group button opens and closes the panel.
    anchors.topMargin: headertool.height + 1
    anchors.rightMargin: 1
    width: Math.max(theWin.width * 0.2, 220)
    height: groupList.count === 0 ? 60 : Math.min(82 + 45 * groupList.count, theWin.height - 100)
    color: Material.background
    visible: false

    ListView {
        id: groupList

        anchors.fill: parent
        anchors.margins: 10
        clip: true
        currentIndex: -1
        model: groupeModel
        highlightMoveDuration: 0
        onCurrentIndexChanged: {
            sceneRoot.deselectionnerAll();
            listegroupe.selectionnerGroupe(currentIndex, true);
        }

        header: RowLayout {
            width: ListView.view.width
            height: 40

            Label {
                Layout.fillWidth: true
                text: qsTr("Group")
                font.bold: true
                color: listegroupe.Material.accent
            }

            ToolButton {
                objectName: "addGroupButton"
                icon.source: "qrc:/GFX/add.svg"
                onClicked: listegroupe.openCreation()
            }
        }

        delegate: ItemDelegate {
            id: groupRow

            required property int index
            required property string type
            required property string shortcut

            objectName: "groupRow" + index
            width: ListView.view.width
            height: 45
            highlighted: ListView.isCurrentItem

            // The menu opens where the row was pressed.
            function openMenu(x, y) {
                nameGrp.text = type;
                groupList.currentIndex = index;
                groupMenu.popup(groupRow, x, y);
            }

            contentItem: RowLayout {
                Label {
                    Layout.fillWidth: true
                    text: groupRow.type
                    font.bold: true
                    elide: Text.ElideRight
                }

                Label {
                    text: groupRow.shortcut
                    font.bold: true
                }
            }
            onClicked: groupList.currentIndex = groupList.currentIndex === index ? -1 : index
            onPressAndHold: openMenu(pressX, pressY)

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onClicked: mouse => groupRow.openMenu(mouse.x, mouse.y)
            }
        }
    }

    Menu {
        id: groupMenu

        MenuItem {
            objectName: "editGroupItem"
            text: qsTr("Edit group")
            onTriggered: listegroupe.openEdition()
        }

        MenuItem {
            objectName: "refreshGroupItem"
            text: qsTr("Refresh group")
            onTriggered: listegroupe.refreshCurrent()
        }

        MenuItem {
            objectName: "deleteGroupItem"
            text: qsTr("Delete group")
            onTriggered: listegroupe.deleteCurrent()
        }
    }

    // Not modal: the selection can change in the 3D view while it is
    // open; OK takes the selection of that moment.
    Dialog {
        id: groupDialog

        objectName: "groupDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 340
        height: 270
        modal: false
        closePolicy: Popup.NoAutoClose
        standardButtons: Dialog.Ok | Dialog.Cancel
        title: qsTr("Create group")
        onAccepted: listegroupe.acceptDialog()

        Column {
            spacing: 20

            Row {
                Label {
                    width: 100
                    height: 25
                    verticalAlignment: Text.AlignBottom
                    text: qsTr("Name")
                }

                TextField {
                    id: nameGrp

                    objectName: "nameGrp"
                    width: 180
                }
            }

            Row {
                Label {
                    width: 100
                    height: 25
                    verticalAlignment: Text.AlignBottom
                    text: qsTr("Key")
                }

                ComboBox {
                    id: shortcutCombo

                    objectName: "shortcutCombo"
                    width: nameGrp.width
                }
            }
        }
    }
}
