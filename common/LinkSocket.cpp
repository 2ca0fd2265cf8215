#include "LinkSocket.h"

#include <QMutexLocker>
#include <QThread>
#include <QUdpSocket>
#include <QVariant>
#include <QtDebug>

LinkSocket::LinkSocket(QObject *parent, int maxWaiting)
    : QObject(parent)
    , m_maxWaiting(maxWaiting)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("LinkSocket"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

LinkSocket::~LinkSocket()
{
    close();
    runOnSocketThread([this] { delete m_worker; });
    m_worker = nullptr;
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void LinkSocket::runOnSocketThread(const std::function<void()> &work) const
{
    QMetaObject::invokeMethod(m_worker, work, Qt::BlockingQueuedConnection);
}

bool LinkSocket::bind(const QHostAddress &address, quint16 port, SenderFilter accept)
{
    close();
    bool bound = false;
    quint16 localPort = 0;
    runOnSocketThread([&] {
        m_accept = std::move(accept);
        m_socket = new QUdpSocket(m_worker);
        QObject::connect(m_socket, &QUdpSocket::readyRead, m_worker, [this] { readPending(); });
        QObject::connect(m_socket, &QAbstractSocket::errorOccurred, m_worker,
            [this](QAbstractSocket::SocketError error) {
                QMetaObject::invokeMethod(
                    this, [this, error] { emit errorOccurred(error); }, Qt::QueuedConnection);
            });
        bound = m_socket->bind(address, port);
        if (bound) {
            m_socket->setSocketOption(
                QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(kReceiveBufferBytes));
            localPort = m_socket->localPort();
        }
    });
    m_hasSocket = true;
    m_bound = bound;
    m_localPort = localPort;
    return bound;
}

int LinkSocket::receiveBufferSize() const
{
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
    QMutexLocker locker(&m_lock);
    m_waiting.clear();
    m_waitingBytes = 0;
    m_dropped = 0;
    m_noticePending = false;
}

void LinkSocket::writeDatagram(
    const QByteArray &data, const QHostAddress &to, quint16 port, AfterWrite afterWrite)
{
    QMetaObject::invokeMethod(
        m_worker,
        [this, data, to, port, afterWrite = std::move(afterWrite)] {
            if (m_socket && m_socket->writeDatagram(data, to, port) < 0) {
                const QString error = m_socket->errorString();
                QMetaObject::invokeMethod(
                    this, [this, error] { emit writeFailed(error); }, Qt::QueuedConnection);
            }
            if (afterWrite)
                afterWrite();
        },
        Qt::QueuedConnection);
}

void LinkSocket::readPending()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (m_accept && !m_accept(datagram.senderAddress()))
            continue;
        bool notify = false;
        {
            QMutexLocker locker(&m_lock);
            const qsizetype size = datagram.data().size();
            if (m_waiting.size() >= m_maxWaiting || m_waitingBytes + size > kMaxWaitingBytes) {
                ++m_dropped;
                continue;
            }
            m_waitingBytes += size;
            m_waiting.enqueue(std::move(datagram));
            notify = !m_noticePending;
            m_noticePending = true;
        }
        // At the first datagram, not after the loop, which a steady stream
        // keeps going. Posted to this object, which lives on the owner's
        // thread: the notice goes with it.
        if (notify)
            QMetaObject::invokeMethod(this, [this] { emit received(); }, Qt::QueuedConnection);
    }
}

QList<QNetworkDatagram> LinkSocket::takeReceived()
{
    QList<QNetworkDatagram> taken;
    qint64 dropped = 0;
    qsizetype bound = 0;
    {
        QMutexLocker locker(&m_lock);
        taken = std::move(m_waiting);
        m_waiting.clear();
        m_waitingBytes = 0;
        m_noticePending = false;
        dropped = m_dropped;
        m_dropped = 0;
        bound = m_maxWaiting;
    }
    if (dropped > 0)
        qWarning().noquote() << "LinkSocket :" << dropped
                             << "datagram(s) dropped: more than" << bound
                             << "were waiting to be handled";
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
