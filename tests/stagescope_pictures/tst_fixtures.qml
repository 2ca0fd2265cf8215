import QtQuick
import QtTest

// Pictures of single fixtures lit from the controller's faders, in show
// mode with the stage's own light turned down: a spot's gobo on the floor
// (full and simple quality), a colour wheel stopped half-way between two
// colours, an LED bar's beam and pool, and a spot's lens flare seen from
// below.
PictureCase {
    name: "Fixtures"

    function initTestCase() {
        startShow("pictures", 5);
        showMode();
        theScene.sceneInfo.intensity = 0.25;
    }

    function init() {
        for (const id of ["101", "104", "105"])
            levels(id, {
                    "dimmer": 0
                });
    }

    function cleanup() {
        item("sceneRoot").setQualityShader(true);
        compare(stage.markupWarnings(), [], "the markup ran without a warning");
    }

    function cleanupTestCase() {
        stop();
    }

    // The brightest component of a region's mean colour.
    function brightness(region) {
        return Math.max(region.red, region.green, region.blue);
    }

    // A point of the floor, d metres from the pool's middle along x and z,
    // as a small square of the window.
    function probe(pool, dx, dz) {
        return around(onScreen(pool.plus(Qt.vector3d(dx, 0, dz))), 3);
    }

    // The cross gobo of the spot on the floor: its bars dark across the
    // middle of the pool, the quarters between them lit. The simple
    // shaders draw no gobos: the pool is lit through its middle.
    function test_spotGoboPool_data() {
        return [{
                "tag": "full quality",
                "quality": true,
                "picture": "spot-gobo-pool"
            }, {
                "tag": "simple quality",
                "quality": false,
                "picture": "spot-gobo-pool-simple-quality"
            }];
    }

    function test_spotGoboPool(data) {
        item("sceneRoot").setQualityShader(data.quality);
        levels("101", {
                "tilt": 128,
                "zoom": 255,
                "shutter": stage.levelOf("101", "shutter", "open"),
                "gobo_wheel": stage.levelOf("101", "gobo_wheel", "gobo_basic/cross"),
                "dimmer": 255
            });
        const spot = fixture("101");
        tryVerify(() => !timerOf(spot, "timerGobos1").running, 5000, "the gobo wheel stops on the cross");
        camera(-22, 25, 6, Qt.vector3d(-3, 2.3, 0));
        drawn();
        // The bars of the cross lie along x and z; the points toward the
        // camera are not behind the beam.
        const pool = poolOf(spot);
        const floor = () => brightness(probe(pool, 1.5, 0));
        const quarters = () => Math.min(brightness(probe(pool, 0.2, 0.2)), brightness(probe(pool, -0.2, 0.2)));
        const bars = () => Math.max(brightness(probe(pool, 0.3, 0)), brightness(probe(pool, 0, 0.3)));
        tryVerify(() => quarters() > floor() + 0.15, 5000, "the pool is lit: " + quarters() + " against " + floor());
        keep(data.picture);
        if (data.quality)
            verify(bars() < 0.7 * quarters(), "the gobo's bars darken the pool: " + bars() + " against " + quarters());
        else
            verify(bars() > 0.85 * quarters(), "the pool is open: " + bars() + " against " + quarters());
    }

    // A wheel that turns, stopped half-way between its two colours: half of
    // the pool red, half blue.
    function test_colourWheelSplit() {
        const head = fixture("105");
        levels("105", {
                "tilt": 128,
                "shutter": stage.levelOf("105", "shutter", "open"),
                "dimmer": 255,
                "color_wheel": stage.levelOf("105", "color_wheel", "wheel_rotate_clockwise")
            });
        tryVerify(() => head.speedWheelColor > 0.4 && head.speedWheelColor < 0.6, 10000, "the wheel turns half-way: " + head.speedWheelColor);
        levels("105", {
                "color_wheel": stage.levelOf("105", "color_wheel", "wheel_rotate_stop")
            });
        tryVerify(() => !timerOf(head, "timerColorWheel").running, 5000, "the wheel stops");
        verify(head.speedWheelColor > 0.3 && head.speedWheelColor < 0.7, "stopped half-way: " + head.speedWheelColor);
        camera(-35, -20, 6.5, Qt.vector3d(0, 2, -1));
        drawn();
        const pool = poolOf(head);
        const sides = [probe(pool, 0.25, 0), probe(pool, -0.25, 0), probe(pool, 0, 0.25), probe(pool, 0, -0.25)];
        verify(sides.some(side => side.red > side.blue + 0.15), "part of the pool is red: " + JSON.stringify(sides));
        verify(sides.some(side => side.blue > side.red + 0.15), "part of the pool is blue: " + JSON.stringify(sides));
        keep("colour-wheel-split");
    }

    // Amber on every cell of the LED bar: a wide beam along the bar and a
    // pool stretched the same way, longer along the bar than across it.
    function test_ledBar() {
        const amber = {
            "dimmer": 255,
            "strobe": stage.levelOf("104", "strobe", "open")
        };
        for (let cell = 1; cell <= 8; ++cell) {
            const suffix = cell === 1 ? "" : "#" + cell;
            amber["red" + suffix] = 255;
            amber["green" + suffix] = 140;
            amber["blue" + suffix] = 0;
        }
        levels("104", amber);
        camera(-25, 0, 6, Qt.vector3d(3, 2, -1.5));
        drawn();
        const bar = fixture("104");
        const pool = poolOf(bar);
        const lit = region => region.red > region.blue + 0.04;
        tryVerify(() => lit(probe(pool, 1, 0)) && lit(probe(pool, -1, 0)), 5000, "the pool reaches 1 m each way along the bar");
        verify(!lit(probe(pool, 0, 1.3)), "the pool stays within 1.3 m across the bar");
        verify(lit(around(onScreen(bar.beamOrigin().plus(pool).times(0.5)), 3)), "the beam is lit half-way down");
        keep("led-bar");
    }

    // The spot's lens seen from below with the shutter open: the flare
    // shines; closed, the lens is dark.
    function test_lensFlare() {
        const spot = fixture("101");
        levels("101", {
                "tilt": 128,
                "zoom": 0,
                "gobo_wheel": stage.levelOf("101", "gobo_wheel", "gobo_generic/open"),
                "dimmer": 255
            });
        // The visualiser hears of changes only.
        levels("101", {
                "shutter": stage.levelOf("101", "shutter", "open")
            });
        levels("101", {
                "shutter": stage.levelOf("101", "shutter", "closed")
            });
        tryVerify(() => !timerOf(spot, "timerGobos1").running, 5000, "the gobo wheel stops");
        const flare = partOf(spot, "lensflare");
        tryVerify(() => !flare.visible, 5000, "the shutter closes");
        camera(80, 15, 2.5, Qt.vector3d(-3, 4, 0));
        drawn();
        const lens = onScreen(flare.scenePosition);
        const dark = around(lens, 6, 0.9);
        levels("101", {
                "shutter": stage.levelOf("101", "shutter", "open")
            });
        tryVerify(() => flare.visible, 5000, "the shutter opens");
        tryVerify(() => around(lens, 6, 0.9).lit > 0.5, 5000, "the flare shines at the lens");
        verify(dark.lit < 0.1, "the lens was dark with the shutter closed: " + dark.lit);
        keep("lens-flare-from-below");
    }
}
