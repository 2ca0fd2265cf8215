// The driver's side of the stand-alone memory: erase, firmware version, the
// memory image built from the upload records and the buttons' scene files,
// its USB and network transfers and the copy kept in the light show.
#include "Hardware.h"
#include "InterfaceReplies.h"
#include "SafeFile.h"

#include "StandAloneRecords.h"
#include "StandAloneSceneFile.h"

#include <QDebug>
#include <QFile>
#include <QMetaObject>
#include <QNetworkDatagram>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kUsbOut = 0;
constexpr int kUsbIn = 1;
constexpr int kVendorRequest = 2;
constexpr int kRecipientDevice = 0;
constexpr int kRequestErase = 10;
constexpr int kRequestStart = 2;
constexpr int kRequestFirmware = 15;
constexpr int kControlSize = 64;

constexpr int kImageHeaderSize = 100;
constexpr int kFunctionsBlockSize = 1790;
constexpr qint64 kFullCapacity = 1023968;
constexpr int kNoUniverse = -1;

const QByteArray kEraseDatagram("8|ERASEDATA|");

// Base buffer areas.
constexpr int kSetFlags = 0;
constexpr int kFineFlags = kMaxChannels;
constexpr int kPartnerLinks = 2 * kMaxChannels;

bool sameHost(const QHostAddress &sender, const QHostAddress &asked)
{
    return sender.isEqual(asked, QHostAddress::ConvertV4MappedToIPv4);
}

// What an interface type keeps: buttons walked, content capacity, layout.
struct ImageParameters
{
    int buttons = 0;
    qint64 capacity = 0;
    int layout = 0;
};

bool imageParameters(const HardwareInterface &slot, ImageParameters &out)
{
    switch (slot.type) {
    case InterfaceType::Bramel:
    case InterfaceType::SolvanS:
        out = {1, slot.modeAnswer ? 80968 : 167968, 1};
        return true;
    case InterfaceType::Rack1024:
        out = {18, kFullCapacity, 1};
        return true;
    case InterfaceType::BramelW:
    case InterfaceType::BramelWifi:
        out = {16, kFullCapacity, 2};
        return true;
    default:
        return false;
    }
}

// Writes big-endian numbers into the image. Every write is bounded: one
// that would take the content (everything after the length field) past the
// capacity writes nothing and marks the build as too large.
class ImageWriter
{
public:
    ImageWriter(quint8 *image, qint64 capacity)
        : m_image(image)
        , m_end(4 + capacity)
    {
    }

    qint64 position() const { return m_position; }
    bool tooLarge() const { return m_tooLarge; }
    void seek(qint64 position) { m_position = position; }

    bool skip(qint64 size) { return reserve(size); }
    bool put8(quint8 value)
    {
        if (!reserve(1))
            return false;
        m_image[m_position - 1] = value;
        return true;
    }
    bool put16(quint16 value)
    {
        if (!reserve(2))
            return false;
        m_image[m_position - 2] = quint8(value >> 8);
        m_image[m_position - 1] = quint8(value);
        return true;
    }
    bool put32(quint32 value)
    {
        if (!reserve(4))
            return false;
        for (int k = 0; k < 4; ++k)
            m_image[m_position - 4 + k] = quint8(value >> (24 - 8 * k));
        return true;
    }
    bool put(const quint8 *bytes, qint64 size)
    {
        if (!reserve(size))
            return false;
        std::memcpy(m_image + m_position - size, bytes, size_t(size));
        return true;
    }
    // The buffer is zeroed before the build: zeros need no copy.
    bool putZeros(qint64 size) { return reserve(size); }

private:
    bool reserve(qint64 size)
    {
        if (m_tooLarge || m_position + size > m_end) {
            m_tooLarge = true;
            return false;
        }
        m_position += size;
        return true;
    }

    quint8 *m_image;
    qint64 m_end;
    qint64 m_position = 0;
    bool m_tooLarge = false;
};

// One universe of the slot as a range of its set channels, relative to the
// universe; empty when first > last.
struct ChannelRange
{
    int universe = kNoUniverse;
    int first = 512;
    int last = 511;

    bool empty() const { return first > last; }
};

