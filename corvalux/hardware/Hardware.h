#pragma once

#include "HardwareInterface.h"
#include "InterfaceType.h"

#include <QLibrary>
#include <QString>
#include <QThreadStorage>
#include <QUdpSocket>
#include <QtGlobal>

#include <QList>

#include <atomic>
#include <functional>
#include <memory>

class HardwareContext;
struct StandAloneButton;
struct StandAloneFunctions;
struct SceneFileHeader;
struct SceneStep;

// The records orvane_usb hands to its callbacks; the driver reads no field of
// them and only passes them back within the callback.
struct UsbDeviceInfo;
struct UsbInterfaceInfo;

// Internal driver of the maker's USB and network DMX interfaces: up to ten
// interface slots, found through orvane_usb's arrival reports and by probing
// the network addresses of "param.ini", each driving one or two universes.
class Hardware
{
public:
    static constexpr int kSlots = 10;
    static constexpr int kUniverses = 10;
    static constexpr int kChannels = 512;
    static constexpr int kDefaultInterfacePort = 7349;
    // Closer sends than this are dropped, so two frames never follow too closely.
    static constexpr qint64 kMinSendGapMs = 6;

    explicit Hardware(HardwareContext *app);
    ~Hardware();

    Hardware(const Hardware &) = delete;
    Hardware &operator=(const Hardware &) = delete;

    // Loads orvane_usb from the current folder: 1 when loaded, -2 when not.
    int loadLibrary();
    // Finds the interfaces, then fixes the universe map. GUI thread.
    void init();
    QString getSoftwareName();
    QString getInterfacesNames() const;
    // Hands the 10 × 512 output channels to every slot. Sender thread.
    void sendDmx(const quint8 *frame);
    void close();

    // ---- Stand-alone memory: erase, firmware version, memory image ----
    // They run on the GUI thread and wait for seconds while processing
    // events; one at a time, since they share the image buffer, the pause
    // flag and the socket.
    static constexpr int kImageBufferSize = 1024000;
    static constexpr int kChunkSize = 1400;
    static constexpr int kBaseBufferSize = 20480;
    // Datagrams read in one go while waiting for a reply: more than a
    // socket's receive buffer holds, so a sender that never pauses cannot
    // hold a wait past its time.
    static constexpr int kMaxDrainedDatagrams = 4096;

    // True when the erase ran; false for a slot or type that has none and
    // for one refused while another upload or erase is under way.
    bool eraseData(int interface);
    // The interface's firmware version; 0 when it gives none.
    quint16 getFirmwareVersion(int interface);
    // Builds the interface's memory image from the records and the buttons'
    // scene files and transfers it, with the DMX output paused: 0 uploaded,
    // 1 not all sent, 2 not enough memory, 3 firmware too old.
    int orvane_upload_data(StandAloneButton *buttons, StandAloneFunctions *functions,
        quint8 interface, QString lightShowFolder);
    // Builds, sends and copies the image: 0, 1 or 2.
    int upload_data_New_FW(StandAloneButton *buttons, StandAloneFunctions *functions,
        quint8 interface, QString lightShowFolder);
    // Builds the image alone: 0 built, 2 past the interface's capacity, 1
    // for a slot that takes no image or missing records.
    int buildImage(const StandAloneButton *buttons, const StandAloneFunctions *functions,
        quint8 interface, const QString &lightShowFolder);
    // The image last built, length field included; empty after a failed build.
    QByteArray image() const;
    // Reads a scene file: its header, its steps in file order and the base
    // buffer (5120 set flags, 5120 fine flags, 5120 partner links of two
    // bytes, low byte first); true when the file was read.
    static bool readBinaryScene(
        const QString &path, SceneFileHeader &header, QList<SceneStep> &steps, quint8 *base);
    // Every wait and poll of the stand-alone work takes its length in ms
    // through this function: the identity in the program, shorter in tests.
    // A wait processes events for its whole length; a poll of the socket
    // ends as soon as the reply it waits for arrives.
    enum class Wait { Events, Poll };
    void setTimeScale(std::function<qint64(qint64 ms, Wait kind)> scale)
    {
        m_timeScale = std::move(scale);
    }

