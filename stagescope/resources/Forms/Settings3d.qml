import QtQuick

// The 3D parameters dialog: the working values the window fills from the
// scene settings at each load. Its switches and sliders come later.
Item {
    id: parameters

    property bool showFps: true
    property bool modeFpsHigh: true
    property real intensityG: 1.0
    property real longueurG: 10.0
    // True or false, or 1 or 0 as filled from the scene settings.
    property var quality: true

    visible: false
}
