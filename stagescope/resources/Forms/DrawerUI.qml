import QtQuick

// The drawer menu. Until its entries and its edit-mode switch are drawn, it
// keeps the one piece of state the window hands it: the mode of a loaded
// scene.
Item {
    id: drawer

    // What the switch does when the mode it shows changes.
    function selectEdition(edition) {
        if (sceneRoot.modeEdition === edition)
            return;
        sceneRoot.modeEdition = edition;
        sceneRoot.changeMode(edition);
    }

    // Every entry stays enabled whether the link is up or not.
    function modeConnecte(etat) {
    }

    visible: false
}
