import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Timeline screen (module page 6): builds, opens, saves and plays timeline
// projects through `timeLineFormHandler`.
TimeLineMainForm {
    id: timeLineMain

    readonly property string name: "TimeLine"
    // The Ctrl key is held.
    property bool controlKey: false
    // The action the "not saved" question interrupted.
    property var resumeAction: null
    // The time and track of the last click on empty space.
    property int menuTime: 0
    property int menuTrack: -1
    // The handle text and type of the last item clicked.
    property string menuItem: ""
    property int menuItemType: -1
    property alias messageNotSaved: messageNotSaved
    property alias fileRequester: fileRequester
    property alias propertiesMenu: propertiesMenu
    property alias trackMenu: trackMenu
    property alias itemMenu: itemMenu
    property alias addError: addError
    property alias soundError: soundError
    property alias pasteError: pasteError
    property alias deleteTrackQuestion: deleteTrackQuestion
    property alias inputRequester: inputRequester
    property alias colorDialog: colorDialog
    property alias mediaDialog: mediaDialog
    property alias durationField: durationField
    property alias soundTrackSwitch: soundTrackSwitch
    property alias nbTracksField: nbTracksField

    function init() {
        timeLineFormHandler.init();
        projectStop();
        mainWindow.setTitleLabel();
        timeLine.updateScale();
        timeLine.drawTracks();
    }

    // True when the "not saved" question was opened; its No resumes `from`.
    function askForSave(from) {
        if (!toBeSaved)
            return false;
        resumeAction = from;
        messageNotSaved.open();
        return true;
    }

    function setEditMode(value) {
        editSwitch.checked = value;
        timeLine.edit(value);
    }

    function project_load(path) {
        const loaded = timeLineFormHandler.loadProject(path);
        mainWindow.setTitleLabel();
        timeLine.updateScale();
        timeLine.drawTracks();
        setEditMode(false);
        return loaded;
    }

    function project_play() {
        playButton.checked = true;
        playButton.pause = true;
        timeLineFormHandler.play();
    }

    function project_stop() {
        projectStop();
    }

    function projectStop() {
        playButton.checked = false;
        playButton.pause = false;
        timeLineFormHandler.stop();
    }

    function newProject() {
        projectStop();
        if (askForSave(() => timeLineMain.newProject()))
            return;
        timeLineFormHandler.newProject();
        mainWindow.setTitleLabel();
        timeLine.updateScale();
        timeLine.drawTracks();
        setEditMode(true);
    }

    function openProject() {
        projectStop();
        if (askForSave(() => timeLineMain.openProject()))
            return;
        fileRequester.saving = false;
        fileRequester.scene = false;
        fileRequester.title = qsTr("Open TimeLine project");
        fileRequester.path = timeLineFormHandler.getPathProjects();
        fileRequester.open();
    }

    // The chosen project loads behind the busy indicator.
    function projectOpen(fileName) {
        busyJob.runBusy(() => {
                project_load(fileName);
                busyIndicatorPopup.close();
            });
    }

    function saveProjectAs() {
        fileRequester.saving = true;
        fileRequester.scene = false;
        fileRequester.title = qsTr("Save TimeLine project");
        fileRequester.path = timeLineFormHandler.getPathProjects();
        fileRequester.filesList.currentIndex = -1;
        fileRequester.fileName = timeLineFormHandler.getProjectPath();
        fileRequester.open();
    }

    // A failed save keeps the changes marked as unsaved.
    function projectSave(fileName) {
        const saved = timeLineFormHandler.saveProject(fileName);
        mainWindow.setTitleLabel();
        if (saved)
            toBeSaved = false;
    }

    // Play, or pause while playing.
    function playPause() {
        if (!playButton.pause) {
            project_play();
        } else {
            playButton.checked = true;
            playButton.pause = false;
            timeLineFormHandler.pause();
        }
    }

    // The tracks are rebuilt after every change made here.
    function changed() {
        timeLine.drawTracks();
        toBeSaved = true;
    }

    // The slider shows the handler's step; a write of the step emits
    // nothing, so the binding is renewed to read the new one.
    function zoomMoved(value) {
        timeLineFormHandler.zoomSliderState = value;
        zoomSlider.value = Qt.binding(() => timeLineFormHandler.zoomSliderState);
        timeLineFormHandler.setZoom(value, true);
        timeLine.updateScale();
        timeLine.drawTracks();
    }

    function wheel(angleY, withControl) {
        if (withControl) {
            const step = angleY < 0 ? 1 : -1;
            const value = zoomSlider.value + step;
            if (value >= 0 && value <= 7)
                zoomMoved(value);
            return;
        }
        const bar = timeLine.vScrollBar;
        const position = bar.position + (angleY < 0 ? 0.05 : -0.05);
        // As the user would move it: the bar keeps following the handler.
        if (position >= 0 && position <= 1 - bar.size)
            bar.setPosition(position);
    }

    // Each dropped URL is added in turn behind one busy indicator, as the
    // drop gives it: the handler makes the path.
    function dropFiles(urls, x, y) {
        if (!editSwitch.checked)
            return;
        const list = [];
        for (const url of urls)
            list.push(url.toString());
        busyJob.runBusy(() => {
                let failed = false;
                let notSound = false;
                for (const url of list) {
                    if (timeLineFormHandler.addMediaFileFromDragDrop(url, x, y))
                        changed();
                    else if (timeLineFormHandler.soundRefused())
                        notSound = true;
                    else
                        failed = true;
                }
                busyIndicatorPopup.close();
                if (notSound)
                    soundError.open();
                else if (failed)
                    addError.open();
            });
    }

    function trackClicked(time, trackIndex) {
        if (trackIndex <= -1)
            return;
        menuTime = time;
        menuTrack = trackIndex;
        trackMenu.popup();
    }

    function itemClicked(item, type) {
        menuItem = item;
        menuItemType = type;
        itemMenu.popup();
    }

    // A sound file chosen in the file dialog, passed as its URL.
    function addSoundFile(url) {
        const time = menuTime;
        const track = menuTrack;
        busyJob.runBusy(() => {
                const added = timeLineFormHandler.addMediaFile(url, time, track);
                busyIndicatorPopup.close();
                if (added)
                    changed();
                else if (timeLineFormHandler.soundRefused())
                    soundError.open();
                else
                    addError.open();
            });
    }

    function addGeneratorScene(fileName) {
        if (timeLineFormHandler.addGeneratorScene(fileName, menuTime, menuTrack))
            changed();
        else
            addError.open();
    }

    function addBpmTool() {
        if (timeLineFormHandler.addBpmTool(menuTime, menuTrack))
            changed();
        else
            addError.open();
    }

    function paste() {
        if (timeLineFormHandler.clipBoardPaste(menuTime, menuTrack))
            changed();
        else
            pasteError.open();
    }

    function inputAccepted(text) {
        if (inputRequester.target === "track") {
            timeLineFormHandler.setTrackName(menuTrack, text);
        } else {
            // The item went with its project while the requester was open.
            if (!itemExists(menuItem))
                return;
            timeLineFormHandler.setItemBPM(menuItem, parseInt(text));
        }
        changed();
    }

    function itemExists(item) {
        return timeLineFormHandler.getSceneData(item).item !== undefined;
    }

    function colorAccepted(color) {
        if (colorDialog.target === "track")
            timeLineFormHandler.setTrackColor(menuTrack, color);
        else
            timeLineFormHandler.setItemsColor(color);
        changed();
    }

    function deleteTrack() {
        timeLineFormHandler.deleteTrack(menuTrack);
        changed();
    }

    // A handle that no longer names an item (another project was loaded
    // meanwhile) opens nothing.
    function editInGenerator() {
        const data = timeLineFormHandler.getSceneData(menuItem);
        if (data.item === undefined || !data.path)
            return;
        twoDView.unselectAll(true);
        if (generatorMain.askForSave(() => timeLineMain.editInGenerator()))
            return;
        generatorMain.projectOpen(data.path);
        mainWindow.switchModule(4, 4);
    }

    function openItemSettings() {
        if (!itemExists(menuItem))
            return;
        mainWindow.openDialog("qrc:/Forms/TimeLine/ScenesSettings.qml", {
                "sceneData": timeLineFormHandler.getSceneData(menuItem),
                "saveProject": saveButton
            });
    }

    // Connections end with the screen: the handler outlives it.
    Connections {
        target: timeLineFormHandler

        function onDrawPlayTime() {
            timeLine.repaint();
        }
        // The handler moves the view on its own too (paging to the play
        // time, centring on it at a zoom, a new or loaded project, a new
        // width), and the bars' handlers see no move of theirs then: the ruler
        // and the tracks follow here, the tracks drawn again for the new view
        // as they are painted.
        function onScrollBarStateChanged() {
            timeLine.repaint();
        }
        function onScrollBarPageLengthChanged() {
            timeLine.repaint();
        }
        function onVScrollBarStateChanged() {
            timeLine.updateTracks();
        }
        // A TIMELINE button: loaded unasked, played only when it loaded.
        function onLoadAndPlayProject(path) {
            if (timeLineMain.project_load(path))
                timeLineMain.project_play();
        }
        function onStopProject() {
            timeLineMain.projectStop();
        }
    }

    newButton.onClicked: newProject()
    openButton.onClicked: openProject()
    saveButton.onClicked: saveProjectAs()
    editSwitch.onToggled: timeLine.edit(editSwitch.checked)
    zoomSlider.value: timeLineFormHandler.zoomSliderState
    zoomSlider.onMoved: zoomMoved(zoomSlider.value)
    playButton.onReleased: playPause()
    stopButton.onClicked: projectStop()
    playTimeLabel.text: timeLineFormHandler.playTime
    propertiesButton.onClicked: propertiesMenu.popup(propertiesButton, 0, propertiesButton.height)

    timeLine.onMarkerMoved: {
        if (playButton.checked && !playButton.pause)
            timeLineFormHandler.markerMoved();
    }
    timeLine.onClick: (time, trackIndex) => trackClicked(time, trackIndex)
    timeLine.onItemClicked: (item, type) => itemClicked(item, type)
    timeLine.onItemMoved: toBeSaved = true
    timeLine.onFilesDropped: drop => dropFiles(drop.urls, drop.x, drop.y)
    timeLine.timeLineScale.onWidthChanged: timeLineFormHandler.updateScrollBar(timeLine.timeLineScale.width)
    timeLine.timeLineLight.onHeightChanged: timeLineFormHandler.updateVScrollBar(timeLine.timeLineLight.height)
    timeLine.wheelArea.onWheel: wheel => timeLineMain.wheel(wheel.angleDelta.y, wheel.modifiers & Qt.ControlModifier)

    timeLine.hScrollBar.size: timeLineFormHandler.scrollBarMaxValue > 0 ? timeLineFormHandler.scrollBarPageLength / timeLineFormHandler.scrollBarMaxValue : 1
    // The bars follow the handler's view, which also moves while playing.
    timeLine.hScrollBar.position: timeLineFormHandler.scrollBarMaxValue > 0 ? timeLineFormHandler.scrollBarState / timeLineFormHandler.scrollBarMaxValue : 0
    timeLine.hScrollBar.onPositionChanged: {
        const max = timeLineFormHandler.scrollBarMaxValue;
        const state = Math.round(timeLine.hScrollBar.position * max);
        if (state === timeLineFormHandler.scrollBarState)
            return;
        timeLineFormHandler.scrollBarState = state;
        timeLineFormHandler.setStart(state * 10, true);
        timeLine.updateScale();
        timeLine.drawTracks();
    }
    timeLine.vScrollBar.size: timeLineFormHandler.vScrollBarMaxValue > 0 ? timeLineFormHandler.vScrollBarPageLength / timeLineFormHandler.vScrollBarMaxValue : 1
    timeLine.vScrollBar.position: timeLineFormHandler.vScrollBarMaxValue > 0 ? timeLineFormHandler.vScrollBarState / timeLineFormHandler.vScrollBarMaxValue : 0
    timeLine.vScrollBar.onPositionChanged: {
        const max = timeLineFormHandler.vScrollBarMaxValue;
        const state = Math.round(timeLine.vScrollBar.position * max);
        if (state === timeLineFormHandler.vScrollBarState)
            return;
        timeLineFormHandler.vScrollBarState = state;
        timeLine.drawTracks();
    }

    Keys.onPressed: event => {
        mainWindow.gestKeys(event);
        if (event.key === Qt.Key_Control)
            controlKey = true;
        event.accepted = true;
    }
    Keys.onReleased: event => {
        if (event.key === Qt.Key_Control)
            controlKey = false;
        else if (event.key === Qt.Key_Space && !event.isAutoRepeat)
            playPause();
        event.accepted = true;
    }

    // A long handler call: the busy indicator is drawn before it starts.
    BusyJob {
        id: busyJob

        popup: busyIndicatorPopup
    }

    MessageRequester {
        id: messageNotSaved

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("Current TimeLine project is not saved, do to want to save ?")
        standardButtons: Dialog.Yes | Dialog.No

        onRejected: {
            const action = timeLineMain.resumeAction;
            timeLineMain.resumeAction = null;
            // Escape closes the question without an answer: nothing happens.
            if (clickedButton !== Dialog.No)
                return;
            timeLineMain.toBeSaved = false;
            if (action)
                action();
        }
        onAccepted: {
            timeLineMain.resumeAction = null;
            timeLineMain.saveProjectAs();
        }
    }

    FileRequester {
        id: fileRequester

        // Saving, rather than opening or choosing a scene.
        property bool saving: false
        property bool scene: false

        onAccepted: {
            if (scene)
                timeLineMain.addGeneratorScene(fileName);
            else if (saving)
                timeLineMain.projectSave(fileName);
            else
                timeLineMain.projectOpen(fileName);
            scene = false;
        }
    }

    MessageRequester {
        id: addError

        parent: stackLayout
        title: qsTr("Error")
        text: qsTr("Bad file type or not enough space to add the item here")
        standardButtons: Dialog.Ok
    }

    MessageRequester {
        id: soundError

        parent: stackLayout
        title: qsTr("Error")
        text: qsTr("The chosen file is not a sound the program can read: nothing was added.")
        standardButtons: Dialog.Ok
    }

    MessageRequester {
        id: pasteError

        parent: stackLayout
        title: qsTr("Error")
        text: qsTr("Not enough space to paste here")
        standardButtons: Dialog.Ok
    }

    MessageRequester {
        id: deleteTrackQuestion

        parent: stackLayout
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this track <b>and all his items</b> ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: timeLineMain.deleteTrack()
    }

    InputRequester {
        id: inputRequester

        // "track" for a track name, "bpm" for an item's BPM value.
        property string target: "track"
        // The requester empties its field as it opens: filled after that.
        property string initial: ""

        parent: stackLayout
        onAboutToShow: string = initial
        onAccepted: timeLineMain.inputAccepted(string)
    }

    ColorDialog {
        id: colorDialog

        // "track" for a track colour, "items" for the selected items.
        property string target: "track"

        onAccepted: timeLineMain.colorAccepted(color)
    }

    FileDialog {
        id: mediaDialog

        title: qsTr("Open sound file")
        currentFolder: settings.lastMediaPath
        onAccepted: {
            settings.lastMediaPath = currentFolder.toString();
            timeLineMain.addSoundFile(selectedFile.toString());
        }
    }

    AutoSizingMenu {
        id: propertiesMenu

        onAboutToShow: {
            durationField.text = timeLineFormHandler.getProjectDuration();
            soundTrackSwitch.checked = timeLineFormHandler.getMediaTrackVisibility();
            nbTracksField.text = timeLineFormHandler.getNbLightTracks();
        }

        MenuItem {
            text: qsTr("Duration")
            TextField {
                id: durationField

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 100
                horizontalAlignment: TextInput.AlignHCenter
                onEditingFinished: {
                    timeLineFormHandler.setProjectDuration(text);
                    focus = false;
                    timeLine.updateScale();
                    timeLineMain.changed();
                }
            }
        }
        MenuItem {
            text: qsTr("Sound track")
            Switch {
                id: soundTrackSwitch

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                onToggled: {
                    timeLineFormHandler.setMediaTrackVisibility(checked);
                    timeLineMain.changed();
                }
            }
        }
        MenuItem {
            text: qsTr("Nb of light tracks")
            TextField {
                id: nbTracksField

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 50
                horizontalAlignment: TextInput.AlignHCenter
                validator: IntValidator {
                    bottom: 1
                    top: 20
                }
                onEditingFinished: {
                    timeLineFormHandler.setNbLightTracks(parseInt(text));
                    focus = false;
                    timeLineMain.changed();
                }
            }
        }
    }

    AutoSizingMenu {
        id: trackMenu

        MenuItem {
            objectName: "addSoundFile"
            text: qsTr("Add sound file")
            icon.source: "qrc:/GFX/Icons/add"
            visible: timeLineMain.menuTrack === 0
            height: visible ? implicitHeight : 0
            onTriggered: mediaDialog.open()
        }
        MenuItem {
            objectName: "addGeneratorScene"
            text: qsTr("Add Generator scene")
            icon.source: "qrc:/GFX/Icons/add"
            visible: timeLineMain.menuTrack > 0
            height: visible ? implicitHeight : 0
            onTriggered: {
                fileRequester.scene = true;
                fileRequester.saving = false;
                fileRequester.title = qsTr("Open Generator project");
                fileRequester.path = generatorFormHandler.getPathProjects();
                fileRequester.open();
            }
        }
        MenuItem {
            objectName: "addBpmTool"
            text: qsTr("Add BPM tool")
            icon.source: "qrc:/GFX/Icons/add"
            visible: timeLineMain.menuTrack > 0
            height: visible ? implicitHeight : 0
            onTriggered: timeLineMain.addBpmTool()
        }
        MenuItem {
            objectName: "paste"
            text: qsTr("Paste")
            icon.source: "qrc:/GFX/Icons/paste"
            onTriggered: timeLineMain.paste()
        }
        MenuItem {
            objectName: "trackName"
            text: qsTr("Track name")
            icon.source: "qrc:/GFX/Icons/edit"
            onTriggered: {
                inputRequester.target = "track";
                inputRequester.title = qsTr("Track name");
                inputRequester.text = qsTr("Please enter the new track name");
                inputRequester.initial = timeLineFormHandler.getTrackName(timeLineMain.menuTrack);
                inputRequester.open();
            }
        }
        MenuItem {
            objectName: "trackColor"
            text: qsTr("Track color")
            icon.source: "qrc:/GFX/Icons/color"
            onTriggered: {
                colorDialog.target = "track";
                colorDialog.title = qsTr("Please choose a color for the track");
                colorDialog.selectedColor = timeLineFormHandler.getTrackColor(timeLineMain.menuTrack);
                colorDialog.open();
            }
        }
        MenuItem {
            objectName: "moveTrackUp"
            text: qsTr("Move track up")
            icon.source: "qrc:/GFX/Icons/up"
            visible: timeLineMain.menuTrack > 0
            height: visible ? implicitHeight : 0
            onTriggered: {
                timeLineFormHandler.moveTrackUp(timeLineMain.menuTrack);
                timeLineMain.changed();
            }
        }
        MenuItem {
            objectName: "moveTrackDown"
            text: qsTr("Move track down")
            icon.source: "qrc:/GFX/Icons/down"
            visible: timeLineMain.menuTrack > 0
            height: visible ? implicitHeight : 0
            onTriggered: {
                timeLineFormHandler.moveTrackDown(timeLineMain.menuTrack);
                timeLineMain.changed();
            }
        }
        MenuItem {
            objectName: "deleteTrack"
            text: qsTr("Delete track")
            icon.source: "qrc:/GFX/Icons/delete"
            visible: timeLineMain.menuTrack > 0
            height: visible ? implicitHeight : 0
            onTriggered: deleteTrackQuestion.open()
        }
    }

    AutoSizingMenu {
        id: itemMenu

        MenuItem {
            objectName: "itemSettings"
            text: qsTr("Item settings")
            icon.source: "qrc:/GFX/Icons/preferences"
            visible: timeLineMain.menuItemType === 0
            height: visible ? implicitHeight : 0
            onTriggered: timeLineMain.openItemSettings()
        }
        AutoSizingMenu {
            title: "Multi-selection"

            MenuItem {
                objectName: "setItemsColor"
                text: qsTr("Set items color")
                icon.source: "qrc:/GFX/Icons/color"
                onTriggered: {
                    colorDialog.target = "items";
                    colorDialog.title = qsTr("Please choose a color for the items");
                    colorDialog.open();
                }
            }
            MenuItem {
                objectName: "resetItemsColor"
                text: qsTr("Reset items color")
                icon.source: "qrc:/GFX/Icons/no"
                onTriggered: {
                    timeLineFormHandler.setItemsColor("");
                    timeLineMain.changed();
                }
            }
        }
        MenuItem {
            objectName: "editInGenerator"
            text: qsTr("Edit in Generator")
            icon.source: "qrc:/GFX/Icons/generator"
            visible: timeLineMain.menuItemType === 0 && !settings.showOnlyLive
            height: visible ? implicitHeight : 0
            onTriggered: timeLineMain.editInGenerator()
        }
        MenuItem {
            objectName: "setBpmValue"
            text: qsTr("Set BPM value")
            icon.source: "qrc:/GFX/Icons/preferences"
            visible: timeLineMain.menuItemType === 2
            height: visible ? implicitHeight : 0
            onTriggered: {
                inputRequester.target = "bpm";
                inputRequester.title = qsTr("BPM value");
                inputRequester.text = qsTr("Please enter the new BPM value");
                inputRequester.initial = timeLineFormHandler.getItemBPM(timeLineMain.menuItem);
                inputRequester.open();
            }
        }
        MenuItem {
            objectName: "copy"
            text: qsTr("Copy")
            icon.source: "qrc:/GFX/Icons/copy"
            onTriggered: timeLineFormHandler.clipBoardCopy()
        }
        MenuItem {
            objectName: "cut"
            text: qsTr("Cut")
            icon.source: "qrc:/GFX/Icons/cut"
            onTriggered: {
                timeLineFormHandler.clipBoardCut();
                timeLineMain.changed();
            }
        }
        MenuItem {
            objectName: "delete"
            text: qsTr("Delete")
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: {
                timeLineFormHandler.deleteItems();
                timeLineMain.changed();
            }
        }
    }
}
