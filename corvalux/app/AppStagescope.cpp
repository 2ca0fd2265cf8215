// The visualiser link of App, controller side: the greetings and commands
// that arrive on the link socket and the texts sent back to the peer. The DMX
// frames go out from the visualiser sender thread (AppDmx.cpp).

#include "App.h"
#include "AppForm.h"
#include "Fixtures.h"
#include "PeerMessages.h"
#include "TwoDViewForm.h"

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

void App::setStagescopePeer(const QNetworkDatagram &greeting, bool usesIds)
{
    QMutexLocker locker(&m_stagescopePeerLock);
    if (greeting.isNull()) {
        m_stagescopeGreeting = QNetworkDatagram();
        return;
    }
    m_stagescopeGreeting = greeting;
    m_stagescopeGreeting.setSender(
        plainAddress(greeting.senderAddress()), quint16(greeting.senderPort()));
    m_stagescopeUsesIds = usesIds;
}

bool App::stagescopeConnected() const
{
    QMutexLocker locker(&m_stagescopePeerLock);
    return m_stagescopeGreeting.isValid();
}

bool App::stagescopePeer(Address *address) const
{
    QMutexLocker locker(&m_stagescopePeerLock);
    if (!m_stagescopeGreeting.isValid())
        return false;
    address->address = m_stagescopeGreeting.senderAddress();
    address->port = quint16(m_stagescopeGreeting.senderPort());
    address->usesIds = m_stagescopeUsesIds;
    return true;
}

bool App::fromStagescopePeer(const QNetworkDatagram &datagram) const
{
    // Only the GUI thread changes the peer, and this runs there.
    return m_stagescopeGreeting.isValid()
        && plainAddress(datagram.senderAddress()) == m_stagescopeGreeting.senderAddress()
        && datagram.senderPort() == m_stagescopeGreeting.senderPort();
}

void App::stagescopeReadDatagrams()
{
    while (m_stagescopeSocket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_stagescopeSocket.receiveDatagram();
        const QByteArray data = datagram.data();
        qDebug().noquote() << "App::stagescopeReadDatagrams :" << data;
        const StagescopeCommand message = readStagescopeDatagram(data);
        const QString &command = message.command;

        if (message.source != QLatin1String("STAGESCOPE")
            && message.source != QLatin1String("STAGESCOPE_EDITOR")) {
            // Anyone could forge a quit: only the peer itself may end the link.
            if (message.source == QLatin1String("STAGESCOPE_QUIT")
                && fromStagescopePeer(datagram)) {
                setStagescopePeer(QNetworkDatagram(), false);
                emit m_appForm->stagescopeConnectedChanged();
            }
            continue;
        }

        if (command.isEmpty() || command == QLatin1String("HELLO")) {
            setStagescopePeer(datagram, !command.isEmpty());
            updateStagescopeOutput();
            emit m_appForm->stagescopeConnectedChanged();
            continue;
        }
        // Every other command counts only from the peer that greeted.
        if (!fromStagescopePeer(datagram))
            continue;

        if (command == QLatin1String("DESELECT_FIXTURE")
            || command == QLatin1String("SELECT_FIXTURE")) {
            const QString id = m_stagescopeUsesIds ? message.fixture
                                                   : m_fixtures->fixtureIdByName(message.fixture);
            if (command == QLatin1String("DESELECT_FIXTURE"))
                emit m_twoDViewForm->stagescopeFixtureDeSelected(id);
            else
                emit m_twoDViewForm->stagescopeFixtureSelected(id, message.toggle);
        } else if (command == QLatin1String("DESELECT_FIXTURES")) {
            emit m_twoDViewForm->stagescopeFixturesDeSelected();
        } else if (command == QLatin1String("QUIT")) {
            setStagescopePeer(QNetworkDatagram(), false);
            emit m_appForm->stagescopeConnectedChanged();
        }
        // "RELOAD_2DVIEW_BACKGROUND" and unknown commands: nothing.
    }
}

void App::stagescopeSendOut(const QString &text)
{
    // Only the GUI thread changes the peer, and this runs there.
    if (!m_stagescopeGreeting.isValid())
        return;
    qDebug().noquote() << "App::stagescopeSendOut :" << text;
    if (m_stagescopeSocket.writeDatagram(text.toUtf8(), m_stagescopeGreeting.senderAddress(),
            quint16(m_stagescopeGreeting.senderPort()))
        < 0)
        qDebug().noquote() << "App::stagescopeSendOut : writeDatagram error -"
                           << m_stagescopeSocket.errorString();
}
