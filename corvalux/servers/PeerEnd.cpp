#include "PeerEnd.h"

#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/socket.h>
#endif

namespace {
#ifdef Q_OS_UNIX
short pollEvents(QTcpSocket *socket, short events)
{
    pollfd descriptor {int(socket->socketDescriptor()), events, 0};
    return ::poll(&descriptor, 1, 0) == 1 ? descriptor.revents : short(0);
}
#endif
} // namespace

bool peerHasClosed(QTcpSocket *socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return true;
#if defined(POLLRDHUP)
    return (pollEvents(socket, POLLRDHUP) & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
#else
    return false;
#endif
}