ChannelRange channelRange(const quint8 *base, int universe)
{
    ChannelRange range;
    if (universe < 0 || universe >= kMaxUniverses)
        return range; // a slot without that universe
    range.universe = universe;
    range.first = 512;
    range.last = -1; // written as 0xFFFF
    for (int c = 0; c < kUniverseSize; ++c) {
        if (base[kSetFlags + universe * kUniverseSize + c] == 0)
            continue;
        range.first = std::min(range.first, c);
        range.last = c;
    }
    return range;
}

qint16 partnerLink(const quint8 *base, int channel)
{
    return qint16(
        quint16(base[kPartnerLinks + 2 * channel] | base[kPartnerLinks + 2 * channel + 1] << 8));
}

// A spot's address as the interface sees it: within its first universe,
// 512 on within its second, 0xFFFF elsewhere or without a fixture.
quint16 relativeSpotAddress(qint16 address, int u1, int u2)
{
    if (address < 0)
        return 0xFFFF;
    const int u = address / 512;
    const int r = address - 512 * u;
    if (u == u1)
        return quint16(r);
    if (u == u2)
        return quint16(512 + r);
    return 0xFFFF;
}

bool writeFunctionsBlock(ImageWriter &w, const StandAloneFunctions &functions, int u1, int u2)
{
    using F = StandAloneFunctions;
    const quint8 *f = functions.bytes;
    for (const int u : {u1, u2}) {
        // A slot without that universe leaves its 512 bytes at zero.
        if (u >= 0 && u < kMaxUniverses)
            w.put(f + F::kColorsDimmersOffset + u * kUniverseSize, kUniverseSize);
        else
            w.putZeros(kUniverseSize);
    }
    w.put(f + F::kUsedColorWheelsOffset, 4);
    for (int spot = 0; spot < 2; ++spot) {
        for (const int field : {F::kSpotMinPanOffset, F::kSpotMaxPanOffset, F::kSpotMinTiltOffset,
                 F::kSpotMaxTiltOffset})
            w.put16(functions.spotValue(field, spot));
    }
    for (int spot = 0; spot < 2; ++spot) {
        const qint16 address = qint16(functions.spotValue(F::kSpotFixtureAddressOffset, spot));
        w.put16(relativeSpotAddress(address, u1, u2));
        for (const int field : F::kSpotChannelFields)
            w.put8(functions.spotByte(field, spot));
        w.put8(functions.spotByte(F::kSpotShutterValueOffset, spot));
    }
    w.put(f + F::kColorWheelNamesOffset, F::kNamesSize);
    return !w.tooLarge();
}

bool writeSceneBlock(ImageWriter &w, const StandAloneButton &button, int layout, const quint8 *base,
    const QList<SceneStep> &steps, int u1, int u2)
{
    const bool named = layout == 2;
    w.put8(named ? 3 : 2);
    if (named)
        w.put(button.bytes + StandAloneButton::kNameOffset, StandAloneRecord::kNameSize);

    const ChannelRange ranges[2] = {channelRange(base, u1), channelRange(base, u2)};

    // Scene header, 30 bytes.
    w.put8(quint8(button.zone() - 1));
    w.putZeros(2);
    w.skip(5);
    w.put8(button.autoStart());
    w.put8(0); // no schedule
    w.skip(12);
    for (const ChannelRange &range : ranges) {
        w.put16(quint16(range.first));
        w.put16(quint16(range.last));
    }

    for (const ChannelRange &range : ranges) {
        if (range.empty())
            continue;
        const int offset = range.universe * kUniverseSize;
        for (int c = range.first; c <= range.last; ++c) {
            quint8 attribute = base[kSetFlags + offset + c] ? 1 : 0;
            if (base[kFineFlags + offset + c])
                attribute += 2;
            w.put8(attribute);
        }
        for (int c = range.first; c <= range.last; ++c) {
            const int channel = offset + c;
            const int partner = partnerLink(base, channel);
            int delta = 0;
            if (!base[kFineFlags + channel] && partner != 0) {
                delta = partner - channel;
                if (delta < -128 || delta > 127)
                    delta = 0;
            }
            w.put8(quint8(qint8(delta)));
        }
    }

    const int stepCount = int(std::min<qsizetype>(steps.size(), SceneFile::kMaxSteps));
    w.put16(quint16(stepCount));
    for (int s = 0; s < stepCount; ++s) {
        const SceneStep &step = steps.at(s);
        w.put32(quint32(std::max<qint32>(1, step.length / 5)));
        for (const ChannelRange &range : ranges) {
            if (range.empty())
                continue;
            const int offset = range.universe * kUniverseSize;
            for (int g = range.first; g <= range.last; g += 8) {
                const int end = std::min(g + 7, range.last);
                quint8 flags = 0;
                for (int k = 0; g + k <= end; ++k) {
                    if (step.fades[size_t(offset + g + k)])
                        flags |= quint8(1 << k);
                }
                w.put8(flags);
                w.put(step.levels.data() + offset + g, end - g + 1);
                if (w.tooLarge())
                    return false;
            }
        }
    }
    return !w.tooLarge();
}

QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder
                                                                 : folder + QLatin1Char('/');
}

QString sceneFilePath(const QString &folder, int interface, int button)
{
    return withSlash(folder) + QStringLiteral("standalone/scenes/interface")
        + QString::number(interface + 1) + QStringLiteral("_button") + QString::number(button + 1)
        + QStringLiteral(".sce");
}

QString copyFilePath(const QString &folder, int interface)
{
    return withSlash(folder) + QStringLiteral("standalone/standalonedata_universe")
        + QString::number(interface + 1) + QStringLiteral(".bin");
}

// A scene file opens and starts with a header of the known format: the
// test that decides whether a button stores a scene.
bool readSceneHeader(QFile &file, SceneFileHeader &header)
{
    std::memset(header.bytes, 0, sizeof(header.bytes));
    return file.read(reinterpret_cast<char *>(header.bytes), sizeof(header.bytes))
        == qint64(sizeof(header.bytes))
        && header.format() == SceneFile::kFormat;
}

bool storesScene(const QString &path)
{
    QFile file(path);
    SceneFileHeader header;
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) && readSceneHeader(file, header);
}

} // namespace

qint64 Hardware::scaledMs(qint64 ms, Wait kind) const
{
    return m_timeScale ? std::max<qint64>(0, m_timeScale(ms, kind)) : ms;
}

bool Hardware::slotUsable(int interface, qint32 type) const
{
    if (interface < 0 || interface >= m_nbInterfaces || interface >= kSlots)
        return false;
    const HardwareInterface &slot = m_interfaces[interface];
    // A USB interface unplugged during the waits, or another one in its slot.
    return slot.type == type && !slot.removed;
}

bool Hardware::usbControlOut(
    int interface, qint32 type, int request, const quint8 *data, int length)
{
    if (!slotUsable(interface, type) || !UsbInterfaceControl)
        return false;
    const HardwareInterface &slot = m_interfaces[interface];
    quint8 buffer[kControlSize] = {};
    std::memcpy(buffer, data, size_t(std::min(length, kControlSize)));
    return UsbInterfaceControl(slot.deviceNumber, slot.interfaceNumber, 0, kUsbOut, kVendorRequest,
               kRecipientDevice, request, 1, 0, buffer, kControlSize)
        == 0;
}

void Hardware::dropPendingDatagrams()
{
    // What waits now, not what a sender that never pauses adds meanwhile.
    for (int n = 0; n < kMaxDrainedDatagrams && m_udpSocket.hasPendingDatagrams(); ++n)
        m_udpSocket.receiveDatagram();
}

// ---- Steps ----

void Hardware::clearStep()
{
    m_stepTimer.stop();
    ++m_stepSerial;
    m_stepTimeout = nullptr;
    m_replyAccept = nullptr;
    m_replyNext = nullptr;
}

void Hardware::after(qint64 ms, std::function<void()> next)
{
    clearStep();
    m_stepTimeout = std::move(next);
    m_stepTimer.start(int(std::min<qint64>(scaledMs(ms, Wait::Fixed), INT_MAX)));
}

