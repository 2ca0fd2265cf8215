import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The file and folder dialogs of the real main window and a folder holding a
// folder and a file whose names look like markup: the way there is typed or
// clicked, the folder is entered or chosen, the file chosen, the names are
// listed as they are, and the screen is handed the exact path. A dialog
// whose screen names no kinds of files lists all files.
MainWindowCase {
    id: testCase

    name: "FileDialogs"

    readonly property string folderName: "dir <img src=\"x.png\"> & <b>d"
    readonly property string fileName: "a <img src=\"x.png\"> & b.png"
    readonly property string shows: testSupport.userDataPath() + "/LightShows/"
    property string outside: ""
    property string picture: ""

    // The URL of a local path as a dialog gives it.
    function fileUrl(path) {
        return "file://" + path.split("/").map(encodeURIComponent).join("/");
    }

    function initTestCase() {
        outside = testSupport.userDataPath() + "/outside/";
        const inner = outside + folderName + "/";
        // A light show of its own, holding a real picture.
        verify(testSupport.makeFolder(inner + "fixtures"));
        picture = inner + fileName;
        verify(testSupport.copyFile(":/GFX/StandAlone/icon_cable.png", picture));
        start({});
    }

    function cleanupTestCase() {
        stop();
        testSupport.removeAll(outside);
        testSupport.removeAll(shows + folderName);
        testSupport.clearSettings();
    }

    function tearDown() {
        if (win.dialogFormLoader.item)
            win.dialogFormLoader.source = "";
        if (win.twoDViewPopup.opened) {
            win.twoDViewPopup.close();
            waitClosed(win.twoDViewPopup);
        }
    }

    function openManager() {
        win.openLightShow();
        const manager = win.dialogFormLoader.item;
        verify(manager, "the light-show manager is loaded");
        waitOpened(manager);
        return manager;
    }

    // Opens the dialog on a folder, as the platform shows it.
    function openDialog(dialog, title, folder) {
        dialog.currentFolder = fileUrl(folder);
        dialog.open();
        tryVerify(() => testSupport.fileDialogShown(), 5000, "the dialog shows");
        compare(testSupport.fileDialogTitle(), title);
        tryVerify(() => testSupport.fileDialogFolder() === folder.replace(/\/$/, ""), 5000,
                  "opened on " + folder);
    }

    // The folder outside the show, its names listed as they are.
    function inOutside() {
        tryVerify(() => testSupport.fileDialogFolder() === outside.replace(/\/$/, ""), 5000);
        tryVerify(() => testSupport.fileDialogNames().indexOf(folderName) >= 0, 5000,
                  "listed as typed: " + JSON.stringify(testSupport.fileDialogNames()));
    }

    // The folder whose name looks like markup, entered.
    function inside() {
        tryVerify(() => testSupport.fileDialogFolder() === outside + folderName, 5000,
                  "entered: " + testSupport.fileDialogFolder());
    }

    function waitForCopy() {
        tryCompare(win.busyIndicatorPopup, "visible", true);
        tryCompare(win.busyIndicatorPopup, "visible", false, 10000);
    }

    function test_dialogs_data() {
        return [
            { "tag": "light-show manager, Export: a double click on the folder, then Choose", "run": () => {
                    const manager = openManager();
                    manager.lightShowsList.currentIndex = manager.lightShowsList.model.indexOf(
                        appFormHandler.getLightShowName());
                    openDialog(manager.folderDialogExport, "Please choose a destination folder", outside);
                    inOutside();
                    verify(testSupport.fileDialogClick(folderName, true));
                    inside();
                    verify(testSupport.fileDialogAccept());
                    waitForCopy();
                    const exported = outside + folderName + "/" + appFormHandler.getLightShowName();
                    verify(testSupport.exists(exported + "/fixtures"), exported);
                    testSupport.removeAll(exported);
                } },
            { "tag": "light-show manager, Import external: a click on the folder, then Choose", "run": () => {
                    const manager = openManager();
                    openDialog(manager.folderDialogImport, "Please choose a lightshow folder", outside);
                    inOutside();
                    verify(testSupport.fileDialogClick(folderName, false));
                    verify(testSupport.fileDialogAccept());
                    waitForCopy();
                    compare(testSupport.readFile(shows + folderName + "/" + fileName),
                            testSupport.readFile(picture));
                    tryVerify(() => manager.lightShowsList.model.indexOf(folderName) >= 0);
                    compare(testSupport.notPlainTexts(manager), []);
                } },
            { "tag": "2D plan, Background image: a typed path, a double click, then the file's", "run": () => {
                    win.twoDViewPopup.open();
                    waitOpened(win.twoDViewPopup);
                    openDialog(win.twoDView.fileDialog, "Please choose a file", testSupport.userDataPath());
                    verify(testSupport.fileDialogType(outside));
                    inOutside();
                    verify(testSupport.fileDialogClick(folderName, true));
                    inside();
                    tryVerify(() => testSupport.fileDialogNames().indexOf(fileName) >= 0, 5000,
                              "listed as typed: " + JSON.stringify(testSupport.fileDialogNames()));
                    const pictures = testSupport.screenshotFolder();
                    if (pictures !== "")
                        verify(testSupport.fileDialogGrab(pictures + "/corvalux-file-dialog.png"));
                    verify(testSupport.fileDialogClick(fileName, true));
                    tryVerify(() => !testSupport.fileDialogShown());
                    compare(testSupport.readFile(testSupport.showPath() + "2dview_background.png"),
                            testSupport.readFile(picture));
                    tryCompare(win.twoDView.backgroundImage, "status", Image.Ready);
                    win.twoDView.removeBackground();
                } },
            { "tag": "model chooser, Add external: all files", "run": () => {
                    const dialog = win.fixturesMain.fixturesFromShow.fileDialog;
                    openDialog(dialog, "Please choose a file", outside + folderName + "/");
                    compare(testSupport.fileDialogFilters(), ["All files (*)"]);
                    tryVerify(() => testSupport.fileDialogNames().indexOf(fileName) >= 0, 5000,
                              "listed: " + JSON.stringify(testSupport.fileDialogNames()));
                    dialog.reject();
                    tryVerify(() => !testSupport.fileDialogShown());
                } }
        ];
    }

    function test_dialogs(data) {
        data.run();
        verify(!testSupport.fileDialogShown());
    }
}
