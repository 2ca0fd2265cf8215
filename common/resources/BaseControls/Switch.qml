import QtQuick.Controls as C

// The style's Switch with its text always plain.
C.Switch {
    id: control

    contentItem: IndicatorText {
        control: control
    }
}
