#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTcpSocket;

// A TCP server's listening socket and the taking of its clients, within
// bounds that no show's real peers come near:
// - at most `maxClients` at once; a client past it is closed at once (one
//   log line until there is room again), so that silent clients cannot use
//   up the process's file handles. A client that has already closed its end
//   counts no more, even when the event loop has not yet read what it sent
//   and seen it go: it stays until then, so that what it sent is acted on
//   as any client's, and only then goes;
// - when an accept fails (no file handle left, say) the server stops
//   accepting for `retryMs` instead of spinning on a socket that stays
//   readable, then tries again; one log line for each such episode;
// - while its owner holds it (too many clients have messages waiting to be
//   handled), it takes no one: new clients wait in the system's queue.
// GUI thread, like the clients.
class ClientListener
{
public:
    struct Limits
    {
        int maxClients = 64;
        int retryMs = 1000;
    };
    // Hands on a new client; its parent is the listener's server.
    using Take = std::function<void(QTcpSocket *client)>;
    // The clients that are in now.
    using Clients = std::function<QList<QTcpSocket *>()>;

    // logName names the server in the log lines ("Ext. App. TCP server").
    ClientListener(const QString &logName, Take take, Clients clients);
    ~ClientListener();

    ClientListener(const ClientListener &) = delete;
    ClientListener &operator=(const ClientListener &) = delete;

    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }

    void setHeld(bool held);

    bool listen(const QHostAddress &address, quint16 port);
    void close();
    bool isListening() const { return m_server.isListening(); }
    quint16 serverPort() const { return m_server.serverPort(); }

private:
    void acceptPending();
    // Takes one client from the system: true while there may be more.
    bool acceptOne();
    void admit(QTcpSocket *client);
    // How many of the clients in have a peer that has not closed its end.
    int liveClients() const;
    void pauseAfterFailure(const QString &error);
    // Accepts while neither held nor waiting after a failure.
    void updateAccepting();

    QString m_logName;
    Take m_take;
    Clients m_clients;
    Limits m_limits;
    QTcpServer m_server;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_retry;
    bool m_failing = false;
    bool m_full = false;
    bool m_held = false;
};
