#pragma once

#include "DatagramPacer.h"
#include "LinkSocket.h"
#include "VisualiserPeer.h"

#include <QMutex>
#include <QNetworkDatagram>
#include <QString>

#include <atomic>

// What the visualiser link tells the rest of the controller. GUI thread.
class StagescopeLinkListener
{
public:
    virtual ~StagescopeLinkListener() = default;

    // A visualiser greeted: it needs the whole output again.
    virtual void stagescopeGreeted() = 0;
    // A peer greeted or went.
    virtual void stagescopeConnectedChanged() = 0;
    // Peers that name fixtures by name: the fixture's id; empty when none.
    virtual QString stagescopeFixtureId(const QString &name) const = 0;
    virtual void stagescopeFixtureSelected(const QString &id, bool toggle) = 0;
    virtual void stagescopeFixtureDeSelected(const QString &id) = 0;
    virtual void stagescopeFixturesDeSelected() = 0;
};

// The visualiser link, controller side: the greetings and commands that
// arrive on the link socket and the texts sent back to the peer. Once a
// visualiser has greeted, its commands count only from its address and
// port. The DMX frames go out from the engine's visualiser sender, which
// asks this object for the peer.
//
// A selection is one datagram per fixture, and the plan selects a whole rig
// in one go: the texts leave paced (DatagramPacer), in the order they were
// given, so that a burst does not overrun the peer's receive buffer; what
// arrives is taken out of the system's buffer on the socket's own thread
// (LinkSocket) and handled here on the GUI thread.
class StagescopeLink : public VisualiserPeer
{
public:
    explicit StagescopeLink(StagescopeLinkListener *listener);
    ~StagescopeLink() override;

    StagescopeLink(const StagescopeLink &) = delete;
    StagescopeLink &operator=(const StagescopeLink &) = delete;

    // A port in use is logged and the link stays deaf.
    void listen(quint16 port);
    // The port bound, 0 when none (a port of 0 to listen takes a free one).
    quint16 localPort() const { return m_socket.localPort(); }
    void close();

    // Any thread.
    bool stagescopeConnected() const override;
    bool stagescopePeer(Address *address) const override;
    bool usesIds() const { return m_usesIds; }
    LinkSocket *socket() { return &m_socket; }

    // Sends one text datagram to the remembered peer; nothing without one.
    // At once, or behind the texts that still wait when a burst is under
    // way. `afterSent` runs once the text has left (on the socket's thread),
    // or at once when there is no peer; never when the text is dropped with
    // its peer. GUI thread.
    void sendOut(const QString &text, DatagramPacer::AfterWrite afterSent = {});
    // The last word at shut-down: the texts that still wait are dropped, as
    // the peer's quit makes them moot, and this one leaves at once.
    void sendOutLast(const QString &text);
    // The texts of a burst that still wait to leave.
    qsizetype waitingTexts() const { return m_pacer.waiting(); }

private:
    void readDatagrams();
    // Remembers a greeting (null datagram: forgets the peer).
    void setPeer(const QNetworkDatagram &greeting, bool usesIds);
    // The datagram comes from the remembered peer's address and port.
    bool fromPeer(const QNetworkDatagram &datagram) const;
    // Writes one text to the remembered peer.
    void writeOut(const QString &text, DatagramPacer::AfterWrite afterWrite = {});

    StagescopeLinkListener *m_listener;
    LinkSocket m_socket;
    // The last greeting: written on the GUI thread under the peer lock, read
    // by the sender thread under it.
    mutable QMutex m_peerLock;
    QNetworkDatagram m_greeting;
    std::atomic<bool> m_usesIds {false};
    // The texts on their way to the peer; forgotten with the peer.
    DatagramPacer m_pacer;
};
