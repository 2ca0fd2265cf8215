// The interface driver over the simulated interfaces: a network interface on
// loopback and USB interfaces through orvane_usb's scripted USB system.
#include "DmxScrambler.h"
#include "Hardware.h"
#include "SimulatedNetworkInterface.h"
#include "SimulatedUsbInterfaces.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Must equal DmxScrambler::kChannels, since the simulated interface slices frames with one and the
// tests slice with the other.
constexpr int kChannels = 512;

// A full output buffer, different for every seed and every universe.
QByteArray makeFrame(int seed)
{
    // Ten universes, one for each entry of the ten-slot universe maps the tests expect.
    QByteArray frame(10 * kChannels, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char((i * 7 + seed * 13 + (i / kChannels) * 31) & 0xFF);
    return frame;
}

QByteArray universeOf(const QByteArray &frame, int u)
{
    // Universe u starts at u × 512; universe 9 starts at byte 4608.
    return frame.mid(u * kChannels, kChannels);
}

QByteArray scrambled(const QByteArray &universe, DmxScrambler::Variant variant)
{
    QByteArray bytes = universe;
    DmxScrambler::scramble(reinterpret_cast<quint8 *>(bytes.data()), variant);
    return bytes;
}

QString mapText(const Hardware &hardware)
{
    QStringList entries;
    // Each slot is written "first,second", with -1 for no universe, and slots are joined by
    // spaces: "0,1 2,-1 …".
    for (int s = 0; s < Hardware::kSlots; ++s) {
        const UniverseMapEntry e = hardware.universeMap(s);
        entries << QString("%1,%2").arg(e.first).arg(e.second);
    }
    return entries.join(' ');
}

} // namespace

class TestHardware : public QObject
{
    Q_OBJECT

private:
    SimulatedUsbInterfaces m_usb;
    UsbTestFakeControl *m_fake = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimulatedNetworkInterface> m_net;
    std::unique_ptr<Hardware> m_hardware;
    // Sends run here, as on the controller's interface sender thread.
    std::unique_ptr<QThread> m_sender;
    QObject *m_senderContext = nullptr;
    // The fake clock handed to Hardware through setClock; tests move it to place sends in time,
    // and init resets it to 1000.
    qint64 m_now = 1000;

    // A fresh temporary folder per test, so no settings carry over between tests.
    QString iniPath() const { return m_dir->path() + "/param.ini"; }

    void writeIni(const QVariantMap &values)
    {
        // Values go into the [Hardware] group; sync writes the file before Hardware reads it.
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.beginGroup("Hardware");
        for (auto it = values.begin(); it != values.end(); ++it)
            settings.setValue(it.key(), it.value());
        settings.endGroup();
        settings.sync();
    }

    // A simulated network interface answering with that brand field,
    // configured as the first address.
    void addNetworkInterface(int brandField)
    {
        m_net = std::make_unique<SimulatedNetworkInterface>();
        // The brand field is the third field of the probe reply.
        m_net->setProbeReplies({{"0|4|" + QByteArray::number(brandField) + "|", false}});
        writeIni({{"INTERFACEPORT", m_net->port()}, {"IPINTERFACE1", "127.0.0.1"}});
    }

    Hardware &startHardware()
    {
        m_hardware = std::make_unique<Hardware>(nullptr);
        m_hardware->setParamIniPath(iniPath());
        m_hardware->setClock([this] { return m_now; });
        // QCOMPARE returns from its enclosing function on failure, which cannot happen directly in
        // a function returning a reference, hence the lambda.
        [&] { QCOMPARE(m_hardware->loadLibrary(), 1); }();
        m_hardware->init();
        return *m_hardware;
    }

