// Interface discovery and Wi-Fi configuration against simulated interfaces.
//
// The process first moves into a network namespace of its own, so that
// nothing it sends can reach this machine's real networks. The Wi-Fi
// exchange runs on loopback; the discovery broadcast runs over a veth pair
// whose far end lives in a second namespace, owned by a thread that plays
// the interface.

#include "App.h"
#include "AppForm.h"

#include <QApplication>
#include <QMutex>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "TestConfig.h"
#include <sched.h>
#include <unistd.h>

namespace {
bool g_privateNetwork = false;

QMutex g_logMutex;
QStringList g_log;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&g_logMutex);
    g_log.append(message);
}

QStringList logLines(const QString &start)
{
    QMutexLocker locker(&g_logMutex);
    QStringList lines;
    for (const QString &line : std::as_const(g_log)) {
        if (line.startsWith(start))
            lines.append(line);
    }
    return lines;
}

bool logContains(const QString &text)
{
    QMutexLocker locker(&g_logMutex);
    for (const QString &line : std::as_const(g_log)) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void clearLog()
{
    QMutexLocker locker(&g_logMutex);
    g_log.clear();
}

bool run(const QStringList &arguments)
{
    return QProcess::execute("ip", arguments) == 0;
}

// Replies of the simulated interface; the access point's carries its Wi-Fi
// password in field 3.
const QString kAccessPointReply = "18|0|Stage AP|ap secret|6|0|6|7349|0|1|0|1|";
const QString kStationReply = "18|1|Venue|1|192.0.2.50|255.255.255.0|192.0.2.1|7349|0|0|0||||0|";
const QString kNetworksReply = "18|2|Venue|2|-55|Open|0|-92|";

// A network interface of the maker on loopback: answers the three Wi-Fi
// requests and records everything it receives.
class LoopbackInterface : public QObject
{
public:
    LoopbackInterface()
    {
        m_socket.bind(QHostAddress::LocalHost, 0);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_socket.receiveDatagram();
                const QString text = QString::fromUtf8(datagram.data());
                received.append(text);
                clientPort = quint16(datagram.senderPort());
                if (text == "18|0|")
                    reply(kAccessPointReply);
                else if (text == "18|1|")
                    reply(kStationReply);
                else if (text == "18|2|")
                    reply(kNetworksReply);
            }
        });
    }

    quint16 port() const { return m_socket.localPort(); }
    void reply(const QString &text)
    {
        m_socket.writeDatagram(text.toUtf8(), QHostAddress::LocalHost, clientPort);
    }

    QStringList received;
    quint16 clientPort = 0;

private:
    QUdpSocket m_socket;
};

// The far end of a veth pair, in a network namespace of its own thread: an
// interface that owns 10.1.2.255 and answers discovery requests.
class VethInterface
{
public:
    explicit VethInterface(quint16 port)
        : m_port(port)
    {
        std::promise<int> started;
        m_started = started.get_future();
        m_thread = std::thread([this, promise = std::move(started)]() mutable {
            if (unshare(CLONE_NEWNET) != 0) {
                promise.set_value(-1);
                return;
            }
            promise.set_value(int(gettid()));
            serve();
        });
    }

    ~VethInterface()
    {
        m_stop = true;
        try {
            m_configured.set_value(false); // never configured: let the thread end
        } catch (const std::future_error &) {
        }
        m_thread.join();
    }

    // The thread id whose namespace receives the far end; -1 on failure.
    int namespaceOwner() { return m_started.get(); }

    // Once the far end is in place: configure it and start listening.
    bool configure()
    {
        m_configured.set_value(true);
        return m_listening.get_future().get();
    }

    QStringList received() const
    {
        QMutexLocker locker(&m_mutex);
        return m_received;
    }

    static const QString kAddress;

private:
    void serve()
    {
        if (!m_configured.get_future().get())
            return;
        // Forked from this thread, so in its namespace.
        const bool linked = run({"addr", "add", kAddress + "/16", "dev", "cvxpeer"})
            && run({"link", "set", "cvxpeer", "up"});
        QUdpSocket socket;
        const bool bound = linked && socket.bind(QHostAddress::AnyIPv4, m_port);
        m_listening.set_value(bound);
        if (!bound)
            return;
        while (!m_stop) {
            if (!socket.waitForReadyRead(100))
                continue;
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = socket.receiveDatagram();
                const QString text = QString::fromUtf8(datagram.data());
                {
                    QMutexLocker locker(&m_mutex);
                    m_received.append(text);
                }
                // The answer in upper case: it is compared in lower case.
                const QString challenge = text.section('|', 2, 2);
                const QString answer = challenge == AppForm::kDefaultDiscoveryChallenge
                    ? AppForm::kDefaultDiscoveryAnswer
                    : QString("ABCDEF01");
                if (text.startsWith("0|CORVALUX|"))
                    socket.writeDatagram((answer.toUpper() + "|").toUtf8(),
                        datagram.senderAddress(), quint16(datagram.senderPort()));
            }
        }
    }

    quint16 m_port;
    std::thread m_thread;
    std::future<int> m_started;
    std::promise<bool> m_configured;
    std::promise<bool> m_listening;
    std::atomic<bool> m_stop {false};
    mutable QMutex m_mutex;
    QStringList m_received;
};

