// The visualiser's link to the controller, against a controller played by
// the test on loopback: the light show's lines, the commands, the frames and
// what the visualiser sends back.

#include "Communication.h"
#include "FakeController.h"
#include "LinkSocket.h"
#include "PacedSender.h"
#include "ReceiveDrops.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using stagescope::Communication;

namespace {

QString text(int value)
{
    return QString::number(value);
}
QString text(const QString &value)
{
    return value;
}

template <typename... Args>
void record(
    Communication *link, void (Communication::*signal)(Args...), const char *name, QStringList *log)
{
    QObject::connect(link, signal, link, [name, log](Args... args) {
        QStringList parts;
        if constexpr (sizeof...(Args) > 0)
            (parts << ... << text(args));
        *log << QLatin1String(name) + QLatin1Char('(') + parts.join(QLatin1Char(','))
                + QLatin1Char(')');
    });
}

void recordAll(Communication *link, QStringList *log)
{
    record(link, &Communication::SendLightShow, "SendLightShow", log);
    record(link, &Communication::SendUniverses, "SendUniverses", log);
    record(link, &Communication::SendLibrary, "SendLibrary", log);
    record(link, &Communication::SendFixture, "SendFixture", log);
    record(link, &Communication::SendColors, "SendColors", log);
    record(link, &Communication::SendEndLightShow, "SendEndLightShow", log);
    record(link, &Communication::SendReinitLight, "SendReinitLight", log);
    record(link, &Communication::SendSelect, "SendSelect", log);
    record(link, qOverload<QString>(&Communication::SendDeselect), "SendDeselect", log);
    record(link, qOverload<>(&Communication::SendDeselect), "SendDeselect", log);
    record(link, &Communication::SendDmx, "SendDmx", log);
    record(link, &Communication::Quitter, "Quitter", log);
}

const QString kMarker = QStringLiteral("SendSelect(marker)");

} // namespace

class TestStagescopeComm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectsAndAsks();
    void nobodyListening();
    void lines_data();
    void lines();
    void lineInTwoWrites();
    void greetingAfterTheShow();
    void datagrams_data();
    void datagrams();
    void quitAfterTheBatch();
    void frames_data();
    void frames();
    void framesComeOutDescrambled();
    void lostConnectionKeepsTheGate();
    void closedPortHearsNothing();
    void aBurstOutrunningTheHandlersArrivesWhole();
    void aBurstWhileTheWindowIsHeldArrivesWhole();
    void sendsLeaveInSlices();

private:
    // The end of a show: the greeting binds the visualiser's socket.
    void greet();
    // Sends a marker after what the test sent and waits until it arrives:
    // everything before it has been handled.
    bool settle();

    std::unique_ptr<FakeController> m_controller;
    std::unique_ptr<Communication> m_link;
    QStringList m_log;
};

void TestStagescopeComm::init()
{
    m_log.clear();
    m_controller = std::make_unique<FakeController>();
    m_link = std::make_unique<Communication>(QStringLiteral("127.0.0.1"),
        m_controller->server.serverPort(), m_controller->commands.localPort());
    recordAll(m_link.get(), &m_log);
    QVERIFY(m_controller->waitRequests(1));
}

void TestStagescopeComm::cleanup()
{
    m_link.reset();
    m_controller.reset();
}

void TestStagescopeComm::greet()
{
    m_controller->sendLines({"END_LIGHTSHOW"});
    QVERIFY(m_controller->waitGreeting());
    QCOMPARE(m_controller->peerAddress.toIPv4Address(),
        QHostAddress(QHostAddress::LocalHost).toIPv4Address());
    m_log.clear();
}

bool TestStagescopeComm::settle()
{
    m_controller->command("SELECT_FIXTURE|marker");
    const bool arrived = QTest::qWaitFor([this] { return m_log.contains(kMarker); }, 5000);
    m_log.removeAll(kMarker);
    return arrived;
}

