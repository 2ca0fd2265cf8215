#pragma once

#include "StableList.h"

#include <QtGlobal>

class Fixture;

// Where the merged DMX output goes (Art-Net nodes, the maker's interfaces).
// Every call but patchChanged comes from the DMX thread.
class DmxOutputSink
{
public:
    virtual ~DmxOutputSink() = default;

    // The DMX thread starts and ends: what belongs to the thread that sends
    // (a socket, a sender thread) is made and let go here.
    virtual void threadStarted() { }
    virtual void threadFinished() { }

    // The patch changed; on the GUI thread, possibly with the patch lock
    // held: it takes neither that lock nor the DMX mutex.
    virtual void patchChanged(const StableList<Fixture> &fixtures) { Q_UNUSED(fixtures) }

    // The tick merged a new output (all 10 universes, under the DMX mutex);
    // nowMs is the engine's clock, in ms.
    virtual void send(const quint8 *output, qint64 nowMs) = 0;
    // The tick had nothing new: the output is the one sent last.
    virtual void idle(const quint8 *output, qint64 nowMs) = 0;
};
