/*
 * Drives DMX interfaces of two kinds: USB devices reached through a shared library loaded at run
 * time, and network interfaces reached by UDP. resolveLibrary fills the entry points, and init
 * then starts the library's device notices, which reach the driver through static callbacks and
 * s_instance and fill slots via openDevice. init also probes the configured network addresses and
 * maps universes onto the slots. sendDmx copies each frame into m_output, scrambles every mapped
 * universe, sends it as the slot's type requires and reads USB input back. close ends stand-alone
 * work, closes the slots, stops the library, clears the entry points and unloads it.
 */
#include "Hardware.h"

#include "DmxScrambler.h"
#include "HardwareContext.h"
#include "InterfaceAddress.h"
#include "InterfaceReplies.h"
#include "MonotonicClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSettings>

#include <cstring>

// The only route from the library's static callbacks to a driver; the constructor sets it, and the
// destructor clears it only while it still names that object.
Hardware *Hardware::s_instance = nullptr;

namespace {

// A reply counts only from the address that was asked; a sender reported as
// an IPv4-mapped IPv6 address is the same host.
bool sameHost(const QHostAddress &sender, const QHostAddress &asked)
{
    // With this conversion, the IPv4-mapped IPv6 form of an address compares equal to the plain
    // IPv4 address.
    return sender.isEqual(asked, QHostAddress::ConvertV4MappedToIPv4);
}

} // namespace

Hardware::Hardware(HardwareContext *app)
    : m_context(app)
    , m_clock(monotonicMs)
{
    // The last driver constructed receives every device notice.
    s_instance = this;
    // The steps of the stand-alone work; the timer is their context, so
    // nothing of them runs once the driver is gone.
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_stepTimer, &QTimer::timeout, &m_stepTimer, [this] { stepTimedOut(); });
    // Replies on the shared socket go to readReplies; probeInterface also reads this socket
    // directly while it waits.
    QObject::connect(&m_udpSocket, &QUdpSocket::readyRead, &m_stepTimer, [this] { readReplies(); });
}

Hardware::~Hardware()
{
    // No report of the library may reach an object that is gone.
    if (m_usbLibrary.isLoaded()) {
        if (UsbClose)
            UsbClose();
        m_usbLibrary.unload();
    }
    // A newer driver that already took over keeps its callbacks.
    if (s_instance == this)
        s_instance = nullptr;
    // A socket of this thread goes now; those of sending threads go as each
    // thread ends, which happens before the driver goes.
    if (m_senderSockets.hasLocalData())
        m_senderSockets.setLocalData(nullptr);
}

int Hardware::loadLibrary()
{
    // 1 when the library loads, -2 when it cannot; a missing entry point does not make it fail.
    return resolveLibrary() ? 1 : -2;
}

