// The control servers on their own: an OS2L client on loopback drives a
// stand-in for the boards, with no App, handler or project behind it; clients
// that do not read are held to the bound on what waits for them.

#include "BoardControl.h"
#include "ControlServers.h"
#include "OutputBound.h"
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include "LogRecorder.h"
#include "PasswordHash.h"

#include <QMutex>
#include <QSemaphore>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// The boards as the servers see them: a few items, and a log of every call.
class FakeBoards : public BoardControl
{
public:
    std::map<QString, Item> items;
    QStringList calls;
    // Told of button changes before the pressed flag changes, as the boards do.
    BoardFeedback *feedback = nullptr;

    QString findButtonIdByName(const QString &name) override
    {
        for (const auto &[id, item] : items) {
            if (item.name == name && item.to == 0)
                return id;
        }
        return QString();
    }
    QString findFaderId(const QString &id) override
    {
        const auto found = items.find(id);
        return found != items.end() && found->second.to != 0 ? id : QString();
    }
    bool boardItem(const QString &id, Item *item) override
    {
        const auto found = items.find(id);
        if (found == items.end())
            return false;
        *item = found->second;
        return true;
    }
    void pressButton(const QString &id, bool force) override
    {
        calls << QString("press %1 %2").arg(id).arg(force);
        setPressed(id, true);
    }
    void releaseButton(const QString &id, bool force) override
    {
        calls << QString("release %1 %2").arg(id).arg(force);
        setPressed(id, false);
    }
    void setFaderValue(const QString &id, qint16 value) override
    {
        calls << QString("fader %1 %2").arg(id).arg(value);
    }
    void tapBeat(const QString &from) override { calls << "tap " + from; }
    void setBPM(qint16 bpm) override { calls << QString("bpm %1").arg(bpm); }
    void midiTriggerItem(const MidiTrigger &, quint8) override { calls << "midi"; }

private:
    void setPressed(const QString &id, bool pressed)
    {
        Item &item = items[id];
        if (item.pressed == pressed)
            return;
        if (feedback)
            feedback->os2lSendFeedback("BUTTON_CHANGE", id);
        item.pressed = pressed;
    }
};

BoardControl::Item button(const QString &name, bool flash = false, bool pressed = false)
{
    BoardControl::Item item;
    item.name = name;
    item.flash = flash;
    item.pressed = pressed;
    return item;
}

BoardControl::Item fader(qint16 from, qint16 to)
{
    BoardControl::Item item;
    item.name = "Fader";
    item.from = from;
    item.to = to;
    return item;
}

// A light show whose answer is large (about 100 KB) and numbered: each
// answer names the show "Show <n>", n counting the answers built.
class FakeLightShow : public LightShowSource
{
public:
    static constexpr int kLines = 40;

    QString lightShowName() const override { return QString("Show %1").arg(m_answers++); }
    int answers() const { return m_answers; }
    quint8 nbUniverses() const override { return 1; }
    QStringList fixtureLines() const override
    {
        QStringList lines;
        for (int i = 0; i < kLines; ++i)
            lines << QString("FIXTURE|%1|").arg(i) + QString(2500, 'x');
        return lines;
    }

private:
    mutable int m_answers = 0;
};

struct Client
{
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
    }
    QTcpSocket socket;
};

// A client that stops reading: the socket takes in little, and with its own
// buffer full it leaves the rest in the system's, which is kept small too, so
// that what the server sends soon waits on the server's side.
struct StuckClient : Client
{
    explicit StuckClient(quint16 port)
        : Client(port)
    {
        socket.setReadBufferSize(1024);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    }
};
} // namespace

class TestControlServers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void os2lEventsDriveTheBoards_data();
    void os2lEventsDriveTheBoards();
    void feedbackReachesOs2lClientsOnly();
    void answersResumeWholeOnceTheClientReads();
    void clientThatDoesNotReadIsHeldToTheBound();
    void os2lFeedbackIsHeldToTheBound();
    void closingDropsTheClients();
    void clientsPastTheBoundAreRefused_data();
    void clientsPastTheBoundAreRefused();
    void aFailedAcceptWaitsInsteadOfSpinning();
    void loginsAreCheckedAsideInOrder();
    void goneClientsLoginsAreKeptWithinABound();
    void goneClientsCountNoMore_data();
    void goneClientsCountNoMore();
    void closedClientsCommandsOutliveFailedWrites_data();
    void closedClientsCommandsOutliveFailedWrites();
    void loginsOfClientsThatGoAreWorkedOut_data();
    void loginsOfClientsThatGoAreWorkedOut();
    void goneClientsChecksWaitBehindConnectedOnes();
    void aBurstIsHandledASliceAtATime_data();
    void aBurstIsHandledASliceAtATime();
    void clientsThatDoNotReadAreBoundedTogether_data();
    void clientsThatDoNotReadAreBoundedTogether();
    void halfClosedClientsGetWhatWaits_data();
    void halfClosedClientsGetWhatWaits();

private:
    // Starts the servers afresh, with these bounds for their clients.
    void restartWithOutputLimits(
        const OutputBound::Limits &limits, const ClientListener::Limits &clients = {});
    // The server's end of a client's connection; null when there is none.
    QTcpSocket *serverEnd(const QTcpSocket &client) const;
    QTcpSocket *serverEnd(quint16 clientPort) const;

    FakeBoards m_boards;
    FakeLightShow m_lightShow;
    std::unique_ptr<ControlServers> m_servers;
    ControlServerPorts m_ports;
};

void TestControlServers::initTestCase()
{
    LogRecorder::install();
}

void TestControlServers::cleanupTestCase()
{
    LogRecorder::uninstall();
}

void TestControlServers::init()
{
    LogRecorder::clear();
    m_boards = FakeBoards();
    m_boards.items = {{"1", button("Strobe", true)}, {"2", button("Smoke")},
        {"3", button("Pyro", false, true)}, {"7", fader(0, 100)}, {"8", fader(-100, 100)},
        {"9", fader(0, 32767)}};
    restartWithOutputLimits(OutputBound::Limits());
}

void TestControlServers::restartWithOutputLimits(
    const OutputBound::Limits &limits, const ClientListener::Limits &clients)
{
    m_servers.reset();
    m_servers = std::make_unique<ControlServers>(&m_boards, &m_lightShow);
    m_servers->setOutputLimits(limits);
    m_servers->setClientLimits(clients);
    m_boards.feedback = m_servers.get();
    // Each server takes a free port as it binds, and the test asks which.
    ControlServerPorts ports;
    ports.os2l = 0;
    ports.extApp = 0;
    ports.abletonLink = 0;
    ports.multicastLoopbackOnly = true;
    m_servers->listen(ports);
    m_ports = ports;
    m_ports.os2l = m_servers->os2lPort();
    m_ports.extApp = m_servers->extAppPort();
    m_ports.abletonLink = m_servers->abletonLinkPort();
    QVERIFY(m_ports.os2l != 0 && m_ports.extApp != 0 && m_ports.abletonLink != 0);
}