void TestStagescopeComm::connectsAndAsks()
{
    QVERIFY(m_link->isConnected());
    QVERIFY(!m_link->isDmxAccepted());
    QTest::qWait(50);
    QCOMPARE(m_controller->received, QByteArray("GET_LIGHTSHOW\r\n"));

    m_link->sendTcp(QStringLiteral("GET_LIGHTSHOW"));
    QVERIFY(m_controller->waitRequests(2));
}

void TestStagescopeComm::nobodyListening()
{
    // A port held, bound but not listening: connections are refused, and
    // no other program can listen there meanwhile.
    QTcpSocket refusing;
    QVERIFY(refusing.bind(QHostAddress::LocalHost, 0, QTcpSocket::DontShareAddress));
    Communication link(
        QStringLiteral("127.0.0.1"), refusing.localPort(), m_controller->commands.localPort());
    QVERIFY(!link.isConnected());
    // Not an address: nothing is looked up, nothing connects.
    Communication named(QStringLiteral("localhost"), m_controller->server.serverPort(),
        m_controller->commands.localPort());
    QVERIFY(!named.isConnected());
    QTest::qWait(50);
    QCOMPARE(m_controller->requests(), 1);
}

void TestStagescopeComm::lines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("show name") << QByteArray("LIGHTSHOW|Concert 2024\r\n")
                               << QStringList {"SendLightShow(Concert 2024)"};
    QTest::newRow("show name with a bar")
        << QByteArray("LIGHTSHOW|A|B\r\n") << QStringList {"SendLightShow(A|B)"};
    QTest::newRow("universes") << QByteArray("UNIVERSES|3\r\n") << QStringList {"SendUniverses(3)"};
    QTest::newRow("universes, spaces")
        << QByteArray("UNIVERSES| 12 \r\n") << QStringList {"SendUniverses(12)"};
    QTest::newRow("universes, no number")
        << QByteArray("UNIVERSES|three\r\n") << QStringList {"SendUniverses(0)"};
    QTest::newRow("universes, more fields")
        << QByteArray("UNIVERSES|3|4\r\n") << QStringList {"SendUniverses(0)"};
    QTest::newRow("universes, no field") << QByteArray("UNIVERSES\r\n") << QStringList {};
    QTest::newRow("model keeps its line end")
        << QByteArray("MODEL|<Model name=\"Spot|A_8ch\"/>\r\n")
        << QStringList {"SendLibrary(<Model name=\"Spot|A_8ch\"/>\r\n)"};
    QTest::newRow("fixture naming a MODEL")
        << QByteArray("FIXTURE|<Fixture><Model>MODEL_LIGHTSHOW</Model></Fixture>\r\n")
        << QStringList {"SendFixture(<Fixture><Model>MODEL_LIGHTSHOW</Model></Fixture>\r\n)"};
    QTest::newRow("colours")
        << QByteArray("COLORS|<Colors><Color name=\"red\">#ff0000</Color></Colors>\r\n")
        << QStringList {"SendColors(<Colors><Color name=\"red\">#ff0000</Color></Colors>)"};
    QTest::newRow("end") << QByteArray("END_LIGHTSHOW\r\n") << QStringList {"SendEndLightShow()"};
    QTest::newRow("end with a field")
        << QByteArray("END_LIGHTSHOW|x\r\n") << QStringList {"SendEndLightShow()"};
    QTest::newRow("end, bare line feed")
        << QByteArray("END_LIGHTSHOW\n") << QStringList {"SendEndLightShow()"};
    QTest::newRow("keyword inside the first field")
        << QByteArray("XLIGHTSHOW|A\r\n") << QStringList {};
    QTest::newRow("lower case") << QByteArray("lightshow|A\r\n") << QStringList {};
    QTest::newRow("keywords elsewhere")
        << QByteArray("HELLO|MODEL|LIGHTSHOW|END_LIGHTSHOW\r\n") << QStringList {};
    QTest::newRow("utf-8") << QByteArray("LIGHTSHOW|Fête\r\n")
                           << QStringList {"SendLightShow(Fête)"};
}

