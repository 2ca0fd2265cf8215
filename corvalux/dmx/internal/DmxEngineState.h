#pragma once

#include "DmxEngine.h"
#include "DmxWorker.h"

#include <QMutex>
#include <QThreadStorage>

#include <condition_variable>
#include <memory>
#include <mutex>

class QUdpSocket;

// What the engine keeps between ticks. Apart from the marked members, only
// the DMX thread touches it.
struct DmxEngine::State
{
    // The long-lived threads the tick wakes: one per computed layer, and
    // the visualiser sender. A worker that missed its deadline was asked to
    // stop and stays here, neither woken nor waited for, until it has
    // ended; the next tick then puts a new one in its place.
    std::unique_ptr<DmxWorker> layerWorkers[DmxMerge::kLayers];
    std::unique_ptr<DmxWorker> stagescopeSender;

    quint8 monitorCopy[kMaxChannels] = {};

    // The copy of the output the screens read (any thread), renewed by the
    // tick after each merge under its own small lock, so a screen never
    // waits for a tick.
    mutable QMutex outputCopyLock;
    quint8 outputCopy[kMaxChannels] = {};

    // Set while a visualiser frame set is being sent.
    std::atomic<bool> stagescopeSending {false};
    // Each sender thread writes frames from a socket of its own, kept until
    // the thread ends.
    QThreadStorage<QUdpSocket *> stagescopeSenderSockets;

    // The schedule: stop() sets stop and wakes the DMX thread between two
    // ticks, then waits until the thread says it is done.
    std::mutex scheduleMutex;
    std::condition_variable scheduleWake;
    bool stop = false;
    bool stopped = false;
};

namespace DmxThreads {
// How long shutting down waits for a thread that was asked to stop.
inline constexpr int kShutdownWaitMs = 5000;

// Stops a worker and frees it once it has ended; one that does not end is
// left alone (freeing a running thread would abort the program).
void retire(std::unique_ptr<DmxWorker> &worker);

// The worker of the slot, ready for a job: one that ended after missing its
// deadline is freed and replaced; one still running past it is kept as it is
// (its post is refused).
DmxWorker &readyWorker(std::unique_ptr<DmxWorker> &slot, const QString &name);
} // namespace DmxThreads
