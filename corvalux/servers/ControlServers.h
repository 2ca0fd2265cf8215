#pragma once

#include "BoardFeedback.h"
#include "ClientListener.h"
#include "OutputBound.h"
#include "PendingBytes.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUdpSocket>

#include <atomic>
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
    qint64 outputWaiting() const;
    // What waits for a client of either server; null for a socket that is
    // not a client.
    const OutputBound *output(QTcpSocket *socket) const;

    // ---- BoardFeedback ----
    void os2lSendFeedback(const QString &notice, const QString &itemId) override;
    void os2lSendButtonChange(const QString &itemId, bool on) override;
    void setAbletonLink(bool value) override { m_abletonLinkOn = value; }

    // ---- OS2L ----
    void os2lReadData(QTcpSocket *socket);
    void os2lSendButtonFeedback(QTcpSocket *socket, const QString &name, const QString &state);
    void os2lSendFaderFeedback(QTcpSocket *socket, const QString &id, const QString &param);
    quint16 os2lPort() const { return m_os2lServer.serverPort(); }
    // The bytes an OS2L client sent that wait for an object end; null for
    // a socket that is not a client.
    const PendingBytes *os2lPending(QTcpSocket *socket) const;
    size_t os2lClientCount() const { return m_os2lBuffers.size(); }

    // ---- External applications ----
    // The setting that holds the password's hash; see PasswordHash.
    static const QString kExtAppPasswordKey;
    // Reads the stored hash; a clear value found there is hashed and stored back.
    void loadExtAppPassword();
    // Takes the password in clear, keeps and stores only its hash (an empty
    // password stays empty). The stored hash handed back is no change.
    void setExtAppPassword(QString password);
    QString extAppPasswordHash() const { return m_extAppPassword; }
    void extAppReadData(QTcpSocket *socket);
    void extAppSendLightShow(QTcpSocket *socket);
    // How a login's password is checked against the stored hash, on a
    // worker thread (tests hold it).
    using PasswordCheck = std::function<bool(const QString &password, const QString &stored)>;
    void setPasswordCheck(PasswordCheck check) { m_passwordCheck = std::move(check); }
    // How many logins are checked at once, and how many wait for a worker
    // (never more than there are clients).
    int loginCheckThreads() const;
    int loginChecksWaiting() const;
    void extAppSendData(QTcpSocket *socket, const QString &text);

    // The clients of both TCP servers. Feedback goes to every one named
    // "OS2L", whichever server it came through.
    ExtAppClients &clients() { return m_clients; }

    // ---- Tempo link ----
    void abletonLinkReadDatagrams();

private:
    // Enters a client of either server: its name, its bytes kept in
    // `buffers` until their ends, `read` at each arrival, its answers
    // bounded; all of it goes when it disconnects.
    void addClient(QTcpSocket *socket, const QString &name,
        std::unordered_map<QTcpSocket *, PendingBytes> &buffers, PendingBytes pending,
        const QString &sendLog, void (ControlServers::*read)(QTcpSocket *));
    void extAppNewConnection(QTcpSocket *socket);
    void os2lNewConnection(QTcpSocket *socket);
    // Handles the client's whole lines until one ends the reading.
    void extAppHandleLines(QTcpSocket *socket);
    // Checks a "HELLO" on a worker; the client's lines wait for the answer.
    void checkLogin(QTcpSocket *socket, const QString &name, const QString &password);
    // The rest of a "HELLO" once its password has been checked; whether the
    // client's lines are read on.
    bool extAppLogin(QTcpSocket *socket, const QString &name, bool passwordOk);
    // Queues an answer within the client's bound; true when queued. Nothing
    // is written to a client that can read nothing more.
    bool send(QTcpSocket *socket, const QByteArray &answer);
    void joinAbletonLinkGroup(bool loopbackOnly);

    BoardControl *m_boards;
    const LightShowSource *m_lightShow;

    ClientListener m_extAppServer;
    ClientListener m_os2lServer;
    QUdpSocket m_abletonLinkSocket;
    ExtAppClients m_clients;
    // Bytes of each client not yet cut into messages: lines for external
    // applications, objects for OS2L. A line or object grown past the bound
    // without its end is dropped up to the next start. Maps whose entries
    // stay put while other clients come and go.
    std::unordered_map<QTcpSocket *, PendingBytes> m_extAppBuffers;
    std::unordered_map<QTcpSocket *, PendingBytes> m_os2lBuffers;
    // What waits to be sent, per client of either server.
    std::unordered_map<QTcpSocket *, OutputBound> m_outputs;
    OutputBound::Limits m_outputLimits;

    // The hash of the external-application password; empty for none.
    QString m_extAppPassword;
    // Deriving a hash takes tens of milliseconds: logins are checked on
    // workers, one at a time for each client, whose further lines wait for
    // the answer. A client that goes takes its check out of the queue. The
    // answers come back through m_loginAnswers, on the GUI thread, and die
    // with it.
    PasswordCheck m_passwordCheck;
    QSet<QTcpSocket *> m_checkingLogin;
    QObject m_loginAnswers;
    std::unique_ptr<WorkerThreads> m_loginChecks;

    std::atomic<bool> m_abletonLinkOn {false};
    // The last tempo handed on: tempo, beat-origin and time-origin words.
    quint32 m_abletonLinkTempo = 0;
    quint32 m_abletonLinkBeatOrigin = 0;
    quint32 m_abletonLinkTimeOrigin = 0;
};
