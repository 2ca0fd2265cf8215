#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QNetworkDatagram>
#include <QObject>
#include <QQueue>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class QThread;
class QUdpSocket;
class LinkSocketWorker;

// The UDP socket of the visualiser link, at either end. A selection of a
// whole rig is one datagram per fixture, and the system may cap a receive
// buffer at a few hundred such datagrams (each is charged about a kilobyte,
// whatever its length), while the owner's thread can be held up for a
// third of a second by a software-drawn 3D frame. So the socket lives on a
// thread of its own, which takes the datagrams out of the system's buffer
// as they arrive and keeps them, in order and up to a bound, until the
// owner's thread takes them: the system's buffer is never the queue.
//
// Everything but the socket's own work is done from the thread that created
// the object (the owner's). Writes are handed to the socket's thread and
// leave in the order given; binding, the buffer size and closing wait for it.
class LinkSocket : public QObject
{
    Q_OBJECT
public:
    // The receive buffer asked for: room for a selection of every fixture
    // the universes can hold (5120 one-channel fixtures) with the frames of
    // every universe besides, for the moments the socket's thread itself is
    // not running. The system may grant less.
    static constexpr int kReceiveBufferBytes = 6 * 1024 * 1024;
    // What may wait for the owner: more than the largest selection with a
    // second of frames of every universe, and a bound on the memory that a
    // flood takes while the owner is held up or has stopped taking.
    static constexpr int kMaxWaiting = 16384;
    static constexpr qsizetype kMaxWaitingBytes = 16 * 1024 * 1024;
    // Datagrams taken from the system at one wake-up of the socket's
    // thread: a peer that never pauses would otherwise keep it reading, with
    // the writes and the close handed to it waiting behind.
    static constexpr int kMaxReadAtOnce = 256;

    // Run on the socket's thread: whether a datagram from this sender is
    // kept at all.
    using SenderFilter = std::function<bool(const QHostAddress &sender)>;
    // Run on the socket's thread once the datagram has been handed to the
    // system (or failed to be).
    using AfterWrite = std::function<void()>;

    explicit LinkSocket(QObject *parent = nullptr, int maxWaiting = kMaxWaiting,
        qsizetype maxWaitingBytes = kMaxWaitingBytes);
    ~LinkSocket() override;

    LinkSocket(const LinkSocket &) = delete;
    LinkSocket &operator=(const LinkSocket &) = delete;

    // Binds (default bind mode) and asks for kReceiveBufferBytes; only
    // datagrams whose sender passes `accept` are kept (all without one).
    bool bind(const QHostAddress &address, quint16 port, SenderFilter accept = {});
    bool isBound() const { return m_bound; }
    quint16 localPort() const { return m_localPort; }
    // What the system grants, in bytes; 0 while unbound.
    int receiveBufferSize();
    void setReceiveBufferSize(int bytes);
    // Stops receiving and sending, once the writes handed over before have
    // left; what waited for the owner is dropped, and drops not yet told are
    // logged.
    void close();

    // Queued behind the writes given before.
    void writeDatagram(
        const QByteArray &data, const QHostAddress &to, quint16 port, AfterWrite afterWrite = {});

    // Everything that waits, in arrival order; the drops since the last
    // take are logged, naming the bound that was passed.
    QList<QNetworkDatagram> takeReceived();
    qsizetype waiting() const;
    // Dropped past the bound since the last take.
    qint64 dropped() const;

signals:
    // On the owner's thread. Something waits to be taken (once until the
    // next take).
    void received();
    void errorOccurred(QAbstractSocket::SocketError error);
    void writeFailed(const QString &error);

    // The same, emitted on the socket's thread.
    void socketThreadReceived(QPrivateSignal);
    void socketThreadError(QAbstractSocket::SocketError error, QPrivateSignal);
    void socketThreadWriteFailed(const QString &error, QPrivateSignal);

private:
    friend class LinkSocketWorker;

    // On the socket's thread.
    void readPending();
    void runTasks();
    // Logs drops, by the bound they passed.
    void logDropped(qint64 dropped, qint64 droppedPastBytes) const;
    // Hands `task` to the socket's thread, behind those handed before; the
    // number it will have run once it is done.
    quint64 post(std::function<void()> task);
    // ... and waits for it.
    void runOnSocketThread(std::function<void()> task);

    QThread *m_thread = nullptr;
    // Lives on m_thread, parent of the socket.
    LinkSocketWorker *m_worker = nullptr;
    // Created, used and deleted on m_thread only.
    QUdpSocket *m_socket = nullptr;
    SenderFilter m_accept;
    const int m_maxWaiting;
    const qsizetype m_maxWaitingBytes;
    // The owner's view of the socket.
    bool m_hasSocket = false;
    bool m_bound = false;
    quint16 m_localPort = 0;

    // The work handed to the socket's thread. A lock and a queue of our own
    // rather than calls posted through the toolkit, whose ordering happens
    // out of the thread checker's sight.
    std::mutex m_tasksLock;
    std::condition_variable m_taskDone;
    std::deque<std::function<void()>> m_tasks;
    quint64 m_tasksPosted = 0;
    quint64 m_tasksRun = 0;

    // Shared by both threads.
    mutable QMutex m_lock;
    QQueue<QNetworkDatagram> m_waiting;
    qsizetype m_waitingBytes = 0;
    bool m_noticePending = false;
    // Dropped since the last take, in all and past the byte bound.
    qint64 m_dropped = 0;
    qint64 m_droppedPastBytes = 0;
};
