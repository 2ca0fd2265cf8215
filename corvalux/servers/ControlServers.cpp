#include "ControlServers.h"

#include "PasswordHash.h"
#include "WorkerThreads.h"

#include <QNetworkInterface>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QtDebug>

#include <algorithm>

namespace {
const QHostAddress kAbletonLinkGroup(QStringLiteral("224.76.78.75"));
const QString kExtAppLog = QStringLiteral("App::extAppNewConnection");
const QString kOs2lLog = QStringLiteral("App::os2lNewConnection");

// What the toolkit reads of one client ahead of the servers: past it the
// client's bytes wait in the system's buffers, and then the client waits.
constexpr qint64 kReadBuffer = 64 * 1024;
// A burst from one client is handled over many turns of the event loop:
// each turn handles at most a few milliseconds of the clients' messages,
// and a client at most this many at a time, so that the window, the other
// clients and their logins get their turn in between.
constexpr int kSliceMessages = 200;
constexpr qint64 kTurnNs = 4 * 1000 * 1000;

// Clients kept after going, for their logins and what waits for them: four
// for each client a server takes, so that a crowd of one-shot tools ("log
// in, tap, close") at once is served, while what they hold stays bounded.
constexpr int kKeptPerClient = 4;

int serverIndex(bool os2l)
{
    return os2l ? 1 : 0;
}
} // namespace

ControlServers::Client::Client(QTcpSocket *socket, bool os2l, const QString &name,
    PendingBytes pending, const QString &sendLog, const OutputBound::Limits &limits,
    OutputTotal *total)
    : socket(socket)
    , os2l(os2l)
    , name(name)
    , pending(std::move(pending))
    , output(socket, sendLog, limits, total)
{
}

ControlServers::ControlServers(BoardControl *boards, const LightShowSource *lightShow)
    : m_boards(boards)
    , m_lightShow(lightShow)
    , m_extAppServer(
          kExtAppLog, [this](QTcpSocket *socket) { extAppNewConnection(socket); },
          [this] { return connectedClients(false); })
    , m_os2lServer(
          kOs2lLog, [this](QTcpSocket *socket) { os2lNewConnection(socket); },
          [this] { return connectedClients(true); })
    , m_passwordCheck(&PasswordHash::verify)
{
    // A few at a time: a crowd of logins must not take every core from the
    // DMX thread.
    m_loginChecks = std::make_unique<WorkerThreads>(qBound(1, QThread::idealThreadCount() / 2, 4));
    QObject::connect(
        &m_abletonLinkSocket, &QUdpSocket::readyRead, &m_abletonLinkSocket,
        [this] { abletonLinkReadDatagrams(); }, Qt::DirectConnection);
}

ControlServers::~ControlServers()
{
    close();
    // A check under way hands its answer to m_loginAnswers, which goes
    // with this object: the checks end first.
    m_loginChecks.reset();
}

void ControlServers::setClientLimits(const ClientListener::Limits &limits)
{
    m_extAppServer.setLimits(limits);
    m_os2lServer.setLimits(limits);
}

void ControlServers::listen(const ControlServerPorts &ports)
{
    // The tempo link's port is shared with other listeners of the group. A
    // free port asked for (port 0) is one of its own: a shared bind could
    // be given a port another program listens on.
    const QUdpSocket::BindMode mode = ports.abletonLink == 0
        ? QUdpSocket::DontShareAddress
        : QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;
    if (!m_abletonLinkSocket.bind(QHostAddress::AnyIPv4, ports.abletonLink, mode))
        qDebug("App::App : Ableton Link UDP server bind error. Port already in use !");
    joinAbletonLinkGroup(ports.multicastLoopbackOnly);

    if (!m_extAppServer.listen(QHostAddress::Any, ports.extApp))
        qDebug("App::App : Ext. App. TCP server listen error. Port already in use !");

    if (!m_os2lServer.listen(QHostAddress::Any, ports.os2l))
        qDebug("App::App : OS2L TCP server listen error. Port already in use !");
}

void ControlServers::joinAbletonLinkGroup(bool loopbackOnly)
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        // A join sends membership reports onto the interface's network.
        if (loopbackOnly && !flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        m_abletonLinkSocket.joinMulticastGroup(kAbletonLinkGroup, interface);
    }
}

void ControlServers::close()
{
    m_abletonLinkSocket.close();
    // The clients go now. Their handlers edit the tables emptied here: they
    // are cut first, since a socket still open when its server is freed
    // (with this object, after these tables) closes then and tells of it.
    for (const auto &[socket, client] : m_records) {
        QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        QObject::disconnect(socket, &QTcpSocket::disconnected, socket, nullptr);
        socket->abort();
        socket->deleteLater();
    }
    m_clients.clear();
    m_loginChecks->dropAll();
    m_rotation.clear();
    m_queued[0] = m_queued[1] = 0;
    m_gone[0].clear();
    m_gone[1].clear();
    // Their outputs close their descriptors: every connection ends here.
    m_records.clear();
    m_extAppServer.close();
    m_os2lServer.close();
}

