import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The faders screen in the real main window, over the real faders handler
// and the running DMX tick.
MainWindowCase {
    id: testCase

    name: "Faders"

    property var faders: null

    SignalSpy {
        id: changedSpy

        target: appFormHandler
        signalName: "dmxChannelChanged"
    }

    // A one-channel model patched at channel 1 of universes 1 and 2.
    function patchTwoUniverses() {
        const show = testSupport.showPath();
        verify(testSupport.makeFile(show + "fixtures/Par.xml",
            '<?xml version="1.0" encoding="UTF-8"?>\n<Model brand="Acme">\n'
            + '<Mode name="1ch"><Channels><Channel name="dimmer" path="intensity/"/>'
            + '</Channels></Mode>\n</Model>\n'));
        verify(testSupport.makeFile(show + "fixtures.xml",
            '<?xml version="1.0" encoding="UTF-8"?>\n<Fixtures>\n'
            + '<Fixture><Address>1</Address><Universe>1</Universe><Name>A</Name>'
            + '<Model mode="1ch">Par</Model><Id>1</Id></Fixture>\n'
            + '<Fixture><Address>1</Address><Universe>2</Universe><Name>B</Name>'
            + '<Model mode="1ch">Par</Model><Id>2</Id></Fixture>\n</Fixtures>\n'));
        fixturesFormHandler.init();
        compare(fadersFormHandler.getNbUniverses(), 2);
    }

    // An empty patch file: nothing patched, nothing output.
    function unpatch() {
        verify(testSupport.makeFile(testSupport.showPath() + "fixtures.xml",
            '<?xml version="1.0" encoding="UTF-8"?>\n<Fixtures/>\n'));
        testSupport.removeAll(testSupport.showPath() + "fixtures/Par.xml");
        fixturesFormHandler.init();
    }

    function setUp() {
        fadersFormHandler.init();
        patchTwoUniverses();
    }

    function tearDown() {
        stop();
        fadersFormHandler.showDmxOutput(false);
        fadersFormHandler.init();
        unpatch();
        changedSpy.clear();
    }

    // The window on the faders screen.
    function startOnFaders() {
        start({ "tab": 1, "menu": 0 });
        faders = win.fadersMain;
        verify(faders.visible);
        waitForRendering(faders);
        return faders;
    }

    function column(channel) {
        const item = faders.repeater.itemAt(channel);
        verify(item, "column " + channel);
        return item;
    }

    function valueText(channel) {
        return findChild(column(channel), "valueLabel").text;
    }

    function chooseUniverse(index) {
        faders.universesList.currentIndex = index;
    }

    function toggleDmx() {
        clickSwitch(faders.showDmxOutput);
    }

    function test_layout() {
        startOnFaders();
        compare(faders.repeater.count, 512);
        const first = column(0);
        compare(first.width, 50);
        compare(column(1).x - first.x, 55);
        compare(first.height, faders.flickable.height);
        compare(first.slider.from, 0);
        compare(first.slider.to, 255);
        compare(first.activeBar.color, "#00ff00");
        compare(first.progressBar.color, "#ff0000");
        compare(faders.universesList.count, 10);
        compare(faders.universesList.currentIndex, 0);
        // The strip scrolls sideways to its last column.
        faders.flickable.contentX = faders.flickable.contentWidth - faders.flickable.width;
        verify(column(511).x + 50 <= faders.flickable.contentWidth);
    }

    function test_setMarkers() {
        fadersFormHandler.setChannelValue(0, 4, 0);
        fadersFormHandler.setChannelValue(0, 6, 200);
        startOnFaders();
        compare(valueText(3), "0");
        verify(!column(3).activeBar.visible);
        compare(valueText(4), "0");
        verify(column(4).activeBar.visible);
        compare(valueText(6), "200");
        verify(column(6).activeBar.visible);
        const bar = column(6).activeBar;
        fuzzyCompare(bar.height, (column(6).slider.height - 20) * 55 / 255, 0.01);
    }

    function test_userMove() {
        startOnFaders();
        chooseUniverse(2);
        const slider = column(9).slider;
        verify(!column(9).activeBar.visible);
        slider.value = 127.6;
        // A value put by code writes nothing.
        compare(fadersFormHandler.getUniverseChannelsValue(2)[9], -1);
        slider.moved();
        compare(valueText(9), "127");
        verify(column(9).activeBar.visible);
        compare(fadersFormHandler.getUniverseChannelsValue(2)[9], 127);
        compare(fadersFormHandler.getUniverseChannelsValue(0)[9], -1);
    }

    function test_resetClearsEveryUniverse() {
        fadersFormHandler.setChannelValue(0, 0, 10);
        fadersFormHandler.setChannelValue(1, 1, 20);
        startOnFaders();
        chooseUniverse(1);
        compare(valueText(1), "20");
        mouseClick(faders.reset);
        compare(valueText(1), "0");
        verify(!column(1).activeBar.visible);
        chooseUniverse(0);
        compare(valueText(0), "0");
        verify(!column(0).activeBar.visible);
        compare(fadersFormHandler.getUniverseChannelsValue(0).filter(v => v !== -1), []);
        // The layer keeps playing: a new move reaches the output.
        appFormHandler.setStreamDMX("Faders", true);
        column(0).slider.value = 33;
        column(0).slider.moved();
        tryVerify(() => testSupport.dmxValue(0) === 33, 5000);
    }

    function test_outputBars() {
        appFormHandler.setStreamDMX("Faders", true);
        fadersFormHandler.setChannelValue(0, 0, 200);
        fadersFormHandler.setChannelValue(1, 0, 55);
        startOnFaders();
        tryVerify(() => testSupport.dmxValue(0) === 200 && testSupport.dmxValue(512) === 55);
        compare(column(0).output, 0);
        toggleDmx();
        // At once, from the output as it stands.
        compare(column(0).output, 200);
        fuzzyCompare(column(0).progressBar.height,
                     (column(0).slider.height - 20) * 200 / 255, 0.01);
        // Then following the output.
        column(1).slider.value = 99;
        column(1).slider.moved();
        tryCompare(column(1), "output", 99, 5000);
        chooseUniverse(1);
        compare(column(0).output, 55);
        compare(column(1).output, 0);
        toggleDmx();
        compare(column(0).output, 0);
        verify(!faders.showDmxOutput.checked);
    }

    function test_leaveAndReturn() {
        appFormHandler.setStreamDMX("Faders", true);
        startOnFaders();
        toggleDmx();
        column(0).slider.value = 20;
        column(0).slider.moved();
        tryCompare(column(0), "output", 20, 5000);

        win.switchModule(2, 2);
        verify(!faders.visible);
        tryVerify(() => testSupport.dmxValue(0) === 20);
        changedSpy.clear();
        fadersFormHandler.setChannelValue(0, 0, 77);
        tryVerify(() => testSupport.dmxValue(0) === 77, 5000);
        wait(200);
        compare(changedSpy.count, 0, "the monitor is off while the screen is hidden");

        win.switchModule(0, 1);
        verify(faders.showDmxOutput.checked);
        compare(valueText(0), "77");
        compare(column(0).output, 77);
        fadersFormHandler.setChannelValue(0, 0, 78);
        tryCompare(column(0), "output", 78, 5000);
    }

    function test_universeRows_data() {
        return [
            { tag: "two universes", patched: true, enabled: 2 },
            { tag: "no patch", patched: false, enabled: 0 }
        ];
    }

    function test_universeRows(data) {
        if (!data.patched)
            unpatch();
        startOnFaders();
        const list = faders.universesList;
        tryVerify(() => list.itemAtIndex(data.enabled) && !list.itemAtIndex(data.enabled).enabled);
        for (let i = 0; i < 10; ++i) {
            list.positionViewAtIndex(i, ListView.Contain);
            const row = list.itemAtIndex(i);
            verify(row, "row " + i);
            compare(row.text, String(i + 1));
            compare(row.enabled, i < data.enabled, "row " + (i + 1));
        }
        // The current row stays, enabled or not.
        compare(list.currentIndex, 0);
    }

    function test_otherNotificationsIgnored() {
        startOnFaders();
        appFormHandler.dmxChannelChanged(0, 3, 70);
        compare(column(3).output, 70);
        appFormHandler.dmxChannelChanged(1, 3, 80);
        compare(column(3).output, 70);
        win.switchModule(2, 2);
        appFormHandler.dmxChannelChanged(0, 3, 90);
        compare(column(3).output, 70);
    }

    function test_functionKeysFromARow() {
        startOnFaders();
        const row = faders.universesList.itemAtIndex(1);
        mouseClick(row);
        verify(row.activeFocus);
        compare(faders.universesList.currentIndex, 1);
        keyClick(Qt.Key_F4);
        compare(win.stackLayout.currentIndex, 2);
        keyClick(Qt.Key_F2);
        compare(win.stackLayout.currentIndex, 1);
    }
}