void Hardware::pollReply(const QHostAddress &host, qint64 ms,
    std::function<bool(const QByteArray &)> accept, std::function<void(bool)> next)
{
    clearStep();
    m_replyHost = host;
    m_replyAccept = std::move(accept);
    m_replyNext = std::move(next);
    m_stepTimeout = [this] {
        // Time is up: what is waiting now still counts.
        const quint64 serial = m_stepSerial;
        readReplies();
        if (serial != m_stepSerial)
            return; // it answered, and the next step is under way
        const auto next = std::move(m_replyNext);
        clearStep();
        next(false);
    };
    m_stepTimer.start(int(std::min<qint64>(scaledMs(ms, Wait::Reply), INT_MAX)));
    // A socket tells of new datagrams only once those waiting are read:
    // what arrived before the wait is looked at from the event loop.
    if (m_udpSocket.hasPendingDatagrams()) {
        QMetaObject::invokeMethod(
            &m_stepTimer,
            [this, serial = m_stepSerial] {
                if (serial == m_stepSerial)
                    readReplies();
            },
            Qt::QueuedConnection);
    }
}

QNetworkDatagram Hardware::takeDatagram()
{
    if (m_udpSocket.hasPendingDatagrams())
        return m_udpSocket.receiveDatagram();
    // The socket tells of datagrams once, then no more until it is read. It
    // can tell of one already read: a wait that starts with its reply
    // waiting reads it from the event loop, and the socket's notice may come
    // after. Left unread, that notice of nothing would keep the socket silent,
    // and the next reply would only be found when its wait runs out. A read
    // that finds nothing makes it tell again; one that came just then is
    // read whole and handed on.
    m_readBuffer.resize(65536);
    QHostAddress sender;
    quint16 senderPort = 0;
    const qint64 size = m_udpSocket.readDatagram(
        m_readBuffer.data(), qint64(m_readBuffer.size()), &sender, &senderPort);
    if (size < 0)
        return QNetworkDatagram();
    QNetworkDatagram datagram(QByteArray(m_readBuffer.data(), qsizetype(size)));
    datagram.setSender(sender, senderPort);
    return datagram;
}

void Hardware::readReplies()
{
    if (!m_replyNext) {
        // No step waits for a reply: the datagrams wait for one. A notice of
        // nothing is answered all the same, so the socket tells again; a
        // datagram that came just then goes, as the next request drops what
        // waits before it.
        if (!m_udpSocket.hasPendingDatagrams())
            takeDatagram();
        return;
    }
    bool accepted = false;
    // A sender that never pauses cannot keep this loop going; otherwise it
    // ends on a read of nothing, so the socket tells of the next reply.
    for (int n = 0; n < kMaxDrainedDatagrams; ++n) {
        const QNetworkDatagram datagram = takeDatagram();
        if (!datagram.isValid())
            break;
        if (sameHost(datagram.senderAddress(), m_replyHost) && m_replyAccept(datagram.data()))
            accepted = true;
    }
    if (!accepted)
        return;
    const auto next = std::move(m_replyNext);
    clearStep();
    next(true);
}

void Hardware::stepTimedOut()
{
    if (!m_stepTimeout)
        return;
    // The step may start the next one, which replaces these handlers.
    const auto step = std::move(m_stepTimeout);
    m_stepTimeout = nullptr;
    step();
}

void Hardware::endStandAlone()
{
    clearStep();
    m_upload.reset();
    m_standAloneBusy = false;
}

// ---- Erase and firmware version ----

bool Hardware::eraseData(int interface, std::function<void(bool)> done)
{
    if (m_standAloneBusy) {
        qWarning() << "Hardware::eraseData : refused, another stand-alone operation is under way";
        return false;
    }
    if (interface < 0 || interface >= m_nbInterfaces || interface >= kSlots)
        return false;
    const qint32 type = m_interfaces[interface].type;
    if (!InterfaceType::isUsb(type) && type != InterfaceType::BramelWifi)
        return false;
    m_standAloneBusy = true;

    bool sent = false;
    if (InterfaceType::isUsb(type)) {
        const quint8 zeros[kControlSize] = {};
        sent = usbControlOut(interface, type, kRequestErase, zeros, kControlSize);
    } else {
        sent = m_udpSocket.writeDatagram(kEraseDatagram,
                   QHostAddress(m_interfaces[interface].address), quint16(m_interfacePort))
            == kEraseDatagram.size();
    }
    // The interface gives no answer: it is given the time to erase.
    after(10000, [this, sent, done = std::move(done)] {
        endStandAlone();
        if (done)
            done(sent);
    });
    return true;
}

