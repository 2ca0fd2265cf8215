#pragma once

// What a burst of datagrams tells when it does not arrive whole: how many
// were handled, and how many the system dropped meanwhile for want of room
// in a receive buffer. The second tells a machine too busy to let the
// receiving thread empty its buffer in time from datagrams the program lost
// itself. It goes into the failure message: the programs' own log lines use
// up the test library's message allowance long before a burst ends.

#include <QByteArray>
#include <QFile>
#include <QList>

// Datagrams the system of the test's network dropped for want of room in a
// receive buffer, or -1 when it cannot be read.
inline qint64 receiveBufferErrors()
{
    QFile file(QStringLiteral("/proc/net/snmp"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QList<QByteArray> names;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("Udp: "))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (names.isEmpty()) {
            names = fields;
            continue;
        }
        const int at = int(names.indexOf("RcvbufErrors"));
        return at > 0 && at < fields.size() ? fields.at(at).toLongLong() : -1;
    }
    return -1;
}

// Counts from its making.
class ReceiveDrops
{
public:
    ReceiveDrops()
        : m_before(receiveBufferErrors())
    {
    }

    // "<handled> of <sent> handled; <n> dropped by the system meanwhile".
    QByteArray report(qsizetype handled, qsizetype sent) const
    {
        const qint64 now = receiveBufferErrors();
        const QByteArray dropped = m_before < 0 || now < 0
            ? QByteArray("an unknown number of datagrams")
            : QByteArray::number(now - m_before) + " datagram(s)";
        return QByteArray::number(handled) + " of " + QByteArray::number(sent) + " handled; "
            + dropped + " dropped by the system meanwhile for want of receive-buffer room";
    }

private:
    qint64 m_before;
};
