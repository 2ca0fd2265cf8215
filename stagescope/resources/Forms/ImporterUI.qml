import QtQuick

// The object import dialog; its library lists and preview come later.
Item {
    id: importer

    function open() {
        visible = true;
    }

    visible: false
}
