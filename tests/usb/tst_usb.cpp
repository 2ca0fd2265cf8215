// The USB access library, loaded at run time as the controller loads it, over
// its scripted USB system.
#include "orvane_usb.h"
#include "orvane_usb_test.h"
#include "usb_paths.h"

#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// One entry per name, laid out by hand.
// clang-format off
#define USB_FUNCTIONS(X)                                                                   \
    X(UsbInit) X(UsbClose) X(UsbSetDebug) X(UsbSetMatchingVID) X(UsbSetMatchingPID)        \
    X(UsbRemoveMatchingVID) X(UsbRemoveMatchingPID) X(UsbSearchDevices)                    \
    X(UsbStartDeviceAddedNotifications) X(UsbStopDeviceAddedNotifications)                 \
    X(UsbStartDeviceRemovedNotifications) X(UsbStopDeviceRemovedNotifications)             \
    X(UsbDeviceHandleVID) X(UsbDeviceHandlePID) X(UsbDeviceHandleReleaseNumber)            \
    X(UsbDeviceHandleBcdDevice) X(UsbDeviceHandleName) X(UsbDeviceHandleVendor)            \
    X(UsbDeviceHandleManufacturerIndex) X(UsbDeviceID) X(UsbDeviceOpen) X(UsbDeviceClose)  \
    X(UsbDeviceIsFtdi) X(UsbDeviceGetVID) X(UsbDeviceGetPID) X(UsbDeviceGetBcdDevice)      \
    X(UsbDeviceGetReleaseNumber) X(UsbDeviceGetName) X(UsbDeviceGetVendor)                 \
    X(UsbDeviceGetManufacturerIndex) X(UsbDeviceEnumInterfaces) X(UsbInterfaceID)          \
    X(UsbInterfaceOpen) X(UsbInterfaceClose) X(UsbInterfaceGetEndPointCount)               \
    X(UsbInterfaceGetEndPointDirection) X(UsbInterfaceControl) X(UsbInterfaceSend)         \
    X(UsbInterfaceReceive)
// clang-format on

struct Api
{
// Each field has the exact pointer type of the same-named function declared in orvane_usb.h, so a
// resolved symbol is called with its real signature; every field stays null until initTestCase
// resolves it from the loaded library.
#define DECLARE(name) decltype(&::name) name = nullptr;
    USB_FUNCTIONS(DECLARE)
#undef DECLARE
} api;

// Suffix that ends every scripted device path; the "upper" parsePath row spells the same suffix in
// capitals.
const char *const kGuid = "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

QByteArray pathOf(const char *ids, const char *serial)
{
    return QByteArray("\\\\?\\usb#") + ids + "#" + serial + kGuid;
}

// Returns a scripted device with fixed name and manufacturer strings, an 18-byte device descriptor
// and a single alternate setting; only bcd and the manufacturer index vary, and tests change the
// other fields on the returned copy.
UsbTestFakeDevice fakeDevice(const QByteArray &path, uint16_t bcd = 0x0105, uint8_t mfg = 1)
{
    UsbTestFakeDevice d;
    d.path = path.toStdString();
    d.description = "DMX Interface";
    d.manufacturer = "Orvane";
    // Byte 0 is the descriptor length and byte 1 its type, as in the standard USB device
    // descriptor; clearing the vector instead makes the descriptor read fail, as
    // servicesAndDescriptor does.
    d.descriptor.assign(18, 0);
    d.descriptor[0] = 18;
    d.descriptor[1] = 1;
    // bcdDevice is stored little-endian at bytes 12 and 13, so 0x0203 becomes 0x03 then 0x02; byte
    // 14 is the manufacturer string index.
    d.descriptor[12] = uint8_t(bcd & 0xFF);
    d.descriptor[13] = uint8_t(bcd >> 8);
    d.descriptor[14] = mfg;
    // One setting with endpoints 0x81 (high bit set, so an IN endpoint) and 0x02 (OUT); the
    // endpoint-direction checks expect 1 for the first and 0 for the second.
    d.alternateSettings = {{0x81, 0x02}};
    return d;
}

// What the callbacks saw; they may run on another thread.
struct Added
{
    // Values read through the info handle before any open, so they hold even when the open fails.
    int vid, pid, bcd, mfg;
    QByteArray name;
    QThread *thread;
    int device; // number opened under, or -1
    int openResult;
    // Result of starting added-notifications again from inside the callback;
    // notificationsOnMainThread expects the library to refuse it with -1.
    int restartResult;
};
struct Removed
{
    int device, vid;
    QThread *thread;
    // UsbDeviceGetVID on the removed number from inside the callback; -2 means the device was
    // already out of the table.
    int lookupInside;
    // The same kind of lookup, made on a fresh thread for g_otherDevice while the callback runs.
    int lookupFromOtherThread;
};

// Held around the appends to g_added and g_removed, the take from g_openNumbers and the counts,
// because the callbacks can run on a worker thread while the test thread polls.
QMutex g_mutex;
QList<Added> g_added;
QList<Removed> g_removed;
// g_interfaces and g_interfaceOpen grow together, one entry per interface callback, so index i in
// both describes the same alternate setting.
QList<UsbInterfaceInfo> g_interfaces;
QList<int> g_interfaceOpen;
// When false, onAdded only records what it saw; when true, it also opens the device and enumerates
// its interfaces.
bool g_openOnAdd = false;
QList<int> g_openNumbers; // numbers to open under, else UsbDeviceID()
int g_otherDevice = -1; // looked up from another thread during removal

