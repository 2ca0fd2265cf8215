#pragma once

// Ports of a test's own. A port is never picked and bound later (another
// test could take it in between): servers bind port 0 and the test reads the
// port they got, and a port the test must name before anything listens there
// is held, bound, for as long as the test needs it.

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <sys/socket.h>
#include <unistd.h>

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

// A TCP port on loopback held while the object lives, bound but not
// listening: connections to it are refused, and no other program can listen
// on it. A server of the test can later listen on it (a controller that
// starts where a visualiser already points) without the port ever being
// free in between.
class RefusingTcpPort
{
public:
    RefusingTcpPort()
    {
        if (m_socket.bind(QHostAddress::LocalHost, 0, QTcpSocket::DontShareAddress))
            m_port = m_socket.localPort();
    }
    quint16 port() const { return m_port; }

    // server listens on the held socket itself from now on.
    bool listenOn(QTcpServer &server)
    {
        const qintptr held = m_socket.socketDescriptor();
        if (held < 0)
            return false;
        // The server gets a descriptor of its own, which keeps the socket
        // bound when this object's closes.
        const int descriptor = ::dup(int(held));
        if (descriptor < 0)
            return false;
        if (::listen(descriptor, SOMAXCONN) != 0) {
            ::close(descriptor);
            return false;
        }
        m_socket.abort();
        return server.setSocketDescriptor(descriptor);
    }

private:
    QTcpSocket m_socket;
    quint16 m_port = 0;
};
