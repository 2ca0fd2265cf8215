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
