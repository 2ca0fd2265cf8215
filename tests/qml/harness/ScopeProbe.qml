import QtQuick

// Created by the harness like a screen: lists which main-window names it
// reaches by context.
Item {
    property var found: {
        const list = [];
        if (typeof mainWindow !== "undefined") list.push("mainWindow");
        if (typeof stackLayout !== "undefined") list.push("stackLayout");
        if (typeof settings !== "undefined") list.push("settings");
        if (typeof dialogFormLoader !== "undefined") list.push("dialogFormLoader");
        if (typeof busyIndicatorPopup !== "undefined") list.push("busyIndicatorPopup");
        if (typeof _2dview !== "undefined") list.push("_2dview");
        if (typeof twoDView !== "undefined") list.push("twoDView");
        return list;
    }
}