    // Rewrite one universe of the output copy in the form the interfaces take.
    void scrambleFrame(int universe);
    void scrambleFrame2(int universe);

    // Callbacks given to orvane_usb; it calls them on the GUI thread.
    static void callback_DeviceAdded(const UsbDeviceInfo *info);
    static void callback_DeviceRemoved(int device, const UsbDeviceInfo *info);
    static void callback_InterfaceEnum(int device, const UsbInterfaceInfo *info);

    // Set for a whole stand-alone upload: the sender then stays away.
    void setPaused(bool paused) { m_pause = paused; }
    bool isPaused() const { return m_pause; }

    int slotCount() const { return m_nbInterfaces; }
    const HardwareInterface &interfaceSlot(int slot) const { return m_interfaces[slot]; }
    UniverseMapEntry universeMap(int slot) const { return m_universeMap[slot]; }
    int interfacePort() const { return m_interfacePort; }
    quint8 brandCode() const { return m_brandCode; }
    qint64 lastSendTime() const { return m_lastSendTime; }

    // Where "param.ini" is read from when it is not App's (tests, tools).
    void setParamIniPath(const QString &path) { m_paramIniPath = path; }
    // The clock of the gap between sends, in ms; the monotonic clock unless
    // a test sets its own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    using UsbInitFn = int (*)();
    using UsbCloseFn = void (*)();
    using UsbSetMatchingVIDFn = void (*)(int);
    using UsbSearchDevicesFn = void (*)(void (*)(const UsbDeviceInfo *));
    using UsbStartDeviceAddedNotificationsFn = int (*)(void (*)(const UsbDeviceInfo *));
    using UsbStopDeviceAddedNotificationsFn = void (*)();
    using UsbStartDeviceRemovedNotificationsFn = int (*)(void (*)(int, const UsbDeviceInfo *));
    using UsbStopDeviceRemovedNotificationsFn = void (*)();
    using UsbDeviceHandleVIDFn = int (*)(const UsbDeviceInfo *);
    using UsbDeviceHandlePIDFn = int (*)(const UsbDeviceInfo *);
    using UsbDeviceHandleReleaseNumberFn = int (*)(const UsbDeviceInfo *);
    using UsbDeviceHandleBcdDeviceFn = int (*)(const UsbDeviceInfo *);
    using UsbDeviceGetNameFn = int (*)(int, char *, int);
    using UsbDeviceGetVendorFn = int (*)(int, char *, int);
    using UsbDeviceGetManufacturerIndexFn = int (*)(int);
    using UsbDeviceIDFn = int (*)();
    using UsbDeviceOpenFn = int (*)(int, const UsbDeviceInfo *);
    using UsbDeviceCloseFn = void (*)(int);
    using UsbDeviceEnumInterfacesFn = void (*)(int, void (*)(int, const UsbInterfaceInfo *));
    using UsbInterfaceOpenFn = int (*)(int, int, const UsbInterfaceInfo *);
    using UsbInterfaceCloseFn = void (*)(int, int);
    using UsbInterfaceGetEndPointCountFn = int (*)(int, int);
    using UsbInterfaceGetEndPointDirectionFn = int (*)(int, int, int);
    using UsbInterfaceControlFn = int (*)(int, int, int, int, int, int, int, int, int, void *, int);
    using UsbInterfaceSendFn = int (*)(int, int, int, const void *, int);
    using UsbInterfaceReceiveFn = int (*)(int, int, int, void *, int);

    bool resolveLibrary();
    void clearEntryPoints();
    void openDevice(const UsbDeviceInfo *info);
    bool probeInterface(const QString &address);
    void closeInterfaces();
    QString paramIniPath() const;
    void buildUniverseMap();
    quint8 *universe(int u) { return m_output + u * kChannels; }
    int usbSend(const HardwareInterface &slot, int u);
    QUdpSocket *senderSocket();

