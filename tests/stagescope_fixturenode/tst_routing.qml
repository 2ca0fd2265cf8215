import QtQuick
import QtTest
import ProceduralTextureExample 1.0
import "../support/stagescope"

// The routing of the scene controller's signals: when the effect texture is
// uploaded (after a DMX frame, on the heartbeat, on the animation clock),
// the quality switch, the zoom's argument order, the selection from the
// main program in both modes, the reset of the lights, patch edits and a
// scene load.
// Rows 0, 1 and 2 are the spot head 101, the scanner 102 and the par 103.
StageCase {
    name: "Routing"

    SignalSpy {
        id: heartbeat

        signalName: "triggered"
    }

    SignalSpy {
        id: clockTicks

        signalName: "triggered"
    }

    SignalSpy {
        id: strobeTicks

        signalName: "triggered"
    }

    // A timer of a fixture node, by its name.
    function timerOf(node, name) {
        for (let i = 0; i < node.data.length; ++i) {
            if (node.data[i].objectName === name)
                return node.data[i];
        }
        fail("the node has no " + name);
    }

    function effects() {
        return item("sceneRoot").allEffects;
    }

    // Texel (row, slot) as the shaders see it now.
    function shown(row, slot) {
        return stage.uploaded(effects(), row, slot);
    }

    function fuzzyTexel(actual, expected, text) {
        fuzzyCompare(actual.x, expected.x, 1e-5, text + " x");
        fuzzyCompare(actual.y, expected.y, 1e-5, text + " y");
        fuzzyCompare(actual.z, expected.z, 1e-5, text + " z");
        fuzzyCompare(actual.w, expected.w, 1e-5, text + " w");
    }

    // The show is built and its first frames are through: nothing moves.
    function startQuiet() {
        start();
        tryVerify(() => item("sceneRoot").nbrouemax >= 0, 5000, "the gobos are in");
        verify(!item("globalTimer").running);
    }

    function test_burstOfColoursShowsAfterTheFrame() {
        startQuiet();
        const before = shown(2, 0);
        theScene.redChanged(2, 0.25);
        theScene.greenChanged(2, 0.5);
        theScene.blueChanged(2, 0.75);
        fuzzyTexel(shown(2, 0), before, "nothing shows before the frame ends");
        theScene.refreshDMX();
        fuzzyTexel(shown(2, 0), Qt.vector4d(0.25, 0.5, 0.75, before.w), "the three colours");
        // Cyan comes as 1 - level: the red part of the colour.
        theScene.cyanChanged(2, 0.2);
        theScene.whiteChanged(2, 0.6);
        theScene.refreshDMX();
        fuzzyTexel(shown(2, 0), Qt.vector4d(0.2, 0.5, 0.75, 0.6), "cyan into red, white into w");
    }

    function test_heartbeatShowsAWriteWithoutFrame() {
        startQuiet();
        heartbeat.target = item("refreshTimer");
        heartbeat.clear();
        theScene.magentaChanged(2, 0.4);
        compare(shown(2, 0).y === 0.4, false);
        // The one-second heartbeat, however late a busy machine runs it.
        heartbeat.wait(10000);
        fuzzyCompare(shown(2, 0).y, 0.4, 1e-6);
        // A frame starts the heartbeat over.
        heartbeat.clear();
        theScene.refreshDMX();
        verify(item("refreshTimer").running);
        compare(heartbeat.count, 0);
    }

    function test_animationClockUploadsInsteadOfTheFrames_data() {
        return [{
                "tag": "high frame rate",
                "fpsHigh": true,
                "interval": 50
            }, {
                "tag": "low frame rate",
                "fpsHigh": false,
                "interval": 100
            }];
    }

    function test_animationClockUploadsInsteadOfTheFrames(data) {
        startQuiet();
        theScene.sceneInfo.setFpsHigh(data.fpsHigh);
        const clock = item("globalTimer");
        compare(clock.interval, data.interval);
        // A strobe on the par runs the clock.
        theScene.shutterChanged(2, 120);
        verify(clock.running);
        verify(clock.refreshShutter);
        clockTicks.target = clock;
        strobeTicks.target = timerOf(item("sceneRoot").tabProjector[2], "timerStrob");
        const ticks = clockTicks.count + strobeTicks.count;
        theScene.yellowChanged(2, 0.3);
        theScene.refreshDMX();
        verify(Math.abs(shown(2, 0).z - 0.3) > 1e-3, "the frame uploads nothing while the clock runs");
        tryVerify(() => clockTicks.count + strobeTicks.count > ticks, 5000, "a tick");
        fuzzyCompare(shown(2, 0).z, 0.3, 1e-6);
        // Back to open: the clock stops once no animation needs it.
        theScene.shutterChanged(2, 1);
        verify(!clock.running);
        theScene.yellowChanged(2, 0.9);
        theScene.refreshDMX();
        fuzzyCompare(shown(2, 0).z, 0.9, 1e-6);
    }

    function test_simpleQualityDropsGoboChangesForGood() {
        startQuiet();
        const root = item("sceneRoot");
        const spot = root.tabProjector[0];
        const before = shown(0, 7);
        root.quality = false;
        theScene.gobosChanged(0, 0, 2, 0, 0, 4);
        theScene.refreshDMX();
        compare(spot.lastIndexGobos1, 0);
        root.quality = true;
        wait(300);
        compare(spot.lastIndexGobos1, 0);
        fuzzyTexel(shown(0, 7), before, "no gobo move, then or later");
        // With quality on the same change moves the wheel.
        theScene.gobosChanged(0, 0, 2, 0, 0, 4);
        tryCompare(spot, "lastIndexGobos1", 2, 3000);
    }

    // Ratio 3 and level 0.5: 0.5 x (3 - 1) + 1 = 2; the other way round
    // would give -0.5.
    function test_zoomTakesTheRatioFirst() {
        startQuiet();
        theScene.zoomChanged(0, 0.5, 3);
        theScene.refreshDMX();
        fuzzyCompare(shown(0, 1).w, 2, 1e-6);
    }

    function test_valueForALightWithoutNodeChangesNothing() {
        startQuiet();
        const rows = [];
        for (let slot = 0; slot < 10; ++slot)
            rows.push(shown(2, slot));
        theScene.dimmerChanged(3, 1);
        theScene.redChanged(3, 1);
        theScene.panChanged(3, 128);
        theScene.gobosChanged(3, 0, 1, 0, 0, 4);
        theScene.shutterChanged(3, 200);
        theScene.refreshDMX();
        verify(!item("globalTimer").running);
        for (let slot = 0; slot < 10; ++slot)
            fuzzyTexel(shown(2, slot), rows[slot], "slot " + slot);
    }

    function selectFromController(id) {
        theScene.nameSelected = id;
        theScene.select(id);
    }

    function deselectOneFromController(id) {
        theScene.nameSelected = id;
        theScene.deselectOne();
    }

    function test_selectionInShowModeWaitsForEditMode() {
        startQuiet();
        const root = item("sceneRoot");
        item("settingsUI").editionCheck(false);
        verify(!root.modeEdition);
        selectFromController("102");
        verify(!fixture("102").selected);
        compare(root.listeSelected.length, 0);
        item("settingsUI").editionCheck(true);
        verify(fixture("102").selected);
        compare(root.listeSelected, [fixture("102")]);
        verify(item("tools").visible);
        // Nothing went back to the main program.
        wait(200);
        compare(stage.selections(), []);
    }

    function test_selectionInEditMode() {
        startQuiet();
        const root = item("sceneRoot");
        selectFromController("101");
        selectFromController("103");
        compare(root.listeSelected, [fixture("101"), fixture("103")]);
        deselectOneFromController("101");
        verify(!fixture("101").selected);
        compare(root.listeSelected, [fixture("103")]);
        theScene.deselect();
        verify(!fixture("103").selected);
        compare(root.listeSelected.length, 0);
        verify(!item("tools").visible);
        wait(200);
        compare(stage.selections(), []);
    }

    function test_deselectionsInShowMode() {
        startQuiet();
        const root = item("sceneRoot");
        item("settingsUI").editionCheck(false);
        selectFromController("101");
        selectFromController("102");
        selectFromController("101");
        deselectOneFromController("101");
        compare(root.listeProvSelected, ["102", "101"]);
        // All deselected during the show: none comes back in edit mode.
        theScene.deselect();
        compare(root.listeProvSelected, []);
        item("settingsUI").editionCheck(true);
        compare(root.listeSelected.length, 0);
    }

    function test_resetLightLeavesNoFixture() {
        startQuiet();
        const root = item("sceneRoot");
        const spot = fixture("101");
        spot.select(true);
        root.selectionner(spot);
        verify(item("tools").visible);
        lighting.currentLight = "103";
        theScene.resetLight();
        compare(root.tabProjector.length, 0);
        compare(root.listeSelected.length, 0);
        verify(!item("tools").visible);
        compare(lighting.currentLight, "0");
        tryCompare(FixtureCount, "count", 0);
    }

    // The beam and flare materials living under the scene root, by kind.
    function fixtureMaterials() {
        const found = {
            "beam": 0,
            "flare": 0
        };
        const children = item("sceneRoot").children;
        for (let i = 0; i < children.length; ++i) {
            const name = String(children[i]);
            if (name.startsWith("VolumMaterial") || name.startsWith("VolumLedbarMaterial"))
                ++found.beam;
            else if (name.startsWith("ParticleMaterial"))
                ++found.flare;
        }
        return found;
    }

    // Patch edits, one after the other, in show mode where the beams are
    // drawn: each load leaves the nodes and materials of its new fixtures
    // and nothing of those it removed, and every new fixture has its beam
    // and its flare.
    function test_patchEditsLeaveNothingOfTheRemovedFixtures() {
        startQuiet();
        const root = item("sceneRoot");
        item("settingsUI").editionCheck(false);
        drawn();
        compare(fixtureMaterials(), {
                "beam": 3,
                "flare": 3
            });
        let loads = 0;
        const heard = () => {
            if (!theScene.showLoading)
                ++loads;
        };
        theScene.showLoadingChanged.connect(heard);
        for (let edit = 1; edit <= 3; ++edit) {
            verify(stage.reloadFixtures());
            tryVerify(() => loads === edit && root.tabProjector.length === 3, 5000, "patch edit " + edit + " is loaded");
            drawn();
            tryCompare(FixtureCount, "count", 3);
            tryVerify(() => fixtureMaterials().beam === 3 && fixtureMaterials().flare === 3, 5000, "edit " + edit + " leaves " + JSON.stringify(fixtureMaterials()));
            for (const id of ["101", "102", "103"]) {
                const node = fixture(id);
                verify(node.lightVolum && node.lightVolum.matv, id + " has its beam after edit " + edit);
                verify(node.matFlare, id + " has its flare after edit " + edit);
            }
        }
        theScene.showLoadingChanged.disconnect(heard);
    }

    // The drawer is in show mode when the scene is rebuilt (the new
    // textures are made there).
    function test_storedShowModeBeforeTheRebuild() {
        startQuiet();
        const root = item("sceneRoot");
        verify(root.modeEdition);
        theScene.sceneInfo.setMode(0);
        let modeAtRebuild = null;
        const seen = () => {
            if (modeAtRebuild === null)
                modeAtRebuild = root.modeEdition;
        };
        root.allEffectsChanged.connect(seen);
        theScene.sceneLoaded();
        root.allEffectsChanged.disconnect(seen);
        compare(modeAtRebuild, false);
        verify(!root.modeEdition);
    }
}
