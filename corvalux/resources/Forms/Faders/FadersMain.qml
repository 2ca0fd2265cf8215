import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Manual faders screen (module page 1): one fader per channel of the chosen
// universe over the faders layer, with the engine's output beside it.
FadersMainForm {
    id: fadersMain

    readonly property string name: "Faders"
    // Rows at or past this index cannot be chosen: the engine outputs no
    // such universe.
    property int enabledUniverses: mainWindow.maxUniverses

    function currentUniverse() {
        return Math.max(universesList.currentIndex, 0);
    }

    // Called after another show was chosen.
    function init() {
        fadersFormHandler.init();
        updateFaders();
        limitTimer.restart();
    }

    // Reloads the shown universe; putting a fader by code sends nothing.
    function updateFaders() {
        const universe = currentUniverse();
        const channels = fadersFormHandler.getUniverseChannelsValue(universe);
        const outputs = fadersFormHandler.getDMXChannelsValue(universe);
        const monitored = showDmxOutput.checked;
        for (let i = 0; i < repeater.count; ++i) {
            const column = repeater.itemAt(i);
            if (!column)
                continue;
            const value = channels[i] !== undefined ? channels[i] : -1;
            column.setFader(value > -1 ? value : 0, value > -1);
            column.output = monitored && outputs[i] !== undefined ? outputs[i] : 0;
        }
    }

    function limitUniverses() {
        enabledUniverses = fadersFormHandler.getNbUniverses();
    }

    Keys.onPressed: event => {
        event.accepted = true;
        mainWindow.gestKeys(event);
    }

    onVisibleChanged: {
        fadersFormHandler.showDmxOutput(visible && showDmxOutput.checked);
        if (visible) {
            updateFaders();
            limitTimer.restart();
        }
    }

    reset.onClicked: {
        fadersFormHandler.stop();
        fadersFormHandler.play();
        updateFaders();
    }

    showDmxOutput.onToggled: {
        fadersFormHandler.showDmxOutput(showDmxOutput.checked);
        updateFaders();
    }

    universesList.model: mainWindow.maxUniverses
    universesList.onCurrentIndexChanged: updateFaders()
    universesList.delegate: CustomItemDelegate {
        width: ListView.view ? ListView.view.width : 0
        enabled: index < fadersMain.enabledUniverses
        text: index + 1
        font.bold: true
        contentItem: Label {
            text: parent.text
            font: parent.font
            color: parent.enabled ? parent.Material.foreground : parent.Material.hintTextColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    repeater.delegate: Item {
        id: column

        required property int index
        property alias slider: slider
        property alias activeBar: activeBar
        property alias progressBar: progressBar
        // Whether the faders layer sets the channel.
        property bool active: false
        // The engine's last output of the channel, 0 while not monitored.
        property int output: 0

        function setFader(value, set) {
            slider.value = value;
            active = set;
        }

        width: 50
        height: sliders.height

        ColumnLayout {
            anchors.fill: parent
            anchors.bottomMargin: 20
            spacing: 0

            Label {
                objectName: "valueLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Math.floor(slider.value)
            }

            Slider {
                id: slider

                Layout.fillHeight: true
                Layout.alignment: Qt.AlignHCenter
                orientation: Qt.Vertical
                from: 0
                to: 255
                stepSize: 0

                // Only a move by the user writes the layer.
                onMoved: {
                    column.active = true;
                    fadersFormHandler.setChannelValue(fadersMain.currentUniverse(), column.index, Math.floor(slider.value));
                }

                Rectangle {
                    id: activeBar

                    readonly property real barHeight: Math.max(slider.height - 20, 0)

                    x: 22
                    y: 0
                    width: 5
                    height: barHeight * (255 - slider.value) / 255
                    color: "#00ff00"
                    visible: column.active
                }

                Rectangle {
                    id: progressBar

                    readonly property real barHeight: Math.max(slider.height - 20, 0)

                    x: 22
                    width: 5
                    height: barHeight * column.output / 255
                    y: barHeight - height
                    color: "#ff0000"
                }
            }

            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: column.index + 1
            }
        }
    }

    // Lets the list create its rows after the screen is first shown.
    Timer {
        id: limitTimer

        interval: 100
        onTriggered: fadersMain.limitUniverses()
    }

    // The engine reports each changed output channel while the monitor runs.
    Connections {
        target: appFormHandler

        function onDmxChannelChanged(universe, channel, value) {
            if (mainWindow.currentModuleName !== "Faders" || universe !== fadersMain.currentUniverse())
                return;
            const column = repeater.itemAt(channel);
            if (column)
                column.output = value;
        }
    }
}
