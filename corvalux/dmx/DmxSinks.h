#pragma once

#include "ArtNet.h"
#include "DmxOutputSink.h"
#include "DmxTypes.h"

#include <QMutex>

#include <functional>
#include <memory>
#include <vector>

class DmxWorker;

// The Art-Net nodes the fixtures name: each new output goes to every node
// for its universes, and a universe that stands still goes again each
// second. The socket belongs to the DMX thread.
class ArtNetSink : public DmxOutputSink
{
public:
    // port: where the nodes listen.
    explicit ArtNetSink(quint16 port = ArtNet::kPort);
    ~ArtNetSink() override;

    void threadStarted() override;
    void threadFinished() override;
    void patchChanged(const StableList<Fixture> &fixtures) override;
    void send(const quint8 *output, qint64 nowMs) override;
    void idle(const quint8 *output, qint64 nowMs) override;

    // A copy of the node map the sink sends to; any thread.
    ArtNetMap map() const;
    // Logs pending replies of the nodes; DMX thread only.
    void readDatagrams();

private:
    std::shared_ptr<const ArtNet::Routes> routes() const;
    // The routes now, and the pairs that left the map since the last call.
    std::shared_ptr<const ArtNet::Routes> takeRoutes(std::vector<ArtNet::Release> &releases);

    quint16 m_port;
    // Created on the DMX thread when it starts.
    std::unique_ptr<ArtNetOutput> m_output;
    // Built on the GUI thread, swapped in under its own small lock (never
    // the DMX mutex, which a patch change holding the patch lock must not
    // wait for) and read by the tick.
    mutable QMutex m_routesLock;
    std::shared_ptr<const ArtNet::Routes> m_routes = std::make_shared<ArtNet::Routes>();
    // The pairs that left the map and are not sent yet, one entry a pair.
    std::vector<ArtNet::Release> m_releases;
};

// The maker's interfaces: each new output, and the same output again every
// 500 ms, is handed to a sender thread of its own, which passes it on with
// handOver. A hand-over still under way makes the tick skip its own.
class InterfaceSink : public DmxOutputSink
{
public:
    explicit InterfaceSink(std::function<void(quint8 *frame)> handOver);
    ~InterfaceSink() override;

    void threadFinished() override;
    void send(const quint8 *output, qint64 nowMs) override;
    void idle(const quint8 *output, qint64 nowMs) override;

private:
    void startSender(const quint8 *output);

    std::function<void(quint8 *)> m_handOver;
    std::unique_ptr<DmxWorker> m_sender;
    // The frame the sender reads; refilled only while it is idle, so it
    // stays whole while it is handed over.
    quint8 m_frame[kMaxChannels] = {};
    // The last repeat, on the engine's clock.
    qint64 m_lastRepeat = 0;
    bool m_repeated = false;
};
