import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The Stagescope page of the profile dialog: each user change goes to the
// handler at once and marks the profile changed. Filling calls no setter.
FixturesStagescopeForm {
    id: stagescope

    signal changed

    property alias colorDialog: colorDialog
    property bool filling: false

    function load(data) {
        filling = true;
        power.currentIndex = data.viewPower;
        angleBeam.text = String(data.viewAngleBeam);
        angleBeamZoom.text = String(data.viewAngleBeamZoom);
        anglePan.text = String(data.viewAnglePan);
        angleTilt.text = String(data.viewAngleTilt);
        reversePan.checked = data.viewReversePan;
        reverseTilt.checked = data.viewReverseTilt;
        reverseDimmer.checked = data.viewReverseDimmer;
        reverseIris.checked = data.viewReverseIris;
        colour.value = data.viewColor;
        filling = false;
    }

    // Shows the rows the visualiser type uses; other types leave them.
    function showRows(viewType) {
        if (viewType < 1 || viewType > 6)
            return;
        const moving = viewType <= 3 || viewType === 6;
        const reverses = viewType <= 3;
        const colours = viewType >= 4 && !fixturesFormHandler.isModelRGBCMY();
        for (const item of [powerLabel, power, angleBeamLabel, angleBeam, angleBeamZoomLabel, angleBeamZoom])
            item.visible = true;
        for (const item of [anglePanLabel, anglePan, angleTiltLabel, angleTilt, reversePanLabel, reversePan, reverseTiltLabel, reverseTilt])
            item.visible = moving;
        for (const item of [reverseDimmerLabel, reverseDimmer, reverseIrisLabel, reverseIris])
            item.visible = reverses;
        colourLabel.visible = colours;
        colour.visible = colours;
    }

    // The values a newly typed mode starts from.
    function writeDefaults(viewType) {
        setPower(2);
        setAngle(angleBeam, 24, fixturesFormHandler.setModelViewAngleBeam);
        setAngle(angleBeamZoom, 24, fixturesFormHandler.setModelViewAngleBeamZoom);
        if (viewType === 1 || viewType === 2) {
            setAngle(anglePan, 540, fixturesFormHandler.setModelViewAnglePan);
            setAngle(angleTilt, 270, fixturesFormHandler.setModelViewAngleTilt);
        } else if (viewType === 3) {
            setAngle(anglePan, 120, fixturesFormHandler.setModelViewAnglePan);
            setAngle(angleTilt, 90, fixturesFormHandler.setModelViewAngleTilt);
        } else if (viewType === 6) {
            setAngle(anglePan, 360, fixturesFormHandler.setModelViewAnglePan);
            setAngle(angleTilt, 180, fixturesFormHandler.setModelViewAngleTilt);
        }
        if (viewType >= 4 && viewType <= 6)
            setColour("#ffffff");
    }

    function setPower(index) {
        filling = true;
        power.currentIndex = index;
        filling = false;
        fixturesFormHandler.setModelViewPower(index);
    }

    function setAngle(field, value, setter) {
        field.text = String(value);
        setter(value);
    }

    function setColour(value) {
        colour.value = value;
        fixturesFormHandler.setModelViewColor(value);
    }

    // A finished edit: only whole numbers of the setters' range get through.
    function angleEdited(field, setter) {
        if (!field.acceptableInput)
            return;
        setter(parseInt(field.text, 10));
        changed();
    }

    function switched(setter, checked) {
        if (filling)
            return;
        setter(checked);
        changed();
    }

    function colourChosen(value) {
        setColour(value);
        changed();
    }

    power.onActivated: index => {
        fixturesFormHandler.setModelViewPower(index);
        changed();
    }
    angleBeam.onEditingFinished: angleEdited(angleBeam, fixturesFormHandler.setModelViewAngleBeam)
    angleBeamZoom.onEditingFinished: angleEdited(angleBeamZoom, fixturesFormHandler.setModelViewAngleBeamZoom)
    anglePan.onEditingFinished: angleEdited(anglePan, fixturesFormHandler.setModelViewAnglePan)
    angleTilt.onEditingFinished: angleEdited(angleTilt, fixturesFormHandler.setModelViewAngleTilt)
    reversePan.onToggled: switched(fixturesFormHandler.setModelViewReversePan, reversePan.checked)
    reverseTilt.onToggled: switched(fixturesFormHandler.setModelViewReverseTilt, reverseTilt.checked)
    reverseDimmer.onToggled: switched(fixturesFormHandler.setModelViewReverseDimmer, reverseDimmer.checked)
    reverseIris.onToggled: switched(fixturesFormHandler.setModelViewReverseIris, reverseIris.checked)
    colour.onClicked: {
        colorDialog.selectedColor = colour.value;
        colorDialog.open();
    }

    ColorDialog {
        id: colorDialog

        title: qsTr("Please choose a color for the beam")
        onAccepted: stagescope.colourChosen(selectedColor)
    }
}
