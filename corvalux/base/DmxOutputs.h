#pragma once

#include <QtGlobal>

#include <atomic>

// What the owners of the source layers and the screens ask of the DMX
// engine: the routing switches, marking the outputs due, the universe count
// and the output as the last due tick left it. The switches and the
// universe count are read by the tick without a lock.
class DmxOutputs
{
public:
    virtual ~DmxOutputs() = default;

    // The routing switches, by stream index (faders 0, fixtures editor 1,
    // groups 2, generator 3, live engine 4): written on the GUI thread, read
    // by the tick, the workers and the visualiser sender.
    virtual std::atomic<bool> *showBeamsFlags() = 0;
    virtual std::atomic<bool> *stream3DFlags() = 0;
    virtual std::atomic<bool> *streamDMXFlags() = 0;

    // The next tick merges the output anew (DMX) or sends the visualiser
    // every universe (3D). Any thread.
    virtual void updateDmxOutput() = 0;
    virtual void updateStagescopeOutput() = 0;
    // Whether each due merge reports the channels it changed.
    virtual void showDmxOutput(bool value) = 0;

    virtual quint8 nbUniverses() const = 0;
    // count channels of the output from from on, as the last due tick left
    // it; any thread, never waits for a tick.
    virtual void readDmxOutput(quint8 *out, int from, int count) const = 0;

    // The patch changed: the universe count and the node map follow. GUI
    // thread; callable with the patch lock held.
    virtual void updateNbUniverses() = 0;
    virtual void buildArtNetMap() = 0;
};
