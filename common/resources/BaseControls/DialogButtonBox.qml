import QtQuick.Controls as C

// A button box whose buttons are drawn as plain text.
C.DialogButtonBox {
    delegate: Button {
        flat: true
    }
}
