#pragma once

#include "HardwareInterface.h"
#include "InterfaceType.h"
#include "StandAloneRecords.h"

#include <QHostAddress>
#include <QLibrary>
#include <QNetworkDatagram>
#include <QString>
#include <QThreadStorage>
#include <QTimer>
#include <QUdpSocket>
#include <QtGlobal>

#include <QList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class HardwareContext;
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
    // Each runs on the GUI thread as a chain of steps from its event loop,
    // so the window keeps drawing through their waits. One at a time, since
    // they share the image buffer, the pause flag and the socket: a start
    // while another runs is refused (false, and `done` is never called).
    // `done` gets the outcome from the event loop, never before the start
    // returns; close() ends the one under way without calling it.
    static constexpr int kImageBufferSize = 1024000;
    static constexpr int kChunkSize = 1400;
    static constexpr int kBaseBufferSize = 20480;
    // Datagrams read in one go while waiting for a reply: more than a
    // socket's receive buffer holds, so a sender that never pauses cannot
    // hold a wait past its time.
    static constexpr int kMaxDrainedDatagrams = 4096;

    // Erases the interface's memory; `done` gets whether the erase went out,
    // once the interface has had its time. False for a slot or type that has
    // no erase.
    bool eraseData(int interface, std::function<void(bool sent)> done);
    // Asks the interface's firmware version; `done` gets 0 when it gives none.
    bool getFirmwareVersion(int interface, std::function<void(quint16 version)> done);
    // Builds the interface's memory image from the records (copied here) and
    // the buttons' scene files and transfers it, with the DMX output paused;
    // `done` gets 0 uploaded, 1 not all sent, 2 not enough memory, 3
    // firmware too old.
    bool orvane_upload_data(const StandAloneButton *buttons, const StandAloneFunctions *functions,
        quint8 interface, QString lightShowFolder, std::function<void(int result)> done);
    bool standAloneBusy() const { return m_standAloneBusy; }
    // The copy of the last upload's image that could not be saved in the
    // light show ("standalone/standalonedata_universe<N>.bin"); empty when it
    // was saved, or before any upload ended.
    QString unsavedCopy() const { return m_unsavedCopy; }
    // The transfer of an upload for an image given whole: the erase, the
    // image in chunks or in one USB send, the copy in the light show; `done`
    // gets 0 when all of it was sent, 1 when not.
    bool transferImage(quint8 interface, const QByteArray &image, const QString &lightShowFolder,
        std::function<void(int result)> done);
    // Builds the image alone: 0 built, 2 past the interface's capacity, 1
    // for a slot that takes no image, missing records or an operation under
    // way.
    int buildImage(const StandAloneButton *buttons, const StandAloneFunctions *functions,
        quint8 interface, const QString &lightShowFolder);
    // The image last built, length field included; empty after a failed build.
    QByteArray image() const;
    // Which buttons would store a scene in the interface's image, and which
    // of those its offset table could not name.
    StandAloneSceneReach sceneReach(
        const StandAloneButton *buttons, quint8 interface, const QString &lightShowFolder) const;
    // Reads a scene file: its header, its steps in file order and the base
    // buffer (5120 set flags, 5120 fine flags, 5120 partner links of two
    // bytes, low byte first); true when the file was read.
    static bool readBinaryScene(
        const QString &path, SceneFileHeader &header, QList<SceneStep> &steps, quint8 *base);
    // Every wait of the stand-alone work takes its length in ms through this
    // function: the identity in the program, shorter in tests. A fixed wait
    // lasts its whole length; a wait for a reply ends as soon as the reply
    // it waits for arrives.
    enum class Wait { Fixed, Reply };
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
    // Whether the slot still holds the interface of that type, ready for transfers.
    bool slotUsable(int interface, qint32 type) const;
    bool usbControlOut(int interface, qint32 type, int request, const quint8 *data, int length);
    void dropPendingDatagrams();
    // The steps of an operation: `next` runs once the time has passed, or
    // once the host sent a datagram that `accept` takes (true) or the time
    // has passed without one (false). What waits behind an accepted reply is
    // read too, so it cannot be taken for the answer to the next request.
    void after(qint64 ms, std::function<void()> next);
    void pollReply(const QHostAddress &host, qint64 ms,
        std::function<bool(const QByteArray &)> accept, std::function<void(bool)> next);
    void readReplies();
    // The next datagram waiting, or an invalid one when none waits; see the
    // definition for why the socket is read even then.
    QNetworkDatagram takeDatagram();
    void stepTimedOut();
    void clearStep();
    void requestFirmwareVersion(int interface, std::function<void(quint16)> next);
    // The upload's steps, on the records of m_upload.
    void firmwareKnown(quint16 version);
    void upload_data_New_FW();
    void sendImage();
    void sendUsbImage();
    void sendChunk(int number);
    void imageSent(int result);
    void endUpload(int result);
    void endStandAlone();
    int composeImage(const StandAloneButton *buttons, const StandAloneFunctions *functions,
        quint8 interface, const QString &lightShowFolder);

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
    // Room for the largest datagram, for takeDatagram's read of nothing.
    std::vector<char> m_readBuffer;
    // The memory image, allocated on the first build and reused after.
    std::unique_ptr<quint8[]> m_image;
    qint64 m_imageSize = 0;
    // The buttons whose scene the last image holds but its table cannot name.
    QList<int> m_imageUnlisted;
    bool m_standAloneBusy = false;
    QString m_unsavedCopy;

    // The step under way: its timer, and while it waits for a reply, what
    // it waits for. The serial tells a step's late calls from the next one's.
    QTimer m_stepTimer;
    quint64 m_stepSerial = 0;
    std::function<void()> m_stepTimeout;
    QHostAddress m_replyHost;
    std::function<bool(const QByteArray &)> m_replyAccept;
    std::function<void(bool)> m_replyNext;

    // The upload under way.
    struct Upload
    {
        std::vector<StandAloneButton> buttons;
        StandAloneFunctions functions;
        quint8 interface = 0;
        qint32 type = 0; // the slot's type when the transfer began
        QString folder;
        std::function<void(int)> done;
        qint64 delivered = 0; // image bytes written to the network, headers aside
    };
    std::unique_ptr<Upload> m_upload;

    static Hardware *s_instance;
};
