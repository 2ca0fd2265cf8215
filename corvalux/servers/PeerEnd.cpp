/*
 * A socket no longer connected counts as closed; where POLLRDHUP exists, a zero-wait poll reports
 * the peer's hang-up or an error.
 */
#include "PeerEnd.h"

#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/socket.h>
#endif

bool peerHasClosed(QTcpSocket *socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return true;
#if defined(POLLRDHUP)
    pollfd descriptor {int(socket->socketDescriptor()), POLLRDHUP, 0};
    return ::poll(&descriptor, 1, 0) == 1
        && (descriptor.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
#else
    return false;
#endif
}
