import QtQuick
import QtTest

// The show the run script makes at a first start: four RGB pars, two
// seven-channel pars and two scanners, placed by the visualiser in its
// default row. In edit mode; then in show mode with the controller's faders
// giving every dimmer and colour full and every shutter open, the scanners
// turned down onto the stage.
PictureCase {
    name: "DefaultShow"

    readonly property var ids: ["1700000000001", "1700000000002", "1700000000003", "1700000000004", "1700000000005", "1700000000006", "1700000000007", "1700000000008"]

    function brightness(region) {
        return Math.max(region.red, region.green, region.blue);
    }

    // Where a fixture's light is to be seen: the pars' pools on the floor,
    // the scanners' beams a metre from the mirror.
    function lightOf(index) {
        const node = fixture(ids[index]);
        if (index < 6)
            return poolOf(node);
        return node.beamOrigin().minus(partOf(node, "tete").up.times(1.2));
    }

    function test_defaultShow() {
        startShow("default", 8);
        const nodes = ids.map(id => fixture(id));
        for (let i = 1; i < nodes.length; ++i) {
            fuzzyCompare(nodes[i].position.y, nodes[0].position.y, 1e-4, "one height");
            fuzzyCompare(nodes[i].position.z, nodes[0].position.z, 1e-4, "one depth");
            verify(nodes[i].position.x > nodes[i - 1].position.x, "left to right in patch order");
        }
        camera(-12, 0, 5.5, Qt.vector3d(-1.25, 2, 0));
        drawn();
        for (const node of nodes)
            pixelOf(node);
        keep("default-show-edit-mode");
        showMode();
        levels(ids[6], {
                "pan": 80,
                "tilt": 192
            });
        levels(ids[7], {
                "pan": 176,
                "tilt": 192
            });
        drawn();
        const points = [];
        for (let i = 0; i < ids.length; ++i)
            points.push(onScreen(lightOf(i)));
        const dark = points.map(point => brightness(around(point, 3)));
        for (const id of ids.slice(0, 4))
            levels(id, {
                    "red": 255,
                    "green": 255,
                    "blue": 255
                });
        for (const id of ids.slice(4, 6))
            levels(id, {
                    "dimmer": 255,
                    "red": 255,
                    "green": 255,
                    "blue": 255,
                    "strobe": stage.levelOf(id, "strobe", "open")
                });
        for (const id of ids.slice(6))
            levels(id, {
                    "dimmer": 255,
                    "color_wheel": stage.levelOf(id, "color_wheel", "white"),
                    "shutter": stage.levelOf(id, "shutter", "open")
                });
        drawn();
        for (let i = 0; i < ids.length; ++i) {
            const lit = brightness(around(points[i], 3));
            verify(lit > dark[i] + 0.05, "fixture " + ids[i] + " is lit: " + lit + " against " + dark[i]);
        }
        keep("default-show-show-mode");
    }
}
