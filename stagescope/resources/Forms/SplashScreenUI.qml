import QtQuick

// The splash and About box. Until it is drawn, the window's start-up does
// what closing it does.
Item {
    id: splash

    function getLibrary() {
        return theScene.getNameApi();
    }
}
