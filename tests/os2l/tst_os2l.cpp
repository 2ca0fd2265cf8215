#include "App.h"
#include "BoardsForm.h"

#include <QApplication>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include "LogRecorder.h"
#include "ProcessMemory.h"
#include "TestConfig.h"
#include <memory>

namespace {
BoardItem makeItem(const QString &id, const QString &name, bool flash = false)
{
    BoardItem item;
    item.id = id;
    item.name = name;
    item.flash = flash;
    return item;
}

// An OS2L client of the test on loopback, collecting what Corvalux sends.
struct Client
{
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // Waits until the received bytes are exactly expected (or a timeout).
    bool receives(const QByteArray &expected)
    {
        QDeadlineTimer deadline(5000);
        while (received.size() < expected.size() && !deadline.hasExpired()) {
            QTest::qWait(10);
            received += socket.readAll();
        }
        QTest::qWait(50);
        received += socket.readAll();
        const bool same = received == expected;
        if (!same)
            qWarning() << "received" << received << "expected" << expected;
        received.clear();
        return same;
    }
    QTcpSocket socket;
    QByteArray received;
};

QByteArray buttonFeedback(const QByteArray &name, const QByteArray &state)
{
    return R"({"evt":"feedback","name":")" + name + R"(","state":")" + state + R"("})";
}

QByteArray faderFeedback(const QByteArray &id, const QByteArray &param)
{
    return R"({"evt":"feedback","id":")" + id + R"(","param":")" + param + R"("})";
}

// A discovery datagram laid out as a Link peer sends it: a 20-byte header
// (protocol tag, message type, time to live, group, node), then the
// timeline entry "tmln": key, size, tempo, beat origin, time origin.
QByteArray linkDatagram(quint8 type, quint8 timeToLive, qint64 tempo, qint64 beatOrigin = 7,
    qint64 timeOrigin = 9, int size = 52)
{
    QByteArray data("_asdp_v\x01", 8);
    data.append(char(type));
    data.append(char(timeToLive));
    data.append(QByteArray(10, '\x01'));
    data.append("tmln");
    auto append32 = [&data](quint32 value) {
        char bytes[4];
        qToBigEndian(value, bytes);
        data.append(bytes, 4);
    };
    auto append64 = [&data](qint64 value) {
        char bytes[8];
        qToBigEndian(value, bytes);
        data.append(bytes, 8);
    };
    append32(24);
    append64(tempo);
    append64(beatOrigin);
    append64(timeOrigin);
    data.resize(size, '\0');
    return data;
}
} // namespace

class TestOs2l : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void buttonsPressAndReleaseWithFeedback();
    void fadersFollowCommands_data();
    void fadersFollowCommands();
    void beatTapsAndFraming();
    void objectWithoutEndIsDroppedAndTheClientKept();
    void clientTableFollowsConnections();

    void tempoLinkReadsTimeline();
    void tempoLinkMulticastOnLoopback();

private:
    QTemporaryDir m_data;
    AppConfig m_config;
    std::unique_ptr<App> m_app;
};

void TestOs2l::initTestCase()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    LogRecorder::install();
}

void TestOs2l::cleanupTestCase()
{
    LogRecorder::uninstall();
}

void TestOs2l::init()
{
    LogRecorder::clear();
    m_config = testConfig(m_data.path());
    m_app = std::make_unique<App>(application(), nullptr, m_config);
    // The ports its servers bound.
    m_config = m_app->config();
    // A buttons board and a faders board on the first page.
    BoardsProject &project = m_app->boardsForm()->getBoardsProject();
    Board buttons;
    buttons.type = 0;
    Board faders;
    faders.type = 1;
    project.pages[0].boards = {buttons, faders};
    auto place = [&project](BoardItem item, qint16 board) {
        Board &b = project.pages[0].boards[board];
        item.page = 0;
        item.board = board;
        item.position = qint16(b.itemIds.size());
        b.itemIds.append(item.id);
        project.items.insert(item);
    };
    for (const BoardItem &item :
        {makeItem("10", "Strobe", true), makeItem("11", "Smoke"), makeItem("12", "Smoke"),
            makeItem("13", R"(Say "hi" \ now)"), makeItem("14", "Pyro ä")})
        place(item, 0);
    BoardItem fader = makeItem("3", "Master");
    fader.from = 0;
    fader.to = 100;
    place(fader, 1);
    place(makeItem("0", "Zero"), 1);
}

