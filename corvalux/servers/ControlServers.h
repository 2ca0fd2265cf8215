#pragma once

#include "BoardFeedback.h"
#include "ClientListener.h"
#include "OutputBound.h"
#include "PendingBytes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUdpSocket>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

class BoardControl;
class QTcpSocket;
class WorkerThreads;

// The TCP clients of the external-application and OS2L servers, by socket,
// with the name each client gave ("OS2L" for the OS2L server's clients).
using ExtAppClients = QHash<QTcpSocket *, QString>;

// What the external-application server tells a client of the light show in use.
class LightShowSource
{
public:
    virtual ~LightShowSource() = default;

    virtual QString lightShowName() const = 0;
    virtual quint8 nbUniverses() const = 0;
    // The "MODEL|", "FIXTURE|" and "COLORS|" lines of the answer, in order.
    virtual QStringList fixtureLines() const = 0;
};

// Where the servers listen. Tests choose free ports and keep the tempo
// link's multicast joins on loopback.
struct ControlServerPorts
{
    quint16 extApp = 7348;
    quint16 os2l = 7350;
    quint16 abletonLink = 20808;
    bool multicastLoopbackOnly = false;
};

// The control servers: OS2L, external applications and the tempo link. They
// act on the boards only through BoardControl and hear back from them as
// their BoardFeedback. GUI thread only.
class ControlServers : public BoardFeedback
{
public:
    ControlServers(BoardControl *boards, const LightShowSource *lightShow);
    ~ControlServers() override;

    ControlServers(const ControlServers &) = delete;
    ControlServers &operator=(const ControlServers &) = delete;

    // Binds and listens; a port in use is logged and that server stays off.
    // A port of 0 takes a free one, which the accessors below then name.
    void listen(const ControlServerPorts &ports);
    quint16 extAppPort() const { return m_extAppServer.serverPort(); }
    quint16 abletonLinkPort() const { return m_abletonLinkSocket.localPort(); }
    // Drops every client and stops listening.
    void close();

    // The bound on what waits to be sent to each client, for the clients
    // that connect from now on (tests choose small ones).
    void setOutputLimits(const OutputBound::Limits &limits) { m_outputLimits = limits; }
    // How many clients each server takes, and how long it waits after an
    // accept that failed (tests choose small ones).
    void setClientLimits(const ClientListener::Limits &limits);
    // What waits to be sent to every client of both servers.
    qint64 outputWaiting() const { return m_outputTotal.waiting(); }
    // What waits for a client of either server; null for a socket that is
    // not a client.
    const OutputBound *output(QTcpSocket *socket) const;

    // ---- BoardFeedback ----
    void os2lSendFeedback(const QString &notice, const QString &itemId) override;
    void os2lSendButtonChange(const QString &itemId, bool on) override;
    void setAbletonLink(bool value) override { m_abletonLinkOn = value; }

    // ---- OS2L ----
    // Bytes have arrived from the client: its objects are handled a slice
    // at a time, from the event loop.
    void os2lReadData(QTcpSocket *socket);
    void os2lSendButtonFeedback(QTcpSocket *socket, const QString &name, const QString &state);
    void os2lSendFaderFeedback(QTcpSocket *socket, const QString &id, const QString &param);
    quint16 os2lPort() const { return m_os2lServer.serverPort(); }
    // The bytes an OS2L client sent that wait for an object end; null for
    // a socket that is not a client.
    const PendingBytes *os2lPending(QTcpSocket *socket) const;
    // The OS2L server's clients that are connected.
    size_t os2lClientCount() const;

    // ---- External applications ----
    // The setting that holds the password's hash; see PasswordHash.
    static const QString kExtAppPasswordKey;
    // Reads the stored hash; a clear value found there is hashed and stored back.
    void loadExtAppPassword();
    // Takes the password in clear, keeps and stores only its hash (an empty
    // password stays empty). The stored hash handed back is no change.
    void setExtAppPassword(QString password);
    QString extAppPasswordHash() const { return m_extAppPassword; }
    // Bytes have arrived from the client: its lines are read on (after a
    // reply that ended the reading too), a slice at a time, from the event
    // loop.
    void extAppReadData(QTcpSocket *socket);
    void extAppSendLightShow(QTcpSocket *socket);
    // How a login's password is checked against the stored hash, on a
    // worker thread (tests hold it).
    using PasswordCheck = std::function<bool(const QString &password, const QString &stored)>;
    void setPasswordCheck(PasswordCheck check) { m_passwordCheck = std::move(check); }
    // How many logins are checked at once, and how many wait for a worker
    // (never more than there are clients, connected or kept after going).
    int loginCheckThreads() const;
    int loginChecksWaiting() const;
    void extAppSendData(QTcpSocket *socket, const QString &text);

    // The connected clients of both TCP servers. Feedback goes to every one
    // named "OS2L", whichever server it came through (and to one that has
    // gone while it is kept and can still be sent to).
    const ExtAppClients &clients() const { return m_clients; }

    // ---- Tempo link ----
    void abletonLinkReadDatagrams();

private:
    // A client of either server, from its connection until nothing more is
    // to be done for it: while it is connected, and after it has gone for
    // as long as its messages wait to be handled, its login to be checked,
    // or something to be sent to it (it may only have closed its sending
    // side). Its socket stays until then, closed, with the bytes it sent.
    struct Client
    {
        Client(QTcpSocket *socket, bool os2l, const QString &name, PendingBytes pending,
            const QString &sendLog, const OutputBound::Limits &limits, OutputTotal *total);

