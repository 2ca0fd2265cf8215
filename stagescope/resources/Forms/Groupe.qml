import QtQuick
import QtQuick3D

// One group of decor objects and fixtures. Its fixture members are found
// from its own row of groupeModel, which the groups panel keeps in `row`.
Node {
    id: groupe

    property string name: ""
    property string shortcut: ""
    // The group's row in groupeModel.
    property int row: -1
    // Member nodes; null for a member not yet found among the fixtures.
    property var childrens: []
    property bool hasLightOk: true
    property var shortcutGrp: null

    function addChildren(obj) {
        childrens.push(obj);
    }

    function contains(obj) {
        return childrens.indexOf(obj);
    }

    function removeChildren() {
        childrens = [];
    }

    function removeChildrenNull() {
        childrens = childrens.filter(member => member !== null && member !== undefined);
    }

    // The members named in the row that are fixtures join the group.
    function refreshChildren() {
        const size = childrens.length;
        removeChildrenNull();
        const names = groupeModel.getListenameGroupe(row).split("|");
        for (let i = 0; i < size; ++i) {
            const index = sceneRoot.findLight(names[i] === undefined ? "" : names[i]);
            if (index >= 0)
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
}
