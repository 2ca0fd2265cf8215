import QtQuick

// The key of a group: pressed in the window, it selects the group.
Item {
    id: key

    property string raccourci: ""

    visible: false

    Shortcut {
        sequence: key.raccourci
        enabled: key.raccourci !== ""
        onActivated: listeObjects.selectGroupe(key.raccourci)
    }
}
