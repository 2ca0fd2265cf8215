import QtQuick
import QtQuick.Controls
import "qrc:/BaseControls"

// A turning ring over the window while the user waits for work to end;
// modal, and closed by whoever opened it, never by a press or a key.
// Work that holds the window (it runs on the GUI thread) is handed over as
// the Timer whose `triggered` runs it: startWhenDrawn(timer) (BusyJob is
// such a Timer for a function). The work must not start before the user has
// seen the popup whole, or the window stands frozen on its old content with
// no sign of work (a loaded machine draws late, and a fixed delay ran out
// before the popup was drawn, or while it was still fading in).
Popup {
    id: busyIndicatorPopup

    // How long, in ms, the work waits for the popup once its window has
    // stopped drawing: a window that draws nothing (minimised, hidden) must
    // not hold the work, while one that draws slowly (a loaded machine)
    // goes on until the popup is seen.
    property int drawnWaitLimit: 2000
    // How far the popup is from being seen whole: 0 closed or fading in;
    // 1 opened, the first frame holding it not yet begun; 2 that frame
    // begun; 3 that frame presented.
    property int drawnStage: 0
    readonly property bool drawn: drawnStage === 3
    // The callers' timers waiting for the popup to be drawn.
    property var waiting: []
    readonly property bool watchingFrames: waiting.length > 0 || drawnStage === 1 || drawnStage === 2

    // Opens the popup and runs `timer` (a single-shot Timer) as soon as the
    // popup has been drawn whole, or once its window has drawn nothing for
    // drawnWaitLimit. The timer runs from the first call on, so a caller
    // still sees its work pending; a new call before it fires still gives
    // one run, and a caller that stops the timer calls its work off.
    function startWhenDrawn(timer) {
        open();
        if (drawn) {
            timer.interval = 0;
            timer.restart();
            return;
        }
        timer.interval = drawnWaitLimit;
        timer.restart();
        if (waiting.indexOf(timer) < 0)
            waiting = waiting.concat([timer]);
        // Opened already: the frames that show it are asked for.
        if (drawnStage > 0)
            requestFrame();
    }

    // The waiting timers fire from the event loop, once the render loop's
    // call that brought the popup's frame on screen has returned.
    function releaseWaiting() {
        const timers = waiting;
        waiting = [];
        for (const timer of timers) {
            if (timer && timer.running) {
                timer.interval = 0;
                timer.restart();
            }
        }
    }

    function requestFrame() {
        const window = ring.Window.window;
        if (window)
            window.update();
    }

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose

    onAboutToShow: drawnStage = 0
    // The enter transition is over: the next frame holds the popup whole.
    onOpened: {
        drawnStage = 1;
        requestFrame();
    }
    // Closed, it will not be drawn: what waited for it goes now.
    onAboutToHide: {
        drawnStage = 0;
        releaseWaiting();
    }

    // afterAnimating is the frame signal that reaches the GUI thread in step
    // with the frames, whichever render loop draws: it comes as the window
    // begins a frame, before that frame takes the scene. The first one after
    // `opened` begins a frame holding the whole popup; the window begins the
    // next one only once that frame has been presented, or, drawing on a
    // render thread, syncs the next one only then, and the work starts after
    // that sync. Each frame also starts the waiting timers' limit afresh.
    Connections {
        target: busyIndicatorPopup.watchingFrames ? ring.Window.window : null

        function onAfterAnimating() {
            for (const timer of busyIndicatorPopup.waiting) {
                if (timer && timer.running)
                    timer.restart();
            }
            if (busyIndicatorPopup.drawnStage === 0)
                return;
            if (busyIndicatorPopup.drawnStage === 1) {
                busyIndicatorPopup.drawnStage = 2;
                busyIndicatorPopup.requestFrame();
            } else {
                busyIndicatorPopup.drawnStage = 3;
                busyIndicatorPopup.releaseWaiting();
            }
        }
    }

    // A new indicator for every showing. One kept across showings stops
    // turning from the second on: its fade-out, started while the popup is
    // hidden, is cut short when it shows again, leaves the turning ring
    // hidden, and the popup shows an empty square.
    Loader {
        id: ring

        active: busyIndicatorPopup.visible

        sourceComponent: BusyIndicator {
            running: true
        }
    }
}