bool Hardware::getFirmwareVersion(int interface, std::function<void(quint16)> done)
{
    if (m_standAloneBusy) {
        qWarning() << "Hardware::getFirmwareVersion : refused, another stand-alone operation is "
                      "under way";
        return false;
    }
    m_standAloneBusy = true;
    requestFirmwareVersion(interface, [this, done = std::move(done)](quint16 version) {
        endStandAlone();
        if (done)
            done(version);
    });
    return true;
}

void Hardware::requestFirmwareVersion(int interface, std::function<void(quint16)> next)
{
    const bool inRange = interface >= 0 && interface < m_nbInterfaces && interface < kSlots;
    const qint32 type = inRange ? m_interfaces[interface].type : InterfaceType::Free;
    quint16 version = 0;
    switch (type) {
    case InterfaceType::Bramel:
    case InterfaceType::SolvanS:
    case InterfaceType::Rack1024:
    case InterfaceType::BramelW: {
        const HardwareInterface &slot = m_interfaces[interface];
        quint8 answer[3] = {0, 0, 0};
        if (slotUsable(interface, type) && UsbInterfaceControl
            && UsbInterfaceControl(slot.deviceNumber, slot.interfaceNumber, 0, kUsbIn,
                   kVendorRequest, kRecipientDevice, kRequestFirmware, 1, 0, answer, 3)
                == 0)
            version = quint16(answer[0] | answer[1] << 8);
        break;
    }
    case InterfaceType::BramelWifi: {
        const QHostAddress host(m_interfaces[interface].address);
        dropPendingDatagrams();
        if (m_udpSocket.writeDatagram(QByteArray("9|"), host, quint16(m_interfacePort)) < 0)
            break;
        // A later version reply among those waiting wins.
        auto answer = std::make_shared<quint16>(0);
        pollReply(
            host, 1000,
            [answer](const QByteArray &data) {
                return InterfaceReplies::readFirmwareReply(data, answer.get());
            },
            [answer, next = std::move(next)](bool) { next(*answer); });
        return;
    }
    default:
        break;
    }
    // Also an answer known at once comes from the event loop.
    after(0, [version, next = std::move(next)] { next(version); });
}

// ---- Upload ----

bool Hardware::orvane_upload_data(const StandAloneButton *buttons,
    const StandAloneFunctions *functions, quint8 interface, QString lightShowFolder,
    std::function<void(int)> done)
{
    qDebug() << "Hardware::orvane_upload_data()" << static_cast<const void *>(buttons)
             << static_cast<const void *>(functions) << interface << lightShowFolder;
    if (m_standAloneBusy) {
        qWarning() << "Hardware::orvane_upload_data : refused, another stand-alone operation is "
                      "under way";
        return false;
    }
    m_standAloneBusy = true;
    m_unsavedCopy.clear();
    // The caller's records may go once this returns.
    m_upload = std::make_unique<Upload>();
    if (buttons)
        m_upload->buttons.assign(buttons, buttons + StandAloneRecord::kButtonCount);
    if (functions)
        m_upload->functions = *functions;
    else
        std::memset(m_upload->functions.bytes, 0, sizeof(m_upload->functions.bytes));
    m_upload->interface = interface;
    m_upload->folder = lightShowFolder;
    m_upload->done = std::move(done);

    setPaused(true);
    after(200, [this] {
        requestFirmwareVersion(
            m_upload->interface, [this](quint16 version) { firmwareKnown(version); });
    });
    return true;
}

void Hardware::firmwareKnown(quint16 version)
{
    if (version != 0) {
        upload_data_New_FW();
        return;
    }
    const quint8 interface = m_upload->interface;
    const qint32 type = interface < kSlots ? m_interfaces[interface].type : 0;
    const bool tooOld = type == InterfaceType::Solvan || type == InterfaceType::Remote
        || type == InterfaceType::Rack || type == InterfaceType::Bramel
        || type == InterfaceType::SolvanS;
    endUpload(tooOld ? 3 : 1);
}