void TestControlServers::cleanup()
{
    m_servers.reset();
}

void TestControlServers::os2lEventsDriveTheBoards_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("calls");

    // A flash button follows the state; any other button toggles on any state.
    QTest::newRow("flash on, then off") << QByteArray(
        R"({"evt":"btn","name":"Strobe","state":"on"}{"evt":"btn","name":"Strobe","state":"off"})")
                                        << QStringList {"press 1 1", "release 1 0"};
    QTest::newRow("toggle released")
        << QByteArray(R"({"evt":"btn","name":"Smoke","state":"off"})") << QStringList {"press 2 1"};
    QTest::newRow("toggle pressed")
        << QByteArray(R"({"evt":"btn","name":"Pyro","state":"on"})") << QStringList {"release 3 0"};
    QTest::newRow("unknown button")
        << QByteArray(R"({"evt":"btn","name":"Nothing","state":"on"})") << QStringList();
    // Faders: the percent scaled into the fader's range, held to 16 bits.
    QTest::newRow("fader half") << QByteArray(R"({"evt":"cmd","id":7,"param":50})")
                                << QStringList {"fader 7 50"};
    QTest::newRow("fader negative range")
        << QByteArray(R"({"evt":"cmd","id":8,"param":25})") << QStringList {"fader 8 -50"};
    QTest::newRow("fader past its end is held")
        << QByteArray(R"({"evt":"cmd","id":9,"param":200})") << QStringList {"fader 9 32767"};
    QTest::newRow("id of a button is no fader")
        << QByteArray(R"({"evt":"cmd","id":2,"param":50})") << QStringList();
    // Beats in pieces, and bad JSON skipped without losing what follows.
    QTest::newRow("beats across bad objects") << QByteArray(R"({"evt":"be)"
                                                            R"(at"}{nope}{"evt":"beat"})")
                                              << QStringList {"tap os2l", "tap os2l"};
}

void TestControlServers::os2lEventsDriveTheBoards()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, calls);

    Client client(m_servers->os2lPort());
    QTRY_COMPARE(m_servers->os2lClientCount(), size_t(1));
    // A beat after the stream tells when the server has read all of it.
    client.socket.write(stream + R"({"evt":"beat"})");
    QTRY_COMPARE(m_boards.calls.size(), calls.size() + 1);
    QCOMPARE(m_boards.calls, calls + QStringList {"tap os2l"});
    QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
}

void TestControlServers::feedbackReachesOs2lClientsOnly()
{
    Client os2l(m_servers->os2lPort());
    QTRY_COMPARE(m_servers->os2lClientCount(), size_t(1));
    m_boards.pressButton("2", true);
    m_servers->os2lSendFeedback("FADER_CHANGE|40", "7");
    // A flash button and an unknown item send nothing.
    m_boards.pressButton("1", true);
    m_servers->os2lSendFeedback("BUTTON_CHANGE", "none");
    m_boards.releaseButton("2", false);

    const QByteArray expected = R"({"evt":"feedback","name":"Smoke","state":"on"})"
                                R"({"evt":"feedback","id":"7","param":"40"})"
                                R"({"evt":"feedback","name":"Smoke","state":"off"})";
    QByteArray received;
    QTRY_COMPARE(received += os2l.socket.readAll(), expected);
}

QTcpSocket *TestControlServers::serverEnd(const QTcpSocket &client) const
{
    return serverEnd(client.localPort());
}

QTcpSocket *TestControlServers::serverEnd(quint16 clientPort) const
{
    const ExtAppClients &clients = m_servers->clients();
    for (auto entry = clients.cbegin(); entry != clients.cend(); ++entry) {
        if (entry.key()->peerPort() == clientPort)
            return entry.key();
    }
    return nullptr;
}

void TestControlServers::answersResumeWholeOnceTheClientReads()
{
    // The bound on a connection of its own.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    // The client takes little and stops; the system's buffers on its side
    // are left as they are, so that it can read fast when it starts again.
    Client client(server.serverPort());
    client.socket.setReadBufferSize(1024);
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket *peer = server.nextPendingConnection();
    peer->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    // Well above what the systems' buffers take in after the first drop
    // (tens of KiB), so that what waits stays past half of it.
    const qint64 bound = 256 * 1024;
    OutputBound output(peer, "Test", {bound, 3600 * 1000});

    // Numbered answers, each ending in a line feed.
    int next = 0;
    auto answer = [&next](qsizetype size = 10 * 1024) {
        const QByteArray number = QByteArray::number(next++) + ':';
        return number + QByteArray(size - number.size() - 1, 'x') + '\n';
    };
    QByteArray queued;
    auto write = [&](const QByteArray &text) {
        const bool written = output.write(text);
        if (written)
            queued += text;
        QCoreApplication::processEvents();
        return written;
    };

    // The client's buffers fill up, then answers wait here up to the bound
    // and the next ones are dropped, with one line for all of them.
    while (!output.dropping() && next < 10000) {
        write(answer());
        QVERIFY2(output.waiting() <= bound, qPrintable(QString::number(output.waiting())));
    }
    QVERIFY(output.dropping());
    for (int i = 0; i < 10; ++i)
        QVERIFY(!write(answer()));
    QVERIFY(output.waiting() <= bound);
    QCOMPARE(LogRecorder::countContainingAll({"Test : ", "does not read: ", "256 KiB"}), 1);

    // It reads again: what waited goes out, then the answers after it,
    // even one larger than the bound when nothing waits.
    QByteArray received;
    QObject::connect(
        &client.socket, &QTcpSocket::readyRead, [&] { received += client.socket.readAll(); });
    client.socket.setReadBufferSize(0);
    peer->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 1 << 20);
    received += client.socket.readAll();
    QTRY_COMPARE(output.waiting(), 0);
    QVERIFY(write(answer(3 * bound)));
    QTRY_COMPARE(output.waiting(), 0);
    QVERIFY(write(answer()));
    QVERIFY(write(answer()));
    QVERIFY(!output.dropping());

    // Every answer queued arrives whole and in order; dropped ones leave no
    // part behind.
    QTRY_COMPARE(received.size(), queued.size());
    QVERIFY(received == queued);
    QCOMPARE(LogRecorder::countContainingAll({"Test : "}), 1);
}

