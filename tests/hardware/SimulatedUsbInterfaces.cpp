/*
 * Drives the scripted USB backend inside orvane_usb for the hardware tests. load opens the library
 * and resolves its switch function, and reset creates a fresh backend whose control object the
 * other members then use. Because those members dereference m_fake, load and then reset must come
 * first. device builds a device record whose path carries vendor, product and serial.
 * addInterface, queueReads and setFirmwareVersion script that device's answers. controls, writes
 * and transferLog read the backend's transfer list back, matching devices by path.
 */
#include "SimulatedUsbInterfaces.h"

#include <QDir>
#include <QStringList>

namespace {

QString serialOf(const std::string &path)
{
    // \\?\usb#vid_7a31&pid_1040#<serial>#{guid}
    const QStringList parts = QString::fromStdString(path).split('#');
    // The serial is the third '#'-separated field of paths built by device; any other path is
    // returned whole.
    return parts.size() > 2 ? parts[2] : QString::fromStdString(path);
}

} // namespace

bool SimulatedUsbInterfaces::load(QString *error)
{
    // The driver under test unloads the library when it closes; the scripted
    // USB system lives in it and must outlast every driver of the test.
    m_library.setLoadHints(QLibrary::PreventUnloadHint);
    // QLibrary adds the platform's library suffix to this base name.
    m_library.setFileName(QDir::currentPath() + "/orvane_usb");
    if (!m_library.load()) {
        if (error)
            *error = m_library.errorString();
        return false;
    }
    m_useFake = reinterpret_cast<UsbTestUseFakeBackendFunction>(
        m_library.resolve("UsbTestUseFakeBackend"));
    if (!m_useFake && error)
        *error = "UsbTestUseFakeBackend missing";
    return m_useFake != nullptr;
}

UsbTestFakeControl *SimulatedUsbInterfaces::reset()
{
    // When load failed, m_useFake is null and reset returns null, which init checks.
    m_fake = m_useFake ? m_useFake() : nullptr;
    return m_fake;
}

UsbTestFakeDevice SimulatedUsbInterfaces::device(
    int productId, const QString &serial, quint8 manufacturerIndex, int vendorId)
{
    UsbTestFakeDevice d;
    // Vendor and product are written as four lowercase hex digits, so 0x7A31 and 0x1040 give
    // "vid_7a31&pid_1040".
    d.path = QString("\\\\?\\usb#vid_%1&pid_%2#%3#{a5dcbf10-6530-11d2-901f-00c04fb951ed}")
                 .arg(vendorId, 4, 16, QChar('0'))
                 .arg(productId, 4, 16, QChar('0'))
                 .arg(serial)
                 .toStdString();
    d.description = "DMX Interface";
    d.manufacturer = "Orvane";
    // The fields follow the USB device descriptor layout: length, type, then vendor, product and
    // the next two fields little-endian, and the manufacturer string index at 14.
    d.descriptor.assign(18, 0);
    d.descriptor[0] = 18;
    d.descriptor[1] = 1;
    d.descriptor[8] = uint8_t(vendorId & 0xFF);
    d.descriptor[9] = uint8_t(vendorId >> 8);
    d.descriptor[10] = uint8_t(productId & 0xFF);
    d.descriptor[11] = uint8_t(productId >> 8);
    d.descriptor[12] = 0x05;
    d.descriptor[13] = 0x01;
    d.descriptor[14] = manufacturerIndex;
    // One alternate setting holding both endpoints; tests change this list to leave out an
    // endpoint.
    d.alternateSettings = {{kInEndpoint, kOutEndpoint}};
    return d;
}

void SimulatedUsbInterfaces::addInterface(const UsbTestFakeDevice &device, int modeAnswer)
{
    m_fake->addDevice(device);
    // Without a scripted reply, the mode request goes unanswered.
    if (modeAnswer >= 0)
        m_fake->setControlReply(device.path, 17, {uint8_t(modeAnswer)});
    // Every device answers the status request with two zero bytes.
    m_fake->setControlReply(device.path, 13, {0, 0});
}

void SimulatedUsbInterfaces::queueReads(const UsbTestFakeDevice &device, int count)
{
    for (int i = 0; i < count; ++i)
        m_fake->queueRead(device.path, kInEndpoint, std::vector<uint8_t>(512, 0));
}

void SimulatedUsbInterfaces::setFirmwareVersion(const UsbTestFakeDevice &device, quint16 version)
{
    m_fake->setControlReply(device.path, 15, {uint8_t(version & 0xFF), uint8_t(version >> 8), 0});
}

QList<SimulatedUsbInterfaces::ControlRequest> SimulatedUsbInterfaces::controls(
    const UsbTestFakeDevice &device) const
{
    QList<ControlRequest> result;
    for (const UsbTestFakeTransfer &t : m_fake->transfers()) {
        if (t.kind != UsbTestFakeTransfer::Control || t.path != device.path)
            continue;
        ControlRequest c;
        // Setup bytes follow the USB setup packet: bit 7 of byte 0 is the direction, byte 1 the
        // request, and value and index are little-endian pairs.
        c.in = (t.setup[0] & 0x80) != 0;
        c.request = t.setup[1];
        c.value = t.setup[2] | t.setup[3] << 8;
        c.index = t.setup[4] | t.setup[5] << 8;
        c.data
            = QByteArray(reinterpret_cast<const char *>(t.data.data()), qsizetype(t.data.size()));
        result << c;
    }
    return result;
}

QList<QByteArray> SimulatedUsbInterfaces::writes(const UsbTestFakeDevice &device) const
{
    QList<QByteArray> result;
    for (const UsbTestFakeTransfer &t : m_fake->transfers()) {
        // Only writes to the OUT endpoint count; writes to any other pipe are left out.
        if (t.kind == UsbTestFakeTransfer::Write && t.path == device.path
            && t.pipeId == kOutEndpoint)
            result << QByteArray(
                reinterpret_cast<const char *>(t.data.data()), qsizetype(t.data.size()));
    }
    return result;
}

QStringList SimulatedUsbInterfaces::transferLog() const
{
    QStringList log;
    for (const UsbTestFakeTransfer &t : m_fake->transfers()) {
        const QString serial = serialOf(t.path);
        switch (t.kind) {
        case UsbTestFakeTransfer::Write:
            log << serial + ":W";
            break;
        case UsbTestFakeTransfer::Read:
            log << serial + ":R";
            break;
        case UsbTestFakeTransfer::Control:
            log << serial + ":C" + QString::number(t.setup[1]);
            break;
        }
    }
    return log;
}
