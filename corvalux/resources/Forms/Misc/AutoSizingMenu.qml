import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// A menu as wide as its widest visible item; hidden items do not count.
Menu {
    id: menu

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: menu.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 8
    width: {
        let widest = 0;
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i);
            if (!item || !item.visible)
                continue;
            widest = Math.max(widest, item.implicitWidth);
            const children = item.children;
            if (children.length > 0)
                widest = Math.max(widest, children[0].implicitWidth);
        }
        return widest;
    }
}
