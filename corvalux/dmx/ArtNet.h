#pragma once

#include "DmxTypes.h"
#include "StableList.h"

#include <QHash>
#include <QHostAddress>
#include <QPair>
#include <QSet>
#include <QString>

#include <bitset>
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

// The channels, within their universe, that the fixtures of each entry of
// the map take (one for a fixture without a mode), by node address text and
// universe.
using Channels = std::bitset<kUniverseSize>;
using ServedChannels = QHash<QPair<QString, quint8>, Channels>;
ServedChannels servedChannels(const StableList<Fixture> &fixtures);

// The ArtDmx header (protocol 14, no sequencing) for a universe from 1.
void fillHeader(quint8 *packet, quint8 universe);

// The map with its addresses parsed once, as the sender walks it every tick.
struct Routes
{
    struct Node
    {
        QString text; // as the fixtures give it
        QHostAddress address; // null when the text is not a host address
        std::vector<quint8> universes;
    };

    Routes() = default;
    explicit Routes(const ArtNetMap &map);
    // The patch's map, with the channels each node serves.
    explicit Routes(const StableList<Fixture> &fixtures);

    bool contains(const QString &text, quint8 universe) const
    {
        return map.value(text).contains(universe);
    }

    ArtNetMap map;
    std::vector<Node> nodes;
    ServedChannels served;
};

// A node and universe that left the map: sent once more, so that the node
// lets go of the fixtures it no longer serves.
struct Release
{
    QString text; // the node address as the fixtures gave it
    QHostAddress address;
    quint8 universe = 0;
    // What the node's fixtures took there before: sent at 0.
    Channels channels;
    // Beyond the universes the patch uses the output is not merged: the
    // whole universe is sent at 0.
    bool beyondCount = false;
};

// The pairs of before that after no longer has. universeCount: the
// universes the patch after uses.
std::vector<Release> releasedPairs(const Routes &before, const Routes &after, int universeCount);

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
    // Sends each pair that left the map once: that universe of the output
    // with the channels let go of at 0 (all of it beyond the universe
    // count). A pair back in the routes meanwhile is sent by them instead.
    void release(const quint8 *output, const std::vector<ArtNet::Release> &releases,
        const ArtNet::Routes &routes);

    // Logs what nodes sent back; nothing asks for it.
    void readDatagrams();

private:
    void sendUniverse(const quint8 *output, const QHostAddress &address, quint8 universe);
    void sendPacket(const QHostAddress &address, quint8 universe);

    QUdpSocket *m_socket;
    quint16 m_port;
    quint8 m_packet[ArtNet::kPacketSize];
    // The last send of each universe (index universe - 1); unset until its
    // first send.
    qint64 m_lastSent[kMaxUniverses] = {};
    bool m_sent[kMaxUniverses] = {};
};
