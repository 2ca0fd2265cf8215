import QtQml
import QtQuick as Q
import QtQuick.Controls as C

// A spin box that never takes a refused text for a value. Once an editable
// box is left (Enter, Tab, a click on another control) with a text it
// refuses, it shows the value in effect again and nothing is applied: an
// emptied box, a text its validator does not accept, one that reads as no
// number, or a number outside from..to. The spin box alone reads an emptied
// box as 0 and a number beyond its range as the nearest bound, and applies
// them. A typed value in range is applied as usual.
C.SpinBox {
    id: box

    // The typed text as a value, NaN when it reads as none; a box that shows
    // its value in a format of its own gives its own reading.
    property var readText: (text, locale) => {
        // A text that is no number of the locale throws.
        try {
            return Number.fromLocaleString(locale, text);
        } catch (error) {
            return NaN;
        }
    }

    // The box writes its text only when its value changes.
    function showValueInEffect() {
        contentItem.text = Qt.binding(() => box.displayText);
    }

    valueFromText: (text, locale) => {
        const typed = box.contentItem.acceptableInput === false ? NaN : Math.round(box.readText(text, locale));
        if (typed >= Math.min(box.from, box.to) && typed <= Math.max(box.from, box.to))
            return typed;
        // Later: the box writes the value in effect only after this.
        Qt.callLater(box.showValueInEffect);
        return box.value;
    }
}
