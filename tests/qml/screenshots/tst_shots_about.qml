import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the About box over a stand-in application handler (a brand
// with two interfaces; a start-up error), written to
// <CORVALUX_SCREENSHOTS>/<screen>.png by the screenshots target.
CorvaluxTestCase {
    id: testCase

    name: "ShotsAbout"

    property var about: null

    Rectangle {
        id: mainWindow

        property string softwareName: "Brellica"
        readonly property string makerWebSite: "https://www.orvane.example"
        readonly property string makerForumPage: makerWebSite + "/forum"
        readonly property string makerManualPage: "https://download.orvane.example/user_guide.pdf"
        readonly property var makerDownloadPages: ({ "": makerWebSite + "/download" })

        anchors.fill: parent
        color: Material.backgroundColor

        Item {
            id: stackLayout

            anchors.fill: parent
        }
    }

    QtObject {
        id: appFormHandler

        property int errorCode: 0

        signal newSoftwareVersionAvailable(bool warn)

        function getErrorCodeFromApp() { return errorCode; }
        function getInterfacesCount() { return errorCode === 0 ? 2 : 0; }
        function getInterfacesList() { return errorCode === 0 ? "Rack1024, Solvan+" : ""; }
        function getLightShowName() { return "Theatre"; }
        function getSoftwareVersion() { return "0.1.41"; }
        function getCompilationDate() { return "Mar  7 2025"; }
        function getCompilationYear() { return "2025"; }
        function getArchitectureName() { return "x86_64"; }
        function checkNewVersion() { }
    }

    function shoot(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        const component = Qt.createComponent("qrc:/Forms/About.qml");
        about = component.createObject(mainWindow);
        about.open();
        waitOpened(about);
        mouseMove(mainWindow, 1, 1);
        wait(400);
        waitForRendering(mainWindow);
        grabImage(mainWindow).save(folder + "/" + screen + ".png");
        about.destroy();
        about = null;
    }

    function test_brand() {
        appFormHandler.errorCode = 0;
        mainWindow.softwareName = "Brellica";
        shoot("About");
    }

    function test_errorCode1() {
        appFormHandler.errorCode = 1;
        mainWindow.softwareName = "Marvendo";
        shoot("About_Error1");
    }
}