bool Hardware::resolveLibrary()
{
    // Looked up in the current working directory; QLibrary adds the platform's library suffix to
    // this name.
    m_usbLibrary.setFileName(QDir::currentPath() + "/orvane_usb");
    if (!m_usbLibrary.load())
        return false;
        // A missing entry stays empty; every call checks its entry first, so a
        // library without it behaves as one whose call failed.
#define HARDWARE_RESOLVE(name) name = reinterpret_cast<name##Fn>(m_usbLibrary.resolve(#name))
    HARDWARE_RESOLVE(UsbInit);
    HARDWARE_RESOLVE(UsbClose);
    HARDWARE_RESOLVE(UsbSetMatchingVID);
    HARDWARE_RESOLVE(UsbSearchDevices);
    HARDWARE_RESOLVE(UsbStartDeviceAddedNotifications);
    HARDWARE_RESOLVE(UsbStopDeviceAddedNotifications);
    HARDWARE_RESOLVE(UsbStartDeviceRemovedNotifications);
    HARDWARE_RESOLVE(UsbStopDeviceRemovedNotifications);
    HARDWARE_RESOLVE(UsbDeviceHandleVID);
    HARDWARE_RESOLVE(UsbDeviceHandlePID);
    HARDWARE_RESOLVE(UsbDeviceHandleReleaseNumber);
    HARDWARE_RESOLVE(UsbDeviceHandleBcdDevice);
    HARDWARE_RESOLVE(UsbDeviceGetName);
    HARDWARE_RESOLVE(UsbDeviceGetVendor);
    HARDWARE_RESOLVE(UsbDeviceGetManufacturerIndex);
    HARDWARE_RESOLVE(UsbDeviceID);
    HARDWARE_RESOLVE(UsbDeviceOpen);
    HARDWARE_RESOLVE(UsbDeviceClose);
    HARDWARE_RESOLVE(UsbDeviceEnumInterfaces);
    HARDWARE_RESOLVE(UsbInterfaceOpen);
    HARDWARE_RESOLVE(UsbInterfaceClose);
    HARDWARE_RESOLVE(UsbInterfaceGetEndPointCount);
    HARDWARE_RESOLVE(UsbInterfaceGetEndPointDirection);
    HARDWARE_RESOLVE(UsbInterfaceControl);
    HARDWARE_RESOLVE(UsbInterfaceSend);
    HARDWARE_RESOLVE(UsbInterfaceReceive);
#undef HARDWARE_RESOLVE
    return true;
}

void Hardware::clearEntryPoints()
{
    // Every caller tests its entry point before calling it, so once these are null nothing reaches
    // the unloaded library.
    UsbInit = nullptr;
    UsbClose = nullptr;
    UsbSetMatchingVID = nullptr;
    UsbSearchDevices = nullptr;
    UsbStartDeviceAddedNotifications = nullptr;
    UsbStopDeviceAddedNotifications = nullptr;
    UsbStartDeviceRemovedNotifications = nullptr;
    UsbStopDeviceRemovedNotifications = nullptr;
    UsbDeviceHandleVID = nullptr;
    UsbDeviceHandlePID = nullptr;
    UsbDeviceHandleReleaseNumber = nullptr;
    UsbDeviceHandleBcdDevice = nullptr;
    UsbDeviceGetName = nullptr;
    UsbDeviceGetVendor = nullptr;
    UsbDeviceGetManufacturerIndex = nullptr;
    UsbDeviceID = nullptr;
    UsbDeviceOpen = nullptr;
    UsbDeviceClose = nullptr;
    UsbDeviceEnumInterfaces = nullptr;
    UsbInterfaceOpen = nullptr;
    UsbInterfaceClose = nullptr;
    UsbInterfaceGetEndPointCount = nullptr;
    UsbInterfaceGetEndPointDirection = nullptr;
    UsbInterfaceControl = nullptr;
    UsbInterfaceSend = nullptr;
    UsbInterfaceReceive = nullptr;
}

QString Hardware::paramIniPath() const
{
    // An explicitly set path wins, then the context's; with neither the result is empty.
    if (!m_paramIniPath.isEmpty())
        return m_paramIniPath;
    return m_context ? m_context->paramIniPath() : QString();
}

