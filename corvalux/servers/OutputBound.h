#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;
class QTcpSocket;

// What waits to be sent to one stream client, held within a bound. A client
// that asks and never reads would otherwise have every answer kept for it in
// memory, without end. Past the bound, answers to it are dropped whole (it
// could not have read them anyway) and the first drop of each such episode is
// logged; a client still past the bound when the grace period ends is
// disconnected. A client that reads gets every answer, whole and in order.
// What waits for all the clients together is bounded too, so that many
// clients that never read cannot add up to more: past it, answers are
// dropped in the same way, except to a client with nothing waiting.
//
// It writes to the system itself rather than through the toolkit, which
// closes a socket at once when a write to it fails (the peer has gone):
// what the client sent before it went, still unread, would go with it.
// Here a failed write only ends the writing; the toolkit goes on reading
// the client up to its end. Once the toolkit starts closing the socket
// (the client's end was read), what still waits is handed to it, so that
// it goes out before the socket closes.
// GUI thread, like the socket.
class OutputBound
{
public:
    struct Limits
    {
        // A few whole light shows of a large patch.
        qint64 bytes = 4 * 1024 * 1024;
        int graceMs = 5000;
        // For every client of the servers together.
        qint64 totalBytes = 32 * 1024 * 1024;
    };

    // logPrefix begins the log lines ("App::extAppSendData").
    OutputBound(QTcpSocket *socket, const QString &logPrefix, const Limits &limits);
    ~OutputBound();

    OutputBound(const OutputBound &) = delete;
    OutputBound &operator=(const OutputBound &) = delete;

    // Queues the answer whole, unless what waits would grow past the bound,
    // or with what waits for the other clients (othersWaiting) past the
    // total: then it is dropped whole. An answer larger than the bound still
    // goes to a client with nothing waiting. True when queued (or sent).
    // Nothing is queued once a write to the client has failed.
    bool write(const QByteArray &answer, qint64 othersWaiting = 0);

    // The bytes that wait to be sent to the client.
    qint64 waiting() const;
    // Answers are being dropped: since the first drop, until what waits has
    // come down to half the bound.
    bool dropping() const { return m_dropping; }

private:
    // Sends what waits, as far as the system takes it now.
    void flush();
    void handToSocket();
    void graceOver();
    QString peer() const;

    QTcpSocket *m_socket;
    QString m_logPrefix;
    Limits m_limits;
    QTimer m_grace;
    bool m_dropping = false;
    // Whether this writes to the system (else the toolkit does), what waits,
    // from m_sent on, and when the system takes more.
    bool m_ownWrites = false;
    QByteArray m_queue;
    qsizetype m_sent = 0;
    std::unique_ptr<QSocketNotifier> m_writable;
    bool m_failed = false;
};
