import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pictures
import "../Misc"
import "qrc:/BaseControls"

// The 2D plan of the fixtures, inside the main window's plan popup. It keeps
// the key presses it receives: none reaches the global keys.
TwoDViewForm {
    id: plan

    // The board waiting for a fixture pick; cleared whenever the popup closes.
    property var requestItem: null
    // The ordered selection: fixture ids in the order they were selected.
    property var selectedFixturesIds: []
    property var twoDViewItems: []
    // The icons by fixture id (the first icon of an id), so that a look-up
    // costs the same whatever the size of the patch.
    property var iconsById: Object.create(null)
    readonly property Component twoDViewItemComponent: Qt.createComponent("TwoDViewItem.qml")
    property int autoPosX: 10
    property int autoPosY: 10
    property bool atLeastOneSelected: false
    property alias lock: lock
    property alias sizeDivider: sizeDivider
    property alias clickMenu: clickMenu
    property alias fileDialog: fileDialog
    property alias messageNotPicture: messageNotPicture
    property alias messageTooLarge: messageTooLarge
    property alias messageNotStored: messageNotStored
    property alias groupsComboBox: plan.group

    // Read from the stack itself: the popup opens while the page changes,
    // before the window's property follows.
    function currentModule() {
        return mainWindow.moduleName();
    }

    function init() {
        twoDViewFormHandler.init();
        autoPosX = 10;
        autoPosY = 10;
        selectedFixturesIds = [];
        refreshFixtures();
        fillGroupsList();
        backgroundImage.source = twoDViewFormHandler.getBackgroundImage();
    }

    // Re-creates the icons from the patch; the plan's selection is emptied.
    function refreshFixtures() {
        selectedFixturesIds = [];
        for (const icon of twoDViewItems)
            icon.destroy();
        const items = [];
        for (const entry of twoDViewFormHandler.getFixturesList()) {
            const properties = Object.assign({
                    "plan": plan
                }, entry);
            const icon = twoDViewItemComponent.createObject(fixturesArea.contentItem, properties);
            if (icon === null) {
                console.debug(twoDViewItemComponent.errorString());
                continue;
            }
            items.push(icon);
        }
        twoDViewItems = items;
        // No prototype: any id, "__proto__" too, is a key like the others.
        const byId = Object.create(null);
        for (const icon of items) {
            if (!Object.prototype.hasOwnProperty.call(byId, icon.id))
                byId[icon.id] = icon;
        }
        iconsById = byId;
    }

    function itemOf(id) {
        const key = String(id);
        return Object.prototype.hasOwnProperty.call(iconsById, key) ? iconsById[key] : null;
    }

    function renumber() {
        for (let i = 0; i < selectedFixturesIds.length; ++i) {
            const icon = itemOf(selectedFixturesIds[i]);
            if (icon)
                icon.order = i + 1;
        }
    }

    // Selects (true), unselects (false) or toggles (-1) one fixture.
    function selectFixture(id, value) {
        id = String(id);
        const icon = itemOf(id);
        if (icon) {
            if (value === -1)
                value = !icon.selected;
            icon.selected = value;
            const list = selectedFixturesIds.slice();
            const at = list.indexOf(id);
            if (value && at < 0)
                list.push(id);
            else if (!value && at >= 0)
                list.splice(at, 1);
            selectedFixturesIds = list;
        }
        renumber();
    }

    // Shows these fixtures as selected, in their order, without reporting a
    // change. The selection is built in one pass and numbered once: a rig of
    // hundreds of fixtures is selected in time proportional to its size.
    function selectFixtures(fixturesIds) {
        unselectAll();
        const list = [];
        const taken = Object.create(null);
        for (const entry of fixturesIds) {
            const id = String(entry);
            const icon = itemOf(id);
            if (!icon || Object.prototype.hasOwnProperty.call(taken, id))
                continue;
            icon.selected = true;
            taken[id] = true;
            list.push(id);
        }
        selectedFixturesIds = list;
        renumber();
    }

    function unselectAll() {
        selectedFixturesIds = [];
        for (const icon of twoDViewItems)
            icon.selected = false;
        group.currentIndex = 0;
    }

    // Adds an icon touched by a gesture at the end of `list`, the selection
    // being built; the caller makes it the selection once it is complete.
    function gestureSelect(icon, list) {
        atLeastOneSelected = true;
        if (icon.selected)
            return;
        icon.selected = true;
        list.push(icon.id);
        icon.order = list.length;
    }

    function fillGroupsList(value) {
        const names = ["No group selected"].concat(groupsFormHandler.getGroupsList());
        group.model = names;
        group.currentIndex = 0;
        if (value) {
            const at = names.indexOf(value);
            if (at > 0)
                group.currentIndex = at;
        }
    }

    function groupPicked(index) {
        unselectAll();
        group.currentIndex = index;
        if (index > 0) {
            const ids = twoDViewFormHandler.getGroupFixturesIds(group.model[index]);
            const list = selectedFixturesIds.slice();
            for (const icon of twoDViewItems) {
                if (ids.hasOwnProperty(icon.id))
                    gestureSelect(icon, list);
            }
            selectedFixturesIds = list;
        }
        updateFixtureSelection();
    }

    // Hands the plan's selection to the screen that edits with it.
    function updateFixtureSelection() {
        const ids = selectedFixturesIds.slice();
        switch (currentModule()) {
        case "Fixtures":
            fixturesMain.selectFixturesListFromIds(ids);
            break;
        case "Groups":
            groupsMain.getFixturesListFromIds(ids);
            break;
        case "Generator":
            generatorMain.createSelectedFixtures(ids);
            break;
        case "Boards":
            if (requestItem) {
                if (ids.length > 0)
                    requestItem.setLinkedFixture(ids[0]);
                else
                    requestItem.setLinkedFixture();
                _2dview.close();
            }
            break;
        }
    }

    // One step of an icon drag: the selected icons follow while all of them
    // fit; the distance not applied waits for a step where it fits.
    function iconDragged(icon) {
        const wa = fixturesArea.availableWidth, ha = fixturesArea.availableHeight;
        icon.posX = icon.x * 1360 / wa;
        icon.posY = icon.y * 768 / ha;
        const dx = icon.x - icon.mouseOffsetX, dy = icon.y - icon.mouseOffsetY;
        const others = [];
        for (const id of selectedFixturesIds) {
            const other = itemOf(id);
            if (!other || other === icon)
                continue;
            const nx = other.x + dx, ny = other.y + dy;
            if (nx < 10 || nx > wa - icon.width - 10 || ny < 10 || ny > ha - icon.height - 10)
                return;
            others.push(other);
        }
        for (const other of others) {
            other.posX += dx * 1360 / wa;
            other.posY += dy * 768 / ha;
        }
        icon.mouseOffsetX = icon.x;
        icon.mouseOffsetY = icon.y;
    }

    function iconDropped(icon) {
        twoDViewFormHandler.setFixturePosition(icon.id, icon.posX, icon.posY);
        // The drag set the pixel position: follow the plan units again.
        icon.x = Qt.binding(() => icon.posX * icon.areaWidth / icon.virtualScreenWidth);
        icon.y = Qt.binding(() => icon.posY * icon.areaHeight / icon.virtualScreenHeight);
        for (const id of selectedFixturesIds) {
            const other = itemOf(id);
            if (other && other !== icon)
                twoDViewFormHandler.setFixturePosition(other.id, other.posX, other.posY);
        }
    }

    // The URL goes to the handler as the dialog gives it: decoding it would
    // cut a name at a "#". The plan then shows the stored copy, so a copy
    // that failed leaves the former picture on show as in the show folder;
    // the source is emptied first, as the stored URL may stay the same. A
    // file that is not a picture, one too large, or a copy that failed
    // changes nothing and says so.
    function chooseBackground(url) {
        const verdict = twoDViewFormHandler.setBackgroundImage(String(url));
        backgroundImage.source = "";
        backgroundImage.source = twoDViewFormHandler.getBackgroundImage();
        if (verdict === PictureFile.TooLarge)
            messageTooLarge.open();
        else if (verdict === PictureFile.NotStored)
            messageNotStored.open();
        else if (verdict !== PictureFile.Accepted)
            messageNotPicture.open();
    }

    function removeBackground() {
        backgroundImage.source = "";
        twoDViewFormHandler.deleteBackgroundImage();
    }

    function openMenu(x, y) {
        clickMenu.popup(mouseArea, x, y);
    }

    Keys.onPressed: event => event.accepted = true

    // Every opening counts, also one that comes while the popup is still
    // sliding out (the page left closes it as the generator page opens it),
    // when the plan's visibility does not change.
    Connections {
        target: typeof _2dview === "undefined" ? null : _2dview

        function onAboutToShow() {
            if (plan.currentModule() === "Generator")
                generatorMain.fixtures.checked = true;
        }
    }

    lassoSel.checked: settings.twoDView_lassoSel
    lassoSel.onToggled: settings.twoDView_lassoSel = lassoSel.checked
    group.onActivated: index => groupPicked(index)

    mouseArea.onPressed: mouse => {
        const m = mouseArea;
        // The press point also serves the long press that opens the menu,
        // which works on every screen.
        m.pressedX = mouse.x;
        m.pressedY = mouse.y;
        if (mouse.button !== Qt.LeftButton || currentModule() === "Boards")
            return;
        m.leftButtonDown = true;
        m.memoX = mouse.x;
        m.memoY = mouse.y;
        m.wirePath = [[mouse.x, mouse.y]];
        atLeastOneSelected = false;
        if (currentModule() !== "Generator")
            unselectAll();
    }
    mouseArea.onPositionChanged: mouse => {
        const m = mouseArea;
        if (!m.leftButtonDown)
            return;
        const px = Math.min(Math.max(mouse.x, 0), fixturesArea.availableWidth);
        const py = Math.min(Math.max(mouse.y, 0), fixturesArea.availableHeight);
        if (lassoSel.checked) {
            m.lassoRect = [m.memoX, m.memoY, px, py];
            const left = Math.min(m.memoX, px), right = Math.max(m.memoX, px);
            const top = Math.min(m.memoY, py), bottom = Math.max(m.memoY, py);
            const list = selectedFixturesIds.slice();
            for (const icon of twoDViewItems) {
                if (icon.x <= right && icon.x + icon.width >= left && icon.y <= bottom && icon.y + icon.height >= top)
                    gestureSelect(icon, list);
            }
            if (list.length !== selectedFixturesIds.length)
                selectedFixturesIds = list;
        } else {
            m.wirePath = m.wirePath.concat([[px, py]]);
            m.memoX = px;
            m.memoY = py;
            for (const icon of twoDViewItems) {
                if (px >= icon.x && px <= icon.x + icon.width && py >= icon.y && py <= icon.y + icon.height) {
                    const list = selectedFixturesIds.slice();
                    gestureSelect(icon, list);
                    if (list.length !== selectedFixturesIds.length)
                        selectedFixturesIds = list;
                    break;
                }
            }
        }
        canvas.requestPaint();
    }
    mouseArea.onReleased: mouse => {
        const m = mouseArea;
        if (!m.leftButtonDown)
            return;
        m.leftButtonDown = false;
        m.lassoRect = [];
        m.wirePath = [];
        canvas.requestPaint();
        if (currentModule() === "Generator" && !atLeastOneSelected) {
            fixturesAreaBackground.color = "#ffffff";
            flashBackGround.restart();
            return;
        }
        updateFixtureSelection();
    }
    mouseArea.onClicked: mouse => {
        if (mouse.button === Qt.RightButton)
            openMenu(mouse.x, mouse.y);
    }
    mouseArea.onPressAndHold: mouse => {
        if (mouse.button === Qt.LeftButton && Math.abs(mouse.x - mouseArea.pressedX) <= 5 && Math.abs(mouse.y - mouseArea.pressedY) <= 5)
            openMenu(mouse.x, mouse.y);
    }

    canvas.onPaint: {
        const ctx = canvas.getContext("2d");
        ctx.reset();
        const m = mouseArea;
        ctx.strokeStyle = Material.accent;
        ctx.lineWidth = 2;
        if (m.lassoRect.length === 4) {
            const r = m.lassoRect;
            ctx.globalAlpha = 0.2;
            ctx.fillStyle = Material.accent;
            ctx.fillRect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
            ctx.globalAlpha = 1;
            ctx.strokeRect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
        } else if (m.wirePath.length > 1) {
            ctx.beginPath();
            ctx.moveTo(m.wirePath[0][0], m.wirePath[0][1]);
            for (let i = 1; i < m.wirePath.length; ++i)
                ctx.lineTo(m.wirePath[i][0], m.wirePath[i][1]);
            ctx.stroke();
        }
    }

    Connections {
        target: twoDViewFormHandler

        function onStagescopeFixtureSelected(fixtureId, toggle) {
            plan.selectFixture(fixtureId, toggle ? -1 : true);
            plan.updateFixtureSelection();
        }
        function onStagescopeFixtureDeSelected(fixtureId) {
            plan.selectFixture(fixtureId, false);
            plan.updateFixtureSelection();
        }
        function onStagescopeFixturesDeSelected() {
            plan.unselectAll();
            plan.updateFixtureSelection();
        }
    }

    AutoSizingMenu {
        id: clickMenu

        Switch {
            id: lock

            text: qsTr("Lock fixtures")
            checked: settings.twoDView_lock
            onToggled: settings.twoDView_lock = checked
        }

        Menu {
            title: qsTr("Icons size")

            Slider {
                id: sizeDivider

                // Left is small (3), right is large (1).
                from: 3
                to: 1
                value: settings.twoDView_sizeDivider
                onMoved: settings.twoDView_sizeDivider = value
            }
        }

        MenuItem {
            text: qsTr("Background image")
            onTriggered: fileDialog.open()
        }

        MenuItem {
            text: qsTr("Remove background image")
            onTriggered: plan.removeBackground()
        }
    }

    FileDialog {
        id: fileDialog

        title: qsTr("Please choose a file")
        nameFilters: [qsTr("Pictures") + " (*.jpg *.JPG *.jpeg *.JPEG *.png *.PNG)", qsTr("All files (*)")]
        onAccepted: plan.chooseBackground(selectedFile)
    }

    MessageRequester {
        id: messageNotPicture

        parent: Overlay.overlay
        title: qsTr("Bad image file")
        text: qsTr("The chosen file is not a picture: nothing was changed.")
    }

    MessageRequester {
        id: messageTooLarge

        parent: Overlay.overlay
        title: qsTr("Bad image file")
        text: qsTr("The chosen picture is too large: nothing was changed.")
    }

    MessageRequester {
        id: messageNotStored

        parent: Overlay.overlay
        title: qsTr("Bad image file")
        text: qsTr("The picture could not be stored in the show: nothing was changed.")
    }

    Component.onCompleted: init()
}