ControlServers::Client *ControlServers::find(QTcpSocket *socket)
{
    const auto found = m_records.find(socket);
    return found == m_records.end() ? nullptr : &found->second;
}

const ControlServers::Client *ControlServers::find(QTcpSocket *socket) const
{
    const auto found = m_records.find(socket);
    return found == m_records.end() ? nullptr : &found->second;
}

QList<QTcpSocket *> ControlServers::connectedClients(bool os2l) const
{
    QList<QTcpSocket *> sockets;
    for (const auto &[socket, client] : m_records) {
        if (client.os2l == os2l && client.connected)
            sockets.append(socket);
    }
    return sockets;
}

const OutputBound *ControlServers::output(QTcpSocket *socket) const
{
    const Client *client = find(socket);
    return client ? &client->output : nullptr;
}

void ControlServers::addClient(QTcpSocket *socket, bool os2l, const QString &name,
    PendingBytes pending, const QString &sendLog, void (ControlServers::*read)(QTcpSocket *))
{
    socket->setReadBufferSize(kReadBuffer);
    QObject::connect(
        socket, &QTcpSocket::readyRead, socket, [this, socket, read] { (this->*read)(socket); },
        Qt::DirectConnection);
    QObject::connect(
        socket, &QTcpSocket::disconnected, socket, [this, socket] { clientGone(socket); },
        Qt::DirectConnection);
    Client &client = m_records
                         .try_emplace(socket, socket, os2l, name, std::move(pending), sendLog,
                             m_outputLimits, &m_outputTotal)
                         .first->second;
    // Told from inside a write, perhaps: the client is settled from the
    // event loop.
    client.output.setOnSettled([this, socket] {
        QMetaObject::invokeMethod(
            &m_turns, [this, socket] { settle(socket); }, Qt::QueuedConnection);
    });
    m_clients.insert(socket, name);
}

void ControlServers::clientGone(QTcpSocket *socket)
{
    Client *client = find(socket);
    if (!client)
        return;
    m_clients.remove(socket);
    client->connected = false;
    // An abort ends the client at once, with whatever waited for it.
    if (!client->output.endRead()) {
        release(socket);
        return;
    }
    client->output.clientGone();
    if (client->checkingLogin)
        m_loginChecks->putBehind(socket);
    if (!settle(socket))
        keepGone(socket);
}

bool ControlServers::settle(QTcpSocket *socket)
{
    Client *client = find(socket);
    if (!client || client->connected)
        return false;
    if (client->output.isCut()) {
        release(socket);
        return true;
    }
    // What it sent before it went is handled as any client's; lines that
    // wait for its next data wait for good.
    if (client->pending.hasMessage() || client->socket->bytesAvailable() > 0)
        queueWork(*client);
    if (client->queued || client->checkingLogin
        || (client->output.waiting() > 0 && client->output.canSend()))
        return false;
    release(socket);
    return true;
}

void ControlServers::keepGone(QTcpSocket *socket)
{
    const bool os2l = find(socket)->os2l;
    std::deque<QTcpSocket *> &gone = m_gone[serverIndex(os2l)];
    gone.push_back(socket);
    const int bound = keptBound(os2l);
    while (gone.size() > size_t(bound)) {
        // The oldest that waits for its login or for its answers to be
        // taken; those whose messages are being handled are bounded as
        // clients whose messages wait (updateHolds).
        const auto oldest = std::find_if(
            gone.cbegin(), gone.cend(), [this](QTcpSocket *kept) { return !find(kept)->queued; });
        if (oldest == gone.cend())
            return;
        bool &full = m_goneFull[serverIndex(os2l)];
        if (!full) {
            qWarning().noquote() << QStringLiteral(
                "%1 : %2 clients that have gone are kept for their logins and what waits to be "
                "sent to them, the most it keeps: the oldest are let go")
                                        .arg(os2l ? kOs2lLog : kExtAppLog)
                                        .arg(bound);
            full = true;
        }
        release(*oldest);
    }
}

int ControlServers::keptBound(bool os2l) const
{
    return kKeptPerClient * (os2l ? m_os2lServer : m_extAppServer).limits().maxClients;
}

