import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The About box over a stand-in application handler: every hardware case
// and software name. The ids below take the place of the main window's
// names and of appFormHandler for the box created here.
CorvaluxTestCase {
    id: testCase

    name: "AboutCases"

    property var about: null

    Item {
        id: mainWindow

        property string softwareName: "Corvalux"
        readonly property string makerWebSite: "https://www.orvane.example"
        readonly property string makerForumPage: makerWebSite + "/forum"
        readonly property string makerManualPage: "https://download.orvane.example/user_guide.pdf"
        readonly property var makerDownloadPages: ({
                "Brellica": makerWebSite + "/download/brellica",
                "Marvendo": makerWebSite + "/download/marvendo",
                "Tallisk": makerWebSite + "/download/tallisk",
                "": makerWebSite + "/download"
            })

        anchors.fill: parent

        Item {
            id: stackLayout

            anchors.fill: parent
        }
    }

    QtObject {
        id: appFormHandler

        property int errorCode: 0
        property int count: 0
        property string names: ""
        property int versionChecks: 0

        signal newSoftwareVersionAvailable(bool warn)

        function getErrorCodeFromApp() { return errorCode; }
        function getInterfacesCount() { return count; }
        function getInterfacesList() { return names; }
        function getLightShowName() { return "Club"; }
        function getSoftwareVersion() { return "0.1.41"; }
        function getCompilationDate() { return "Mar  7 2025"; }
        function getCompilationYear() { return "2025"; }
        function getArchitectureName() { return "x86_64"; }
        function checkNewVersion() { ++versionChecks; }
    }

    function openAbout(brand) {
        mainWindow.softwareName = brand || "Corvalux";
        const component = Qt.createComponent("qrc:/Forms/About.qml");
        verify(component.status === Component.Ready, component.errorString());
        about = component.createObject(mainWindow);
        verify(about);
        about.open();
        waitOpened(about);
        return about;
    }

    function tearDown() {
        if (about) {
            about.destroy();
            about = null;
        }
        appFormHandler.errorCode = 0;
        appFormHandler.count = 0;
        appFormHandler.names = "";
        testSupport.clearRecordings();
    }

    function test_hardware_data() {
        return [
            { tag: "no interface", code: 0, count: 0, names: "", countLine: "0 interface(s) found",
              listLine: "", red: false },
            { tag: "two interfaces", code: 0, count: 2, names: "A, B",
              countLine: "2 interface(s) found", listLine: "A, B", red: false },
            { tag: "code 1", code: 1, count: 0, names: "", countLine: "",
              listLine: "orvane_usb library not found !", red: true },
            { tag: "code 2", code: 2, count: 0, names: "", countLine: "",
              listLine: "A file was not found, please reinstall the software !", red: true },
            { tag: "other code", code: 7, count: 0, names: "", countLine: "",
              listLine: "Unable to load hardware library !", red: true }
        ];
    }

    function test_hardware(data) {
        appFormHandler.errorCode = data.code;
        appFormHandler.count = data.count;
        appFormHandler.names = data.names;
        openAbout();
        compare(about.interfacesCount.text, data.countLine);
        compare(about.interfacesList.text, data.listLine);
        compare(about.interfacesList.color === Qt.color("#ff0000"), data.red);
        // The show and the version line are there in every case.
        compare(about.lightShowName.text, "Club");
        compare(about.versionLabel.text, "version V_II - 0.1.41 - Mar  7 2025 - x86_64");
        compare(appFormHandler.versionChecks > 0, true);
        about.close();
        waitClosed(about);
        compare(testSupport.quitRequests(), data.code === 0 ? 0 : 1);
    }

    function test_brand_data() {
        return [
            { tag: "Brellica", brand: "Brellica", logo: "qrc:/GFX/Software/Brellica",
              page: "https://www.orvane.example/download/brellica" },
            { tag: "Marvendo", brand: "Marvendo", logo: "qrc:/GFX/Software/Marvendo",
              page: "https://www.orvane.example/download/marvendo" },
            { tag: "Tallisk", brand: "Tallisk", logo: "qrc:/GFX/Software/Tallisk",
              page: "https://www.orvane.example/download/tallisk" },
            { tag: "CVX", brand: "CVX", logo: "", page: "https://www.orvane.example/download" }
        ];
    }

    function test_brand(data) {
        openAbout(data.brand);
        compare(String(about.logo.source), data.logo);
        if (data.logo !== "") {
            tryCompare(about.logo, "status", Image.Ready);
            compare(about.logo.width, 150);
            compare(about.logo.height, 100);
            verify(!about.logo.smooth);
        }
        mouseClick(about.versionLabel, 5, about.versionLabel.height / 2);
        compare(testSupport.openedUrls(), [data.page]);
        verify(about.opened);
    }

    // A notice that comes while the box is kept: red line, and the question
    // only when asked to warn.
    function test_noticeFromHandler() {
        openAbout("Tallisk");
        appFormHandler.newSoftwareVersionAvailable(false);
        compare(about.versionLabel.color, Qt.color("#ff0000"));
        verify(about.versionLabel.font.underline);
        verify(!about.messageoNewSoftwareVersionAvailable.visible);
        appFormHandler.newSoftwareVersionAvailable(true);
        const notice = about.messageoNewSoftwareVersionAvailable;
        waitOpened(notice);
        // Only its buttons or Escape close it.
        mouseClick(mainWindow, 5, 5);
        verify(notice.visible);
        keyClick(Qt.Key_Escape);
        waitClosed(notice);
        compare(testSupport.openedUrls(), []);
    }
}
