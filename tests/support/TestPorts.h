#pragma once

// Tests start App with ports of their own, so that parallel test runs never
// bind the same ones; a port free on every address is free on loopback too.

#include <QApplication>
#include <QTcpServer>
#include <QUdpSocket>

inline QApplication *application()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance());
}

// A UDP port on loopback held while the object lives: an Art-Net node the
// test reads through `socket`, or a port where nobody answers. The socket
// does not share its address, so no other program can bind the port.
struct HeldUdpPort
{
    HeldUdpPort() { socket.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress); }
    quint16 port() const { return socket.localPort(); }

    QUdpSocket socket;
};

inline quint16 freeTcpPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::Any, 0) ? server.serverPort() : 0;
}

inline quint16 freeUdpPort()
{
    QUdpSocket socket;
    return socket.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress) ? socket.localPort() : 0;
}