const QString VethInterface::kAddress = "10.1.2.255";
} // namespace

class TestDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void hardwareSettings();
    void storedAddresses_data();
    void storedAddresses();
    void paddedAddressSent();
    void sendFailures_data();
    void sendFailures();
    void wifiExchange();
    void wifiPasswordsMasked();
    void discoveryOverVeth();

private:
    QTemporaryDir m_data;
    std::unique_ptr<App> m_app;
    AppForm *m_form = nullptr;
};

void TestDiscovery::initTestCase()
{
    if (g_privateNetwork)
        QVERIFY(run({"link", "set", "lo", "up"}));
    QCoreApplication::setOrganizationName("ORVANE");
    QCoreApplication::setApplicationName("Corvalux");
    QVERIFY(m_data.isValid());
    m_app = std::make_unique<App>(application(), nullptr, testConfig(m_data.path()));
    m_form = m_app->appForm();
    qInstallMessageHandler(captureLog);
}

void TestDiscovery::cleanupTestCase()
{
    qInstallMessageHandler(nullptr);
    m_app.reset();
}

void TestDiscovery::hardwareSettings()
{
    QCOMPARE(m_form->getInterfacesIp(), QStringList(5, QString()));
    QCOMPARE(m_form->getInterfacePort(), QString("7349"));

    {
        QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
        for (int n = 1; n <= 5; ++n)
            settings.setValue(
                QString("Hardware/IPINTERFACE%1").arg(n), QString("192.0.2.%1").arg(n));
    }
    m_form->setInterfacesSettings({"...", "10.0.0.5", ""}, "7349");
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup("Hardware");
    QVERIFY(!settings.contains("IPINTERFACE1"));
    QCOMPARE(settings.value("IPINTERFACE2").toString(), QString("10.0.0.5"));
    QVERIFY(!settings.contains("IPINTERFACE3"));
    QCOMPARE(settings.value("IPINTERFACE4").toString(), QString("192.0.2.4"));
    QCOMPARE(settings.value("IPINTERFACE5").toString(), QString("192.0.2.5"));
    QCOMPARE(settings.value("INTERFACEPORT").toString(), QString("7349"));
    QCOMPARE(
        m_form->getInterfacesIp(), QStringList({"", "10.0.0.5", "", "192.0.2.4", "192.0.2.5"}));

    m_form->setInterfacesSettings({"127.0.0.1"}, "7400");
    QCOMPARE(m_form->getInterfacePort(), QString("7400"));
    QCOMPARE(m_form->getInterfacesIp().at(0), QString("127.0.0.1"));
}

void TestDiscovery::storedAddresses_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored"); // empty: the key is removed
    QTest::newRow("typed the usual way") << "192.168.4.1"
                                         << "192.168.4.1";
    QTest::newRow("padded to the mask") << "192.168.010.001"
                                        << "192.168.10.1";
    QTest::newRow("eight and nine are digits") << "010.008.009.000"
                                               << "10.8.9.0";
    QTest::newRow("short groups") << "10.0.0.1"
                                  << "10.0.0.1";
    QTest::newRow("empty field") << "..."
                                 << "";
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("group above 255") << "999.1.1.1"
                                     << "";
    QTest::newRow("three groups") << "192.168.4."
                                  << "";
    QTest::newRow("host name") << "interface.local"
                               << "";
    QTest::newRow("IPv6") << "::1"
                          << "";
}

// An interface address is stored as the address the field means, each group
// a decimal number, without the zeros that padded it.
void TestDiscovery::storedAddresses()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    m_form->setInterfacesSettings({"192.0.2.9", "192.0.2.9"}, "7349");
    m_form->setInterfacesSettings({field}, "7349");
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup("Hardware");
    QCOMPARE(settings.contains("IPINTERFACE1"), !stored.isEmpty());
    QCOMPARE(settings.value("IPINTERFACE1").toString(), stored);
    QCOMPARE(settings.value("IPINTERFACE2").toString(), QString("192.0.2.9"));
}

