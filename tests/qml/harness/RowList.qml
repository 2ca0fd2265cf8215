import QtQuick
import "qrc:/Forms/Misc"

// A short list of CustomItemDelegate rows, for the row tests.
ListView {
    width: 300
    height: 200
    model: 3
    currentIndex: 0

    delegate: CustomItemDelegate {
        width: 300
        text: "Row " + index
    }
}