    // Stand-alone memory helpers.
    qint64 scaledMs(qint64 ms, Wait kind) const;
    void processEventsFor(qint64 ms);
    // Whether the slot still holds the interface of that type, ready for transfers.
    bool slotUsable(int interface, qint32 type) const;
    bool usbControlOut(int interface, qint32 type, int request, const quint8 *data, int length);
    void dropPendingDatagrams();
    // Reads what arrives from the host until something does or the time is up.
    bool pollReply(
        const QHostAddress &host, qint64 ms, const std::function<bool(const QByteArray &)> &accept);
    // Builds, sends and copies the image; the caller holds the stand-alone work.
    int uploadImage(StandAloneButton *buttons, StandAloneFunctions *functions, quint8 interface,
        const QString &lightShowFolder);
    int transferImage(quint8 interface, const QString &lightShowFolder);

    HardwareContext *m_context;
    quint8 m_brandCode = 0;
    QString m_softwareName;
    qint64 m_lastSendTime = 0;
    qint8 m_nbUniverses = 0;
    std::atomic<bool> m_pause {false};
    int m_interfacePort = 0;
    quint8 m_nbInterfaces = 0;
    // The GUI thread's socket: probes, and later erase, firmware and upload.
    QUdpSocket m_udpSocket;
    quint8 m_output[kUniverses * kChannels] = {};
    UniverseMapEntry m_universeMap[kSlots];
    HardwareInterface m_interfaces[kSlots];
    QLibrary m_usbLibrary;

    UsbInitFn UsbInit = nullptr;
    UsbCloseFn UsbClose = nullptr;
    UsbSetMatchingVIDFn UsbSetMatchingVID = nullptr;
    UsbSearchDevicesFn UsbSearchDevices = nullptr;
    UsbStartDeviceAddedNotificationsFn UsbStartDeviceAddedNotifications = nullptr;
    UsbStopDeviceAddedNotificationsFn UsbStopDeviceAddedNotifications = nullptr;
    UsbStartDeviceRemovedNotificationsFn UsbStartDeviceRemovedNotifications = nullptr;
    UsbStopDeviceRemovedNotificationsFn UsbStopDeviceRemovedNotifications = nullptr;
    UsbDeviceHandleVIDFn UsbDeviceHandleVID = nullptr;
    UsbDeviceHandlePIDFn UsbDeviceHandlePID = nullptr;
    UsbDeviceHandleReleaseNumberFn UsbDeviceHandleReleaseNumber = nullptr;
    UsbDeviceHandleBcdDeviceFn UsbDeviceHandleBcdDevice = nullptr;
    UsbDeviceGetNameFn UsbDeviceGetName = nullptr;
    UsbDeviceGetVendorFn UsbDeviceGetVendor = nullptr;
    UsbDeviceGetManufacturerIndexFn UsbDeviceGetManufacturerIndex = nullptr;
    UsbDeviceIDFn UsbDeviceID = nullptr;
    UsbDeviceOpenFn UsbDeviceOpen = nullptr;
    UsbDeviceCloseFn UsbDeviceClose = nullptr;
    UsbDeviceEnumInterfacesFn UsbDeviceEnumInterfaces = nullptr;
    UsbInterfaceOpenFn UsbInterfaceOpen = nullptr;
    UsbInterfaceCloseFn UsbInterfaceClose = nullptr;
    UsbInterfaceGetEndPointCountFn UsbInterfaceGetEndPointCount = nullptr;
    UsbInterfaceGetEndPointDirectionFn UsbInterfaceGetEndPointDirection = nullptr;
    UsbInterfaceControlFn UsbInterfaceControl = nullptr;
    UsbInterfaceSendFn UsbInterfaceSend = nullptr;
    UsbInterfaceReceiveFn UsbInterfaceReceive = nullptr;

    // Receives what the USB interfaces send back; nothing reads it.
    quint8 m_input[kChannels] = {};
    // Each sending thread writes network frames from a socket of its own,
    // created on first use and kept until that thread ends.
    QThreadStorage<QUdpSocket *> m_senderSockets;
    QString m_paramIniPath;
    std::function<qint64()> m_clock;
    std::function<qint64(qint64, Wait)> m_timeScale;
    // The memory image, allocated on the first build and reused after.
    std::unique_ptr<quint8[]> m_image;
    qint64 m_imageSize = 0;
    bool m_standAloneBusy = false;

    static Hardware *s_instance;
};