// Called by UsbDeviceEnumInterfaces once per alternate setting; every setting is opened as
// interface 0, so the first open succeeds and any later one gets -3 because interface 0 is already
// taken.
void onInterface(int device, const UsbInterfaceInfo *info)
{
    g_interfaces.append(*info);
    g_interfaceOpen.append(api.UsbInterfaceOpen(device, 0, info));
}

void onAdded(const UsbDeviceInfo *info)
{
    // device starts at -1 so an add that is only recorded leaves the entry marked as never opened.
    Added a {api.UsbDeviceHandleVID(info), api.UsbDeviceHandlePID(info),
        api.UsbDeviceHandleBcdDevice(info), api.UsbDeviceHandleManufacturerIndex(info), {},
        QThread::currentThread(), -1, 0, 0};
    // 65 zeroed bytes leave room for 64 characters and the terminator; the name is kept only when
    // the call returns 0, otherwise it stays empty.
    char name[65] = {};
    if (api.UsbDeviceHandleName(info, name, sizeof name) == 0)
        a.name = name;
    a.restartResult = api.UsbStartDeviceAddedNotifications(&onAdded);
    if (g_openOnAdd) {
        QMutexLocker lock(&g_mutex);
        // The next scripted number wins; with none left, the library's lowest free number is used.
        // The lock is needed because g_openNumbers is shared with the test thread.
        a.device = g_openNumbers.isEmpty() ? api.UsbDeviceID() : g_openNumbers.takeFirst();
    }
    if (a.device != -1) {
        a.openResult = api.UsbDeviceOpen(a.device, info);
        // Interfaces are enumerated only after a successful open, so a refused or failed open adds
        // nothing to g_interfaces.
        if (a.openResult == 0)
            api.UsbDeviceEnumInterfaces(a.device, &onInterface);
    }
    // The lock covers only the append, not the library calls above.
    QMutexLocker lock(&g_mutex);
    g_added.append(a);
}

void onRemoved(int device, const UsbDeviceInfo *info)
{
    // lookupInside expects -2 because the library removes the device from its table before calling
    // this function.
    Removed r {device, api.UsbDeviceHandleVID(info), QThread::currentThread(),
        api.UsbDeviceGetVID(device), 0};
    if (g_otherDevice >= 0) {
        // The table lock is held: a lookup elsewhere fails at once instead of waiting.
        std::thread other([&r] { r.lookupFromOtherThread = api.UsbDeviceGetVID(g_otherDevice); });
        other.join();
    }
    QMutexLocker lock(&g_mutex);
    g_removed.append(r);
}

// Counts under the lock, for QTRY polling while callbacks run on the worker thread.
int addedCount()
{
    QMutexLocker lock(&g_mutex);
    return int(g_added.size());
}

int removedCount()
{
    QMutexLocker lock(&g_mutex);
    return int(g_removed.size());
}

// Captures what the library prints on one of the standard streams.
class StreamCapture
{
public:
    // Flushes first so text already buffered in the stream is not captured, saves a copy of the
    // stream's descriptor, then points that descriptor at the temporary file; output written by
    // the library through the same descriptor lands in the file.
    explicit StreamCapture(FILE *stream)
        : m_stream(stream)
        , m_fd(fileno(stream))
    {
        m_file.open();
        std::fflush(m_stream);
        m_saved = dup(m_fd);
        dup2(m_file.handle(), m_fd);
    }
    // Flushes again so buffered text reaches the file before the descriptor is restored, closes
    // the saved copy, and reads everything captured from the start; it is meant to be called once
    // per capture.
    QByteArray finish()
    {
        std::fflush(m_stream);
        dup2(m_saved, m_fd);
        ::close(m_saved);
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    FILE *m_stream;
    int m_fd;
    // -1 until the constructor stores the duplicate of the original descriptor.
    int m_saved = -1;
    QTemporaryFile m_file;
};

} // namespace

// Qt Test case for the library: it is loaded once by file name, every exported function is
// resolved into api, and each test except realSystem runs against the scripted system, with the
// callbacks' shared lists reset in init before it starts.
class TestUsb : public QObject
{
    Q_OBJECT

private:
    QLibrary m_library;
    // Entry point of the test hook, resolved separately because it is not part of USB_FUNCTIONS.
    UsbTestUseFakeBackendFunction m_useFake = nullptr;
    // Control of the scripted system, taken anew in init before each test; tests use it to add,
    // plug in and unplug devices, script replies and count open handles.
    UsbTestFakeControl *m_fake = nullptr;

