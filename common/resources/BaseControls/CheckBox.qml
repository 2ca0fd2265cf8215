import QtQuick.Controls as C

// The style's CheckBox with its text always plain.
C.CheckBox {
    id: control

    contentItem: IndicatorText {
        control: control
    }
}