void TestControlServers::clientThatDoesNotReadIsHeldToTheBound()
{
    const qint64 bound = 512 * 1024;
    restartWithOutputLimits({bound, 300});
    StuckClient stuck(m_ports.extApp);
    Client reader(m_ports.extApp);
    QTRY_COMPARE(m_servers->clients().size(), 2);
    const QPointer<QTcpSocket> peer = serverEnd(stuck.socket);
    QVERIFY(peer);
    peer->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    QSignalSpy gone(peer.data(), &QTcpSocket::disconnected);
    // Until the grace period ends the client and its bound with it.
    auto output = [&]() -> const OutputBound * { return peer ? m_servers->output(peer) : nullptr; };
    const QStringList dropLine {"App::extAppSendData : ", "does not read: "};

    // It asks for the light show again and again and never reads; each
    // request is answered (or dropped) before the next.
    auto ask = [&] {
        const int before = m_lightShow.answers();
        stuck.socket.write("GET_LIGHTSHOW\r\n");
        stuck.socket.flush();
        QDeadlineTimer deadline(10000);
        while (m_lightShow.answers() == before && output() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (const OutputBound *bounded = output())
            QVERIFY2(bounded->waiting() <= bound, qPrintable(QString::number(bounded->waiting())));
    };
    for (int asked = 0; LogRecorder::countContainingAll(dropLine) == 0 && asked < 1000
         && !QTest::currentTestFailed();
         ++asked)
        ask();
    // More requests, while it lasts: still one line.
    for (int asked = 0; asked < 10 && output() && !QTest::currentTestFailed(); ++asked)
        ask();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(LogRecorder::countContainingAll(dropLine), 1);

    // Another client is served meanwhile, each answer whole, far more than
    // the bound in all.
    QByteArray received;
    for (int answers = 1; answers <= 8; ++answers) {
        reader.socket.write("GET_LIGHTSHOW\r\n");
        QTRY_COMPARE((received += reader.socket.readAll()).count("END_LIGHTSHOW\r\n"), answers);
    }
    QStringList lines = QString::fromLatin1(received).split("\r\n");
    QCOMPARE(lines.takeLast(), QString());
    const int answerLines = FakeLightShow::kLines + 3;
    QCOMPARE(lines.size(), 8 * answerLines);
    int previous = -1;
    for (int answer = 0; answer < 8; ++answer) {
        const QStringList one = lines.mid(answer * answerLines, answerLines);
        QVERIFY(one.first().startsWith("LIGHTSHOW|Show "));
        const int number = one.first().section(' ', 1).toInt();
        QVERIFY(number > previous);
        previous = number;
        QCOMPARE(one.at(1), QString("UNIVERSES|1"));
        QCOMPARE(one.at(2 + FakeLightShow::kLines - 1).section('|', 0, 1),
            QString("FIXTURE|%1").arg(FakeLightShow::kLines - 1));
        QCOMPARE(one.last(), QString("END_LIGHTSHOW"));
    }

    // Past the bound through the grace period: disconnected, with a line.
    QVERIFY(!gone.isEmpty() || gone.wait(10000));
    QCOMPARE(LogRecorder::countContainingAll(
                 {"App::extAppSendData : ", "has not read for 0.3 s, disconnected"}),
        1);
    QTRY_COMPARE(m_servers->clients().size(), 1);
    QCOMPARE(reader.socket.state(), QAbstractSocket::ConnectedState);
}

void TestControlServers::os2lFeedbackIsHeldToTheBound()
{
    // Well above what the systems' buffers take in after the first drop
    // (tens of KiB), so that what waits stays past half of it.
    const qint64 bound = 256 * 1024;
    restartWithOutputLimits({bound, 300});
    StuckClient stuck(m_ports.os2l);
    Client reader(m_ports.os2l);
    QTRY_COMPARE(m_servers->os2lClientCount(), size_t(2));
    const QPointer<QTcpSocket> peer = serverEnd(stuck.socket);
    QVERIFY(peer);
    peer->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    QSignalSpy gone(peer.data(), &QTcpSocket::disconnected);
    const QStringList dropLine {"App::os2lSendFeedback : ", "does not read: "};

    // A fader moving on and on: every change goes to both clients.
    QByteArray expected;
    QByteArray received;
    QObject::connect(
        &reader.socket, &QTcpSocket::readyRead, [&] { received += reader.socket.readAll(); });
    int change = 0;
    for (int round = 0; LogRecorder::countContainingAll(dropLine) == 0 && round < 5000; ++round) {
        for (int i = 0; i < 100; ++i) {
            const QString param = QString::number(change++);
            m_servers->os2lSendFeedback("FADER_CHANGE|" + param, "7");
            expected += R"({"evt":"feedback","id":"7","param":")" + param.toLatin1() + R"("})";
        }
        QCoreApplication::processEvents();
        if (const OutputBound *bounded = peer ? m_servers->output(peer) : nullptr)
            QVERIFY(bounded->waiting() <= bound);
    }
    QCOMPARE(LogRecorder::countContainingAll(dropLine), 1);

    // The client that reads lost nothing; the other one is dropped in time.
    QTRY_COMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
    QVERIFY(!gone.isEmpty() || gone.wait(10000));
    QCOMPARE(LogRecorder::countContainingAll({"App::os2lSendFeedback : ", "disconnected"}), 1);
    QTRY_COMPARE(m_servers->os2lClientCount(), size_t(1));
}

void TestControlServers::closingDropsTheClients()
{
    Client os2l(m_ports.os2l);
    Client extApp(m_ports.extApp);
    QTRY_COMPARE(m_servers->clients().size(), 2);
    QSignalSpy os2lGone(&os2l.socket, &QTcpSocket::disconnected);
    QSignalSpy extAppGone(&extApp.socket, &QTcpSocket::disconnected);

    m_servers->close();
    QVERIFY(!os2lGone.isEmpty() || os2lGone.wait(5000));
    QVERIFY(!extAppGone.isEmpty() || extAppGone.wait(5000));
    QCOMPARE(m_servers->clients().size(), 0);
    QCOMPARE(m_servers->os2lClientCount(), size_t(0));
}

namespace {
// The process's CPU time so far, in milliseconds.
qint64 cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

int openFileHandles()
{
    int count = 0;
    if (DIR *folder = opendir("/proc/self/fd")) {
        while (readdir(folder))
            ++count;
        closedir(folder);
    }
    return count;
}

// Reads until `count` whole answers to GET_LIGHTSHOW are in.
bool readAnswers(Client &client, int count, QByteArray *received)
{
    return QTest::qWaitFor(
        [&] { return (*received += client.socket.readAll()).count("END_LIGHTSHOW\r\n") >= count; },
        10000);
}
} // namespace

// Far more clients than a show's peers: those past the bound are closed at
// once, and there is room again when one goes.
void TestControlServers::clientsPastTheBoundAreRefused_data()
{
    QTest::addColumn<bool>("os2l");
    QTest::newRow("external applications") << false;
    QTest::newRow("OS2L") << true;
}

void TestControlServers::clientsPastTheBoundAreRefused()
{
    QFETCH(bool, os2l);
    restartWithOutputLimits({}, {3, 100});
    const quint16 port = os2l ? m_ports.os2l : m_ports.extApp;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 5; ++i)
        clients.push_back(std::make_unique<Client>(port));
    QTRY_COMPARE(m_servers->clients().size(), 3);
    for (int i = 3; i < 5; ++i)
        QTRY_COMPARE(clients[i]->socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(LogRecorder::countContainingAll(
                 {"3 clients are connected, the most it takes: new clients are refused"}),
        1);
    QCOMPARE(m_servers->clients().size(), 3);

    // One goes: the next one is taken and served.
    clients[0]->socket.disconnectFromHost();
    QTRY_COMPARE(m_servers->clients().size(), 2);
    Client next(port);
    QTRY_COMPARE(m_servers->clients().size(), 3);
    if (os2l) {
        next.socket.write(R"({"evt":"beat"})");
        QTRY_COMPARE(m_boards.calls, QStringList {"tap os2l"});
    } else {
        next.socket.write("GET_LIGHTSHOW\r\n");
        QByteArray received;
        QVERIFY(readAnswers(next, 1, &received));
    }
    QCOMPARE(next.socket.state(), QAbstractSocket::ConnectedState);
}

// With no file handle left an accept fails while the connection waits: the
// server waits a moment before it tries again, instead of trying on and on,
// and takes the client once handles are free.
void TestControlServers::aFailedAcceptWaitsInsteadOfSpinning()
{
    restartWithOutputLimits({}, {64, 200});
    rlimit before {};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &before) == 0);
    const auto restoreLimit = [&] { setrlimit(RLIMIT_NOFILE, &before); };
    const auto restoreLimitAtEnd = qScopeGuard(restoreLimit);
    rlimit low = before;
    low.rlim_cur = rlim_t(openFileHandles() + 8);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &low) == 0);

    // Connections that take every handle left: the last ones wait to be
    // accepted, which needs a handle too.
    sockaddr_in server {};
    server.sin_family = AF_INET;
    server.sin_port = htons(m_ports.extApp);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> connections;
    const auto closeConnections = [&] {
        for (int descriptor : connections)
            ::close(descriptor);
        connections.clear();
    };
    const auto closeConnectionsAtEnd = qScopeGuard(closeConnections);
    for (;;) {
        const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (descriptor < 0)
            break;
        ::connect(descriptor, reinterpret_cast<const sockaddr *>(&server), sizeof server);
        connections.push_back(descriptor);
    }
    QVERIFY(connections.size() >= 2);

    QTRY_VERIFY(LogRecorder::countContainingAll({"a new client could not be accepted"}) == 1);
    const qint64 cpuBefore = cpuMs();
    QTest::qWait(1000);
    // A server spinning on the failure takes a whole core for it.
    const qint64 cpu = cpuMs() - cpuBefore;
    QVERIFY2(cpu < 400, qPrintable(QStringLiteral("%1 ms of CPU in 1 s").arg(cpu)));
    QCOMPARE(LogRecorder::countContainingAll({"a new client could not be accepted"}), 1);

    // The handles come back: the waiting clients are taken, and a new one
    // is served.
    closeConnections();
    restoreLimit();
    Client client(m_ports.extApp);
    client.socket.write("GET_LIGHTSHOW\r\n");
    QByteArray received;
    QVERIFY(readAnswers(client, 1, &received));
}