// The settings button sends to the field's address: "127.000.000.010" is
// 127.0.0.10 and the reply from there counts.
void TestDiscovery::paddedAddressSent()
{
    QUdpSocket device;
    QVERIFY(device.bind(QHostAddress("127.0.0.10"), 0));
    QSignalSpy responded(m_form, &AppForm::interfaceResponded);
    QVERIFY(m_form->sendInterfaceData("127.000.000.010", device.localPort(), "18|0|"));
    QTRY_VERIFY(device.hasPendingDatagrams());
    const QNetworkDatagram request = device.receiveDatagram();
    QCOMPARE(request.data(), QByteArray("18|0|"));
    device.writeDatagram(
        kAccessPointReply.toUtf8(), request.senderAddress(), quint16(request.senderPort()));
    QTRY_COMPARE(responded.size(), 1);
    QCOMPARE(responded.at(0), QVariantList({"127.0.0.10", kAccessPointReply}));
}

void TestDiscovery::sendFailures_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::newRow("not an address") << "interface.local" << 7349;
    QTest::newRow("empty field") << "..." << 7349;
    QTest::newRow("group above 255") << "999.1.1.1" << 7349;
    QTest::newRow("port beyond 16 bits") << "127.0.0.1" << 65536 + 7349;
    QTest::newRow("port zero") << "127.0.0.1" << 0;
}

void TestDiscovery::sendFailures()
{
    QFETCH(QString, ip);
    QFETCH(int, port);
    clearLog();
    QVERIFY(!m_form->sendInterfaceData(ip, port, "18|0|"));
    QCOMPARE(logLines("AppForm::sendInterfaceData : writeDatagram error -").size(), 1);
}

void TestDiscovery::wifiExchange()
{
    LoopbackInterface device;
    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress("127.0.0.2"), 0));
    QSignalSpy responded(m_form, &AppForm::interfaceResponded);
    QSignalSpy detected(m_form, &AppForm::interfaceDetected);

    QVERIFY(m_form->sendInterfaceData("127.0.0.1", device.port(), "18|0|"));
    QTRY_COMPARE(responded.size(), 1);
    QCOMPARE(responded.at(0), QVariantList({"127.0.0.1", kAccessPointReply}));
    QVERIFY(m_form->sendInterfaceData("127.0.0.1", device.port(), "18|1|"));
    QTRY_COMPARE(responded.size(), 2);
    QCOMPARE(responded.at(1), QVariantList({"127.0.0.1", kStationReply}));
    const quint16 client = device.clientPort;

    // Not asked for the network list yet: that reply does not count, nor a
    // reply from an address that was never asked, nor a discovery answer
    // while no auto-detect ran. The station reply behind them still does.
    device.reply(kNetworksReply);
    stranger.writeDatagram(kAccessPointReply.toUtf8(), QHostAddress::LocalHost, client);
    device.reply(AppForm::kDefaultDiscoveryAnswer + "|");
    device.reply("7|junk|");
    device.reply(kStationReply);
    QTRY_COMPARE(responded.size(), 3);
    QCOMPARE(responded.at(2), QVariantList({"127.0.0.1", kStationReply}));

    QVERIFY(m_form->sendInterfaceData("127.0.0.1", device.port(), "18|2|"));
    QTRY_COMPARE(responded.size(), 4);
    QCOMPARE(responded.at(3).at(1).toString(), kNetworksReply);
    // An empty network list and a type written with leading zeros.
    device.reply("18|2|");
    device.reply("0018|2|Venue|2|-55|");
    QTRY_COMPARE(responded.size(), 6);
    QCOMPARE(responded.at(4).at(1).toString(), QString("18|2|"));
    QCOMPARE(responded.at(5).at(1).toString(), QString("0018|2|Venue|2|-55|"));
    QCOMPARE(device.received, QStringList({"18|0|", "18|1|", "18|2|"}));
    QVERIFY(detected.isEmpty());
}

// The set messages and the access point's reply reach the log with "***" in
// place of every password; the screen still gets the reply in clear.
void TestDiscovery::wifiPasswordsMasked()
{
    LoopbackInterface device;
    QSignalSpy responded(m_form, &AppForm::interfaceResponded);
    clearLog();

    const QString setAccessPoint = "18|0|Stage AP|ap secret|6|0|6|7349|0|guest secret|0|0|1|";
    const QString setStation
        = "18|1|Venue|0|192.0.2.50|255.255.255.0|192.0.2.1|7349|0|guest secret|wifi secret|0|0|||"
          "|0|";
    QVERIFY(m_form->sendInterfaceData("127.0.0.1", device.port(), setAccessPoint));
    QVERIFY(m_form->sendInterfaceData("127.0.0.1", device.port(), setStation));
    QVERIFY(m_form->sendInterfaceData("127.0.0.1", device.port(), "18|0|"));
    QTRY_COMPARE(responded.size(), 1);
    QCOMPARE(responded.at(0).at(1).toString(), kAccessPointReply);
    QTRY_COMPARE(device.received.size(), 3);
    QCOMPARE(device.received.at(0), setAccessPoint);
    QCOMPARE(device.received.at(1), setStation);

    const QStringList sent = logLines("AppForm::sendInterfaceData()");
    QCOMPARE(sent.size(), 3);
    QVERIFY2(
        sent.at(0).endsWith("18|0|Stage AP|***|6|0|6|7349|0|***|0|0|1|"), qPrintable(sent.at(0)));
    QVERIFY2(sent.at(1).endsWith(
                 "18|1|Venue|0|192.0.2.50|255.255.255.0|192.0.2.1|7349|0|***|***|0|0||||0|"),
        qPrintable(sent.at(1)));
    const QStringList read = logLines("AppForm::hardwareReadDatagrams :");
    QCOMPARE(read.size(), 1);
    QVERIFY2(read.at(0).endsWith("18|0|Stage AP|***|6|0|6|7349|0|1|0|1|"), qPrintable(read.at(0)));
    for (const char *secret : {"ap secret", "guest secret", "wifi secret"})
        QVERIFY2(!logContains(secret), secret);
}

