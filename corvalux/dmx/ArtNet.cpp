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
    for (const Fixture &fixture : fixtures) {
        if (fixture.artNetIp.isEmpty())
            continue;
        // A universe outside the output buffer has nothing to send.
        if (fixture.universe < 1 || fixture.universe > kMaxUniverses)
            continue;
        map[fixture.artNetIp].insert(quint8(fixture.universe));
    }
    return map;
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
    packet[14] = quint8(universe - 1);
}

Routes::Routes(const ArtNetMap &nodeMap)
    : map(nodeMap)
{
    nodes.reserve(std::size_t(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        Node node;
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

} // namespace ArtNet

ArtNetOutput::ArtNetOutput(quint16 port)
    : m_socket(new QUdpSocket)
    , m_port(port)
{
    ArtNet::fillHeader(m_packet, 1);
    std::memset(m_packet + ArtNet::kHeaderSize, 0, sizeof(m_packet) - ArtNet::kHeaderSize);
}

ArtNetOutput::~ArtNetOutput()
{
    delete m_socket;
}

void ArtNetOutput::sendUniverse(const quint8 *output, const QHostAddress &address, quint8 universe)
{
    m_packet[14] = quint8(universe - 1);
    std::memcpy(
        m_packet + ArtNet::kHeaderSize, output + (universe - 1) * kUniverseSize, kUniverseSize);
    m_socket->writeDatagram(
        reinterpret_cast<const char *>(m_packet), ArtNet::kPacketSize, address, m_port);
}

void ArtNetOutput::send(const quint8 *output, const ArtNet::Routes &routes, qint64 nowMs)
{
    for (const ArtNet::Routes::Node &node : routes.nodes) {
        if (node.address.isNull())
            continue;
        for (quint8 universe : node.universes) {
            sendUniverse(output, node.address, universe);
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
