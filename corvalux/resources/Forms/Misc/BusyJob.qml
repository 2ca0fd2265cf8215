import QtQuick
import "qrc:/BaseControls"

// Work that holds the window (it runs on the GUI thread), run behind the
// busy popup: runBusy(job) opens `popup` and calls `job` once the popup has
// been drawn whole. `running` tells that the job still waits to start.
Timer {
    id: busyJob

    required property var popup
    property var job: null

    function runBusy(work) {
        job = work;
        popup.startWhenDrawn(busyJob);
    }

    onTriggered: {
        const run = job;
        job = null;
        if (run)
            run();
    }
}
