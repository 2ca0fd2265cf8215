import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// The profile dialog of the current fixture's model and mode. Every change
// goes at once to the handler's record of the mode; the mode is written to
// its model file only when the dialog closes after a change.
Dialog {
    id: profile

    property bool modif: false
    // What it holds reaches the model file only as it closes: the window
    // closes it before the program ends.
    readonly property bool savesAsItCloses: true
    property alias form: form
    property alias fixturesProperties: form.fixturesProperties
    property alias fixturesStagescope: form.fixturesStagescope
    property alias fixturesChannels: form.fixturesChannels

    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: profile.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Fixture profile")
    width: parent ? Math.min(parent.width * 0.95, 1280) : 1280
    height: parent ? Math.min(parent.height * 0.95, 1024) : 1024
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Close
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The tab and the rows of the Stagescope page follow the type.
    function typeShown(viewType) {
        form.stagescopeTab.enabled = viewType >= 1 && viewType <= 6;
        form.fixturesStagescope.showRows(viewType);
    }

    function load() {
        const details = fixturesFormHandler.getFixtureData();
        title = "\"" + details.model + "\" - \"" + details.mode + "\" " + qsTr("profile");
        const data = fixturesFormHandler.getModelData();
        form.fixturesProperties.setType(data.viewType);
        typeShown(data.viewType);
        form.fixturesProperties.showImage(data.imageSource);
        form.fixturesStagescope.load(data);
    }

    function chooseType(index) {
        form.fixturesProperties.setType(index);
        typeShown(index);
        fixturesFormHandler.setModelViewType(index);
        const data = fixturesFormHandler.getModelData();
        form.fixturesProperties.showImage(data.imageSource);
        if (!data.modified)
            form.fixturesStagescope.writeDefaults(index);
        modif = true;
    }

    // Closing after a change writes the mode and refreshes its users.
    function save() {
        if (!modif)
            return;
        fixturesFormHandler.saveProfile();
        const list = fixturesMain.fixturesList;
        const row = list.currentIndex;
        fixturesMain.fillFixturesList();
        if (row >= 0 && row < list.count)
            fixturesMain.setCurrentRow(row, true);
        twoDView.refreshFixtures();
        appFormHandler.stagescopeReloadFixtures();
        modif = false;
    }

    onAboutToShow: load()
    // As the close begins, not once its fade has ended: a close that ends
    // the program leaves no time for the fade.
    onAboutToHide: save()

    FixturesProfileForm {
        id: form

        anchors.fill: parent
        fixturesProperties.onTypeChosen: index => profile.chooseType(index)
        fixturesProperties.onImageChanged: profile.modif = true
        fixturesStagescope.onChanged: profile.modif = true
        fixturesChannels.onChanged: profile.modif = true
    }
}
