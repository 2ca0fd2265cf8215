import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import "../support/stagescope"

// The preferences, 3D parameters and network settings dialogs, and the
// colour picker the forms embed.
StageCase {
    name: "Settings"

    function control(dialog, name) {
        const found = findChild(dialog.contentItem, name);
        verify(found, "the dialog holds " + name);
        return found;
    }

    function openDialog(id) {
        const dialog = item(id);
        dialog.visible = true;
        tryVerify(() => dialog.opened, 5000, id + " opens");
        return dialog;
    }

    function typeText(field, text) {
        mouseClick(field);
        keySequence(StandardKey.SelectAll);
        keyClick(Qt.Key_Delete);
        for (const c of text)
            keyClick(c);
    }

    // Marks are seen as the record's signal; the record starts unmarked.
    SignalSpy {
        id: marks

        signalName: "settingsModified"
    }

    function watchMarks() {
        theScene.sceneInfo.setModified(false);
        marks.target = theScene.sceneInfo;
        marks.clear();
    }

    SignalSpy {
        id: languages

        signalName: "changeLanguage"
    }

    function test_preferences() {
        start();
        const dialog = openDialog("preferencesUI");
        compare(dialog.width, 340);
        compare(dialog.title, "Preferences");
        keep("stagescope-preferences");

        const theme = control(dialog, "themeCombo");
        theme.currentIndex = 1;
        theme.activated(1);
        compare(theScene.theme, "Dark");
        compare(theme.displayText, "Dark");
        compare(win.Material.theme, Material.Dark);
        theme.currentIndex = 2;
        theme.activated(2);
        compare(theScene.theme, "Light");
        compare(win.Material.theme, Material.Light);

        // The language text is kept as it is; anything but English is
        // French.
        languages.target = theScene;
        languages.clear();
        const language = control(dialog, "languageCombo");
        language.currentIndex = 1;
        language.activated(1);
        compare(theScene.language, "Français");
        compare(language.displayText, "Français");
        compare(languages.count, 1);
        compare(languages.signalArguments[0][0], "fr");

        // Top most: the window's flag, the stored value, the mark.
        watchMarks();
        const top = control(dialog, "topMostSwitch");
        verify(!top.checked);
        mouseClick(top);
        verify(win.getAlwaysOnTop());
        verify(win.flags & Qt.WindowStaysOnTopHint);
        compare(theScene.sceneInfo.getAlwaysTop(), 1);
        compare(marks.count, 1);
        mouseClick(top);
        verify(!win.getAlwaysOnTop());
        verify(!(win.flags & Qt.WindowStaysOnTopHint));
        compare(theScene.sceneInfo.getAlwaysTop(), 0);
        // The stored flag shows at the next scene load.
        dialog.ontop = 1;
        verify(top.checked);
        keyClick(Qt.Key_Escape);
        tryVerify(() => !dialog.visible, 5000, "Escape closes it");
    }

    function test_parameters() {
        start();
        const dialog = openDialog("settings3d");
        compare(dialog.width, 450);
        compare(dialog.height, 450);
        keep("stagescope-3d-parameters");
        const info = theScene.sceneInfo;

        watchMarks();
        mouseClick(control(dialog, "showFpsSwitch"));
        verify(!dialog.showFps && !info.showFps);
        verify(!item("labelFps").visible);
        compare(marks.count, 1);

        watchMarks();
        const high = info.fpsHigh;
        mouseClick(control(dialog, "fpsHighSwitch"));
        compare(dialog.modeFpsHigh, !high);
        compare(info.fpsHigh, !high);
        compare(marks.count, 1);

        // The sliders, moved by the user.
        for (const [name, field, low, high] of [["intensitySlider", "intensiteG", 0.1, 1.2], ["lengthSlider", "longueurG", 1, 20]]) {
            watchMarks();
            const slider = control(dialog, name);
            mouseClick(slider, slider.width * 0.75, slider.height / 2);
            verify(slider.value > low + (high - low) * 0.6 && slider.value < high, name + " " + slider.value);
            fuzzyCompare(info[field], slider.value, 0.0001, field);
            compare(marks.count, 1, name);
        }

        // "Show gobo" passes 1 or 0 to the scene root and the record.
        const gobo = control(dialog, "goboSwitch");
        for (const expected of [0, 1]) {
            watchMarks();
            mouseClick(gobo);
            compare(info.getQuality(), expected);
            compare(dialog.quality, expected);
            compare(item("sceneRoot").quality, expected === 1);
            compare(marks.count, 1);
        }

        // Not closed by Escape or a press outside; OK closes it.
        keyClick(Qt.Key_Escape);
        mouseClick(item("view"), 900, 550);
        wait(100);
        verify(dialog.visible);
        dialog.accept();
        tryVerify(() => !dialog.visible);
    }

    function test_storedBeamValuesAreClamped_data() {
        return [{
                "tag": "intensity above",
                "field": "intensityG",
                "stored": 1.5,
                "shown": 1.2
            }, {
                "tag": "intensity below",
                "field": "intensityG",
                "stored": 0.01,
                "shown": 0.1
            }, {
                "tag": "length above",
                "field": "longueurG",
                "stored": 25,
                "shown": 20
            }, {
                "tag": "length below",
                "field": "longueurG",
                "stored": 0.5,
                "shown": 1
            }, {
                "tag": "intensity inside",
                "field": "intensityG",
                "stored": 0.7,
                "shown": 0.7
            }];
    }

    // As the window fills the dialog after a load: a value outside the
    // slider comes back clamped and is written back.
    function test_storedBeamValuesAreClamped(data) {
        start();
        const dialog = item("settings3d");
        const getter = data.field === "intensityG" ? "getIntensiteG" : "getLongueurG";
        const setter = data.field === "intensityG" ? "setIntensG" : "setLongueurG";
        theScene.sceneInfo[setter](data.stored);
        watchMarks();
        dialog[data.field] = theScene.sceneInfo[getter]();
        fuzzyCompare(dialog[data.field], data.shown, 0.0001);
        fuzzyCompare(theScene.sceneInfo[getter](), data.shown, 0.0001);
        compare(marks.count, data.stored === data.shown ? 0 : 1);
    }

    function test_network() {
        start();
        const dialog = openDialog("ipsettingsUI");
        const address = control(dialog, "addressField");
        const tcp = control(dialog, "tcpField");
        const udp = control(dialog, "udpField");
        const ports = [theScene.portTcp, theScene.portUdp];
        compare(address.text, "127.0.0.1");
        compare(tcp.text, String(ports[0]));
        compare(udp.text, String(ports[1]));
        keep("stagescope-network");

        // Every edit goes through, a partial address and an emptied port
        // too.
        typeText(address, "10.0.");
        compare(theScene.adresseIP, "10.0.");
        typeText(address, "10.0.300");
        compare(theScene.adresseIP, "10.0.30", "a number above 255 is refused");
        // Left while incomplete, the address stays in the field and with the
        // scene controller, which was handed nothing else on the way.
        const handed = [];
        const recordAddress = () => handed.push(theScene.adresseIP);
        address.textChanged.connect(recordAddress);
        typeText(address, "192.168.");
        keyClick(Qt.Key_Tab);
        wait(0);
        address.textChanged.disconnect(recordAddress);
        compare(address.text, "192.168.");
        compare(theScene.adresseIP, "192.168.");
        compare(handed, ["", "1", "19", "192", "192.", "192.1", "192.16", "192.168", "192.168."]);
        typeText(tcp, "1234");
        compare(theScene.portTcp, 1234);
        typeText(tcp, "");
        compare(theScene.portTcp, 0);
        keyClick(Qt.Key_Tab);
        wait(0);
        compare(tcp.text, "", "an emptied port stays empty");
        compare(theScene.portTcp, 0);
        typeText(udp, "99x");
        compare(theScene.portUdp, 99);

        dialog.reset();
        compare([address.text, tcp.text, udp.text], ["127.0.0.1", "7348", "7347"]);
        compare([theScene.adresseIP, theScene.portTcp, theScene.portUdp], ["127.0.0.1", 7348, 7347]);

        // OK with the controller's ports connects anew and the show comes
        // again.
        tcp.text = String(ports[0]);
        udp.text = String(ports[1]);
        const resets = [];
        const record = () => resets.push(true);
        theScene.resetLight.connect(record);
        dialog.accept();
        tryVerify(() => !dialog.visible);
        tryVerify(() => resets.length === 1 && lighting.getNbLights() === 3, 5000, "the show arrives again");
        theScene.resetLight.disconnect(record);
        verify(theScene.getConnected());
        wait(1300);
        verify(!item("noConnect").visible, "the link test passes");
    }

    QtObject {
        id: receiver

        property var received: []

        function receiveColor(col) {
            received.push(col);
        }
    }

    function test_colourPicker() {
        start();
        const picker = Qt.createComponent("qrc:/Forms/OpenColorPicker.qml").createObject(win, {
                "target": receiver
            });
        verify(picker);
        receiver.received = [];
        compare(picker.mColor, Qt.color("#BBBBBB"));
        const dialog = findChild(picker, "colorDialog");
        verify(dialog);
        compare(dialog.title, "Please choose a color");

        // The platform's dialog may not show here: its answers are given
        // as the dialog gives them.
        picker.showPicker2("#ff0000");
        compare(dialog.currentColor, Qt.color("#ff0000"));
        dialog.accept();
        compare(picker.mColor, Qt.color("#ff0000"));
        compare(receiver.received.length, 1);
        compare(receiver.received[0], Qt.color("#ff0000"));

        picker.showPicker2("#0000ff");
        compare(dialog.currentColor, Qt.color("#0000ff"));
        dialog.reject();
        compare(picker.mColor, Qt.color("#ff0000"));
        compare(receiver.received.length, 1);
        picker.destroy();
    }
}
