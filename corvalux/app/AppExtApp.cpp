// The external-application server of App: a line protocol on TCP where a
// client logs in and taps the beat, and where anyone may fetch the whole
// light show (the visualiser builds its scene from that answer).

#include "App.h"
#include "BoardsForm.h"
#include "FixtureTypes.h"
#include "Fixtures.h"
#include "PasswordHash.h"
#include "PeerMessages.h"

#include <QDomDocument>
#include <QSettings>
#include <QTcpSocket>
#include <QtDebug>

namespace {
// The whole document on one line: no declaration, no added whitespace. A
// line feed inside a text (a name, say) would end the line early; as a
// character reference it means the same to an XML reader.
QString oneLine(const QDomDocument &document)
{
    return document.toString(-1).replace(QLatin1Char('\n'), QStringLiteral("&#xa;"));
}

void appendTextElement(
    QDomDocument &document, QDomElement &parent, const QString &tag, const QString &text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}
} // namespace

const QString App::kExtAppPasswordKey = QStringLiteral("extAppPassword");

void App::loadExtAppPassword()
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

void App::setExtAppPassword(QString password)
{
    // The preferences may hand back what they read from the store.
    if (!password.isEmpty() && password == m_extAppPassword)
        return;
    m_extAppPassword = PasswordHash::hash(password);
    QSettings().setValue(kExtAppPasswordKey, m_extAppPassword);
}

void App::extAppNewConnection()
{
    while (QTcpSocket *socket = m_extAppServer.nextPendingConnection()) {
        QObject::connect(
            socket, &QTcpSocket::readyRead, socket, [this, socket] { extAppReadData(socket); },
            Qt::DirectConnection);
        QObject::connect(
            socket, &QTcpSocket::disconnected, socket,
            [this, socket] {
                m_extAppClients.remove(socket);
                m_extAppBuffers.erase(socket);
                socket->deleteLater();
            },
            Qt::DirectConnection);
        m_extAppClients.insert(socket, QString());
        m_extAppBuffers.emplace(socket, PendingBytes('\n'));
    }
}

void App::extAppReadData(QTcpSocket *socket)
{
    const auto found = m_extAppBuffers.find(socket);
    if (found == m_extAppBuffers.end())
        return;
    PendingBytes &pending = found->second;
    pending.append(socket->readAll());
    if (pending.takeDropped())
        qWarning("App::extAppReadData : Line too long, discarded");

    QByteArray bytes;
    while (pending.takeMessage(&bytes)) {
        const QStringList fields = readExtAppLine(bytes);
        const QString command = fields.value(0);

        if (command == QLatin1String("GET_LIGHTSHOW")) {
            extAppSendLightShow(socket);
            return; // the lines after it wait for the next data
        }
        QString name = m_extAppClients.value(socket);
        if (command == QLatin1String("HELLO")) {
            if (!PasswordHash::verify(fields.value(2), m_extAppPassword)) {
                extAppSendData(socket, QStringLiteral("ERROR|BAD PASSWORD"));
                return;
            }
            name = fields.value(1);
            m_extAppClients.insert(socket, name);
        }
        if (name.isEmpty()) {
            extAppSendData(socket, QStringLiteral("ERROR|NOT LOGGED"));
            return;
        }
        if (command == QLatin1String("HELLO")) {
            extAppSendData(socket, QStringLiteral("HELLO"));
            extAppSendData(socket, QStringLiteral("BEAT_ON"));
        } else if (command == QLatin1String("BEAT")) {
            m_boardsForm->tapBeat(QStringLiteral("ext_app"));
        } else if (command != QLatin1String("SPECTRUM")) {
            qWarning().noquote() << "App::extAppReadData : Unknown received message : "
                    + fields.join(QLatin1Char('|'));
        }
        // The client may have gone while the line was handled, and its
        // bytes with it.
        if (m_extAppBuffers.find(socket) == m_extAppBuffers.end())
            return;
    }
    if (pending.takeDropped())
        qWarning("App::extAppReadData : Line too long, discarded");
}

void App::extAppSendData(QTcpSocket *socket, const QString &text)
{
    qDebug().noquote() << "App::extAppSendData :" << text << "[CRLF]";
    socket->write((text + QStringLiteral("\r\n")).toUtf8());
}

void App::extAppSendLightShow(QTcpSocket *socket)
{
    extAppSendData(socket, QStringLiteral("LIGHTSHOW|") + lightShowName());
    extAppSendData(socket, QStringLiteral("UNIVERSES|") + QString::number(nbUniverses()));

    for (const FixtureMode &mode : m_fixtures->modesList()) {
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("Model"));
        root.setAttribute(QStringLiteral("name"), mode.model + QLatin1Char('_') + mode.mode);
        document.appendChild(root);
        Fixtures::writeViewElement(document, root, &mode);
        Fixtures::writeChannelsElement(document, root, &mode);
        extAppSendData(socket, QStringLiteral("MODEL|") + oneLine(document));
    }

    for (const Fixture &fixture : m_fixtures->fixturesList()) {
        if (!fixture.mode)
            continue;
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("Fixture"));
        document.appendChild(root);
        appendTextElement(
            document, root, QStringLiteral("Address"), QString::number(fixture.address));
        appendTextElement(
            document, root, QStringLiteral("Universe"), QString::number(fixture.universe));
        appendTextElement(document, root, QStringLiteral("Name"), fixture.name);
        appendTextElement(document, root, QStringLiteral("Model"),
            fixture.mode->model + QLatin1Char('_') + fixture.mode->mode);
        appendTextElement(document, root, QStringLiteral("Id"), fixture.id);
        extAppSendData(socket, QStringLiteral("FIXTURE|") + oneLine(document));
    }

    {
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("Colors"));
        document.appendChild(root);
        const QSettings colors(
            m_fixtures->iconRoot() + QStringLiteral("color_wheel/levels/colors.ini"),
            QSettings::IniFormat);
        const QStringList keys = colors.allKeys();
        for (const QString &key : keys) {
            QDomElement color = document.createElement(QStringLiteral("Color"));
            color.setAttribute(QStringLiteral("name"), key);
            color.appendChild(document.createTextNode(colors.value(key).toString()));
            root.appendChild(color);
        }
        extAppSendData(socket, QStringLiteral("COLORS|") + oneLine(document));
    }

    extAppSendData(socket, QStringLiteral("END_LIGHTSHOW"));
}