void TestOs2l::cleanup()
{
    m_app.reset();
}

void TestOs2l::buttonsPressAndReleaseWithFeedback()
{
    Client first(m_config.os2lPort);
    Client second(m_config.os2lPort);
    QTRY_COMPARE(m_app->controlServers()->clients().size(), 2);
    auto &items = m_app->boardsForm()->items();

    // A non-flash item toggles whatever the state; every client hears it.
    first.send(R"({"evt":"btn","name":"Smoke","state":"on"})");
    QVERIFY(first.receives(buttonFeedback("Smoke", "on")));
    QVERIFY(second.receives(buttonFeedback("Smoke", "on")));
    QVERIFY(items.value("11")->pressed);
    QVERIFY(!items.value("12")->pressed); // the first of that name only
    first.send(R"({"evt":"btn","name":"Smoke","state":"on"})");
    QVERIFY(second.receives(buttonFeedback("Smoke", "off")));
    QVERIFY(!items.value("11")->pressed);
    first.send(R"({"evt":"btn","name":"Smoke","state":"off"})");
    QVERIFY(second.receives(buttonFeedback("Smoke", "on")));
    QVERIFY(items.value("11")->pressed);

    // A flash item follows the state and gets no feedback.
    first.send(R"({"evt":"btn","name":"Strobe","state":"on"})");
    QTRY_VERIFY(items.value("10")->pressed);
    first.send(R"({"evt":"btn","name":"Strobe","state":"on"})");
    first.send(R"({"evt":"btn","name":"Strobe","state":"off"})");
    QTRY_VERIFY(!items.value("10")->pressed);
    QVERIFY(second.receives(""));

    // Unknown names do nothing; a name with quotes and backslashes stays valid JSON.
    first.send(R"({"evt":"btn","name":"Nobody","state":"on"})");
    first.send(R"({"evt":"btn","name":"Say \"hi\" \\ now","state":"on"})");
    const QByteArray quoted = buttonFeedback(R"(Say \"hi\" \\ now)", "on");
    QVERIFY(second.receives(quoted));
    QCOMPARE(QJsonDocument::fromJson(quoted)["name"].toString(), QString(R"(Say "hi" \ now)"));
    QVERIFY(items.value("13")->pressed);

    // A name split inside a character across two writes.
    const QByteArray pyro = R"({"evt":"btn","name":"Pyro ä","state":"on"})";
    const int split = pyro.indexOf("ä") + 1;
    first.send(pyro.left(split));
    QTest::qWait(100);
    first.send(pyro.mid(split));
    QVERIFY(second.receives(buttonFeedback("Pyro ä", "on")));
}

void TestOs2l::fadersFollowCommands_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("fader");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("feedback");
    QTest::newRow("middle") << QByteArray(R"({"evt":"cmd","id":3,"param":50})") << "3" << 50
                            << faderFeedback("3", "50");
    QTest::newRow("top") << QByteArray(R"({"evt":"cmd","id":3,"param":100})") << "3" << 100
                         << faderFeedback("3", "100");
    QTest::newRow("bottom") << QByteArray(R"({"evt":"cmd","id":3,"param":0})") << "3" << 0
                            << faderFeedback("3", "0");
    QTest::newRow("fraction truncated") << QByteArray(R"({"evt":"cmd","id":3,"param":33.9})") << "3"
                                        << 33 << faderFeedback("3", "33");
    QTest::newRow("huge param held at the top of 16 bits")
        << QByteArray(R"({"evt":"cmd","id":3,"param":1e20})") << "3" << 32767
        << faderFeedback("3", "32767");
    QTest::newRow("huge negative param") << QByteArray(R"({"evt":"cmd","id":3,"param":-1e20})")
                                         << "3" << -32768 << faderFeedback("3", "-32768");
    // The default range of a fader is -100..100.
    QTest::newRow("id beyond 32 bits reads as 0")
        << QByteArray(R"({"evt":"cmd","id":4294967299,"param":75})") << "0" << 50
        << faderFeedback("0", "75");
    QTest::newRow("fractional id reads as 0") << QByteArray(R"({"evt":"cmd","id":3.5,"param":0})")
                                              << "0" << -100 << faderFeedback("0", "0");
    QTest::newRow("unknown id") << QByteArray(R"({"evt":"cmd","id":77,"param":10})") << "3" << 0
                                << QByteArray();
    // No event nests; one nested deeper than any reader takes is ignored.
    const auto nested = [](int levels) {
        return R"({"evt":"cmd","id":3,"param":50,"x":)" + QByteArray("[").repeated(levels)
            + QByteArray("]").repeated(levels) + "}";
    };
    QTest::newRow("nested to the bound") << nested(63) << "3" << 50 << faderFeedback("3", "50");
    QTest::newRow("nested past the bound") << nested(64) << "3" << 0 << QByteArray();
}

