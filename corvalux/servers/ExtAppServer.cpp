// The external-application server: a line protocol on TCP where a
// client logs in and taps the beat, and where anyone may fetch the whole
// light show (the visualiser builds its scene from that answer).

#include "BoardControl.h"
#include "ControlServers.h"
#include "PasswordHash.h"
#include "PeerMessages.h"
#include "WorkerThreads.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSettings>
#include <QTcpSocket>
#include <QtDebug>

// Each line of the light-show answer, for tracing a client's view of the
// show ("corvalux.extapp.lines.debug=true"). Off by default: a large show
// is hundreds of lines, and a client may ask for it again and again.
Q_LOGGING_CATEGORY(lcExtAppLines, "corvalux.extapp.lines", QtInfoMsg)

namespace {
const QString kSendLog = QStringLiteral("App::extAppSendData");
} // namespace

const QString ControlServers::kExtAppPasswordKey = QStringLiteral("extAppPassword");

void ControlServers::loadExtAppPassword()
{
    QSettings settings;
    const QString stored = settings.value(kExtAppPasswordKey).toString();
    if (stored.isEmpty() || PasswordHash::isHash(stored)) {
        m_extAppPassword = stored;
        return;
    }
    // A password kept in clear (by an older version or an edited store)
    // is replaced by its hash at once.
    m_extAppPassword = PasswordHash::hash(stored);
    settings.setValue(kExtAppPasswordKey, m_extAppPassword);
}

void ControlServers::setExtAppPassword(QString password)
{
    // The preferences may hand back what they read from the store.
    if (!password.isEmpty() && password == m_extAppPassword)
        return;
    m_extAppPassword = PasswordHash::hash(password);
    QSettings().setValue(kExtAppPasswordKey, m_extAppPassword);
}

void ControlServers::extAppNewConnection(QTcpSocket *socket)
{
    addClient(
        socket, false, QString(), PendingBytes('\n'), kSendLog, &ControlServers::extAppReadData);
}

void ControlServers::extAppReadData(QTcpSocket *socket)
{
    arrived(socket);
}

void ControlServers::extAppHandleLine(Client &client, const QByteArray &line)
{
    const QStringList fields = readExtAppLine(line);
    const QString command = fields.value(0);

    if (command == QLatin1String("GET_LIGHTSHOW")) {
        // The lines after it wait for the next data.
        client.readingEnded = true;
        extAppSendLightShow(client.socket);
        return;
    }
    if (command == QLatin1String("HELLO")) {
        const QString name = fields.value(1);
        const QString password = fields.value(2);
        if (!m_extAppPassword.isEmpty()) {
            checkLogin(client, name, password);
            return;
        }
        // No password is set: nothing to derive.
        if (!extAppLogin(client, name, password.isEmpty()))
            client.readingEnded = true;
        return;
    }
    if (client.name.isEmpty()) {
        client.readingEnded = true;
        extAppSendData(client.socket, QStringLiteral("ERROR|NOT LOGGED"));
    } else if (command == QLatin1String("BEAT")) {
        m_boards->tapBeat(QStringLiteral("ext_app"));
    } else if (command != QLatin1String("SPECTRUM")) {
        qWarning().noquote() << "App::extAppReadData : Unknown received message : "
                + fields.join(QLatin1Char('|'));
    }
}

void ControlServers::checkLogin(Client &client, const QString &name, const QString &password)
{
    client.checkingLogin = true;
    const QPointer<QTcpSocket> socket(client.socket);
    m_loginChecks->run(client.socket,
        [this, socket, name, password, stored = m_extAppPassword, check = m_passwordCheck] {
            const bool passwordOk = check(password, stored);
            QMetaObject::invokeMethod(
                &m_loginAnswers,
                [this, socket, name, passwordOk] {
                    // Let go of meanwhile: its check went with it.
                    Client *client = socket ? find(socket) : nullptr;
                    if (!client || !client->checkingLogin)
                        return;
                    client->checkingLogin = false;
                    if (!extAppLogin(*client, name, passwordOk))
                        client->readingEnded = true;
                    queueWork(*client);
                    settle(socket);
                },
                Qt::QueuedConnection);
        });
    // A client that has gone waits behind those still there.
    if (!client.connected)
        m_loginChecks->putBehind(client.socket);
}

bool ControlServers::extAppLogin(Client &client, const QString &name, bool passwordOk)
{
    if (!passwordOk) {
        extAppSendData(client.socket, QStringLiteral("ERROR|BAD PASSWORD"));
        return false;
    }
    client.name = name;
    if (client.connected)
        m_clients.insert(client.socket, name);
    if (name.isEmpty()) {
        extAppSendData(client.socket, QStringLiteral("ERROR|NOT LOGGED"));
        return false;
    }
    extAppSendData(client.socket, QStringLiteral("HELLO"));
    extAppSendData(client.socket, QStringLiteral("BEAT_ON"));
    return true;
}

void ControlServers::extAppSendData(QTcpSocket *socket, const QString &text)
{
    // A reply of one line is its own summary.
    if (send(socket, (text + QStringLiteral("\r\n")).toUtf8()))
        qDebug().noquote() << "App::extAppSendData :" << text << "[CRLF]";
}

void ControlServers::extAppSendLightShow(QTcpSocket *socket)
{
    // Not built for a client that has gone and can be sent nothing.
    const Client *client = find(socket);
    if (!client || !client->output.canSend())
        return;
    QStringList lines {QStringLiteral("LIGHTSHOW|") + m_lightShow->lightShowName(),
        QStringLiteral("UNIVERSES|") + QString::number(m_lightShow->nbUniverses())};
    lines += m_lightShow->fixtureLines();
    lines << QStringLiteral("END_LIGHTSHOW");

    // One answer, queued or dropped whole: a client never gets part of a show.
    QByteArray answer;
    for (const QString &line : std::as_const(lines)) {
        answer += line.toUtf8();
        answer += "\r\n";
    }
    if (!send(socket, answer))
        return;
    qDebug().noquote() << QStringLiteral("App::extAppSendData : GET_LIGHTSHOW answer, %1 lines, "
                                         "%2 bytes")
                              .arg(lines.size())
                              .arg(answer.size());
    for (const QString &line : std::as_const(lines))
        qCDebug(lcExtAppLines).noquote() << "App::extAppSendData :" << line << "[CRLF]";
}