void Hardware::init()
{
    // Only the count and interface numbers are reset; the other slot fields keep their values
    // until a slot is filled again.
    m_nbInterfaces = 0;
    for (HardwareInterface &slot : m_interfaces)
        slot.interfaceNumber = -1;

    if (UsbInit)
        UsbInit();
    if (UsbSetMatchingVID)
        UsbSetMatchingVID(InterfaceType::kVendorId);
    if (UsbStartDeviceRemovedNotifications)
        UsbStartDeviceRemovedNotifications(&Hardware::callback_DeviceRemoved);
    // Reports the interfaces already connected before it returns.
    if (UsbStartDeviceAddedNotifications)
        UsbStartDeviceAddedNotifications(&Hardware::callback_DeviceAdded);

    const QString iniPath = paramIniPath();
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup("Hardware");
    const int port = InterfaceAddress::port(settings.value("INTERFACEPORT").toString());
    // A port of 0 from InterfaceAddress::port falls back to kDefaultInterfacePort.
    m_interfacePort = port ? port : kDefaultInterfacePort;
    // Keys IPINTERFACE1 to IPINTERFACE5 are read in order, so network slots follow the USB slots
    // already filled by the added-device notices.
    for (int k = 1; k <= 5; ++k) {
        const QString address = InterfaceAddress::normalized(
            settings.value("IPINTERFACE" + QString::number(k)).toString());
        if (iniPath.isEmpty() || address.isEmpty())
            continue;
        // An unanswered probe blocks for about 3 seconds, so five silent addresses hold init for
        // about 15 seconds.
        probeInterface(address);
    }
    settings.endGroup();

    // Mode request: only a USB interface can answer it.
    for (int s = 0; s < m_nbInterfaces; ++s) {
        HardwareInterface &slot = m_interfaces[s];
        quint8 answer = 0;
        const bool done = InterfaceType::isUsb(slot.type) && UsbInterfaceControl
            && UsbInterfaceControl(
                   slot.deviceNumber, slot.interfaceNumber, 0, 1, 2, 0, 17, 1, 0, &answer, 1)
                == 0;
        // True only for a USB slot whose control request returns 0 and whose one-byte answer is 1;
        // network slots always get false.
        slot.modeAnswer = done && answer == 1;
    }

    buildUniverseMap();
    // Set to kUniverses whatever the number of slots; slots without a universe are skipped by the
    // map in sendDmx.
    m_nbUniverses = kUniverses;
}

void Hardware::buildUniverseMap()
{
    for (UniverseMapEntry &entry : m_universeMap)
        entry = UniverseMapEntry();
    // Universes beyond the tenth map to none, so no slot ever reaches past
    // the output copy.
    const auto mapped = [](int u) { return qint8(u < kUniverses ? u : -1); };
    // Universes are handed out in slot order; for example one-universe, two-universe and
    // one-universe slots get (0), (1, 2) and (3).
    int u = 0;
    for (int s = 0; s < m_nbInterfaces; ++s) {
        m_universeMap[s].first = mapped(u);
        if (InterfaceType::hasTwoUniverses(m_interfaces[s].type)) {
            m_universeMap[s].second = mapped(u + 1);
            u += 2;
        } else {
            u += 1;
        }
    }
}

bool Hardware::probeInterface(const QString &address)
{
    // Returns true only when a reply adds a new network slot.
    if (m_nbInterfaces >= kSlots)
        return false;
    const QHostAddress host(address);
    // One slot per address, however often it is configured.
    for (int s = 0; s < m_nbInterfaces; ++s) {
        const HardwareInterface &slot = m_interfaces[s];
        if (slot.type == InterfaceType::BramelWifi && sameHost(QHostAddress(slot.address), host))
            return false;
    }

    // The probe is "0|CORVALUX|", eight random decimal digits and "|".
    QByteArray probe("0|CORVALUX|");
    for (int i = 0; i < 8; ++i)
        probe += char('0' + QRandomGenerator::global()->bounded(10));
    probe += '|';
    if (m_udpSocket.writeDatagram(probe, host, quint16(m_interfacePort)) < 0)
        return false;

    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() <= 2999) {
        // At least 1 ms, so time that passes after the loop test never hands waitForReadyRead zero
        // or a negative wait.
        const int remaining = int(qMax<qint64>(1, 3000 - elapsed.elapsed()));
        if (!m_udpSocket.waitForReadyRead(remaining)) {
            // Nothing can arrive on a socket that is no longer bound.
            if (m_udpSocket.state() != QAbstractSocket::BoundState)
                return false;
            continue;
        }
        bool added = false;
        // A sender that never pauses cannot hold the probe past its time.
        for (int n = 0; n < kMaxDrainedDatagrams && m_udpSocket.hasPendingDatagrams(); ++n) {
            const QNetworkDatagram datagram = m_udpSocket.receiveDatagram();
            // After a slot is added, the rest of the batch is still read and dropped, so a second
            // reply cannot add a second slot.
            if (added || !datagram.isValid() || !sameHost(datagram.senderAddress(), host))
                continue;
            quint8 brandCode = 0;
            if (!InterfaceReplies::readProbeReply(datagram.data(), &brandCode))
                continue;
            const int s = m_nbInterfaces;
            HardwareInterface &slot = m_interfaces[s];
            slot.type = InterfaceType::BramelWifi;
            slot.brandCode = brandCode;
            // A network interface sets the driver-wide brand each time it is added; a USB one does
            // so only in slot 0.
            m_brandCode = slot.brandCode;
            // A network slot uses its own index as interface number; its deviceNumber is not set
            // here.
            slot.interfaceNumber = s;
            slot.address = address;
            slot.removed = false;
            ++m_nbInterfaces;
            added = true;
        }
        if (added)
            return true;
    }
    return false;
}