void TestOs2l::fadersFollowCommands()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, fader);
    QFETCH(int, value);
    QFETCH(QByteArray, feedback);
    Client client(m_config.os2lPort);
    client.send(command);
    QVERIFY(client.receives(feedback));
    QCOMPARE(int(m_app->boardsForm()->items().value(fader)->value), value);
}

void TestOs2l::beatTapsAndFraming()
{
    QSignalSpy tics(m_app->boardsForm(), &BoardsForm::beatTic);
    Client client(m_config.os2lPort);

    // Two objects in one write.
    client.send(R"({"evt":"beat"}{"evt":"beat"})");
    QTRY_COMPARE(tics.count(), 2);
    QCOMPARE(tics.at(0).at(0).toString(), QString("os2l"));

    // One object over two writes: nothing before the "}".
    client.send(R"({"evt":)");
    QTest::qWait(100);
    QCOMPARE(tics.count(), 2);
    client.send(R"("beat"})");
    QTRY_COMPARE(tics.count(), 3);

    // Bad JSON is logged and skipped; what follows it still counts, and the
    // connection stays open.
    client.send(R"({nope}{"evt":{"x":1}}{"evt":"beat"}{"evt":"other"})");
    QTRY_COMPARE(tics.count(), 4);
    QCOMPARE(LogRecorder::count("App::os2lReadData - JSON parse error : {nope}"), 1);
    QCOMPARE(LogRecorder::count(R"(App::os2lReadData - JSON parse error : {"evt":{"x":1})"), 1);
    QCOMPARE(LogRecorder::count("App::os2lReadData - JSON parse error : }"), 1);
    client.send(R"({"evt":"beat"})");
    QTRY_COMPARE(tics.count(), 5);
    QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
}

void TestOs2l::objectWithoutEndIsDroppedAndTheClientKept()
{
    Client client(m_config.os2lPort);
    QTRY_COMPARE(m_app->controlServers()->os2lClientCount(), size_t(1));
    const PendingBytes &pending
        = *m_app->controlServers()->os2lPending(m_app->controlServers()->clients().begin().key());
    const qint64 before = residentKiB();
    QVERIFY(before > 0);

    // A megabyte that never closes its object: what waits stays within the
    // bound, and the drop is logged once.
    client.send(R"({"evt":"btn","name":")" + QByteArray(1024 * 1024, 'a'));
    const QString dropped = "App::os2lReadData : more than 64 KiB without an object end, dropped";
    QTRY_COMPARE(LogRecorder::count(dropped), 1);
    QVERIFY(pending.pending() <= PendingBytes::kDefaultLimit);

    // The next object acts.
    client.send(R"({"evt":"btn","name":"Smoke","state":"on"})");
    QVERIFY(client.receives(buttonFeedback("Smoke", "on")));
    QVERIFY(m_app->boardsForm()->items().value("11")->pressed);
    QCOMPARE(LogRecorder::count(dropped), 1);
    QCOMPARE(pending.pending(), 0);
    QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
    // Read once: an unmeasured size is a failure, never a small growth.
    const qint64 after = residentKiB();
    QVERIFY(after > 0);
    QVERIFY2(after - before < 4 * 1024, qPrintable(QString("grew by %1 KiB").arg(after - before)));
}

void TestOs2l::clientTableFollowsConnections()
{
    {
        Client client(m_config.os2lPort);
        QTRY_COMPARE(m_app->controlServers()->clients().size(), 1);
        QCOMPARE(m_app->controlServers()->clients().begin().value(), QString("OS2L"));
    }
    QTRY_COMPARE(m_app->controlServers()->clients().size(), 0);
    QTRY_COMPARE(m_app->controlServers()->os2lClientCount(), size_t(0));

    // An external-application client logged in as "OS2L" gets the feedback too;
    // others do not.
    Client named(m_config.extAppPort);
    Client other(m_config.extAppPort);
    named.send("HELLO|OS2L|\r\n");
    other.send("HELLO|Console|\r\n");
    QVERIFY(named.receives("HELLO\r\nBEAT_ON\r\n"));
    QVERIFY(other.receives("HELLO\r\nBEAT_ON\r\n"));
    m_app->boardsForm()->pressButton("11", true);
    QVERIFY(named.receives(buttonFeedback("Smoke", "on")));
    QCOMPARE(other.socket.readAll(), QByteArray());
}