void Hardware::upload_data_New_FW()
{
    const Upload &upload = *m_upload;
    qDebug() << "Hardware::upload_data_New_FW()" << static_cast<const void *>(upload.buttons.data())
             << static_cast<const void *>(&upload.functions) << upload.interface << upload.folder;
    const int built = composeImage(upload.buttons.empty() ? nullptr : upload.buttons.data(),
        &upload.functions, upload.interface, upload.folder);
    if (built != 0) {
        endUpload(built);
        return;
    }
    // The interface could never play a scene its table does not name.
    if (!m_imageUnlisted.isEmpty()) {
        qWarning().noquote() << "Hardware::upload_data_New_FW : nothing sent, the scene of button"
                             << m_imageUnlisted.first() + 1 << "is not listed in the offset table";
        endUpload(1);
        return;
    }

    sendImage();
}

bool Hardware::transferImage(quint8 interface, const QByteArray &image,
    const QString &lightShowFolder, std::function<void(int)> done)
{
    if (m_standAloneBusy) {
        qWarning() << "Hardware::transferImage : refused, another stand-alone operation is "
                      "under way";
        return false;
    }
    if (interface >= m_nbInterfaces || interface >= kSlots || image.isEmpty()
        || image.size() > kImageBufferSize)
        return false;
    m_standAloneBusy = true;
    m_unsavedCopy.clear();
    m_upload = std::make_unique<Upload>();
    m_upload->interface = interface;
    m_upload->folder = lightShowFolder;
    m_upload->done = std::move(done);
    if (!m_image)
        m_image = std::make_unique<quint8[]>(kImageBufferSize);
    std::memcpy(m_image.get(), image.constData(), size_t(image.size()));
    m_imageSize = image.size();
    m_imageUnlisted.clear();
    setPaused(true);
    sendImage();
    return true;
}

void Hardware::sendImage()
{
    const quint8 interface = m_upload->interface;
    const HardwareInterface &slot = m_interfaces[interface];
    // Another interface that takes the slot meanwhile gets nothing.
    m_upload->type = slot.type;
    if (slot.type != InterfaceType::BramelWifi) {
        usbControlOut(interface, slot.type, kRequestErase, m_image.get(), kControlSize);
        after(7000, [this] {
            usbControlOut(
                m_upload->interface, m_upload->type, kRequestStart, m_image.get(), kControlSize);
            after(1000, [this] { sendUsbImage(); });
        });
        return;
    }
    m_udpSocket.writeDatagram(kEraseDatagram, QHostAddress(slot.address), quint16(m_interfacePort));
    after(7000, [this] {
        // Nothing that came meanwhile answers a chunk.
        dropPendingDatagrams();
        m_upload->delivered = 0;
        sendChunk(0);
    });
}

void Hardware::sendUsbImage()
{
    const quint8 interface = m_upload->interface;
    const HardwareInterface &slot = m_interfaces[interface];
    int sent = -1;
    if (slotUsable(interface, m_upload->type) && UsbInterfaceSend)
        sent = UsbInterfaceSend(
            slot.deviceNumber, slot.interfaceNumber, slot.outPipe, m_image.get(), int(m_imageSize));
    const int result = sent == m_imageSize ? 0 : 1;
    after(4000, [this, result] { imageSent(result); });
}

