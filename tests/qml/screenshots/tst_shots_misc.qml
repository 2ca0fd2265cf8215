import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the shared components with sample data, written to
// <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
CorvaluxTestCase {
    id: testCase

    name: "ShotsMisc"

    property var shown: []

    HarnessRoot {
        id: harness
    }

    function tearDown() {
        for (const object of shown) {
            if (typeof object.close === "function")
                object.close();
            object.destroy();
        }
        shown = [];
        wait(300);
    }

    function make(component, properties) {
        const object = harness.create("qrc:/Forms/Misc/" + component + ".qml", properties);
        verify(object, component);
        shown.push(object);
        return object;
    }

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        // No row is hovered in the picture.
        mouseMove(harness, harness.width - 1, harness.height - 1);
        wait(400);
        waitForRendering(harness);
        grabImage(harness).save(folder + "/" + screen + ".png");
    }

    function test_messageRequester() {
        const message = make("MessageRequester", {
            "title": "Warning",
            "text": "<b>Current TimeLine project is not saved</b>, do to want to save ? "
                    + "Unsaved changes of the scenes and tracks are lost otherwise.",
            "standardButtons": Dialog.Yes | Dialog.No
        });
        message.open();
        waitOpened(message);
        save("MessageRequester");
    }

    function test_fileRequester() {
        if (typeof appFormHandler.getFilesList !== "function")
            skip("appFormHandler has no file-browser methods yet");
        const root = testSupport.makeScratchFolder();
        for (const name of ["Club nights/", "Festival/", "Opening.xml", "Rehearsal.xml",
                            "show.2.xml", "notes.txt"]) {
            if (name.endsWith("/"))
                testSupport.makeFolder(root + name);
            else
                testSupport.makeFile(root + name, "<x/>");
        }
        const requester = make("FileRequester", { "title": "Open Generator project" });
        requester.open();
        requester.path = root;
        waitOpened(requester);
        requester.filesList.currentIndex = 2;
        save("FileRequester");
    }

    function test_pickers() {
        const picker = make("ColorPicker", { "x": 200, "y": 150 });
        const pad = make("PanTiltPicker", { "x": 560, "y": 150, "pan": 45000, "tilt": 20000 });
        waitForRendering(picker);
        mouseClick(picker, 150, 60);
        save("Pickers");
    }
}