void Hardware::callback_DeviceAdded(const UsbDeviceInfo *info)
{
    qDebug().noquote() << "Hardware::callback_DeviceAdded()" << static_cast<const void *>(info);
    // With no driver alive the notice is dropped.
    if (s_instance)
        s_instance->openDevice(info);
}

void Hardware::callback_DeviceRemoved(int device, const UsbDeviceInfo *info)
{
    qDebug().noquote() << "Hardware::callback_DeviceRemoved()" << device
                       << static_cast<const void *>(info);
    // The library holds its table lock here: only the flag changes.
    Hardware *self = s_instance;
    // The device number is the slot index, because openDevice opens each device under the number
    // of its slot.
    if (!self || device < 0 || device >= kSlots)
        return;
    HardwareInterface &slot = self->m_interfaces[device];
    // Only USB slots are flagged, so a network slot at the same index is untouched.
    if (InterfaceType::isUsb(slot.type))
        slot.removed = true;
}

void Hardware::callback_InterfaceEnum(int device, const UsbInterfaceInfo *info)
{
    qDebug().noquote() << "Hardware::callback_InterfaceEnum()" << device
                       << static_cast<const void *>(info);
    Hardware *self = s_instance;
    if (!self || device < 0 || device >= kSlots || !self->UsbInterfaceOpen)
        return;
    // Every interface reported is opened as interface 0; openDevice reads the result right after
    // enumeration returns, so only interfaces reported during that call count.
    if (self->UsbInterfaceOpen(device, 0, info) == 0)
        self->m_interfaces[device].interfaceNumber = 0;
}