namespace {
// A password check that holds every login until the gate opens, and names
// the passwords it was asked to work out. Shared with the workers, which
// may still hold it after the test function has returned.
struct HeldChecks
{
    QSemaphore gate;
    QMutex lock;
    QStringList derived;

    static ControlServers::PasswordCheck install(
        ControlServers &servers, const std::shared_ptr<HeldChecks> &checks)
    {
        ControlServers::PasswordCheck check
            = [checks](const QString &password, const QString &stored) {
                  {
                      QMutexLocker locker(&checks->lock);
                      checks->derived << password;
                  }
                  checks->gate.acquire();
                  return PasswordHash::verify(password, stored);
              };
        servers.setPasswordCheck(check);
        return check;
    }
    // A list of its own: one that shared the workers' would be let go of
    // here while a worker appends to it, out of the lock's sight.
    QStringList passwords()
    {
        QMutexLocker locker(&lock);
        return QStringList(derived.cbegin(), derived.cend());
    }
};

// A client on a plain socket, which runs no event loop and whose close the
// test chooses: an orderly one, or a reset.
struct PlainClient
{
    int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);

    PlainClient() = default;
    PlainClient(const PlainClient &) = delete;
    PlainClient &operator=(const PlainClient &) = delete;
    ~PlainClient() { close(); }

