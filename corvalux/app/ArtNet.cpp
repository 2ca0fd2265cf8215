/*
 * Groups the fixtures' Art-Net node addresses into per-node universe sets, turns that map into
 * parsed routes, and sends ArtDmx packets from one reusable packet buffer. buildMap walks the
 * fixtures once, Routes parses each address text once and sorts its universes, and each
 * ArtNetOutput::send call walks the routes, sending one packet per node and universe. The header
 * in the buffer is written at construction; each packet then rewrites only the universe byte and
 * the 512 data bytes.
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
    for (const Fixture &fixture : fixtures) {
        if (fixture.artNetIp.isEmpty())
            continue;
        // A universe outside the output buffer has nothing to send.
        if (fixture.universe < 1 || fixture.universe > kMaxUniverses)
            continue;
        // QSet drops duplicates, so several fixtures on universe 2 of one node give a single
        // entry.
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
    // Byte 14 is the SubUni field, which counts from 0: universe 1 goes out as 0 and universe 3 as
    // 2.
    packet[14] = quint8(universe - 1);
}

Routes::Routes(const ArtNetMap &nodeMap)
    : map(nodeMap)
{
    nodes.reserve(std::size_t(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        Node node;
        node.address = QHostAddress(it.key());
        node.universes.assign(it.value().cbegin(), it.value().cend());
        // Sorted, so a node's packets go out in ascending universe order.
        std::sort(node.universes.begin(), node.universes.end());
        nodes.push_back(std::move(node));
    }
}

} // namespace ArtNet

ArtNetOutput::ArtNetOutput(quint16 port)
    : m_socket(new QUdpSocket)
    , m_port(port)
{
    // Universe 1 is only a placeholder: send overwrites byte 14 before each packet.
    ArtNet::fillHeader(m_packet, 1);
    std::memset(m_packet + ArtNet::kHeaderSize, 0, sizeof(m_packet) - ArtNet::kHeaderSize);
}

ArtNetOutput::~ArtNetOutput()
{
    delete m_socket;
}

void ArtNetOutput::send(const quint8 *output, const ArtNet::Routes &routes)
{
    for (const ArtNet::Routes::Node &node : routes.nodes) {
        // An address text that did not parse gives a null address, so that node gets no packets.
        if (node.address.isNull())
            continue;
        for (quint8 universe : node.universes) {
            m_packet[14] = quint8(universe - 1);
            // Universe 3 takes bytes 1024 to 1535 of the output, because (3 - 1) * 512 = 1024.
            std::memcpy(m_packet + ArtNet::kHeaderSize, output + (universe - 1) * kUniverseSize,
                kUniverseSize);
            m_socket->writeDatagram(reinterpret_cast<const char *>(m_packet), ArtNet::kPacketSize,
                node.address, m_port);
        }
    }
}

void ArtNetOutput::readDatagrams()
{
    // Drains every pending datagram, logging each one's bytes as hex separated by spaces.
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        qDebug().noquote() << "App::artNetReadDatagrams :" << datagram.data().toHex(' ');
    }
}
