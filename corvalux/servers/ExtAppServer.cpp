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
    addClient(socket, QString(), m_extAppBuffers, PendingBytes('\n'), kSendLog,
        &ControlServers::extAppReadData);
}

void ControlServers::extAppReadData(QTcpSocket *socket)
{
    const auto found = m_extAppBuffers.find(socket);
    if (found == m_extAppBuffers.end())
        return;
    PendingBytes &pending = found->second;
    pending.append(socket->readAll());
    if (pending.takeDropped())
        qWarning("App::extAppReadData : Line too long, discarded");
    // Lines after a login wait for its answer.
    if (!m_checkingLogin.contains(socket))
        extAppHandleLines(socket);
}

void ControlServers::extAppHandleLines(QTcpSocket *socket)
{
    PendingBytes &pending = m_extAppBuffers.find(socket)->second;
    QByteArray bytes;
    while (pending.takeMessage(&bytes)) {
        const QStringList fields = readExtAppLine(bytes);
        const QString command = fields.value(0);

        if (command == QLatin1String("GET_LIGHTSHOW")) {
            extAppSendLightShow(socket);
            return; // the lines after it wait for the next data
        }
        if (command == QLatin1String("HELLO")) {
            const QString name = fields.value(1);
            const QString password = fields.value(2);
            if (!m_extAppPassword.isEmpty()) {
                checkLogin(socket, name, password);
                return;
            }
            // No password is set: nothing to derive.
            if (!extAppLogin(socket, name, password.isEmpty()))
                return;
        } else if (m_clients.value(socket).isEmpty()) {
            extAppSendData(socket, QStringLiteral("ERROR|NOT LOGGED"));
            return;
        } else if (command == QLatin1String("BEAT")) {
            m_boards->tapBeat(QStringLiteral("ext_app"));
        } else if (command != QLatin1String("SPECTRUM")) {
            qWarning().noquote() << "App::extAppReadData : Unknown received message : "
                    + fields.join(QLatin1Char('|'));
        }
        // The client may have gone while the line was handled.
        if (m_extAppBuffers.find(socket) == m_extAppBuffers.end())
            return;
    }
    if (pending.takeDropped())
        qWarning("App::extAppReadData : Line too long, discarded");
}

void ControlServers::checkLogin(QTcpSocket *socket, const QString &name, const QString &password)
{
    m_checkingLogin.insert(socket);
    const QPointer<QTcpSocket> client(socket);
    m_loginChecks->run(
        socket, [this, client, name, password, stored = m_extAppPassword, check = m_passwordCheck] {
            const bool passwordOk = check(password, stored);
            QMetaObject::invokeMethod(
                &m_loginAnswers,
                [this, client, name, passwordOk] {
                    // Gone meanwhile: its table entries went with it.
                    if (!client || !m_checkingLogin.remove(client))
                        return;
                    if (extAppLogin(client, name, passwordOk)
                        && m_extAppBuffers.find(client) != m_extAppBuffers.end())
                        extAppHandleLines(client);
                },
                Qt::QueuedConnection);
        });
}

bool ControlServers::extAppLogin(QTcpSocket *socket, const QString &name, bool passwordOk)
{
    if (!passwordOk) {
        extAppSendData(socket, QStringLiteral("ERROR|BAD PASSWORD"));
        return false;
    }
    m_clients.insert(socket, name);
    if (name.isEmpty()) {
        extAppSendData(socket, QStringLiteral("ERROR|NOT LOGGED"));
        return false;
    }
    extAppSendData(socket, QStringLiteral("HELLO"));
    extAppSendData(socket, QStringLiteral("BEAT_ON"));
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