// A machine with 127.0.0.1, 10.1.2.3/16 and an IPv6 address. Exactly
// one request goes out, to 10.1.2.255, where the interface owns that address.
void TestDiscovery::discoveryOverVeth()
{
    if (!g_privateNetwork)
        QSKIP("needs a network namespace of its own (run as root)");
    // Only loopback so far: the links below exist in this namespace alone.
    QCOMPARE(QNetworkInterface::allInterfaces().size(), 1);

    // Would catch a request sent anywhere on this side (loopback included);
    // the device's far end listens on the same port.
    QUdpSocket here;
    QVERIFY(here.bind(QHostAddress::AnyIPv4, 0));
    const quint16 port = here.localPort();
    VethInterface device(port);
    const int owner = device.namespaceOwner();
    QVERIFY(owner > 0);
    QVERIFY(run({"link", "add", "cvxhost", "type", "veth", "peer", "name", "cvxpeer", "netns",
        QString::number(owner)}));
    QVERIFY(run({"addr", "add", "10.1.2.3/16", "dev", "cvxhost"}));
    QVERIFY(run({"addr", "add", "fd00:c0:1::3/64", "dev", "cvxhost", "nodad"}));
    QVERIFY(run({"link", "set", "cvxhost", "up"}));
    QVERIFY(device.configure());
    QTRY_VERIFY(QNetworkInterface::interfaceFromName("cvxhost").flags().testFlag(
        QNetworkInterface::IsRunning));

    LoopbackInterface loopback;
    QSignalSpy detected(m_form, &AppForm::interfaceDetected);
    clearLog();

    m_form->autoDetectInterfaces(port);
    QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 1, 20000);
    QCOMPARE(detected.at(0).at(0).toString(), VethInterface::kAddress);
    const QString request = "0|CORVALUX|" + AppForm::kDefaultDiscoveryChallenge + "|";
    QCOMPARE(device.received(), QStringList({request}));
    QCOMPARE(logLines("AppForm::autoDetectInterfaces() - network : "),
        QStringList({"AppForm::autoDetectInterfaces() - network : 10.1.2.3"}));
    const QStringList sent = logLines("AppForm::sendInterfaceData()");
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent.at(0).contains("10.1.2.255"), qPrintable(sent.at(0)));
    QVERIFY(!here.hasPendingDatagrams());

    // An answer from loopback, a network that was not searched, is dropped.
    QSignalSpy responded(m_form, &AppForm::interfaceResponded);
    QVERIFY(m_form->sendInterfaceData("127.0.0.1", loopback.port(), "18|2|"));
    QTRY_COMPARE(responded.size(), 1);
    loopback.reply(AppForm::kDefaultDiscoveryAnswer + "|");
    loopback.reply(kNetworksReply);
    QTRY_COMPARE(responded.size(), 2);
    QCOMPARE(detected.size(), 1);

    // The challenge and its answer come from the settings when set there.
    QSettings().setValue(AppForm::kDiscoveryChallengeKey, "11112222");
    QSettings().setValue(AppForm::kDiscoveryAnswerKey, "abcdef01");
    m_form->autoDetectInterfaces(port);
    QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 2, 20000);
    QCOMPARE(device.received().last(), QString("0|CORVALUX|11112222|"));
    QSettings().remove(AppForm::kDiscoveryChallengeKey);
    QSettings().remove(AppForm::kDiscoveryAnswerKey);

    QVERIFY(run({"link", "del", "cvxhost"}));
}

int main(int argc, char **argv)
{
    // A network of this process alone, before any thread or socket exists:
    // the links and addresses the test creates, and its broadcasts, can reach
    // nothing else.
    g_privateNetwork = unshare(CLONE_NEWNET) == 0;
    QApplication app(argc, argv);
    TestDiscovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_discovery.moc"