void Hardware::openDevice(const UsbDeviceInfo *info)
{
    if (!UsbDeviceHandleVID || !UsbDeviceHandlePID || !UsbDeviceOpen)
        return;
    const int vid = UsbDeviceHandleVID(info);
    const int pid = UsbDeviceHandlePID(info);
    const qint32 type = InterfaceType::fromProductId(pid);
    // Other vendors and product ids that map to Free are ignored.
    if (vid != InterfaceType::kVendorId || type == InterfaceType::Free)
        return;

    // An interface that comes back takes a removed slot; any other takes the
    // first slot not in use, so it never lands on a network interface.
    int s = -1;
    // Searched from the highest slot down, so the last removed slot is reused first.
    for (int i = m_nbInterfaces - 1; i >= 0; --i) {
        if (m_interfaces[i].removed) {
            s = i;
            break;
        }
    }
    const bool reused = s >= 0;
    if (!reused)
        s = m_nbInterfaces;
    // s equals kSlots when the table is full; the device is then not opened.
    if (s >= kSlots)
        return;
    // The library later refers to this device by s, in both calls and removed notices.
    if (UsbDeviceOpen(s, info) != 0)
        return;

    // A removed slot keeps its flag until it is ready, so the sender stays away.
    HardwareInterface &slot = m_interfaces[s];
    slot.deviceNumber = qint8(s);
    slot.brandCode = quint8(UsbDeviceGetManufacturerIndex ? UsbDeviceGetManufacturerIndex(s) : 0);
    slot.type = type;
    slot.interfaceNumber = -1;
    if (UsbDeviceEnumInterfaces)
        UsbDeviceEnumInterfaces(s, &Hardware::callback_InterfaceEnum);
    if (slot.interfaceNumber != 0) {
        // Not driven: give its number back so the next arrival can take it.
        if (UsbDeviceClose)
            UsbDeviceClose(s);
        // A reused slot keeps its type and its removed flag, so the sender still skips it.
        if (!reused) {
            slot.type = InterfaceType::Free;
            slot.brandCode = 0;
        }
        return;
    }

    slot.inPipe = 0;
    slot.outPipe = 0;
    const int count = UsbInterfaceGetEndPointCount ? UsbInterfaceGetEndPointCount(s, 0) : 0;
    // Endpoints are numbered from 1; the first IN (1) becomes inPipe and the first OUT (0)
    // outPipe, so directions 0, 1, 1 give outPipe 1 and inPipe 2.
    for (int e = 1; e <= count && UsbInterfaceGetEndPointDirection; ++e) {
        const int direction = UsbInterfaceGetEndPointDirection(s, 0, e);
        if (direction == 1 && slot.inPipe == 0)
            slot.inPipe = e;
        else if (direction == 0 && slot.outPipe == 0)
            slot.outPipe = e;
    }

    if (reused) {
        slot.removed = false;
    } else {
        // Only the first slot sets the driver-wide brand from a USB device.
        if (s == 0)
            m_brandCode = slot.brandCode;
        ++m_nbInterfaces;
    }

    if (type == InterfaceType::BramelW && UsbInterfaceSend) {
        // A new or returning BramelW gets the first kChannels bytes of the last output twice as
        // soon as it is ready.
        UsbInterfaceSend(s, 0, slot.outPipe, m_output, kChannels);
        UsbInterfaceSend(s, 0, slot.outPipe, m_output, kChannels);
    }
}

QString Hardware::getSoftwareName()
{
    // The name is stored in m_softwareName as well as returned; unknown brands give "CVX".
    switch (m_brandCode) {
    case 10:
        m_softwareName = "Brellica";
        break;
    case 15:
        m_softwareName = "Tallisk";
        break;
    case 12:
        m_softwareName = "Marvendo";
        break;
    default:
        m_softwareName = "CVX";
        break;
    }
    return m_softwareName;
}

QString Hardware::getInterfacesNames() const
{
    // Zero or more than six slots give "err_" and the count, for example "err_0".
    if (m_nbInterfaces == 0 || m_nbInterfaces > 6)
        return "err_" + QString::number(m_nbInterfaces);

    // Words for brand 10, 12, 15 and any other brand.
    const auto word = [this](const char *b10, const char *b12, const char *b15, const char *other) {
        switch (m_brandCode) {
        case 10:
            return QString(b10);
        case 12:
            return QString(b12);
        case 15:
            return QString(b15);
        default:
            return QString(other);
        }
    };
    QString names;
    // Each name ends in "|"; two Solvan slots under brand 12 give "Quintar512|Quintar512|", and
    // slots of other types add nothing.
    for (int s = 0; s < m_nbInterfaces; ++s) {
        switch (m_interfaces[s].type) {
        case InterfaceType::Solvan:
            names += word("Solvan|", "Quintar512|", "Solvan|", "solvan|");
            break;
        case InterfaceType::Remote:
            names += word("Remote|", "Quintar512Plus|", "Solvan+|", "remote|");
            break;
        case InterfaceType::Rack:
            names += word("Rack|", "QuintarRack|", "TalliskRack|", "rack|");
            break;
        case InterfaceType::Bramel:
            names += word("Bramel|", "Quintar1024|", "TalliskBramel|", "bramel|");
            break;
        case InterfaceType::SolvanS:
            names += word("SolvanS|", "Quintar512S|", "TalliskSolvanS|", "solvans|");
            break;
        case InterfaceType::Rack1024:
            names += word("Rack1024|", "QuintarRack1024|", "TalliskRack1024|", "rack1024|");
            break;
        case InterfaceType::BramelW:
            names += word(
                "BramelW USB|", "Quintar1024W USB|", "TalliskBramel-W USB|", "bramelw USB|");
            break;
        case InterfaceType::BramelWifi:
            names += word(
                "BramelW WIFI|", "Quintar1024W WIFI|", "TalliskBramel-W WIFI|", "bramelw wifi|");
            break;
        default:
            break;
        }
    }
    return names;
}

