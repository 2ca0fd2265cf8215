import QtQuick
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// The timeline view: passes on the items' signals and repaints them.
TimeLineForm {
    id: timeLine

    property var timeLineFormHandler: null

    signal click(int time, int trackIndex)
    signal filesDropped(var drop)
    signal itemClicked(string item, int type)
    signal itemMoved
    signal markerMoved

    function updateScale() {
        timeLineScale.update();
    }

    function drawTracks() {
        timeLineLight.draw();
    }

    // A repaint from the cached picture, drawn again first when the view
    // has moved since.
    function updateTracks() {
        timeLineLight.update();
    }

    function repaint() {
        updateScale();
        updateTracks();
    }

    function edit(value) {
        timeLineScale.setEdit(value, Material.accent);
        timeLineLight.setEdit(value, Material.accent);
    }

    Component.onCompleted: {
        const object = timeLineFormHandler ? timeLineFormHandler.getTimeLineFormObject() : "";
        timeLineScale.timeLineFormObject = object;
        timeLineLight.timeLineFormObject = object;
    }

    timeLineScale.onMarkerMoved: {
        timeLineLight.update();
        timeLine.markerMoved();
    }
    timeLineLight.onClick: (time, trackIndex) => timeLine.click(time, trackIndex)
    timeLineLight.onItemClicked: (item, type) => timeLine.itemClicked(item, type)
    timeLineLight.onItemMoved: timeLine.itemMoved()
    dropArea.onDropped: drop => timeLine.filesDropped(drop)
}
