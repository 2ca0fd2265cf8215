import QtQuick
import "qrc:/BaseControls"

// A channel with an empty name (not selected in its generator project) has
// no speed of its own; the step and trigger follow the speed mode alone.
ScenesSettingsChannelForm {
    readonly property bool hasName: mainChannel.currentText !== ""

    speedModeLabel.enabled: hasName
    speedMode.enabled: hasName
    speedStepLabel.enabled: speedMode.currentIndex !== 0
    speedStep.enabled: speedMode.currentIndex !== 0
    speedTriggerLabel.enabled: speedMode.currentIndex !== 0
    speedTrigger.enabled: speedMode.currentIndex !== 0
}