void TestStagescopeComm::lines()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, expected);
    m_controller->sendRaw(line + "LIGHTSHOW|after\r\n");
    QVERIFY(QTest::qWaitFor([this] { return m_log.contains("SendLightShow(after)"); }, 5000));
    m_log.removeLast();
    QCOMPARE(m_log, expected);
}

void TestStagescopeComm::lineInTwoWrites()
{
    m_controller->sendRaw("LIGHTSHOW|Long na");
    QTest::qWait(100);
    QVERIFY(m_log.isEmpty());
    m_controller->sendRaw("me\r\nUNIVERSES|2\r\n");
    QVERIFY(QTest::qWaitFor([this] { return m_log.size() == 2; }, 5000));
    QCOMPARE(m_log, (QStringList {"SendLightShow(Long name)", "SendUniverses(2)"}));
}

void TestStagescopeComm::greetingAfterTheShow()
{
    // Nothing is sent over UDP before the end of the show.
    QTest::qWait(50);
    QVERIFY(m_controller->datagrams.isEmpty());
    QSignalSpy ended(m_link.get(), &Communication::SendEndLightShow);
    // The greeting follows the end: whoever handles the end opens the gate
    // before frames can come.
    connect(m_link.get(), &Communication::SendEndLightShow, this,
        [this] { QVERIFY(m_controller->datagrams.isEmpty()); });
    greet();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(m_controller->datagrams, QList<QByteArray> {"STAGESCOPE|HELLO|"});

    // Later sends leave from the same socket, to the controller's port.
    m_link->sendUdp(QStringLiteral("STAGESCOPE|SELECT_FIXTURE|101"));
    QVERIFY(QTest::qWaitFor([this] { return m_controller->datagrams.size() == 2; }, 5000));
    QCOMPARE(m_controller->datagrams.last(), QByteArray("STAGESCOPE|SELECT_FIXTURE|101"));
}

void TestStagescopeComm::datagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("gateOpen");
    QTest::addColumn<int>("requests"); // "GET_LIGHTSHOW" lines in all

    QTest::newRow("select") << QByteArray("SELECT_FIXTURE|12|0") << QStringList {"SendSelect(12)"}
                            << true << 1;
    QTest::newRow("select without a field")
        << QByteArray("SELECT_FIXTURE") << QStringList {} << true << 1;
    QTest::newRow("deselect one") << QByteArray("DESELECT_FIXTURE|12")
                                  << QStringList {"SendDeselect(12)"} << true << 1;
    QTest::newRow("deselect all") << QByteArray("DESELECT_FIXTURES")
                                  << QStringList {"SendDeselect()"} << true << 1;
    QTest::newRow("deselect all with a field")
        << QByteArray("DESELECT_FIXTURES|12") << QStringList {"SendDeselect()"} << true << 1;
    QTest::newRow("id with a bar")
        << QByteArray("SELECT_FIXTURE|a|b") << QStringList {"SendSelect(a)"} << true << 1;
    QTest::newRow("change of show")
        << QByteArray("CHANGE_LIGHTSHOW") << QStringList {"SendReinitLight()"} << false << 1;
    QTest::newRow("reload") << QByteArray("RELOAD_FIXTURES") << QStringList {} << false << 2;
    QTest::newRow("keyword inside the first field")
        << QByteArray("XRELOAD_FIXTURES") << QStringList {} << true << 1;
    QTest::newRow("keyword in a later field")
        << QByteArray("HELLO|SELECT_FIXTURE|12") << QStringList {} << true << 1;
    QTest::newRow("DMX without its bar") << QByteArray("DMX") << QStringList {} << true << 1;
    QTest::newRow("empty") << QByteArray() << QStringList {} << true << 1;
}