    // Takes in little, so that what is sent to it soon waits on the
    // server's side while it does not read.
    void takeLittle() const
    {
        const int size = 4096;
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    bool connectTo(quint16 port) const
    {
        sockaddr_in server {};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(descriptor, reinterpret_cast<const sockaddr *>(&server), sizeof server)
            == 0;
    }
    quint16 localPort() const
    {
        sockaddr_in local {};
        socklen_t size = sizeof local;
        ::getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &size);
        return ntohs(local.sin_port);
    }
    bool send(const QByteArray &bytes) const
    {
        return ::send(descriptor, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL)
            == ssize_t(bytes.size());
    }
    // Sends it all, running the event loop while the system takes no more.
    bool sendAll(const QByteArray &bytes) const
    {
        QDeadlineTimer deadline(30000);
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t now = ::send(descriptor, bytes.constData() + sent,
                size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (now > 0)
                sent += now;
            else if (now < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return false;
            else if (deadline.hasExpired())
                return false;
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    void shutdownSending() const { ::shutdown(descriptor, SHUT_WR); }
    // Everything up to the end of the connection, running the event loop
    // meanwhile; what came when it has not ended in time (ended tells).
    QByteArray receiveToEnd(int ms = 10000, bool *ended = nullptr) const
    {
        QByteArray all;
        QByteArray bytes(64 * 1024, 0);
        QDeadlineTimer deadline(ms);
        if (ended)
            *ended = true;
        while (!deadline.hasExpired()) {
            const ssize_t got
                = ::recv(descriptor, bytes.data(), size_t(bytes.size()), MSG_DONTWAIT);
            if (got == 0)
                return all;
            if (got > 0)
                all.append(bytes.constData(), got);
            else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                break;
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        if (ended)
            *ended = !deadline.hasExpired();
        return all;
    }
    // What has arrived, without waiting.
    QByteArray received() const
    {
        QByteArray bytes(4096, 0);
        const ssize_t got = ::recv(descriptor, bytes.data(), size_t(bytes.size()), MSG_DONTWAIT);
        bytes.resize(qMax<ssize_t>(got, 0));
        return bytes;
    }
    // A reset: the system drops the connection at once, without lingering
    // (a close with bytes left unread comes as a reset too).
    void close(bool reset = false)
    {
        if (descriptor < 0)
            return;
        if (reset) {
            const linger noLinger {1, 0};
            ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
        }
        ::close(descriptor);
        descriptor = -1;
    }
};

// A client that connects, sends its bytes and closes at once, while the
// server has not yet taken it.
void sendAndClose(quint16 port, const QByteArray &bytes)
{
    PlainClient client;
    QVERIFY(client.descriptor >= 0);
    QVERIFY(client.connectTo(port));
    QVERIFY(client.send(bytes));
}

// Waits, without running the event loop, until the server's end of a
// connection has seen the client's reset.
bool resetReached(QTcpSocket *end)
{
    pollfd descriptor {int(end->socketDescriptor()), 0, 0};
    return ::poll(&descriptor, 1, 5000) == 1 && (descriptor.revents & (POLLHUP | POLLERR)) != 0;
}
} // namespace

// A login's password is checked on a worker: while checks are under way
// another client is answered, and each client's lines wait for its own
// answer, which comes in order.
void TestControlServers::loginsAreCheckedAsideInOrder()
{
    m_servers->setExtAppPassword("pw");
    const auto checks = std::make_shared<HeldChecks>();
    HeldChecks::install(*m_servers, checks);
    const auto open = qScopeGuard([checks] { checks->gate.release(100); });

    std::vector<std::unique_ptr<Client>> wrong;
    for (int i = 0; i < 3; ++i) {
        wrong.push_back(std::make_unique<Client>(m_ports.extApp));
        wrong.back()->socket.write("HELLO|Guess|wrong\r\n");
    }
    Client right(m_ports.extApp);
    right.socket.write("HELLO|Pad|pw\r\nBEAT\r\n");
    // As many at once as there are workers; the rest wait their turn.
    const int atOnce = qMin(4, m_servers->loginCheckThreads());
    QTRY_COMPARE(checks->passwords().size(), atOnce);
    QTRY_COMPARE(m_servers->loginChecksWaiting(), 4 - atOnce);

    // Every check held: another client is answered all the same.
    Client other(m_ports.extApp);
    other.socket.write("GET_LIGHTSHOW\r\n");
    QByteArray received;
    QVERIFY(readAnswers(other, 1, &received));
    QVERIFY(m_boards.calls.isEmpty());
    QCOMPARE(right.socket.bytesAvailable(), 0);

    checks->gate.release(100);
    for (const auto &client : wrong) {
        QByteArray answer;
        QTRY_COMPARE(answer += client->socket.readAll(), QByteArray("ERROR|BAD PASSWORD\r\n"));
    }
    QByteArray answer;
    QTRY_COMPARE(answer += right.socket.readAll(), QByteArray("HELLO\r\nBEAT_ON\r\n"));
    QTRY_COMPARE(m_boards.calls, QStringList {"tap ext_app"});
    QCOMPARE(m_servers->clients().value(serverEnd(right.socket)), QString("Pad"));
}

// Clients that send a wrong password and go at once, many of them: the
// checks of the last ones are kept, four times as many as the server takes
// clients, and the older ones are let go with one log line; a real login is
// checked before all of them.
void TestControlServers::goneClientsLoginsAreKeptWithinABound()
{
    restartWithOutputLimits({}, {6, 100});
    const int bound = 4 * 6;
    m_servers->setExtAppPassword("pw");
    const auto checks = std::make_shared<HeldChecks>();
    HeldChecks::install(*m_servers, checks);
    const auto open = qScopeGuard([checks] { checks->gate.release(1000); });

    // Clients that stay, whose checks hold every worker.
    const int workers = m_servers->loginCheckThreads();
    QVERIFY(workers < 6);
    std::vector<std::unique_ptr<Client>> staying;
    for (int i = 0; i < workers; ++i) {
        staying.push_back(std::make_unique<Client>(m_ports.extApp));
        staying.back()->socket.write("HELLO|Stay|held\r\n");
    }
    QTRY_COMPARE(checks->passwords().size(), workers);

    for (int i = 0; i < 300; ++i) {
        sendAndClose(m_ports.extApp, "HELLO|Guess|wrong\r\nBEAT\r\n");
        QCoreApplication::processEvents();
        QVERIFY2(m_servers->loginChecksWaiting() <= m_servers->clients().size() + bound,
            qPrintable(QStringLiteral("%1 checks wait for %2 clients")
                           .arg(m_servers->loginChecksWaiting())
                           .arg(m_servers->clients().size())));
    }
    QTRY_COMPARE(m_servers->clients().size(), workers);
    QTRY_COMPARE(m_servers->loginChecksWaiting(), bound);
    QCOMPARE(LogRecorder::countContainingAll({"App::extAppNewConnection : 24 clients that have "
                                              "gone are kept",
                 "the oldest are let go"}),
        1);

    Client right(m_ports.extApp);
    right.socket.write("HELLO|Pad|pw\r\n");
    QTRY_COMPARE(m_servers->loginChecksWaiting(), bound + 1);
    checks->gate.release(1000);
    QByteArray answer;
    QTRY_COMPARE(answer += right.socket.readAll(), QByteArray("HELLO\r\nBEAT_ON\r\n"));
    for (const auto &client : staying) {
        QByteArray refused;
        QTRY_COMPARE(refused += client->socket.readAll(), QByteArray("ERROR|BAD PASSWORD\r\n"));
    }
    QTRY_COMPARE(checks->passwords().size(), workers + 1 + bound);
    QStringList later = checks->passwords().mid(workers);
    later.sort();
    QCOMPARE(later, QStringList {"pw"} + QStringList(bound, "wrong"));
    QTRY_COMPARE(m_servers->loginChecksWaiting(), 0);
    QVERIFY(m_boards.calls.isEmpty());
}

// At the bound, clients that have closed their end no longer count, even
// before the server has read what they sent: a new client is taken, not
// refused, and what the closed ones sent is acted on as any client's. They
// all wait to be taken until the test lets the server run, so the server
// takes them at one wake-up, before it has read any of them.
void TestControlServers::goneClientsCountNoMore_data()
{
    QTest::addColumn<bool>("os2l");
    // Each client that sends and closes at once.
    QTest::addColumn<QList<QByteArray>>("gone");
    // The client that stays, and what it is answered.
    QTest::addColumn<QByteArray>("live");
    QTest::addColumn<QByteArray>("answer");
    // Every call on the boards, in any order.
    QTest::addColumn<QStringList>("calls");

    const QByteArray press = R"({"evt":"btn","name":"Smoke","state":"on"})";
    const QByteArray pressed = R"({"evt":"feedback","name":"Smoke","state":"on"})";
    QTest::newRow("OS2L beats") << true << QList<QByteArray>(3, R"({"evt":"beat"})") << press
                                << pressed
                                << QStringList {"press 2 1", "tap os2l", "tap os2l", "tap os2l"};
    QList<QByteArray> faders;
    QStringList faderCalls {"press 2 1"};
    for (int i = 1; i <= 7; ++i) {
        faders << QStringLiteral(R"({"evt":"cmd","id":7,"param":%1})").arg(i * 10).toUtf8();
        faderCalls << QStringLiteral("fader 7 %1").arg(i * 10);
    }
    QTest::newRow("OS2L faders, past twice the bound")
        << true << faders << press << pressed << faderCalls;
    QTest::newRow("external applications, beats, past twice the bound")
        << false << QList<QByteArray>(7, "HELLO|Pad|\r\nBEAT\r\n")
        << QByteArray("HELLO|Pad|\r\nBEAT\r\n") << QByteArray("HELLO\r\nBEAT_ON\r\n")
        << QStringList(8, "tap ext_app");
}

void TestControlServers::goneClientsCountNoMore()
{
    QFETCH(bool, os2l);
    QFETCH(QList<QByteArray>, gone);
    QFETCH(QByteArray, live);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, calls);

    restartWithOutputLimits({}, {3, 100});
    const quint16 port = os2l ? m_ports.os2l : m_ports.extApp;
    for (const QByteArray &bytes : std::as_const(gone))
        sendAndClose(port, bytes);
    Client right(port);
    QCOMPARE(right.socket.state(), QAbstractSocket::ConnectedState);
    right.socket.write(live);

    QByteArray received;
    QTRY_COMPARE(received += right.socket.readAll(), answer);
    const auto sortedCalls = [this] {
        QStringList sorted = m_boards.calls;
        sorted.sort();
        return sorted;
    };
    calls.sort();
    QTRY_COMPARE(sortedCalls(), calls);
    // The closed ones go once read; the one that stays is served on.
    QTRY_COMPARE(m_servers->clients().size(), 1);
    QCOMPARE(right.socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(LogRecorder::countContainingAll({"new clients are refused"}), 0);
}

void TestControlServers::closedClientsCommandsOutliveFailedWrites_data()
{
    QTest::addColumn<bool>("os2l");
    // Whether the client's close comes as a reset.
    QTest::addColumn<bool>("reset");
    // What is written to it before its command is read: two feedbacks of
    // another client's presses, or writes that wait for it, as it does not
    // read, when it goes.
    QTest::addColumn<bool>("waiting");

    QTest::newRow("OS2L, closed, two feedbacks") << true << false << false;
    QTest::newRow("OS2L, reset, two feedbacks") << true << true << false;
    QTest::newRow("OS2L, feedbacks waiting") << true << true << true;
    QTest::newRow("external application, a light show waiting") << false << true << true;
}

// A client that sends a command and goes at once, while the server writes
// to it: the writes after its system has answered with a reset find no
// one, and what it sent is acted on all the same. The server does not run
// between the client's close and the writes to it, and they go out before
// it reads, as when the event loop writes to a client before it reads from
// it.
void TestControlServers::closedClientsCommandsOutliveFailedWrites()
{
    QFETCH(bool, os2l);
    QFETCH(bool, reset);
    QFETCH(bool, waiting);

    Client staying(m_ports.os2l);
    QTRY_VERIFY(serverEnd(staying.socket));
    PlainClient gone;
    if (waiting)
        gone.takeLittle();
    QVERIFY(gone.connectTo(os2l ? m_ports.os2l : m_ports.extApp));
    QTcpSocket *end = nullptr;
    QTRY_VERIFY((end = serverEnd(gone.localPort())));
    end->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    QByteArray received;
    if (waiting) {
        const auto waits = [&] {
            QCoreApplication::processEvents();
            received += staying.socket.readAll();
            return m_servers->output(end)->waiting() > 0;
        };
        if (os2l) {
            for (int i = 0; i < 10000 && !waits(); ++i)
                m_servers->os2lSendButtonChange("3", true);
        } else {
            const int answers = m_lightShow.answers();
            QVERIFY(gone.send("HELLO|Pad|\r\nGET_LIGHTSHOW\r\n"));
            QTRY_COMPARE(m_lightShow.answers(), answers + 1);
        }
        QVERIFY(waits());
    }

    QVERIFY(gone.send(os2l ? R"({"evt":"btn","name":"Smoke","state":"on"})" : "BEAT\r\n"));
    gone.close(reset);
    if (reset)
        QVERIFY(resetReached(end));
    if (waiting) {
        end->flush();
    } else {
        for (int i = 0; i < 2; ++i) {
            m_servers->os2lSendButtonChange("3", true);
            end->flush();
            // A client that closed in order answers the first write with a reset.
            if (!reset && i == 0)
                QVERIFY(resetReached(end));
        }
    }

    QTRY_COMPARE(m_boards.calls, QStringList {os2l ? "press 2 1" : "tap ext_app"});
    QTRY_COMPARE(m_servers->clients().size(), 1);
    // The client that stays is sent each feedback, its own last.
    const QByteArray pyro = R"({"evt":"feedback","name":"Pyro","state":"on"})";
    const QByteArray smoke = R"({"evt":"feedback","name":"Smoke","state":"on"})";
    if (!os2l) {
        QTest::qWait(50);
        QCOMPARE(received + staying.socket.readAll(), QByteArray());
    } else if (waiting) {
        QTRY_VERIFY((received += staying.socket.readAll()).endsWith(smoke));
        QCOMPARE(received.count(smoke), 1);
    } else {
        QTRY_COMPARE(received += staying.socket.readAll(), pyro + pyro + smoke);
    }
}

namespace {
// The bytes of the fake light show's answer numbered n.
QByteArray answerBytes(int n)
{
    QByteArray bytes = "LIGHTSHOW|Show " + QByteArray::number(n) + "\r\nUNIVERSES|1\r\n";
    for (int i = 0; i < FakeLightShow::kLines; ++i)
        bytes += "FIXTURE|" + QByteArray::number(i) + '|' + QByteArray(2500, 'x') + "\r\n";
    return bytes + "END_LIGHTSHOW\r\n";
}

// The numbers of the light-show answers that make up `received`, each
// whole, one after the other; empty when anything else is there.
QList<int> answerNumbers(const QByteArray &received)
{
    static const QByteArray start = "LIGHTSHOW|Show ";
    QList<int> numbers;
    for (qsizetype at = 0; at < received.size();) {
        const qsizetype lineEnd = received.indexOf("\r\n", at);
        if (lineEnd < 0 || received.mid(at, start.size()) != start)
            return {};
        const int n = received.mid(at + start.size(), lineEnd - at - start.size()).toInt();
        const QByteArray whole = answerBytes(n);
        if (received.mid(at, whole.size()) != whole)
            return {};
        numbers << n;
        at += whole.size();
    }
    return numbers;
}

bool increasing(const QList<int> &numbers)
{
    return std::adjacent_find(numbers.cbegin(), numbers.cend(), std::greater_equal<int>())
        == numbers.cend();
}
} // namespace

void TestControlServers::loginsOfClientsThatGoAreWorkedOut_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("closed") << "close";
    QTest::newRow("half-closed") << "half-close";
    QTest::newRow("reset") << "reset";
}

// A one-shot client logs in with the right password, sends its commands and
// goes before its login is answered: they are acted on once the check has
// run, and one that only closed its sending side gets every answer.
void TestControlServers::loginsOfClientsThatGoAreWorkedOut()
{
    QFETCH(QString, ending);
    m_servers->setExtAppPassword("pw");
    const auto checks = std::make_shared<HeldChecks>();
    HeldChecks::install(*m_servers, checks);
    const auto open = qScopeGuard([checks] { checks->gate.release(100); });

    PlainClient client;
    QVERIFY(client.connectTo(m_ports.extApp));
    QVERIFY(client.send("HELLO|Pad|pw\r\nBEAT\r\nGET_LIGHTSHOW\r\n"));
    QTRY_COMPARE(checks->passwords(), QStringList {"pw"});
    if (ending == "half-close")
        client.shutdownSending();
    else
        client.close(ending == "reset");
    // The server has seen it go while its check is held.
    QTRY_COMPARE(m_servers->clients().size(), 0);
    QCOMPARE(m_servers->loginChecksWaiting(), 0);

    const int answers = m_lightShow.answers();
    checks->gate.release(100);
    QTRY_COMPARE(m_boards.calls, QStringList {"tap ext_app"});
    if (ending == "half-close") {
        const QByteArray login = "HELLO\r\nBEAT_ON\r\n";
        bool ended = false;
        const QByteArray received = client.receiveToEnd(10000, &ended);
        QVERIFY(ended);
        QVERIFY(received.startsWith(login));
        QCOMPARE(answerNumbers(received.mid(login.size())), QList<int> {answers});
    }
    // Nothing is kept for it once it is done with.
    QTRY_COMPARE(m_servers->outputWaiting(), 0);
}

// The check of a client that has gone waits until no connected client's
// check waits.
void TestControlServers::goneClientsChecksWaitBehindConnectedOnes()
{
    m_servers->setExtAppPassword("pw");
    const auto checks = std::make_shared<HeldChecks>();
    HeldChecks::install(*m_servers, checks);
    const auto open = qScopeGuard([checks] { checks->gate.release(100); });

    // Clients that stay, whose checks hold every worker.
    const int workers = m_servers->loginCheckThreads();
    std::vector<std::unique_ptr<Client>> staying;
    for (int i = 0; i < workers; ++i) {
        staying.push_back(std::make_unique<Client>(m_ports.extApp));
        staying.back()->socket.write("HELLO|Stay|held\r\n");
    }
    QTRY_COMPARE(checks->passwords().size(), workers);

    PlainClient gone;
    QVERIFY(gone.connectTo(m_ports.extApp));
    QVERIFY(gone.send("HELLO|Gone|pw\r\nBEAT\r\n"));
    QTRY_COMPARE(m_servers->loginChecksWaiting(), 1);
    gone.close();
    QTRY_COMPARE(m_servers->clients().size(), workers);
    Client right(m_ports.extApp);
    right.socket.write("HELLO|Pad|pw\r\n");
    QTRY_COMPARE(m_servers->loginChecksWaiting(), 2);

    // One check more than those under way: the connected client's.
    checks->gate.release(workers + 1);
    QByteArray answer;
    QTRY_COMPARE(answer += right.socket.readAll(), QByteArray("HELLO\r\nBEAT_ON\r\n"));
    QTRY_COMPARE(checks->passwords().size(), workers + 2);
    QVERIFY(m_boards.calls.isEmpty());
    // Then the gone client's, and its command.
    checks->gate.release(100);
    QTRY_COMPARE(m_boards.calls, QStringList {"tap ext_app"});
}

void TestControlServers::aBurstIsHandledASliceAtATime_data()
{
    QTest::addColumn<bool>("os2l");
    QTest::newRow("OS2L") << true;
    QTest::newRow("external application") << false;
}

// One client writes many thousands of messages at once, all in the system's
// buffers before the server reads any, while another client logs in: the
// login is answered after a small part of the burst, and every message of
// the burst is acted on, in order.
void TestControlServers::aBurstIsHandledASliceAtATime()
{
    QFETCH(bool, os2l);
    const int count = 20000;
    QByteArray burst;
    QStringList expected;
    if (!os2l)
        burst = "HELLO|Pad|\r\n";
    for (int i = 0; i < count; ++i) {
        if (os2l) {
            burst += R"({"evt":"cmd","id":7,"param":)" + QByteArray::number(i % 101) + "}";
            expected << QStringLiteral("fader 7 %1").arg(i % 101);
        } else {
            burst += "BEAT\r\n";
            expected << "tap ext_app";
        }
    }

    PlainClient sender;
    const int sendBuffer = 4 * 1024 * 1024;
    ::setsockopt(sender.descriptor, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    QVERIFY(sender.connectTo(os2l ? m_ports.os2l : m_ports.extApp));
    QTcpSocket *end = nullptr;
    QTRY_VERIFY((end = serverEnd(sender.localPort())));
    end->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 * 1024 * 1024);

    // The server does not run until the system takes no more of the burst.
    std::atomic<qint64> sent {0};
    std::thread writer([&] {
        while (sent < burst.size()) {
            const ssize_t now = ::send(sender.descriptor, burst.constData() + sent,
                size_t(burst.size() - sent), MSG_NOSIGNAL);
            if (now <= 0)
                return;
            sent += now;
        }
    });
    const auto joinWriter = qScopeGuard([&] {
        ::shutdown(sender.descriptor, SHUT_RDWR);
        writer.join();
    });
    for (qint64 before = -1; sent != before && sent < burst.size();) {
        before = sent;
        QThread::msleep(200);
    }

    Client login(m_ports.extApp);
    login.socket.write("HELLO|Login|\r\n");
    QVERIFY(login.socket.flush());
    const QByteArray loggedIn = "HELLO\r\nBEAT_ON\r\n";
    QByteArray answer;
    for (QDeadlineTimer deadline(30000);
         answer.size() < loggedIn.size() && !deadline.hasExpired();) {
        QCoreApplication::processEvents();
        answer += login.socket.readAll();
    }
    const qsizetype handledFirst = m_boards.calls.size();
    QCOMPARE(answer, loggedIn);
    QVERIFY2(handledFirst < count / 4,
        qPrintable(QStringLiteral("the login was answered after %1 messages of the burst, "
                                  "%2 of them in the system's buffers when it came")
                       .arg(handledFirst)
                       .arg(qint64(sent))));

    QTRY_COMPARE_WITH_TIMEOUT(m_boards.calls.size(), qsizetype(count), 30000);
    QCOMPARE(m_boards.calls, expected);
}

void TestControlServers::clientsThatDoNotReadAreBoundedTogether_data()
{
    QTest::addColumn<int>("graceMs");
    QTest::newRow("they stay") << 3600 * 1000;
    QTest::newRow("they are cut at the grace end") << 300;
}

// Many clients that ask and never read: what waits for all of them stays
// within the total, with one log line. A client that reads gets every
// answer meanwhile, even one asked while its last answer still waits; those
// that have taken nothing for the grace period are cut while the total is
// reached.
void TestControlServers::clientsThatDoNotReadAreBoundedTogether()
{
    QFETCH(int, graceMs);
    const qint64 bound = 512 * 1024;
    const qint64 total = 1024 * 1024;
    restartWithOutputLimits({bound, graceMs, total});
    std::vector<std::unique_ptr<StuckClient>> stuck;
    for (int i = 0; i < 6; ++i)
        stuck.push_back(std::make_unique<StuckClient>(m_ports.extApp));
    QTRY_COMPARE(m_servers->clients().size(), 6);
    for (const auto &client : stuck)
        serverEnd(client->socket)
            ->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);

    const QStringList totalLine {"what waits to be sent to all clients has reached the bound"};
    const qint64 answerSize = answerBytes(0).size();
    for (int round = 0; round < 12 && LogRecorder::countContainingAll(totalLine) == 0; ++round) {
        // Those that have taken nothing for the grace period go once the
        // total is reached: no more is asked of them then.
        for (size_t i = 0; i < stuck.size() && LogRecorder::countContainingAll(totalLine) == 0;
             ++i) {
            const int before = m_lightShow.answers();
            stuck[i]->socket.write("GET_LIGHTSHOW\r\n");
            stuck[i]->socket.flush();
            QTRY_VERIFY(m_lightShow.answers() > before);
        }
        // At most one answer each beyond the total: a client's last answer
        // may take it past an even share.
        QVERIFY2(m_servers->outputWaiting() <= total + 6 * answerSize,
            qPrintable(QString::number(m_servers->outputWaiting())));
    }
    QCOMPARE(LogRecorder::countContainingAll(totalLine), 1);

    PlainClient reader;
    reader.takeLittle();
    QVERIFY(reader.connectTo(m_ports.extApp));
    QTcpSocket *readerEnd = nullptr;
    QTRY_VERIFY((readerEnd = serverEnd(reader.localPort())));
    readerEnd->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    QByteArray received;
    const int asked = 10;
    for (int i = 0; i < asked; ++i) {
        const int before = m_lightShow.answers();
        QVERIFY(reader.send("GET_LIGHTSHOW\r\n"));
        // It reads all the while, and asks again while half of this answer
        // still waits for it.
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired()
             && (m_lightShow.answers() == before
                 || m_servers->output(readerEnd)->waiting() > answerSize / 2);) {
            received += reader.received();
            QCoreApplication::processEvents();
        }
        QVERIFY(m_lightShow.answers() > before);
        QVERIFY(m_servers->output(readerEnd)->waiting() > 0);
    }
    for (QDeadlineTimer deadline(10000);
         !deadline.hasExpired() && received.count("END_LIGHTSHOW\r\n") < asked;) {
        received += reader.received();
        QCoreApplication::processEvents();
    }
    const QList<int> answers = answerNumbers(received);
    QCOMPARE(answers.size(), asked);
    QVERIFY(increasing(answers));

