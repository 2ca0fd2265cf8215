import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ImageItem 1.0
import "qrc:/Forms/Misc"
import "qrc:/Forms"
import "qrc:/BaseControls"

// Effect generator screen (module page 4). It keeps no project data: every
// change goes through generatorFormHandler and the two drawing items.
GeneratorMainForm {
    id: generatorMain

    readonly property string name: "Generator"
    // The last state of the Beams switch chosen on this screen.
    property bool memoShowBeams: false
    property alias messageNotSaved: messageNotSaved
    property alias fileRequester: fileRequester
    property alias scalePointMenu: scalePointMenu
    property alias channelsRequester: channelsRequester
    property alias channelPointsRequester: channelPointsRequester
    property alias clickMenu: clickMenu
    property alias pointMenu: pointMenu
    property alias renameRequester: renameRequester
    property alias generatorLevels: generatorLevels
    property alias moveSizeItem: moveSizeItem
    property alias showNumbersItem: showNumbersItem
    property alias valueMenu: valueMenu
    property alias valueSlider: valueSlider
    property alias transitionMenu: transitionMenu
    // The action the "not saved" question interrupted.
    property var resumeAction: null
    // The current channel's type, as getChannelData gives it.
    property int channelType: 0

    // ---- Sequences ----

    // One frame at the current time, and the Play button's checked look.
    function preview(point) {
        if (point === undefined)
            generatorFormHandler.instantPlay();
        else
            generatorFormHandler.instantPlay(point);
        playButton.checked = true;
    }

    function repaint() {
        generatorScale.update();
        generatorGraph.draw();
    }

    function stopSequence() {
        playButton.pause = false;
        playButton.icon.source = "qrc:/GFX/Icons/play";
        playButton.checked = false;
        generatorFormHandler.stop();
    }

    function playReleased() {
        playButton.checked = true;
        if (!playButton.pause) {
            playButton.pause = true;
            playButton.icon.source = "qrc:/GFX/Icons/pause";
            generatorFormHandler.play();
        } else {
            playButton.pause = false;
            playButton.icon.source = "qrc:/GFX/Icons/play";
            generatorFormHandler.pause();
        }
    }

    function refreshProjectData() {
        const data = generatorFormHandler.getProjectData();
        durationField.text = durationText(data.duration);
        generatorFX.shiftSlider.from = data.shiftFrom;
        generatorFX.shiftSlider.to = data.shiftTo;
    }

    function durationText(duration) {
        const seconds = Math.round(duration / 100) / 10;
        return Number.isInteger(seconds) ? String(seconds) : seconds.toLocaleString(Qt.locale(), "f", 1);
    }

    // The handler's channels; `index` (if given) becomes the current entry
    // again.
    function refillChannels(index) {
        channelsComboBox.model = [];
        channelsComboBox.model = generatorFormHandler.getChannelsList();
        if (index !== undefined && index >= 0 && index < channelsComboBox.count)
            channelsComboBox.currentIndex = index;
    }

    function refillFixtures(index) {
        generatorFixtures.refill(index);
    }

    function uncheckMoveSize() {
        if (moveSizeItem.checked) {
            moveSizeItem.checked = false;
            generatorGraph.moveSizeCurve(false);
        }
    }

    // ---- Members offered to the rest of the markup ----
    function init() {
        generatorFormHandler.init();
        stopSequence();
        refreshProjectData();
        refillChannels();
        refillFixtures();
        // The project of the previous light show is gone.
        toBeSaved = false;
    }

    function showBeams() {
        appFormHandler.setShowBeams(name, beamsSwitch.checked);
        memoShowBeams = beamsSwitch.checked;
        generatorFormHandler.instantPlay();
    }

    // True when the "not saved" question was opened; its No runs `from` again.
    function askForSave(from) {
        if (!toBeSaved)
            return false;
        resumeAction = from;
        messageNotSaved.open();
        return true;
    }

    function newProject() {
        stopSequence();
        tabBar.currentIndex = 0;
        uncheckMoveSize();
        if (askForSave(() => generatorMain.newProject()))
            return;
        generatorFormHandler.newProject();
        generatorFormHandler.setCurrentChannel(-1);
        mainWindow.setTitleLabel();
        refreshProjectData();
        refillChannels();
        refillFixtures();
        twoDView.unselectAll();
        _2dview.open();
        const chooser = twoDView.groupsComboBox;
        if (chooser && !chooser.popup.visible)
            chooser.popup.open();
    }

    function openProject() {
        stopSequence();
        if (askForSave(() => generatorMain.openProject()))
            return;
        fileRequester.saving = false;
        fileRequester.title = qsTr("Open Generator project");
        fileRequester.path = generatorFormHandler.getPathProjects();
        fileRequester.open();
    }

    function projectOpen(fileName) {
        stopSequence();
        tabBar.currentIndex = 0;
        uncheckMoveSize();
        generatorFormHandler.loadProject(fileName);
        mainWindow.setTitleLabel();
        refreshProjectData();
        refillChannels();
        const channels = channelsComboBox.model;
        for (let i = 0; i < channels.length; ++i) {
            if (channels[i].selected) {
                channelsComboBox.currentIndex = i;
                break;
            }
        }
        refillFixtures();
        twoDView.selectFixtures(generatorFormHandler.getFixturesIds());
    }

    function saveProjectAs() {
        fileRequester.saving = true;
        fileRequester.title = qsTr("Save Generator project");
        fileRequester.path = generatorFormHandler.getPathProjects();
        fileRequester.filesList.currentIndex = -1;
        fileRequester.fileName = generatorFormHandler.getProjectPath();
        fileRequester.open();
    }

    // A failed save keeps the changes marked as unsaved.
    function projectSave(fileName) {
        const saved = generatorFormHandler.saveProject(fileName);
        mainWindow.setTitleLabel();
        if (saved)
            toBeSaved = false;
    }

    function createSelectedFixtures(fixturesIds) {
        stopSequence();
        if (fixturesIds.length === 0 && askForSave(() => twoDView.updateFixtureSelection()))
            return;
        generatorFormHandler.createSelectedFixtures(fixturesIds);
        generatorFormHandler.setCurrentFixture(-1);
        generatorFormHandler.setCurrentChannel(-1);
        refreshProjectData();
        refillChannels();
        refillFixtures();
    }

    // ---- The rest of the flows ----

    // The duration field's number of seconds, in the user's locale.
    function durationEdited() {
        let seconds = NaN;
        try {
            seconds = Number.fromLocaleString(Qt.locale(), durationField.text);
        } catch (error) {
            seconds = Number(durationField.text);
        }
        if (!isNaN(seconds))
            generatorFormHandler.setProjectDuration(Math.round(seconds * 1000));
        generatorMain.forceActiveFocus();
        toBeSaved = true;
    }

    function channelMadeCurrent() {
        generatorFormHandler.setCurrentChannel(channelsComboBox.currentIndex);
        const data = generatorFormHandler.getChannelData();
        channelSwitch.checked = data.selected;
        channelIcon.image = data.icon;
        channelType = data.type;
        generatorFX.showChannel(data);
        levelsGrid.model = generatorFormHandler.getLevelIconsList();
        generatorScale.update();
        generatorGraph.draw();
        preview();
    }

    function channelRowToggled(row, state) {
        generatorFormHandler.selectChannel(row, state);
        if (row === channelsComboBox.currentIndex)
            channelSwitch.checked = state;
        preview();
        toBeSaved = true;
    }

    function fixtureMadeCurrent(row) {
        if (tabBar.currentIndex === 1)
            generatorFormHandler.setCurrentFixture(row);
        levelsGrid.model = generatorFormHandler.getLevelIconsList();
        repaint();
    }

    function tabSelected(index) {
        if (index === 0) {
            generatorFormHandler.setCurrentFixture(-1);
            repaint();
        } else {
            generatorFormHandler.setCurrentFixture(generatorFixtures.fixturesList.currentIndex);
            generatorScale.update();
            uncheckMoveSize();
            generatorGraph.draw();
        }
    }

    function addPointAt(x, y, level) {
        if (level === undefined)
            generatorGraph.addPoint(x, y);
        else
            generatorGraph.addPoint(x, y, level);
        repaint();
        toBeSaved = true;
    }

    function addPointFromMenu() {
        if (generatorFormHandler.getLevelIconsList().length > 1)
            generatorLevels.open();
        else
            addPointAt(clickMenu.mouseX, clickMenu.mouseY);
    }

    // A level icon dropped on the curve.
    function levelDropped(x, y, level) {
        addPointAt(Math.round(x), Math.round(y), level);
    }

    function refillLevels() {
        levelsGrid.model = [];
        levelsGrid.model = generatorFormHandler.getLevelIconsList();
    }

    // A change by one of the curve's point entries.
    function pointEdited(withPreview) {
        repaint();
        if (withPreview)
            preview();
        toBeSaved = true;
    }

    function showToolTip(toolTip, x, y, text) {
        if (text === "") {
            toolTip.hide();
            return;
        }
        toolTip.x = x;
        toolTip.y = y;
        toolTip.show(text);
    }

    Component.onCompleted: {
        generatorFormHandler.drawPlayTime.connect(drawPlayTime);
        const formObject = generatorFormHandler.getGeneratorFormObject();
        generatorScale.generatorFormObject = formObject;
        generatorGraph.generatorFormObject = formObject;
        refreshProjectData();
        refillChannels();
        refillFixtures();
    }
    Component.onDestruction: generatorFormHandler.drawPlayTime.disconnect(drawPlayTime)

    function drawPlayTime() {
        generatorScale.update();
        generatorGraph.update();
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat && playButton.enabled)
            playReleased();
        mainWindow.gestKeys(event);
        event.accepted = true;
    }

    onVisibleChanged: {
        // The stack hides its pages while the window is still being built,
        // before the plan popup exists: that is no leaving of the screen.
        if (typeof _2dview === "undefined" || !_2dview)
            return;
        if (visible) {
            twoDView.selectFixtures(generatorFormHandler.getFixturesIds());
            if (!hasFixtures)
                _2dview.open();
            appFormHandler.setShowBeams(name, memoShowBeams);
            beamsSwitch.checked = memoShowBeams;
        } else {
            _2dview.close();
            appFormHandler.setShowBeams(name, false);
            generatorFormHandler.instantPlay();
        }
    }

    // ---- Tool bar and channel row ----
    newButton.onClicked: newProject()
    openButton.onClicked: openProject()
    saveButton.onClicked: saveProjectAs()
    durationField.onEditingFinished: durationEdited()
    playButton.onReleased: playReleased()
    stopButton.onClicked: stopSequence()

    channelSwitch.onToggled: {
        const index = channelsComboBox.currentIndex;
        generatorFormHandler.selectChannel(index, channelSwitch.checked);
        refillChannels(index);
        preview();
        toBeSaved = true;
    }
    channelsComboBox.onCurrentIndexChanged: channelMadeCurrent()
    channelsComboBox.delegate: ItemDelegate {
        id: channelEntry

        width: channelsComboBox.width
        highlighted: channelsComboBox.highlightedIndex === index
        hoverEnabled: channelsComboBox.hoverEnabled

        contentItem: RowLayout {
            StreamSwitch {
                id: entrySwitch

                focusPolicy: Qt.NoFocus
                checked: modelData.selected
                onToggled: generatorMain.channelRowToggled(index, entrySwitch.checked)
            }
            ImageItem {
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                // From the list the view holds: a picture copied into a delegate's
                // modelData is let go once the delegate is made, and shows nothing.
                image: channelsComboBox.model[index].icon
            }
            Label {
                Layout.fillWidth: true
                text: modelData.name
                font.bold: true
                elide: Text.ElideRight
            }
        }
        background: Rectangle {
            color: channelsComboBox.currentIndex === index ? channelEntry.palette.highlight : "transparent"
            opacity: 0.4
        }
    }

    tabBar.onCurrentIndexChanged: tabSelected(tabBar.currentIndex)

    // ---- Tabs ----
    generatorFX.onChanged: what => {
        if (what === "type") {
            refillChannels(channelsComboBox.currentIndex);
            repaint();
        }
        toBeSaved = true;
    }
    generatorFixtures.onEdited: toBeSaved = true
    generatorFixtures.onCurrentRowChanged: row => fixtureMadeCurrent(row)
    generatorFixtures.onOrderChanged: twoDView.selectFixtures(generatorFormHandler.getFixturesIds())
    generatorFixtures.onAddRemoveRequested: _2dview.open()

    // ---- Time scale ----
    generatorScale.onPointClicked: point => {
        scalePointMenu.point = point;
        scalePointMenu.popup();
    }
    generatorScale.onPointMoved: {
        generatorGraph.draw();
        preview();
        toBeSaved = true;
    }
    generatorScale.onTimeMoved: preview()
    generatorScale.onPointToolTip: (x, text) => showToolTip(scaleToolTip, x - 80, 5, text)

    // ---- Curve ----
    generatorGraph.onClick: (x, y) => {
        clickMenu.mouseX = x;
        clickMenu.mouseY = y;
        clickMenu.popup();
    }
    generatorGraph.onPointClicked: (point, transition, percent) => {
        pointMenu.point = point;
        pointMenu.percent = percent;
        pointMenu.transition = -1;
        pointMenu.transition = transition;
        pointMenu.popup();
    }
    generatorGraph.onPointMoved: point => {
        generatorScale.update();
        preview(point);
    }
    generatorGraph.onPointReleased: {
        preview();
        toBeSaved = true;
    }
    generatorGraph.onPointToolTip: (x, y, text) => showToolTip(graphToolTip, x - 100, y - 50, text)

    dropArea.onDropped: drop => {
        if (drop.source && drop.source.levelIndex !== undefined) {
            levelDropped(drop.x, drop.y, drop.source.levelIndex);
            drop.accept();
        }
    }

    // ---- Level icons ----
    levelsGrid.delegate: Item {
        id: cell

        width: levelsGrid.cellWidth
        height: levelsGrid.cellHeight

        ImageItem {
            id: levelIcon

            // The grid index the drop area reads.
            readonly property int levelIndex: index

            x: (cell.width - width) / 2
            y: (cell.height - height) / 2
            width: 32
            height: 32
            // From the list the view holds: a picture copied into a delegate's
            // modelData is let go once the delegate is made, and shows nothing.
            image: levelsGrid.model[index].icon
            Drag.active: dragArea.drag.active
            Drag.hotSpot.x: width / 2
            Drag.hotSpot.y: height / 2
            Drag.source: levelIcon
        }
        MouseArea {
            id: dragArea

            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.OpenHandCursor
            drag.target: levelIcon
            onReleased: {
                if (drag.active)
                    levelIcon.Drag.drop();
            }
            drag.onActiveChanged: {
                // The icon goes back to its cell.
                if (!drag.active)
                    Qt.callLater(generatorMain.refillLevels);
            }
        }
        // The level's name, shown as typed.
        ToolTip {
            visible: dragArea.containsMouse && !dragArea.drag.active
            text: modelData.name
        }
    }

    // ---- Dialogs and menus ----
    MessageRequester {
        id: messageNotSaved

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("Current Generator project is not saved, do to want to save ?")
        standardButtons: Dialog.Yes | Dialog.No

        onRejected: {
            const action = generatorMain.resumeAction;
            generatorMain.resumeAction = null;
            // Escape closes the question without an answer: nothing happens.
            if (clickedButton !== Dialog.No)
                return;
            generatorMain.toBeSaved = false;
            if (action)
                action();
        }
        onAccepted: generatorMain.resumeAction = null
    }

    FileRequester {
        id: fileRequester

        // Saving, rather than opening.
        property bool saving: false

        onAccepted: {
            if (saving)
                generatorMain.projectSave(fileName);
            else
                generatorMain.projectOpen(fileName);
        }
    }

    AutoSizingMenu {
        id: scalePointMenu

        property int point: -1

        MenuItem {
            text: qsTr("Link to ...")
            icon.source: "qrc:/GFX/Generator/link"
            onTriggered: channelsRequester.open()
        }
        MenuItem {
            text: qsTr("Unlink")
            icon.source: "qrc:/GFX/Generator/unlink"
            onTriggered: {
                generatorScale.unlinkChannelPoint(scalePointMenu.point);
                generatorScale.update();
                generatorMain.toBeSaved = true;
            }
        }
    }

    ListRequester {
        id: channelsRequester

        parent: stackLayout
        title: qsTr("Channels list")
        text: qsTr("Please select a channel")
        comboBox.delegate: ItemDelegate {
            width: channelsRequester.comboBox.width
            text: modelData
            visible: modelData !== ""
            height: visible ? implicitHeight : 0
            highlighted: channelsRequester.comboBox.highlightedIndex === index
        }
        onAboutToShow: comboBox.model = generatorFormHandler.getChannelsStringList()
        onAccepted: channelPointsRequester.open()
    }

    ListRequester {
        id: channelPointsRequester

        parent: stackLayout
        title: qsTr("Channel points")
        text: qsTr("Please select a channel point")
        onAboutToShow: comboBox.model = generatorFormHandler.getChannelPointsStringList(channelsRequester.comboBox.currentIndex)
        onAccepted: {
            generatorScale.linkChannelPoint(scalePointMenu.point, channelsRequester.comboBox.currentIndex, comboBox.currentIndex);
            generatorMain.repaint();
            generatorMain.preview();
            generatorMain.toBeSaved = true;
        }
    }

    AutoSizingMenu {
        id: clickMenu

        property int mouseX: 0
        property int mouseY: 0

        MenuItem {
            text: qsTr("Add Point")
            icon.source: "qrc:/GFX/Icons/add"
            enabled: channelsComboBox.currentIndex >= 0
            onTriggered: generatorMain.addPointFromMenu()
        }
        MenuItem {
            text: qsTr("Reverse points order")
            icon.source: "qrc:/GFX/Generator/reverse"
            enabled: channelsComboBox.currentIndex >= 0 && generatorMain.channelType !== 0
            onTriggered: {
                generatorGraph.reversePointsOrder();
                generatorMain.repaint();
                generatorMain.toBeSaved = true;
            }
        }
        MenuItem {
            id: moveSizeItem

            text: qsTr("Move / Size curve")
            checkable: true
            enabled: channelsComboBox.currentIndex >= 0 && tabBar.currentIndex === 0
            onTriggered: {
                generatorGraph.moveSizeCurve(checked);
                generatorGraph.draw();
            }
        }
        MenuItem {
            id: showNumbersItem

            text: qsTr("Show fixtures number")
            checkable: true
            enabled: channelsComboBox.currentIndex >= 0
            onTriggered: {
                generatorGraph.showFixturesNumber(checked);
                generatorGraph.draw();
            }
        }
    }

    AutoSizingMenu {
        id: pointMenu

        property int point: -1
        property int transition: -1
        property int percent: -1

        // Clicks on the entries uncheck or check them: they show the point's
        // transition again whenever it is set.
        onTransitionChanged: {
            snapItem.checked = transition === 0;
            lineItem.checked = transition === 1;
            curveItem.checked = transition === 2;
        }

        function setTransition(value) {
            generatorGraph.setPointTransition(point, value);
            generatorGraph.draw();
            generatorMain.toBeSaved = true;
        }

        MenuItem {
            text: qsTr("Rename point")
            icon.source: "qrc:/GFX/Icons/edit"
            onTriggered: renameRequester.open()
        }
        MenuItem {
            text: qsTr("Disable point")
            icon.source: "qrc:/GFX/Icons/disabled"
            onTriggered: {
                generatorGraph.disablePoint(pointMenu.point);
                generatorMain.pointEdited(true);
            }
        }
        MenuItem {
            text: qsTr("Fan point")
            icon.source: "qrc:/GFX/Generator/fan"
            onTriggered: {
                generatorGraph.fanPoint(pointMenu.point);
                generatorMain.pointEdited(true);
            }
        }
        MenuItem {
            text: qsTr("Reset point")
            icon.source: "qrc:/GFX/Icons/reset"
            onTriggered: {
                generatorGraph.resetPoint(pointMenu.point);
                generatorMain.pointEdited(true);
            }
        }
        MenuItem {
            text: qsTr("Delete point")
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: {
                generatorGraph.deletePoint(pointMenu.point);
                generatorMain.pointEdited(true);
            }
        }
        MenuSeparator {
        }
        AutoSizingMenu {
            id: valueMenu

            title: qsTr("Value")
            enabled: pointMenu.percent > -1

            onAboutToShow: valueSlider.value = pointMenu.percent

            MenuItem {
                id: valueEntry

                contentItem: RowLayout {
                    Slider {
                        id: valueSlider

                        Layout.fillWidth: true
                        from: 0
                        to: 100
                        stepSize: 1
                        focusPolicy: Qt.NoFocus
                        onMoved: {
                            generatorGraph.setPointPercent(pointMenu.point, Math.round(valueSlider.value));
                            generatorGraph.draw();
                            generatorMain.preview();
                            generatorMain.toBeSaved = true;
                        }
                    }
                    Label {
                        Layout.preferredWidth: 40
                        text: Math.round(valueSlider.value) + "%"
                    }
                }
            }
        }
        AutoSizingMenu {
            id: transitionMenu

            title: qsTr("Transition")

            MenuItem {
                id: snapItem

                text: qsTr("Point")
                icon.source: "qrc:/GFX/Generator/transition_snap"
                checkable: true
                onTriggered: pointMenu.setTransition(0)
            }
            MenuItem {
                id: lineItem

                text: qsTr("Line")
                icon.source: "qrc:/GFX/Generator/transition_line"
                checkable: true
                onTriggered: pointMenu.setTransition(1)
            }
            MenuItem {
                id: curveItem

                text: qsTr("Curve")
                icon.source: "qrc:/GFX/Generator/transition_curve"
                checkable: true
                enabled: generatorMain.channelType !== 1
                onTriggered: pointMenu.setTransition(2)
            }
        }
    }

    InputRequester {
        id: renameRequester

        parent: stackLayout
        title: qsTr("Rename point")
        text: qsTr("Please enter point name")
        onOpened: string = generatorGraph.getPointName(pointMenu.point)
        onAccepted: {
            generatorGraph.renamePoint(pointMenu.point, string);
            generatorMain.repaint();
            generatorMain.toBeSaved = true;
        }
    }

    GeneratorLevels {
        id: generatorLevels

        parent: curveArea
        onLevelChosen: index => generatorMain.addPointAt(clickMenu.mouseX, clickMenu.mouseY, index)
    }
}
