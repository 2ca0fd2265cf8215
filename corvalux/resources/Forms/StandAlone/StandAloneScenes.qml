import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// A button's scene page. The stand-alone screen sets the interface and button
// it edits and shows their entry; every change is stored at once through the
// handler and reported by `changed`, after which the screen refills its list.
StandAloneScenesForm {
    id: scenes

    property int interf: -1
    property int button: -1

    // The name as the entry gave it: leaving the field unchanged stores nothing.
    property string shownName: ""

    signal changed

    // Shows a `StandAloneButtonEntry` (the zone number is the combo box index).
    function show(entry) {
        zonesList.currentIndex = entry.zone;
        shownName = entry.name;
        nameField.text = entry.name;
        autoStartBox.checked = entry.autoStart;
        autoStartBox.enabled = entry.enableAutoStart;
        sceneLabel.text = entry.scene;
    }

    // What the project requester accepted: a project name relative to the
    // generator projects folder, stored without its extension.
    function sceneChosen(name) {
        const scene = name.toLowerCase().endsWith(".xml") ? name.slice(0, -4) : name;
        if (scene === "")
            return;
        standAloneFormHandler.setButtonScene(interf, button, scene);
        changed();
    }

    zonesList.onActivated: index => {
        standAloneFormHandler.setButtonZone(interf, button, index);
        changed();
    }
    nameField.onEditingFinished: {
        if (nameField.text === shownName)
            return;
        shownName = nameField.text;
        standAloneFormHandler.setButtonName(interf, button, nameField.text);
        // The field also finishes when a click on another row takes the
        // focus: that click ends before the list is refilled.
        Qt.callLater(scenes.changed);
    }
    autoStartBox.onToggled: {
        standAloneFormHandler.setButtonAutoStart(interf, button, autoStartBox.checked);
        changed();
    }
    chooseSceneButton.onClicked: {
        projectRequester.open();
        projectRequester.path = generatorFormHandler.getPathProjects();
    }
    deleteSceneButton.onClicked: {
        standAloneFormHandler.setButtonScene(interf, button, "");
        changed();
    }

    FileRequester {
        id: projectRequester

        objectName: "projectRequester"
        title: qsTr("Choose a Generator project")
        onAccepted: scenes.sceneChosen(fileName)
    }
}