void Hardware::scrambleFrame(int universe)
{
    // Out-of-range universes are ignored rather than scrambled.
    if (universe >= 0 && universe < kUniverses)
        DmxScrambler::scramble(this->universe(universe), DmxScrambler::First);
}

void Hardware::scrambleFrame2(int universe)
{
    if (universe >= 0 && universe < kUniverses)
        DmxScrambler::scramble(this->universe(universe), DmxScrambler::Second);
}

int Hardware::usbSend(const HardwareInterface &slot, int u)
{
    // -1 when the library has no send entry; otherwise the library's own result.
    if (!UsbInterfaceSend)
        return -1;
    return UsbInterfaceSend(
        slot.deviceNumber, slot.interfaceNumber, slot.outPipe, universe(u), kChannels);
}

QUdpSocket *Hardware::senderSocket()
{
    // Each calling thread gets its own socket on first use, so sending threads never share
    // m_udpSocket.
    if (!m_senderSockets.hasLocalData())
        m_senderSockets.setLocalData(new QUdpSocket);
    return m_senderSockets.localData();
}

void Hardware::sendDmx(const quint8 *frame)
{
    // Shared by every driver, so at most one send of any driver runs at a time.
    static std::atomic<bool> busy {false};

    if (m_pause || !frame)
        return;
    const qint64 now = m_clock();
    // A clock set back must not hold the output until it catches up again.
    if ((now >= m_lastSendTime && now - m_lastSendTime < kMinSendGapMs) || busy)
        return;
    bool expected = false;
    // The plain read above skips early; this exchange makes only one caller claim the send.
    if (!busy.compare_exchange_strong(expected, true))
        return;
    // Updated only by the caller that claimed the send, so dropped calls never push the next send
    // back.
    m_lastSendTime = now;

    const int universes = qBound(0, int(m_nbUniverses), kUniverses);
    // frame must hold at least m_nbUniverses (clamped to 0..kUniverses) times kChannels bytes.
    std::memcpy(m_output, frame, size_t(universes) * kChannels);

    const auto judge = [](int result) {
        // Only results other than 1 or kChannels are logged; nothing else acts on a failed send.
        if (result != 1 && result != kChannels)
            qDebug("USB send = %d", result);
    };

    // A slot is served only while its index is below the universe count.
    for (int s = 0; s < universes && s < kSlots; ++s) {
        const HardwareInterface &slot = m_interfaces[s];
        const UniverseMapEntry map = m_universeMap[s];
        if (map.first < 0 || slot.removed)
            continue;
        const int u1 = map.first;
        const int u2 = map.second;
        switch (slot.type) {
        case InterfaceType::Solvan:
        case InterfaceType::Remote:
        case InterfaceType::Rack:
            scrambleFrame(u1);
            judge(usbSend(slot, u1));
            break;
        case InterfaceType::SolvanS:
            scrambleFrame(u1);
            // Only the second send's result is judged.
            usbSend(slot, u1);
            judge(usbSend(slot, u1));
            break;
        case InterfaceType::Rack1024:
        case InterfaceType::Bramel:
            if (slot.type == InterfaceType::Rack1024 && UsbInterfaceControl) {
                quint8 status[2] = {0, 0};
                UsbInterfaceControl(
                    slot.deviceNumber, slot.interfaceNumber, 0, 1, 2, 0, 13, 1, 0, status, 2);
            }
            scrambleFrame(u1);
            usbSend(slot, u1);
            // A slot with no second universe has -1 here and sends its first universe twice; a map
            // of (4, -1) sends universe 4 twice.
            judge(usbSend(slot, u2 < 1 ? u1 : u2));
            break;
        case InterfaceType::BramelW:
            scrambleFrame2(u1);
            if (u2 >= 0)
                scrambleFrame2(u2);
            usbSend(slot, u1);
            judge(usbSend(slot, u2 < 1 ? u1 : u2));
            break;
        case InterfaceType::BramelWifi: {
            scrambleFrame2(u1);
            // "1|" followed by room for two universes.
            QByteArray datagram(2 + 2 * kChannels, '\0');
            datagram[0] = '1';
            datagram[1] = '|';
            std::memcpy(datagram.data() + 2, universe(u1), kChannels);
            // Without a second universe the frame keeps its size, with silence.
            if (u2 >= 0) {
                scrambleFrame2(u2);
                std::memcpy(datagram.data() + 2 + kChannels, universe(u2), kChannels);
            }
            // Sent from the calling thread's own socket to the slot's address on the configured
            // port.
            senderSocket()->writeDatagram(
                datagram, QHostAddress(slot.address), quint16(m_interfacePort));
            break;
        }
        default:
            break;
        }
    }

    // Every USB slot reads into the same m_input, from the highest mapped slot down to slot 0.
    for (int s = qMin(universes, kSlots) - 1; s >= 0; --s) {
        const HardwareInterface &slot = m_interfaces[s];
        if (m_universeMap[s].first < 0 || slot.removed || !InterfaceType::isUsb(slot.type)
            || !UsbInterfaceReceive)
            continue;
        UsbInterfaceReceive(
            slot.deviceNumber, slot.interfaceNumber, slot.inPipe, m_input, kChannels);
    }

    // Cleared only on paths that claimed the flag; earlier returns leave it as it was.
    busy = false;
}

