/*
 * Runs a UDP socket on its own thread. The owner's calls become tasks in a mutex-guarded queue,
 * which the worker runs in order when a queued runTasks call wakes it, and runOnSocketThread
 * blocks until its own task has run. Received datagrams pass the sender filter and are queued
 * under m_lock within count and byte limits. One queued notice per batch reaches the owner's
 * thread, where takeReceived empties the queue and logs any drops.
 */
#include "LinkSocket.h"

#include "ThreadJoin.h"

#include <QMutexLocker>
#include <QThread>
#include <QUdpSocket>
#include <QVariant>
#include <QtDebug>

// The socket's parent on the socket's thread. Woken by name, so that the
// wake-up carries nothing but the call: the tasks travel in LinkSocket's
// own queue.
class LinkSocketWorker : public QObject
{
    Q_OBJECT
public:
    explicit LinkSocketWorker(LinkSocket *owner)
        : m_owner(owner)
    {
    }

public slots:
    void runTasks() { m_owner->runTasks(); }

private:
    LinkSocket *const m_owner;
};

LinkSocket::LinkSocket(QObject *parent, int maxWaiting, qsizetype maxWaitingBytes)
    : QObject(parent)
    , m_maxWaiting(maxWaiting)
    , m_maxWaitingBytes(maxWaitingBytes)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("LinkSocket"));
    m_worker = new LinkSocketWorker(this);
    // The worker is created without a parent, which moveToThread requires.
    m_worker->moveToThread(m_thread);
    // What the socket's thread tells, told again on the owner's thread. Queued
    // to this object, which lives there: a notice still on its way goes with
    // it.
    QObject::connect(
        this, &LinkSocket::socketThreadReceived, this, &LinkSocket::received, Qt::QueuedConnection);
    QObject::connect(this, &LinkSocket::socketThreadError, this, &LinkSocket::errorOccurred,
        Qt::QueuedConnection);
    QObject::connect(this, &LinkSocket::socketThreadWriteFailed, this, &LinkSocket::writeFailed,
        Qt::QueuedConnection);
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // A direct connection, so this runs on the socket thread as it finishes.
    QObject::connect(
        m_thread, &QThread::finished, m_worker, [this] { ThreadJoin::leaving(this); },
        Qt::DirectConnection);
    m_thread->start();
}

LinkSocket::~LinkSocket()
{
    // The socket is closed before quit because close waits on a task, and once the thread has
    // stopped nothing would run that task.
    close();
    m_thread->quit();
    m_thread->wait();
    ThreadJoin::joined(this);
    ThreadJoin::deleteJoined(m_thread);
}

// The task is numbered under the same lock as the queue push, so numbers follow queue order.
quint64 LinkSocket::post(std::function<void()> task)
{
    quint64 number = 0;
    {
        std::lock_guard<std::mutex> locker(m_tasksLock);
        m_tasks.push_back(std::move(task));
        number = ++m_tasksPosted;
    }
    QMetaObject::invokeMethod(m_worker, "runTasks", Qt::QueuedConnection);
    return number;
}

void LinkSocket::runOnSocketThread(std::function<void()> task)
{
    const quint64 number = post(std::move(task));
    std::unique_lock<std::mutex> locker(m_tasksLock);
    // Tasks run in order, so once m_tasksRun reaches this number the task and every task before it
    // are done. This must not be called from the socket thread, since nothing else there would run
    // the task.
    m_taskDone.wait(locker, [&] { return m_tasksRun >= number; });
}

void LinkSocket::runTasks()
{
    // Every wake-up runs what waits, so a later one may find nothing.
    std::unique_lock<std::mutex> locker(m_tasksLock);
    while (!m_tasks.empty()) {
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        // The lock is released around the task so that posting from other threads, or from the
        // task itself, cannot deadlock.
        locker.unlock();
        task();
        locker.lock();
        ++m_tasksRun;
        m_taskDone.notify_all();
    }
}

bool LinkSocket::bind(const QHostAddress &address, quint16 port, SenderFilter accept)
{
    // Any previous socket is deleted first. The captures by reference hold up because
    // runOnSocketThread waits for the task to finish.
    close();
    bool bound = false;
    quint16 localPort = 0;
    runOnSocketThread([&] {
        m_accept = std::move(accept);
        // The socket is parented to the worker, so it lives and is deleted on the socket thread.
        m_socket = new QUdpSocket(m_worker);
        QObject::connect(m_socket, &QUdpSocket::readyRead, m_worker, [this] { readPending(); });
        QObject::connect(m_socket, &QAbstractSocket::errorOccurred, m_worker,
            [this](QAbstractSocket::SocketError error) {
                emit socketThreadError(error, QPrivateSignal());
            });
        bound = m_socket->bind(address, port);
        if (bound) {
            m_socket->setSocketOption(
                QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(kReceiveBufferBytes));
            localPort = m_socket->localPort();
        }
    });
    // Set even when bind fails, so a later close still deletes the socket object.
    m_hasSocket = true;
    m_bound = bound;
    m_localPort = localPort;
    return bound;
}