void TestStagescopeComm::datagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QStringList, expected);
    QFETCH(bool, gateOpen);
    QFETCH(int, requests);
    greet();
    m_link->setDmxAccepted(true);
    m_controller->command(datagram);
    QVERIFY(settle());
    QCOMPARE(m_log, expected);
    QCOMPARE(m_link->isDmxAccepted(), gateOpen);
    QVERIFY(m_controller->waitRequests(requests));
    QTest::qWait(20);
    QCOMPARE(m_controller->requests(), requests);
}

void TestStagescopeComm::quitAfterTheBatch()
{
    greet();
    // Arrived before the event loop runs again: one batch for the reader.
    m_controller->command("SELECT_FIXTURE|1");
    m_controller->command("QUIT");
    m_controller->command("SELECT_FIXTURE|3");
    auto *socket = m_link->findChild<LinkSocket *>();
    QVERIFY(socket);
    QDeadlineTimer arrival(10000);
    while (socket->waiting() < 3 && !arrival.hasExpired())
        QThread::msleep(1);
    QCOMPARE(socket->waiting(), 3);
    QVERIFY(QTest::qWaitFor([this] { return m_log.contains("Quitter()"); }, 5000));
    QCOMPARE(m_log, (QStringList {"SendSelect(1)", "SendSelect(3)", "Quitter()"}));

    // The flag stays: every later batch ends with it.
    m_log.clear();
    m_controller->command("DESELECT_FIXTURES");
    QVERIFY(QTest::qWaitFor([this] { return m_log.contains("Quitter()"); }, 5000));
    QCOMPARE(m_log, (QStringList {"SendDeselect()", "Quitter()"}));
}

void TestStagescopeComm::frames_data()
{
    QTest::addColumn<QString>("sender"); // "frames", "commands" or "other address"
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("gateOpen");
    QTest::addColumn<QStringList>("expected");

    const QByteArray frame = FakeController::frame(1, QByteArray(512, 'x'));
    QByteArray spelling = QByteArray("DMX|") + char(0) + "RELOAD_FIXTURES|QUIT";
    spelling.resize(517, '\0');

    QTest::newRow("from the frames port")
        << "frames" << frame << true << QStringList {"SendDmx(1)"};
    QTest::newRow("from the commands port")
        << "commands" << frame << true << QStringList {"SendDmx(1)"};
    QTest::newRow("from another address") << "other address" << frame << true << QStringList {};
    QTest::newRow("command from another address")
        << "other address" << QByteArray("SELECT_FIXTURE|9") << true << QStringList {};
    QTest::newRow("gate closed") << "frames" << frame << false << QStringList {};
    QTest::newRow("516 bytes") << "frames" << frame.left(516) << true << QStringList {};
    QTest::newRow("longer") << "frames" << frame + "tail" << true << QStringList {"SendDmx(1)"};
    QTest::newRow("universe 200") << "frames" << FakeController::frame(200, QByteArray(512, 0))
                                  << true << QStringList {"SendDmx(200)"};
    QTest::newRow("bytes spelling commands")
        << "frames" << spelling << true << QStringList {"SendDmx(0)"};
    QTest::newRow("bytes spelling commands, gate closed")
        << "frames" << spelling << false << QStringList {};
}

void TestStagescopeComm::frames()
{
    QFETCH(QString, sender);
    QFETCH(QByteArray, datagram);
    QFETCH(bool, gateOpen);
    QFETCH(QStringList, expected);
    greet();
    m_link->setDmxAccepted(gateOpen);

    QUdpSocket other;
    QVERIFY(other.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    QUdpSocket *socket = sender == "frames" ? &m_controller->frames
        : sender == "commands"              ? &m_controller->commands
                                            : &other;
    socket->writeDatagram(datagram, m_controller->peerAddress, m_controller->peerPort);
    QVERIFY(settle());
    QCOMPARE(m_log, expected);
    // Neither a frame nor a stranger reloads or closes anything.
    QCOMPARE(m_link->isDmxAccepted(), gateOpen);
    QCOMPARE(m_controller->requests(), 1);
}

void TestStagescopeComm::framesComeOutDescrambled()
{
    greet();
    m_link->setDmxAccepted(true);
    QByteArray channels(512, '\0');
    for (char &byte : channels)
        byte = char(QRandomGenerator::global()->bounded(256));
    QByteArray seen;
    connect(m_link.get(), &Communication::SendDmx, this,
        [&] { seen = QByteArray(reinterpret_cast<const char *>(m_link->dmxFrame()), 512); });
    m_controller->sendFrame(3, channels);
    QVERIFY(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 5000));
    QCOMPARE(seen, channels);
    QCOMPARE(m_log, QStringList {"SendDmx(3)"});
}

