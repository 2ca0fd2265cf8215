// The visualiser link's socket keeps what arrives for its owner, in order,
// up to a bound, and says what it dropped past it.

#include "LinkSocket.h"
#include "LogRecorder.h"

#include <QElapsedTimer>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class TestLinkSocket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LogRecorder::install(); }
    void cleanupTestCase() { LogRecorder::uninstall(); }
    void aBoundKeepsTheFirstAndLogsTheRest();
    void theByteBoundIsNamed();
    void dropsNotYetToldAreLoggedAtClose();
    void aFloodHoldsNeitherWritesNorClose();
};

namespace {
QList<QByteArray> takeTexts(LinkSocket &socket)
{
    QList<QByteArray> taken;
    for (const QNetworkDatagram &datagram : socket.takeReceived())
        taken << datagram.data();
    return taken;
}
} // namespace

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

void TestLinkSocket::theByteBoundIsNamed()
{
    // Room for 10 datagrams by number, for two of 100 bytes by size.
    LinkSocket socket(nullptr, 10, 250);
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    QUdpSocket sender;
    for (char c : {'a', 'b', 'c', 'd'})
        sender.writeDatagram(QByteArray(100, c), QHostAddress::LocalHost, socket.localPort());
    QTRY_COMPARE(socket.dropped(), 2);
    QCOMPARE(socket.waiting(), 2);

    LogRecorder::clear();
    QCOMPARE(takeTexts(socket), (QList<QByteArray> {QByteArray(100, 'a'), QByteArray(100, 'b')}));
    QCOMPARE(LogRecorder::lines(),
        QStringList {
            "LinkSocket : 2 datagram(s) dropped: more than 250 bytes were waiting to be handled"});
}

void TestLinkSocket::dropsNotYetToldAreLoggedAtClose()
{
    LinkSocket socket(nullptr, 1);
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    QUdpSocket sender;
    for (int i = 0; i < 3; ++i)
        sender.writeDatagram("x", QHostAddress::LocalHost, socket.localPort());
    QTRY_COMPARE(socket.dropped(), 2);

    LogRecorder::clear();
    socket.close();
    QCOMPARE(LogRecorder::lines(),
        QStringList {"LinkSocket : 2 datagram(s) dropped: more than 1 were waiting to be handled"});
    QCOMPARE(socket.dropped(), 0);
}

// A peer that never pauses: the socket's thread still writes what it is
// handed, and closes when asked, while the flood goes on.
void TestLinkSocket::aFloodHoldsNeitherWritesNorClose()
{
    LinkSocket socket(nullptr, 64);
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const quint16 port = socket.localPort();
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));

    std::atomic<bool> stop {false};
    std::atomic<qint64> sent {0};
    std::vector<std::thread> flooders;
    for (int i = 0; i < 3; ++i) {
        flooders.emplace_back([&] {
            QUdpSocket flooder;
            const QByteArray datagram(64, 'f');
            while (!stop) {
                if (flooder.writeDatagram(datagram, QHostAddress::LocalHost, port) > 0)
                    ++sent;
            }
        });
    }
    const auto stopFlood = qScopeGuard([&] {
        stop = true;
        for (std::thread &flooder : flooders)
            flooder.join();
    });
    QTRY_VERIFY(socket.dropped() > 0);

    // Bounds far beyond what the work takes, far below the flood's length
    // (it lasts until the test ends).
    socket.writeDatagram("written", QHostAddress::LocalHost, receiver.localPort());
    QTRY_VERIFY_WITH_TIMEOUT(receiver.hasPendingDatagrams(), 10000);
    QCOMPARE(receiver.receiveDatagram().data(), QByteArray("written"));

    LogRecorder::clear();
    QElapsedTimer closing;
    closing.start();
    socket.close();
    QVERIFY2(closing.elapsed() < 10000, qPrintable(QString::number(closing.elapsed())));
    QVERIFY(!socket.isBound());
    QVERIFY(sent > 0);
}

QTEST_GUILESS_MAIN(TestLinkSocket)
#include "tst_link_socket.moc"
