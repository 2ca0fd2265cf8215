import QtQuick
import "qrc:/BaseControls"

// Work that holds the window (it runs on the GUI thread), run behind the
// busy popup: runBusy(job) opens `popup` and calls `job` once the popup has
// been drawn whole. `running` tells that a job still waits to start.
// A job asked for while another waits or runs (keys reach the page behind
// the popup, and some jobs process events while they wait) runs after it,
// in the order asked, each behind the popup drawn afresh: the user's second
// action is neither lost nor allowed to drop the first one, and two jobs
// never run at once.
Timer {
    id: busyJob

    required property var popup
    // The jobs waiting, the next first.
    property var jobs: []
    // A job runs: the next one waits for it to return.
    property bool inJob: false

    function runBusy(work) {
        jobs = jobs.concat([work]);
        // One already waits or runs: this one follows it.
        if (!running && !inJob)
            popup.startWhenDrawn(busyJob);
    }

    onTriggered: {
        const run = jobs.length > 0 ? jobs[0] : null;
        jobs = jobs.slice(1);
        inJob = true;
        try {
            if (run)
                run();
        } finally {
            inJob = false;
            // A job closes the popup once done: the next one waits for it to
            // be drawn again, even when this one failed.
            if (jobs.length > 0)
                popup.startWhenDrawn(busyJob);
        }
    }
}
