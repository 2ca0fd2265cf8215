/*
 * Turns the fixture patch into Art-Net routes and sends ArtDmx packets for them. servedChannels
 * marks, for each node address text and universe, the channels the fixtures take; buildMap keeps
 * only the universes, and Routes parses each address once and sorts its universes. ArtNetOutput
 * holds one packet buffer whose header is written once, so every send only rewrites the levels and
 * the universe byte. send records each universe's send time, which refresh reads to send still
 * universes again; releasedPairs and release send one last packet for pairs that left the map.
 */
#include "ArtNet.h"

#include "DmxTypes.h"
#include "FixtureTypes.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtDebug>

#include <algorithm>
#include <cstring>

namespace ArtNet {

ArtNetMap buildMap(const StableList<Fixture> &fixtures)
{
    ArtNetMap map;
    const ServedChannels served = servedChannels(fixtures);
    for (auto it = served.cbegin(); it != served.cend(); ++it)
        map[it.key().first].insert(it.key().second);
    return map;
}

ServedChannels servedChannels(const StableList<Fixture> &fixtures)
{
    ServedChannels served;
    for (const Fixture &fixture : fixtures) {
        if (fixture.artNetIp.isEmpty())
            continue;
        // A universe outside the output buffer has nothing to send.
        if (fixture.universe < 1 || fixture.universe > kMaxUniverses)
            continue;
        Channels &channels = served[{fixture.artNetIp, quint8(fixture.universe)}];
        // Position of the fixture within its universe: universe 2 with start 520 gives 520 - 512 =
        // 8, so a 6-channel mode marks bits 8 to 13.
        const int first = int(fixture.start) - (fixture.universe - 1) * kUniverseSize;
        const int count = fixture.mode ? int(fixture.mode->channels.size()) : 1;
        // A negative first is clamped to 0, and channels past 512 are cut off, so only the part
        // inside the universe is marked.
        for (int c = std::max(first, 0); c < std::min(first + count, kUniverseSize); ++c)
            channels.set(std::size_t(c));
    }
    return served;
}

std::vector<Release> releasedPairs(const Routes &before, const Routes &after, int universeCount)
{
    std::vector<Release> released;
    for (const Routes::Node &node : before.nodes) {
        // An address text that did not parse has nowhere to send a release.
        if (node.address.isNull())
            continue;
        for (quint8 universe : node.universes) {
            if (after.contains(node.text, universe))
                continue;
            Release release;
            release.text = node.text;
            release.address = node.address;
            release.universe = universe;
            // A Routes built from a map alone has no served channels, so the lookup yields an
            // all-clear set and nothing is zeroed.
            release.channels = before.served.value({node.text, universe});
            // With after using 3 universes, a released universe 5 is sent all at 0.
            release.beyondCount = universe > universeCount;
            released.push_back(std::move(release));
        }
    }
    return released;
}

void fillHeader(quint8 *packet, quint8 universe)
{
    static const quint8 header[kHeaderSize] = {'A', 'r', 't', '-', 'N', 'e', 't', 0, // ID
        0x00, 0x50, // OpDmx, low byte first
        0, 14, // protocol version
        0, // no sequencing
        0, // physical port
        0, // SubUni
        0, // Net
        2, 0}; // 512 channels, high byte first
    std::memcpy(packet, header, kHeaderSize);
    // The SubUni byte counts from 0, so universe 1 goes out as 0.
    packet[14] = quint8(universe - 1);
}

Routes::Routes(const ArtNetMap &nodeMap)
    : map(nodeMap)
{
    nodes.reserve(std::size_t(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        Node node;
        node.text = it.key();
        // Unparsable text gives a null address, which every sender skips.
        node.address = QHostAddress(it.key());
        // Only universes of the output buffer can be sent.
        for (quint8 universe : it.value()) {
            if (universe >= 1 && universe <= kMaxUniverses)
                node.universes.push_back(universe);
        }
        std::sort(node.universes.begin(), node.universes.end());
        nodes.push_back(std::move(node));
    }
}

Routes::Routes(const StableList<Fixture> &fixtures)
    : Routes(buildMap(fixtures))
{
    // Only this constructor fills served; the map constructor leaves it empty.
    served = servedChannels(fixtures);
}

} // namespace ArtNet

ArtNetOutput::ArtNetOutput(quint16 port)
    : m_socket(new QUdpSocket)
    , m_port(port)
{
    ArtNet::fillHeader(m_packet, 1);
    // Zeroes the levels so the buffer is fully defined before the first copy into it.
    std::memset(m_packet + ArtNet::kHeaderSize, 0, sizeof(m_packet) - ArtNet::kHeaderSize);
}

ArtNetOutput::~ArtNetOutput()
{
    delete m_socket;
}

void ArtNetOutput::sendUniverse(const quint8 *output, const QHostAddress &address, quint8 universe)
{
    std::memcpy(
        m_packet + ArtNet::kHeaderSize, output + (universe - 1) * kUniverseSize, kUniverseSize);
    sendPacket(address, universe);
}

void ArtNetOutput::sendPacket(const QHostAddress &address, quint8 universe)
{
    m_packet[14] = quint8(universe - 1);
    // The write result is not checked, so a failed send is simply dropped.
    m_socket->writeDatagram(
        reinterpret_cast<const char *>(m_packet), ArtNet::kPacketSize, address, m_port);
}

void ArtNetOutput::release(const quint8 *output, const std::vector<ArtNet::Release> &releases,
    const ArtNet::Routes &routes)
{
    for (const ArtNet::Release &release : releases) {
        // A pair that is back in the routes is sent by send or refresh instead.
        if (routes.contains(release.text, release.universe))
            continue;
        // The levels share the one packet buffer, which the next send overwrites.
        quint8 *levels = m_packet + ArtNet::kHeaderSize;
        if (release.beyondCount) {
            std::memset(levels, 0, kUniverseSize);
        } else {
            std::memcpy(levels, output + (release.universe - 1) * kUniverseSize, kUniverseSize);
            // Keeps the merged output but zeroes every channel the node's fixtures took.
            for (int c = 0; c < kUniverseSize; ++c) {
                if (release.channels.test(std::size_t(c)))
                    levels[c] = 0;
            }
        }
        sendPacket(release.address, release.universe);
    }
}

void ArtNetOutput::send(const quint8 *output, const ArtNet::Routes &routes, qint64 nowMs)
{
    for (const ArtNet::Routes::Node &node : routes.nodes) {
        if (node.address.isNull())
            continue;
        for (quint8 universe : node.universes) {
            sendUniverse(output, node.address, universe);
            // Only universes marked here are ever considered by refresh.
            m_sent[universe - 1] = true;
            m_lastSent[universe - 1] = nowMs;
        }
    }
}

void ArtNetOutput::refresh(
    const quint8 *output, const ArtNet::Routes &routes, qint64 nowMs, int tickMs)
{
    bool due[kMaxUniverses];
    bool any = false;
    for (int u = 0; u < kMaxUniverses; ++u) {
        // With tickMs 50 the threshold is 975 ms: after a send at 0, the tick at 950 is not due
        // but the one at 1000 is, even if that tick runs a little early.
        due[u] = m_sent[u] && nowMs - m_lastSent[u] >= ArtNet::kRefreshMs - tickMs / 2;
        any = any || due[u];
    }
    if (!any)
        return;
    for (const ArtNet::Routes::Node &node : routes.nodes) {
        if (node.address.isNull())
            continue;
        for (quint8 universe : node.universes) {
            if (due[universe - 1])
                sendUniverse(output, node.address, universe);
        }
    }
    // Times are stamped after the node loop, so a universe carried by several nodes goes to each
    // of them in the same tick.
    for (int u = 0; u < kMaxUniverses; ++u) {
        if (due[u])
            m_lastSent[u] = nowMs;
    }
}

void ArtNetOutput::readDatagrams()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        qDebug().noquote() << "App::artNetReadDatagrams :" << datagram.data().toHex(' ');
    }
}
