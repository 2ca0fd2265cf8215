#include "OutputBound.h"

#include <QSocketNotifier>
#include <QTcpSocket>
#include <QtDebug>

#include <algorithm>
#include <chrono>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#endif

namespace {
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

OutputTotal::OutputTotal()
{
    QObject::connect(&m_sweep, &QTimer::timeout, &m_sweep, [this] { sweep(); });
}

OutputTotal::~OutputTotal() = default;

void OutputTotal::add(OutputBound *output)
{
    m_outputs.push_back(output);
}

void OutputTotal::remove(OutputBound *output)
{
    m_outputs.erase(std::remove(m_outputs.begin(), m_outputs.end(), output), m_outputs.end());
    change(-output->m_counted, output->m_counted > 0, false);
}

void OutputTotal::change(qint64 delta, bool held, bool holding)
{
    m_waiting += delta;
    m_holding += int(holding) - int(held);
    // Half the bound drained ends the episode; a lower mark than the bound
    // keeps one episode from turning into a log line per answer.
    if (m_dropping && m_waiting <= m_dropBound / 2)
        m_dropping = false;
}

bool OutputTotal::admits(const OutputBound &output, qint64 size)
{
    const qint64 bound = output.m_limits.totalBytes;
    if (!m_dropping && m_waiting + size <= bound)
        return true;
    if (!m_dropping) {
        m_dropping = true;
        m_dropBound = bound;
        qWarning().noquote() << QStringLiteral(
            "%1 : what waits to be sent to all clients has reached the bound of %2 KiB: "
            "messages to the clients that hold the most are dropped, and clients that take "
            "nothing for %3 s are disconnected")
                                    .arg(output.m_logPrefix)
                                    .arg(bound / 1024)
                                    .arg(output.m_limits.graceMs / 1000.0);
        watch(output.m_limits.graceMs);
    }
    if (m_waiting + size <= bound)
        return true;
    // An even share of the bound for each client that holds something: a
    // client whose answers drain stays below it.
    return output.waiting() < bound / std::max(1, m_holding);
}

void OutputTotal::watch(int graceMs)
{
    if (!m_sweep.isActive())
        m_sweep.start(std::max(10, graceMs / 4));
}

void OutputTotal::sweep()
{
    const qint64 now = steadyMs();
    bool watched = false;
    // A copy: a cut client may be let go of while this runs.
    const std::vector<OutputBound *> outputs = m_outputs;
    for (OutputBound *output : outputs) {
        if (output->m_cut || output->waiting() == 0 || !(m_dropping || output->m_gone))
            continue;
        watched = true;
        output->lookAtSystemQueue(now);
        if (output->idleMs(now) < output->m_limits.graceMs)
            continue;
        // During an episode its log line says that such clients go.
        output->cut(
            output->m_gone ? QStringLiteral("has not read for %1 s, disconnected") : QString());
    }
    if (!watched && !m_dropping)
        m_sweep.stop();
}

OutputBound::OutputBound(
    QTcpSocket *socket, const QString &logPrefix, const Limits &limits, OutputTotal *total)
    : m_socket(socket)
    , m_logPrefix(logPrefix)
    , m_peer(
          socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort()))
    , m_limits(limits)
    , m_ownTotal(total ? nullptr : std::make_unique<OutputTotal>())
    , m_total(total ? total : m_ownTotal.get())
{
    m_total->add(this);
    m_grace.setSingleShot(true);
    m_grace.setInterval(limits.graceMs);
    QObject::connect(&m_grace, &QTimer::timeout, &m_grace, [this] { graceOver(); });
    QObject::connect(socket, &QAbstractSocket::stateChanged, &m_grace,
        [this](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::ClosingState)
                m_endRead = true;
            if (state != QAbstractSocket::ClosingState
                && state != QAbstractSocket::UnconnectedState)
                return;
            // Without a descriptor of its own, what waits cannot outlive the
            // socket's, which the toolkit has closed by now.
            if (m_ownWrites && m_ownDescriptor < 0 && m_writable) {
                m_writable.reset();
                if (waiting() > 0 && m_endRead)
                    qWarning().noquote()
                        << QStringLiteral("%1 : %2 closed its end: the %3 bytes that wait for it "
                                          "are dropped (no file handle to send them on)")
                               .arg(m_logPrefix, m_peer)
                               .arg(waiting());
                m_queue.clear();
                m_sent = 0;
                m_failed = true;
                account();
            }
        });
#ifdef Q_OS_UNIX
    const int descriptor = int(socket->socketDescriptor());
    if (descriptor < 0)
        return;
    m_ownDescriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    m_writable = std::make_unique<QSocketNotifier>(
        m_ownDescriptor >= 0 ? m_ownDescriptor : descriptor, QSocketNotifier::Write);
    m_writable->setEnabled(false);
    QObject::connect(m_writable.get(), &QSocketNotifier::activated, &m_grace, [this] { flush(); });
    m_ownWrites = true;
#else
    QObject::connect(socket, &QAbstractSocket::bytesWritten, &m_grace, [this] { account(); });
#endif
}

