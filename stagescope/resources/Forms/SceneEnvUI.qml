import QtQuick

// The stage settings dialog; it keeps the stage box the scene root hands it
// at the first load. Its controls come later.
Item {
    id: stageSettings

    property var sceneEnvi: null

    visible: false
}
