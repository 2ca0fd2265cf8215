/*
 * Plays a network DMX interface over UDP for the hardware tests. The constructor starts a private
 * thread. Blocking until it is done, it creates on that thread the listening socket and a second
 * socket bound to 127.0.0.2. Every incoming datagram reaches handle on that thread, which records
 * it and may answer according to the current settings. The setters and record getters in this file
 * run on the test's thread, so each of them and handle lock m_mutex around the shared state. The
 * destructor deletes both sockets on their thread before stopping it.
 */
#include "SimulatedNetworkInterface.h"

#include "DmxScrambler.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <utility>

SimulatedNetworkInterface::SimulatedNetworkInterface(const QHostAddress &listenAddress)
{
    // Default: one reply from the interface's own socket; setProbeReplies replaces the whole list.
    m_probeReplies = {Reply {"0|4|0|", false}};
    m_thread.setObjectName("SimulatedNetworkInterface");
    // The thread is started first so the queued call below has an event loop to run on.
    m_thread.start();
    // The sockets are made on the interface's own thread, which owns them.
    auto *context = new QObject;
    // A throwaway object living on m_thread makes invokeMethod run the lambda there; the lambda
    // deletes it once the sockets are made.
    context->moveToThread(&m_thread);
    // The blocking connection keeps the constructor waiting until the socket is bound and m_port
    // is set, so port() is valid as soon as the object exists.
    QMetaObject::invokeMethod(
        context,
        [this, context, listenAddress] {
            m_socket = new QUdpSocket;
            // Port 0 lets the system pick a free port, which the next line reads back.
            m_socket->bind(listenAddress, 0);
            m_port = m_socket->localPort();
            // With m_socket as context the handler runs on m_thread; it drains every pending
            // datagram, since one readyRead can stand for several.
            QObject::connect(m_socket, &QUdpSocket::readyRead, m_socket, [this] {
                while (m_socket->hasPendingDatagrams()) {
                    const QNetworkDatagram datagram = m_socket->receiveDatagram();
                    handle(
                        datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
                }
            });
            m_other = new QUdpSocket;
            m_other->bind(QHostAddress("127.0.0.2"), 0);
            delete context;
        },
        Qt::BlockingQueuedConnection);
}

SimulatedNetworkInterface::~SimulatedNetworkInterface()
{
    // Same pattern as the constructor: the sockets are deleted on the thread that owns them, and
    // acknowledgement timers using m_socket as context go with it.
    auto *context = new QObject;
    context->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        context,
        [this, context] {
            delete m_socket;
            delete m_other;
            m_socket = nullptr;
            m_other = nullptr;
            delete context;
        },
        Qt::BlockingQueuedConnection);
    // quit then wait, so the thread has finished before the QThread member is destroyed.
    m_thread.quit();
    m_thread.wait();
}

void SimulatedNetworkInterface::handle(
    const QByteArray &data, const QHostAddress &sender, quint16 senderPort)
{
    // Every answer goes back to the exact address and port the datagram came from.
    const auto reply = [&](QUdpSocket *from, const QByteArray &bytes) {
        from->writeDatagram(bytes, sender, senderPort);
    };
    // The lock covers the whole dispatch, writes included, so settings cannot change halfway
    // through one datagram.
    QMutexLocker lock(&m_mutex);
    if (data.startsWith("0|CORVALUX|")) {
        // A probe is recorded even when m_probeReplies is empty and nothing answers.
        m_probes << data;
        for (const Reply &r : std::as_const(m_probeReplies))
            reply(r.fromOtherHost ? m_other : m_socket, r.data);
    } else if (data.startsWith("1|")) {
        constexpr int kChannels = DmxScrambler::kChannels;
        DmxFrame frame;
        // For a 1026-byte datagram: header "1|", bytes 2..513 are universe 1 and bytes 514..1025
        // are universe 2; a shorter datagram yields shorter pieces.
        frame.size = int(data.size());
        frame.header = data.left(2);
        frame.universe1 = data.mid(2, kChannels);
        // rawUniverse2 keeps the second universe as received, before the copy in universe2 is
        // descrambled.
        frame.rawUniverse2 = data.mid(2 + kChannels, kChannels);
        frame.universe2 = frame.rawUniverse2;
        // Only complete 512-byte universes are descrambled; shorter ones are stored as they came.
        if (frame.universe1.size() == kChannels)
            DmxScrambler::descramble(
                reinterpret_cast<quint8 *>(frame.universe1.data()), DmxScrambler::Second);
        if (frame.universe2.size() == kChannels)
            DmxScrambler::descramble(
                reinterpret_cast<quint8 *>(frame.universe2.data()), DmxScrambler::Second);
        m_frames << frame;
    } else if (data == "8|ERASEDATA|") {
        // Only the exact text counts; anything longer falls through to unknown.
        ++m_erases;
    } else if (data == "9|") {
        ++m_firmwareRequests;
        // Scripted replies, when set, replace the version answer entirely.
        if (!m_firmwareReplies.isEmpty()) {
            for (const Reply &r : std::as_const(m_firmwareReplies))
                reply(r.fromOtherHost ? m_other : m_socket, r.data);
            return;
        }
        // "9|" followed by the version low byte first: the default 0x0102 gives "9|", 0x02, 0x01.
        QByteArray answer("9|");
        answer += char(m_firmware & 0xFF);
        answer += char(m_firmware >> 8);
        reply(m_socket, answer);
    } else if (data.startsWith("11|") || data.startsWith("12|")) {
        // "11|n|" or "12|n|" followed by the chunk's bytes.
        const int end = int(data.indexOf('|', 3));
        bool ok = false;
        // For "11|5|abc" the second '|' is at 4, so the number is "5"; "11||x" (end 3) or a
        // missing '|' (end -1) gives ok false.
        const int number = end > 3 ? data.mid(3, end - 3).toInt(&ok) : -1;
        if (!ok) {
            m_unknown << data;
            return;
        }
        // The command is the two-digit prefix, 11 or 12, and the data is everything after the
        // second '|'. The chunk is recorded whether or not it is acknowledged.
        m_chunks << Chunk {data.left(2).toInt(), number, data.mid(end + 1)};
        // With m_lastAcknowledged at 2, chunk 3 is recorded but gets no answer.
        if (!m_acknowledge || (m_lastAcknowledged >= 0 && number > m_lastAcknowledged))
            return;
        if (m_holdAcknowledgements) {
            // A held answer keeps its destination so it can be sent later from another call.
            m_held << HeldAnswer {data.left(end + 1), sender, senderPort};
            return;
        }
        if (m_acknowledgeDelay <= 0) {
            // The acknowledgement is the chunk's own prefix up to and including the second '|',
            // for example "11|5|".
            reply(m_socket, data.left(end + 1));
            return;
        }
        // The timer runs on m_thread because m_socket is its context; socket and answer are
        // captured by value because handle returns long before it fires.
        QTimer::singleShot(m_acknowledgeDelay, m_socket,
            [socket = m_socket, answer = data.left(end + 1), sender, senderPort] {
                socket->writeDatagram(answer, sender, senderPort);
            });
    } else {
        m_unknown << data;
    }
}