OutputBound::~OutputBound()
{
    m_total->remove(this);
    // The notifier goes before the descriptor it watches.
    m_writable.reset();
#ifdef Q_OS_UNIX
    if (m_ownDescriptor >= 0)
        ::close(m_ownDescriptor);
#endif
}

qint64 OutputBound::waiting() const
{
    return m_queue.size() - m_sent + (m_ownWrites ? 0 : m_socket->bytesToWrite());
}

int OutputBound::descriptor() const
{
    return m_ownDescriptor >= 0 ? m_ownDescriptor : int(m_socket->socketDescriptor());
}

bool OutputBound::canSend() const
{
    if (m_failed || m_cut)
        return false;
    return m_ownWrites ? descriptor() >= 0 : m_socket->state() == QAbstractSocket::ConnectedState;
}

bool OutputBound::write(const QByteArray &answer)
{
    if (!canSend())
        return false;
    const qint64 waits = waiting();
    // Half the bound drained is a client reading again; a lower mark than
    // the bound keeps one episode from turning into a log line per answer.
    if (m_dropping && waits <= m_limits.bytes / 2) {
        m_dropping = false;
        m_grace.stop();
    }
    if (m_dropping)
        return false;
    // A client that has read everything is served whatever the others hold.
    if (waits > 0) {
        if (waits + answer.size() > m_limits.bytes) {
            m_dropping = true;
            qWarning().noquote() << QStringLiteral(
                "%1 : %2 does not read: what waits to be sent to it has reached the bound of "
                "%3 KiB, further messages to it are dropped")
                                        .arg(m_logPrefix, m_peer)
                                        .arg(m_limits.bytes / 1024);
            m_grace.start();
            return false;
        }
        if (!m_total->admits(*this, answer.size()))
            return false;
    }
    if (!m_ownWrites) {
        m_socket->write(answer);
        account();
        return true;
    }
    m_queue.append(answer);
    flush();
    return !m_failed;
}

void OutputBound::flush()
{
#ifdef Q_OS_UNIX
    if (!m_ownWrites)
        return;
    const int descriptor = this->descriptor();
    while (m_sent < m_queue.size()) {
        if (descriptor < 0) {
            m_failed = true;
            break;
        }
        const ssize_t sent = ::send(descriptor, m_queue.constData() + m_sent,
            size_t(m_queue.size() - m_sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            m_sent += sent;
            m_idleSince = steadyMs();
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
            account();
            return;
        }
        // The peer has gone: nothing more can reach it. The socket stays
        // open for the toolkit to read what the client sent up to its end.
        m_failed = true;
        break;
    }
    m_queue.clear();
    m_sent = 0;
    if (m_writable)
        m_writable->setEnabled(false);
    account();
    if (m_gone)
        tellSettled();
#endif
}

void OutputBound::account()
{
    const qint64 now = waiting();
    if (now == m_counted)
        return;
    if (m_counted == 0)
        m_idleSince = steadyMs();
    m_total->change(now - m_counted, m_counted > 0, now > 0);
    m_counted = now;
}

void OutputBound::lookAtSystemQueue(qint64 now)
{
#if defined(Q_OS_LINUX) && defined(SIOCOUTQ)
    // The system may hold megabytes for the client: while it takes them,
    // nothing can be written here, yet the client reads.
    int queued = 0;
    const int descriptor = this->descriptor();
    if (descriptor < 0 || ::ioctl(descriptor, SIOCOUTQ, &queued) != 0)
        return;
    if (queued < m_systemQueued)
        m_idleSince = now;
    m_systemQueued = queued;
#else
    Q_UNUSED(now)
#endif
}

qint64 OutputBound::idleMs(qint64 now) const
{
    return waiting() > 0 ? now - m_idleSince : 0;
}

void OutputBound::clientGone()
{
    m_gone = true;
    if (waiting() == 0 || !canSend())
        return;
    // A client that closes its sending side may read a moment later: it has
    // the whole grace period from now.
    m_idleSince = steadyMs();
    m_total->watch(m_limits.graceMs);
}

void OutputBound::graceOver()
{
    if (waiting() <= m_limits.bytes / 2) {
        // It read while no answer was asked of it.
        m_dropping = false;
        return;
    }
    cut(QStringLiteral("has not read for %1 s, disconnected"));
}

void OutputBound::cut(const QString &why)
{
    if (m_cut)
        return;
    if (!why.isEmpty())
        qWarning().noquote() << QStringLiteral("%1 : %2 ")
                                    .arg(m_logPrefix, m_peer)
                                    .append(why.arg(m_limits.graceMs / 1000.0));
    m_cut = true;
    m_grace.stop();
    m_queue.clear();
    m_sent = 0;
    if (m_writable)
        m_writable->setEnabled(false);
    account();
    if (m_gone) {
        tellSettled();
        return;
    }
    // Later, from the event loop: the abort ends the client, and with it
    // this object, which may be inside its own timer's signal here.
    QTcpSocket *socket = m_socket;
    QMetaObject::invokeMethod(
        socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
}

void OutputBound::tellSettled()
{
    if (waiting() > 0 && canSend())
        return;
    // From the event loop: the owner may let go of this object.
    QMetaObject::invokeMethod(
        &m_grace,
        [this] {
            if (m_settled)
                m_settled();
        },
        Qt::QueuedConnection);
}