void ControlServers::release(QTcpSocket *socket)
{
    const auto found = m_records.find(socket);
    if (found == m_records.end())
        return;
    Client &client = found->second;
    const bool os2l = client.os2l;
    if (client.checkingLogin)
        m_loginChecks->drop(socket);
    if (client.queued) {
        m_rotation.erase(std::find(m_rotation.begin(), m_rotation.end(), socket));
        --m_queued[serverIndex(os2l)];
    }
    m_clients.remove(socket);
    QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
    QObject::disconnect(socket, &QTcpSocket::disconnected, socket, nullptr);
    socket->abort();
    // Its output closes its descriptor: the connection ends here.
    m_records.erase(found);
    socket->deleteLater();

    std::deque<QTcpSocket *> &gone = m_gone[serverIndex(os2l)];
    const auto kept = std::find(gone.begin(), gone.end(), socket);
    if (kept != gone.end()) {
        gone.erase(kept);
        if (gone.size() <= size_t(keptBound(os2l) / 2))
            m_goneFull[serverIndex(os2l)] = false;
    }
    updateHolds();
}

void ControlServers::arrived(QTcpSocket *socket)
{
    Client *client = find(socket);
    if (!client)
        return;
    // New bytes: lines that waited for the client's next data are read on.
    client->readingEnded = false;
    receive(*client);
    queueWork(*client);
}

void ControlServers::receive(Client &client)
{
    // Past the bound the bytes stay with the toolkit, which reads no more
    // than its own bound of them: the system's buffers fill, and the client
    // waits. Nothing it sent is dropped for being handled late.
    if (client.pending.pending() > client.pending.limit() || client.socket->bytesAvailable() <= 0)
        return;
    client.pending.append(client.socket->readAll());
    reportDropped(client);
}

void ControlServers::reportDropped(Client &client)
{
    if (!client.pending.takeDropped())
        return;
    if (client.os2l)
        qWarning("App::os2lReadData : more than 64 KiB without an object end, dropped");
    else
        qWarning("App::extAppReadData : Line too long, discarded");
}

void ControlServers::queueWork(Client &client)
{
    if (client.queued || client.checkingLogin || client.readingEnded)
        return;
    client.queued = true;
    m_rotation.push_back(client.socket);
    ++m_queued[serverIndex(client.os2l)];
    updateHolds();
    postTurn();
}

void ControlServers::postTurn()
{
    if (m_turnPosted)
        return;
    m_turnPosted = true;
    QMetaObject::invokeMethod(
        &m_turns,
        [this] {
            m_turnPosted = false;
            turn();
        },
        Qt::QueuedConnection);
}

void ControlServers::turn()
{
    QElapsedTimer turnTime;
    turnTime.start();
    // Each client waiting when the turn starts gets at most one slice.
    for (size_t n = m_rotation.size(); n > 0 && !m_rotation.empty(); --n) {
        QTcpSocket *socket = m_rotation.front();
        m_rotation.pop_front();
        Client *client = find(socket);
        client->queued = false;
        --m_queued[serverIndex(client->os2l)];
        const bool more = handleSlice(socket, turnTime);
        if ((client = find(socket))) {
            receive(*client);
            // The toolkit reads nothing more while its buffer is full: what
            // it holds is the client's next data.
            if (client->readingEnded && client->socket->bytesAvailable() >= kReadBuffer)
                client->readingEnded = false;
            if (more || client->pending.hasMessage())
                queueWork(*client);
            settle(socket);
        }
        if (turnTime.nsecsElapsed() >= kTurnNs)
            break;
    }
    if (!m_rotation.empty())
        postTurn();
    updateHolds();
}

bool ControlServers::handleSlice(QTcpSocket *socket, const QElapsedTimer &turnTime)
{
    for (int handled = 0;;) {
        // The client may go while a message is handled.
        Client *client = find(socket);
        if (!client || client->checkingLogin || client->readingEnded)
            return false;
        if (handled == kSliceMessages || (handled > 0 && turnTime.nsecsElapsed() >= kTurnNs))
            return true;
        QByteArray message;
        if (!client->pending.takeMessage(&message)) {
            reportDropped(*client);
            if (client->socket->bytesAvailable() <= 0)
                return false;
            receive(*client);
            continue;
        }
        ++handled;
        if (client->os2l)
            os2lHandleObject(message);
        else
            extAppHandleLine(*client, message);
    }
}

void ControlServers::updateHolds()
{
    m_extAppServer.setHeld(m_queued[0] >= m_extAppServer.limits().maxClients);
    m_os2lServer.setHeld(m_queued[1] >= m_os2lServer.limits().maxClients);
}

bool ControlServers::send(QTcpSocket *socket, const QByteArray &answer)
{
    Client *client = find(socket);
    return client && client->output.write(answer);
}

int ControlServers::loginCheckThreads() const
{
    return m_loginChecks->count();
}

int ControlServers::loginChecksWaiting() const
{
    return m_loginChecks->waiting();
}
