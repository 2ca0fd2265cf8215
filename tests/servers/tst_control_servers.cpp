// The control servers on their own: an OS2L client on loopback drives a
// stand-in for the boards, with no App, handler or project behind it.

#include "BoardControl.h"
#include "ControlServers.h"
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <map>

namespace {
quint16 freeTcpPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::Any, 0) ? server.serverPort() : 0;
}

quint16 freeUdpPort()
{
    QUdpSocket socket;
    return socket.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress) ? socket.localPort() : 0;
}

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

struct Client
{
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
    }
    QTcpSocket socket;
};
} // namespace

class TestControlServers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void os2lEventsDriveTheBoards_data();
    void os2lEventsDriveTheBoards();
    void feedbackReachesOs2lClientsOnly();

private:
    FakeBoards m_boards;
    std::unique_ptr<ControlServers> m_servers;
};

void TestControlServers::init()
{
    m_boards = FakeBoards();
    m_boards.items = {{"1", button("Strobe", true)}, {"2", button("Smoke")},
        {"3", button("Pyro", false, true)}, {"7", fader(0, 100)}, {"8", fader(-100, 100)},
        {"9", fader(0, 32767)}};
    m_servers = std::make_unique<ControlServers>(&m_boards, nullptr);
    m_boards.feedback = m_servers.get();
    ControlServerPorts ports;
    ports.os2l = freeTcpPort();
    ports.extApp = freeTcpPort();
    ports.abletonLink = freeUdpPort();
    ports.multicastLoopbackOnly = true;
    m_servers->listen(ports);
    QVERIFY(m_servers->os2lPort() != 0);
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

QTEST_GUILESS_MAIN(TestControlServers)
#include "tst_control_servers.moc"
