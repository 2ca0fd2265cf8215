#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

class QTcpSocket;

// What waits to be sent to one stream client, held within a bound. A client
// that asks and never reads would otherwise have every answer kept for it in
// memory, without end. Past the bound, answers to it are dropped whole (it
// could not have read them anyway) and the first drop of each such episode is
// logged; a client still past the bound when the grace period ends is
// disconnected. A client that reads gets every answer, whole and in order.
// GUI thread, like the socket.
class OutputBound
{
public:
    struct Limits
    {
        // A few whole light shows of a large patch.
        qint64 bytes = 4 * 1024 * 1024;
        int graceMs = 5000;
    };

    // logPrefix begins the log lines ("App::extAppSendData").
    OutputBound(QTcpSocket *socket, const QString &logPrefix, const Limits &limits);

    OutputBound(const OutputBound &) = delete;
    OutputBound &operator=(const OutputBound &) = delete;

    // Queues the answer whole, unless what waits would grow past the bound:
    // then it is dropped whole. An answer larger than the bound still goes
    // to a client with nothing waiting. True when queued.
    bool write(const QByteArray &answer);

    // The bytes the socket holds for the client.
    qint64 waiting() const;
    // Answers are being dropped: since the first drop, until what waits has
    // come down to half the bound.
    bool dropping() const { return m_dropping; }

private:
    void graceOver();
    QString peer() const;

    QTcpSocket *m_socket;
    QString m_logPrefix;
    Limits m_limits;
    QTimer m_grace;
    bool m_dropping = false;
};
