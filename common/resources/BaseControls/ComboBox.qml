import QtQuick as Q
import QtQuick.Controls as C
import QtQuick.Controls.Material as M

// A combo box whose entries are drawn as plain text (the shown entry is plain
// already: a text field).
C.ComboBox {
    id: control

    delegate: MenuItem {
        width: Q.ListView.view.width
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole]) : modelData
        M.Material.foreground: control.currentIndex === index ? Q.ListView.view.contentItem.M.Material.accent : Q.ListView.view.contentItem.M.Material.foreground
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
    }
}
