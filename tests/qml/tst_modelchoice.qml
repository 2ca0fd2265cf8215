import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"
import "PatchShow.js" as Show

// The model chooser and the bank dialog in the real main window, over the
// real patch handler and a small show.
MainWindowCase {
    id: testCase

    name: "ModelChoice"

    property var screen: null
    property var chooser: null

    function setUp() {
        if (!win) {
            start({ "tab": 2, "menu": 2 });
            screen = win.fixturesMain;
            chooser = screen.fixturesFromShow;
        }
    }

    function tearDown() {
        for (const popup of [chooser.inputAddModel, chooser.inputRenameModel, chooser.inputMode,
                             chooser.messageDeleteModel, chooser.messageDeleteMode,
                             chooser.messageError, chooser.fixturesFromBank, chooser.modelMenu,
                             chooser.modeMenu, chooser.addModelMenu, chooser]) {
            if (popup.visible) {
                popup.close();
                waitClosed(popup);
            }
        }
        for (const module of modules)
            appFormHandler.setStream3D(module, false);
    }

    function cleanupTestCase() {
        testSupport.leaveVisualiser();
        stop();
        testSupport.clearSettings();
    }

    // A show with the models Dim1, Dim4, Dim12, Dim16 and Head; "Head" has a
    // second mode "Wide" in the second fixture's patch.
    function load(fixtures, row) {
        testSupport.removeAll(testSupport.showPath() + "fixtures/");
        Show.writeModels(testSupport);
        verify(Show.writePatch(testSupport, fixtures));
        screen.init();
        screen.setCurrentRow(row || 0, true);
    }

    function standard() {
        load([{ "name": "Spot", "address": 1, "model": "Head" },
              { "name": "Bare", "address": 20 }]);
    }

    function openChooser() {
        screen.openModelChooser();
        waitOpened(chooser);
    }

    function models() {
        return chooser.modelsList.model.slice();
    }

    function modes() {
        return chooser.modesList.model.slice();
    }

    function typeText(text) {
        for (const character of text)
            keyClick(character);
    }

    function answer(dialog, button) {
        waitOpened(dialog);
        mouseClick(dialog.standardButton(button));
        waitClosed(dialog);
    }

    function triggerEntry(menu, text) {
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).text === text) {
                menu.itemAt(i).triggered();
                return;
            }
        }
        fail("no entry " + text);
    }

    function rightClickRow(list, index) {
        list.positionViewAtIndex(index, ListView.Contain);
        const item = list.itemAtIndex(index);
        verify(item);
        waitForRendering(item);
        mouseClick(item, item.width / 2, item.height / 2, Qt.RightButton);
    }

    // ---- opening ----

    function test_opening_data() {
        return [
            { "tag": "on the fixture's model and mode", "row": 0, "model": "Head",
              "mode": "Standard" },
            { "tag": "without model: the first of each", "row": 1, "model": "Dim1",
              "mode": "Standard" }
        ];
    }

    function test_opening(data) {
        standard();
        screen.setCurrentRow(data.row, true);
        openChooser();
        compare(chooser.title, "Choose a fixture model");
        compare(models(), ["Dim1", "Dim12", "Dim16", "Dim4", "Head"]);
        compare(chooser.currentModel(), data.model);
        compare(chooser.currentMode(), data.mode);
    }

    // ---- the requester table ----

    function test_requesters_data() {
        return [
            { "tag": "create new", "menu": "add", "entry": "Create new", "requester": "inputAddModel",
              "title": "Add model", "text": "Please enter the new model name", "prefill": "",
              "typed": "Wash", "list": "models", "current": "Wash" },
            { "tag": "create existing", "menu": "add", "entry": "Create new",
              "requester": "inputAddModel", "title": "Add model",
              "text": "Please enter the new model name", "prefill": "", "typed": "Dim4",
              "error": "Model already exists" },
            { "tag": "rename model", "menu": "model", "entry": "Rename",
              "requester": "inputRenameModel", "title": "Rename model",
              "text": "Please enter the new model name", "prefill": "Dim12", "typed": "Bar",
              "list": "models", "current": "Bar" },
            { "tag": "rename model to one in use", "menu": "model", "entry": "Rename",
              "requester": "inputRenameModel", "title": "Rename model",
              "text": "Please enter the new model name", "prefill": "Dim12", "typed": "Head",
              "error": "Model already exists" },
            { "tag": "rename model to its own name", "menu": "model", "entry": "Rename",
              "requester": "inputRenameModel", "title": "Rename model",
              "text": "Please enter the new model name", "prefill": "Dim12", "typed": "Dim12",
              "error": "Model already exists" },
            { "tag": "add mode", "menu": "addMode", "requester": "inputMode",
              "title": "Mode name", "text": "Please enter the new mode name", "prefill": "",
              "typed": "Wide", "list": "modes", "current": "Wide" },
            { "tag": "add existing mode", "menu": "addMode", "requester": "inputMode",
              "title": "Mode name", "text": "Please enter the new mode name", "prefill": "",
              "typed": "Standard", "error": "Mode already exists" },
            { "tag": "rename mode", "menu": "mode", "entry": "Rename", "requester": "inputMode",
              "title": "Mode name", "text": "Please enter the new mode name",
              "prefill": "Standard", "typed": "Narrow", "list": "modes", "current": "Narrow" },
            { "tag": "clone mode", "menu": "mode", "entry": "Clone", "requester": "inputMode",
              "title": "Mode name", "text": "Please enter the new mode name",
              "prefill": "Standard clone", "typed": "Copy", "list": "modes", "current": "Copy" }
        ];
    }

    function test_requesters(data) {
        standard();
        openChooser();
        // A model no fixture uses.
        chooser.modelsList.currentIndex = models().indexOf("Dim12");
        const before = [models(), modes()];
        if (data.menu === "add") {
            mouseClick(chooser.form.addModel);
            tryVerify(() => chooser.addModelMenu.opened);
            triggerEntry(chooser.addModelMenu, data.entry);
        } else if (data.menu === "addMode") {
            mouseClick(chooser.form.addMode);
        } else {
            const list = data.menu === "model" ? chooser.modelsList : chooser.modesList;
            const menu = data.menu === "model" ? chooser.modelMenu : chooser.modeMenu;
            rightClickRow(list, list.currentIndex);
            tryVerify(() => menu.opened);
            triggerEntry(menu, data.entry);
        }
        const requester = chooser[data.requester];
        waitOpened(requester);
        compare(requester.title, data.title);
        compare(requester.text, data.text);
        compare(requester.string, data.prefill);
        requester.textField.selectAll();
        typeText(data.typed);
        mouseClick(requester.standardButton(Dialog.Ok));
        waitClosed(requester);
        if (data.error) {
            waitOpened(chooser.messageError);
            compare(chooser.messageError.title, "Error");
            compare(chooser.messageError.text, data.error);
            answer(chooser.messageError, Dialog.Ok);
            compare([models(), modes()], before, "the lists are unchanged");
        } else if (data.list === "models") {
            compare(chooser.currentModel(), data.current);
            verify(models().indexOf("Dim12") < 0 || data.entry === "Create new");
        } else {
            compare(chooser.currentModel(), "Dim12");
            compare(chooser.currentMode(), data.current);
        }
    }

    // ---- deletions ----

    function test_delete_data() {
        return [
            { "tag": "unused model", "what": "model", "model": "Dim12",
              "models": ["Dim1", "Dim16", "Dim4", "Head"], "current": "Dim1" },
            { "tag": "model in use", "what": "model", "model": "Head",
              "error": "Model is currently in use by a fixture" },
            { "tag": "mode in use", "what": "mode", "model": "Head",
              "error": "Mode is currently in use by a fixture" },
            { "tag": "unused mode", "what": "mode", "model": "Dim12", "modes": [] }
        ];
    }

    function test_delete(data) {
        standard();
        openChooser();
        chooser.modelsList.currentIndex = models().indexOf(data.model);
        const before = [models(), modes()];
        const list = data.what === "model" ? chooser.modelsList : chooser.modesList;
        const menu = data.what === "model" ? chooser.modelMenu : chooser.modeMenu;
        rightClickRow(list, list.currentIndex);
        tryVerify(() => menu.opened);
        triggerEntry(menu, "Delete");
        const question = data.what === "model" ? chooser.messageDeleteModel
                                               : chooser.messageDeleteMode;
        waitOpened(question);
        compare(question.title, "Warning");
        compare(question.text, data.what === "model"
                ? "Are you sure you want to delete this fixture model from the ligthshow ?"
                : "Are you sure you want to delete this model mode ?");
        answer(question, Dialog.Ok);
        if (data.error) {
            waitOpened(chooser.messageError);
            compare(chooser.messageError.text, data.error);
            answer(chooser.messageError, Dialog.Ok);
            compare([models(), modes()], before);
        } else if (data.models) {
            compare(models(), data.models);
            compare(chooser.currentModel(), data.current);
        } else {
            compare(modes(), data.modes);
            compare(chooser.currentMode(), "");
        }
    }

    // ---- names ----

    function test_modelNameCharacters() {
        standard();
        openChooser();
        chooser.inputAddModel.open();
        waitOpened(chooser.inputAddModel);
        typeText("a/b\\c:d.e");
        compare(chooser.inputAddModel.string, "abcde");
        chooser.inputAddModel.close();
        waitClosed(chooser.inputAddModel);
    }

    function test_emptyNamesCallNothing() {
        standard();
        openChooser();
        const before = [models(), modes()];
        for (const call of ["createModel", "renameModel", "addMode", "renameMode", "cloneMode"])
            chooser[call]("");
        compare([models(), modes()], before);
        verify(!chooser.messageError.visible);
    }

    function test_addModeWithoutModels() {
        load([{ "name": "Bare", "address": 1 }]);
        testSupport.removeAll(testSupport.showPath() + "fixtures/");
        openChooser();
        compare(models(), []);
        compare(modes(), []);
        chooser.modeAction = "add";
        chooser.inputMode.open();
        waitOpened(chooser.inputMode);
        typeText("Any");
        mouseClick(chooser.inputMode.standardButton(Dialog.Ok));
        waitOpened(chooser.messageError);
        compare(chooser.messageError.text, "Mode already exists");
    }

    // ---- clone ----

    function test_cloneKeepsFixtures() {
        standard();
        openChooser();
        compare(chooser.currentModel(), "Head");
        rightClickRow(chooser.modesList, 0);
        tryVerify(() => chooser.modeMenu.opened);
        triggerEntry(chooser.modeMenu, "Clone");
        waitOpened(chooser.inputMode);
        compare(chooser.inputMode.string, "Standard clone");
        mouseClick(chooser.inputMode.standardButton(Dialog.Ok));
        waitClosed(chooser.inputMode);
        compare(modes(), ["Standard", "Standard clone"]);
        compare(chooser.currentMode(), "Standard clone");
        const file = testSupport.readFile(testSupport.showPath() + "fixtures/Head.xml");
        const cloned = file.substring(file.indexOf("Standard clone"));
        verify(cloned.indexOf("tilt_fine") > 0, "the clone has the channels");
        chooser.reject();
        waitClosed(chooser);
        compare(fixturesFormHandler.getFixtureData().mode, "Standard");
    }

    // ---- Ok and Cancel ----

    function test_ok() {
        standard();
        verify(testSupport.greetVisualiser());
        tryVerify(() => appFormHandler.stagescopeConnected);
        appFormHandler.setStream3D("Fixtures", true);
        testSupport.visualiserReceived();
        screen.setCurrentRow(1, true);
        openChooser();
        chooser.modelsList.currentIndex = models().indexOf("Dim4");
        chooser.accept();
        waitClosed(chooser);
        compare(screen.fixturesList.currentIndex, 1);
        compare(fixturesFormHandler.getFixtureData().model, "Dim4");
        verify(testSupport.readFile(testSupport.showPath() + "fixtures.xml")
               .indexOf("<Model mode=\"Standard\">Dim4</Model>") > 0);
        tryVerify(() => testSupport.visualiserReceived().indexOf("RELOAD_FIXTURES") >= 0, 5000);
    }

    function test_okWithEmptyModes() {
        standard();
        openChooser();
        chooser.modelsList.currentIndex = models().indexOf("Dim12");
        chooser.deleteMode();
        compare(modes(), []);
        chooser.accept();
        waitClosed(chooser);
        compare(fixturesFormHandler.getFixtureData().model, "");
    }

    function test_cancelKeepsFixture() {
        standard();
        openChooser();
        chooser.createModel("Fresh");
        chooser.reject();
        waitClosed(chooser);
        compare(fixturesFormHandler.getFixtureData().model, "Head");
        verify(testSupport.exists(testSupport.showPath() + "fixtures/Fresh.xml"));
    }

    // ---- bank ----

    function test_bank() {
        standard();
        openChooser();
        const bank = chooser.fixturesFromBank;
        bank.open();
        waitOpened(bank);
        compare(bank.title, "Add from fixtures bank");
        const form = bank.form;
        compare(form.brand.currentText, "Choose a brand");
        form.brand.currentIndex = form.brand.model.indexOf("Brightvale");
        compare(form.category.currentText, "Choose a category");
        compare(form.model.count, 0);
        form.category.currentIndex = form.category.model.indexOf("Pars");
        compare(form.model.currentText, "Choose a model");
        // Ok on the model prompt imports nothing.
        bank.accept();
        waitClosed(bank);
        compare(models(), ["Dim1", "Dim12", "Dim16", "Dim4", "Head"]);

        bank.open();
        waitOpened(bank);
        // A brand with one category fills the models at once.
        form.brand.currentIndex = form.brand.model.indexOf("Kestrel Stage");
        compare(form.category.currentIndex, 1);
        compare(form.model.currentText, "Choose a model");
        verify(form.model.count > 1);
        form.model.currentIndex = form.model.model.indexOf("Kestrel Wash 19");
        bank.accept();
        waitClosed(bank);
        compare(chooser.currentModel(), "Kestrel Wash 19");
        const text = testSupport.readFile(testSupport.showPath() + "fixtures/Kestrel Wash 19.xml");
        verify(text.indexOf("Kestrel Stage") > 0, "the brand is written");
        verify(text.indexOf("Moving heads") > 0, "the category is written");

        // Reopened: the brand shows its prompt, the other choices stay, and
        // Ok imports nothing.
        chooser.modelsList.currentIndex = 0;
        bank.open();
        waitOpened(bank);
        compare(form.brand.currentText, "Choose a brand");
        compare(form.category.currentText, "Moving heads");
        compare(form.model.currentText, "Kestrel Wash 19");
        bank.accept();
        waitClosed(bank);
        compare(chooser.currentModel(), "Dim1");

        // A model the show holds is not copied again and becomes current.
        testSupport.makeFile(testSupport.showPath() + "fixtures/Kestrel Wash 19.xml",
                             Show.modelText(1));
        bank.open();
        waitOpened(bank);
        form.brand.currentIndex = form.brand.model.indexOf("Kestrel Stage");
        form.model.currentIndex = form.model.model.indexOf("Kestrel Wash 19");
        bank.accept();
        waitClosed(bank);
        compare(chooser.currentModel(), "Kestrel Wash 19");
        compare(testSupport.readFile(testSupport.showPath() + "fixtures/Kestrel Wash 19.xml"),
                Show.modelText(1));
    }

    // A model whose name holds a dot is listed by its whole name and
    // imported with its pictures.
    function test_bankModelWithADot() {
        standard();
        openChooser();
        const installation = testSupport.makeScratchFolder();
        const category = installation + "fixtures_bank/Acme/Spots/";
        verify(testSupport.makeFile(category + "Spot 1.5.xml", Show.modelText(2)));
        verify(testSupport.makePicture(category + "Spot 1.5.png", 8, 8, "PNG"));
        const drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";
        verify(testSupport.makeFile(category + "Spot 1.5.svg", drawing));
        verify(testSupport.makeFile(category + "Spot 1.xml", Show.modelText(1)));
        const previous = testSupport.setInstallationPath(installation);
        const bank = chooser.fixturesFromBank;
        bank.open();
        waitOpened(bank);
        const form = bank.form;
        form.brand.currentIndex = form.brand.model.indexOf("Acme");
        compare(form.model.model.slice(1), ["Spot 1", "Spot 1.5"]);
        form.model.currentIndex = form.model.model.indexOf("Spot 1.5");
        bank.accept();
        waitClosed(bank);
        testSupport.setInstallationPath(previous);
        compare(chooser.currentModel(), "Spot 1.5");
        const stored = testSupport.showPath() + "fixtures/Spot 1.5";
        const model = testSupport.readFile(stored + ".xml");
        compare(model.split("<Channel ").length - 1, 2, "the model of that name: " + model);
        compare(testSupport.fileDigest(stored + ".png"), testSupport.fileDigest(category + "Spot 1.5.png"));
        compare(testSupport.readFile(stored + ".svg"), drawing);
        verify(!testSupport.exists(testSupport.showPath() + "fixtures/Spot 1.xml"));
    }

    // ---- add external ----

    function test_external_data() {
        return [
            { "tag": "a model's picture", "base": "Par #1", "file": "Par #1.png", "xml": true,
              "current": "Par #1" },
            { "tag": "no model beside it", "base": "Lone", "file": "Lone.png", "xml": false,
              "current": "Dim1" },
            { "tag": "a name with dots", "base": "Spot 1.5", "file": "Spot 1.5.png", "xml": true,
              "current": "Spot 1.5" },
            { "tag": "a show model's name", "base": "Dim4", "file": "Dim4.xml", "xml": true,
              "current": "Dim4", "replaced": true },
            { "tag": "a picture that is none", "base": "Wash", "file": "Wash.xml", "xml": true,
              "current": "Dim1", "refused": "text",
              "message": "The model's picture file is not a picture: nothing was changed." },
            { "tag": "a PNG whose header is whole and body broken", "base": "Wash",
              "file": "Wash.xml", "xml": true, "current": "Dim1", "refused": "broken PNG",
              "message": "The model's picture file is not a picture: nothing was changed." },
            { "tag": "a folder where the model file is written", "base": "Beam",
              "file": "Beam.xml", "xml": true, "current": "Dim1", "refused": "folder",
              "message": "The model could not be stored in the show: nothing was changed." }
        ];
    }

    function test_external(data) {
        standard();
        openChooser();
        const folder = testSupport.makeScratchFolder() + "/";
        if (data.xml)
            verify(testSupport.makeFile(folder + data.base + ".xml", Show.modelText(2)));
        const stored = testSupport.showPath() + "fixtures/" + data.base;
        if (data.refused === "text")
            verify(testSupport.makeFile(folder + data.base + ".png", "not really a picture"));
        else if (data.refused === "broken PNG")
            verify(testSupport.makePicture(folder + data.base + ".png", 8, 8, data.refused));
        else
            verify(testSupport.makePicture(folder + data.base + ".png", 8, 8, "PNG"));
        // A folder standing where the model file must be written: the copy
        // fails, whoever runs the test.
        if (data.refused === "folder")
            verify(testSupport.makeFolder(stored + ".xml"));
        const url = "file://" + folder.split("/").map(encodeURIComponent).join("/") + data.file;
        chooser.importExternal(url.replace(/[^/]*$/, encodeURIComponent(data.file)));
        if (data.refused) {
            // Nothing is copied, and the chooser says why.
            waitOpened(chooser.messageError);
            compare(chooser.messageError.text, data.message);
            chooser.messageError.close();
            waitClosed(chooser.messageError);
            if (data.refused === "folder")
                verify(testSupport.removeAll(stored + ".xml"));
            verify(!testSupport.exists(stored + ".xml"));
            verify(!testSupport.exists(stored + ".png"));
            return;
        }
        // Nothing to tell, also where there was nothing to import.
        verify(!chooser.messageError.opened);
        compare(chooser.currentModel(), data.current);
        compare(testSupport.exists(stored + ".xml"), data.xml);
        if (data.xml)
            verify(testSupport.exists(stored + ".png"), "the picture is copied");
        if (data.replaced)
            compare(testSupport.readFile(stored + ".xml"), Show.modelText(2));
    }
}
