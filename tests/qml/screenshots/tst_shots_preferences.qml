import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// Pictures of the preferences, written to <CORVALUX_SCREENSHOTS>/<screen>.png
// by the screenshots target. The Wi-Fi pictures read their values from an
// interface simulated on 127.0.0.1.
MainWindowCase {
    id: testCase

    name: "ShotsPreferences"

    property var prefs: null

    function save(screen) {
        const folder = testSupport.screenshotFolder();
        if (folder === "")
            skip("pictures are taken by the screenshots target only");
        // Nothing is hovered in the picture.
        mouseMove(win.contentItem, 1, win.contentItem.height - 1);
        wait(400);
        const root = win.contentItem.parent;
        waitForRendering(root);
        grabImage(root).save(folder + "/" + screen + ".png");
    }

    function tearDown() {
        prefs = null;
        stop();
        testSupport.stopInterface();
        testSupport.removeParam("Midi", "");
        testSupport.removeParam("Hardware", "");
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    function openPreferences(tab) {
        if (testSupport.screenshotFolder() === "")
            skip("pictures are taken by the screenshots target only");
        start({ "tab": 1, "menu": 0, "midiClock": true, "midiClockDevice": 1 });
        win.openPreferences();
        prefs = win.dialogFormLoader.item;
        waitOpened(prefs);
        prefs.tabBar.currentIndex = tab;
        return prefs;
    }

    function test_misc() {
        openPreferences(0);
        const misc = prefs.preferencesMisc;
        // Masked texts, as after typing (set here, so nothing is stored).
        misc.adminPasswordEnable.checked = true;
        misc.adminPassword.text = "Stage-42";
        misc.adminPasswordConfirm.text = "Stage-42";
        misc.extAppPassword.text = "Beat-Pass";
        save("Preferences_Misc");
        const flick = misc.scrollView.contentItem;
        flick.contentY = misc.showFullScreen.mapToItem(flick.contentItem, 0, 0).y - 10;
        save("Preferences_MiscMiddle");
        misc.scrollView.contentItem.contentY = misc.scrollView.contentItem.contentHeight
                - misc.scrollView.contentItem.height;
        save("Preferences_MiscEnd");
    }

    function test_midiIn() {
        testSupport.writeParam("Midi", "MIDIINDEVICE_0", "*** None ***");
        testSupport.writeParam("Midi", "MIDIINTYPE_0", 0);
        testSupport.writeParam("Midi", "MIDIINDEVICE_1", "APC40 mkII");
        testSupport.writeParam("Midi", "MIDIINTYPE_1", 1);
        openPreferences(1);
        prefs.preferencesMidi.midiInList.currentIndex = 1;
        save("Preferences_MidiIn");
    }

    function test_hardware() {
        testSupport.writeParam("Hardware", "IPINTERFACE1", "192.168.4.1");
        testSupport.writeParam("Hardware", "IPINTERFACE2", "10.0.0.27");
        openPreferences(3);
        save("Preferences_Hardware");
    }

    function openSettings(networks) {
        const port = testSupport.startInterface();
        testSupport.setInterfaceReply("18|0|", "18|0|Stage AP|ap-Secret-77|6|0|6|7349|0|0|0|0|");
        testSupport.setInterfaceReply("18|1|",
            "18|1|Venue WiFi|0|192.168.1.40|255.255.255.0|192.168.1.1|7349|0|1|0||||0|");
        testSupport.setInterfaceReply("18|2|", networks);
        testSupport.writeParam("Hardware", "IPINTERFACE1", "127.0.0.1");
        testSupport.writeParam("Hardware", "INTERFACEPORT", String(port));
        openPreferences(3);
        const hw = prefs.preferencesHardware;
        tryVerify(() => hw.visible);
        waitForRendering(hw);
        mouseClick(hw.settings1);
        const hw2 = hw.preferencesHardware2;
        waitOpened(hw2);
        tryCompare(hw2.preferencesHardwareST, "ip", "127.0.0.1");
        tryCompare(hw2.preferencesHardwareAP, "ip", "127.0.0.1");
        return hw2;
    }

    function test_hardwareSettings() {
        const hw2 = openSettings("18|2|");
        save("HardwareSettings_AccessPoint");
        hw2.tabBar.currentIndex = 1;
        save("HardwareSettings_Station");
        // The wheel over the access point's page, down to "Send to interface".
        hw2.tabBar.currentIndex = 0;
        const ap = hw2.preferencesHardwareAP;
        tryVerify(() => ap.visible);
        waitForRendering(ap);
        for (let i = 0; i < 12; ++i) {
            mouseWheel(ap, ap.width / 2, ap.height / 2, 0, -120);
            wait(50);
        }
        const button = ap.sendToInterface;
        tryVerify(() => button.mapToItem(ap, 0, 0).y + button.height <= ap.height, 5000,
                  "\"Send to interface\" shows");
        save("HardwareSettings_AccessPointScrolled");
    }

    function test_wifiNetworks() {
        const hw2 = openSettings("18|2|Venue WiFi|2|-48|Backstage|2|-66|Bar guests|0|-74|"
                                 + "Street|0|-85|Far away|1|-93|");
        hw2.tabBar.currentIndex = 1;
        const st = hw2.preferencesHardwareST;
        tryVerify(() => st.visible);
        waitForRendering(st);
        mouseClick(st.selectWifiNetwork);
        const wi = st.preferencesHardwareWI;
        waitOpened(wi);
        tryCompare(wi.networks, "count", 4);
        save("WifiNetworks");
    }
}
