import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The file requester over the application handler's file-browser methods.
// Registered twice: over the real appFormHandler, and over the recording
// stand-in (CORVALUX_QML_FILE_HANDLER=standin).
CorvaluxTestCase {
    id: testCase

    name: "FileRequester"

    property var requester: null
    property string root: ""
    property string acceptedName: ""
    property var acceptedNames: []
    readonly property bool standIn: testSupport.environment("CORVALUX_QML_FILE_HANDLER") === "standin"

    HarnessRoot {
        id: harness
    }

    SignalSpy {
        id: acceptedSpy

        signalName: "accepted"
    }

    function setUp() {
        if (typeof appFormHandler.getFilesList !== "function")
            skip("appFormHandler has no file-browser methods yet "
                 + "(getFilesList, addFolder, renFile, renFolder, delFile, delFolder)");
        root = testSupport.makeScratchFolder();
        verify(root !== "");
        requester = harness.create("qrc:/Forms/Misc/FileRequester.qml", {});
        verify(requester);
        acceptedSpy.target = requester;
        acceptedSpy.clear();
        acceptedName = "";
        acceptedNames = [];
        // What a caller's accepted handler reads.
        requester.accepted.connect(() => {
            testCase.acceptedName = requester.fileName;
            testCase.acceptedNames = requester.fileNames;
        });
        if (standIn)
            fileHandlerStandIn.clearCalls();
    }

    function tearDown() {
        if (requester) {
            requester.close();
            requester.destroy();
        }
        requester = null;
        wait(0);
    }

    function make(files) {
        for (const name of files) {
            if (name.endsWith("/"))
                verify(testSupport.makeFolder(root + name));
            else
                verify(testSupport.makeFile(root + name, "<x/>"));
        }
    }

    function openAtRoot() {
        requester.open();
        requester.path = root;
        waitOpened(requester);
    }

    function names() {
        return requester.entries.map(entry => entry.name);
    }

    function okEnabled() {
        return requester.standardButton(Dialog.Ok).enabled;
    }

    function row(index) {
        requester.filesList.positionViewAtIndex(index, ListView.Contain);
        tryVerify(() => requester.filesList.itemAtIndex(index) !== null);
        return requester.filesList.itemAtIndex(index);
    }

    function checkBoxOf(index) {
        return row(index).contentItem.children[0];
    }

    // The requester's own popups, declared among its content.
    function popup(name) {
        const data = requester.contentData;
        for (let i = 0; i < data.length; ++i) {
            if (data[i].objectName === name)
                return data[i];
        }
        fail("no popup " + name);
    }

    // Opens the context menu of a row and triggers its entry `text`.
    function menuAction(index, text) {
        requester.filesList.menu(index);
        const menu = popup("contextMenu");
        waitOpened(menu);
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i);
            if (item.text === text) {
                verify(item.visible, text + " shown");
                mouseClick(item);
                tryCompare(menu, "visible", false);
                return;
            }
        }
        fail("no menu entry " + text);
    }

    function visibleMenuEntries(index) {
        requester.filesList.menu(index);
        const menu = popup("contextMenu");
        waitOpened(menu);
        const shown = [];
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).visible)
                shown.push(menu.itemAt(i).text);
        }
        menu.close();
        tryCompare(menu, "visible", false);
        return shown;
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text.charAt(i));
    }

    function test_listingOrderAndLook() {
        make(["Beta.xml", "alpha.xml", "notes.txt", "Zed/"]);
        openAtRoot();
        compare(requester.title, "File requester");
        compare(requester.width, Math.min(harness.width * 0.95, 700));
        compare(requester.height, Math.min(harness.height * 0.95, 1080));
        compare(names(), ["Beta", "Zed", "alpha"]);
        compare(requester.filesList.currentIndex, 0);
        compare(requester.fileName, "Beta");
        verify(okEnabled());
        // Folders in the accent colour, files in the primary text colour.
        const file = row(0).contentItem.children[1];
        const folder = row(1).contentItem.children[1];
        verify(file.font.bold);
        compare(folder.color, row(1).Material.accent);
        compare(file.color, row(0).Material.foreground);
        compare(visibleMenuEntries(0), ["Rename file", "Delete file"]);
        compare(visibleMenuEntries(1), ["Open folder", "Rename folder", "Delete folder"]);
    }

    function test_folderFirstDisablesOk() {
        make(["Aaa/", "b.xml"]);
        openAtRoot();
        compare(requester.fileName, "Aaa");
        verify(!okEnabled());
        mouseClick(row(1));
        compare(requester.fileName, "b");
        verify(okEnabled());
        mouseClick(row(0));
        verify(!okEnabled());
        // A typed name can always be the choice.
        requester.textField.forceActiveFocus();
        keyClick(Qt.Key_End);
        typeText("x");
        compare(requester.fileName, "Aaax");
        verify(okEnabled());
    }

    // show.2.xml lists, opens, renames and deletes as show.2.
    function test_innerDots() {
        make(["show.2.xml"]);
        openAtRoot();
        compare(names(), ["show.2"]);

        menuAction(0, "Rename file");
        const rename = popup("renameRequester");
        waitOpened(rename);
        compare(rename.title, "Rename file");
        compare(rename.text, "Please enter the new file name");
        compare(rename.string, "show.2");
        rename.string = "show.3";
        rename.accept();
        waitClosed(rename);
        verify(testSupport.exists(root + "show.3.xml"));
        verify(!testSupport.exists(root + "show.2.xml"));
        compare(names(), ["show.3"]);

        mouseDoubleClickSequence(row(0));
        compare(acceptedSpy.count, 1);
        compare(acceptedName, "show.3");
        waitClosed(requester);

        openAtRoot();
        menuAction(0, "Delete file");
        const question = popup("deleteFileRequester");
        waitOpened(question);
        compare(question.title, "Warning");
        compare(question.text, "Are you sure you want to delete this file ?");
        question.accept();
        waitClosed(question);
        verify(!testSupport.exists(root + "show.3.xml"));
        compare(names(), []);
        if (standIn) {
            compare(fileHandlerStandIn.calls.filter(call => !call.startsWith("getFilesList")),
                    ["renFile " + root + "show.2 " + root + "show.3", "delFile " + root + "show.3"]);
        }
    }

    // A save requester: no current entry, the project's relative path typed in.
    function test_savePrefill() {
        make(["sub/", "sub/name.xml"]);
        openAtRoot();
        verify(!okEnabled());
        requester.filesList.currentIndex = -1;
        requester.fileName = "sub/name";
        verify(okEnabled());
        requester.accept();
        compare(acceptedName, "sub/name");
    }

    // A save with no name would write the hidden file ".xml": Ok waits for
    // a name, at the root and after a folder's part.
    function test_emptyNameDisablesOk() {
        make(["a.xml", "empty/"]);
        openAtRoot();
        requester.filesList.currentIndex = -1;
        requester.fileName = "";
        verify(!okEnabled());
        requester.textField.forceActiveFocus();
        typeText("n");
        verify(okEnabled());
        keyClick(Qt.Key_Backspace);
        compare(requester.fileName, "");
        verify(!okEnabled());

        requester.enterFolder("empty");
        compare(requester.fileName, "empty/");
        verify(!okEnabled());
        requester.textField.forceActiveFocus();
        keyClick(Qt.Key_End);
        typeText("n");
        compare(requester.fileName, "empty/n");
        verify(okEnabled());
    }

    function test_parentFolder() {
        make(["a/", "a/b/", "a/b/deep.xml"]);
        openAtRoot();
        verify(!requester.upFolder.enabled);
        mouseDoubleClickSequence(row(0));
        compare(requester.additionalPath, "a/");
        compare(requester.fileName, "a/b");
        mouseDoubleClickSequence(row(0));
        compare(requester.additionalPath, "a/b/");
        compare(requester.fileName, "a/b/deep");
        verify(requester.upFolder.enabled);
        mouseClick(requester.upFolder);
        compare(requester.additionalPath, "a/");
        compare(names(), ["b"]);
        mouseClick(requester.upFolder);
        compare(requester.additionalPath, "");
        compare(names(), ["a"]);
        verify(!requester.upFolder.enabled);
    }

    function test_reopensAtRoot() {
        make(["sub/", "sub/inner.xml", "top.xml"]);
        openAtRoot();
        requester.enterFolder("sub");
        compare(names(), ["inner"]);
        requester.reject();
        waitClosed(requester);
        compare(requester.additionalPath, "");
        openAtRoot();
        compare(requester.additionalPath, "");
        compare(names(), ["sub", "top"]);
    }

    function test_deleteFolder() {
        make(["empty/", "full/", "full/kept.xml"]);
        openAtRoot();
        menuAction(1, "Delete folder");
        const message = popup("notEmptyMessage");
        waitOpened(message);
        compare(message.title, "Warning");
        compare(message.text, "Folder is not empty !");
        compare(message.standardButtons, Dialog.Ok);
        message.accept();
        waitClosed(message);
        compare(names(), ["empty", "full"]);
        verify(testSupport.exists(root + "full/kept.xml"));

        menuAction(0, "Delete folder");
        compare(names(), ["full"]);
        verify(!testSupport.exists(root + "empty"));
        verify(!message.visible);
    }

    function test_renameAndCreateFolder() {
        make(["sub/", "sub/old/"]);
        openAtRoot();
        requester.enterFolder("sub");
        menuAction(0, "Rename folder");
        const rename = popup("renameRequester");
        waitOpened(rename);
        compare(rename.title, "Rename folder");
        compare(rename.text, "Please enter the new folder name");
        compare(rename.string, "old");
        rename.string = "new";
        rename.accept();
        waitClosed(rename);
        compare(names(), ["new"]);
        verify(testSupport.exists(root + "sub/new"));

        mouseClick(requester.addFolder);
        const create = popup("newFolderRequester");
        waitOpened(create);
        compare(create.title, "Create folder");
        compare(create.text, "Please enter the new folder name");
        compare(create.string, "");
        typeText("made/here");
        compare(create.string, "madehere");
        keyClick(Qt.Key_Return);
        waitClosed(create);
        compare(names(), ["madehere", "new"]);
        verify(testSupport.exists(root + "sub/madehere"));
        if (standIn) {
            compare(fileHandlerStandIn.calls.filter(call => !call.startsWith("getFilesList")),
                    ["renFolder " + root + "sub/old " + root + "sub/new",
                     "addFolder " + root + "sub/madehere"]);
        }
    }

    function test_nameFieldRefusesCharacters_data() {
        return ["/", "\\", ":", "*", "?", "\"", "<", ">", "|"].map(c => ({ tag: c, character: c }));
    }

    // The field filters what is typed, but keeps what the requester writes.
    function test_nameFieldRefusesCharacters(data) {
        make(["sub/", "sub/name.xml"]);
        openAtRoot();
        requester.enterFolder("sub");
        compare(requester.fileName, "sub/name");
        requester.textField.forceActiveFocus();
        keyClick(Qt.Key_End);
        typeText("a" + data.character + "b");
        compare(requester.fileName, "sub/nameab");
        requester.textField.selectAll();
        typeText("x" + data.character);
        compare(requester.fileName, "x");
    }

    function test_multiSelection() {
        const files = ["dir/"];
        for (let i = 10; i < 50; ++i)
            files.push("f" + i + ".xml");
        make(files);
        requester.allowMultiSelection = true;
        requester.filesList.cacheBuffer = 0;
        openAtRoot();
        compare(requester.fileNames, []);
        verify(!checkBoxOf(0).visible, "no box on a folder");

        mouseClick(row(1));
        compare(requester.fileNames, ["f10"]);
        mouseClick(checkBoxOf(2));
        mouseClick(checkBoxOf(3));
        compare(requester.fileNames, ["f10", "f11", "f12"]);
        // The current row's box stays checked.
        mouseClick(checkBoxOf(1));
        verify(checkBoxOf(1).checked);
        compare(requester.fileNames.length, 3);
        mouseClick(checkBoxOf(2));
        mouseClick(checkBoxOf(3));
        compare(requester.fileNames, ["f10"]);
        verify(okEnabled());

        // A row scrolled out of view and back keeps its check.
        mouseClick(checkBoxOf(38));
        compare(requester.fileNames, ["f10", "f47"]);
        requester.filesList.positionViewAtBeginning();
        tryVerify(() => requester.filesList.itemAtIndex(38) === null);
        verify(checkBoxOf(38).checked);
        verify(!checkBoxOf(37).checked);

        requester.accept();
        compare(acceptedNames, ["f10", "f47"]);
        waitClosed(requester);

        // Entering a folder starts afresh.
        openAtRoot();
        mouseClick(row(5));
        compare(requester.fileNames, ["f14"]);
        requester.enterFolder("dir");
        compare(requester.fileNames, []);
    }

    function test_missingFolderListsEmpty() {
        requester.open();
        requester.path = root + "missing/";
        waitOpened(requester);
        compare(names(), []);
        compare(requester.filesList.currentIndex, -1);
        compare(requester.fileName, "");
    }
}
