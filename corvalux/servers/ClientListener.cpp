#include "ClientListener.h"

#include "PeerEnd.h"

#include <QSocketNotifier>
#include <QTcpSocket>
#include <QtDebug>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// Clients taken at one wake-up: a crowd connecting at once does not hold
// the GUI thread; the rest come at the next.
constexpr int kAcceptedAtOnce = 64;
} // namespace

ClientListener::ClientListener(const QString &logName, Take take, Clients clients)
    : m_logName(logName)
    , m_take(std::move(take))
    , m_clients(std::move(clients))
{
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, &m_retry, [this] { updateAccepting(); });
#ifndef Q_OS_UNIX
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection())
            admit(client);
    });
    QObject::connect(&m_server, &QTcpServer::acceptError, &m_server,
        [this](QAbstractSocket::SocketError) { pauseAfterFailure(m_server.errorString()); });
#endif
}

ClientListener::~ClientListener()
{
    close();
}

bool ClientListener::listen(const QHostAddress &address, quint16 port)
{
    close();
    if (!m_server.listen(address, port))
        return false;
#ifdef Q_OS_UNIX
    // The toolkit's server spins on a failed accept (the socket stays
    // readable and the failure is taken for a passing one): the clients are
    // accepted here instead, where a failure can be waited out.
    m_server.pauseAccepting();
    m_notifier
        = std::make_unique<QSocketNotifier>(m_server.socketDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
        [this] { acceptPending(); });
#endif
    updateAccepting();
    return true;
}

void ClientListener::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    updateAccepting();
}

void ClientListener::updateAccepting()
{
    const bool accepting = !m_held && !m_retry.isActive();
    if (m_notifier)
        m_notifier->setEnabled(accepting);
    else if (m_server.isListening() && accepting)
        m_server.resumeAccepting();
    else if (m_server.isListening())
        m_server.pauseAccepting();
}

void ClientListener::close()
{
    m_retry.stop();
    m_notifier.reset();
    m_server.close();
    m_failing = false;
    m_full = false;
}

void ClientListener::acceptPending()
{
    for (int n = 0; n < kAcceptedAtOnce && m_notifier && m_notifier->isEnabled(); ++n) {
        if (!acceptOne())
            return;
    }
}

bool ClientListener::acceptOne()
{
#ifdef Q_OS_UNIX
    const int descriptor = ::accept4(
        int(m_server.socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (descriptor < 0) {
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED)
            return true;
        if (error != EAGAIN && error != EWOULDBLOCK)
            pauseAfterFailure(QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    auto *client = new QTcpSocket(&m_server);
    if (!client->setSocketDescriptor(descriptor)) {
        delete client;
        ::close(descriptor);
        return true;
    }
    m_failing = false;
    admit(client);
    return true;
#else
    return false;
#endif
}

int ClientListener::liveClients() const
{
    const QList<QTcpSocket *> clients = m_clients();
    return int(std::count_if(clients.cbegin(), clients.cend(),
        [](QTcpSocket *client) { return !peerHasClosed(client); }));
}

void ClientListener::admit(QTcpSocket *client)
{
    // Clients whose peer has closed are not counted, nor let go here: what
    // they sent still waits to be read, and the event loop reads it and then
    // sees them go, as it does below the bound. A crowd that sends and
    // closes at once holds at most the clients of a few wake-ups meanwhile.
    if (m_clients().size() >= m_limits.maxClients && liveClients() >= m_limits.maxClients) {
        if (!m_full) {
            qWarning().noquote() << QStringLiteral(
                "%1 : %2 clients are connected, the most it takes: new clients are refused")
                                        .arg(m_logName)
                                        .arg(m_limits.maxClients);
            m_full = true;
        }
        client->abort();
        delete client;
        return;
    }
    m_full = false;
    m_take(client);
}

void ClientListener::pauseAfterFailure(const QString &error)
{
    m_retry.start(m_limits.retryMs);
    updateAccepting();
    if (!m_failing) {
        qWarning().noquote() << QStringLiteral(
            "%1 : a new client could not be accepted (%2), accepting again in %3 ms")
                                    .arg(m_logName, error)
                                    .arg(m_limits.retryMs);
        m_failing = true;
    }
}