        QTcpSocket *const socket;
        const bool os2l;
        QString name;
        // Its bytes not yet cut into messages: lines for external
        // applications, objects for OS2L. A line or object grown past the
        // bound without its end is dropped up to the next start.
        PendingBytes pending;
        OutputBound output;
        bool connected = true;
        // External applications: its login is being checked; the lines
        // after it wait for the answer.
        bool checkingLogin = false;
        // External applications: a reply ended the reading; the lines after
        // it wait for the client's next data.
        bool readingEnded = false;
        // Its messages wait their turn in m_rotation.
        bool queued = false;
    };

    Client *find(QTcpSocket *socket);
    const Client *find(QTcpSocket *socket) const;
    QList<QTcpSocket *> connectedClients(bool os2l) const;
    // Enters a client of either server: `read` at each arrival of its
    // bytes, its answers bounded.
    void addClient(QTcpSocket *socket, bool os2l, const QString &name, PendingBytes pending,
        const QString &sendLog, void (ControlServers::*read)(QTcpSocket *));
    void extAppNewConnection(QTcpSocket *socket);
    void os2lNewConnection(QTcpSocket *socket);
    // The client's end was read: it is kept while something is left to do
    // for it, else let go of.
    void clientGone(QTcpSocket *socket);
    // Lets go of a client that has gone once nothing is left to do for it;
    // true when it was let go of.
    bool settle(QTcpSocket *socket);
    // Lets go of a client at once, with whatever waited for it.
    void release(QTcpSocket *socket);
    // Keeps a client that has gone within the bound of those kept.
    void keepGone(QTcpSocket *socket);
    int keptBound(bool os2l) const;

    // ---- Reading, a slice at a time ----
    // Bytes arrived: the client's messages are handled from the event loop.
    void arrived(QTcpSocket *socket);
    // Takes what the toolkit has read of the client while what waits to be
    // handled is within its bound.
    void receive(Client &client);
    void queueWork(Client &client);
    void postTurn();
    // Handles a slice of each waiting client's messages, in turn, until the
    // turn's time is spent.
    void turn();
    // Handles the client's messages until the slice is spent, or the client
    // has none to handle now; true when it stopped with messages left.
    bool handleSlice(QTcpSocket *socket, const QElapsedTimer &turnTime);
    void reportDropped(Client &client);
    // Holds a server from taking more clients while too many of its
    // clients have messages waiting.
    void updateHolds();

    void os2lHandleObject(const QByteArray &text);
    // Handles one line; false when it ends the reading.
    void extAppHandleLine(Client &client, const QByteArray &line);
    // Checks a "HELLO" on a worker; the client's lines wait for the answer.
    void checkLogin(Client &client, const QString &name, const QString &password);
    // The rest of a "HELLO" once its password has been checked; whether the
    // client's lines are read on.
    bool extAppLogin(Client &client, const QString &name, bool passwordOk);
    // Queues an answer within the client's bound; true when queued.
    bool send(QTcpSocket *socket, const QByteArray &answer);
    // Every client to whom OS2L feedback goes: those named "OS2L" that are
    // connected, or have gone and can still be sent to.
    QList<QTcpSocket *> os2lFeedbackClients() const;
    void joinAbletonLinkGroup(bool loopbackOnly);

    BoardControl *m_boards;
    const LightShowSource *m_lightShow;

    ClientListener m_extAppServer;
    ClientListener m_os2lServer;
    QUdpSocket m_abletonLinkSocket;
    // The clients that are connected, by name; m_records holds every
    // client, connected or not, in a map whose entries stay put while
    // others come and go.
    ExtAppClients m_clients;
    OutputBound::Limits m_outputLimits;
    OutputTotal m_outputTotal;
    std::unordered_map<QTcpSocket *, Client> m_records;
    // Clients kept after going, in the order they went: for each server,
    // a few times as many as it takes clients.
    std::deque<QTcpSocket *> m_gone[2];
    bool m_goneFull[2] = {false, false};

    // Clients whose messages wait their turn, and the turn posted to the
    // event loop; counted for each server (OS2L second).
    std::deque<QTcpSocket *> m_rotation;
    int m_queued[2] = {0, 0};
    bool m_turnPosted = false;
    QObject m_turns;

    // The hash of the external-application password; empty for none.
    QString m_extAppPassword;
    // Deriving a hash takes tens of milliseconds: logins are checked on
    // workers, one at a time for each client, whose further lines wait for
    // the answer. A client that goes before its answer is kept for it, its
    // check behind those of the connected clients. The answers come back
    // through m_loginAnswers, on the GUI thread, and die with it.
    PasswordCheck m_passwordCheck;
    QObject m_loginAnswers;
    std::unique_ptr<WorkerThreads> m_loginChecks;

    std::atomic<bool> m_abletonLinkOn {false};
    // The last tempo handed on: tempo, beat-origin and time-origin words.
    quint32 m_abletonLinkTempo = 0;
    quint32 m_abletonLinkBeatOrigin = 0;
    quint32 m_abletonLinkTimeOrigin = 0;
};
