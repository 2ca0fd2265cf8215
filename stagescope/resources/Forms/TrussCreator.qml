import QtQuick

// The truss creator; its screen comes later.
Item {
    id: truss

    visible: false
}