void TestStagescopeComm::lostConnectionKeepsTheGate()
{
    greet();
    m_link->setDmxAccepted(true);
    QVERIFY(m_controller->client);
    m_controller->client->disconnectFromHost();
    QVERIFY(QTest::qWaitFor([this] { return !m_link->isConnected(); }, 5000));
    QVERIFY(m_link->isDmxAccepted());
    m_controller->sendFrame(0, QByteArray(512, 1));
    m_controller->command("DESELECT_FIXTURE|5");
    QVERIFY(settle());
    QCOMPARE(m_log, (QStringList {"SendDmx(0)", "SendDeselect(5)"}));
}

void TestStagescopeComm::closedPortHearsNothing()
{
    greet();
    m_link->setDmxAccepted(true);
    m_link->closePort();
    m_link->sendUdp(QStringLiteral("STAGESCOPE|QUIT"));
    m_link->sendTcp(QStringLiteral("GET_LIGHTSHOW"));
    m_controller->command("SELECT_FIXTURE|1");
    m_controller->sendLines({"LIGHTSHOW|x"});
    QTest::qWait(200);
    QVERIFY(m_log.isEmpty());
    QCOMPARE(m_controller->datagrams, QList<QByteArray> {"STAGESCOPE|HELLO|"});
    QCOMPARE(m_controller->requests(), 1);

    // A new connection asks again, with the gate closed.
    m_link->initConnexion(QStringLiteral("127.0.0.1"), m_controller->server.serverPort(),
        m_controller->commands.localPort());
    QVERIFY(m_link->isConnected());
    QVERIFY(!m_link->isDmxAccepted());
    QVERIFY(m_controller->waitRequests(2));
}

// The controller's selection of a big rig keeps arriving while the handlers
// work (here the handling of each slice of them brings the next one, as the
// controller paces them), into a receive buffer no larger than a kernel with
// the default limit grants: nothing is lost.
void TestStagescopeComm::aBurstOutrunningTheHandlersArrivesWhole()
{
    greet();
    auto *socket = m_link->findChild<LinkSocket *>();
    QVERIFY(socket);
    socket->setReceiveBufferSize(212992);

    const int total = 2000;
    int sent = 0;
    QStringList expected;
    const auto sendSlice = [&] {
        for (int i = 0; i < 64 && sent < total; ++i, ++sent) {
            m_controller->command("SELECT_FIXTURE|" + QByteArray::number(sent) + "|0");
            expected << "SendSelect(" + QString::number(sent) + ")";
        }
    };
    QObject handlers;
    int handled = 0;
    connect(m_link.get(), &Communication::SendSelect, &handlers, [&] {
        if (++handled % 64 == 0)
            sendSlice();
    });
    const ReceiveDrops drops;
    sendSlice();
    // Lost datagrams never come: the bound only ends a failing wait.
    const bool whole = QTest::qWaitFor([&] { return m_log.size() >= total; }, 20000);
    QVERIFY2(whole, drops.report(m_log.size(), total).constData());
    QCOMPARE(m_log, expected);
}