void Hardware::closeInterfaces()
{
    for (int s = 0; s < m_nbInterfaces; ++s) {
        HardwareInterface &slot = m_interfaces[s];
        if (InterfaceType::isUsb(slot.type) && UsbDeviceClose)
            UsbDeviceClose(slot.deviceNumber);
        // The removed flag and address are not reset here.
        slot.type = InterfaceType::Free;
        slot.brandCode = 0;
        slot.deviceNumber = -1;
        slot.interfaceNumber = -1;
        slot.outPipe = 0;
        slot.inPipe = 0;
    }
    m_nbInterfaces = 0;
    // Lets the last transfers and device notices finish.
    const QDeadlineTimer deadline(50);
    // Events run in 10 ms turns for up to 50 ms.
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Hardware::close()
{
    // A stand-alone operation under way ends here, unanswered: what it would
    // still send has nowhere to go.
    if (m_standAloneBusy) {
        qWarning() << "Hardware::close : the stand-alone operation under way is abandoned";
        // The stand-alone work is ended and the pause lifted before the slots close.
        endStandAlone();
        setPaused(false);
    }
    closeInterfaces();
    if (m_usbLibrary.isLoaded()) {
        // The notification machinery lives in the library: stop it before
        // the code goes away.
        if (UsbClose)
            UsbClose();
        // Any later init or send then finds the entry points null and skips the library, instead
        // of calling into unloaded code.
        clearEntryPoints();
        m_usbLibrary.unload();
    }
}
