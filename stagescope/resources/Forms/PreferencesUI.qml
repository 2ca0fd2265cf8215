import QtQuick

// The preferences dialog: the stay-on-top state the window fills at each
// scene load. Its controls come later.
Item {
    id: preferences

    property var ontop: 0

    visible: false
}