    // Opens a scripted device through the added-callback, as the controller
    // does, and returns its number.
    int openPresent(const UsbTestFakeDevice &device)
    {
        m_fake->addDevice(device);
        // Opening is switched on only for this search, so later arrivals in the same test are
        // recorded without being opened.
        g_openOnAdd = true;
        const int before = addedCount();
        api.UsbSearchDevices(&onAdded);
        g_openOnAdd = false;
        // Exactly one new report is expected; -1 if the device was filtered out or other devices
        // were also reported.
        if (addedCount() != before + 1)
            return -1;
        // -1 also when the open itself failed.
        return g_added.last().openResult == 0 ? g_added.last().device : -1;
    }

private slots:
    void initTestCase()
    {
        // As the controller loads it: by name, from the current folder.
        m_library.setFileName(QDir::current().absoluteFilePath("orvane_usb"));
        QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
// Each function is looked up by its plain exported name; any one missing fails the whole test case
// before a test runs.
#define RESOLVE(name)                                                                              \
    api.name = reinterpret_cast<decltype(api.name)>(m_library.resolve(#name));                     \
    QVERIFY2(api.name, #name);
        USB_FUNCTIONS(RESOLVE)
#undef RESOLVE
        m_useFake = reinterpret_cast<UsbTestUseFakeBackendFunction>(
            m_library.resolve("UsbTestUseFakeBackend"));
        QVERIFY(m_useFake);
    }

    void init()
    {
        // The first test meets the machine's own USB system.
        if (QByteArray(QTest::currentTestFunction()) == "realSystem")
            return;
        // Before this call the library still uses the machine's USB system, which is why
        // realSystem returns early.
        m_fake = m_useFake();
        // Debug output off and both id filters cleared, so every test starts silent and with no
        // VID or PID matching.
        api.UsbSetDebug(0);
        api.UsbRemoveMatchingVID();
        api.UsbRemoveMatchingPID();
        g_added.clear();
        g_removed.clear();
        g_interfaces.clear();
        g_interfaceOpen.clear();
        g_openOnAdd = false;
        g_openNumbers.clear();
        g_otherDevice = -1;
    }

    void cleanupTestCase()
    {
        // Closes everything the library still holds before the unload, which must succeed.
        api.UsbClose();
        QVERIFY(m_library.unload());
    }

    // Whatever the machine has (often no USB at all in a container), the
    // library answers and cleans up.
    void realSystem()
    {
        // The first test, so it meets the real USB system before the scripted one is switched in.
        api.UsbSearchDevices(&onAdded);
        const int removed = api.UsbStartDeviceRemovedNotifications(&onRemoved);
        const int added = api.UsbStartDeviceAddedNotifications(&onAdded);
        // Only 0 and -100 are accepted, so the test passes both on a machine with USB and in a
        // container without it.
        QVERIFY2(removed == 0 || removed == -100, qPrintable(QString::number(removed)));
        QVERIFY2(added == 0 || added == -100, qPrintable(QString::number(added)));
        // Gives the event loop a short time to deliver any notification queued by the starts.
        QTest::qWait(20);
        api.UsbClose();
        // After UsbClose the lowest free number is 0 again, so no device is left in the table.
        QCOMPARE(api.UsbDeviceID(), 0);
    }

    void exportsAreUndecorated()
    {
        QProcess nm;
        // nm -D --defined-only lists the dynamic symbols the library itself defines.
        nm.start("nm", {"-D", "--defined-only", m_library.fileName()});
        // Waits up to 30 seconds for nm to finish.
        QVERIFY(nm.waitForFinished(30000));
        const QByteArray symbols = nm.readAllStandardOutput();
        // An empty listing means nm failed or is missing, which is reported here rather than as
        // every name missing.
        QVERIFY(!symbols.isEmpty());
        QStringList missing;
#define CHECK(name)                                                                                \
    if (!symbols.contains(" T " #name "\n"))                                                       \
        missing << #name;
        USB_FUNCTIONS(CHECK)
#undef CHECK
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
    }

    void emptyTable()
    {
        // Calling UsbInit a second time also returns 0.
        QCOMPARE(api.UsbInit(), 0);
        QCOMPARE(api.UsbInit(), 0);
        const UsbInterfaceInfo setting {0, 2};
        char byte = 0;
        // Debug is on only while stdout is captured, so the failed lookups below print their
        // messages into the capture.
        api.UsbSetDebug(1);
        StreamCapture out(stdout);
        const int vid = api.UsbDeviceGetVID(7);
        const int interfaceId = api.UsbInterfaceID(3);
        const int open = api.UsbInterfaceOpen(4, 0, &setting);
        // Send, receive and control fail with -1 on a null buffer or pipe 0 and print nothing, so
        // their argument checks run before the device lookup.
        const int sendNull = api.UsbInterfaceSend(0, 0, 1, nullptr, 1);
        const int sendPipe0 = api.UsbInterfaceSend(0, 0, 0, &byte, 1);
        const int receivePipe0 = api.UsbInterfaceReceive(0, 0, 0, &byte, 1);
        const int controlNull = api.UsbInterfaceControl(0, 0, 0, 0, 2, 0, 1, 0, 0, nullptr, 0);
        const int startNull = api.UsbStartDeviceAddedNotifications(nullptr);
        const int startRemovedNull = api.UsbStartDeviceRemovedNotifications(nullptr);
        // With nothing open, the endpoint count is 0 and the direction is -1, each with an
        // interface message for device #1.
        const int count = api.UsbInterfaceGetEndPointCount(1, 0);
        const int direction = api.UsbInterfaceGetEndPointDirection(1, 0, 1);
        const int ftdi = api.UsbDeviceIsFtdi(2);
        const int nameNull = api.UsbDeviceGetName(5, nullptr, 0);
        const QByteArray printed = out.finish();
        api.UsbSetDebug(0);

        QCOMPARE(vid, -2);
        QCOMPARE(interfaceId, -1);
        QCOMPARE(open, -2);
        QCOMPARE(sendNull, -1);
        QCOMPARE(sendPipe0, -1);
        QCOMPARE(receivePipe0, -1);
        QCOMPARE(controlNull, -1);
        QCOMPARE(startNull, -1);
        QCOMPARE(startRemovedNull, -1);
        QCOMPARE(count, 0);
        QCOMPARE(direction, -1);
        QCOMPARE(ftdi, 0);
        QCOMPARE(nameNull, -2); // the lookup comes before the argument check
        // None of the calls above opened anything, so the lowest free number is still 0.
        QCOMPARE(api.UsbDeviceID(), 0);
        // Seven lines, one per lookup that failed on a device or interface; the calls that failed
        // only on their arguments add none.
        QCOMPARE(printed,
            QByteArray("Device #7 not found\n"
                       "UsbInterfaceID: device #3 not open\n"
                       "Device #4 not found\n"
                       "Interface #0 not found for device #1\n"
                       "Interface #0 not found for device #1\n"
                       "Device #2 not found\n"
                       "Device #5 not found\n"));

        // Silent without debug, with the same results.
        StreamCapture quiet(stdout);
        // The same lookup with debug off still returns -2 and prints nothing.
        const int again = api.UsbDeviceGetVID(7);
        QCOMPARE(quiet.finish(), QByteArray());
        QCOMPARE(again, -2);
    }

    void parsePath_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("extracted");
        QTest::addColumn<int>("vid");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QByteArray>("serial");
        QTest::newRow("lower") << pathOf("vid_7a31&pid_1040", "a1b2c3") << true << 0x7A31 << 0x1040
                               << QByteArray("a1b2c3");
        // Upper-case input still parses, and the serial comes back lower-case because parsePath
        // lower-cases the path before parsing.
        QTest::newRow("upper") << QByteArray("\\\\?\\USB#VID_7A31&PID_1040#A1B2C3#{A5DCBF10-6530-"
                                             "11D2-901F-00C04FB951ED}")
                               << true << 0x7A31 << 0x1040 << QByteArray("a1b2c3");
        QTest::newRow("mixed") << pathOf("Vid_7a31&Pid_1040", "Ab12") << true << 0x7A31 << 0x1040
                               << QByteArray("ab12");
        // A path that ends right after the ids still yields both ids, with an empty serial.
        QTest::newRow("no serial") << QByteArray("\\\\?\\usb#vid_7a31&pid_1040") << true << 0x7A31
                                   << 0x1040 << QByteArray();
        // In both rows whose second segment contains '&', the expected serial is empty.
        QTest::newRow("instance, no serial") << pathOf("vid_7a31&pid_1040", "bus3&port1.4") << true
                                             << 0x7A31 << 0x1040 << QByteArray();
        // An extra &mi_00 after the product id still yields both ids.
        QTest::newRow("composite function") << pathOf("vid_7a31&pid_1040&mi_00", "7&2f0e7d3&0&0000")
                                            << true << 0x7A31 << 0x1040 << QByteArray();
        QTest::newRow("no ids") << QByteArray("\\\\?\\hid#abc#1#{guid}") << false << 0 << 0
                                << QByteArray();
        // Three hex digits in the vendor id fail the whole parse, so neither id is reported.
        QTest::newRow("short id") << pathOf("vid_7a3&pid_1040", "a1") << false << 0 << 0
                                  << QByteArray();
    }

    void parsePath()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, extracted);
        // lowerCopy runs first, just as the library feeds the parser; vid, pid and serial are
        // compared only when an extraction is expected.
        const auto parsed = orvane_usb::parseDevicePath(orvane_usb::lowerCopy(path.toStdString()));
        QCOMPARE(parsed.extracted, extracted);
        if (!extracted)
            return;
        QFETCH(int, vid);
        QFETCH(int, pid);
        QFETCH(QByteArray, serial);
        QCOMPARE(int(parsed.vendorId), vid);
        QCOMPARE(int(parsed.productId), pid);
        QCOMPARE(QByteArray::fromStdString(parsed.serial), serial);
    }

    void filters_data()
    {
        QTest::addColumn<int>("vidFilter");
        QTest::addColumn<int>("pidFilter");
        // Product ids of the reported devices, in the order they were added to the scripted
        // system.
        QTest::addColumn<QList<int>>("reported"); // product ids, in path order
        QTest::newRow("none") << 0 << 0 << QList<int> {0x1040, 0x1041, 0x1040};
        QTest::newRow("vendor") << 0x7A31 << 0 << QList<int> {0x1040, 0x1041};
        // A product filter of -1 reports all three devices, just as 0 does.
        QTest::newRow("vendor, product -1") << 0x7A31 << -1 << QList<int> {0x1040, 0x1041, 0x1040};
        QTest::newRow("product") << 0 << 0x1040 << QList<int> {0x1040, 0x1040};
        QTest::newRow("both") << 0x7A31 << 0x1041 << QList<int> {0x1041};
    }

    void filters()
    {
        QFETCH(int, vidFilter);
        QFETCH(int, pidFilter);
        QFETCH(QList<int>, reported);
        // The three devices differ either in vendor or in product, so each filter row selects a
        // distinct subset.
        m_fake->addDevice(fakeDevice(pathOf("vid_7a31&pid_1040", "a1")));
        m_fake->addDevice(fakeDevice(pathOf("vid_7a31&pid_1041", "a2")));
        m_fake->addDevice(fakeDevice(pathOf("vid_0403&pid_1040", "a3")));
        api.UsbSetMatchingVID(vidFilter);
        api.UsbSetMatchingPID(pidFilter);
        api.UsbSearchDevices(&onAdded);
        QList<int> seen;
        for (const Added &a : std::as_const(g_added))
            seen << a.pid;
        QCOMPARE(seen, reported);
    }

    void servicesAndDescriptor()
    {
        // No service set, with bcdDevice 0x0203 and manufacturer index 4, so the descriptor values
        // can be told apart from the defaults.
        auto winusb = fakeDevice(pathOf("vid_7a31&pid_0001", "s1"), 0x0203, 4);
        auto lowerService = fakeDevice(pathOf("vid_7a31&pid_0002", "s2"));
        lowerService.service = "winusb";
        auto mixedService = fakeDevice(pathOf("vid_7a31&pid_0003", "s3"));
        mixedService.service = "WinUSB";
        auto composite = fakeDevice(pathOf("vid_7a31&pid_0004", "s4"));
        composite.service = "usbccgp";
        auto ftdi = fakeDevice(pathOf("vid_7a31&pid_0005", "s5"), 0x0600, 1);
        ftdi.service = "FTDIBUS";
        auto noDescriptor = fakeDevice(pathOf("vid_7a31&pid_0006", "s6"));
        noDescriptor.descriptor.clear();
        for (const auto &d : {winusb, lowerService, mixedService, composite, ftdi, noDescriptor})
            m_fake->addDevice(d);
        g_openOnAdd = true;
        api.UsbSearchDevices(&onAdded);

        // Four of the six are reported, product ids 1, 2, 5 and 6: the mixed-case "WinUSB" device
        // and the "usbccgp" device are left out, while lowercase "winusb" is kept.
        QCOMPARE(g_added.size(), 4);
        QCOMPARE(g_added[0].pid, 1);
        QCOMPARE(g_added[0].bcd, 0x0203);
        QCOMPARE(g_added[0].mfg, 4);
        QCOMPARE(g_added[0].name, QByteArray("DMX Interface"));
        QCOMPARE(g_added[0].openResult, 0);
        QCOMPARE(g_added[1].pid, 2);
        QCOMPARE(g_added[1].openResult, 0);
        // FTDI: reported without its descriptor, and it can't be opened.
        QCOMPARE(g_added[2].pid, 5);
        QCOMPARE(g_added[2].bcd, 0);
        QCOMPARE(g_added[2].mfg, 0);
        QCOMPARE(g_added[2].openResult, -100);
        QCOMPARE(m_fake->openHandles(ftdi.path), 0);
        // A failed descriptor read still reports the device.
        QCOMPARE(g_added[3].pid, 6);
        QCOMPARE(g_added[3].bcd, 0);
        QCOMPARE(g_added[3].openResult, 0);
        // UsbDeviceIsFtdi is 0 for the opened device that has no service set.
        QCOMPARE(api.UsbDeviceIsFtdi(g_added[0].device), 0);
    }

    void notificationsOnMainThread()
    {
        const auto present = fakeDevice(pathOf("vid_7a31&pid_1040", "p1"));
        const auto other = fakeDevice(pathOf("vid_1234&pid_1040", "p2"));
        m_fake->addDevice(present);
        m_fake->addDevice(other);
        // With the vendor filter, the device with vendor 0x1234 is never reported or opened.
        api.UsbSetMatchingVID(0x7A31);
        g_openOnAdd = true;
        QCOMPARE(api.UsbStartDeviceRemovedNotifications(&onRemoved), 0);
        QCOMPARE(api.UsbStartDeviceAddedNotifications(&onAdded), 0);
        // The present device is reported before the start returns; a start
        // from inside the callback is refused.
        QCOMPARE(g_added.size(), 1);
        QCOMPARE(g_added[0].thread, QThread::currentThread());
        QCOMPARE(g_added[0].restartResult, -1);
        // Number 0 comes from UsbDeviceID, since the table was empty and no numbers were scripted.
        QCOMPARE(g_added[0].device, 0);

        // An arrival reported twice is handled once; a filtered one not at all.
        const auto arriving = fakeDevice(pathOf("vid_7a31&pid_1041", "p3"));
        m_fake->arrive(arriving);
        m_fake->arrive(arriving);
        m_fake->arrive(fakeDevice(pathOf("vid_4321&pid_1041", "p4")));
        QCOMPARE(g_added.size(), 1); // only from the event loop
        // QTRY_COMPARE runs the event loop until the queued arrival is delivered; the wait after
        // it shows that the duplicate and the filtered arrival add nothing.
        QTRY_COMPARE(g_added.size(), 2);
        QTest::qWait(50);
        QCOMPARE(g_added.size(), 2);
        QCOMPARE(g_added[1].pid, 0x1041);
        // 1 is the lowest free number while device 0 is open.
        QCOMPARE(g_added[1].device, 1);
        // One interface open per opened device, each returning 0.
        QCOMPARE(g_interfaceOpen, QList<int>({0, 0}));

        // Removal of a device that was never opened calls nothing.
        m_fake->unplug(other.path);
        // Removal of an opened device: out of the table before the callback.
        g_otherDevice = 1;
        m_fake->unplug(present.path);
        QTRY_COMPARE(g_removed.size(), 1);
        QCOMPARE(g_removed[0].device, 0);
        QCOMPARE(g_removed[0].vid, 0x7A31);
        QCOMPARE(g_removed[0].thread, QThread::currentThread());
        QCOMPARE(g_removed[0].lookupInside, -2);
        QCOMPARE(g_removed[0].lookupFromOtherThread, -2);
        QCOMPARE(api.UsbDeviceGetVID(0), -2);
        QCOMPARE(api.UsbDeviceGetVID(1), 0x7A31);
        // The removed device's handle is closed, not only dropped from the table.
        QCOMPARE(m_fake->openHandles(present.path), 0);

        // UsbSearchDevices leaves no added-callback: arrivals go unreported
        // until the notifications are started again.
        g_openOnAdd = false;
        api.UsbSearchDevices(&onAdded);
        // Only the arriving device with product id 0x1041 is still present and passes the filter,
        // so one more entry is added.
        QCOMPARE(g_added.size(), 3);
        m_fake->arrive(present);
        QTest::qWait(50);
        QCOMPARE(g_added.size(), 3);
        QCOMPARE(api.UsbStartDeviceAddedNotifications(&onAdded), 0);
        // Starting reports the present devices first: the one with product id 0x1041 and the one
        // just re-plugged, giving 5.
        QCOMPARE(g_added.size(), 5); // both present devices again
        m_fake->arrive(fakeDevice(pathOf("vid_7a31&pid_1042", "p5")));
        QTRY_COMPARE(g_added.size(), 6);

        // Stopped and started again, both kinds work as before.
        api.UsbStopDeviceAddedNotifications();
        api.UsbStopDeviceRemovedNotifications();
        // A second stop of removal notifications is accepted before they are started again.
        api.UsbStopDeviceRemovedNotifications();
        QCOMPARE(api.UsbStartDeviceAddedNotifications(&onAdded), 0);
        QCOMPARE(api.UsbStartDeviceRemovedNotifications(&onRemoved), 0);
        // The restart reports the three present, matching devices, giving 9.
        QCOMPARE(g_added.size(), 9);
        m_fake->unplug(arriving.path);
        QTRY_COMPARE(g_removed.size(), 2);
        // The device with product id 0x1041 was opened as 1 and stays open through the restarts,
        // so its unplug reaches the removal callback started again.
        QCOMPARE(g_removed[1].device, 1);
    }

    void notificationsOnStartingThread()
    {
        QThread worker;
        // The context object lives on the worker, so functions invoked on it run in the worker's
        // event loop; it is deleted when that loop finishes.
        auto *context = new QObject;
        context->moveToThread(&worker);
        connect(&worker, &QThread::finished, context, &QObject::deleteLater);
        worker.start();
        const auto onWorker = [&](auto function) {
            // BlockingQueuedConnection makes the test thread wait until the function has finished
            // on the worker; calling it from the worker itself would deadlock.
            QMetaObject::invokeMethod(context, function, Qt::BlockingQueuedConnection);
        };
        g_openOnAdd = true;
        int started = -1;
        onWorker([&] {
            started = api.UsbStartDeviceRemovedNotifications(&onRemoved)
                + api.UsbStartDeviceAddedNotifications(&onAdded);
        });
        QCOMPARE(started, 0);

        const auto device = fakeDevice(pathOf("vid_7a31&pid_1040", "w1"));
        // The arrival is reported from a third thread, yet the callback is expected to run on the
        // worker that started the notifications.
        std::thread([&] { m_fake->arrive(device); }).join();
        QTRY_COMPARE(addedCount(), 1);
        m_fake->unplug(device.path);
        QTRY_COMPARE(removedCount(), 1);
        {
            // The callbacks write these lists from the worker, so they are read under the lock.
            QMutexLocker lock(&g_mutex);
            QCOMPARE(g_added[0].thread, &worker);
            QCOMPARE(g_added[0].openResult, 0);
            QCOMPARE(g_removed[0].thread, &worker);
            QCOMPARE(g_removed[0].device, g_added[0].device);
        }
        // UsbClose runs on the worker, the thread that started the notifications, before its event
        // loop is stopped.
        onWorker([] { api.UsbClose(); });
        worker.quit();
        worker.wait();
    }

    void lowestFreeNumber()
    {
        // The four devices are opened under these numbers in search order; a negative number is
        // accepted as well.
        g_openNumbers = {0, 1, 3, -4};
        g_openOnAdd = true;
        for (const char *ids :
            {"vid_7a31&pid_0001", "vid_7a31&pid_0002", "vid_7a31&pid_0003", "vid_7a31&pid_0004"})
            m_fake->addDevice(fakeDevice(pathOf(ids, "n1")));
        api.UsbSearchDevices(&onAdded);
        QCOMPARE(g_added.size(), 4);
        for (const Added &a : std::as_const(g_added))
            QCOMPARE(a.openResult, 0);
        // 0, 1 and 3 are taken, so 2 is the lowest free number; UsbDeviceID does not reserve it,
        // so a second call returns 2 again.
        QCOMPARE(api.UsbDeviceID(), 2);
        QCOMPARE(api.UsbDeviceID(), 2);
        api.UsbDeviceClose(1);
        // Closing device 1 makes 1 the lowest free number.
        QCOMPARE(api.UsbDeviceID(), 1);
        // Device -4 holds the fourth device, with product id 4.
        QCOMPARE(api.UsbDeviceGetPID(-4), 4);

        // A number in use is refused and opens nothing.
        g_openNumbers = {3};
        const int handlesBefore
            = m_fake->openHandles(pathOf("vid_7a31&pid_0001", "n1").toStdString());
        api.UsbSearchDevices(&onAdded); // opens the first device under 3, then defaults
        // g_added[4] is the first report of the second search; opening it under 3 is refused with
        // -3.
        QCOMPARE(g_added[4].openResult, -3);
        QCOMPARE(
            m_fake->openHandles(pathOf("vid_7a31&pid_0001", "n1").toStdString()), handlesBefore);
        // Number 3 still belongs to the device with product id 3.
        QCOMPARE(api.UsbDeviceGetPID(3), 3);
    }

    void lowestFreeKeyTable()
    {
        using orvane_usb::lowestFreeKey;
        // An empty map gives 0; a gap gives the first missing key (2); keys may start above 0 (0
        // is free); negative keys do not count, so {-2, 0} gives 1.
        QCOMPARE(lowestFreeKey(std::map<int, int> {}), 0);
        QCOMPARE(lowestFreeKey(std::map<int, int> {{0, 0}, {1, 0}, {3, 0}}), 2);
        QCOMPARE(lowestFreeKey(std::map<int, int> {{1, 0}, {2, 0}}), 0);
        QCOMPARE(lowestFreeKey(std::map<int, int> {{-2, 0}, {0, 0}}), 1);
    }

    void setupPacket_data()
    {
        QTest::addColumn<QList<int>>(
            "arguments"); // direction type recipient request value index length
        QTest::addColumn<QByteArray>("packet");
        // Traced with the standard setup packet layout: direction 1, type 2 and recipient 0 give
        // 0x80 | 0x40 | 0 = 0xC0, then the request 0x33, and value 0x0102, index 0x0304 and length
        // 4, each little-endian.
        QTest::newRow("vendor in") << QList<int> {1, 2, 0, 0x33, 0x0102, 0x0304, 4}
                                   << QByteArray::fromHex("c033020104030400");
        QTest::newRow("class out to interface") << QList<int> {0, 1, 1, 0x09, 0x0200, 0, 0x10}
                                                << QByteArray::fromHex("2109000200001000");
        // Fields wider than their slot are masked: index -1 becomes 0xFFFF, and length 0x10005
        // keeps only its low 16 bits, giving 05 00.
        QTest::newRow("masked") << QList<int> {3, 7, 0x3F, 0x1FF, 0x1FFFF, -1, 0x10005}
                                << QByteArray::fromHex("ffffffffffff0500");
    }

    void setupPacket()
    {
        QFETCH(QList<int>, arguments);
        QFETCH(QByteArray, packet);
        // buildSetupPacket writes exactly 8 bytes into this buffer.
        uint8_t bytes[8];
        orvane_usb::buildSetupPacket(arguments[0], arguments[1], arguments[2], arguments[3],
            arguments[4], arguments[5], arguments[6], bytes);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), 8).toHex(), packet.toHex());
    }

    void openEnumerateAndTransfer()
    {
        auto device = fakeDevice(pathOf("vid_7a31&pid_1040", "t1"));
        // A second alternate setting with one IN endpoint.
        device.alternateSettings = {{0x81, 0x02}, {0x83}};
        const int number = openPresent(device);
        QCOMPARE(number, 0);
        // One call per alternate setting; interface 0 is taken by the first.
        QCOMPARE(g_interfaces.size(), 2);
        QCOMPARE(int(g_interfaces[0].alternateSetting), 0);
        QCOMPARE(int(g_interfaces[0].endpointCount), 2);
        QCOMPARE(int(g_interfaces[1].alternateSetting), 1);
        QCOMPARE(int(g_interfaces[1].endpointCount), 1);
        QCOMPARE(g_interfaceOpen, QList<int>({0, -3}));
        // 1 while interface 0 is open; it drops to 0 after UsbInterfaceClose below.
        QCOMPARE(api.UsbInterfaceID(number), 1);

        QCOMPARE(api.UsbInterfaceGetEndPointCount(number, 0), 2);
        // Endpoints are indexed from 1: index 1 is 0x81 (in, 1), index 2 is 0x02 (out, 0), and 0
        // or 3 are out of range (-100).
        QCOMPARE(api.UsbInterfaceGetEndPointDirection(number, 0, 1), 1);
        QCOMPARE(api.UsbInterfaceGetEndPointDirection(number, 0, 2), 0);
        QCOMPARE(api.UsbInterfaceGetEndPointDirection(number, 0, 3), -100);
        QCOMPARE(api.UsbInterfaceGetEndPointDirection(number, 0, 0), -100);

        char text[65];
        QCOMPARE(api.UsbDeviceGetName(number, text, sizeof text), 0);
        QCOMPARE(QByteArray(text), QByteArray("DMX Interface"));
        QCOMPARE(api.UsbDeviceGetVendor(number, text, sizeof text), 0);
        QCOMPARE(QByteArray(text), QByteArray("Orvane"));
        // "Orvane" fills all 6 bytes, leaving no room for the terminator, so the call returns
        // -100.
        QCOMPARE(api.UsbDeviceGetVendor(number, text, 6), -100); // no room for the zero
        QCOMPARE(api.UsbDeviceGetName(number, nullptr, 65), -1);
        QCOMPARE(api.UsbDeviceGetBcdDevice(number), 0x0105);
        // The release number and bcdDevice report the same value.
        QCOMPARE(api.UsbDeviceGetReleaseNumber(number), 0x0105);
        QCOMPARE(api.UsbDeviceGetManufacturerIndex(number), 1);

        // Control: the setup packet as sent, in-data delivered to the buffer.
        m_fake->setControlReply(device.path, 0x33, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
        unsigned char reply[4] = {};
        QCOMPARE(api.UsbInterfaceControl(number, 0, 0, 1, 2, 0, 0x33, 0x0102, 0x0304, reply, 4), 0);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), 4), QByteArray("\xAA\xBB\xCC\xDD"));
        const unsigned char command[2] = {0x10, 0x20};
        QCOMPARE(api.UsbInterfaceControl(
                     number, 0, 0, 0, 2, 0, 0x34, 1, 0, const_cast<unsigned char *>(command), 2),
            0);
        // Request 0x35 has no scripted reply, so the transfer fails with -100.
        QCOMPARE(api.UsbInterfaceControl(number, 0, 0, 1, 2, 0, 0x35, 0, 0, reply, 4), -100);
        // A negative length is refused with -1, and an interface that was never opened gives -2.
        QCOMPARE(api.UsbInterfaceControl(number, 0, 0, 1, 2, 0, 0x33, 0, 0, reply, -1), -1);
        QCOMPARE(api.UsbInterfaceControl(number, 5, 0, 1, 2, 0, 0x33, 0, 0, reply, 4), -2);

        // Send returns the requested length; receive what arrived, even 0.
        const QByteArray frame("\x00\x01\x02\x03\x04", 5);
        // Pipe 2 writes to endpoint 0x02 and pipe 1 reads from 0x81; pipe 9 matches no endpoint.
        QCOMPARE(api.UsbInterfaceSend(number, 0, 2, frame.constData(), 5), 5);
        QCOMPARE(api.UsbInterfaceSend(number, 0, 2, frame.constData(), 0), 0);
        QCOMPARE(api.UsbInterfaceSend(number, 0, 9, frame.constData(), 5), -100);
        // An empty queued read makes the second receive return 0.
        m_fake->queueRead(device.path, 0x81, {7, 8, 9});
        m_fake->queueRead(device.path, 0x81, {});
        char in[10] = {};
        QCOMPARE(api.UsbInterfaceReceive(number, 0, 1, in, sizeof in), 3);
        QCOMPARE(QByteArray(in, 3), QByteArray("\x07\x08\x09"));
        QCOMPARE(api.UsbInterfaceReceive(number, 0, 1, in, sizeof in), 0);

        const auto transfers = m_fake->transfers();
        // Seven transfers reached the scripted device: three controls (0x33, 0x34, 0x35), two
        // writes (5 and 0 bytes) and two reads; the calls refused for their arguments, for
        // interface 5 or for pipe 9 recorded nothing.
        QCOMPARE(transfers.size(), size_t(7));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(transfers[0].setup), 8).toHex(),
            QByteArray("c033020104030400"));
        // Direction 0 with type 2 gives 0x40, then request 0x34, value 1, index 0 and length 2.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(transfers[1].setup), 8).toHex(),
            QByteArray("4034010000000200"));
        QCOMPARE(transfers[1].data, std::vector<uint8_t>({0x10, 0x20}));
        QCOMPARE(int(transfers[3].kind), int(UsbTestFakeTransfer::Write));
        QCOMPARE(int(transfers[3].pipeId), 0x02);
        QCOMPARE(transfers[3].data.size(), size_t(5));
        QCOMPARE(transfers[4].data.size(), size_t(0));
        QCOMPARE(int(transfers[5].kind), int(UsbTestFakeTransfer::Read));

        // Closing the interface, then the device.
        api.UsbInterfaceClose(number, 0);
        QCOMPARE(api.UsbInterfaceSend(number, 0, 2, frame.constData(), 5), -2);
        QCOMPARE(api.UsbInterfaceID(number), 0);
        // Closing the interface leaves the device handle open until UsbDeviceClose.
        QCOMPARE(m_fake->openHandles(device.path), 1);
        api.UsbDeviceClose(number);
        QCOMPARE(m_fake->openHandles(device.path), 0);
        QCOMPARE(api.UsbDeviceGetVID(number), -2);
    }

    void removalDuringTransfer()
    {
        const auto device = fakeDevice(pathOf("vid_7a31&pid_1040", "r1"));
        QCOMPARE(api.UsbStartDeviceRemovedNotifications(&onRemoved), 0);
        const int number = openPresent(device);
        QCOMPARE(number, 0);

        // Starts at 1 so the final check sees the result the reader stored.
        std::atomic<int> received {1};
        std::thread reader([&] {
            char buffer[16];
            received = api.UsbInterfaceReceive(number, 0, 1, buffer, sizeof buffer);
        });
        // Waits until the receive is blocked inside the scripted system before unplugging.
        QTRY_COMPARE(m_fake->pendingReads(), 1);
        m_fake->unplug(device.path);
        QTRY_COMPARE(g_removed.size(), 1);
        // Out of the table, but the handle stays open for the running read.
        QCOMPARE(api.UsbInterfaceSend(number, 0, 2, "x", 1), -2);
        char one = 0;
        QCOMPARE(api.UsbInterfaceReceive(number, 0, 1, &one, 1), -2);
        // The device is already out of the table, yet its handle stays open while the blocked read
        // runs.
        QCOMPARE(m_fake->openHandles(device.path), 1);
        // Releasing the blocked read ends it with -100; only then is the handle closed.
        m_fake->releaseReads();
        reader.join();
        QCOMPARE(received.load(), -100);
        QCOMPARE(m_fake->openHandles(device.path), 0);
    }

    void closeReleasesEverything()
    {
        const auto device = fakeDevice(pathOf("vid_7a31&pid_1040", "c1"));
        m_fake->addDevice(device);
        g_openOnAdd = true;
        QCOMPARE(api.UsbStartDeviceRemovedNotifications(&onRemoved), 0);
        QCOMPARE(api.UsbStartDeviceAddedNotifications(&onAdded), 0);
        // Starting added-notifications reported and opened the present device.
        QCOMPARE(m_fake->openHandles(device.path), 1);
        // UsbClose closes the handle, empties the table and ends both kinds of notification, so
        // the arrival and unplug below produce no callbacks within the 50 ms wait.
        api.UsbClose();
        QCOMPARE(m_fake->openHandles(device.path), 0);
        QCOMPARE(api.UsbDeviceID(), 0);
        m_fake->arrive(fakeDevice(pathOf("vid_7a31&pid_1041", "c2")));
        m_fake->unplug(device.path);
        QTest::qWait(50);
        QCOMPARE(g_added.size(), 1);
        QCOMPARE(g_removed.size(), 0);
    }
};

// A QCoreApplication-based main whose event loop lets QTRY_COMPARE and qWait deliver the
// notifications queued on the main thread.
QTEST_GUILESS_MAIN(TestUsb)
#include "tst_usb.moc"
