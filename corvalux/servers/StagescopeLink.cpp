#include "StagescopeLink.h"

#include "PeerMessages.h"

#include <QMutexLocker>
#include <QtDebug>

namespace {
// A v4-mapped sender becomes its IPv4 address, so a peer is one address
// whichever way the dual-stack socket reports it.
QHostAddress plainAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}
} // namespace

StagescopeLink::StagescopeLink(StagescopeLinkListener *listener)
    : m_listener(listener)
    , m_pacer([this](const QString &text, DatagramPacer::AfterWrite afterWrite) {
        writeOut(text, std::move(afterWrite));
    })
{
    QObject::connect(&m_socket, &LinkSocket::received, &m_socket, [this] { readDatagrams(); });
    QObject::connect(&m_socket, &LinkSocket::writeFailed, &m_socket, [](const QString &error) {
        qDebug().noquote() << "App::stagescopeSendOut : writeDatagram error -" << error;
    });
}

StagescopeLink::~StagescopeLink()
{
    close();
}

void StagescopeLink::listen(quint16 port)
{
    if (!m_socket.bind(QHostAddress::Any, port))
        qDebug("App::App : Stagescope UDP server bind error. Port already in use !");
}

void StagescopeLink::close()
{
    m_pacer.clear();
    m_socket.close();
}

void StagescopeLink::setPeer(const QNetworkDatagram &greeting, bool usesIds)
{
    QMutexLocker locker(&m_peerLock);
    // What waited for the peer that went, or that another one replaces (a
    // visualiser started again after a crash says no quit), is not for
    // whoever greets next. The same peer greeting again keeps it.
    if (greeting.isNull() || !fromPeer(greeting))
        m_pacer.clear();
    if (greeting.isNull()) {
        m_greeting = QNetworkDatagram();
        return;
    }
    m_greeting = greeting;
    m_greeting.setSender(plainAddress(greeting.senderAddress()), quint16(greeting.senderPort()));
    m_usesIds = usesIds;
}

bool StagescopeLink::stagescopeConnected() const
{
    QMutexLocker locker(&m_peerLock);
    return m_greeting.isValid();
}

bool StagescopeLink::stagescopePeer(Address *address) const
{
    QMutexLocker locker(&m_peerLock);
    if (!m_greeting.isValid())
        return false;
    address->address = m_greeting.senderAddress();
    address->port = quint16(m_greeting.senderPort());
    address->usesIds = m_usesIds;
    return true;
}

bool StagescopeLink::fromPeer(const QNetworkDatagram &datagram) const
{
    // Only the GUI thread changes the peer, and this runs there.
    return m_greeting.isValid()
        && plainAddress(datagram.senderAddress()) == m_greeting.senderAddress()
        && datagram.senderPort() == m_greeting.senderPort();
}

void StagescopeLink::readDatagrams()
{
    const QList<QNetworkDatagram> datagrams = m_socket.takeReceived();
    for (const QNetworkDatagram &datagram : datagrams) {
        const QByteArray data = datagram.data();
        qDebug().noquote() << "App::stagescopeReadDatagrams :" << data;
        const StagescopeCommand message = readStagescopeDatagram(data);
        const QString &command = message.command;

        if (message.source != QLatin1String("STAGESCOPE")
            && message.source != QLatin1String("STAGESCOPE_EDITOR")) {
            // Anyone could forge a quit: only the peer itself may end the link.
            if (message.source == QLatin1String("STAGESCOPE_QUIT") && fromPeer(datagram)) {
                setPeer(QNetworkDatagram(), false);
                m_listener->stagescopeConnectedChanged();
            }
            continue;
        }

        if (command.isEmpty() || command == QLatin1String("HELLO")) {
            setPeer(datagram, !command.isEmpty());
            m_listener->stagescopeGreeted();
            m_listener->stagescopeConnectedChanged();
            continue;
        }
        // Every other command counts only from the peer that greeted.
        if (!fromPeer(datagram))
            continue;

        if (command == QLatin1String("DESELECT_FIXTURE")
            || command == QLatin1String("SELECT_FIXTURE")) {
            const QString id
                = m_usesIds ? message.fixture : m_listener->stagescopeFixtureId(message.fixture);
            if (command == QLatin1String("DESELECT_FIXTURE"))
                m_listener->stagescopeFixtureDeSelected(id);
            else
                m_listener->stagescopeFixtureSelected(id, message.toggle);
        } else if (command == QLatin1String("DESELECT_FIXTURES")) {
            m_listener->stagescopeFixturesDeSelected();
        } else if (command == QLatin1String("QUIT")) {
            setPeer(QNetworkDatagram(), false);
            m_listener->stagescopeConnectedChanged();
        }
        // "RELOAD_2DVIEW_BACKGROUND" and unknown commands: nothing.
    }
}

void StagescopeLink::sendOut(const QString &text, DatagramPacer::AfterWrite afterSent)
{
    // Only the GUI thread changes the peer, and this runs there.
    if (m_greeting.isValid())
        m_pacer.send(text, std::move(afterSent));
    else if (afterSent)
        afterSent();
}

void StagescopeLink::sendOutLast(const QString &text)
{
    m_pacer.clear();
    if (m_greeting.isValid())
        writeOut(text);
}

void StagescopeLink::writeOut(const QString &text, DatagramPacer::AfterWrite afterWrite)
{
    // Runs only while a peer is remembered: forgetting it drops what waited.
    qDebug().noquote() << "App::stagescopeSendOut :" << text;
    m_socket.writeDatagram(text.toUtf8(), m_greeting.senderAddress(),
        quint16(m_greeting.senderPort()), std::move(afterWrite));
}
