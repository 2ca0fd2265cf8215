#pragma once

// The controller's end of the visualiser link, played by a test on loopback:
// a TCP server that answers with the lines the test gives, a UDP socket for
// commands (the one the visualiser greets) and another for DMX frames, as
// the controller sends them from two ports.

#include "DmxScrambler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkDatagram>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

struct FakeController
{
    FakeController()
    {
        server.listen(QHostAddress::LocalHost, 0);
        commands.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress);
        frames.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                client = socket;
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                    [this, socket] { received += socket->readAll(); });
            }
        });
        QObject::connect(&commands, &QUdpSocket::readyRead, &commands, [this] {
            while (commands.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = commands.receiveDatagram();
                if (datagram.data() == "STAGESCOPE|HELLO|") {
                    peerAddress = datagram.senderAddress();
                    peerPort = quint16(datagram.senderPort());
                }
                datagrams << datagram.data();
            }
        });
    }

    // "param.ini" of the user data folder, naming this controller.
    void writeSettings() const
    {
        const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
            + QStringLiteral("/Corvalux_II/");
        QDir().mkpath(home);
        QSettings settings(home + QStringLiteral("param.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Stagescope/AddressIP"), QStringLiteral("127.0.0.1"));
        settings.setValue(QStringLiteral("Stagescope/PortTCP"), server.serverPort());
        settings.setValue(QStringLiteral("Stagescope/PortUDP"), commands.localPort());
    }

    // Lines end with "\r\n" here, as the controller writes them.
    void sendLines(const QList<QByteArray> &lines)
    {
        QByteArray bytes;
        for (const QByteArray &line : lines)
            bytes += line + "\r\n";
        sendRaw(bytes);
    }
    void sendRaw(const QByteArray &bytes)
    {
        if (client) {
            client->write(bytes);
            client->flush();
        }
    }

    int requests() const { return int(received.count("GET_LIGHTSHOW\r\n")); }
    bool waitRequests(int count, int ms = 5000) const
    {
        return QTest::qWaitFor([&] { return requests() >= count; }, ms);
    }
    bool waitGreeting(int ms = 5000) const
    {
        return QTest::qWaitFor([&] { return peerPort != 0; }, ms);
    }

    void command(const QByteArray &text) { commands.writeDatagram(text, peerAddress, peerPort); }

    // A frame of 512 channels as the controller sends it, scrambled.
    static QByteArray frame(int universe, QByteArray channels)
    {
        channels.resize(DmxScrambler::kChannels, '\0');
        DmxScrambler::scramble(reinterpret_cast<quint8 *>(channels.data()), DmxScrambler::First);
        return QByteArray("DMX|") + char(universe) + channels;
    }
    void sendFrame(int universe, const QByteArray &channels)
    {
        frames.writeDatagram(frame(universe, channels), peerAddress, peerPort);
    }

    QTcpServer server;
    QPointer<QTcpSocket> client;
    QByteArray received;
    QUdpSocket commands;
    QUdpSocket frames;
    QList<QByteArray> datagrams;
    QHostAddress peerAddress;
    quint16 peerPort = 0;
};
