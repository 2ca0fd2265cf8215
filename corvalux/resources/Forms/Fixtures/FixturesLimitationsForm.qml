import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the pan/tilt limits panel: a black pad with a grey track that
// holds the limit box and four handles, and below it the zoom and offset
// spin boxes. A handle stands where its value puts it; only the panel's
// drag code turns a position back into a value.
Flickable {
    id: form

    // The room the host gives the panel (its tab stack's size).
    property real areaWidth: width
    property real areaHeight: height

    property alias pad: pad
    property alias track: track
    property alias limitBox: limitBox
    property alias panCaption: panCaption
    property alias tiltCaption: tiltCaption
    property alias pan1: pan1
    property alias pan2: pan2
    property alias tilt1: tilt1
    property alias tilt2: tilt2
    property alias pan1Point: pan1Point
    property alias pan2Point: pan2Point
    property alias tilt1Point: tilt1Point
    property alias tilt2Point: tilt2Point
    property alias pan1MA: pan1MA
    property alias pan2MA: pan2MA
    property alias tilt1MA: tilt1MA
    property alias tilt2MA: tilt2MA
    property alias zoomPan: zoomPan
    property alias zoomTilt: zoomTilt
    property alias offsetPan: offsetPan
    property alias offsetTilt: offsetTilt

    readonly property bool panReversed: !(pan1.x < pan2.x)
    readonly property bool tiltReversed: !(tilt1.y < tilt2.y)

    clip: true
    contentWidth: width
    contentHeight: column.height + 20
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
    }

    Column {
        id: column

        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 10
        spacing: 20

        Rectangle {
            id: pad

            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(40, Math.min(form.areaWidth, form.areaHeight, 400))
            height: width
            color: "#000000"

            Rectangle {
                id: track

                x: 20
                y: 20
                width: pad.width - 40
                height: pad.width - 40
                color: "#222222"

                Label {
                    x: 4
                    y: 2
                    text: "255"
                    color: "#646464"
                }
                Label {
                    x: 4
                    y: track.height - height - 2
                    text: "0"
                    color: "#646464"
                }
                Label {
                    x: track.width - width - 4
                    y: track.height - height - 2
                    text: "255"
                    color: "#646464"
                }
                Label {
                    id: panCaption

                    anchors.horizontalCenter: parent.horizontalCenter
                    y: track.height - height - 2
                    text: form.panReversed ? "Pan reverse" : "Pan"
                    color: form.panReversed ? "#ff0000" : "#646464"
                }
                Label {
                    id: tiltCaption

                    x: -width / 2 + height / 2 + 2
                    anchors.verticalCenter: parent.verticalCenter
                    rotation: -90
                    text: form.tiltReversed ? "Tilt reverse" : "Tilt"
                    color: form.tiltReversed ? "#ff0000" : "#646464"
                }

                Rectangle {
                    id: limitBox

                    x: Math.min(pan1.x, pan2.x) + 10
                    y: Math.min(tilt1.y, tilt2.y) + 10
                    width: Math.abs(pan2.x - pan1.x)
                    height: Math.abs(tilt2.y - tilt1.y)
                    color: "transparent"
                    border.width: 2
                    border.color: "#646464"
                }

                LimitHandle {
                    id: pan1

                    x: value * track.width / 65535 - 10
                    y: tilt1.y + (tilt2.y - tilt1.y) / 2
                    color: form.panReversed ? "#ff0000" : "#ffffff"
                    opacity: form.enabled ? 1 : 0.5
                    value: 0

                    Rectangle {
                        id: pan1Point

                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        radius: 5
                        color: "#000000"
                        visible: false
                    }
                    MouseArea {
                        id: pan1MA

                        anchors.fill: parent
                        cursorShape: Qt.OpenHandCursor
                        // The scrolling panel must not take a vertical drag.
                        preventStealing: true
                    }
                }
                LimitHandle {
                    id: pan2

                    x: value * track.width / 65535 - 10
                    y: tilt1.y + (tilt2.y - tilt1.y) / 2
                    color: form.panReversed ? "#ff0000" : "#ffffff"
                    opacity: form.enabled ? 1 : 0.5
                    value: 65535

                    Rectangle {
                        id: pan2Point

                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        radius: 5
                        color: "#000000"
                        visible: false
                    }
                    MouseArea {
                        id: pan2MA

                        anchors.fill: parent
                        cursorShape: Qt.OpenHandCursor
                        // The scrolling panel must not take a vertical drag.
                        preventStealing: true
                    }
                }
                LimitHandle {
                    id: tilt1

                    x: pan1.x + (pan2.x - pan1.x) / 2
                    y: value * track.height / 65535 - 10
                    color: form.tiltReversed ? "#ff0000" : "#ffffff"
                    opacity: form.enabled ? 1 : 0.5
                    value: 0

                    Rectangle {
                        id: tilt1Point

                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        radius: 5
                        color: "#000000"
                        visible: false
                    }
                    MouseArea {
                        id: tilt1MA

                        anchors.fill: parent
                        cursorShape: Qt.OpenHandCursor
                        // The scrolling panel must not take a vertical drag.
                        preventStealing: true
                    }
                }
                LimitHandle {
                    id: tilt2

                    x: pan1.x + (pan2.x - pan1.x) / 2
                    y: value * track.height / 65535 - 10
                    color: form.tiltReversed ? "#ff0000" : "#ffffff"
                    opacity: form.enabled ? 1 : 0.5
                    value: 65535

                    Rectangle {
                        id: tilt2Point

                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        radius: 5
                        color: "#000000"
                        visible: false
                    }
                    MouseArea {
                        id: tilt2MA

                        anchors.fill: parent
                        cursorShape: Qt.OpenHandCursor
                        // The scrolling panel must not take a vertical drag.
                        preventStealing: true
                    }
                }
            }
        }

        GridLayout {
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 2
            columnSpacing: 20

            Label {
                text: qsTr("Zoom pan (%)")
            }
            SpinBox {
                id: zoomPan

                from: -50
                to: 100
                stepSize: 5
                editable: true
            }
            Label {
                text: qsTr("Zoom tilt (%)")
            }
            SpinBox {
                id: zoomTilt

                from: -50
                to: 100
                stepSize: 5
                editable: true
            }
            Label {
                text: qsTr("Offset pan (dmx)")
            }
            SpinBox {
                id: offsetPan

                from: -20
                to: 20
                editable: true
            }
            Label {
                text: qsTr("Offset tilt (dmx)")
            }
            SpinBox {
                id: offsetTilt

                from: -20
                to: 20
                editable: true
            }
        }
    }
}