void Hardware::sendChunk(int number)
{
    const HardwareInterface &slot = m_interfaces[m_upload->interface];
    const QHostAddress host(slot.address);
    const qint64 offset = qint64(number) * kChunkSize;
    const qint64 length = std::min<qint64>(kChunkSize, m_imageSize - offset);
    const bool last = m_imageSize - offset <= kChunkSize;
    const QByteArray header = QByteArray(last ? "12|" : "11|") + QByteArray::number(number) + '|';
    QByteArray datagram = header;
    datagram.append(reinterpret_cast<const char *>(m_image.get() + offset), qsizetype(length));
    const qint64 written = m_udpSocket.writeDatagram(datagram, host, quint16(m_interfacePort));
    if (written > header.size())
        m_upload->delivered += written - header.size();
    // Any datagram from the interface acknowledges the chunk; a chunk left
    // unanswered, the last one too, ends the upload as not all sent.
    pollReply(
        host, 500, [](const QByteArray &) { return true; },
        [this, number, last](bool acknowledged) {
            if (!acknowledged) {
                qWarning().noquote()
                    << "Hardware::upload_data_New_FW : chunk" << number << "was not acknowledged";
                imageSent(1);
            } else if (last) {
                imageSent(m_upload->delivered == m_imageSize ? 0 : 1);
            } else {
                sendChunk(number + 1);
            }
        });
}

void Hardware::imageSent(int result)
{
    const QString copy = copyFilePath(m_upload->folder, m_upload->interface);
    // A copy that cannot be written whole leaves the previous one as it was.
    if (!SafeFile::save(copy,
            QByteArray::fromRawData(reinterpret_cast<const char *>(m_image.get()), m_imageSize))) {
        qWarning().noquote() << "Hardware::upload_data_New_FW : cannot write" << copy;
        m_unsavedCopy = copy;
    }
    endUpload(result);
}

void Hardware::endUpload(int result)
{
    after(200, [this, result] {
        setPaused(false);
        const auto done = std::move(m_upload->done);
        endStandAlone();
        if (done)
            done(result);
    });
}

int Hardware::buildImage(const StandAloneButton *buttons, const StandAloneFunctions *functions,
    quint8 interface, const QString &lightShowFolder)
{
    if (m_standAloneBusy) {
        qWarning() << "Hardware::buildImage : refused, another stand-alone operation is under way";
        return 1;
    }
    return composeImage(buttons, functions, interface, lightShowFolder);
}

StandAloneSceneReach Hardware::sceneReach(
    const StandAloneButton *buttons, quint8 interface, const QString &lightShowFolder) const
{
    ImageParameters parameters;
    if (!buttons || interface >= m_nbInterfaces || interface >= kSlots
        || !imageParameters(m_interfaces[interface], parameters))
        return StandAloneSceneReach();
    QList<int> stored;
    for (int k = 0; k < parameters.buttons && k < StandAloneRecord::kButtonCount; ++k) {
        if (buttons[k].zone() != 0 && storesScene(sceneFilePath(lightShowFolder, interface, k)))
            stored << k;
    }
    return StandAloneSceneReach::of(stored);
}

int Hardware::composeImage(const StandAloneButton *buttons, const StandAloneFunctions *functions,
    quint8 interface, const QString &lightShowFolder)
{
    m_imageSize = 0;
    m_imageUnlisted.clear();
    if (!buttons || interface >= m_nbInterfaces || interface >= kSlots)
        return 1;
    const HardwareInterface &slot = m_interfaces[interface];
    ImageParameters parameters;
    if (!imageParameters(slot, parameters) || (parameters.layout == 2 && !functions))
        return 1;
    const int u1 = m_universeMap[interface].first;
    const int u2 = m_universeMap[interface].second;

    if (!m_image)
        m_image = std::make_unique<quint8[]>(kImageBufferSize);
    // Unset bytes stay 0, so an image depends on its inputs alone.
    std::memset(m_image.get(), 0, kImageBufferSize);
    ImageWriter w(m_image.get(), parameters.capacity);
    w.seek(kImageHeaderSize);
    if (parameters.layout == 2 && !writeFunctionsBlock(w, *functions, u1, u2))
        return 2;

    quint32 offsets[StandAloneRecord::kButtonCount] = {};
    QList<int> stored;
    std::vector<quint8> base(kBaseBufferSize);
    for (int k = 0; k < parameters.buttons && k < StandAloneRecord::kButtonCount; ++k) {
        const StandAloneButton &button = buttons[k];
        if (button.zone() == 0)
            continue;
        SceneFileHeader header;
        QList<SceneStep> steps;
        std::fill(base.begin(), base.end(), 0);
        if (!readBinaryScene(
                sceneFilePath(lightShowFolder, interface, k), header, steps, base.data()))
            continue;
        offsets[k] = quint32(w.position() - 4);
        stored << k;
        if (!writeSceneBlock(w, button, parameters.layout, base.data(), steps, u1, u2)) {
            qWarning().noquote() << "Hardware::upload_data_New_FW : the image is larger than the"
                                 << parameters.capacity << "bytes of interface" << interface + 1;
            return 2;
        }
    }

    const qint64 end = w.position();
    const int count = int(stored.size());
    w.seek(0);
    w.put32(quint32(end - 4));
    w.put32(quint32(parameters.layout));
    w.put32(quint32(count));
    for (int k = 0; k < count; ++k)
        w.put32(offsets[k]);
    w.putZeros(8);
    // The table holds the first N entries by button: a stored scene of a
    // later button cannot be found through it.
    m_imageUnlisted = StandAloneSceneReach::of(stored).unlisted;
    for (const int k : std::as_const(m_imageUnlisted))
        qWarning().noquote() << "Hardware::upload_data_New_FW : the scene of button" << k + 1
                             << "is stored but not listed in the offset table";
    m_imageSize = end;
    return 0;
}

