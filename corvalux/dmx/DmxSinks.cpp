#include "DmxSinks.h"

#include "DmxEngineState.h"
#include "DmxMerge.h"
#include "DmxWorker.h"

#include <QMutexLocker>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
// The tick's period, which the Art-Net refresh counts to.
constexpr int kTickMs = 50;
// The interface hand-over repeats at this interval while nothing changes.
constexpr qint64 kRepeatMs = 500;
} // namespace

// ---- Art-Net ----

ArtNetSink::ArtNetSink(quint16 port)
    : m_port(port)
{
}

ArtNetSink::~ArtNetSink() = default;

void ArtNetSink::threadStarted()
{
    // The socket belongs to the thread that sends from it.
    m_output = std::make_unique<ArtNetOutput>(m_port);
}

void ArtNetSink::threadFinished()
{
    m_output.reset();
}

void ArtNetSink::patchChanged(const StableList<Fixture> &fixtures)
{
    auto routes = std::make_shared<const ArtNet::Routes>(fixtures);
    const int universeCount = DmxMerge::countUniverses(fixtures);
    QMutexLocker locker(&m_routesLock);
    // A node keeps the last levels it heard: what leaves the map is sent
    // once more by the DMX thread, which owns the socket. A pair that
    // leaves again before then is let go of everything it held.
    for (ArtNet::Release &release : ArtNet::releasedPairs(*m_routes, *routes, universeCount)) {
        auto same = std::find_if(m_releases.begin(), m_releases.end(), [&](const auto &r) {
            return r.text == release.text && r.universe == release.universe;
        });
        if (same == m_releases.end()) {
            m_releases.push_back(std::move(release));
        } else {
            same->channels |= release.channels;
            same->beyondCount = release.beyondCount;
        }
    }
    m_routes = std::move(routes);
}

std::shared_ptr<const ArtNet::Routes> ArtNetSink::routes() const
{
    QMutexLocker locker(&m_routesLock);
    return m_routes;
}

std::shared_ptr<const ArtNet::Routes> ArtNetSink::takeRoutes(std::vector<ArtNet::Release> &releases)
{
    QMutexLocker locker(&m_routesLock);
    releases.swap(m_releases);
    return m_routes;
}

ArtNetMap ArtNetSink::map() const
{
    return routes()->map;
}

void ArtNetSink::send(const quint8 *output, qint64 nowMs)
{
    if (!m_output)
        return;
    std::vector<ArtNet::Release> releases;
    const auto current = takeRoutes(releases);
    m_output->release(output, releases, *current);
    m_output->send(output, *current, nowMs);
}

void ArtNetSink::idle(const quint8 *output, qint64 nowMs)
{
    if (!m_output)
        return;
    std::vector<ArtNet::Release> releases;
    const auto current = takeRoutes(releases);
    m_output->release(output, releases, *current);
    m_output->refresh(output, *current, nowMs, kTickMs);
}

void ArtNetSink::readDatagrams()
{
    if (m_output)
        m_output->readDatagrams();
}

// ---- Interfaces ----

InterfaceSink::InterfaceSink(std::function<void(quint8 *)> handOver)
    : m_handOver(std::move(handOver))
{
}

InterfaceSink::~InterfaceSink()
{
    DmxThreads::retire(m_sender);
}

void InterfaceSink::threadFinished()
{
    DmxThreads::retire(m_sender);
}

void InterfaceSink::send(const quint8 *output, qint64 nowMs)
{
    Q_UNUSED(nowMs)
    startSender(output);
}

void InterfaceSink::idle(const quint8 *output, qint64 nowMs)
{
    if (!m_repeated || nowMs - m_lastRepeat > kRepeatMs) {
        m_repeated = true;
        m_lastRepeat = nowMs;
        startSender(output);
    }
}

void InterfaceSink::startSender(const quint8 *output)
{
    DmxWorker &sender = DmxThreads::readyWorker(m_sender, QStringLiteral("Interfaces"));
    // A sender still at work makes this tick skip its hand-over.
    if (sender.busy())
        return;
    std::memcpy(m_frame, output, sizeof(m_frame));
    quint8 *frame = m_frame;
    sender.post([this, frame] {
        if (m_handOver)
            m_handOver(frame);
    });
}
