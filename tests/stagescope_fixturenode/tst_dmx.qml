import QtQuick
import QtTest

// DMX levels set in the controller's output reach the effect row of the
// light as the shaders read it, through the link, the visualiser's core,
// the routing and the fixture node. The tests' own head 107 (row 6, DMX
// 200..213: pan, pan fine, tilt, tilt fine, dimmer, iris, zoom of ratio 3,
// frost, red, cyan, shutter, colour wheel, gobo wheel, gobo index) and its
// twin 108 reversing the dimmer, with cyan and magenta in place of red and
// cyan (row 7, DMX 220..233). One window for the
// whole table; each row first sets its channels away from the value it
// checks.
WideCase {
    name: "Dmx"

    function initTestCase() {
        startWide();
    }

    function cleanup() {
        compare(stage.markupWarnings(), [], "the markup ran without a warning");
    }

    function cleanupTestCase() {
        stop();
    }

    function node(row) {
        return item("sceneRoot").tabProjector[row];
    }

    function component(vector, c) {
        return [vector.x, vector.y, vector.z, vector.w][c];
    }

    // One step: the levels, then what the row must show.
    function step(levels, row, slot, c, value, text) {
        for (const [channel, level] of levels)
            stage.setLevel(channel, level);
        tryVerify(() => Math.abs(component(shown(row, slot), c) - value) < 1e-4, 5000, text + ": slot " + slot + "." + "xyzw"[c] + " " + value + ", shown " + component(shown(row, slot), c));
    }

    function test_levelToRow_data() {
        // [levels, row, slot, component, value]
        return [{
                "tag": "dimmer 255",
                "steps": [[[[204, 10]], 6, 1, 0, 10 / 255], [[[204, 255]], 6, 1, 0, 1]]
            }, {
                "tag": "dimmer 51",
                "steps": [[[[204, 10]], 6, 1, 0, 10 / 255], [[[204, 51]], 6, 1, 0, 0.2]]
            }, {
                "tag": "dimmer 51 reversed, iris not",
                "steps": [[[[224, 10]], 7, 1, 0, 1 - 10 / 255], [[[224, 51]], 7, 1, 0, 0.8], [[[225, 255]], 7, 1, 1, 1]]
            }, {
                "tag": "iris 0",
                "steps": [[[[205, 100]], 6, 1, 1, 100 / 255], [[[205, 0]], 6, 1, 1, 0.08]]
            }, {
                "tag": "zoom 255",
                "steps": [[[[206, 0]], 6, 1, 3, 1], [[[206, 255]], 6, 1, 3, 3]]
            }, {
                "tag": "red 255",
                "steps": [[[[208, 10]], 6, 0, 0, 10 / 255], [[[208, 255]], 6, 0, 0, 1]]
            }, {
                "tag": "cyan 51",
                "steps": [[[[228, 100]], 7, 0, 0, 1 - 100 / 255], [[[228, 51]], 7, 0, 0, 0.8]]
            }, {
                "tag": "frost 64",
                "steps": [[[[207, 0]], 6, 5, 3, 0], [[[207, 64]], 6, 5, 3, 0.5]]
            }, {
                "tag": "colour level",
                "steps": [[[[211, 5]], 6, 2, 0, 1], [[[211, 15]], 6, 2, 1, 128 / 255], [[], 6, 2, 2, 0], [[], 6, 2, 3, 0]]
            }, {
                "tag": "colour missing from the table",
                "steps": [[[[211, 15]], 6, 2, 1, 128 / 255], [[[211, 25]], 6, 2, 1, 1], [[], 6, 2, 2, 1]]
            }, {
                "tag": "gobo index",
                "steps": [[[[213, 0]], 6, 8, 2, 0], [[[213, 255]], 6, 8, 2, 6.28318]]
            }];
    }

    function test_levelToRow(data) {
        for (const [levels, row, slot, c, value] of data.steps)
            step(levels, row, slot, c, value, data.tag);
    }

    // Closed, open: the shutter and the flare; 1.z on the row.
    function test_shutterAndFlare() {
        const flare = partOf(node(6), "lensflare");
        step([[210, 3]], 6, 1, 2, 0, "closed");
        verify(!flare.visible);
        step([[210, 12]], 6, 1, 2, 1, "open");
        verify(flare.visible);
        step([[210, 3]], 6, 1, 2, 0, "closed again");
        verify(!flare.visible);
    }

    // Pan 540 and tilt 270 degrees over 16 bits: coarse 128 and fine 0 are
    // just left of the middle, 180 + 1.05 degrees; full tilt 0.4961 of 270.
    function test_panAndTilt() {
        const head = node(6);
        const arm = partOf(head, "bras");
        step([[200, 10]], 6, 6, 0, Math.cos((180 - ((10 * 255) / 65535 - 0.5) * 540) * Math.PI / 180), "pan away");
        stage.setLevel(201, 0);
        stage.setLevel(200, 128);
        tryVerify(() => Math.abs(arm.eulerRotation.y - 181.05) < 0.01, 5000, "arm Y " + arm.eulerRotation.y);
        // The beam's right axis turned with the arm.
        const a = 181.05 * Math.PI / 180;
        tryVerify(() => Math.abs(shown(6, 6).x - Math.cos(a)) < 1e-3 && Math.abs(shown(6, 6).z + Math.sin(a)) < 1e-3, 5000, "slot 6 " + shown(6, 6));
        stage.setLevel(202, 255);
        stage.setLevel(203, 255);
        const tete = partOf(head, "tete");
        tryVerify(() => Math.abs(tete.eulerRotation.x - 133.95) < 0.01, 5000, "head X " + tete.eulerRotation.x);
    }

    // Gobo 2 from gobo 0 on wheel 1: six ticks of a third, the last
    // intermediate place kept in the row, the exact gobo as the wheel's
    // place, the wheel's atlas row beside it.
    function test_goboMove() {
        const head = node(6);
        const timer = timerOf(head, "timerGobos1");
        step([[212, 5]], 6, 7, 0, 0, "gobo 0");
        ticks.target = timer;
        ticks.clear();
        stage.setLevel(212, 25);
        tryVerify(() => timer.running, 5000, "the wheel moves");
        tryVerify(() => !timer.running, 5000, "the wheel stops");
        compare(ticks.count, 6);
        fuzzyCompare(shown(6, 7).x, 1.99998, 1e-5);
        compare(head.lastIndexGobos1, 2);
        // The wheels count from the top row of the atlas down: the twin's
        // wheel is the last one registered (row 0), this head's the one
        // before (row 1).
        compare(shown(6, 7).y, 1);
    }

    SignalSpy {
        id: ticks

        signalName: "triggered"
    }
}
