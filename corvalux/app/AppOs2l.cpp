// The OS2L server and the tempo link listener of App.

#include "App.h"
#include "BoardsForm.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtDebug>

#include <cmath>
#include <limits>

namespace {
const int kLinkBufferSize = 112;

// A JSON number as the nearest value of the target range, so that a peer's
// huge number can't wrap into a valid-looking one.
int clampedInt(double value)
{
    if (std::isnan(value))
        return 0;
    value = std::trunc(value);
    if (value < double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(value);
}

qint16 clampedShort(int value)
{
    return qint16(qBound(
        int(std::numeric_limits<qint16>::min()), value, int(std::numeric_limits<qint16>::max())));
}

quint32 bigEndianWord(const QByteArray &data, int offset)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData()) + offset;
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8
        | quint32(bytes[3]);
}

void writeObject(QTcpSocket *socket, const QJsonObject &object)
{
    // Compact JSON keeps a name with quotes or backslashes valid; the keys
    // come out in the order the clients expect (evt, then id/name, param/state).
    socket->write(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
} // namespace

void App::os2lNewConnection()
{
    while (QTcpSocket *socket = m_os2lServer.nextPendingConnection()) {
        QObject::connect(
            socket, &QTcpSocket::readyRead, socket, [this, socket] { os2lReadData(socket); },
            Qt::DirectConnection);
        QObject::connect(
            socket, &QTcpSocket::disconnected, socket,
            [this, socket] {
                m_extAppClients.remove(socket);
                m_os2lBuffers.remove(socket);
                socket->deleteLater();
            },
            Qt::DirectConnection);
        m_extAppClients.insert(socket, "OS2L");
        m_os2lBuffers.insert(socket, QByteArray());
    }
}

void App::os2lReadData(QTcpSocket *socket)
{
    // Objects are cut on the bytes: "}" never occurs inside a UTF-8
    // sequence, so a character split across two reads stays whole.
    if (!m_os2lBuffers.contains(socket))
        return;
    QByteArray buffer = m_os2lBuffers.value(socket) + socket->readAll();
    int end;
    while ((end = buffer.indexOf('}')) >= 0) {
        const QByteArray text = buffer.left(end + 1);
        buffer.remove(0, end + 1);

        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        QJsonObject object;
        if (error.error != QJsonParseError::NoError || !document.isObject())
            qDebug().noquote() << "App::os2lReadData - JSON parse error : "
                    + QString::fromUtf8(text);
        else
            object = document.object();

        const QJsonValue event = object.value("evt");
        if (event == QJsonValue("btn")) {
            const bool on = object.value("state") == QJsonValue("on");
            const QString id = m_boardsForm->findButtonIdByName(object.value("name").toString());
            const auto found = m_boardsForm->items().find(id);
            if (id.isEmpty() || found == m_boardsForm->items().end())
                continue;
            const BoardItem &item = found->second;
            if (item.flash) {
                if (on)
                    m_boardsForm->pressButton(id, true);
                else
                    m_boardsForm->releaseButton(id, false);
            } else if (item.pressed) {
                m_boardsForm->releaseButton(id, false);
            } else {
                m_boardsForm->pressButton(id, true);
            }
        } else if (event == QJsonValue("cmd")) {
            // The Id: an integral number within 32 bits, else 0.
            const double idNumber = object.value("id").toDouble(0);
            int id = 0;
            if (idNumber == std::trunc(idNumber) && idNumber >= std::numeric_limits<int>::min()
                && idNumber <= std::numeric_limits<int>::max())
                id = int(idNumber);
            const QString faderId = m_boardsForm->findFaderId(QString::number(id));
            const auto found = m_boardsForm->items().find(faderId);
            if (faderId.isEmpty() || found == m_boardsForm->items().end())
                continue;
            const BoardItem &fader = found->second;
            const int percent = clampedShort(clampedInt(object.value("param").toDouble(0)));
            const int value = int(fader.from) + (int(fader.to) - int(fader.from)) * percent / 100;
            m_boardsForm->setFaderValue(faderId, clampedShort(value));
        } else if (event == QJsonValue("beat")) {
            m_boardsForm->tapBeat("os2l");
        }
    }
    // The client may have gone while the events ran.
    if (m_os2lBuffers.contains(socket))
        m_os2lBuffers.insert(socket, buffer);
}

void App::os2lSendFeedback(const QString &notice, const QString &itemId)
{
    if (!m_os2lServer.isListening())
        return;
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
        if (!m_abletonLinkOn)
            continue;
        if (data.size() > kLinkBufferSize) {
            qDebug("App::abletonLinkReadDatagrams : Too large packet");
            continue;
        }
        if (data.size() < 10)
            continue;
        const uchar type = uchar(data.at(8));
        const uchar timeToLive = uchar(data.at(9));
        if (type == 3 && timeToLive == 0) {
            qDebug("App::abletonLinkReadDatagrams : Client disconnect");
            continue;
        }
        // Only an alive message long enough to hold the timeline is read.
        if (type != 1 || timeToLive != 5 || data.size() < 52)
            continue;
        const quint32 tempo = bigEndianWord(data, 32);
        const quint32 beatOrigin = bigEndianWord(data, 40);
        const quint32 timeOrigin = bigEndianWord(data, 48);
        const qint32 microseconds = qint32(tempo);
        if (microseconds == 0)
            continue;
        const double bpm = std::round(60000000.0 / microseconds);
        // A tempo outside 16 bits would wrap into a plausible one.
        if (bpm < std::numeric_limits<qint16>::min() || bpm > std::numeric_limits<qint16>::max())
            continue;
        if (tempo == m_abletonLinkTempo && beatOrigin == m_abletonLinkBeatOrigin
            && timeOrigin == m_abletonLinkTimeOrigin)
            continue;
        qDebug().noquote() << "App::abletonLinkReadDatagrams : BPM update : "
                + QString::number(qint16(bpm));
        m_abletonLinkTempo = tempo;
        m_abletonLinkBeatOrigin = beatOrigin;
        m_abletonLinkTimeOrigin = timeOrigin;
        m_boardsForm->setBPM(qint16(bpm));
    }
}
