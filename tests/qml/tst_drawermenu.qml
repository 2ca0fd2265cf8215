import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/TestHarness"

// The drawer's switches against the application handler's flags and the
// tool bar's switches, in the real window with no DMX interface.
MainWindowCase {
    id: testCase

    name: "DrawerMenu"

    function flags(module) {
        return [appFormHandler.stream3D(module), appFormHandler.streamDMX(module)];
    }

    function toolBar() {
        return [win.stagescopeSwitch.checked, win.dmxSwitch.checked];
    }

    // Each row: the module made current, the switch clicked, then the flags
    // of the modules named and the tool bar's visualiser and DMX switches.
    function test_switches_data() {
        return [
            { "tag": "Groups 3D while Fixtures is current", "entry": 2, "click": [3, "3D"],
              "flags": { "Groups": [true, false], "Fixtures": [false, false] },
              "toolBar": [false, false], "warned": false },
            { "tag": "Groups 3D while Groups is current", "entry": 3, "click": [3, "3D"],
              "flags": { "Groups": [true, false] }, "toolBar": [true, false], "warned": false },
            { "tag": "Fixtures DMX while Fixtures is current", "entry": 2, "click": [2, "DMX"],
              "flags": { "Fixtures": [false, true] }, "toolBar": [false, true], "warned": true },
            { "tag": "Faders DMX while Generator is current", "entry": 4, "click": [0, "DMX"],
              "flags": { "Faders": [false, true], "Generator": [false, false] },
              "toolBar": [false, false], "warned": true },
            { "tag": "Live DMX while Boards is shown", "entry": 5, "click": ["Live", "DMX"],
              "flags": { "Boards": [false, true], "TimeLine": [false, true] },
              "toolBar": [false, true], "warned": true },
            { "tag": "Live 3D while TimeLine is shown", "entry": 6, "click": ["Live", "3D"],
              "flags": { "TimeLine": [true, false] }, "toolBar": [true, false], "warned": false },
            { "tag": "Live DMX while Fixtures is shown", "entry": 2, "click": ["Live", "DMX"],
              "flags": { "Boards": [false, true], "Fixtures": [false, false] },
              "toolBar": [false, false], "warned": true }
        ];
    }

    function test_switches(data) {
        start({ "tab": data.entry === 0 ? 1 : data.entry, "menu": data.entry });
        win.twoDViewPopup.close();
        openDrawer();
        const control = data.click[0] === "Live" ? liveSwitch(data.click[1])
                                                 : (data.click[1] === "3D" ? row(data.click[0]).switch3D
                                                                           : row(data.click[0]).switchDMX);
        clickSwitch(control);
        verify(control.checked);
        for (const module in data.flags)
            compare(flags(module), data.flags[module], module);
        compare(toolBar(), data.toolBar);
        compare(win.messageNoDMXInterface.visible, data.warned);
        if (data.warned)
            answer(win.messageNoDMXInterface, Dialog.No);
        compare(testSupport.openedUrls(), []);
    }

    function test_makingAnEntryCurrent() {
        appFormHandler.setShowBeams("Fixtures", true);
        appFormHandler.setStream3D("Fixtures", true);
        appFormHandler.stream3DLive = true;
        start({ "tab": 1, "menu": 0 });
        compare(toolBar(), [false, false]);
        verify(win.stagescopeSwitch.enabled && win.dmxSwitch.enabled);

        clickEntry(2);
        verify(win.beamsSwitch.checked && win.beamsSwitch.enabled);
        compare(toolBar(), [true, false]);
        verify(win.twoDViewButton.enabled);

        clickEntry(7);
        compare(currentPage(), 7);
        verify(!win.beamsSwitch.checked && !win.beamsSwitch.enabled);
        compare(toolBar(), [false, false]);
        verify(!win.stagescopeSwitch.enabled && !win.dmxSwitch.enabled);

        clickEntry(5);
        verify(!win.beamsSwitch.checked && !win.beamsSwitch.enabled);
        compare(toolBar(), [true, false], "the shared flags of boards and timeline");
        verify(win.stagescopeSwitch.enabled && win.dmxSwitch.enabled);
        verify(!win.twoDViewButton.enabled);
    }

    // The tool bar's switches drive the current row's, except for the live
    // modules, whose band follows the handler.
    function test_toolBarSwitches() {
        start({ "tab": 3, "menu": 3 });
        win.twoDViewPopup.close();
        waitClosed(win.twoDViewPopup);
        clickSwitch(win.stagescopeSwitch);
        compare(flags("Groups"), [true, false]);
        verify(row(3).switch3D.checked);
        clickSwitch(win.beamsSwitch);
        verify(appFormHandler.showBeams("Groups"));

        clickEntry(5);
        clickSwitch(win.stagescopeSwitch);
        compare(flags("TimeLine"), [true, false]);
        openDrawer();
        verify(liveSwitch("3D").checked);
    }

    // A user toggle leaves the band bound to the handler's flags.
    function test_liveBandFollowsTheHandler() {
        start({ "tab": 5, "menu": 5 });
        openDrawer();
        const band = liveSwitch("3D");
        clickSwitch(band);
        verify(appFormHandler.stream3DLive);
        appFormHandler.stream3DLive = false;
        verify(!band.checked);
        appFormHandler.setStream3D("TimeLine", true);
        verify(band.checked);
        clickSwitch(band);
        verify(!appFormHandler.stream3DLive);
        verify(!win.stagescopeSwitch.checked);
    }

    // DMX on for Boards with no interface: the warning, the live flag, and
    // the band follows; Yes offers the maker's page.
    function test_noInterfaceWarning() {
        start({ "tab": 5, "menu": 5 });
        clickSwitch(win.dmxSwitch);
        const warning = win.messageNoDMXInterface;
        waitOpened(warning);
        compare(warning.title, "Warning");
        compare(warning.text,
                "No DMX interface was detected.\nWould you like to learn more about our DMX interfaces?");
        verify(appFormHandler.streamDMXLive);
        verify(win.dmxSwitch.checked);
        answer(warning, Dialog.Yes);
        compare(testSupport.openedUrls().length, 1);
        verify(testSupport.openedUrls()[0].endsWith("/dmx-interfaces"));
        openDrawer();
        verify(liveSwitch("DMX").checked);
    }

    // On page 0 the switches reach no module.
    function test_togglingOnPageZero() {
        start({});
        clickSwitch(win.stagescopeSwitch);
        clickSwitch(win.dmxSwitch);
        answer(win.messageNoDMXInterface, Dialog.No);
        for (const module of modules)
            compare(flags(module), [false, false], module);
        verify(!appFormHandler.stream3DLive && !appFormHandler.streamDMXLive);
    }

    // A switch set by code calls nothing.
    function test_switchesSetByCodeCallNothing() {
        start({ "tab": 2, "menu": 2 });
        win.stagescopeSwitch.checked = true;
        win.dmxSwitch.checked = true;
        row(3).switch3D.checked = true;
        compare(flags("Fixtures"), [false, false]);
        compare(flags("Groups"), [false, false]);
        verify(!win.messageNoDMXInterface.visible);
    }
}
