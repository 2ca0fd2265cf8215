#include "OutputBound.h"

#include <QTcpSocket>
#include <QtDebug>

OutputBound::OutputBound(QTcpSocket *socket, const QString &logPrefix, const Limits &limits)
    : m_socket(socket)
    , m_logPrefix(logPrefix)
    , m_limits(limits)
{
    m_grace.setSingleShot(true);
    m_grace.setInterval(limits.graceMs);
    QObject::connect(&m_grace, &QTimer::timeout, &m_grace, [this] { graceOver(); });
}

qint64 OutputBound::waiting() const
{
    return m_socket->bytesToWrite();
}

bool OutputBound::write(const QByteArray &answer, qint64 othersWaiting)
{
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
        m_socket->write(answer);
        return true;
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
