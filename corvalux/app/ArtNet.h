#pragma once

#include "StableList.h"

#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QString>

#include <vector>

class Fixture;
class QUdpSocket;

// The Art-Net nodes to send to: a node address, as the fixture's text gives
// it, to the universes (from 1) of the fixtures that carry it.
using ArtNetMap = QHash<QString, QSet<quint8>>;

namespace ArtNet {

inline constexpr quint16 kPort = 6454;
inline constexpr int kHeaderSize = 18;
inline constexpr int kPacketSize = kHeaderSize + 512;

// Every fixture, with or without a mode, whose node address is not empty and
// whose universe lies within 1..10.
ArtNetMap buildMap(const StableList<Fixture> &fixtures);

// The ArtDmx header (protocol 14, no sequencing) for a universe from 1.
void fillHeader(quint8 *packet, quint8 universe);

// The map with its addresses parsed once, as the sender walks it every tick.
struct Routes
{
    struct Node
    {
        QHostAddress address; // null when the text is not a host address
        std::vector<quint8> universes;
    };

    Routes() = default;
    explicit Routes(const ArtNetMap &map);

    ArtNetMap map;
    std::vector<Node> nodes;
};

} // namespace ArtNet

// Sends ArtDmx packets from one unbound UDP socket. Created, used and
// destroyed on the DMX thread, which owns the socket.
class ArtNetOutput
{
public:
    explicit ArtNetOutput(quint16 port = ArtNet::kPort);
    ~ArtNetOutput();

    ArtNetOutput(const ArtNetOutput &) = delete;
    ArtNetOutput &operator=(const ArtNetOutput &) = delete;

    // One packet per node and universe, each carrying that universe of the
    // 10 x 512-byte output. Bad addresses and send errors are skipped.
    void send(const quint8 *output, const ArtNet::Routes &routes);

    // Logs what nodes sent back; nothing asks for it.
    void readDatagrams();

private:
    QUdpSocket *m_socket;
    quint16 m_port;
    quint8 m_packet[ArtNet::kPacketSize];
};
