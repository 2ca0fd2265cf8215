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
    addClient(socket, QStringLiteral("OS2L"), m_os2lBuffers, PendingBytes('}', '{'), kFeedbackLog,
        &ControlServers::os2lReadData);
}

void ControlServers::os2lReadData(QTcpSocket *socket)
{
    const auto found = m_os2lBuffers.find(socket);
    if (found == m_os2lBuffers.end())
        return;
    PendingBytes &pending = found->second;
    pending.append(socket->readAll());
    if (pending.takeDropped())
        qWarning("App::os2lReadData : more than 64 KiB without an object end, dropped");

    QByteArray text;
    while (pending.takeMessage(&text)) {
        const Os2lEvent event = readOs2lEvent(text);
        if (!event.valid)
            qDebug().noquote() << "App::os2lReadData - JSON parse error : "
                    + QString::fromUtf8(text);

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
        // The client may have gone while the event ran.
        if (m_os2lBuffers.find(socket) == m_os2lBuffers.end())
            return;
    }
    if (pending.takeDropped())
        qWarning("App::os2lReadData : more than 64 KiB without an object end, dropped");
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
    // A copy: the clients may change while the feedback goes out.
    const ExtAppClients clients = m_clients;
    for (auto client = clients.cbegin(); client != clients.cend(); ++client) {
        if (client.value() == "OS2L")
            os2lSendFaderFeedback(client.key(), itemId, param);
    }
}

void ControlServers::os2lSendButtonChange(const QString &itemId, bool on)
{
    if (!m_os2lServer.isListening())
        return;
    BoardControl::Item item;
    if (!m_boards->boardItem(itemId, &item) || item.flash)
        return;
    const QString name = item.name;
    const ExtAppClients clients = m_clients;
    for (auto client = clients.cbegin(); client != clients.cend(); ++client) {
        if (client.value() == "OS2L")
            os2lSendButtonFeedback(client.key(), name, on ? "on" : "off");
    }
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
    const auto found = m_os2lBuffers.find(socket);
    return found == m_os2lBuffers.end() ? nullptr : &found->second;
}
