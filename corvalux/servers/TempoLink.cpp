// The tempo link listener: the tempo that peers of the link announce on
// their multicast group becomes the boards' tempo while the link is followed.

#include "BoardControl.h"
#include "ControlServers.h"
#include "PeerMessages.h"

#include <QNetworkDatagram>
#include <QtDebug>

void ControlServers::abletonLinkReadDatagrams()
{
    qDebug("App::abletonLinkReadDatagrams()");
    while (m_abletonLinkSocket.hasPendingDatagrams()) {
        // Every datagram is taken off the socket, even one that is dropped:
        // one left pending would silence the socket for good.
        const QByteArray data = m_abletonLinkSocket.receiveDatagram().data();
        if (!m_abletonLinkOn)
            continue;
        LinkTimeline timeline;
        switch (readLinkDatagram(data, &timeline)) {
        case LinkDatagram::TooLarge:
            qDebug("App::abletonLinkReadDatagrams : Too large packet");
            continue;
        case LinkDatagram::Disconnect:
            qDebug("App::abletonLinkReadDatagrams : Client disconnect");
            continue;
        case LinkDatagram::Ignored:
            continue;
        case LinkDatagram::Timeline:
            break;
        }
        if (timeline.tempo == m_abletonLinkTempo && timeline.beatOrigin == m_abletonLinkBeatOrigin
            && timeline.timeOrigin == m_abletonLinkTimeOrigin)
            continue;
        qDebug().noquote() << "App::abletonLinkReadDatagrams : BPM update : "
                + QString::number(timeline.bpm);
        m_abletonLinkTempo = timeline.tempo;
        m_abletonLinkBeatOrigin = timeline.beatOrigin;
        m_abletonLinkTimeOrigin = timeline.timeOrigin;
        m_boards->setBPM(timeline.bpm);
    }
}