    // Runs one send on the sender thread. A read left unanswered by a test
    // would block it: such reads are released after a while, failing the test.
    bool send(const QByteArray &frame)
    {
        std::atomic<bool> done {false};
        Hardware *hardware = m_hardware.get();
        // Queued to the sender thread, so sendDmx runs off the test thread, as it does in the
        // controller.
        QMetaObject::invokeMethod(
            m_senderContext,
            [&] {
                hardware->sendDmx(reinterpret_cast<const quint8 *>(frame.constData()));
                done = true;
            },
            Qt::QueuedConnection);
        QDeadlineTimer deadline(20000);
        // qWait keeps the test thread's events running while the sender works; the loop ends when
        // the send finishes or after 20 s.
        while (!done && !deadline.hasExpired())
            QTest::qWait(2);
        if (done)
            return true;
        // Releasing the reads unblocks a send stuck on an unanswered read. The wait that follows
        // must not end early, because the lambda refers to this function's locals.
        m_fake->releaseReads();
        while (!done)
            QThread::msleep(5);
        return false;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // Loaded once for the whole run; the unload hint keeps it loaded until the process ends.
        QVERIFY2(m_usb.load(&error), qPrintable(error));
    }

    void init()
    {
        // Each test starts with a new scripted system and no devices; a null result means the
        // library was never loaded.
        m_fake = m_usb.reset();
        QVERIFY(m_fake);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_now = 1000;
        m_sender = std::make_unique<QThread>();
        m_senderContext = new QObject;
        m_senderContext->moveToThread(m_sender.get());
        // The usual Qt idiom: the context object is deleted when its thread finishes.
        connect(m_sender.get(), &QThread::finished, m_senderContext, &QObject::deleteLater);
        m_sender->start();
    }

    void cleanup()
    {
        // As in the controller: the sender stops before the driver closes.
        m_sender->quit();
        // Waiting for the sender ensures no send is still running when close is called below.
        m_sender->wait();
        m_sender.reset();
        if (m_hardware)
            m_hardware->close();
        m_hardware.reset();
        m_net.reset();
        // Frees any read still blocked after the test, so the next reset starts clean.
        m_fake->releaseReads();
    }

    void names_data()
    {
        QTest::addColumn<QList<int>>("products"); // USB interfaces present at start
        QTest::addColumn<int>("manufacturer"); // their manufacturer index
        QTest::addColumn<int>("networkBrand"); // third field of the probe reply; -1 none
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("software");

        // With no interface at all, the expected names are "err_0" and the software name is "CVX".
        QTest::newRow("nothing") << QList<int> {} << 10 << -1 << "err_0"
                                 << "CVX";
        // The network interface found last sets the brand for every word.
        QTest::newRow("usb 17 of brand 12, network of brand 0")
            << QList<int> {0x1040} << 12 << 0 << "Solvan|BramelW WIFI|"
            << "Brellica";
        QTest::newRow("quintar line")
            << QList<int> {0x1040, 0x1043} << 12 << -1 << "Quintar512|Quintar1024|"
            << "Marvendo";
        QTest::newRow("tallisk line, both type 24 products")
            << QList<int> {0x1041, 0x1042, 0x1044, 0x1045, 0x1046, 0x1047} << 15 << -1
            << "Solvan+|TalliskRack|TalliskSolvanS|TalliskRack1024|TalliskBramel-W USB|"
               "TalliskBramel-W USB|"
            << "Tallisk";
        QTest::newRow("unknown brand field")
            << QList<int> {0x1043, 0x1046} << 10 << 7 << "bramel|bramelw USB|bramelw wifi|"
            << "CVX";
        QTest::newRow("network only, tallisk")
            << QList<int> {} << 10 << 2 << "TalliskBramel-W WIFI|"
            << "Tallisk";
        QTest::newRow("product 0x1048 ignored")
            << QList<int> {0x1048, 0x1040} << 10 << -1 << "Solvan|"
            << "Brellica";
        // Seven interfaces of one product give "err_7" in place of a names list.
        QTest::newRow("seven") << QList<int>(7, 0x1040) << 10 << -1 << "err_7"
                               << "Brellica";
    }

