// The OS2L server and the tempo link listener of App.

#include "App.h"
#include "BoardsForm.h"
#include "PeerMessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtDebug>

namespace {
void writeObject(QTcpSocket *socket, const QJsonObject &object)
{
    // Compact JSON keeps a name with quotes or backslashes valid; the keys
    // come out in the order the clients expect (evt, then id/name, param/state).
    socket->write(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
} // namespace

void App::os2lNewConnection()
{
    // The loop drains every pending connection, since a single signal may stand for several
    // clients.
    while (QTcpSocket *socket = m_os2lServer.nextPendingConnection()) {
        // Direct connections with the socket as context run the lambdas in the thread that emits
        // and end with the socket itself.
        QObject::connect(
            socket, &QTcpSocket::readyRead, socket, [this, socket] { os2lReadData(socket); },
            Qt::DirectConnection);
        QObject::connect(
            socket, &QTcpSocket::disconnected, socket,
            [this, socket] {
                // Both tables drop the socket before deleteLater, so a later os2lReadData for it
                // finds no buffer and returns at once.
                m_extAppClients.remove(socket);
                m_os2lBuffers.erase(socket);
                socket->deleteLater();
            },
            Qt::DirectConnection);
        // The "OS2L" tag is what the feedback loops below filter on.
        m_extAppClients.insert(socket, "OS2L");
        // Objects are cut on the bytes: "}" never occurs inside a UTF-8
        // sequence, so a character split across two reads stays whole.
        m_os2lBuffers.emplace(socket, PendingBytes('}', '{'));
    }
}

void App::os2lReadData(QTcpSocket *socket)
{
    const auto found = m_os2lBuffers.find(socket);
    if (found == m_os2lBuffers.end())
        return;
    PendingBytes &pending = found->second;
    pending.append(socket->readAll());
    // Overflow is checked after appending and again after the loop, so a drop from either point is
    // logged.
    if (pending.takeDropped())
        qWarning("App::os2lReadData : more than 64 KiB without an object end, dropped");

    QByteArray text;
    // Complete objects are taken one at a time; bytes after the last '}' stay pending for the next
    // read.
    while (pending.takeMessage(&text)) {
        const Os2lEvent event = readOs2lEvent(text);
        // Logging an invalid event does not end this pass; the kind checks below still run on it.
        if (!event.valid)
            qDebug().noquote() << "App::os2lReadData - JSON parse error : "
                    + QString::fromUtf8(text);

        if (event.kind == Os2lEvent::Button) {
            const QString id = m_boardsForm->findButtonIdByName(event.name);
            const auto item = m_boardsForm->items().find(id);
            if (!id.isEmpty() && item != m_boardsForm->items().end()) {
                // A flash button follows the event's on or off; any other button toggles whatever
                // the event says: pressed becomes released, released becomes pressed.
                if (item->second.flash) {
                    if (event.on)
                        m_boardsForm->pressButton(id, true);
                    else
                        m_boardsForm->releaseButton(id, false);
                } else if (item->second.pressed) {
                    m_boardsForm->releaseButton(id, false);
                } else {
                    m_boardsForm->pressButton(id, true);
                }
            }
        } else if (event.kind == Os2lEvent::Fader) {
            const QString faderId = m_boardsForm->findFaderId(QString::number(event.id));
            const auto item = m_boardsForm->items().find(faderId);
            if (!faderId.isEmpty() && item != m_boardsForm->items().end()) {
                const BoardItem &fader = item->second;
                // The percent maps linearly onto the fader's range with integer division: from 0
                // to 255 at 50 gives 127; from 100 to 0 at 25 gives 75.
                const int value
                    = int(fader.from) + (int(fader.to) - int(fader.from)) * event.percent / 100;
                // Clamping keeps an extreme range or percent from wrapping on the cast to qint16.
                m_boardsForm->setFaderValue(faderId, qint16(qBound(-32768, value, 32767)));
            }
        } else if (event.kind == Os2lEvent::Beat) {
            // An OS2L beat counts as one tap, tagged "os2l".
            m_boardsForm->tapBeat("os2l");
        }
        // The client may have gone while the event ran, and its bytes with it.
        if (m_os2lBuffers.find(socket) == m_os2lBuffers.end())
            return;
    }
    if (pending.takeDropped())
        qWarning("App::os2lReadData : more than 64 KiB without an object end, dropped");
}

void App::os2lSendFeedback(const QString &notice, const QString &itemId)
{
    if (!m_os2lServer.isListening())
        return;
    // The first '|' field picks the kind; everything after the first '|' is sent on as the fader's
    // param, unparsed.
    const QString kind = notice.section('|', 0, 0);
    if (kind == "BUTTON_CHANGE") {
        const auto found = m_boardsForm->items().find(itemId);
        // Called before the pressed flag changes: a pressed item is being released.
        if (found != m_boardsForm->items().end())
            os2lSendButtonChange(itemId, !found->second.pressed);
        return;
    }
    if (kind != "FADER_CHANGE")
        return;
    // Fader feedback carries itemId and that raw text to every client tagged "OS2L".
    const QString param = notice.section('|', 1);
    // A copy: writing may end in a disconnect that edits the table.
    const ExtAppClients clients = m_extAppClients;
    for (auto client = clients.cbegin(); client != clients.cend(); ++client) {
        if (client.value() == "OS2L")
            os2lSendFaderFeedback(client.key(), itemId, param);
    }
}

void App::os2lSendButtonChange(const QString &itemId, bool on)
{
    if (!m_os2lServer.isListening())
        return;
    const auto found = m_boardsForm->items().find(itemId);
    // Unknown ids and flash buttons send no feedback.
    if (found == m_boardsForm->items().end() || found->second.flash)
        return;
    const QString name = found->second.name;
    const ExtAppClients clients = m_extAppClients;
    for (auto client = clients.cbegin(); client != clients.cend(); ++client) {
        if (client.value() == "OS2L")
            os2lSendButtonFeedback(client.key(), name, on ? "on" : "off");
    }
}

void App::os2lSendButtonFeedback(QTcpSocket *socket, const QString &name, const QString &state)
{
    writeObject(socket, QJsonObject {{"evt", "feedback"}, {"name", name}, {"state", state}});
}

void App::os2lSendFaderFeedback(QTcpSocket *socket, const QString &id, const QString &param)
{
    writeObject(socket, QJsonObject {{"evt", "feedback"}, {"id", id}, {"param", param}});
}

void App::abletonLinkReadDatagrams()
{
    qDebug("App::abletonLinkReadDatagrams()");
    while (m_abletonLinkSocket.hasPendingDatagrams()) {
        // Every datagram is taken off the socket, even one that is dropped:
        // one left pending would silence the socket for good.
        const QByteArray data = m_abletonLinkSocket.receiveDatagram().data();
        // While the link is off, datagrams are still read but discarded.
        if (!m_abletonLinkOn)
            continue;
        LinkTimeline timeline;
        switch (readLinkDatagram(data, &timeline)) {
        case LinkDatagram::TooLarge:
            qDebug("App::abletonLinkReadDatagrams : Too large packet");
            continue;
        case LinkDatagram::Disconnect:
            qDebug("App::abletonLinkReadDatagrams : Client disconnect");
            continue;
        case LinkDatagram::Ignored:
            continue;
        case LinkDatagram::Timeline:
            break;
        }
        // Only a change in tempo, beat origin or time origin passes; a repeated identical timeline
        // leaves the BPM alone.
        if (timeline.tempo == m_abletonLinkTempo && timeline.beatOrigin == m_abletonLinkBeatOrigin
            && timeline.timeOrigin == m_abletonLinkTimeOrigin)
            continue;
        qDebug().noquote() << "App::abletonLinkReadDatagrams : BPM update : "
                + QString::number(timeline.bpm);
        // The three values are stored before setBPM so the next datagram is compared with this
        // timeline.
        m_abletonLinkTempo = timeline.tempo;
        m_abletonLinkBeatOrigin = timeline.beatOrigin;
        m_abletonLinkTimeOrigin = timeline.timeOrigin;
        m_boardsForm->setBPM(timeline.bpm);
    }
}
