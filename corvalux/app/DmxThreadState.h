#pragma once

#include "App.h"
#include "ArtNet.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// What App keeps for its DMX engine. Apart from the marked members, only the
// DMX thread touches it.
struct App::DmxThreadState
{
    // Art-Net output, created on the DMX thread when it starts.
    std::unique_ptr<ArtNetOutput> artNet;

    // Workers that missed their deadline and were asked to stop; kept until
    // they have ended, and not started again before.
    QHash<QString, QThread *> stalledWorkers;
    QThread *stagescopeSender = nullptr;
    QThread *interfaceSender = nullptr;
    qint64 lastRepeat = 0;
    quint8 monitorCopy[kMaxChannels] = {};
    // The frame the running interface sender reads; refilled only when the
    // previous sender has ended, so it stays whole while it is sent.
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
};
