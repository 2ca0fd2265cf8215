import QtQuick.Controls as C

// The style's RadioButton with its text always plain.
C.RadioButton {
    id: control

    contentItem: IndicatorText {
        control: control
    }
}