    void names()
    {
        QFETCH(QList<int>, products);
        QFETCH(int, manufacturer);
        QFETCH(int, networkBrand);
        QFETCH(QString, names);
        QFETCH(QString, software);
        // Serials n0, n1, … keep each device's path distinct.
        for (int i = 0; i < products.size(); ++i)
            m_usb.addInterface(SimulatedUsbInterfaces::device(
                products[i], "n" + QString::number(i), quint8(manufacturer)));
        if (networkBrand >= 0)
            addNetworkInterface(networkBrand);
        Hardware &hardware = startHardware();
        QCOMPARE(hardware.getInterfacesNames(), names);
        QCOMPARE(hardware.getSoftwareName(), software);
    }

    void universeMap_data()
    {
        QTest::addColumn<QList<int>>("products");
        QTest::addColumn<QString>("map");
        QTest::newRow("21 then 17") << QList<int> {0x1043, 0x1040}
                                    << "0,1 2,-1 -1,-1 -1,-1 -1,-1 -1,-1 -1,-1 -1,-1 -1,-1 -1,-1";
        QTest::newRow("every two-universe type") << QList<int> {0x1045, 0x1046, 0x1044,
            0x1047} << "0,1 2,3 4,-1 5,6 -1,-1 -1,-1 -1,-1 -1,-1 -1,-1 -1,-1";
        // Universes past the tenth map to none.
        QTest::newRow("past ten") << QList<int> {0x1043, 0x1043, 0x1043, 0x1043, 0x1040, 0x1043,
            0x1040} << "0,1 2,3 4,5 6,7 8,-1 9,-1 -1,-1 -1,-1 -1,-1 -1,-1";
        QTest::newRow("ten singles")
            << QList<int>(10, 0x1042) << "0,-1 1,-1 2,-1 3,-1 4,-1 5,-1 6,-1 7,-1 8,-1 9,-1";
    }

    void universeMap()
    {
        QFETCH(QList<int>, products);
        QFETCH(QString, map);
        for (int i = 0; i < products.size(); ++i)
            m_usb.addInterface(
                SimulatedUsbInterfaces::device(products[i], "m" + QString::number(i)));
        Hardware &hardware = startHardware();
        // Up to ten interfaces, each one gets its own slot.
        QCOMPARE(hardware.slotCount(), int(products.size()));
        QCOMPARE(mapText(hardware), map);
    }

    // An eleventh interface finds no slot.
    void elevenInterfaces()
    {
        for (int i = 0; i < 11; ++i)
            m_usb.addInterface(SimulatedUsbInterfaces::device(0x1040, "e" + QString::number(i)));
        Hardware &hardware = startHardware();
        QCOMPARE(hardware.slotCount(), 10);
        // device is deterministic, so calling it again rebuilds the eleventh device's path to
        // check that it holds no handle.
        QCOMPARE(m_fake->openHandles(SimulatedUsbInterfaces::device(0x1040, "e10").path), 0);
    }

