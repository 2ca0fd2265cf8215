// The visualiser link's socket keeps what arrives for its owner, in order,
// up to a bound, and says what it dropped past it.

#include "LinkSocket.h"
#include "LogRecorder.h"

#include <QUdpSocket>
#include <QtTest>

class TestLinkSocket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LogRecorder::install(); }
    void cleanupTestCase() { LogRecorder::uninstall(); }
    void aBoundKeepsTheFirstAndLogsTheRest();
};

void TestLinkSocket::aBoundKeepsTheFirstAndLogsTheRest()
{
    LinkSocket socket(nullptr, 10);
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    QSignalSpy received(&socket, &LinkSocket::received);
    QUdpSocket sender;
    const auto send = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            sender.writeDatagram(
                QByteArray::number(i), QHostAddress::LocalHost, socket.localPort());
    };
    send(0, 15);
    QTRY_COMPARE(socket.dropped(), 5);
    QCOMPARE(socket.waiting(), 10);
    // One notice until the owner takes.
    QTRY_COMPARE(received.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(received.size(), 1);

    LogRecorder::clear();
    QList<QByteArray> taken;
    for (const QNetworkDatagram &datagram : socket.takeReceived())
        taken << datagram.data();
    QCOMPARE(taken, (QList<QByteArray> {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    QCOMPARE(LogRecorder::lines(),
        QStringList {
            "LinkSocket : 5 datagram(s) dropped: more than 10 were waiting to be handled"});

    // Once taken, there is room again, and a drop is told once.
    send(15, 17);
    QTRY_COMPARE(received.size(), 2);
    QTRY_COMPARE(socket.waiting(), 2);
    taken.clear();
    for (const QNetworkDatagram &datagram : socket.takeReceived())
        taken << datagram.data();
    QCOMPARE(taken, (QList<QByteArray> {"15", "16"}));
    QCOMPARE(socket.dropped(), 0);
    QCOMPARE(LogRecorder::lines().size(), 1);
}

QTEST_GUILESS_MAIN(TestLinkSocket)
#include "tst_link_socket.moc"
