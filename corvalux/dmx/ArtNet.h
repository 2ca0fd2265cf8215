#pragma once

#include "DmxTypes.h"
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
// Nodes keep or drop a universe they have not heard from for a few seconds
// (4 s at most); one that restarts stays dark until it hears again. A
// universe that stands still is therefore sent again every second.
inline constexpr qint64 kRefreshMs = 1000;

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
    // 10 x 512-byte output. Bad addresses and send errors are skipped. nowMs
    // is the time on the monotonic clock, kept as each universe's last send.
    void send(const quint8 *output, const ArtNet::Routes &routes, qint64 nowMs);
    // Sends again, to every node of the routes that has it, each universe
    // that went out before and not for kRefreshMs (counted to the tick that
    // falls due then, which may come up to half a tick early).
    void refresh(const quint8 *output, const ArtNet::Routes &routes, qint64 nowMs, int tickMs);

    // Logs what nodes sent back; nothing asks for it.
    void readDatagrams();

private:
    void sendUniverse(const quint8 *output, const QHostAddress &address, quint8 universe);

    QUdpSocket *m_socket;
    quint16 m_port;
    quint8 m_packet[ArtNet::kPacketSize];
    // The last send of each universe (index universe - 1); unset until its
    // first send.
    qint64 m_lastSent[kMaxUniverses] = {};
    bool m_sent[kMaxUniverses] = {};
};
