import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// Copies a model of the installation's read-only bank into the show. The
// category and model lists stay as they were between openings; only the
// brand list is read again.
Dialog {
    id: bank

    property alias form: form
    // Called with the imported model's name after Ok imported one.
    property var imported: null

    Material.elevation: bank.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: qsTr("Add from fixtures bank")
    width: parent ? Math.min(parent.width * 0.95, 400) : 400
    height: parent ? Math.min(parent.height * 0.95, 400) : 400
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    function fillBrands() {
        form.brand.model = [qsTr("Choose a brand")].concat(fixturesFormHandler.getFixturesBrandList());
        form.brand.currentIndex = 0;
    }

    function brandChosen() {
        if (form.brand.currentIndex < 1)
            return;
        const categories = fixturesFormHandler.getFixturesCategoryList(form.brand.currentText);
        form.model.model = [];
        form.category.model = [qsTr("Choose a category")].concat(categories);
        form.category.currentIndex = 0;
        if (categories.length === 1)
            form.category.currentIndex = 1;
    }

    function categoryChosen() {
        if (form.category.currentIndex < 1)
            return;
        form.model.model = [qsTr("Choose a model")].concat(fixturesFormHandler.getFixturesModelList(form.brand.currentText, form.category.currentText));
        form.model.currentIndex = 0;
    }

    // Imports only when brand, category and model all stand on a choice:
    // a prompt's text is never taken for a name.
    function importChosen() {
        if (form.brand.currentIndex < 1 || form.category.currentIndex < 1 || form.model.currentIndex < 1)
            return;
        const name = form.model.currentText;
        fixturesFormHandler.importFixtureModel(form.brand.currentText, form.category.currentText, name);
        if (imported)
            imported(name);
    }

    onAboutToShow: fillBrands()
    onAccepted: importChosen()

    FixturesFromBankForm {
        id: form

        anchors.fill: parent
        brand.onCurrentTextChanged: bank.brandChosen()
        category.onCurrentTextChanged: bank.categoryChosen()
    }
}
