import QtQuick
import QtTest

// The fixture node: the kinds of fixture, the start values of its row, the
// beam's origin and axes, the strobe, the gobo wheels and the editing
// calls. Rows of the small show: 0 spot head 101 at (-3, 4, 0), 1 scanner
// 102, 2 RGB par 103.
WideCase {
    name: "Fixture"

    SignalSpy {
        id: ticks

        signalName: "triggered"
    }

    function fuzzyTexel(actual, expected, text) {
        fuzzyCompare(actual.x, expected.x, 1e-4, text + " x");
        fuzzyCompare(actual.y, expected.y, 1e-4, text + " y");
        fuzzyCompare(actual.z, expected.z, 1e-4, text + " z");
        fuzzyCompare(actual.w, expected.w, 1e-4, text + " w");
    }

    // A fixture node as the scene root makes one, with a beam angle of 10.
    function addNode(identif, shape) {
        const root = item("sceneRoot");
        const path = theScene.getPathFixture() + shape;
        root.addLight(identif, identif, path, Qt.vector3d(0, 3, 0), Qt.vector3d(0, 0, 0), Qt.vector3d(1, 1, 1), Qt.rgba(0.5, 0.5, 0.5, 1), "", 0, false, false, false, false, 10, "kind");
        const node = root.myobjet;
        node.initPatch(1, 1, 0, false, false, false, false, 10, 1, 1, 1.0, true, true, true, false, false);
        return node;
    }

    // A kind: selection box and its centre, flare place and scale, lens.
    function kind(box, center, flare, flareScale, lens) {
        const v = a => Qt.vector3d(a[0], a[1], a[2]);
        return {
            "box": v(box),
            "center": v(center),
            "flare": v(flare),
            "flareScale": v(flareScale),
            "lens": lens
        };
    }

    function test_kinds_data() {
        const wash = kind([8, 10, 8], [0, 2.5, 0], [0, -1.5, 0], [0.1, 0.1, 0.1], 0.31);
        const spot = kind([8, 10, 8], [0, 2, 0], [0, -2.4, 0], [0.04, 0.05, 0.04], 0.05);
        const scanner = kind([4, 12, 4], [0, -4.6, 0], [0, -0.2, 0], [0.02, 0.02, 0.02], 0.1);
        const flat = kind([4, 4, 4], [0, 0, 0], [0, 0, 0], [0.05, 0.05, 0.05], 0.3);
        const par = kind([4, 5, 4], [0, 0, 0], [0, -2.7, 0], [0.035, 0.035, 0.035], 0.05);
        const bar = kind([17.4, 7.6, 8], [0, 2.3, 0], [0, -1.5, 0], [0.22, 0.05, 1.0], 1.0);
        const other = kind([20, 20, 20], [0, 0, 0], [0, 0, 0], [0.05, 0.05, 0.05], 1.0);
        const all = ["", "~2", "~3"];
        const rows = [];
        // shape, light, kind, beam, beam angle from 10, files, shown
        const add = (shape, identif, k, beam, angle, files, shown) => rows.push({
                    "tag": shape + " of light " + identif,
                    "shape": shape,
                    "identif": identif,
                    "kind": k,
                    "beam": beam,
                    "angle": angle,
                    "files": files,
                    "shown": shown
                });
        add("moving_head_wash", 5, wash, "cone", 11, all, [true, true, true]);
        add("moving_head_spot", 5, spot, "cone", 10, all, [true, true, true]);
        add("scanner", 5, scanner, "cone", 10, ["", null, "~2"], [true, false, true]);
        add("par_can_flat", 5, flat, "cone", 11, ["", null, null], [true, false, false]);
        add("par_can", 5, par, "cone", 11, ["", null, null], [true, false, false]);
        add("led_bar", 5, bar, "bar", 11, all, [false, false, true]);
        // The light of row 0 has pan and tilt, that of row 2 neither.
        add("led_bar_pantilt", 0, bar, "bar", 11, all, [true, true, true]);
        add("led_bar_pantilt", 2, bar, "bar", 11, all, [false, false, true]);
        add("fog_machine", 5, other, "cone", 11, all, [true, true, true]);
        return rows;
    }

    function test_kinds(data) {
        start();
        const node = addNode(data.identif, data.shape);
        fuzzyVector(node.sizeBox, data.kind.box, 1e-6, "box");
        fuzzyVector(node.centerBox, data.kind.center, 1e-6, "box centre");
        const flare = partOf(node, "lensflare");
        fuzzyVector(flare.position, data.kind.flare, 1e-6, "flare");
        fuzzyVector(flare.scale, data.kind.flareScale, 1e-6, "flare scale");
        fuzzyCompare(node.diametreLentille, data.kind.lens, 1e-6);
        const beam = data.beam === "cone" ? node.lightVolum : node.lightVolum2;
        verify(beam, data.beam + " beam");
        verify(data.beam === "cone" ? !node.lightVolum2 : !node.lightVolum, "one beam");
        fuzzyCompare(beam.alphaspot, data.angle, 1e-6);
        fuzzyCompare(beam.rayontop, data.kind.lens, 1e-6);
        compare(beam.indiceLight, data.identif);
        // The body files: the base name is the shape without "_pantilt".
        const base = theScene.getPathFixture() + data.shape.replace("_pantilt", "");
        const models = ["basemodel", "brasmodel", "tetemodel"].map(name => partOf(node, name));
        for (let i = 0; i < 3; ++i) {
            const file = data.files[i] === null ? "" : base + data.files[i] + ".obj";
            compare(models[i].geometry.path, file, "file of " + models[i].objectName);
            compare(models[i].visible, data.shown[i], models[i].objectName + " shown");
        }
        node.beforeDestroy();
        node.cacher();
    }

    // Every light has a row with its start values once the gobos are in.
    // Rows: 2 RGB par, 4 LED bar, 5 dimmer par with an amber gel.
    function test_startRows() {
        startWide();
        const root = item("sceneRoot");
        theScene.refreshAllGobos(root.nbrouemax, root.nbgobosmax);
        compare(stage.rows(root.allEffects), 8);
        compare(lighting.getNbLights(), 8);
        const atlas = stage.atlasSize();
        compare(root.allGobos.textureData.width, atlas.width);
        compare(root.allGobos.textureData.height, atlas.height);
        compare(atlas.width, root.nbgobosmax * 128);
        compare(atlas.height, root.nbrouemax * 128);
        // The spot: dimmer and shutter, no iris; its own beam angle.
        fuzzyTexel(shown(0, 0), Qt.vector4d(1, 1, 1, 0), "spot colour");
        fuzzyTexel(shown(0, 1), Qt.vector4d(0, 1, 0, 1), "spot dimmer, iris, shutter, zoom");
        fuzzyTexel(shown(0, 2), Qt.vector4d(1, 1, 1, 0), "spot wheel colour");
        fuzzyTexel(shown(0, 3), Qt.vector4d(1, 1, 1, 0), "spot next colour");
        fuzzyCompare(shown(0, 4).w, 16, 1e-5);
        fuzzyCompare(shown(0, 5).w, 0, 1e-6);
        fuzzyTexel(shown(0, 7), Qt.vector4d(0, 0, 0, item("sceneRoot").tabProjector[0].power), "spot gobo 1");
        fuzzyTexel(shown(0, 8), Qt.vector4d(0, 0, 0, 0), "spot gobo 2");
        fuzzyTexel(shown(0, 9), Qt.vector4d(1, 1, 1, 1), "spot second wheel");
        // Colour mixing: white light; none: the gel's colour.
        fuzzyTexel(shown(2, 0), Qt.vector4d(1, 1, 1, 0), "RGB par");
        fuzzyCompare(shown(2, 4).w, 33, 1e-4);
        fuzzyTexel(shown(5, 0), Qt.vector4d(1, 0xe8 / 255, 0xc0 / 255, 0), "par with a gel");
        fuzzyCompare(shown(4, 3).w, 1.35, 1e-6);
        fuzzyCompare(shown(2, 3).w, 0, 1e-6);
        // Beams and flares know the rows.
        for (let i = 0; i < 8; ++i) {
            const node = root.tabProjector[i];
            const beam = node.lightVolum ? node.lightVolum : node.lightVolum2;
            compare(beam.nbProj, 8);
            fuzzyCompare(beam.matv.globalInfos.y, 8, 1e-6);
            fuzzyCompare(node.matFlare.globalInfos.x, i, 1e-6);
            fuzzyCompare(node.matFlare.globalInfos.y, 8, 1e-6);
        }
    }

    // The spot 101 at (-3, 4, 0) with the arm turned by pan and the head by
    // tilt: the beam starts behind the lens along the head's up axis, by
    // 0.75 x 0.025 / tan 16 degrees, and the row holds the head's axes.
    function test_beamOriginAndAxes() {
        start();
        const spot = fixture("101");
        spot.movePan(64);
        spot.moveTilt(200);
        const pan = (180 - ((64 * 255) / 65535 - 0.5) * 540) * Math.PI / 180;
        const tilt = (((200 * 255) / 65535 - 0.5) * 270) * Math.PI / 180;
        // The head's up axis: (0, 1, 0) turned about x by the tilt, then
        // about y by the pan.
        const up = Qt.vector3d(Math.sin(tilt) * Math.sin(pan), Math.cos(tilt), Math.sin(tilt) * Math.cos(pan));
        const right = Qt.vector3d(Math.cos(pan), 0, -Math.sin(pan));
        const recul = 0.75 * 0.025 / Math.tan(16 * 3.14159 / 180);
        const origin = Qt.vector3d(-3, 4, 0).plus(up.times(recul));
        // The axes are written once the frame's moves are all in.
        wait(0);
        fuzzyVector(shown(0, 4), origin, 1e-4, "origin");
        fuzzyVector(shown(0, 5), up, 1e-4, "up axis");
        fuzzyVector(shown(0, 6), right, 1e-4, "right axis");
    }

    // A beam of no angle starts at the placement; one whose angle is not a
    // number too.
    function test_originWithoutBeamAngle_data() {
        return [{
                "tag": "0 degrees",
                "angle": 0
            }, {
                "tag": "not a number",
                "angle": NaN
            }];
    }

    function test_originWithoutBeamAngle(data) {
        start();
        const par = fixture("103");
        par.angleBeam = data.angle;
        par.setShaderOrientation();
        fuzzyVector(shown(2, 4), Qt.vector3d(3, 4, 0), 1e-5, "origin");
    }

    // The shutter's state after each strobe tick, and what the row shows.
    function strobeStates(node, row, count) {
        const timer = timerOf(node, "timerStrob");
        const states = [];
        const record = () => {
            states.push(timer.etat);
            compare(shown(row, 1).z, timer.etat, "the row shows each step");
        };
        timer.triggered.connect(record);
        tryVerify(() => states.length >= count, count * 200, "strobe ticks");
        timer.triggered.disconnect(record);
        return states.slice(0, count);
    }

    function test_strobe_data() {
        return [{
                "tag": "120 ms, low frame rate: 300 ms",
                "fpsHigh": false,
                "states": [0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0]
            }, {
                "tag": "120 ms, high frame rate: 150 ms",
                "fpsHigh": true,
                "states": [0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0]
            }];
    }

    function test_strobe(data) {
        start();
        theScene.sceneInfo.setFpsHigh(data.fpsHigh);
        const par = fixture("103");
        par.changeShutter(2, 120);
        verify(item("globalTimer").running);
        compare(strobeStates(par, 2, 12), data.states);
        // Open again: the strobe stops, the clock too.
        par.changeShutter(2, 1);
        verify(!timerOf(par, "timerStrob").running);
        verify(!item("globalTimer").running);
        fuzzyCompare(shown(2, 1).z, 0, 1e-6);
        theScene.refreshDMX();
        fuzzyCompare(shown(2, 1).z, 1, 1e-6);
    }

    // Gobo moves on the spot (row 0): wheel 1 steps by 0.33333, wheel 2 by
    // 0.3333 and one tick more.
    function test_goboMoveDown_data() {
        return [{
                "tag": "wheel 1",
                "roue": 0,
                "timer": "timerGobos1",
                "ticks": 9,
                "slot": 7,
                "last": 1.00003
            }, {
                "tag": "wheel 2",
                "roue": 1,
                "timer": "timerGobos2",
                "ticks": 10,
                "slot": 8,
                "last": 1.0003
            }];
    }

    function test_goboMoveDown(data) {
        start();
        const spot = fixture("101");
        const timer = timerOf(spot, data.timer);
        if (data.roue === 0)
            spot.lastIndexGobos1 = 4;
        else
            spot.lastIndexGobos2 = 4;
        ticks.target = timer;
        ticks.clear();
        spot.gobosChange(0, 0, 1, 0, data.roue, 7);
        verify(timer.running);
        tryVerify(() => !timer.running, 3000, "the wheel stops");
        compare(ticks.count, data.ticks);
        fuzzyCompare(shown(0, data.slot).x, data.last, 1e-5);
        compare(data.roue === 0 ? spot.lastIndexGobos1 : spot.lastIndexGobos2, 1);
        verify(!item("globalTimer").running);
    }

    // The current gobo again while idle: written at once, no move.
    function test_goboSameIndexWritesAtOnce() {
        start();
        const spot = fixture("101");
        spot.gobosChange(0, 0, 0, 0, 0, 7);
        verify(!timerOf(spot, "timerGobos1").running);
        fuzzyCompare(shown(0, 7).x, 0, 1e-6);
        fuzzyCompare(shown(0, 7).y, item("sceneRoot").nbrouemax - 1, 1e-6);
    }

    // Limit 7, step 0.17, from 6.9: 7.07 is past the limit, so 0.
    function test_goboScrollWraps() {
        start();
        const spot = fixture("101");
        const timer = timerOf(spot, "timerGobos1");
        spot.lastIndexGobos1 = 6.9;
        let first = null;
        const record = () => {
            if (first === null)
                first = [spot.lastIndexGobos1, shown(0, 7).x];
        };
        timer.triggered.connect(record);
        spot.gobosDefilementChange(0, 0, 3, 0, 0, 0.17, 7);
        tryVerify(() => first !== null, 5000, "a tick");
        timer.triggered.disconnect(record);
        timer.stop();
        compare(first, [0, 0]);
    }

    // A rotation of wheel 2 goes on through a wheel-2 gobo move; a stop
    // keeps the angle it reached.
    function test_rotationKeptAcrossWheel2Move() {
        start();
        const spot = fixture("101");
        const rotation = timerOf(spot, "timerRotateGobos1");
        spot.rotateGobos(0, 5, -1, 1);
        verify(rotation.running);
        spot.gobosChange(0, 0, 1, 0, 1, 7);
        const wheel = timerOf(spot, "timerGobos2");
        tryVerify(() => !wheel.running, 3000, "the wheel stops");
        verify(rotation.running);
        const angle = shown(0, 8).z;
        verify(angle > 0.1, "the gobo turned: " + angle);
        fuzzyCompare(shown(0, 8).w, 1, 1e-6);
        fuzzyCompare(shown(0, 8).x, 0.99999, 1e-5);
        spot.rotateGobos(0, 0, -1, 1);
        verify(!rotation.running);
        theScene.refreshDMX();
        fuzzyCompare(shown(0, 8).z, rotation.rotate, 1e-5);
    }

    // An indexed angle stops the rotation; a slow speed afterwards shows
    // the angle the rotation had reached, not the indexed one.
    function test_rotationAfterIndexedAngle() {
        start();
        const spot = fixture("101");
        const rotation = timerOf(spot, "timerRotateGobos1");
        spot.rotateGobos(0, -5, -1, 0);
        tryVerify(() => rotation.rotate < -0.2, 3000, "the gobo turns");
        spot.rotateGobos(0, 0, 1.5, 0);
        verify(!rotation.running);
        const reached = rotation.rotate;
        theScene.refreshDMX();
        fuzzyCompare(shown(0, 8).z, 1.5, 1e-6);
        fuzzyCompare(shown(0, 8).w, 0, 1e-6);
        spot.rotateGobos(0, 0.5, -1, 0);
        theScene.refreshDMX();
        fuzzyCompare(shown(0, 8).z, reached, 1e-5);
    }

    // A group turn of 90 degrees about y around (0, 4, 0): deselecting folds
    // it into the spot's own placement; the stored turn stays.
    function test_groupRotationFoldsOnDeselection() {
        start();
        const spot = fixture("101");
        spot.select(true);
        spot.decalXYZ = Qt.vector3d(0, 4, 0);
        spot.rotGrpY(90);
        verify(!theScene.isSaved());
        fuzzyVector(lighting.rotationId("101"), Qt.vector3d(0, 90, 0), 1e-4, "stored turn");
        spot.select(false);
        fuzzyVector(spot.position, Qt.vector3d(0, 4, -3), 1e-4, "position");
        compare(spot.rotY, 90);
        compare([spot.rotXGrp, spot.rotYGrp, spot.rotZGrp], [0, 0, 0]);
        fuzzyVector(spot.decalXYZ, Qt.vector3d(0, 0, 0), 1e-6, "pivot");
        fuzzyVector(lighting.rotationId("101"), Qt.vector3d(0, 90, 0), 1e-4, "stored turn after the fold");
        fuzzyVector(lighting.positionId("101"), Qt.vector3d(0, 4, -3), 1e-4, "stored place");
    }

    function test_movesStoreAndMark_data() {
        return [{
                "tag": "translate",
                "call": n => n.translateX(0.5),
                "stored": () => lighting.positionId("102"),
                "value": Qt.vector3d(0.5, 4, 0)
            }, {
                "tag": "rotate",
                "call": n => n.rotateY(30),
                "stored": () => lighting.rotationId("102"),
                "value": Qt.vector3d(0, 30, 0)
            }, {
                "tag": "scale",
                "call": n => n.scalingZ(0.5),
                "stored": () => lighting.scaleId("102"),
                "value": Qt.vector3d(1, 1, 1.5)
            }];
    }

    function test_movesStoreAndMark(data) {
        start();
        verify(theScene.isSaved());
        data.call(fixture("102"));
        fuzzyVector(data.stored(), data.value, 1e-5, data.tag);
        verify(!theScene.isSaved());
    }
}
