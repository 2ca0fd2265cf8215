import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// One fixture on the 2D plan. It works on the plan's state directly: the
// auto-placement cursor, the ordered selection, the icon list and the lock.
Image {
    id: item

    readonly property int virtualScreenWidth: 1360
    readonly property int virtualScreenHeight: 768
    // The plan this icon belongs to, set on creation.
    property var plan: null
    property real posX: 0
    property real posY: 0
    property string id: ""
    property string name: ""
    property bool selected: false
    property int order: 0
    property real mouseOffsetX: 0
    property real mouseOffsetY: 0

    readonly property real areaWidth: parent ? parent.width : 0
    readonly property real areaHeight: parent ? parent.height : 0

    cache: false
    x: posX * areaWidth / virtualScreenWidth
    y: posY * areaHeight / virtualScreenHeight
    width: areaWidth / virtualScreenWidth * 100 / settings.twoDView_sizeDivider
    height: areaHeight / virtualScreenHeight * 100 / settings.twoDView_sizeDivider
    fillMode: Image.PreserveAspectFit

    // Every change of the selection, whatever its cause, goes to the
    // visualiser; icons are created unselected, so creation sends nothing.
    onSelectedChanged: appFormHandler.stagescopeSelectFixture(id, selected)

    Component.onCompleted: {
        if (posX === 0 && posY === 0) {
            posX = plan.autoPosX;
            posY = plan.autoPosY;
            twoDViewFormHandler.setFixturePosition(id, posX, posY);
            plan.autoPosX += 40;
            if (plan.autoPosX > virtualScreenWidth) {
                plan.autoPosX = 10;
                plan.autoPosY += 40;
            }
        }
        // Held within the plan for display only; the stored value stays.
        posX = Math.min(Math.max(posX, 10), 1350);
        posY = Math.min(Math.max(posY, 10), 758);
    }

    Rectangle {
        id: badge

        objectName: "badge"
        visible: item.selected
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: 10
        color: Material.accent

        Label {
            anchors.centerIn: parent
            text: item.order
            font.pixelSize: 12
        }
    }

    MouseArea {
        id: iconMouse

        objectName: "iconMouse"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: item.plan && item.plan.lock.checked ? Qt.ArrowCursor : Qt.OpenHandCursor
        drag.target: item.plan && item.plan.lock.checked ? undefined : item
        drag.threshold: 1
        drag.minimumX: 10
        drag.maximumX: item.areaWidth - item.width - 10
        drag.minimumY: 10
        drag.maximumY: item.areaHeight - item.height - 10

        // The fixture's name, shown as typed.
        ToolTip {
            visible: iconMouse.containsMouse
            text: item.name
        }

        onPressed: {
            item.mouseOffsetX = item.x;
            item.mouseOffsetY = item.y;
        }
        onPositionChanged: {
            if (drag.active)
                item.plan.iconDragged(item);
        }
        onReleased: {
            if (drag.active)
                item.plan.iconDropped(item);
        }
        onClicked: {
            const value = !item.selected;
            item.plan.selectFixture(item.id, value);
            item.plan.updateFixtureSelection();
        }
    }
}
