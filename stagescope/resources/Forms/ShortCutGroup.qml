import QtQuick
import "qrc:/BaseControls"

// The key that selects a group, anywhere in the window. An empty key never
// fires.
Item {
    id: racc

    property string raccourci: ""

    visible: false

    Shortcut {
        sequence: racc.raccourci
        enabled: racc.raccourci !== ""
        context: Qt.WindowShortcut
        onActivated: listeObjects.selectGroupe(racc.raccourci)
    }
}