void TestOs2l::tempoLinkReadsTimeline()
{
    QSignalSpy bpm(m_app->boardsForm(), &BoardsForm::bpmChanged);
    QUdpSocket peer;
    auto send = [&](const QByteArray &datagram) {
        QCOMPARE(peer.writeDatagram(datagram, QHostAddress::LocalHost, m_config.abletonLinkPort),
            qint64(datagram.size()));
    };
    // What reached the boards since the last check.
    auto values = [&] {
        QList<int> result;
        for (const auto &call : bpm)
            result.append(call.at(0).toInt());
        return result;
    };

    // Switched off (the start state): nothing reaches the boards.
    send(linkDatagram(1, 5, 500000));
    QTRY_VERIFY(LogRecorder::count("App::abletonLinkReadDatagrams()") >= 1);
    QTest::qWait(100);
    QCOMPARE(values(), QList<int>());

    m_app->boardsForm()->setAbletonLink(true);
    send(linkDatagram(1, 5, 500000));
    QTRY_COMPARE(values(), QList<int>({120}));
    bpm.clear();
    QCOMPARE(LogRecorder::count("App::abletonLinkReadDatagrams : BPM update : 120"), 1);

    // Repeats, foreign messages and wrapping tempos give nothing; each run
    // ends with a new tempo, so the order shows they were all read.
    send(linkDatagram(1, 5, 500000));
    send(linkDatagram(1, 4, 400000));
    send(linkDatagram(2, 5, 400000));
    send(linkDatagram(1, 5, 0, 1, 1));
    send(linkDatagram(1, 5, 914));
    send(linkDatagram(1, 5, 400000, 7, 9, 51));
    send(linkDatagram(3, 0, 0));
    send(linkDatagram(1, 5, 400000, 7, 9, 113));
    send(linkDatagram(1, 5, 468750));
    QTRY_COMPARE(values(), QList<int>({128}));
    bpm.clear();
    QCOMPARE(LogRecorder::count("App::abletonLinkReadDatagrams : Client disconnect"), 1);
    QCOMPARE(LogRecorder::count("App::abletonLinkReadDatagrams : Too large packet"), 1);

    // Same tempo, new beat origin or time origin: handed on again.
    send(linkDatagram(1, 5, 468750, 8, 9));
    send(linkDatagram(1, 5, 468750, 8, 10));
    send(linkDatagram(1, 5, 461538, 8, 10));
    QTRY_COMPARE(values(), QList<int>({128, 128, 130}));
    bpm.clear();

    // A tempo outside 10..500 is handed on and ignored by the boards.
    send(linkDatagram(1, 5, 100000));
    send(linkDatagram(1, 5, 500000));
    QTRY_COMPARE(values(), QList<int>({120}));
    bpm.clear();
    QCOMPARE(LogRecorder::count("App::abletonLinkReadDatagrams : BPM update : 600"), 1);

    // Switched off again: dropped, and the socket keeps reading afterwards.
    m_app->setAbletonLink(false);
    send(linkDatagram(1, 5, 400000));
    QTest::qWait(100);
    m_app->setAbletonLink(true);
    send(linkDatagram(1, 5, 461538));
    QTRY_COMPARE(values(), QList<int>({130}));
    bpm.clear();
}

void TestOs2l::tempoLinkMulticastOnLoopback()
{
    QNetworkInterface loopback;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            loopback = interface;
    }
    if (!loopback.isValid())
        QSKIP("No loopback interface");
    m_app->setAbletonLink(true);
    QSignalSpy bpm(m_app->boardsForm(), &BoardsForm::bpmChanged);
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    peer.setMulticastInterface(loopback);
    peer.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    const QByteArray datagram = linkDatagram(1, 5, 500000);
    if (peer.writeDatagram(datagram, QHostAddress("224.76.78.75"), m_config.abletonLinkPort) < 0)
        QSKIP("This sandbox routes no multicast on loopback");
    QTRY_COMPARE(bpm.count(), 1);
    QCOMPARE(bpm.at(0).at(0).toInt(), 120);
}

QTEST_MAIN(TestOs2l)
#include "tst_os2l.moc"