    void modeRequest()
    {
        const auto one = SimulatedUsbInterfaces::device(0x1043, "mode1");
        const auto zero = SimulatedUsbInterfaces::device(0x1044, "mode0");
        const auto silent = SimulatedUsbInterfaces::device(0x1040, "silent");
        m_usb.addInterface(one, 1);
        m_usb.addInterface(zero, 0);
        m_usb.addInterface(silent);
        addNetworkInterface(0);
        Hardware &hardware = startHardware();
        QCOMPARE(hardware.slotCount(), 4);
        // A mode answer of 1 reads as true, while 0, no answer and the network slot all read as
        // false.
        QCOMPARE(hardware.interfaceSlot(0).modeAnswer, true);
        QCOMPARE(hardware.interfaceSlot(1).modeAnswer, false);
        QCOMPARE(hardware.interfaceSlot(2).modeAnswer, false);
        QCOMPARE(hardware.interfaceSlot(3).modeAnswer, false);
        // Only the mode requests were transferred during start, in the order the devices were
        // added.
        QCOMPARE(m_usb.transferLog(), QStringList({"mode1:C17", "mode0:C17", "silent:C17"}));
        const auto transfers = m_fake->transfers();
        // The first transfer's 8 setup bytes, compared as hex.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(transfers.front().setup), 8).toHex(),
            QByteArray("c011010000000100"));
        // The USB slots with their pipes and numbers.
        QCOMPARE(hardware.interfaceSlot(1).type, 22);
        QCOMPARE(int(hardware.interfaceSlot(1).deviceNumber), 1);
        QCOMPARE(hardware.interfaceSlot(1).interfaceNumber, 0);
        QCOMPARE(hardware.interfaceSlot(1).inPipe, 1);
        QCOMPARE(hardware.interfaceSlot(1).outPipe, 2);
    }

    void settings_data()
    {
        QTest::addColumn<QVariant>("port");
        QTest::addColumn<int>("expected");
        // A missing key, text that is not a number, and a value above 65535 all fall back to 7349.
        QTest::newRow("missing") << QVariant() << 7349;
        QTest::newRow("set") << QVariant(8123) << 8123;
        QTest::newRow("not a number") << QVariant("abc") << 7349;
        QTest::newRow("out of range") << QVariant(70000) << 7349;
    }

    void settings()
    {
        QFETCH(QVariant, port);
        QFETCH(int, expected);
        if (port.isValid())
            writeIni({{"INTERFACEPORT", port}});
        Hardware &hardware = startHardware();
        QCOMPARE(hardware.interfacePort(), expected);
    }

    // Replies count only from the probed address, once per address; text that
    // is no address is not probed.
    void probeReplies()
    {
        m_net = std::make_unique<SimulatedNetworkInterface>();
        m_net->setProbeReplies(
            {{"0|5|0|", false}, {"0|4|1|", true}, {"0|4|2|", false}, {"0|4|0|", false}});
        writeIni({{"INTERFACEPORT", m_net->port()}, {"IPINTERFACE1", "interface.local"},
            {"IPINTERFACE2", "127.0.0.1"}, {"IPINTERFACE3", "127.0.0.1"},
            {"IPINTERFACE4", "::ffff:127.0.0.1"}});
        Hardware &hardware = startHardware();
        QCOMPARE(hardware.slotCount(), 1);
        QCOMPARE(hardware.getInterfacesNames(), QString("TalliskBramel-W WIFI|"));
        QCOMPARE(hardware.interfaceSlot(0).type, 51);
        QCOMPARE(hardware.interfaceSlot(0).address, QString("127.0.0.1"));
        QCOMPARE(hardware.interfaceSlot(0).interfaceNumber, 0);
        const QList<QByteArray> probes = m_net->probes();
        // The same address given three times, once in IPv4-mapped form, is probed only once, and
        // the name that is not an address is not probed at all.
        QCOMPARE(probes.size(), 1);
        QVERIFY2(QRegularExpression("^0\\|CORVALUX\\|[0-9]{8}\\|$").match(probes[0]).hasMatch(),
            probes[0].constData());
    }

    // An address padded with zeros to fill the preferences' mask is probed
    // at the address it means, each group read in decimal: 127.0.0.10, not
    // the octal 127.0.0.8.
    void paddedAddressProbed()
    {
        m_net = std::make_unique<SimulatedNetworkInterface>(QHostAddress("127.0.0.10"));
        writeIni({{"INTERFACEPORT", m_net->port()}, {"IPINTERFACE1", "127.000.000.010"}});
        Hardware &hardware = startHardware();
        QCOMPARE(m_net->probes().size(), 1);
        QCOMPARE(hardware.slotCount(), 1);
        QCOMPARE(hardware.interfaceSlot(0).address, QString("127.0.0.10"));
    }

    // A stranger answering for the interface gives no slot (after the 3 s wait).
    void probeAnsweredByOtherHost()
    {
        m_net = std::make_unique<SimulatedNetworkInterface>();
        m_net->setProbeReplies({{"0|4|0|", true}});
        writeIni({{"INTERFACEPORT", m_net->port()}, {"IPINTERFACE1", "127.0.0.1"}});
        Hardware &hardware = startHardware();
        QCOMPARE(m_net->probes().size(), 1);
        QCOMPARE(hardware.slotCount(), 0);
        QCOMPARE(hardware.getInterfacesNames(), QString("err_0"));
    }

    void networkDmx()
    {
        addNetworkInterface(0);
        Hardware &hardware = startHardware();
        QCOMPARE(hardware.slotCount(), 1);

        const QList<QByteArray> frames {
            makeFrame(1), makeFrame(2), makeFrame(3), makeFrame(4), makeFrame(5), makeFrame(6)};
        const QByteArray untouched = frames[0];
        // true only means the send call finished; the frames that actually left are checked at the
        // end.
        QVERIFY(send(frames[0])); // sent
        QCOMPARE(frames[0], untouched); // the caller's buffer stays as it was
        QCOMPARE(hardware.lastSendTime(), qint64(1000));
        m_now = 1005;
        // 5 ms after the last send the frame is dropped, while 6 ms (the next send) goes out.
        QVERIFY(send(frames[1])); // 5 ms later: dropped
        m_now = 1006;
        QVERIFY(send(frames[2])); // 6 ms: sent
        hardware.setPaused(true);
        m_now = 2000;
        QVERIFY(send(frames[3])); // paused: dropped, time kept
        // A frame dropped while paused leaves the last send time unchanged.
        QCOMPARE(hardware.lastSendTime(), qint64(1006));
        hardware.setPaused(false);
        QVERIFY(send(frames[4])); // sent
        m_now = 1500;
        QVERIFY(send(frames[5])); // a clock set back does not stop the output

        // UDP delivery is asynchronous, so the frames are awaited rather than read at once.
        QTRY_COMPARE(m_net->dmxFrames().size(), 4);
        const QList<SimulatedNetworkInterface::DmxFrame> received = m_net->dmxFrames();
        const QList<int> expected {0, 2, 4, 5};
        for (int i = 0; i < expected.size(); ++i) {
            const auto &frame = received[i];
            // 1026 bytes: the 2-byte header plus two 512-byte universes.
            QCOMPARE(frame.size, 1026);
            QCOMPARE(frame.header, QByteArray("1|"));
            // The single network slot carries universes 0 and 1; the simulated interface
            // descrambles them, so they compare against the plain frame.
            QCOMPARE(frame.universe1, universeOf(frames[expected[i]], 0));
            QCOMPARE(frame.universe2, universeOf(frames[expected[i]], 1));
        }
        QVERIFY(m_net->unknown().isEmpty());
    }

    // A network slot left with one universe still sends 1026 bytes, with
    // silence in place of the second universe.
    void networkSecondUniverseMissing()
    {
        QList<UsbTestFakeDevice> devices;
        for (int i = 0; i < 4; ++i)
            devices << SimulatedUsbInterfaces::device(0x1043, "b" + QString::number(i));
        devices << SimulatedUsbInterfaces::device(0x1040, "single");
        for (const auto &d : devices)
            m_usb.addInterface(d);
        addNetworkInterface(0);
        Hardware &hardware = startHardware();
        // The four two-universe interfaces take universes 0–7, the single takes 8, and the network
        // slot is left with 9 alone.
        QCOMPARE(hardware.slotCount(), 6);
        QCOMPARE(int(hardware.universeMap(5).first), 9);
        QCOMPARE(int(hardware.universeMap(5).second), -1);

        // Every USB interface is read during a send, so each needs a queued read or send would
        // block.
        for (const auto &d : devices)
            m_usb.queueReads(d);
        const QByteArray frame = makeFrame(9);
        QVERIFY(send(frame));
        QTRY_COMPARE(m_net->dmxFrames().size(), 1);
        const auto received = m_net->dmxFrames().first();
        QCOMPARE(received.size, 1026);
        QCOMPARE(received.universe1, universeOf(frame, 9));
        // The missing universe is checked as it arrived, before descrambling.
        QCOMPARE(received.rawUniverse2, QByteArray(kChannels, '\0'));
        QCOMPARE(m_usb.writes(devices[4]),
            QList<QByteArray> {scrambled(universeOf(frame, 8), DmxScrambler::First)});
    }

    void usbDmx()
    {
        const QList<UsbTestFakeDevice> devices {SimulatedUsbInterfaces::device(0x1040, "t17"),
            SimulatedUsbInterfaces::device(0x1041, "t18"),
            SimulatedUsbInterfaces::device(0x1042, "t20"),
            SimulatedUsbInterfaces::device(0x1043, "t21"),
            SimulatedUsbInterfaces::device(0x1044, "t22"),
            SimulatedUsbInterfaces::device(0x1045, "t23"),
            SimulatedUsbInterfaces::device(0x1046, "t24")};
        for (const auto &d : devices)
            m_usb.addInterface(d);
        Hardware &hardware = startHardware();
        QCOMPARE(hardware.slotCount(), 7);
        QCOMPARE(mapText(hardware), QString("0,-1 1,-1 2,-1 3,4 5,-1 6,7 8,9 -1,-1 -1,-1 -1,-1"));
        // Drops the start-up mode requests so the log holds only this send.
        m_fake->clearTransfers();
        for (const auto &d : devices)
            m_usb.queueReads(d);

        const QByteArray frame = makeFrame(3);
        QVERIFY(send(frame));
        const auto first
            = [&](int u) { return scrambled(universeOf(frame, u), DmxScrambler::First); };
        const auto second
            = [&](int u) { return scrambled(universeOf(frame, u), DmxScrambler::Second); };
        const auto raw = [&](int u) { return universeOf(frame, u); };
        QCOMPARE(m_usb.writes(devices[0]), QList<QByteArray> {first(0)});
        QCOMPARE(m_usb.writes(devices[1]), QList<QByteArray> {first(1)});
        QCOMPARE(m_usb.writes(devices[2]), QList<QByteArray> {first(2)});
        // The expectations show the second universe of this type sent unscrambled, …
        QCOMPARE(m_usb.writes(devices[3]), QList<QByteArray>({first(3), raw(4)}));
        // … this single-universe type receiving its universe twice, …
        QCOMPARE(m_usb.writes(devices[4]), QList<QByteArray>({first(5), first(5)}));
        QCOMPARE(m_usb.writes(devices[5]), QList<QByteArray>({first(6), raw(7)}));
        // … and the last type using the Second variant for both of its universes.
        QCOMPARE(m_usb.writes(devices[6]), QList<QByteArray>({second(8), second(9)}));
        // Writes in slot order, the status request of type 23 first, then
        // one read per interface from the last slot down.
        QCOMPARE(m_usb.transferLog(),
            QStringList({"t17:W", "t18:W", "t20:W", "t21:W", "t21:W", "t22:W", "t22:W", "t23:C13",
                "t23:W", "t23:W", "t24:W", "t24:W", "t24:R", "t23:R", "t22:R", "t21:R", "t20:R",
                "t18:R", "t17:R"}));
        const auto transfers = m_fake->transfers();
        // Entry 7 of the log is t23's status request (request 13), checked as raw setup bytes.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(transfers[7].setup), 8).toHex(),
            QByteArray("c00d010000000200"));

        // Unplugged interfaces are neither sent to nor read; the count stays.
        m_fake->unplug(devices[1].path);
        m_fake->unplug(devices[3].path);
        QTRY_VERIFY(hardware.interfaceSlot(3).removed);
        QTRY_VERIFY(hardware.interfaceSlot(1).removed);
        // Unplugging keeps the slots: the count stays 7 and only the removed flags change.
        QCOMPARE(hardware.slotCount(), 7);
        m_fake->clearTransfers();
        for (int i : {0, 2, 4, 5, 6})
            m_usb.queueReads(devices[i]);
        m_now += 10;
        QVERIFY(send(frame));
        // The log matches the earlier one with t18 and t21 left out.
        QCOMPARE(m_usb.transferLog(),
            QStringList({"t17:W", "t20:W", "t22:W", "t22:W", "t23:C13", "t23:W", "t23:W", "t24:W",
                "t24:W", "t24:R", "t23:R", "t22:R", "t20:R", "t17:R"}));

        // Plugged in again, it takes its old slot back (the highest removed
        // one) and sends its old universes; a newcomer takes the other.
        m_fake->arrive(devices[3]);
        // The returning device is awaited first, so the newcomer is the one to take slot 1.
        QTRY_VERIFY(!hardware.interfaceSlot(3).removed);
        const auto newcomer = SimulatedUsbInterfaces::device(0x1044, "new22");
        m_fake->arrive(newcomer);
        QTRY_VERIFY(!hardware.interfaceSlot(1).removed);
        QCOMPARE(hardware.slotCount(), 7);
        QCOMPARE(hardware.interfaceSlot(1).type, 22);
        // The map is the same as before both removals.
        QCOMPARE(mapText(hardware), QString("0,-1 1,-1 2,-1 3,4 5,-1 6,7 8,9 -1,-1 -1,-1 -1,-1"));
        m_fake->clearTransfers();
        for (const auto &d : devices)
            m_usb.queueReads(d);
        m_usb.queueReads(newcomer);
        const QByteArray next = makeFrame(4);
        m_now += 10;
        QVERIFY(send(next));
        QCOMPARE(m_usb.writes(devices[3]),
            QList<QByteArray>(
                {scrambled(universeOf(next, 3), DmxScrambler::First), universeOf(next, 4)}));
        const QByteArray one = scrambled(universeOf(next, 1), DmxScrambler::First);
        // The newcomer is of type 22 and, in slot 1, gets universe 1 twice, as devices[4] did with
        // its universe.
        QCOMPARE(m_usb.writes(newcomer), QList<QByteArray>({one, one}));
    }

    void usbSendFailureLogged()
    {
        auto noOut17 = SimulatedUsbInterfaces::device(0x1040, "noout17");
        auto noOut22 = SimulatedUsbInterfaces::device(0x1044, "noout22");
        // Without the OUT endpoint the slot keeps outPipe 0, so its writes fail.
        noOut17.alternateSettings = {{SimulatedUsbInterfaces::kInEndpoint}};
        noOut22.alternateSettings = {{SimulatedUsbInterfaces::kInEndpoint}};
        m_usb.addInterface(noOut17);
        m_usb.addInterface(noOut22);
        Hardware &hardware = startHardware();
        QCOMPARE(hardware.interfaceSlot(0).outPipe, 0);
        m_usb.queueReads(noOut17);
        m_usb.queueReads(noOut22);
        // Type 22 sends twice; only its last send is judged.
        QTest::ignoreMessage(QtDebugMsg, "USB send = -1");
        QTest::ignoreMessage(QtDebugMsg, "USB send = -1");
        QVERIFY(send(makeFrame(1)));
    }

    // A USB interface arriving after start takes the first free slot, never a
    // network slot; it has no universe then and is not sent to.
    void usbArrivalAfterStart()
    {
        addNetworkInterface(1);
        Hardware &hardware = startHardware();
        QCOMPARE(hardware.slotCount(), 1);
        const QByteArray frame = makeFrame(7);
        QVERIFY(send(frame));
        QTRY_COMPARE(m_net->dmxFrames().size(), 1);

        // Interface 0 cannot be opened: no counted slot, the device let go.
        auto broken = SimulatedUsbInterfaces::device(0x1040, "broken");
        // With no alternate settings, interface 0 cannot be opened.
        broken.alternateSettings.clear();
        m_fake->arrive(broken);
        // Not one of the products driven.
        const auto foreign = SimulatedUsbInterfaces::device(0x1048, "foreign");
        m_fake->arrive(foreign);
        const auto late = SimulatedUsbInterfaces::device(0x1047, "late24");
        m_fake->arrive(late);
        // Of the three arrivals, only the type 24 device adds a slot.
        QTRY_COMPARE(hardware.slotCount(), 2);
        QCOMPARE(m_fake->openHandles(broken.path), 0);
        QCOMPARE(m_fake->openHandles(foreign.path), 0);
        QCOMPARE(m_fake->openHandles(late.path), 1);
        QCOMPARE(hardware.interfaceSlot(0).type, 51);
        QCOMPARE(hardware.interfaceSlot(0).address, QString("127.0.0.1"));
        QCOMPARE(hardware.interfaceSlot(1).type, 24);
        QCOMPARE(int(hardware.interfaceSlot(1).deviceNumber), 1);
        // The brand came from the network reply of brand field 1; the later USB device does not
        // change it.
        QCOMPARE(hardware.brandCode(), quint8(12)); // set by slot 0 only
        // A type 24 gets the first universe of the last output twice at once.
        const QByteArray last = scrambled(universeOf(frame, 0), DmxScrambler::Second);
        // These writes are made on arrival, before any further send.
        QCOMPARE(m_usb.writes(late), QList<QByteArray>({last, last}));

        m_fake->clearTransfers();
        m_now += 10;
        QVERIFY(send(makeFrame(8)));
        QTRY_COMPARE(m_net->dmxFrames().size(), 2);
        // The next send reaches the network interface but makes no USB transfer, since the late
        // slot has no universe.
        QVERIFY(m_usb.transferLog().isEmpty());
    }

    void closeReleasesEverything()
    {
        const auto a = SimulatedUsbInterfaces::device(0x1040, "ca");
        const auto b = SimulatedUsbInterfaces::device(0x1043, "cb");
        m_usb.addInterface(a);
        m_usb.addInterface(b);
        Hardware &hardware = startHardware();
        QCOMPARE(m_fake->openHandles(a.path), 1);
        hardware.close();
        QCOMPARE(hardware.slotCount(), 0);
        // After close the driver reports the same as with no interfaces.
        QCOMPARE(hardware.getInterfacesNames(), QString("err_0"));
        QCOMPARE(m_fake->openHandles(a.path), 0);
        QCOMPARE(m_fake->openHandles(b.path), 0);
        // Notifications stopped: later arrivals and removals reach nothing.
        m_fake->arrive(SimulatedUsbInterfaces::device(0x1041, "cc"));
        m_fake->unplug(a.path);
        // Gives any notification that might still arrive time to do so before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(hardware.slotCount(), 0);
        // Nothing is sent once closed.
        m_fake->clearTransfers();
        m_now += 10;
        QVERIFY(send(makeFrame(1)));
        QVERIFY(m_usb.transferLog().isEmpty());
    }

    // Before init there is no universe to send.
    void nothingBeforeInit()
    {
        m_usb.addInterface(SimulatedUsbInterfaces::device(0x1040, "early"));
        // No ini path, clock or init here: only loadLibrary has run.
        m_hardware = std::make_unique<Hardware>(nullptr);
        QCOMPARE(m_hardware->loadLibrary(), 1);
        QVERIFY(send(makeFrame(1)));
        QVERIFY(m_usb.transferLog().isEmpty());
        QCOMPARE(m_hardware->getInterfacesNames(), QString("err_0"));
        QCOMPARE(m_hardware->getSoftwareName(), QString("CVX"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestHardware)
#include "tst_hardware.moc"
