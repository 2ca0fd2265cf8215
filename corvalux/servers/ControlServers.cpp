#include "ControlServers.h"

#include "PasswordHash.h"
#include "PeerEnd.h"
#include "WorkerThreads.h"

#include <QNetworkInterface>
#include <QTcpSocket>
#include <QThread>
#include <QtDebug>

namespace {
const QHostAddress kAbletonLinkGroup(QStringLiteral("224.76.78.75"));

QList<QTcpSocket *> socketsOf(const std::unordered_map<QTcpSocket *, PendingBytes> &buffers)
{
    QList<QTcpSocket *> sockets;
    sockets.reserve(qsizetype(buffers.size()));
    for (const auto &entry : buffers)
        sockets.append(entry.first);
    return sockets;
}
} // namespace

ControlServers::ControlServers(BoardControl *boards, const LightShowSource *lightShow)
    : m_boards(boards)
    , m_lightShow(lightShow)
    , m_extAppServer(
          QStringLiteral("App::extAppNewConnection"),
          [this](QTcpSocket *socket) { extAppNewConnection(socket); },
          [this] { return socketsOf(m_extAppBuffers); })
    , m_os2lServer(
          QStringLiteral("App::os2lNewConnection"),
          [this](QTcpSocket *socket) { os2lNewConnection(socket); },
          [this] { return socketsOf(m_os2lBuffers); })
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
    const QList<QTcpSocket *> sockets = m_clients.keys();
    for (QTcpSocket *socket : sockets) {
        QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        QObject::disconnect(socket, &QTcpSocket::disconnected, socket, nullptr);
        socket->abort();
        socket->deleteLater();
    }
    m_clients.clear();
    m_checkingLogin.clear();
    m_loginChecks->dropAll();
    m_os2lBuffers.clear();
    m_outputs.clear();
    m_extAppBuffers.clear();
    m_extAppServer.close();
    m_os2lServer.close();
}

const OutputBound *ControlServers::output(QTcpSocket *socket) const
{
    const auto found = m_outputs.find(socket);
    return found == m_outputs.end() ? nullptr : &found->second;
}

void ControlServers::addClient(QTcpSocket *socket, const QString &name,
    std::unordered_map<QTcpSocket *, PendingBytes> &buffers, PendingBytes pending,
    const QString &sendLog, void (ControlServers::*read)(QTcpSocket *))
{
    QObject::connect(
        socket, &QTcpSocket::readyRead, socket, [this, socket, read] { (this->*read)(socket); },
        Qt::DirectConnection);
    QObject::connect(
        socket, &QTcpSocket::disconnected, socket,
        [this, socket, &buffers] {
            m_clients.remove(socket);
            buffers.erase(socket);
            m_outputs.erase(socket);
            // Its login is not worked out once it has gone.
            if (m_checkingLogin.remove(socket))
                m_loginChecks->drop(socket);
            socket->deleteLater();
        },
        Qt::DirectConnection);
    m_clients.insert(socket, name);
    buffers.emplace(socket, std::move(pending));
    m_outputs.try_emplace(socket, socket, sendLog, m_outputLimits);
}

qint64 ControlServers::outputWaiting() const
{
    qint64 waiting = 0;
    for (const auto &[socket, output] : m_outputs)
        waiting += output.waiting();
    return waiting;
}

bool ControlServers::send(QTcpSocket *socket, const QByteArray &answer)
{
    const auto found = m_outputs.find(socket);
    if (found == m_outputs.end())
        return false;
    if (peerCannotRead(socket))
        return false;
    OutputBound &output = found->second;
    return output.write(answer, outputWaiting() - output.waiting());
}

int ControlServers::loginCheckThreads() const
{
    return m_loginChecks->count();
}

int ControlServers::loginChecksWaiting() const
{
    return m_loginChecks->waiting();
}