    if (graceMs < 1000) {
        // Until what waits has come down to half the total.
        QTRY_VERIFY(m_servers->outputWaiting() <= total / 2);
        QTRY_VERIFY(m_servers->clients().size() < 7);
        QVERIFY(serverEnd(reader.localPort()));
    } else {
        QCOMPARE(m_servers->clients().size(), 7);
    }
    // One line for the episode; none for each client.
    QCOMPARE(LogRecorder::countContainingAll(totalLine), 1);
    QCOMPARE(LogRecorder::countContainingAll({"has not read for"}), 0);
    QCOMPARE(LogRecorder::countContainingAll({"does not read"}), 0);
}

void TestControlServers::halfClosedClientsGetWhatWaits_data()
{
    QTest::addColumn<bool>("os2l");
    // How the client reads once it has closed its sending side: a moment
    // later all at once, a little at a time, or never.
    QTest::addColumn<QString>("reading");
    // The server's send buffer for it: small, so that what waits stays on
    // the server's side, or large, so that the system holds much of it.
    QTest::addColumn<int>("sendBuffer");
    QTest::addColumn<int>("graceMs");
    QTest::newRow("external application") << false << "later" << 4096 << 5000;
    QTest::newRow("OS2L") << true << "later" << 4096 << 5000;
    QTest::newRow("external application that reads slowly") << false << "slowly" << 212992 << 300;
    QTest::newRow("external application that never reads") << false << "never" << 4096 << 300;
}

