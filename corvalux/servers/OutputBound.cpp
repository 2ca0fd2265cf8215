#include "OutputBound.h"

#include <QSocketNotifier>
#include <QTcpSocket>
#include <QtDebug>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#endif

OutputBound::OutputBound(QTcpSocket *socket, const QString &logPrefix, const Limits &limits)
    : m_socket(socket)
    , m_logPrefix(logPrefix)
    , m_limits(limits)
{
    m_grace.setSingleShot(true);
    m_grace.setInterval(limits.graceMs);
    QObject::connect(&m_grace, &QTimer::timeout, &m_grace, [this] { graceOver(); });
#ifdef Q_OS_UNIX
    if (socket->socketDescriptor() < 0)
        return;
    m_writable
        = std::make_unique<QSocketNotifier>(socket->socketDescriptor(), QSocketNotifier::Write);
    m_writable->setEnabled(false);
    QObject::connect(m_writable.get(), &QSocketNotifier::activated, &m_grace, [this] { flush(); });
    QObject::connect(socket, &QAbstractSocket::stateChanged, &m_grace,
        [this](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::ClosingState
                || state == QAbstractSocket::UnconnectedState)
                handToSocket();
        });
    m_ownWrites = true;
#endif
}

OutputBound::~OutputBound() = default;

qint64 OutputBound::waiting() const
{
    return m_queue.size() - m_sent + m_socket->bytesToWrite();
}

bool OutputBound::write(const QByteArray &answer, qint64 othersWaiting)
{
    if (m_failed)
        return false;
    const qint64 waits = waiting();
    // Half the bound drained is a client reading again; a lower mark than
    // the bound keeps one episode from turning into a log line per answer.
    // A client that has read everything is served whatever the others hold.
    if (m_dropping
        && (waits == 0
            || (waits <= m_limits.bytes / 2 && othersWaiting + waits <= m_limits.totalBytes / 2))) {
        m_dropping = false;
        m_grace.stop();
    }
    const qint64 after = waits + answer.size();
    if (!m_dropping
        && (waits == 0
            || (after <= m_limits.bytes && othersWaiting + after <= m_limits.totalBytes))) {
        if (!m_ownWrites) {
            m_socket->write(answer);
            return true;
        }
        m_queue.append(answer);
        flush();
        return !m_failed;
    }
    if (!m_dropping) {
        m_dropping = true;
        if (after <= m_limits.bytes)
            qWarning().noquote() << QStringLiteral(
                "%1 : what waits to be sent to all clients has reached the bound of %2 KiB, "
                "further messages to %3 are dropped")
                                        .arg(m_logPrefix)
                                        .arg(m_limits.totalBytes / 1024)
                                        .arg(peer());
        else
            qWarning().noquote() << QStringLiteral(
                "%1 : %2 does not read: what waits to be sent to it has reached the bound of "
                "%3 KiB, further messages to it are dropped")
                                        .arg(m_logPrefix, peer())
                                        .arg(m_limits.bytes / 1024);
        m_grace.start();
    }
    return false;
}

void OutputBound::flush()
{
#ifdef Q_OS_UNIX
    if (!m_ownWrites)
        return;
    const int descriptor = int(m_socket->socketDescriptor());
    while (m_sent < m_queue.size() && descriptor >= 0) {
        const ssize_t sent = ::send(descriptor, m_queue.constData() + m_sent,
            size_t(m_queue.size() - m_sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            m_sent += sent;
            // What went out is let go of before the queue doubles.
            if (m_sent < m_queue.size() && m_sent >= m_queue.size() / 2) {
                m_queue.remove(0, m_sent);
                m_sent = 0;
            }
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writable->setEnabled(true);
            return;
        }
        // The peer has gone: nothing more can reach it. The socket stays
        // open for the toolkit to read what the client sent up to its end.
        m_failed = true;
        break;
    }
    m_queue.clear();
    m_sent = 0;
    m_writable->setEnabled(false);
#endif
}

void OutputBound::handToSocket()
{
    if (!m_ownWrites)
        return;
    // The toolkit has read the client's end and closes the socket once
    // what it holds to write has gone: what waits here is handed to it, and
    // it writes from now on.
    m_ownWrites = false;
    m_writable->setEnabled(false);
    if (!m_failed && m_sent < m_queue.size() && m_socket->state() == QAbstractSocket::ClosingState)
        m_socket->write(m_queue.constData() + m_sent, m_queue.size() - m_sent);
    m_queue.clear();
    m_sent = 0;
}

void OutputBound::graceOver()
{
    if (waiting() <= m_limits.bytes / 2) {
        // It read while no answer was asked of it.
        m_dropping = false;
        return;
    }
    qWarning().noquote() << QStringLiteral("%1 : %2 has not read for %3 s, disconnected")
                                .arg(m_logPrefix, peer())
                                .arg(m_limits.graceMs / 1000.0);
    // Later, from the event loop: the disconnect ends the client, and with
    // it this object, which is still in its timer's signal here.
    QTcpSocket *socket = m_socket;
    QMetaObject::invokeMethod(
        socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
}

QString OutputBound::peer() const
{
    return m_socket->peerAddress().toString() + QLatin1Char(':')
        + QString::number(m_socket->peerPort());
}
