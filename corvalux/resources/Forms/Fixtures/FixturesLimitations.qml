import QtQuick
import "qrc:/BaseControls"

// The pan/tilt limits panel: every handle drag and spin box change goes to
// the patch handler for the current and the selected fixtures. While a
// handle is held the fixtures' heads are driven to it, so the operator sees
// the limit on stage.
FixturesLimitationsForm {
    id: panel

    // The host fills the panel with a fixture's stored values; nothing of
    // this reaches the handler.
    function load(details) {
        pan1.value = details.limitPan1;
        pan2.value = details.limitPan2;
        tilt1.value = details.limitTilt1;
        tilt2.value = details.limitTilt2;
        pan1Point.visible = false;
        pan2Point.visible = false;
        tilt1Point.visible = false;
        tilt2Point.visible = false;
        zoomPan.value = details.zoomPan;
        zoomTilt.value = details.zoomTilt;
        // Offsets are shown in coarse DMX steps (257 on the 16-bit scale).
        offsetPan.value = Math.trunc(details.offsetPan * 255 / 65535);
        offsetTilt.value = Math.trunc(details.offsetTilt * 255 / 65535);
    }

    // The three pointer events of one handle, wired the same way for all.
    component HandleDrag: Connections {
        required property Item handle
        required property Item point
        required property Item partnerPoint
        required property Item area
        required property bool horizontal
        required property var send
        // Pointer offset from the held handle's centre, so that the handle
        // does not jump on the first move.
        property real grab: 0

        function onPressed(mouse) {
            grab = (horizontal ? mouse.x : mouse.y) - 10;
            fixturesFormHandler.play();
            send(handle.value);
            point.visible = true;
            partnerPoint.visible = false;
        }

        function onPositionChanged(mouse) {
            if (!target.pressed)
                return;
            const position = target.mapToItem(area, mouse.x, mouse.y);
            const size = horizontal ? area.width : area.height;
            if (size <= 0)
                return;
            const centre = Math.max(0, Math.min(size, (horizontal ? position.x : position.y) - grab));
            handle.value = Math.min(65535, Math.floor(centre * 65535 / size));
            send(handle.value);
        }

        // The output already uses the limits: a drag that loses its grab
        // is kept like one released.
        function onReleased() {
            fixturesFormHandler.saveFixtures();
        }

        function onCanceled() {
            fixturesFormHandler.saveFixtures();
        }
    }

    HandleDrag {
        target: pan1MA
        handle: pan1
        point: pan1Point
        partnerPoint: pan2Point
        area: track
        horizontal: true
        send: value => fixturesFormHandler.setFixtureLimitPan1(value)
    }
    HandleDrag {
        target: pan2MA
        handle: pan2
        point: pan2Point
        partnerPoint: pan1Point
        area: track
        horizontal: true
        send: value => fixturesFormHandler.setFixtureLimitPan2(value)
    }
    HandleDrag {
        target: tilt1MA
        handle: tilt1
        point: tilt1Point
        partnerPoint: tilt2Point
        area: track
        horizontal: false
        send: value => fixturesFormHandler.setFixtureLimitTilt1(value)
    }
    HandleDrag {
        target: tilt2MA
        handle: tilt2
        point: tilt2Point
        partnerPoint: tilt1Point
        area: track
        horizontal: false
        send: value => fixturesFormHandler.setFixtureLimitTilt2(value)
    }

    Connections {
        target: zoomPan

        function onValueModified() {
            fixturesFormHandler.setFixtureZoomPan(zoomPan.value);
            fixturesFormHandler.saveFixtures();
        }
    }
    Connections {
        target: zoomTilt

        function onValueModified() {
            fixturesFormHandler.setFixtureZoomTilt(zoomTilt.value);
            fixturesFormHandler.saveFixtures();
        }
    }
    Connections {
        target: offsetPan

        function onValueModified() {
            fixturesFormHandler.setFixtureOffsetPan(Math.trunc(offsetPan.value * 65535 / 255));
            fixturesFormHandler.saveFixtures();
        }
    }
    Connections {
        target: offsetTilt

        function onValueModified() {
            fixturesFormHandler.setFixtureOffsetTilt(Math.trunc(offsetTilt.value * 65535 / 255));
            fixturesFormHandler.saveFixtures();
        }
    }
}
