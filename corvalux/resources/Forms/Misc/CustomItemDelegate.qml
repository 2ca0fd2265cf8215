import QtQuick
import QtQuick.Controls
import "qrc:/BaseControls"

// A list row highlighted while it is its list's current row; a click focuses
// it and makes it current.
ItemDelegate {
    id: row

    highlighted: ListView.isCurrentItem

    onClicked: {
        row.forceActiveFocus();
        if (row.ListView.view)
            row.ListView.view.currentIndex = index;
    }
}
