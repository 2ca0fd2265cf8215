import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The About box as the main window opens it, over the real application
// handler: its lines, its links and the version check against a web server
// on loopback.
MainWindowCase {
    id: testCase

    name: "About"

    property var about: null

    function tearDown() {
        stop();
        testSupport.writeParam("Software", "LASTVERSIONWARN", "");
        for (const module of modules) {
            appFormHandler.setStream3D(module, false);
            appFormHandler.setStreamDMX(module, false);
        }
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function startWithAbout(store) {
        start(store || {}, true);
        about = win.dialogFormLoader.item;
        verify(about);
        waitOpened(about);
        return about;
    }

    function versionLine() {
        return "version V_II - 0.1.41 - " + appFormHandler.getCompilationDate() + " - x86_64";
    }

    function test_lines() {
        startWithAbout();
        compare(about.title, "About");
        compare(about.width, 500);
        compare(about.height, 300);
        compare(about.x, (win.width - 500) / 2);
        compare(about.y, (win.height - 300) / 3);
        compare(about.lightShowName.text, "default");
        compare(about.interfacesCount.text, "0 interface(s) found");
        compare(about.interfacesList.text, "");
        compare(about.versionLabel.text, versionLine());
        compare(about.makerLabel.text, "© ORVANE " + appFormHandler.getCompilationYear());
        compare(about.forumLink.text, "Forum (support)");
        compare(about.manualLink.text, "Manual");
        compare(about.forumLink.color, "#6a94df");
        verify(about.manualLink.font.underline);
        // Not a brand of the maker: no logo.
        verify(["Brellica", "Marvendo", "Tallisk"].indexOf(win.softwareName) < 0);
        compare(String(about.logo.source), "");
    }

    function test_links_data() {
        return [
            { tag: "forum", target: "forumLink", url: "https://www.orvane.example/forum" },
            { tag: "manual", target: "manualLink",
              url: "https://download.orvane.example/user_guide.pdf" },
            // The general page for a name that is not a brand.
            { tag: "version", target: "versionLabel", url: "https://www.orvane.example/download" }
        ];
    }

    function test_links(data) {
        startWithAbout();
        const target = about[data.target];
        waitForRendering(target);
        mouseClick(target, 5, target.height / 2);
        compare(testSupport.openedUrls(), [data.url]);
        wait(50);
        verify(about.opened, "the box stays open");
        // Anywhere else closes it; without a start-up error nothing quits.
        mouseClick(about.lightShowName);
        waitClosed(about);
        compare(testSupport.quitRequests(), 0);
    }

    function test_escapeCloses() {
        startWithAbout();
        keyClick(Qt.Key_Escape);
        waitClosed(about);
        compare(testSupport.quitRequests(), 0);
    }

    // Opened from the drawer, the box and the manager keep the keys after
    // the drawer has closed: Escape closes them.
    function test_dialogsFromDrawerTakeKeys_data() {
        return [
            { tag: "About", entry: 9, title: "About" },
            { tag: "Manage lightshows", entry: 1, title: "Manage lightshows" }
        ];
    }

    function test_dialogsFromDrawerTakeKeys(data) {
        start({ "tab": 1, "menu": 0 });
        clickEntry(data.entry);
        const dialog = win.dialogFormLoader.item;
        compare(dialog.title, data.title);
        waitOpened(dialog);
        tryVerify(() => dialog.activeFocus);
        keyClick(Qt.Key_Escape);
        waitClosed(dialog);
    }

    function test_newVersion() {
        const server = testSupport.serveHttp("0.2.0");
        verify(server !== "");
        const requests = testSupport.httpRequests();
        startWithAbout({ "updateServerUrl": server });
        tryCompare(about.versionLabel, "color", "#ff0000", 5000);
        verify(about.versionLabel.font.underline);
        const notice = about.messageoNewSoftwareVersionAvailable;
        waitOpened(notice);
        compare(notice.title, "Information");
        compare(notice.text, "A new software version is available.\nWould you like to go to the download page?");
        compare(notice.parent, win.stackLayout);
        compare(testSupport.readParam("Software", "LASTVERSIONWARN"), "0.1.41");
        answer(notice, Dialog.Yes);
        compare(testSupport.openedUrls(), ["https://www.orvane.example/download"]);
        about.close();
        waitClosed(about);

        // The next opening only reddens the line.
        win.gestKeys(Qt.Key_F12);
        about = win.dialogFormLoader.item;
        waitOpened(about);
        tryCompare(about.versionLabel, "color", "#ff0000", 5000);
        verify(about.versionLabel.font.underline);
        compare(testSupport.httpRequests(), requests + 2);
        wait(100);
        verify(!about.messageoNewSoftwareVersionAvailable.visible);
    }

    function test_sameVersion() {
        const server = testSupport.serveHttp("0.1.41");
        const requests = testSupport.httpRequests();
        startWithAbout({ "updateServerUrl": server });
        tryVerify(() => testSupport.httpRequests() === requests + 1, 5000);
        wait(200);
        verify(about.versionLabel.color !== Qt.color("#ff0000"));
        verify(!about.versionLabel.font.underline);
        verify(!about.messageoNewSoftwareVersionAvailable.visible);
    }
}
