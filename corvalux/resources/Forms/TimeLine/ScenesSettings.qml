import QtQuick
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Settings of one generator scene of the timeline.
ScenesSettingsForm {
    id: scenesSettings

    property var sceneData: ({})
    // The screen's Save button, marked unsaved on acceptance.
    property var saveProject: null
    readonly property var stepValues: [0.25, 0.5, 1, 2, 3, 4, 8, 16, 32]

    onSceneDataChanged: {
        const data = sceneData || {};
        if (data.item === undefined)
            return;
        misc.colorButton.color = data.color;
        misc.htp.checked = !!data.htp;
        misc.fadeIn.checked = !!data.fadeIn;
        misc.fadeOut.checked = !!data.fadeOut;
        const channels = timeLineFormHandler.getSceneChannelsList(data.item);
        channel.mainChannel.model = channels;
        channel.mainChannel.currentIndex = data.mainChannel;
        channel.speedMode.currentIndex = data.speedMode;
        if (data.speedMode !== 0) {
            const index = stepValues.indexOf(data.speedStep);
            channel.speedStep.currentIndex = index >= 0 ? index : 2;
            channel.speedTrigger.currentIndex = data.speedTrigger;
        }
    }

    function accept_() {
        const item = sceneData.item;
        // The item went with its project while the dialog was open.
        if (item === undefined || timeLineFormHandler.getSceneData(item).item === undefined)
            return;
        timeLineFormHandler.setSceneColor(item, misc.colorButton.color);
        timeLineFormHandler.setSceneHTP(item, misc.htp.checked);
        timeLineFormHandler.setSceneFadeIn(item, misc.fadeIn.checked);
        timeLineFormHandler.setSceneFadeOut(item, misc.fadeOut.checked);
        timeLineFormHandler.setSceneMainChannel(item, channel.mainChannel.currentIndex);
        timeLineFormHandler.setSceneSpeedMode(item, channel.speedMode.currentIndex);
        if (channel.speedMode.currentIndex !== 0) {
            const index = channel.speedStep.currentIndex;
            timeLineFormHandler.setSceneSpeedStep(item, index >= 0 && index < stepValues.length ? stepValues[index] : 1);
        }
        timeLineFormHandler.setSceneSpeedTrigger(item, channel.speedTrigger.currentIndex);
        timeLineMain.timeLine.drawTracks();
        if (saveProject)
            saveProject.toBeSaved = true;
    }

    onAccepted: accept_()

    misc.colorButton.onClicked: {
        colorDialog.selectedColor = misc.colorButton.color;
        colorDialog.open();
    }
    misc.resetButton.onClicked: misc.colorButton.color = timeLineFormHandler.getSceneDefaultColor()

    ColorDialog {
        id: colorDialog

        title: qsTr("Please choose a color for the button")
        onAccepted: scenesSettings.misc.colorButton.color = color
    }
}
