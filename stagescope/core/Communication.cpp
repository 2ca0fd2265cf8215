#include "Communication.h"

#include "DmxScrambler.h"
#include "LinkSocket.h"
#include "Trace.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpSocket>

#include <cstring>

namespace stagescope {

namespace {

const QString kGetLightShow = QStringLiteral("GET_LIGHTSHOW");
const QString kGreeting = QStringLiteral("STAGESCOPE|HELLO|");
const QString kLineEnd = QStringLiteral("\r\n");

// A port from the settings; one outside the valid range becomes 0, which
// reaches nobody, rather than some other port after narrowing.
quint16 toPort(int port)
{
    return port > 0 && port <= 65535 ? quint16(port) : 0;
}

// A v4-mapped address becomes its IPv4 address, so that one controller is
// one address however a dual-stack socket reports it.
QHostAddress plainAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

QString withoutLineEnd(const QString &text)
{
    if (text.endsWith(kLineEnd))
        return text.chopped(2);
    if (text.endsWith(QLatin1Char('\n')))
        return text.chopped(1);
    return text;
}

} // namespace

Communication::Communication(QString address, int portTcp, int portUdp, QObject *parent)
    : QObject(parent)
{
    initConnexion(address, portTcp, portUdp);
    qDebug().noquote() << "Stagescope II: communication , port : " << m_portTcp
                       << " , adresse:" << m_address;
}

Communication::~Communication() = default;

void Communication::initConnexion(QString address, int portTcp, int portUdp)
{
    m_address = address;
    // Taken literally: a name is not looked up.
    m_controller = plainAddress(QHostAddress(address));
    m_portTcp = portTcp;
    m_portUdp = portUdp;
    m_connected = true;
    m_dmxAccepted = false;
    dropSockets();

    m_tcp = new QTcpSocket(this);
    connect(m_tcp, &QAbstractSocket::errorOccurred, this, &Communication::displayError);
    connect(m_tcp, &QAbstractSocket::connected, this, &Communication::Connexion_OK);
    connect(m_tcp, &QIODevice::readyRead, this, &Communication::Read);
    m_tcp->connectToHost(m_controller, toPort(m_portTcp), QIODevice::ReadWrite);
    if (!m_tcp->waitForConnected(1000)) {
        qDebug().noquote() << "socket error ==>" << m_tcp->errorString();
        m_connected = false;
    }

    // On a port the system chooses, as the first send would bind it: the
    // receive buffer can only be asked for on a bound socket. Datagrams
    // count only when they come from the controller's address, from any of
    // its ports (its commands and its frames leave from different ones).
    m_udp = new LinkSocket(this);
    connect(m_udp, &LinkSocket::errorOccurred, this, &Communication::displayError);
    connect(m_udp, &LinkSocket::received, this, &Communication::ReadUdp);
    const QHostAddress controller = m_controller;
    m_udp->bind(QHostAddress::Any, 0, [controller](const QHostAddress &sender) {
        return !controller.isNull() && plainAddress(sender) == controller;
    });
}

void Communication::dropSockets()
{
    // What waited belongs to the sockets that go.
    m_pacer.clear();
    // Deleted later: this may run inside one of their own notices (a
    // handler of a received message reconnecting or closing the link).
    if (m_tcp) {
        disconnect(m_tcp, nullptr, this, nullptr);
        m_tcp->abort();
        m_tcp->deleteLater();
        m_tcp = nullptr;
    }
    if (m_udp) {
        // Closed at once: the texts handed to it before leave first, and
        // nothing more is received.
        disconnect(m_udp, nullptr, this, nullptr);
        m_udp->close();
        m_udp->deleteLater();
        m_udp = nullptr;
    }
}

void Communication::closePort()
{
    // The quit notice that precedes it must leave.
    m_pacer.flush();
    dropSockets();
}

void Communication::sendTcp(QString line)
{
    if (m_tcp)
        m_tcp->write((line + kLineEnd).toUtf8());
}

void Communication::fetchShow()
{
    if (m_showHeld) {
        m_fetchWaiting = true;
        return;
    }
    sendTcp(kGetLightShow);
}

void Communication::holdShow()
{
    m_showHeld = true;
}

void Communication::releaseShow()
{
    if (!m_showHeld)
        return;
    m_showHeld = false;
    if (m_fetchWaiting) {
        m_fetchWaiting = false;
        sendTcp(kGetLightShow);
    }
    // Lines that arrived while held raised their notice then; nothing else
    // would come back for them. Not from here: the caller (the question's
    // answer) ends first.
    QMetaObject::invokeMethod(this, &Communication::Read, Qt::QueuedConnection);
}

void Communication::sendUdp(QString text)
{
    if (m_udp)
        m_pacer.send(text);
}

void Communication::writeUdp(const QString &text, DatagramPacer::AfterWrite afterWrite)
{
    if (m_udp)
        m_udp->writeDatagram(text.toUtf8(), m_controller, toPort(m_portUdp), std::move(afterWrite));
}

void Communication::Connexion_OK()
{
    m_dmxAccepted = false;
    fetchShow();
}

void Communication::displayError(QAbstractSocket::SocketError socketError)
{
    qDebug() << "Stagescope II : erreur SOCKET ==> " << socketError;
    m_connected = false;
}

void Communication::Read()
{
    // A handler may close or replace the link, or delete it.
    const QPointer<Communication> alive(this);
    while (m_tcp && !m_showHeld && m_tcp->canReadLine()) {
        handleLine(QString::fromUtf8(m_tcp->readLine()));
        if (!alive)
            return;
    }
}

void Communication::handleLine(const QString &line)
{
    const QString text = withoutLineEnd(line);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    const QString kind = bar < 0 ? text : text.left(bar);

    if (kind == QLatin1String("END_LIGHTSHOW")) {
        const QPointer<Communication> alive(this);
        emit SendEndLightShow();
        if (alive) {
            sendUdp(kGreeting);
            qCInfo(lcTrace).noquote().nospace()
                << "greeting sent to " << m_controller.toString() << ":" << toPort(m_portUdp);
        }
        return;
    }
    if (bar < 0)
        return;
    // The payload keeps the line end; the names and the colours lose it.
    const QString payload = line.mid(bar + 1);
    if (kind == QLatin1String("LIGHTSHOW")) {
        emit SendLightShow(QString(payload).remove(kLineEnd));
    } else if (kind == QLatin1String("UNIVERSES")) {
        bool ok = false;
        const int count = payload.trimmed().toInt(&ok, 10);
        emit SendUniverses(ok ? count : 0);
    } else if (kind == QLatin1String("MODEL")) {
        emit SendLibrary(payload);
    } else if (kind == QLatin1String("FIXTURE")) {
        emit SendFixture(payload);
    } else if (kind == QLatin1String("COLORS")) {
        emit SendColors(QString(payload).remove(kLineEnd));
    }
}

void Communication::ReadUdp()
{
    if (!m_udp)
        return;
    // A handler may close or replace the link, which drops the rest of the
    // batch with its socket, or delete it.
    const QPointer<Communication> alive(this);
    LinkSocket *const socket = m_udp;
    const QList<QNetworkDatagram> datagrams = socket->takeReceived();
    for (const QNetworkDatagram &datagram : datagrams) {
        handleDatagram(datagram.data());
        if (!alive)
            return;
        if (m_udp != socket)
            break;
    }
    if (m_quit)
        emit Quitter();
}

void Communication::handleDatagram(const QByteArray &data)
{
    if (data.startsWith("DMX|")) {
        acceptFrame(data);
        return;
    }
    const QStringList fields = withoutLineEnd(QString::fromUtf8(data)).split(QLatin1Char('|'));
    const QString &kind = fields.first();
    if (kind == QLatin1String("RELOAD_FIXTURES")) {
        m_dmxAccepted = false;
        // Held, the reload waits for the release, whose fetch serves it.
        if (!m_showHeld)
            emit SendReloadFixtures();
        fetchShow();
    } else if (kind == QLatin1String("CHANGE_LIGHTSHOW")) {
        qDebug() << "je recois CHANGE_LIGHTSHOW ";
        m_dmxAccepted = false;
        emit SendReinitLight();
    } else if (kind == QLatin1String("DESELECT_FIXTURES")) {
        emit SendDeselect();
    } else if (kind == QLatin1String("DESELECT_FIXTURE")) {
        if (fields.size() > 1)
            emit SendDeselect(fields.at(1));
    } else if (kind == QLatin1String("SELECT_FIXTURE")) {
        if (fields.size() > 1)
            emit SendSelect(fields.at(1));
    } else if (kind == QLatin1String("QUIT")) {
        m_quit = true;
    }
}

void Communication::acceptFrame(const QByteArray &data)
{
    if (!m_dmxAccepted || data.size() < kFrameSize)
        return;
    std::memcpy(m_frame, data.constData() + 5, kChannels);
    decodeDmx();
    emit SendDmx(int(quint8(data.at(4))));
}

void Communication::decodeDmx()
{
    // The controller scrambles with the first variant for a visualiser
    // that greeted with "HELLO".
    DmxScrambler::descramble(m_frame, DmxScrambler::First);
}

} // namespace stagescope
