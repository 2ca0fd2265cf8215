import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pictures
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The model chooser of the patch screen: gives the current fixture a model
// and mode of the light show, and keeps the show's model library. The lists
// hold nothing of their own: after every change they are read again.
Dialog {
    id: chooser

    property alias form: form
    property alias modelsList: form.modelsList
    property alias modesList: form.modesList
    property alias addModelMenu: addModelMenu
    property alias modelMenu: modelMenu
    property alias modeMenu: modeMenu
    property alias inputAddModel: inputAddModel
    property alias inputRenameModel: inputRenameModel
    property alias inputMode: inputMode
    property alias messageDeleteModel: messageDeleteModel
    property alias messageDeleteMode: messageDeleteMode
    property alias messageError: messageError
    property alias fixturesFromBank: fixturesFromBank
    property alias fileDialog: fileDialog

    // What the mode requester does on Ok: "add", "rename" or "clone".
    property string modeAction: ""

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: chooser.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Choose a fixture model")
    width: parent ? Math.min(parent.width * 0.95, 800) : 800
    height: parent ? Math.min(parent.height * 0.95, 600) : 600
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    function currentModel() {
        const list = form.modelsList;
        return list.currentIndex >= 0 && list.model ? list.model[list.currentIndex] : "";
    }

    function currentMode() {
        const list = form.modesList;
        return list.currentIndex >= 0 && list.model ? list.model[list.currentIndex] : "";
    }

    // The models of the show; the first, or the first named `name`, current.
    function fillModelsList(name) {
        const names = fixturesFormHandler.getModelsList();
        form.modelsList.model = names;
        let index = names.length > 0 ? 0 : -1;
        if (name !== undefined && name !== "") {
            const found = names.indexOf(name);
            if (found >= 0)
                index = found;
        }
        form.modelsList.currentIndex = index;
        // A model list refilled on the same row does not signal a change.
        fillModesList();
    }

    function fillModesList(name) {
        const model = currentModel();
        const names = model !== "" ? fixturesFormHandler.getModesList(model) : [];
        form.modesList.model = names;
        let index = names.length > 0 ? 0 : -1;
        if (name !== undefined && name !== "") {
            const found = names.indexOf(name);
            if (found >= 0)
                index = found;
        }
        form.modesList.currentIndex = index;
        if (index >= 0)
            form.modesList.positionViewAtIndex(index, ListView.Contain);
    }

    function showError(text) {
        messageError.text = text;
        messageError.open();
    }

    // ---- what the requesters and dialogs call with what they read ----
    function createModel(name) {
        if (name === "")
            return;
        if (!fixturesFormHandler.createModel(name))
            showError(qsTr("Model already exists"));
        else
            fillModelsList(name);
    }

    function renameModel(name) {
        if (name === "")
            return;
        if (!fixturesFormHandler.renameModel(currentModel(), name))
            showError(qsTr("Model already exists"));
        else
            fillModelsList(name);
    }

    function deleteModel() {
        if (!fixturesFormHandler.deleteModel(currentModel()))
            showError(qsTr("Model is currently in use by a fixture"));
        else
            fillModelsList();
    }

    function addMode(name) {
        if (name === "")
            return;
        if (!fixturesFormHandler.addMode(currentModel(), name))
            showError(qsTr("Mode already exists"));
        else
            fillModesList(name);
    }

    function renameMode(name) {
        if (name === "")
            return;
        if (!fixturesFormHandler.renameMode(currentModel(), currentMode(), name))
            showError(qsTr("Mode already exists"));
        else
            fillModesList(name);
    }

    function cloneMode(name) {
        if (name === "")
            return;
        if (!fixturesFormHandler.cloneMode(currentModel(), currentMode(), name))
            showError(qsTr("Mode already exists"));
        else
            fillModesList(name);
    }

    function deleteMode() {
        if (!fixturesFormHandler.deleteMode(currentModel(), currentMode()))
            showError(qsTr("Mode is currently in use by a fixture"));
        else
            fillModesList();
    }

    // The file URL goes to the handler as the dialog gives it; the model
    // made current is named, as the handler names it, by the decoded file
    // name without its ending: "Spot 1.5.xml" is "Spot 1.5". A picture of
    // the model that is refused, or a model that could not be stored, stops
    // the import, which says so; when there was nothing to import (no model
    // file there), the list is shown as it is.
    function importExternal(url) {
        const verdict = fixturesFormHandler.importExternalFixture(String(url));
        if (verdict === PictureFile.NotStored) {
            showError(qsTr("The model could not be stored in the show: nothing was changed."));
            return;
        }
        if (verdict !== PictureFile.Accepted && verdict !== PictureFile.NothingToTake) {
            showError(verdict === PictureFile.TooLarge ? qsTr("The model's picture file is too large: nothing was changed.") : qsTr("The model's picture file is not a picture: nothing was changed."));
            return;
        }
        const path = decodeURIComponent(String(url).replace(/^file:\/\//, ""));
        const file = path.substring(path.lastIndexOf("/") + 1);
        const dot = file.lastIndexOf(".");
        fillModelsList(dot > 0 ? file.substring(0, dot) : file);
    }

    function modelImported(name) {
        fillModelsList(name);
    }

    function openChooser() {
        const details = fixturesFormHandler.getFixtureData();
        fillModelsList(details.model !== undefined ? String(details.model) : "");
        if (details.mode !== undefined)
            fillModesList(String(details.mode));
    }

    // Ok: the current fixture takes the chosen model and mode; the patch row
    // is refilled so that its tabs show the new model.
    function apply() {
        fixturesFormHandler.setModel(currentModel(), currentMode());
        const list = fixturesMain.fixturesList;
        const row = list.currentIndex;
        list.currentIndex = -1;
        fixturesMain.fillFixturesList();
        if (row >= 0 && row < list.count) {
            list.positionViewAtIndex(row, ListView.Contain);
            fixturesMain.setCurrentRow(row, true);
        }
        twoDView.refreshFixtures();
        appFormHandler.stagescopeReloadFixtures();
    }

    onAboutToShow: openChooser()
    onAccepted: apply()

    FixturesFromShowForm {
        id: form

        anchors.fill: parent
        modelsList.onCurrentIndexChanged: chooser.fillModesList()
        modelsList.onMenuAsked: modelMenu.popup()
        modesList.onMenuAsked: modeMenu.popup()
        addModel.onClicked: addModelMenu.popup(form.addModel, 0, form.addModel.height)
        addMode.onClicked: {
            chooser.modeAction = "add";
            inputMode.open();
        }
    }

    AutoSizingMenu {
        id: addModelMenu

        MenuItem {
            text: qsTr("Create new")
            onTriggered: inputAddModel.open()
        }

        MenuItem {
            text: qsTr("Add from fixtures bank")
            onTriggered: fixturesFromBank.open()
        }

        MenuItem {
            text: qsTr("Add external")
            onTriggered: fileDialog.open()
        }
    }

    AutoSizingMenu {
        id: modelMenu

        MenuItem {
            text: qsTr("Rename")
            icon.source: "qrc:/GFX/Icons/edit"
            onTriggered: inputRenameModel.open()
        }

        MenuItem {
            text: qsTr("Delete")
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: messageDeleteModel.open()
        }
    }

    AutoSizingMenu {
        id: modeMenu

        MenuItem {
            text: qsTr("Rename")
            icon.source: "qrc:/GFX/Icons/edit"
            onTriggered: {
                chooser.modeAction = "rename";
                inputMode.open();
            }
        }

        MenuItem {
            text: qsTr("Clone")
            icon.source: "qrc:/GFX/Icons/clone"
            onTriggered: {
                chooser.modeAction = "clone";
                inputMode.open();
            }
        }

        MenuItem {
            text: qsTr("Delete")
            icon.source: "qrc:/GFX/Icons/delete"
            onTriggered: messageDeleteMode.open()
        }
    }

    // Model names become file names and the lists cut names at their first
    // dot: none of "/", "\", ":" and "." can be typed.
    RegularExpressionValidator {
        id: modelNameValidator

        regularExpression: /[^\/\\:.]*/
    }

    InputRequester {
        id: inputAddModel

        parent: chooser.contentItem
        title: qsTr("Add model")
        text: qsTr("Please enter the new model name")
        textField.validator: modelNameValidator
        onAccepted: chooser.createModel(string)
    }

    InputRequester {
        id: inputRenameModel

        parent: chooser.contentItem
        title: qsTr("Rename model")
        text: qsTr("Please enter the new model name")
        textField.validator: modelNameValidator
        onAboutToShow: string = chooser.currentModel()
        onAccepted: chooser.renameModel(string)
    }

    InputRequester {
        id: inputMode

        parent: chooser.contentItem
        title: qsTr("Mode name")
        text: qsTr("Please enter the new mode name")
        onAboutToShow: {
            if (chooser.modeAction === "rename")
                string = chooser.currentMode();
            else if (chooser.modeAction === "clone")
                string = chooser.currentMode() + " clone";
        }
        onAccepted: {
            if (chooser.modeAction === "rename")
                chooser.renameMode(string);
            else if (chooser.modeAction === "clone")
                chooser.cloneMode(string);
            else
                chooser.addMode(string);
        }
    }

    MessageRequester {
        id: messageDeleteModel

        parent: chooser.contentItem
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this fixture model from the ligthshow ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: chooser.deleteModel()
    }

    MessageRequester {
        id: messageDeleteMode

        parent: chooser.contentItem
        title: qsTr("Warning")
        text: qsTr("Are you sure you want to delete this model mode ?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: chooser.deleteMode()
    }

    MessageRequester {
        id: messageError

        parent: chooser.contentItem
        title: qsTr("Error")
        standardButtons: Dialog.Ok
    }

    FixturesFromBank {
        id: fixturesFromBank

        parent: chooser.contentItem
        imported: chooser.modelImported
    }

    FileDialog {
        id: fileDialog

        title: qsTr("Please choose a file")
        onAccepted: chooser.importExternal(selectedFile)
    }
}
