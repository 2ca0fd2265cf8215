import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// A slider of a button tile, with its name at the top left and its value
// at the top right.
Slider {
    id: control

    // 0 fader, 1 speed, 2 shift.
    property int slider: 0
    property string title: ""
    property string valueText: ""
    // The name and value drawn with a grey outline.
    property bool outlined: false
    property alias titleLabel: titleLabel
    property alias valueLabel: valueLabel

    // Below this height the name and value give their room to the groove.
    readonly property bool labelled: height >= 40

    implicitHeight: 48
    focusPolicy: Qt.NoFocus
    topPadding: labelled ? 20 : 0

    Text {
        id: titleLabel

        anchors.left: parent.left
        anchors.top: parent.top
        visible: control.labelled
        padding: 5
        text: control.title
        color: control.Material.foreground
        style: control.outlined ? Text.Outline : Text.Normal
        styleColor: "#808080"
    }
    Text {
        id: valueLabel

        anchors.right: parent.right
        anchors.top: parent.top
        visible: control.labelled
        padding: 5
        text: control.valueText
        color: control.Material.foreground
        style: control.outlined ? Text.Outline : Text.Normal
        styleColor: "#808080"
    }
}
