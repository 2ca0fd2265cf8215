import QtQuick
import "qrc:/BaseControls"

// A pad on which a point sets a 16-bit pan (left to right) and tilt (bottom
// to top). Setting pan or tilt from outside moves the point silently.
Item {
    id: pad

    property int pan: 0
    property int tilt: 0

    signal panTiltChanged

    width: 256
    height: 256
    clip: true

    function pick(x, y) {
        pad.pan = Math.floor(x * 65535 / pad.width);
        pad.tilt = Math.floor(65535 - y * 65535 / pad.height);
        pad.panTiltChanged();
    }

    Rectangle {
        x: Math.floor(pad.width / 2)
        width: 1
        height: pad.height
        color: "#888888"
    }

    Rectangle {
        y: Math.floor(pad.height / 2)
        width: pad.width
        height: 1
        color: "#888888"
    }

    Rectangle {
        id: cursor

        x: pad.pan * pad.width / 65535 - width / 2
        y: pad.height - pad.tilt * pad.height / 65535 - height / 2
        width: 8
        height: 8
        radius: 4
        color: "white"
        border.width: 2
        border.color: "black"
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton

        onPressed: mouse => pad.pick(mouse.x, mouse.y)
        onPositionChanged: mouse => pad.pick(Math.min(Math.max(mouse.x, 0), pad.width), Math.min(Math.max(mouse.y, 0), pad.height))
    }
}
