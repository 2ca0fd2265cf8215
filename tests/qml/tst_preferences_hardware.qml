import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The preferences' "Hardware" tab, the "Hardware settings" dialog and the
// "WIFI Networks" dialog against an interface simulated on 127.0.0.1.
MainWindowCase {
    id: testCase

    name: "PreferencesHardware"

    readonly property string apReply: "18|0|Stage AP|ap-Secret-77|6|1|3|7400|0|1|0|1|"
    readonly property string stationReply: "18|1|Venue|0|192.0.2.50|255.255.255.0|192.0.2.1|7401|0|1|0||||1|"
    readonly property string networksReply: "18|2|Weak|0|-95|Edge|0|-90|Venue|2|-50|"

    property var prefs: null
    property var hw: null
    readonly property var hw2: hw ? hw.preferencesHardware2 : null
    readonly property var ap: hw2 ? hw2.preferencesHardwareAP : null
    readonly property var st: hw2 ? hw2.preferencesHardwareST : null
    readonly property var wi: st ? st.preferencesHardwareWI : null

    function tearDown() {
        prefs = null;
        hw = null;
        stop();
        appFormHandler.setStreamDMX("Faders", false);
        fadersFormHandler.init();
        testSupport.stopInterface();
        testSupport.removeParam("Hardware", "");
        testSupport.clearSettings();
        testSupport.clearRecordings();
    }

    // The preferences over the given "Hardware" keys, on their Hardware tab.
    function openHardware(keys) {
        for (const key in keys)
            testSupport.writeParam("Hardware", key, keys[key]);
        start({ "tab": 1, "menu": 0 });
        win.openPreferences();
        prefs = win.dialogFormLoader.item;
        waitOpened(prefs);
        prefs.tabBar.currentIndex = 3;
        hw = prefs.preferencesHardware;
        tryVerify(() => hw.visible);
        waitForRendering(hw);
        return hw;
    }

    // The simulated interface answering the three requests, in slot #1.
    function openWithInterface(replies) {
        const port = testSupport.startInterface();
        verify(port > 0, "the interface listens");
        const answers = replies === undefined
                ? { "18|0|": apReply, "18|1|": stationReply, "18|2|": networksReply } : replies;
        for (const request in answers)
            testSupport.setInterfaceReply(request, answers[request]);
        openHardware({ "IPINTERFACE1": "127.0.0.1", "INTERFACEPORT": String(port) });
        compare(hw.port.text, String(port));
        return port;
    }

    // A click on slot #1's settings button, and both replies read.
    function openSettings() {
        mouseClick(hw.settings1);
        waitOpened(hw2);
        tryCompare(ap, "ip", "127.0.0.1");
        tryCompare(st, "ip", "127.0.0.1");
    }

    // Scrolls the page holding the control until it shows, then clicks it.
    function click(item) {
        for (let up = item.parent; up; up = up.parent) {
            if (up.contentY !== undefined && up.contentHeight !== undefined) {
                const top = item.mapToItem(up.contentItem, 0, 0).y;
                up.contentY = Math.max(0, Math.min(top - 20, up.contentHeight - up.height));
                break;
            }
        }
        waitForRendering(item);
        mouseClick(item, item.width / 2, item.height / 2);
    }

    function closeMessage(message) {
        waitOpened(message);
        message.close();
        waitClosed(message);
    }

    // The text the interface received last, after a set message.
    function lastReceived() {
        const received = testSupport.interfaceReceived();
        return received[received.length - 1];
    }

    function typeAndAccept(requester, text) {
        waitOpened(requester);
        compare(requester.string, "", "emptied on opening");
        compare(requester.textField.echoMode, TextInput.PasswordEchoOnEdit);
        for (let i = 0; i < text.length; ++i)
            keyClick(text.charAt(i));
        keyClick(Qt.Key_Return);
        waitClosed(requester);
    }

    function noPasswordLogged(passwords) {
        const log = testSupport.logLines().join("\n");
        for (const password of passwords)
            verify(log.indexOf(password) < 0, password + " is never logged");
    }

    // ---- Hardware tab ----

    function test_settingsButtonsFollowTheFields() {
        openHardware({});
        for (const n of [1, 2, 3]) {
            compare(hw["interfaceIp" + n].text, "...", "an empty field reads \"...\"");
            verify(!hw["settings" + n].enabled);
        }
        compare(hw.port.text, "7349");
        hw.interfaceIp2.text = "10.0.0.2";
        verify(hw.settings2.enabled);
        verify(!hw.settings1.enabled && !hw.settings3.enabled);
    }

    // Types into a masked address field from its start, then leaves it.
    function typeAddress(field, text) {
        click(field);
        keySequence(StandardKey.SelectAll);
        keyClick(Qt.Key_Delete);
        field.cursorPosition = 0;
        for (const key of text)
            keyClick(key);
        keyClick(Qt.Key_Tab);
        wait(0);
    }

    function test_typedAddressStored_data() {
        return [
            { "tag": "typed the usual way", "typed": "192.168.4.1", "stored": "192.168.4.1" },
            { "tag": "padded to the mask", "typed": "192.168.010.001", "stored": "192.168.10.1" },
            { "tag": "short groups", "typed": "10.0.0.1", "stored": "10.0.0.1" },
            { "tag": "emptied", "typed": "", "shown": "...", "stored": undefined },
            { "tag": "not an address", "typed": "999.1.1.1", "stored": undefined }
        ];
    }

    // What was typed stays in the field once it is left, and the address it
    // means is stored when the preferences close.
    function test_typedAddressStored(data) {
        openHardware({ "IPINTERFACE1": "10.9.9.9" });
        typeAddress(hw.interfaceIp1, data.typed);
        compare(hw.interfaceIp1.text, data.shown || data.typed);
        verify(prefs.hardware_modif);
        prefs.close();
        waitClosed(prefs);
        compare(testSupport.readParam("Hardware", "IPINTERFACE1"), data.stored);
        closeMessage(prefs.messageReload);
    }

    function test_portTyped_data() {
        const rows = [];
        for (const way of ["Tab", "Enter", "a click on another control"]) {
            for (const text of [["letters", "abc", "9000"], ["zero", "0", "9000"],
                                ["beyond 16 bits", "70000", "9000"], ["a port", "7349", "7349"],
                                ["a port with leading zeros", "07400", "7400"]])
                rows.push({ "tag": text[0] + ", " + way, "way": way, "typed": text[1],
                            "port": text[2] });
        }
        return rows;
    }

    // The communication port takes a number from 1 to 65535; anything else
    // gives way to the port in effect, and that one stays stored.
    function test_portTyped(data) {
        openHardware({ "INTERFACEPORT": "9000" });
        click(hw.port);
        keySequence(StandardKey.SelectAll);
        keyClick(Qt.Key_Delete);
        for (const key of data.typed)
            keyClick(key);
        if (data.way === "Tab")
            keyClick(Qt.Key_Tab);
        else if (data.way === "Enter")
            keyClick(Qt.Key_Return);
        else
            click(hw.interfaceIp1);
        tryCompare(hw.port, "text", data.port);
        prefs.close();
        waitClosed(prefs);
        compare(testSupport.readParam("Hardware", "INTERFACEPORT"), data.port);
        if (prefs.hardware_modif || prefs.messageReload.visible)
            closeMessage(prefs.messageReload);
    }

    // A stored port that is no port is not the one in effect: the field
    // shows the default the interfaces talk on, and no such text is stored.
    function test_storedPort_data() {
        return [
            { "tag": "letters", "stored": "abc", "shown": "7349" },
            { "tag": "zero", "stored": "0", "shown": "7349" },
            { "tag": "beyond 16 bits", "stored": "70000", "shown": "7349" },
            { "tag": "a port", "stored": "8000", "shown": "8000" }
        ];
    }

    function test_storedPort(data) {
        openHardware({ "INTERFACEPORT": data.stored });
        compare(hw.port.text, data.shown);
        appFormHandler.setInterfacesSettings(["...", "...", "..."], "abc");
        compare(testSupport.readParam("Hardware", "INTERFACEPORT"), data.stored,
                "a text that is no port is not stored");
        appFormHandler.setInterfacesSettings(["...", "...", "..."], "65535");
        compare(testSupport.readParam("Hardware", "INTERFACEPORT"), "65535");
    }

    function test_detections() {
        openHardware({ "IPINTERFACE1": "10.0.0.9", "IPINTERFACE4": "10.0.0.40" });
        compare(hw.interfaceIp1.text, "10.0.0.9");
        mouseClick(hw.autoDetectInterfaces);
        for (const n of [1, 2, 3])
            compare(hw["interfaceIp" + n].text, "...");
        verify(!prefs.hardware_modif, "emptied fields are no change yet");
        for (const ip of ["10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"])
            appFormHandler.interfaceDetected(ip);
        compare([hw.interfaceIp1.text, hw.interfaceIp2.text, hw.interfaceIp3.text],
                ["10.0.0.1", "10.0.0.2", "10.0.0.3"]);
        verify(prefs.hardware_modif);
        prefs.close();
        waitClosed(prefs);
        compare(testSupport.readParam("Hardware", "IPINTERFACE1"), "10.0.0.1");
        compare(testSupport.readParam("Hardware", "IPINTERFACE3"), "10.0.0.3");
        compare(testSupport.readParam("Hardware", "IPINTERFACE4"), "10.0.0.40", "left alone");
        closeMessage(prefs.messageReload);
    }

    function test_detectionOfAKnownAddress() {
        openHardware({ "IPINTERFACE1": "10.0.0.5" });
        appFormHandler.interfaceDetected("10.0.0.5");
        compare([hw.interfaceIp1.text, hw.interfaceIp2.text], ["10.0.0.5", "..."]);
        verify(!prefs.hardware_modif);
    }

    function test_reset_data() {
        return [
            { "tag": "Yes, then Ok quits", "yes": true, "ok": true },
            { "tag": "Yes, then Cancel", "yes": true, "ok": false },
            { "tag": "No", "yes": false }
        ];
    }

    function test_reset(data) {
        openHardware({ "IPINTERFACE1": "10.1.1.1", "IPINTERFACE2": "10.1.1.2",
                       "IPINTERFACE3": "10.1.1.3", "INTERFACEPORT": "9000" });
        mouseClick(hw.resetParameters);
        const question = hw.messageReset;
        waitOpened(question);
        compare(question.title, "Warning");
        compare(question.text, "Are you sure you want to reset to default IP parameters ?");
        answer(question, data.yes ? Dialog.Yes : Dialog.No);
        compare(testSupport.readParam("Hardware", "IPINTERFACE2"), "10.1.1.2",
                "nothing stored before the preferences close");
        prefs.close();
        waitClosed(prefs);
        if (!data.yes) {
            verify(!prefs.messageReload.visible);
            compare(testSupport.readParam("Hardware", "INTERFACEPORT"), "9000");
            return;
        }
        compare(testSupport.readParam("Hardware", "IPINTERFACE1"), "192.168.4.1");
        compare(testSupport.readParam("Hardware", "IPINTERFACE2"), undefined);
        compare(testSupport.readParam("Hardware", "IPINTERFACE3"), undefined);
        compare(testSupport.readParam("Hardware", "INTERFACEPORT"), "7349");
        const notice = prefs.messageReload;
        waitOpened(notice);
        compare(notice.title, "Warning");
        compare(notice.text, "You need to reload the software in order changes to take effect");
        answer(notice, data.ok ? Dialog.Ok : Dialog.Cancel);
        compare(testSupport.quitRequests(), data.ok ? 1 : 0);
    }

    // ---- Hardware settings ----

    function test_requestsAndReplies() {
        openWithInterface();
        verify(!hw2.visible);
        openSettings();
        compare(testSupport.interfaceReceived().slice(0, 2), ["18|0|", "18|1|"]);
        compare(hw2.title, "Hardware settings");
        compare(ap.ssid.text, "Stage AP");
        compare(ap.password.text, "ap-Secret-77");
        compare(ap.password.echoMode, TextInput.PasswordEchoOnEdit);
        compare(ap.channel.currentText, "6");
        verify(ap.power.checked);
        compare(ap.ieeeStandard.currentText, "802.11b/g");
        compare(ap.port.text, "7400");
        compare(ap.buttonsStateAtBoot.currentIndex, 1);
        verify(ap.lowResolution.checked);
        compare(st.ssid.text, "Venue");
        verify(!st.dhcp.checked);
        compare([st.staticIp.text, st.subnet.text, st.gateway.text],
                ["192.0.2.50", "255.255.255.0", "192.0.2.1"]);
        verify(st.staticIp.enabled);
        compare(st.port.text, "7401");
        compare(st.buttonsStateAtBoot.currentIndex, 1);
        verify(st.lowResolution.checked);
        // The access point's password arrived, but the log shows it masked.
        verify(testSupport.logContains("***"));
        noPasswordLogged(["ap-Secret-77"]);
    }

    function test_replyFromAnotherAddress() {
        openWithInterface({});
        mouseClick(hw.settings1);
        tryVerify(() => testSupport.interfaceReceived().length === 2);
        compare(testSupport.interfaceReceived(), ["18|0|", "18|1|"]);
        verify(testSupport.sendToProgramFrom("127.0.0.2", apReply));
        tryVerify(() => testSupport.logContains("which was not asked, dropped"));
        verify(!hw2.visible);
        verify(testSupport.sendToProgramFrom("127.0.0.1", apReply));
        waitOpened(hw2);
    }

    function test_setMessages_data() {
        return [
            { "tag": "access point as read", "tab": "ap", "reply": apReply,
              "sent": "18|0|Stage AP|ap-Secret-77|6|1|3|7400|0||1|0|1|" },
            { "tag": "access point, IEEE index 0", "tab": "ap",
              "reply": "18|0|Open AP|pw-Ap-1|13|0|0|7349|0|0|0|0|",
              "sent": "18|0|Open AP|pw-Ap-1|13|0|0|7349|0||0|0|0|" },
            { "tag": "access point with a guest password", "tab": "ap", "reply": apReply,
              "guest": "Guest-Pw-4",
              "sent": "18|0|Stage AP|ap-Secret-77|6|1|3|7400|0|Guest-Pw-4|1|0|1|" },
            { "tag": "station as read", "tab": "st", "reply": stationReply,
              "sent": "18|1|Venue|0|192.0.2.50|255.255.255.0|192.0.2.1|7401|0|||1|0||||1|" },
            { "tag": "station, DHCP on", "tab": "st",
              "reply": "18|1|Venue|1|192.0.2.50|255.255.255.0|192.0.2.1|7401|0|0|0||||0|",
              "sent": "18|1|Venue|1|192.0.2.50|255.255.255.0|192.0.2.1|7401|0|||0|0||||0|" },
            { "tag": "station, DHCP on, empty addresses", "tab": "st",
              "reply": "18|1|Venue|1||||7349|0|0|0||||0|",
              "sent": "18|1|Venue|1|...|...|...|7349|0|||0|0||||0|" },
            { "tag": "station, a static IP typed", "tab": "st", "reply": stationReply,
              "staticIp": "192.168.4.20",
              "sent": "18|1|Venue|0|192.168.4.20|255.255.255.0|192.0.2.1|7401|0|||1|0||||1|" },
            { "tag": "station with a guest password", "tab": "st", "reply": stationReply,
              "guest": "Guest-Pw-5",
              "sent": "18|1|Venue|0|192.0.2.50|255.255.255.0|192.0.2.1|7401|0|Guest-Pw-5||1|0||||1|" }
        ];
    }

    function test_setMessages(data) {
        const replies = { "18|0|": apReply, "18|1|": stationReply };
        replies[data.tab === "ap" ? "18|0|" : "18|1|"] = data.reply;
        openWithInterface(replies);
        openSettings();
        const tab = data.tab === "ap" ? ap : st;
        hw2.tabBar.currentIndex = data.tab === "ap" ? 0 : 1;
        tryVerify(() => tab.visible);
        waitForRendering(tab);
        if (data.tab === "st")
            compare(st.staticIp.enabled, !st.dhcp.checked);
        if (data.staticIp) {
            typeAddress(st.staticIp, data.staticIp);
            compare(st.staticIp.text, data.staticIp, "a typed address stays");
        }
        if (data.guest) {
            click(tab.guestPW);
            compare(tab.guestPasswordRequester.title, "Guest password");
            compare(tab.guestPasswordRequester.text, "Please enter the guest password");
            typeAndAccept(tab.guestPasswordRequester, data.guest);
        } else {
            click(tab.sendToInterface);
        }
        const message = tab.messageSent;
        waitOpened(message);
        compare(message.title, "Information");
        compare(message.text, "Data sent to interface");
        tryVerify(() => testSupport.interfaceReceived().length === 3);
        compare(lastReceived(), data.sent);
        closeMessage(message);
        noPasswordLogged(["ap-Secret-77", "pw-Ap-1", "Guest-Pw-4", "Guest-Pw-5"]);
    }

    // The set message could not be written: the user is told, no
    // "Data sent to interface".
    function test_failedSend() {
        openWithInterface();
        openSettings();
        hw.port.text = "0";
        click(ap.sendToInterface);
        const error = ap.messageError;
        waitOpened(error);
        compare(error.title, "Error");
        compare(error.text, "UDP Error");
        verify(!ap.messageSent.visible);
        verify(testSupport.logContains("UDP Error"));
        closeMessage(error);
        compare(testSupport.interfaceReceived(), ["18|0|", "18|1|"]);
    }

    // ---- WIFI Networks ----

    function networkRow(row) {
        const item = wi.networks.itemAtIndex(row);
        verify(item, "network row " + row);
        return item;
    }

    function icon(item, name) {
        const source = String(findChild(item, name).source);
        return source.substring(source.lastIndexOf("/") + 1);
    }

    function openNetworks() {
        openSettings();
        hw2.tabBar.currentIndex = 1;
        tryVerify(() => st.visible);
        waitForRendering(st);
        compare(st.selectWifiNetwork.text, "Select WIFI netword");
        click(st.selectWifiNetwork);
        waitOpened(wi);
        compare(wi.title, "WIFI Networks");
    }

    function test_networks() {
        openWithInterface();
        openNetworks();
        tryCompare(wi.networks, "count", 2);
        verify(!wi.waitingNetworkList.running);
        compare(testSupport.interfaceReceived()[2], "18|2|");
        compare(wi.networksModel.get(0).ssid, "Edge");
        compare(wi.networksModel.get(1).ssid, "Venue");
        compare(icon(networkRow(0), "lock"), "");
        compare(icon(networkRow(1), "lock"), "lock", "secured \"2\"");
        verify(!networkRow(0).highlighted);
        verify(networkRow(1).highlighted, "the station's network is active");
    }

    function test_signalIcons() {
        openWithInterface({ "18|0|": apReply, "18|1|": stationReply,
                            "18|2|": "18|2|a|0|-81|b|0|-80|c|0|-71|d|0|-70|e|0|-61|f|0|-60|g|0|" });
        openNetworks();
        tryCompare(wi.networks, "count", 6, 5000, "a triple without a signal adds no row");
        const icons = [];
        for (let row = 0; row < 6; ++row)
            icons.push(icon(networkRow(row), "signal"));
        compare(icons, ["wifi_signal_1", "wifi_signal_2", "wifi_signal_2", "wifi_signal_3",
                        "wifi_signal_3", "wifi_signal_4"]);
        // Refresh asks again and waits.
        testSupport.setInterfaceReply("18|2|", "");
        mouseClick(wi.refresh);
        compare(wi.networks.count, 0);
        verify(wi.waitingNetworkList.running);
        tryVerify(() => testSupport.interfaceReceived().length === 4);
    }

    function test_securedThenOpenStillAsksForThePassword() {
        openWithInterface();
        openNetworks();
        tryCompare(wi.networks, "count", 2);
        mouseClick(networkRow(1));
        waitClosed(wi);
        compare(st.ssid.text, "Venue");
        verify(st.askWifiPassword);
        click(st.selectWifiNetwork);
        waitOpened(wi);
        tryCompare(wi.networks, "count", 2);
        mouseClick(networkRow(0));
        waitClosed(wi);
        compare(st.ssid.text, "Edge");
        verify(st.askWifiPassword, "never set back");
        click(st.sendToInterface);
        const requester = st.wifiPasswordRequester;
        compare(requester.title, "WIFI password");
        compare(requester.text, "Please enter the WIFI password");
        typeAndAccept(requester, "Wifi-Secret-9");
        closeMessage(st.messageSent);
        compare(lastReceived(),
                "18|1|Edge|0|192.0.2.50|255.255.255.0|192.0.2.1|7401|0||Wifi-Secret-9|1|0||||1|");
        verify(testSupport.logContains("***"));
        noPasswordLogged(["Wifi-Secret-9", "ap-Secret-77"]);
    }

    // The texts that travel inside a message cannot take "|".
    function test_separatorRefused() {
        openWithInterface();
        openSettings();
        for (const field of [ap.ssid, ap.password, ap.port]) {
            click(field);
            field.selectAll();
            keyClick(Qt.Key_Delete);
            keyClick("a");
            keyClick("|");
            keyClick("b");
            compare(field.text, "ab");
        }
    }

    // ---- The wheel ----

    // "Hardware settings" and "WIFI Networks" lie over the modal preferences,
    // which took their wheel. The page of the popup under the pointer
    // scrolls; the preferences' page and the list of a popup under it stay.

    // The page that scrolls an item.
    function pageOf(item) {
        for (let up = item.parent; up; up = up.parent) {
            if (up.contentY !== undefined && up.contentHeight !== undefined)
                return up;
        }
        return null;
    }

    // Wheel steps over an item until the condition holds.
    function wheelUntil(over, condition, delta, what) {
        for (let i = 0; i < 40 && !condition(); ++i) {
            mouseWheel(over, over.width / 2, over.height / 2, 0, delta);
            wait(50);
        }
        tryVerify(condition, 5000, what);
    }

    // The page at rest and its content laid out: a page still moving may
    // yet come back from past its end, and a layout with a polish pending
    // may yet grow the content.
    function settled(page) {
        if (page.moving)
            return false;
        for (let i = 0; i < page.contentItem.children.length; ++i) {
            if (isPolishScheduled(page.contentItem.children[i]))
                return false;
        }
        return true;
    }

    function wheelToEnd(over, page) {
        wheelUntil(over, () => settled(page) && page.contentY >= page.contentHeight - page.height + page.originY - 1,
                   -120, "the wheel scrolls to the end");
    }

    function test_wheelScrollsTheSettings_data() {
        return [
            { "tag": "Access point", "tab": 0 },
            { "tag": "Station", "tab": 1 }
        ];
    }

    function test_wheelScrollsTheSettings(data) {
        openWithInterface();
        openSettings();
        hw2.tabBar.currentIndex = data.tab;
        const tab = data.tab === 0 ? ap : st;
        tryVerify(() => tab.visible);
        waitForRendering(tab);
        const page = pageOf(tab.sendToInterface);
        const under = pageOf(hw.port);
        tryVerify(() => settled(page), 5000, "the settings are laid out");
        compare(page.contentY, 0);
        const button = () => tab.sendToInterface.mapToItem(page, 0, 0).y;
        verify(button() > page.height, "\"Send to interface\" lies below the fold");
        const underY = under.contentY;
        wheelToEnd(tab, page);
        verify(button() >= 0 && button() + tab.sendToInterface.height <= page.height,
               "\"Send to interface\" shows");
        mouseWheel(tab, tab.width / 2, tab.height / 2, 0, -120);
        wait(300);
        compare(under.contentY, underY, "the preferences' page stays");
        wheelUntil(tab, () => page.contentY <= page.originY, 120, "and back to the top");
    }

    // The "Wifi channel" list opens over the settings: thirteen entries,
    // more than fit in the window.
    function test_wheelScrollsAChoiceList() {
        openWithInterface();
        openSettings();
        waitForRendering(ap);
        const popup = ap.channel.popup;
        popup.open();
        waitOpened(popup);
        const list = popup.contentItem;
        waitForRendering(list);
        verify(list.contentHeight > list.height);
        const top = list.contentY;
        mouseWheel(list, list.width / 2, list.height / 2, 0, -120);
        tryVerify(() => list.contentY > top, 5000, "the list scrolls");
        compare(pageOf(ap.sendToInterface).contentY, 0, "the settings' page stays");
        popup.close();
        waitClosed(popup);
    }

    function test_wheelScrollsTheNetworks() {
        let networks = "18|2|";
        for (let i = 0; i < 20; ++i)
            networks += "Net " + i + "|0|-50|";
        openWithInterface({ "18|0|": apReply, "18|1|": stationReply, "18|2|": networks });
        openNetworks();
        tryCompare(wi.networks, "count", 20);
        waitForRendering(wi.networks);
        const page = pageOf(wi.refresh);
        verify(page.contentHeight > page.height, "twenty networks need more room");
        const underY = pageOf(st.sendToInterface).contentY;
        wheelToEnd(wi.contentItem, page);
        mouseWheel(wi.contentItem, wi.contentItem.width / 2, 10, 0, -120);
        wait(300);
        compare(pageOf(st.sendToInterface).contentY, underY, "the station's page stays");
    }

    // ---- DMX hold ----

    function test_dmxHeldWhileOpen() {
        appFormHandler.setStreamDMX("Faders", true);
        fadersFormHandler.setChannelValue(0, 0, 77);
        tryVerify(() => testSupport.dmxValue(0) === 77, 5000, "the faders reach the output");
        openWithInterface();
        openSettings();
        fadersFormHandler.setChannelValue(0, 0, 200);
        wait(200);
        compare(testSupport.dmxValue(0), 77, "no tick while the dialog is open");
        hw2.close();
        waitClosed(hw2);
        tryVerify(() => testSupport.dmxValue(0) === 200, 5000);
    }

    function test_dmxReleasedWhenDestroyedOpen() {
        appFormHandler.setStreamDMX("Faders", true);
        openWithInterface();
        openSettings();
        fadersFormHandler.setChannelValue(0, 0, 150);
        // The loader replaces the preferences while the dialog is open.
        win.openDialog("qrc:/Forms/About.qml");
        prefs = null;
        hw = null;
        tryVerify(() => testSupport.dmxValue(0) === 150, 10000);
    }
}