void SimulatedNetworkInterface::setProbeReplies(const QList<Reply> &replies)
{
    QMutexLocker lock(&m_mutex);
    m_probeReplies = replies;
}

void SimulatedNetworkInterface::setFirmwareVersion(quint16 version)
{
    QMutexLocker lock(&m_mutex);
    m_firmware = version;
}

void SimulatedNetworkInterface::setFirmwareReplies(const QList<Reply> &replies)
{
    QMutexLocker lock(&m_mutex);
    m_firmwareReplies = replies;
}

void SimulatedNetworkInterface::setLastAcknowledgedChunk(int number)
{
    QMutexLocker lock(&m_mutex);
    m_lastAcknowledged = number;
}

QByteArray SimulatedNetworkInterface::reassembled() const
{
    QMutexLocker lock(&m_mutex);
    QByteArray bytes;
    for (int i = 0; i < m_chunks.size(); ++i) {
        const Chunk &chunk = m_chunks.at(i);
        // Numbers must equal positions 0, 1, 2, …; a chunk after a command 12 also empties the
        // result. Numbers 0, 2 fail at i = 1.
        if (chunk.number != i || (i > 0 && m_chunks.at(i - 1).command == 12))
            return QByteArray();
        bytes += chunk.data;
    }
    return bytes;
}

void SimulatedNetworkInterface::setAcknowledgeDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_acknowledgeDelay = ms;
}

void SimulatedNetworkInterface::setHoldAcknowledgements(bool hold)
{
    QMutexLocker lock(&m_mutex);
    m_holdAcknowledgements = hold;
    // Setting hold, or releasing with nothing held, only changes the flag.
    if (hold || m_held.isEmpty())
        return;
    // They leave from the interface's own socket, on its thread.
    QMetaObject::invokeMethod(m_socket, [socket = m_socket, answers = std::exchange(m_held, {})] {
        for (const HeldAnswer &answer : answers)
            socket->writeDatagram(answer.data, answer.receiver, answer.port);
    });
}

int SimulatedNetworkInterface::heldAcknowledgements() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_held.size());
}

void SimulatedNetworkInterface::setAcknowledgeUploads(bool acknowledge)
{
    QMutexLocker lock(&m_mutex);
    m_acknowledge = acknowledge;
}

QList<QByteArray> SimulatedNetworkInterface::probes() const
{
    QMutexLocker lock(&m_mutex);
    return m_probes;
}

QList<SimulatedNetworkInterface::DmxFrame> SimulatedNetworkInterface::dmxFrames() const
{
    QMutexLocker lock(&m_mutex);
    return m_frames;
}

int SimulatedNetworkInterface::eraseCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_erases;
}

int SimulatedNetworkInterface::firmwareRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_firmwareRequests;
}

QList<SimulatedNetworkInterface::Chunk> SimulatedNetworkInterface::chunks() const
{
    QMutexLocker lock(&m_mutex);
    return m_chunks;
}

QList<QByteArray> SimulatedNetworkInterface::unknown() const
{
    QMutexLocker lock(&m_mutex);
    return m_unknown;
}

// Only the records are cleared; the reply settings and any held acknowledgements stay.
void SimulatedNetworkInterface::clearRecords()
{
    QMutexLocker lock(&m_mutex);
    m_probes.clear();
    m_frames.clear();
    m_erases = 0;
    m_firmwareRequests = 0;
    m_chunks.clear();
    m_unknown.clear();
}
