#pragma once

// One end of the visualiser link played by a thread of the test: it sends
// its texts to a UDP port on loopback through the link's own pacing, from a
// socket of its own, so that the test's thread, the receiver's, can be held
// up meanwhile as a window drawing a long frame holds it.

#include "DatagramPacer.h"
#include "ThreadJoin.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <atomic>
#include <memory>

class PacedSender
{
public:
    // Starts sending at once; the texts leave in order, from one port.
    PacedSender(quint16 port, QList<QByteArray> texts)
    {
        m_thread.reset(QThread::create([this, port, texts = std::move(texts)] {
            QUdpSocket socket;
            socket.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress);
            DatagramPacer pacer([&](const QString &text, const DatagramPacer::AfterWrite &) {
                socket.writeDatagram(text.toUtf8(), QHostAddress::LocalHost, port);
            });
            for (const QByteArray &text : texts)
                pacer.send(QString::fromUtf8(text));
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (pacer.waiting() == 0)
                    loop.quit();
            });
            poll.start(5);
            loop.exec();
            m_done = true;
            ThreadJoin::leaving(this);
        }));
        m_thread->start();
    }

    ~PacedSender()
    {
        m_thread->wait();
        ThreadJoin::joined(this);
        ThreadJoin::deleteJoined(m_thread.release());
    }

    // Every text has been handed to the system.
    bool done() const { return m_done; }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_done {false};
};
