#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class OutputBound;
class QSocketNotifier;
class QTcpSocket;

// What waits to be sent to all the stream clients together, held within a
// bound (Limits::totalBytes), so that many clients that never read cannot add
// up to more. Past it an answer still goes to a client with nothing waiting,
// or with less waiting than an even share of the bound: a client that reads
// keeps getting its answers, while those that hold the most and do not read
// lose theirs. The first such drop begins an episode, logged once, that lasts
// until what waits has come down to half the bound; during it a client that
// has taken nothing for the grace period is disconnected, so that clients
// which never read cannot hold the bound for as long as they stay.
// GUI thread, like the outputs.
class OutputTotal
{
public:
    OutputTotal();
    ~OutputTotal();

    OutputTotal(const OutputTotal &) = delete;
    OutputTotal &operator=(const OutputTotal &) = delete;

    qint64 waiting() const { return m_waiting; }
    // Answers are being dropped for the total.
    bool dropping() const { return m_dropping; }

private:
    friend class OutputBound;

    void add(OutputBound *output);
    void remove(OutputBound *output);
    // What waits for one output has changed by delta bytes; holding tells
    // whether it now has anything waiting, and held whether it had before.
    void change(qint64 delta, bool held, bool holding);
    // Whether an answer of this size may be queued for the output, which
    // has something waiting already.
    bool admits(const OutputBound &output, qint64 size);
    // Cuts the clients that have taken nothing for their grace period while
    // it matters: during an episode, and for clients that have gone.
    void sweep();
    void watch(int graceMs);

    std::vector<OutputBound *> m_outputs;
    qint64 m_waiting = 0;
    int m_holding = 0;
    bool m_dropping = false;
    qint64 m_dropBound = 0;
    QTimer m_sweep;
};

// What waits to be sent to one stream client, held within a bound. A client
// that asks and never reads would otherwise have every answer kept for it in
// memory, without end. Past the bound, answers to it are dropped whole (it
// could not have read them anyway) and the first drop of each such episode is
// logged; a client still past the bound when the grace period ends is
// disconnected. A client that reads gets every answer, whole and in order.
// What waits for all the clients together is bounded by an OutputTotal.
//
// It writes to the system itself rather than through the toolkit, which
// closes a socket at once when a write to it fails (the peer has gone):
// what the client sent before it went, still unread, would go with it.
// Here a failed write only ends the writing; the toolkit goes on reading
// the client up to its end.
//
// It writes on a descriptor of its own, a duplicate of the socket's: the
// toolkit closes the socket's descriptor as soon as it reads the client's
// end, and a client that has only closed its sending side still reads. Once
// the end is read (clientGone), what waits, and what is written after, goes
// on out on the duplicate, whole and in order, within the same bounds, until
// nothing waits, a write fails, or the client is cut: at its own bound's grace
// end, at the total's, or when it has taken nothing for the grace period
// (neither from here nor from what the system's buffers held for it). An
// abort ends the connection at once: the owner lets go of this output (and
// its duplicate) as the socket closes. Where no duplicate can be had (no file
// handle left), it writes on the socket's descriptor and what waits when the
// end is read is dropped, with a log line.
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

    // logPrefix begins the log lines ("App::extAppSendData"). Without a
    // total, the output is bounded by a total of its own.
    OutputBound(QTcpSocket *socket, const QString &logPrefix, const Limits &limits,
        OutputTotal *total = nullptr);
    ~OutputBound();

    OutputBound(const OutputBound &) = delete;
    OutputBound &operator=(const OutputBound &) = delete;

    // Queues the answer whole, unless what waits would grow past the bound,
    // or the total refuses it: then it is dropped whole. An answer larger
    // than the bound still goes to a client with nothing waiting. True when
    // queued (or sent). Nothing is queued once a write to the client has
    // failed, or once it is cut.
    bool write(const QByteArray &answer);

    // The bytes that wait to be sent to the client.
    qint64 waiting() const;
    // Answers are being dropped: since the first drop, until what waits has
    // come down to half the bound.
    bool dropping() const { return m_dropping; }

    // The toolkit has read the client's end (or a failure of the
    // connection), rather than the socket being aborted.
    bool endRead() const { return m_endRead; }
    // The socket has closed after its end was read: from now on this output
    // only sends what waits and what is written to it, on its own descriptor.
    void clientGone();
    // Something written can still reach the client.
    bool canSend() const;
    // The client has been cut: nothing more is sent, and its owner lets it go.
    bool isCut() const { return m_cut; }
    // Told, from the event loop, when a client that has gone has nothing
    // more waiting, can be sent nothing more, or is cut.
    void setOnSettled(std::function<void()> settled) { m_settled = std::move(settled); }

private:
    friend class OutputTotal;

    // Sends what waits, as far as the system takes it now.
    void flush();
    // The descriptor written on; -1 when there is none.
    int descriptor() const;
    // Hands the change of what waits on to the total.
    void account();
    void graceOver();
    // Ends the writing and the connection: the socket is aborted from the
    // event loop, or, when it has gone, the owner is told.
    void cut(const QString &why);
    void tellSettled();
    // Counts what the system's buffers sent on to the client since the last
    // look as taken by it.
    void lookAtSystemQueue(qint64 now);
    qint64 idleMs(qint64 now) const;

    QTcpSocket *m_socket;
    QString m_logPrefix;
    QString m_peer;
    Limits m_limits;
    std::unique_ptr<OutputTotal> m_ownTotal;
    OutputTotal *m_total;
    QTimer m_grace;
    bool m_dropping = false;
    // Whether this writes to the system (else the toolkit does), what waits,
    // from m_sent on, and when the system takes more.
    bool m_ownWrites = false;
    int m_ownDescriptor = -1;
    QByteArray m_queue;
    qsizetype m_sent = 0;
    std::unique_ptr<QSocketNotifier> m_writable;
    bool m_failed = false;
    bool m_cut = false;
    bool m_endRead = false;
    bool m_gone = false;
    // What the total counts for this output, since when (steady clock, ms)
    // the client has taken nothing while something waits, and what the
    // system held to send to it at the last look.
    qint64 m_counted = 0;
    qint64 m_idleSince = 0;
    int m_systemQueued = 0;
    std::function<void()> m_settled;
};
