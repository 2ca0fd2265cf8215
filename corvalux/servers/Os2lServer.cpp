// The OS2L server: button, fader and beat events from DJ software, and the
// feedback of the buttons and faders it drives.

#include "BoardControl.h"
#include "ControlServers.h"
#include "PeerMessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtDebug>

namespace {
const QString kFeedbackLog = QStringLiteral("App::os2lSendFeedback");

QByteArray objectText(const QJsonObject &object)
{
    // Compact JSON keeps a name with quotes or backslashes valid; the keys
    // come out in the order the clients expect (evt, then id/name, param/state).
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

void ControlServers::os2lNewConnection(QTcpSocket *socket)
{
    // Objects are cut on the bytes: "}" never occurs inside a UTF-8
    // sequence, so a character split across two reads stays whole.
    addClient(socket, true, QStringLiteral("OS2L"), PendingBytes('}', '{'), kFeedbackLog,
        &ControlServers::os2lReadData);
}

void ControlServers::os2lReadData(QTcpSocket *socket)
{
    arrived(socket);
}

void ControlServers::os2lHandleObject(const QByteArray &text)
{
    const Os2lEvent event = readOs2lEvent(text);
    if (!event.valid)
        qDebug().noquote() << "App::os2lReadData - JSON parse error : " + QString::fromUtf8(text);

    if (event.kind == Os2lEvent::Button) {
        const QString id = m_boards->findButtonIdByName(event.name);
        BoardControl::Item item;
        if (!id.isEmpty() && m_boards->boardItem(id, &item)) {
            if (item.flash) {
                if (event.on)
                    m_boards->pressButton(id, true);
                else
                    m_boards->releaseButton(id, false);
            } else if (item.pressed) {
                m_boards->releaseButton(id, false);
            } else {
                m_boards->pressButton(id, true);
            }
        }
    } else if (event.kind == Os2lEvent::Fader) {
        const QString faderId = m_boards->findFaderId(QString::number(event.id));
        BoardControl::Item fader;
        if (!faderId.isEmpty() && m_boards->boardItem(faderId, &fader)) {
            const int value
                = int(fader.from) + (int(fader.to) - int(fader.from)) * event.percent / 100;
            m_boards->setFaderValue(faderId, qint16(qBound(-32768, value, 32767)));
        }
    } else if (event.kind == Os2lEvent::Beat) {
        m_boards->tapBeat(QStringLiteral("os2l"));
    }
}

void ControlServers::os2lSendFeedback(const QString &notice, const QString &itemId)
{
    if (!m_os2lServer.isListening())
        return;
    const QString kind = notice.section('|', 0, 0);
    if (kind == "BUTTON_CHANGE") {
        BoardControl::Item item;
        // Called before the pressed flag changes: a pressed item is being released.
        if (m_boards->boardItem(itemId, &item))
            os2lSendButtonChange(itemId, !item.pressed);
        return;
    }
    if (kind != "FADER_CHANGE")
        return;
    const QString param = notice.section('|', 1);
    const QList<QTcpSocket *> clients = os2lFeedbackClients();
    for (QTcpSocket *client : clients)
        os2lSendFaderFeedback(client, itemId, param);
}

void ControlServers::os2lSendButtonChange(const QString &itemId, bool on)
{
    if (!m_os2lServer.isListening())
        return;
    BoardControl::Item item;
    if (!m_boards->boardItem(itemId, &item) || item.flash)
        return;
    const QString name = item.name;
    const QList<QTcpSocket *> clients = os2lFeedbackClients();
    for (QTcpSocket *client : clients)
        os2lSendButtonFeedback(client, name, on ? "on" : "off");
}

QList<QTcpSocket *> ControlServers::os2lFeedbackClients() const
{
    // A client that has gone still reads, perhaps: it only closed its
    // sending side. It is kept while its messages are handled or its
    // answers go out, and is sent feedback meanwhile.
    QList<QTcpSocket *> clients;
    for (const auto &[socket, client] : m_records) {
        if (client.name == QLatin1String("OS2L") && (client.connected || client.output.canSend()))
            clients.append(socket);
    }
    return clients;
}

void ControlServers::os2lSendButtonFeedback(
    QTcpSocket *socket, const QString &name, const QString &state)
{
    send(socket, objectText({{"evt", "feedback"}, {"name", name}, {"state", state}}));
}

void ControlServers::os2lSendFaderFeedback(
    QTcpSocket *socket, const QString &id, const QString &param)
{
    send(socket, objectText({{"evt", "feedback"}, {"id", id}, {"param", param}}));
}

const PendingBytes *ControlServers::os2lPending(QTcpSocket *socket) const
{
    const Client *client = find(socket);
    return client && client->os2l ? &client->pending : nullptr;
}

size_t ControlServers::os2lClientCount() const
{
    return size_t(connectedClients(true).size());
}
