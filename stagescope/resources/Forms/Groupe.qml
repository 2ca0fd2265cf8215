import QtQuick
import "qrc:/BaseControls"

// One group of decor objects and fixtures, with the key that selects it.
// Its members are nodes; a member not yet found (a fixture, before the
// fixture nodes exist) is held as null until refreshChildren looks it up.
QtObject {
    id: groupe

    property string name: ""
    property string shortcut: ""
    property var childrens: []
    property bool hasLightOk: true
    property ShortCutGroup shortcutGrp: null
    // The group's row of groupeModel, kept by the groups panel: two groups
    // may share a name, so the member names are read from the row itself.
    // Without a row, from the first group of the name.
    property int row: -1

    function addChildren(obj) {
        childrens.push(obj);
    }

    function contains(obj) {
        return childrens.indexOf(obj);
    }

    function removeChildren() {
        childrens = [];
    }

    // A member destroyed meanwhile stays in the list as an empty shell,
    // which has no properties any more.
    function removeChildrenNull() {
        childrens = childrens.filter(member => member !== null && member !== undefined && member.objectName !== undefined);
    }

    function memberName(i) {
        if (row < 0)
            return groupeModel.getChildIndex(i, name);
        const names = groupeModel.getListenameGroupe(row).split("|");
        return i < names.length ? names[i] : "";
    }

    // The members named in the group that are fixtures join it; a fixture
    // already held is not held twice.
    function refreshChildren() {
        const size = childrens.length;
        removeChildrenNull();
        for (let i = 0; i < size; ++i) {
            const memberId = memberName(i);
            if (memberId === "")
                continue;
            const index = sceneRoot.findLight(memberId);
            if (index >= 0 && childrens.indexOf(sceneRoot.tabProjector[index]) < 0)
                childrens.push(sceneRoot.tabProjector[index]);
        }
        hasLightOk = true;
    }

    function changeShortCut(racc) {
        if (shortcutGrp)
            shortcutGrp.raccourci = racc;
        shortcut = racc;
    }

    function detruire() {
        if (shortcutGrp)
            shortcutGrp.destroy();
        shortcutGrp = null;
    }

    Component.onCompleted: {
        shortcutGrp = Qt.createComponent("ShortCutGroup.qml").createObject(theWin, {
                "raccourci": shortcut
            });
    }
    // A group that goes takes its key with it.
    Component.onDestruction: detruire()
}