QByteArray Hardware::image() const
{
    if (!m_image || m_imageSize <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(m_image.get()), qsizetype(m_imageSize));
}

bool Hardware::readBinaryScene(
    const QString &path, SceneFileHeader &header, QList<SceneStep> &steps, quint8 *base)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // A step is 15 kB: keep the one being read off the stack.
    std::vector<SceneStep> scratch(1);
    SceneStep &blank = scratch.front();
    blank.clear();
    const auto endWithAStep = [&steps, &blank] {
        if (steps.isEmpty())
            steps.append(blank);
    };

    steps.clear();
    if (!readSceneHeader(file, header)) {
        endWithAStep();
        return false;
    }

    std::vector<quint8> local(kBaseBufferSize, 0);
    bool atEnd = false;
    SceneUniverseBlock block;
    for (int u = 0; u < header.universeCount(); ++u) {
        if (file.read(reinterpret_cast<char *>(block.bytes), sizeof(block.bytes))
            != qint64(sizeof(block.bytes))) {
            atEnd = true; // a short read ends the file
            break;
        }
        if (u >= kMaxUniverses)
            continue;
        std::memcpy(local.data() + kSetFlags + u * kUniverseSize,
            block.bytes + SceneFile::kSetFlagsOffset, kUniverseSize);
        std::memcpy(local.data() + kFineFlags + u * kUniverseSize,
            block.bytes + SceneFile::kFineFlagsOffset, kUniverseSize);
        std::memcpy(local.data() + kPartnerLinks + 2 * u * kUniverseSize,
            block.bytes + SceneFile::kPartnersOffset, 2 * kUniverseSize);
    }

    // A record of a higher universe than the one before belongs to the same
    // step; any other starts a new one. A universe missing from a step
    // keeps the levels at 0, as the writer left them out for being all 0.
    SceneStepRecord record;
    int previous = 9;
    while (!atEnd
        && file.read(reinterpret_cast<char *>(record.bytes), sizeof(record.bytes))
            == qint64(sizeof(record.bytes))) {
        const int u = record.universe();
        if (u >= kMaxUniverses)
            continue;
        if (steps.isEmpty() || u <= previous) {
            if (steps.size() >= SceneFile::kMaxSteps)
                break; // the image counts steps in 16 bits
            SceneStep &step = blank;
            step.clear();
            step.length = record.length();
            std::memcpy(
                step.name, record.bytes + SceneFile::kStepNameOffset, SceneStep::kNameSize - 1);
            steps.append(step);
        }
        previous = u;
        SceneStep &current = steps.last();
        std::memcpy(current.levels.data() + u * kUniverseSize,
            record.bytes + SceneFile::kLevelsOffset, kUniverseSize);
        std::memcpy(current.fades.data() + u * kUniverseSize,
            record.bytes + SceneFile::kFadesOffset, kUniverseSize);
    }

    std::memcpy(base, local.data(), kBaseBufferSize);
    blank.clear();
    endWithAStep();
    return true;
}
