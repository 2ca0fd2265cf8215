import QtQuick
import QtQuick.Controls
import "qrc:/BaseControls"

// An editable spin box that never takes a refused text for a value: a text
// its validator does not accept, or one that reads as no number, leaves the
// value as it is, and once the box is left (Enter, Tab, a click on another
// control) it shows the value in effect again. The spin box alone would
// read such a text as 0 and apply it.
SpinBox {
    id: box

    // The typed text as a value, or NaN when it is refused; each box gives
    // its own reading.
    property var readText: (text, locale) => Number(text)

    // The box writes its text only when its value changes.
    function showValueInEffect() {
        contentItem.text = Qt.binding(() => box.displayText);
    }

    editable: true
    valueFromText: (text, locale) => {
        const typed = box.contentItem.acceptableInput ? box.readText(text, locale) : NaN;
        if (!isFinite(typed)) {
            Qt.callLater(box.showValueInEffect);
            return box.value;
        }
        return Math.round(typed);
    }
}
