#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QThread>

class QUdpSocket;

// A network DMX interface of the maker on loopback, running on a thread of
// its own: it answers discovery probes, the firmware request and upload
// chunks, takes erase messages, and descrambles the DMX frames it receives.
// It listens on a loopback address (127.0.0.1 unless told another) at a free
// port (port()), which a test writes as INTERFACEPORT into its param.ini.
class SimulatedNetworkInterface
{
public:
    // One reply to a discovery probe. A reply "from another host" leaves
    // from 127.0.0.2, as a stranger on the network would answer.
    struct Reply
    {
        QByteArray data;
        bool fromOtherHost = false;
    };

    // A DMX frame as the interface understood it.
    struct DmxFrame
    {
        int size = 0; // bytes of the datagram
        QByteArray header; // its first two bytes
        QByteArray universe1; // descrambled, 512 bytes
        QByteArray universe2; // descrambled, 512 bytes
        QByteArray rawUniverse2; // as received
    };

    // An upload chunk (command 11, or 12 for the last one).
    struct Chunk
    {
        int command = 0;
        int number = -1;
        QByteArray data;
    };

    explicit SimulatedNetworkInterface(
        const QHostAddress &listenAddress = QHostAddress(QHostAddress::LocalHost));
    ~SimulatedNetworkInterface();

    SimulatedNetworkInterface(const SimulatedNetworkInterface &) = delete;
    SimulatedNetworkInterface &operator=(const SimulatedNetworkInterface &) = delete;

    quint16 port() const { return m_port; }
    static QHostAddress address() { return QHostAddress(QHostAddress::LocalHost); }

    // Replies to each probe, in order; by default one reply of an interface
    // of the default brand line ("0|4|0|"). Empty: the probe goes unanswered.
    void setProbeReplies(const QList<Reply> &replies);
    // Firmware version given back to "9|".
    void setFirmwareVersion(quint16 version);
    // Replies to "9|" in place of the version answer, as raw bytes; empty
    // (the default) gives the version answer.
    void setFirmwareReplies(const QList<Reply> &replies);
    // Whether upload chunks are acknowledged (they are by default).
    void setAcknowledgeUploads(bool acknowledge);
    // Acknowledges chunks up to this number only, as an interface that stops
    // answering; -1 (the default) for no limit.
    void setLastAcknowledgedChunk(int number);
    // Acknowledges each chunk this long after it came, as a slow interface.
    void setAcknowledgeDelay(int ms);
    // Holds the acknowledgements of the chunks that come from now on, as an
    // interface that takes its time, until they are let go (false): then
    // those held go out at once, in order, and later ones as set above.
    void setHoldAcknowledgements(bool hold);
    // Acknowledgements held and not yet let go.
    int heldAcknowledgements() const;

    QList<QByteArray> probes() const;
    QList<DmxFrame> dmxFrames() const;
    int eraseCount() const;
    int firmwareRequests() const;
    QList<Chunk> chunks() const;
    // The bytes of the chunks received, joined in their order; empty when
    // their numbers do not run 0, 1, 2, ... or a chunk follows the last one.
    QByteArray reassembled() const;
    // Datagrams the interface did not understand.
    QList<QByteArray> unknown() const;
    void clearRecords();

private:
    void handle(const QByteArray &data, const QHostAddress &sender, quint16 senderPort);

    QThread m_thread;
    QUdpSocket *m_socket = nullptr; // lives on m_thread
    QUdpSocket *m_other = nullptr; // bound to 127.0.0.2, lives on m_thread
    quint16 m_port = 0;

    mutable QMutex m_mutex;
    QList<Reply> m_probeReplies;
    quint16 m_firmware = 0x0102;
    bool m_acknowledge = true;
    int m_lastAcknowledged = -1;
    int m_acknowledgeDelay = 0;
    bool m_holdAcknowledgements = false;
    // Held acknowledgements, with where each goes.
    struct HeldAnswer
    {
        QByteArray data;
        QHostAddress receiver;
        quint16 port = 0;
    };
    QList<HeldAnswer> m_held;
    QList<Reply> m_firmwareReplies;
    QList<QByteArray> m_probes;
    QList<DmxFrame> m_frames;
    int m_erases = 0;
    int m_firmwareRequests = 0;
    QList<Chunk> m_chunks;
    QList<QByteArray> m_unknown;
};
