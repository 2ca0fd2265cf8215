import QtQuick

// The transform tool panel: the page on show, the values it shows, the axis
// locks and the selection count. Its boxes and buttons come later.
Item {
    id: outils

    // 0 translate, 1 rotate, 2 scale, 3 colour.
    property int typeTransfo: 0
    property vector3d valeur: Qt.vector3d(0, 0, 0)
    property vector3d lastValue: Qt.vector3d(0, 0, 0)
    property color lastColor: "black"
    property color currentColor: "black"
    property real nbselect: 0
    property bool verrouTrX: false
    property bool verrouTrY: false
    property bool verrouTrZ: false
    property bool verrouScale: false

    function selectCount(nb) {
        nbselect = nb;
    }

    function showTranslation(tr) {
        typeTransfo = 0;
        lastValue = tr;
        valeur = tr;
    }

    function showRotation(rot) {
        typeTransfo = 1;
        lastValue = rot;
        valeur = rot;
    }

    function showScale(sca) {
        typeTransfo = 2;
        lastValue = sca;
        valeur = sca;
    }

    function showColor(couleur) {
        typeTransfo = 3;
        lastColor = couleur;
        currentColor = couleur;
    }

    visible: false
}