int LinkSocket::receiveBufferSize()
{
    // Stays 0 when there is no bound socket.
    int bytes = 0;
    runOnSocketThread([&] {
        if (m_socket && m_socket->state() == QAbstractSocket::BoundState)
            bytes = m_socket->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt();
    });
    return bytes;
}

void LinkSocket::setReceiveBufferSize(int bytes)
{
    runOnSocketThread([&] {
        if (m_socket && m_socket->state() == QAbstractSocket::BoundState)
            m_socket->setSocketOption(
                QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(bytes));
    });
}

void LinkSocket::close()
{
    if (!m_hasSocket)
        return;
    // Behind the writes handed over before, which leave first.
    runOnSocketThread([this] {
        delete m_socket;
        m_socket = nullptr;
        m_accept = nullptr;
    });
    m_hasSocket = false;
    m_bound = false;
    m_localPort = 0;
    // What waited is moot now; what was dropped is still told.
    takeReceived();
}

void LinkSocket::writeDatagram(
    const QByteArray &data, const QHostAddress &to, quint16 port, AfterWrite afterWrite)
{
    // Data, address and port are captured by value for the other thread. afterWrite runs even when
    // there is no socket or the write fails.
    post([this, data, to, port, afterWrite = std::move(afterWrite)] {
        if (m_socket && m_socket->writeDatagram(data, to, port) < 0)
            emit socketThreadWriteFailed(m_socket->errorString(), QPrivateSignal());
        if (afterWrite)
            afterWrite();
    });
}

void LinkSocket::readPending()
{
    int read = 0;
    while (m_socket && m_socket->hasPendingDatagrams()) {
        // Filtered-out datagrams count towards kMaxReadAtOnce as well, since read is incremented
        // before the filter.
        if (read == kMaxReadAtOnce) {
            // The rest after what was handed to this thread meanwhile.
            QMetaObject::invokeMethod(
                m_worker, [this] { readPending(); }, Qt::QueuedConnection);
            return;
        }
        ++read;
        QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (m_accept && !m_accept(datagram.senderAddress()))
            continue;
        bool notify = false;
        {
            QMutexLocker locker(&m_lock);
            const qsizetype size = datagram.data().size();
            // With a byte limit of 1000, 900 bytes waiting and a 200-byte datagram, the datagram
            // is dropped and counted in both m_dropped and m_droppedPastBytes.
            const bool pastBytes = m_waitingBytes + size > m_maxWaitingBytes;
            if (m_waiting.size() >= m_maxWaiting || pastBytes) {
                ++m_dropped;
                if (pastBytes)
                    ++m_droppedPastBytes;
                continue;
            }
            m_waitingBytes += size;
            // Moved, not copied (as enqueue would): the datagram's bytes are
            // the owner's alone from here on.
            m_waiting.append(std::move(datagram));
            // Only the first datagram since the last takeReceived emits a notice, and takeReceived
            // clears m_noticePending again.
            notify = !m_noticePending;
            m_noticePending = true;
        }
        // At the first datagram, not after the loop, which a steady stream
        // keeps going.
        if (notify)
            emit socketThreadReceived(QPrivateSignal());
    }
}

void LinkSocket::logDropped(qint64 dropped, qint64 droppedPastBytes) const
{
    // m_dropped includes drops past the byte limit, so the difference is the drops due to the
    // count limit alone. For 5 dropped of which 2 were past bytes, it reports 3 and 2.
    if (dropped > droppedPastBytes)
        qWarning().noquote() << "LinkSocket :" << dropped - droppedPastBytes
                             << "datagram(s) dropped: more than" << m_maxWaiting
                             << "were waiting to be handled";
    if (droppedPastBytes > 0)
        qWarning().noquote() << "LinkSocket :" << droppedPastBytes
                             << "datagram(s) dropped: more than" << m_maxWaitingBytes
                             << "bytes were waiting to be handled";
}

QList<QNetworkDatagram> LinkSocket::takeReceived()
{
    QList<QNetworkDatagram> taken;
    qint64 dropped = 0;
    qint64 droppedPastBytes = 0;
    {
        QMutexLocker locker(&m_lock);
        taken = std::move(m_waiting);
        // The list is cleared after the move so it is left empty in a defined state.
        m_waiting.clear();
        m_waitingBytes = 0;
        m_noticePending = false;
        // Each swap takes a count and leaves zero in its place.
        std::swap(dropped, m_dropped);
        std::swap(droppedPastBytes, m_droppedPastBytes);
    }
    // Logged outside the lock.
    logDropped(dropped, droppedPastBytes);
    return taken;
}

qsizetype LinkSocket::waiting() const
{
    QMutexLocker locker(&m_lock);
    return m_waiting.size();
}

qint64 LinkSocket::dropped() const
{
    QMutexLocker locker(&m_lock);
    return m_dropped;
}

#include "LinkSocket.moc"
