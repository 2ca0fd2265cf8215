#pragma once

#include "HardwareInterface.h"
#include "InterfaceType.h"

#include <QLibrary>
#include <QString>
#include <QThreadStorage>
#include <QUdpSocket>
#include <QtGlobal>

#include <atomic>
#include <functional>

class App;
struct StandAloneButton;
struct StandAloneFunctions;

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

    explicit Hardware(App *app);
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
    // True when the erase ran; false for a slot or type that has none and
    // for one refused while another upload or erase is under way.
    bool eraseData(int interface);
    int orvane_upload_data(StandAloneButton *buttons, StandAloneFunctions *functions,
        quint8 interface, QString lightShowFolder);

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
    // The clock of the gap between sends, in ms since the epoch.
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

    App *m_app;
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

    static Hardware *s_instance;
};
