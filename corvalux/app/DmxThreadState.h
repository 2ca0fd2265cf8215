#pragma once

#include "App.h"
#include "ArtNet.h"
#include "DmxWorker.h"

#include <QMutex>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// What App keeps for its DMX engine. Apart from the marked members, only the
// DMX thread touches it.
struct App::DmxThreadState
{
    // Art-Net output, created on the DMX thread when it starts.
    std::unique_ptr<ArtNetOutput> artNet;

    // The long-lived threads the tick wakes: the two computing workers and
    // the two senders. A worker that missed its deadline was asked to stop
    // and stays here, neither woken nor waited for, until it has ended; the
    // next tick then puts a new one in its place.
    std::unique_ptr<DmxWorker> generatorWorker;
    std::unique_ptr<DmxWorker> liveWorker;
    std::unique_ptr<DmxWorker> interfaceSender;
    std::unique_ptr<DmxWorker> stagescopeSender;

    // The last interface repeat, ms on the monotonic clock.
    qint64 lastRepeat = 0;
    bool repeated = false;
    quint8 monitorCopy[kMaxChannels] = {};
    // The frame the interface sender reads; refilled only while that sender
    // is idle, so it stays whole while it is sent.
    quint8 interfaceFrame[kMaxChannels] = {};

    // The workers' jobs; empty means the real computation. Tests put their
    // own in place while they hold the DMX mutex.
    std::function<void()> generatorJob;
    std::function<void()> liveJob;

    // Set and cleared by the hand-over job itself.
    std::atomic<bool> interfacesBusy {false};

    // Built on the GUI thread, swapped in under its own small lock (never the
    // DMX mutex, which a patch change holding the patch lock must not wait
    // for) and read by the tick.
    mutable QMutex artNetLock;
    std::shared_ptr<const ArtNet::Routes> artNetRoutes = std::make_shared<ArtNet::Routes>();

    // The copy of the output the screens read (any thread), renewed by the
    // tick after each merge under its own small lock, so a screen never
    // waits for a tick.
    mutable QMutex outputCopyLock;
    quint8 outputCopy[kMaxChannels] = {};

    // The tick's schedule: App's destructor sets stop and wakes the DMX
    // thread between two ticks, then waits until the thread says it is done.
    std::mutex scheduleMutex;
    std::condition_variable scheduleWake;
    bool stop = false;
    bool stopped = false;
};