// A client with a small receive buffer closes its sending side while large
// answers wait for it (light shows, or the feedback of its own presses):
// as it reads, every byte arrives, in order, and then the connection ends,
// even when it takes longer than the grace period to read what the system
// held for it. One that never reads is cut at the grace end.
void TestControlServers::halfClosedClientsGetWhatWaits()
{
    QFETCH(bool, os2l);
    QFETCH(QString, reading);
    QFETCH(int, sendBuffer);
    QFETCH(int, graceMs);
    restartWithOutputLimits({OutputBound::Limits().bytes, graceMs});
    PlainClient client;
    client.takeLittle();
    QVERIFY(client.connectTo(os2l ? m_ports.os2l : m_ports.extApp));
    QTcpSocket *end = nullptr;
    QTRY_VERIFY((end = serverEnd(client.localPort())));
    end->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, sendBuffer);

    QByteArray expected;
    const int first = m_lightShow.answers();
    const int asked = reading == "slowly" ? 8 : 5;
    const int presses = 2000;
    if (os2l) {
        const QByteArray press = R"({"evt":"btn","name":"Smoke","state":"on"})";
        QVERIFY(client.sendAll(press.repeated(presses)));
        for (int i = 0; i < presses; ++i)
            expected += R"({"evt":"feedback","name":"Smoke","state":")"
                + QByteArray(i % 2 ? "off" : "on") + R"("})";
    } else {
        for (int i = 0; i < asked; ++i) {
            QVERIFY(client.send("GET_LIGHTSHOW\r\n"));
            QTRY_COMPARE(m_lightShow.answers(), first + i + 1);
        }
        QVERIFY(m_servers->output(end)->waiting() > 0);
    }
    client.shutdownSending();
    QTRY_COMPARE(m_servers->clients().size(), 0);
    if (os2l)
        QTRY_COMPARE(m_boards.calls.size(), presses);

    if (reading == "never") {
        // Cut at the grace end: the connection ends with what was on its way.
        QTRY_COMPARE(m_servers->outputWaiting(), 0);
        QCOMPARE(LogRecorder::countContainingAll({"has not read for 0.3 s, disconnected"}), 1);
        bool ended = false;
        const QByteArray received = client.receiveToEnd(5000, &ended);
        QVERIFY(ended);
        QVERIFY(received.size() < asked * answerBytes(0).size());
        return;
    }
    QByteArray received;
    bool ended = false;
    if (reading == "slowly") {
        // 4 KiB every 20 ms: what the system holds for it takes far longer
        // than the grace period to go.
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired();) {
            QByteArray bytes(4096, 0);
            const ssize_t got = ::recv(client.descriptor, bytes.data(), 4096, MSG_DONTWAIT);
            if (got == 0) {
                ended = true;
                break;
            }
            if (got > 0)
                received.append(bytes.constData(), got);
            QTest::qWait(20);
        }
    } else {
        QTest::qWait(500);
        received = client.receiveToEnd(10000, &ended);
    }
    QVERIFY(ended);
    if (os2l) {
        QCOMPARE(received.size(), expected.size());
        QVERIFY(received == expected);
    } else {
        const QList<int> answers = answerNumbers(received);
        QCOMPARE(answers.size(), asked);
        QVERIFY(increasing(answers));
        QCOMPARE(answers.first(), first);
    }
    QCOMPARE(m_servers->outputWaiting(), 0);
    QCOMPARE(LogRecorder::countContainingAll({"has not read for"}), 0);
}

QTEST_GUILESS_MAIN(TestControlServers)
#include "tst_control_servers.moc"
