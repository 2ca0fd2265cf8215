import QtQuick

// The network settings dialog; its fields come later.
Item {
    id: network

    visible: false
}
