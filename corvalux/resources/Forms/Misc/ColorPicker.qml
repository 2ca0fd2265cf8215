import QtQuick
import "qrc:/BaseControls"

// A saturation and brightness square beside a hue strip. `rgb` changes on
// every press and move; a colour board forwards each value to its handler.
Item {
    id: picker

    property real main_red: 1
    property real main_green: 0
    property real main_blue: 0
    property color rgb: "#000000"

    // The strip's colours, top to bottom; its hue is read back from them.
    readonly property var hueStops: ["#FF0000", "#FFFF00", "#00FF00", "#00FFFF", "#0000FF", "#FF00FF", "#FF0000"]

    width: 256
    height: 256

    function toHex(value) {
        const text = value.toString(16);
        return text.length < 2 ? "0" + text : text;
    }

    // The colour of the square at its cursor: x/w is the saturation (white
    // at the left), 1 - y/h the brightness (black at the bottom).
    function updateSelectedColor() {
        const w = square.width;
        const h = square.height;
        const sx = w > 0 ? squareCursor.cx / w : 0;
        const brightness = h > 0 ? 1 - squareCursor.cy / h : 0;
        const main = [picker.main_red, picker.main_green, picker.main_blue];
        let text = "#";
        for (let i = 0; i < 3; ++i) {
            const value = brightness * (1 + sx * (main[i] - 1));
            text += toHex(Math.max(0, Math.min(255, Math.trunc(value * 255))));
        }
        picker.rgb = text;
    }

    // Takes the hue from the strip at its cursor, then recomputes `rgb`.
    function updateSelectedColor2() {
        const h = strip.height;
        const t = h > 0 ? Math.min(Math.max(stripCursor.cy / h, 0), 1) : 0;
        const segments = picker.hueStops.length - 1;
        const at = Math.min(Math.floor(t * segments), segments - 1);
        const fraction = t * segments - at;
        const from = Qt.color(picker.hueStops[at]);
        const to = Qt.color(picker.hueStops[at + 1]);
        const channel = (a, b) => Math.round((a + (b - a) * fraction) * 255);
        picker.main_red = channel(from.r, to.r) / 255;
        picker.main_green = channel(from.g, to.g) / 255;
        picker.main_blue = channel(from.b, to.b) / 255;
        updateSelectedColor();
    }

    Row {
        anchors.fill: parent

        Item {
            id: square

            width: Math.max(0, picker.width - 30)
            height: picker.height
            clip: true

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0
                        color: "#ffffff"
                    }
                    GradientStop {
                        position: 1
                        color: Qt.rgba(picker.main_red, picker.main_green, picker.main_blue, 1)
                    }
                }
            }

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: "transparent"
                    }
                    GradientStop {
                        position: 1
                        color: "#000000"
                    }
                }
            }

            Rectangle {
                id: squareCursor

                // Starts on the bottom-left corner: black.
                property real cx: 0
                property real cy: square.height

                x: cx - width / 2
                y: cy - height / 2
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

                function place(x, y) {
                    squareCursor.cx = Math.min(Math.max(x, 0), square.width);
                    squareCursor.cy = Math.min(Math.max(y, 0), square.height);
                    picker.updateSelectedColor();
                }

                onPressed: mouse => place(mouse.x, mouse.y)
                onPositionChanged: mouse => place(mouse.x, mouse.y)
            }
        }

        Item {
            id: strip

            width: 30
            height: picker.height
            clip: true

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: "#FF0000"
                    }
                    GradientStop {
                        position: 1 / 6
                        color: "#FFFF00"
                    }
                    GradientStop {
                        position: 2 / 6
                        color: "#00FF00"
                    }
                    GradientStop {
                        position: 3 / 6
                        color: "#00FFFF"
                    }
                    GradientStop {
                        position: 4 / 6
                        color: "#0000FF"
                    }
                    GradientStop {
                        position: 5 / 6
                        color: "#FF00FF"
                    }
                    GradientStop {
                        position: 1
                        color: "#FF0000"
                    }
                }
            }

            Rectangle {
                id: stripCursor

                property real cy: 0

                y: cy - height / 2
                width: 30
                height: 8
                radius: 4
                color: "transparent"
                border.width: 2
                border.color: "black"
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton

                function place(y) {
                    stripCursor.cy = Math.min(Math.max(y, 0), Math.max(0, strip.height - 1));
                    picker.updateSelectedColor2();
                }

                onPressed: mouse => place(mouse.y)
                onPositionChanged: mouse => place(mouse.y)
            }
        }
    }
}
