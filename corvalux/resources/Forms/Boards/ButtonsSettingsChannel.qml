import QtQuick
import "qrc:/BaseControls"

// The "Channel" page: the main channel of the button's generator project,
// its preset and the speed that drives it.
ButtonsSettingsChannelForm {
    id: channelPage

    property string buttonId: ""
    // The main channel as stored, sent back when it names no channel of the
    // project (the list then shows no entry).
    property int storedChannel: 0
    readonly property var stepValues: [0.25, 0.5, 1, 2, 3, 4, 8, 16, 32]
    readonly property bool hasName: mainChannel.currentText !== ""

    shiftSliderLabel.enabled: hasName
    shiftSlider.enabled: hasName
    presetLabel.enabled: hasName
    preset.enabled: hasName
    speedModeLabel.enabled: hasName
    speedMode.enabled: hasName
    speedStepLabel.enabled: speedMode.currentIndex !== 0
    speedStep.enabled: speedMode.currentIndex !== 0
    speedTriggerLabel.enabled: speedMode.currentIndex !== 0
    speedTrigger.enabled: speedMode.currentIndex !== 0

    // "Off" for no preset (p = -1), then the points of the chosen channel;
    // a channel the project lacks has "Off" only.
    function fillPresets(p) {
        const list = ["Off"];
        if (mainChannel.currentIndex >= 0) {
            const points = boardsFormHandler.getButtonPresetsList(buttonId, mainChannel.currentIndex);
            for (let i = 0; i < points.length; ++i)
                list.push(points[i]);
        }
        preset.model = list;
        preset.currentIndex = p + 1 >= 0 && p + 1 < list.length ? p + 1 : -1;
    }

    function show(data) {
        buttonId = data.id;
        storedChannel = data.mainChannel;
        // A plain list: the combo box sizes itself from it.
        const channels = [];
        const names = boardsFormHandler.getButtonChannelsList(data.id);
        for (let i = 0; i < names.length; ++i)
            channels.push(names[i]);
        mainChannel.model = channels;
        mainChannel.currentIndex = data.mainChannel >= 0 && data.mainChannel < channels.length ? data.mainChannel : -1;
        fillPresets(data.preset);
        shiftSlider.checked = !!data.shiftSlider;
        speedMode.currentIndex = data.speedMode;
        if (data.speedMode !== 0) {
            const index = stepValues.indexOf(data.speedStep);
            speedStep.currentIndex = index >= 0 ? index : 2;
            speedTrigger.currentIndex = data.speedTrigger;
        }
    }

    function channelIndex() {
        return mainChannel.currentIndex >= 0 ? mainChannel.currentIndex : storedChannel;
    }

    function stepValue() {
        const index = speedStep.currentIndex;
        return index >= 0 && index < stepValues.length ? stepValues[index] : 1;
    }

    mainChannel.onActivated: fillPresets(-1)
}
