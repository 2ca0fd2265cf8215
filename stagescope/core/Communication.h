#pragma once

#include "DatagramPacer.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class LinkSocket;
class QTcpSocket;

namespace stagescope {

// Stagescope's end of the link to the controller: a TCP client that asks for
// the light show and reads it line by line, and a UDP socket that greets the
// controller, sends the selections and receives commands and DMX frames.
// Every message becomes a signal; the scene controller acts on them.
//
// Lines and datagrams are told apart by their first field (the text before
// the first "|") compared whole; the payload is everything after that "|".
// Datagrams count only when they come from the controller's address, from
// any of its ports (its commands and its frames leave from different ones).
//
// The controller selects a whole rig in one go, one datagram per fixture,
// while the window may hold this thread for a third of a second drawing a
// frame: the UDP socket is read on a thread of its own (LinkSocket), which
// keeps what arrives, in order, until the reader here takes it. What
// Stagescope sends leaves paced (DatagramPacer), in order.
class Communication : public QObject
{
    Q_OBJECT
public:
    // Bytes of a DMX frame on the wire: "DMX|", the universe, 512 channels.
    static constexpr int kFrameSize = 517;
    static constexpr int kChannels = 512;

    Communication(QString address, int portTcp, int portUdp, QObject *parent = nullptr);
    ~Communication() override;

    // Drops both sockets and connects anew; blocks up to 1000 ms for the TCP
    // connection. The DMX gate closes.
    void initConnexion(QString address, int portTcp, int portUdp);
    // Sends what still waits to be sent, then drops both sockets; nothing is
    // sent or received until initConnexion.
    void closePort();
    bool isConnected() const { return m_connected; }
    void setDmxAccepted(bool accepted) { m_dmxAccepted = accepted; }
    bool isDmxAccepted() const { return m_dmxAccepted; }
    void sendTcp(QString line);
    // Asks the controller for the light show, or, while the show is held,
    // notes that it is to be asked for once released.
    void fetchShow();
    // While the user is asked whether to save the scene on view, nothing
    // may replace it: the lines of a show that arrive stay unread, and a
    // fetch asked for meanwhile ("RELOAD_FIXTURES", a new connection) waits.
    // Held across reconnections.
    void holdShow();
    // Ends the hold: one fetch goes out when any was asked for meanwhile
    // (however many), and the lines that waited are read from the event
    // loop, in order, before those that arrive after them.
    void releaseShow();
    bool isShowHeld() const { return m_showHeld; }
    // At once, or behind the texts that still wait when a burst is under way.
    void sendUdp(QString text);

    // The 512 channel bytes of the last accepted frame, descrambled.
    const quint8 *dmxFrame() const { return m_frame; }
    // What the TCP reader does with one whole line, its line end included.
    void handleLine(const QString &line);
    // What the UDP reader does with one datagram that came from the
    // controller; a "QUIT" among them is announced by the reader after its
    // batch (what had arrived when it ran).
    void handleDatagram(const QByteArray &data);
    // Undoes the controller's scrambling of the frame buffer, in place.
    void decodeDmx();

public slots:
    void Connexion_OK();
    void Read();
    void ReadUdp();
    void displayError(QAbstractSocket::SocketError socketError);

signals:
    void SendLightShow(QString name);
    void SendUniverses(int count);
    void SendLibrary(QString profile);
    void SendFixture(QString fixture);
    void SendColors(QString colors);
    void SendEndLightShow();
    void SendReinitLight();
    // "RELOAD_FIXTURES": the light show is asked for again.
    void SendReloadFixtures();
    void SendSelect(QString name);
    void SendDeselect(QString name);
    void SendDeselect();
    void SendDmx(int univers);
    void Quitter();

private:
    void dropSockets();
    void writeUdp(const QString &text, DatagramPacer::AfterWrite afterWrite);
    void acceptFrame(const QByteArray &data);

    quint8 m_frame[kChannels] = {};
    QString m_address = QStringLiteral("127.0.0.1");
    QHostAddress m_controller;
    int m_portTcp = 7348;
    int m_portUdp = 7347;
    QTcpSocket *m_tcp = nullptr;
    LinkSocket *m_udp = nullptr;
    bool m_connected = false;
    bool m_dmxAccepted = false;
    bool m_quit = false;
    bool m_showHeld = false;
    bool m_fetchWaiting = false;
    // The texts on their way to the controller.
    DatagramPacer m_pacer {[this](const QString &text, DatagramPacer::AfterWrite afterWrite) {
        writeUdp(text, std::move(afterWrite));
    }};
};

} // namespace stagescope
