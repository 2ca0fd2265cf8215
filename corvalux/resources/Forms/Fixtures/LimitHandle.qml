import QtQuick
import "qrc:/BaseControls"

// One limit handle of the pan/tilt pad: a circle carrying its limit value.
Rectangle {
    property int value: 0

    width: 20
    height: 20
    radius: 10
}
