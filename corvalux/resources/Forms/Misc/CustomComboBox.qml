import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// A combo box whose preferred width follows the widest entry it has ever
// held; entries whose text is empty take no room (screens use them as gaps).
ComboBox {
    id: box

    property bool sizeToContents: true
    property int modelWidth: 0

    Layout.preferredWidth: sizeToContents ? modelWidth + 2 * leftPadding + 2 * rightPadding : implicitWidth

    // The text of entry `index` of a list model, as the popup shows it.
    function entryText(index) {
        let entry;
        if (Array.isArray(box.model))
            entry = box.model[index];
        else if (box.model && typeof box.model.get === "function")
            entry = box.model.get(index);
        else
            return "";
        if (box.textRole !== "" && entry !== null && typeof entry === "object")
            entry = entry[box.textRole];
        return entry === undefined || entry === null ? "" : String(entry);
    }

    function measureModel() {
        let count = 0;
        if (Array.isArray(box.model))
            count = box.model.length;
        else if (box.model && typeof box.model.get === "function")
            count = box.model.count;
        for (let i = 0; i < count; ++i) {
            metrics.text = entryText(i);
            // Never lowered: the box keeps the widest width it has needed.
            box.modelWidth = Math.max(box.modelWidth, Math.ceil(metrics.width));
        }
    }

    onModelChanged: measureModel()
    onTextRoleChanged: measureModel()
    onFontChanged: measureModel()

    TextMetrics {
        id: metrics

        font: box.font
    }

    delegate: ItemDelegate {
        id: entry

        width: box.width
        text: box.textRole !== "" ? (Array.isArray(box.model) ? modelData[box.textRole] : model[box.textRole]) : modelData
        visible: text !== ""
        height: visible ? implicitHeight : 0
        highlighted: box.highlightedIndex === index
        hoverEnabled: box.hoverEnabled
        font: {
            const style = {
                "family": box.font.family,
                "weight": box.currentIndex === index ? Font.DemiBold : Font.Normal
            };
            if (box.font.pointSize > 0)
                style.pointSize = box.font.pointSize;
            else
                style.pixelSize = box.font.pixelSize;
            return Qt.font(style);
        }
    }
}
