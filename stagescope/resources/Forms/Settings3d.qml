import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// The 3D parameters dialog: frame counter, frame rate, beam intensity and
// length, gobos. The window fills the working values from the scene
// settings at each load; each change goes to the scene settings at once and
// marks them.
Dialog {
    id: parameters

    property bool showFps: true
    property bool modeFpsHigh: true
    property real intensityG: 1.0
    property real longueurG: 10.0
    // True or false, or 1 or 0 as filled from the scene settings.
    property var quality: true

    // A stored value outside the slider's range comes back clamped and is
    // written back.
    function clampInto(value, low, high) {
        return Math.min(Math.max(value, low), high);
    }

    title: qsTr("3D parameters")
    anchors.centerIn: Overlay.overlay
    width: 450
    height: 450
    modal: false
    closePolicy: Popup.NoAutoClose
    standardButtons: Dialog.Ok
    visible: false
    onIntensityGChanged: {
        const clamped = clampInto(intensityG, intensitySlider.from, intensitySlider.to);
        if (clamped !== intensityG) {
            intensityG = clamped;
            theScene.sceneInfo.setIntensG(intensityG);
            theScene.sceneInfo.setModified(true);
        }
    }
    onLongueurGChanged: {
        const clamped = clampInto(longueurG, lengthSlider.from, lengthSlider.to);
        if (clamped !== longueurG) {
            longueurG = clamped;
            theScene.sceneInfo.setLongueurG(longueurG);
            theScene.sceneInfo.setModified(true);
        }
    }

    component RowLabel: Label {
        Layout.preferredWidth: 150
        Layout.preferredHeight: 50
        Layout.rightMargin: 10
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"

        GridLayout {
            anchors.fill: parent
            anchors.topMargin: 10
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.bottomMargin: 20
            columns: 2
            rowSpacing: 5
            columnSpacing: 20

            RowLabel {
                text: qsTr("Show FPS")
            }

            Switch {
                objectName: "showFpsSwitch"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                checked: parameters.showFps
                onToggled: {
                    parameters.showFps = !parameters.showFps;
                    theScene.sceneInfo.setShowFps(parameters.showFps);
                    theScene.sceneInfo.setModified(true);
                    checked = Qt.binding(() => parameters.showFps);
                }
            }

            RowLabel {
                text: qsTr("Fps High")
            }

            Switch {
                objectName: "fpsHighSwitch"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                checked: parameters.modeFpsHigh
                onToggled: {
                    parameters.modeFpsHigh = !parameters.modeFpsHigh;
                    console.debug("setFpsHigh   ===> " + parameters.modeFpsHigh);
                    theScene.sceneInfo.setFpsHigh(parameters.modeFpsHigh);
                    theScene.sceneInfo.setModified(true);
                    checked = Qt.binding(() => parameters.modeFpsHigh);
                }
            }

            RowLabel {
                text: qsTr("Beam Intensity")
            }

            Slider {
                id: intensitySlider

                objectName: "intensitySlider"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                from: 0.1
                to: 1.2
                value: parameters.intensityG
                onValueChanged: {
                    if (value !== parameters.intensityG) {
                        parameters.intensityG = value;
                        theScene.sceneInfo.setIntensG(value);
                        theScene.sceneInfo.setModified(true);
                    }
                }
            }

            RowLabel {
                text: qsTr("Beam Length")
            }

            Slider {
                id: lengthSlider

                objectName: "lengthSlider"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                from: 1.0
                to: 20.0
                value: parameters.longueurG
                onValueChanged: {
                    if (value !== parameters.longueurG) {
                        parameters.longueurG = value;
                        theScene.sceneInfo.setLongueurG(value);
                        theScene.sceneInfo.setModified(true);
                    }
                }
            }

            RowLabel {
                text: qsTr("Show gobo")
            }

            Switch {
                objectName: "goboSwitch"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                checked: parameters.quality == true
                onToggled: {
                    const value = checked ? 1 : 0;
                    parameters.quality = value;
                    sceneRoot.setQualityShader(value);
                    theScene.sceneInfo.setQuality(value);
                    theScene.sceneInfo.setModified(true);
                    checked = Qt.binding(() => parameters.quality == true);
                }
            }
        }
    }
}