// The controller selects the largest rig, paced as it sends, while the
// window holds this thread for a second (a frame drawn in software holds it
// a third of that), into a receive buffer as a stock system grants it
// (net.core.rmem_max 212,992: twice that, some four hundred short
// datagrams): every selection is handled afterwards, in order.
void TestStagescopeComm::aBurstWhileTheWindowIsHeldArrivesWhole()
{
    greet();
    auto *socket = m_link->findChild<LinkSocket *>();
    QVERIFY(socket);
    socket->setReceiveBufferSize(212992);
    QCOMPARE(socket->receiveBufferSize(), 2 * 212992);

    const int total = 5120;
    QList<QByteArray> texts;
    QStringList expected;
    for (int i = 0; i < total; ++i) {
        texts << "SELECT_FIXTURE|" + QByteArray::number(i) + "|0";
        expected << "SendSelect(" + QString::number(i) + ")";
    }
    const ReceiveDrops drops;
    PacedSender controller(m_controller->peerPort, texts);
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 1000) { }
    QVERIFY2(!controller.done(), "the burst must still be arriving while the window is held");

    // Lost datagrams never come: the bound only ends a failing wait.
    const bool whole = QTest::qWaitFor([&] { return m_log.size() >= total; }, 30000);
    QVERIFY2(whole, drops.report(m_log.size(), total).constData());
    QCOMPARE(m_log, expected);
}

// What the visualiser sends in one go leaves in slices, in order, at most a
// slice per period (the controller, which reads on a thread of its own, is
// then never handed more than its buffer holds); closing the port sends what
// still waits, the quit notice last.
void TestStagescopeComm::sendsLeaveInSlices()
{
    greet();
    // The test's controller reads on this thread, which the burst holds:
    // room for the whole of it, whatever the machine's speed.
    QUdpSocket &controller = m_controller->commands;
    controller.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8 * 1024 * 1024);
    m_controller->datagrams.clear();

    QList<QByteArray> expected;
    const ReceiveDrops drops;
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 1000; ++i) {
        const QByteArray text = "STAGESCOPE|SELECT_FIXTURE|" + QByteArray::number(i);
        m_link->sendUdp(QString::fromLatin1(text));
        expected << text;
    }
    m_link->sendUdp(QStringLiteral("STAGESCOPE|DESELECT_FIXTURES"));
    expected << "STAGESCOPE|DESELECT_FIXTURES";
    const qint64 slices = burst.elapsed() / DatagramPacer::kSliceMs + 2;
    // Without the event loop at most a slice per period of the burst leaves
    // (one, where the burst takes less than a period to give).
    while (controller.waitForReadyRead(300)) {
        while (controller.hasPendingDatagrams())
            m_controller->datagrams << controller.receiveDatagram().data();
    }
    QVERIFY(!m_controller->datagrams.isEmpty());
    QVERIFY2(m_controller->datagrams.size() <= slices * DatagramPacer::kSliceTexts,
        qPrintable(
            QStringLiteral("%1 in %2 slices").arg(m_controller->datagrams.size()).arg(slices)));
    const bool whole
        = QTest::qWaitFor([&] { return m_controller->datagrams.size() >= expected.size(); }, 20000);
    QVERIFY2(whole, drops.report(m_controller->datagrams.size(), expected.size()).constData());
    QCOMPARE(m_controller->datagrams, expected);

    m_controller->datagrams.clear();
    expected.clear();
    for (int i = 0; i < 200; ++i) {
        const QByteArray text = "STAGESCOPE|DESELECT_FIXTURE|" + QByteArray::number(i);
        m_link->sendUdp(QString::fromLatin1(text));
        expected << text;
    }
    m_link->sendUdp(QStringLiteral("STAGESCOPE|QUIT"));
    expected << "STAGESCOPE|QUIT";
    m_link->closePort();
    QVERIFY(
        QTest::qWaitFor([&] { return m_controller->datagrams.size() >= expected.size(); }, 5000));
    QCOMPARE(m_controller->datagrams, expected);
}

QTEST_GUILESS_MAIN(TestStagescopeComm)
#include "tst_stagescope_comm.moc"
