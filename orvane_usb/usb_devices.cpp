// Library state, the device and interface tables, the device calls and the
// transfers.
#include "usb_library.h"
#include "usb_paths.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

// The public header promises that the first eight bytes of a device record hold the vendor id,
// product id, bcdDevice (16 bits each) and iManufacturer. These checks stop the build if
// UsbDeviceInfo's fields move away from offsets 0, 2, 4 and 6, or if the library's path field no
// longer starts at byte 8.
static_assert(offsetof(UsbDeviceInfo, bcdDevice) == 4, "record layout");
static_assert(offsetof(UsbDeviceInfo, iManufacturer) == 6, "record layout");
static_assert(offsetof(UsbDeviceInfo, path) == 8, "record layout");
// UsbInterfaceInfo must stay two bytes: alternateSetting, then endpointCount.
static_assert(sizeof(UsbInterfaceInfo) == 2, "record layout");

namespace orvane_usb {

namespace {

// Each thread keeps its own error text. A failed transfer on one thread therefore cannot change
// the message another thread prints for its own failure.
thread_local std::string t_lastError;

// This mutex guards only the g_backend pointer. Callers use the backend after the lock is
// released, through the shared_ptr copy that backend() returns.
std::mutex g_backendMutex;
// The pointer object is allocated and never deleted. It therefore stays valid while g_teardown's
// destructor resets it during static destruction.
std::shared_ptr<Backend> &g_backend = *new std::shared_ptr<Backend>;

// Prints nothing unless UsbSetDebug stored a nonzero flag. Each message is flushed at once.
void vdiag(FILE *stream, const char *format, va_list args)
{
    if (!state().debug.load(std::memory_order_relaxed))
        return;
    std::vfprintf(stream, format, args);
    std::fflush(stream);
}

// Gives null when the number is not open, and also when another thread holds the table lock
// exclusively, because the lock is only tried. A busy table thus looks the same as "not found".
// The returned shared_ptr keeps the entry and its handle alive after the lock is dropped, even if
// the device is closed meanwhile.
std::shared_ptr<DeviceEntry> findDevice(int device)
{
    LibraryState &s = state();
    std::shared_lock<std::shared_mutex> lock(s.tableLock, std::try_to_lock);
    if (!lock.owns_lock())
        return {};
    const auto it = s.devices.find(device);
    return it == s.devices.end() ? nullptr : it->second;
}

// The interface record is copied out and the device entry is shared, so the caller can use both
// without the lock. Returns false for a busy table, an unknown device or an unknown interface.
bool findInterface(
    int device, int interface, std::shared_ptr<DeviceEntry> &entry, InterfaceEntry &found)
{
    LibraryState &s = state();
    std::shared_lock<std::shared_mutex> lock(s.tableLock, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    const auto it = s.devices.find(device);
    if (it == s.devices.end())
        return false;
    const auto itf = it->second->interfaces.find(interface);
    if (itf == it->second->interfaces.end())
        return false;
    entry = it->second;
    found = itf->second;
    return true;
}

std::shared_ptr<DeviceEntry> findDeviceOrSay(int device)
{
    auto entry = findDevice(device);
    if (!entry)
        diagOut("Device #%d not found\n", device);
    return entry;
}

bool findInterfaceOrSay(
    int device, int interface, std::shared_ptr<DeviceEntry> &entry, InterfaceEntry &found)
{
    if (findInterface(device, interface, entry, found))
        return true;
    diagOut("Interface #%d not found for device #%d\n", interface, device);
    return false;
}

// Looks a device up and reads one of its fields.
template <typename Getter> int deviceField(int device, Getter getter)
{
    // The getter runs without the table lock, on the entry kept alive by the shared pointer. An
    // unknown device or a busy table gives -2.
    const auto entry = findDeviceOrSay(device);
    return entry ? getter(*entry) : -2;
}

// Client pipes count from 1, backend pipe indexes from 0. Pipe 1 asks for index 0 of the
// interface's alternate setting. The mask wraps: pipe 257 also asks for index 0, and pipe 0 asks
// for index 255.
bool queryPipe(const DeviceEntry &entry, const InterfaceEntry &interface, int pipe, uint8_t &pipeId)
{
    return entry.handle->queryPipe(
        interface.alternateSetting, static_cast<uint8_t>((pipe - 1) & 0xFF), pipeId);
}

} // namespace

void setLastError(const std::string &text)
{
    t_lastError = text;
}
// Returns a copy of the calling thread's text; it is empty if no failure has been recorded on this
// thread.
std::string lastErrorText()
{
    return t_lastError;
}

// Created on the first call; C++ static-local rules make that creation happen once even when
// several threads call at the same time.
LibraryState &state()
{
    // Never destroyed: the teardown at unload below still needs it.
    static LibraryState *instance = new LibraryState;
    return *instance;
}

// Creates the libusb backend on first use, unless setBackend has already installed one. After
// setBackend(nullptr), the next call creates a fresh one.
std::shared_ptr<Backend> backend()
{
    std::lock_guard<std::mutex> lock(g_backendMutex);
    if (!g_backend)
        g_backend = makeLibusbBackend();
    return g_backend;
}

// Callers still holding a copy from backend() keep using the old backend. It is destroyed when its
// last copy goes.
void setBackend(std::shared_ptr<Backend> replacement)
{
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_backend = std::move(replacement);
}

// Both diagOut and diagErr are gated by the debug flag: diagOut writes failure messages to stdout,
// diagErr writes progress messages to stderr.
void diagOut(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vdiag(stdout, format, args);
    va_end(args);
}

void diagErr(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vdiag(stderr, format, args);
    va_end(args);
}

// Copies the text and its terminating NUL, so size must be at least length + 1. A 10-character
// description needs size 11; with size 10 the buffer is left untouched and -100 is returned. The
// other results are -1 for a null buffer or size <= 0, -2 when the backend finds no such device,
// and -100 when the property is missing.
int getDeviceRegistryProperty(
    const std::string &path, DeviceProperty property, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return -1;
    std::string value;
    const int result = backend()->readProperty(path, property, value);
    if (result == -2) {
        diagOut("getDeviceRegistryProperty(): SetupDiOpenDeviceInterface failed: %s\n",
            lastErrorText().c_str());
        return -2;
    }
    // A text that does not fit gets its own error text, so the shared failure message below
    // reports the real cause.
    if (result == 0 && value.size() + 1 > static_cast<size_t>(size)) {
        setLastError("The data area passed to a system call is too small.\n");
    } else if (result == 0) {
        std::memcpy(buffer, value.c_str(), value.size() + 1);
        return 0;
    }
    diagOut("getDeviceRegistryProperty(): getDeviceRegistryProperty failed: %s\n",
        lastErrorText().c_str());
    return -100;
}

// The whole table is swapped out under the exclusive lock, so every later lookup fails. An entry
// that a transfer still holds keeps its handle until that transfer returns.
void closeAllDevices()
{
    LibraryState &s = state();
    std::map<int, std::shared_ptr<DeviceEntry>> released;
    {
        std::unique_lock<std::shared_mutex> lock(s.tableLock);
        for (auto &item : s.devices)
            item.second->interfaces.clear();
        released.swap(s.devices);
        // Handles are closed here, in ascending device number, unless a
        // transfer on another thread still holds its entry.
        for (auto &item : released)
            item.second.reset();
    }
}

namespace {

// When the library is unloaded (or the process ends) with notifications or
// devices still open, they are released here, and the system layer with them,
// before the library's code goes away.
struct Teardown
{
    // Stops both kinds of notification, closes every device, then drops the backend. Exceptions
    // are swallowed, since a destructor that throws during unload would end the process.
    ~Teardown()
    {
        try {
            stopAddedNotifications();
            stopRemovedNotifications();
            closeAllDevices();
            setBackend(nullptr);
        } catch (...) {
        }
    }
} g_teardown;

} // namespace

} // namespace orvane_usb

using namespace orvane_usb;

// ---------------------------------------------------------------- set-up

extern "C" {

// Nothing needs setting up, because the backend is created on first use.
int UsbInit(void)
{
    return 0;
}

// Runs the same steps as the unload teardown but keeps the backend, so the library stays usable
// afterwards. Exceptions are swallowed because they cannot cross the C interface.
void UsbClose(void)
{
    try {
        stopAddedNotifications();
        stopRemovedNotifications();
        closeAllDevices();
    } catch (...) {
    }
}

// Any nonzero flag turns diagnostics on.
void UsbSetDebug(unsigned char flag)
{
    state().debug = flag != 0;
}
void UsbSetMatchingVID(int vid)
{
    state().vidFilter = vid;
}
void UsbSetMatchingPID(int pid)
{
    state().pidFilter = pid;
}
// Both remove calls store 0 in the filter field that the matching set call writes.
void UsbRemoveMatchingVID(void)
{
    state().vidFilter = 0;
}
void UsbRemoveMatchingPID(void)
{
    state().pidFilter = 0;
}

// ------------------------------------------------------- device records

int UsbDeviceHandleVID(const UsbDeviceInfo *device)
{
    // A null record gives -1. Otherwise the field is read straight from the record, without
    // touching the device table.
    return device ? device->vendorId : -1;
}
int UsbDeviceHandlePID(const UsbDeviceInfo *device)
{
    return device ? device->productId : -1;
}
// Release number and bcdDevice read the same field, so both calls return the same value.
int UsbDeviceHandleReleaseNumber(const UsbDeviceInfo *device)
{
    return device ? device->bcdDevice : -1;
}
int UsbDeviceHandleBcdDevice(const UsbDeviceInfo *device)
{
    return device ? device->bcdDevice : -1;
}
int UsbDeviceHandleManufacturerIndex(const UsbDeviceInfo *device)
{
    return device ? device->iManufacturer : -1;
}

// The name is the backend's Description property, read by path on every call.
int UsbDeviceHandleName(const UsbDeviceInfo *device, char *buffer, int size)
{
    if (!device)
        return -1;
    try {
        return getDeviceRegistryProperty(device->path, DeviceProperty::Description, buffer, size);
    } catch (...) {
        return -100;
    }
}

int UsbDeviceHandleVendor(const UsbDeviceInfo *device, char *buffer, int size)
{
    if (!device)
        return -1;
    try {
        return getDeviceRegistryProperty(device->path, DeviceProperty::Manufacturer, buffer, size);
    } catch (...) {
        return -100;
    }
}

// ---------------------------------------------------------------- devices

int UsbDeviceID(void)
{
    // Unlike findDevice, this waits for the shared lock. That is why the header forbids calling it
    // from the removed callback, which runs with the lock held. The number is not reserved:
    // another thread may take it before UsbDeviceOpen.
    LibraryState &s = state();
    std::shared_lock<std::shared_mutex> lock(s.tableLock);
    return lowestFreeKey(s.devices);
}

// The early check avoids opening a device under a number already in use. The backend open runs
// outside the lock, and the insert runs under the exclusive lock. Results: 0 opened, -1 null info,
// -3 number in use, -100 open or allocation failure.
int UsbDeviceOpen(int device, const UsbDeviceInfo *info)
{
    if (!info)
        return -1;
    try {
        if (findDevice(device)) {
            diagOut("Device #%d already open.\n", device);
            return -3;
        }
        OpenFailure failure = OpenFailure::None;
        std::shared_ptr<BackendHandle> handle = backend()->open(info->path, failure);
        if (!handle) {
            if (failure == OpenFailure::Driver)
                diagOut("UsbDeviceOpen: WinUsb_Initialize failed: %s\n", lastErrorText().c_str());
            else
                diagOut(
                    "UsbDeviceOpen: Unable to create a device file: %s\n", lastErrorText().c_str());
            return -100;
        }
        diagErr("UsbDeviceOpen: Device opened with WinUsb.\n");
        try {
            auto entry = std::make_shared<DeviceEntry>();
            entry->handle = handle;
            entry->vendorId = info->vendorId;
            entry->productId = info->productId;
            entry->bcdDevice = info->bcdDevice;
            entry->iManufacturer = info->iManufacturer;
            entry->path = info->path;
            entry->serial = info->serial;
            LibraryState &s = state();
            std::unique_lock<std::shared_mutex> lock(s.tableLock);
            // Another thread may have taken the number since the check.
            if (!s.devices.emplace(device, std::move(entry)).second) {
                // The lock is released before printing, so the message is not written with the
                // table locked.
                lock.unlock();
                diagOut("Device #%d already open.\n", device);
                return -3;
            }
        } catch (const std::bad_alloc &) {
            diagOut("UsbDeviceOpen: unkown error\n");
            return -100;
        }
        return 0;
    } catch (...) {
        return -100;
    }
}

// Erases only if the number still maps to the entry looked up, so a racing close-then-reopen of
// the same number keeps the new device. The handle closes when the last holder of the entry lets
// go.
void UsbDeviceClose(int device)
{
    try {
        const auto entry = findDeviceOrSay(device);
        if (!entry)
            return;
        {
            LibraryState &s = state();
            std::unique_lock<std::shared_mutex> lock(s.tableLock);
            const auto it = s.devices.find(device);
            if (it != s.devices.end() && it->second == entry) {
                it->second->interfaces.clear();
                s.devices.erase(it);
            }
        }
        diagErr("UsbDeviceClose: device #%d closed\n", device);
    } catch (...) {
    }
}

// The lookup only prints the not-found message; the result is 0 whether or not the device is open.
int UsbDeviceIsFtdi(int device)
{
    findDeviceOrSay(device);
    return 0;
}

int UsbDeviceGetVID(int device)
{
    return deviceField(device, [](const DeviceEntry &e) { return int(e.vendorId); });
}

int UsbDeviceGetPID(int device)
{
    return deviceField(device, [](const DeviceEntry &e) { return int(e.productId); });
}

int UsbDeviceGetBcdDevice(int device)
{
    return deviceField(device, [](const DeviceEntry &e) { return int(e.bcdDevice); });
}

int UsbDeviceGetReleaseNumber(int device)
{
    return deviceField(device, [](const DeviceEntry &e) { return int(e.bcdDevice); });
}

int UsbDeviceGetManufacturerIndex(int device)
{
    return deviceField(device, [](const DeviceEntry &e) { return int(e.iManufacturer); });
}

// An unknown device gives -2; otherwise the codes of getDeviceRegistryProperty pass through
// unchanged.
int UsbDeviceGetName(int device, char *buffer, int size)
{
    try {
        return deviceField(device, [&](const DeviceEntry &e) {
            return getDeviceRegistryProperty(e.path, DeviceProperty::Description, buffer, size);
        });
    } catch (...) {
        return -100;
    }
}

int UsbDeviceGetVendor(int device, char *buffer, int size)
{
    try {
        return deviceField(device, [&](const DeviceEntry &e) {
            return getDeviceRegistryProperty(e.path, DeviceProperty::Manufacturer, buffer, size);
        });
    } catch (...) {
        return -100;
    }
}

// Queries settings 0 to 255 in order, stops at the first NoMoreItems and skips failed queries. The
// reported indexes can therefore have gaps: 0 and 2 if setting 1 failed. The callback runs without
// the table lock.
void UsbDeviceEnumInterfaces(int device, UsbInterfaceEnumCallback callback)
{
    if (!callback)
        return;
    const auto entry = findDeviceOrSay(device);
    if (!entry)
        return;
    for (int i = 0; i <= 255; ++i) {
        uint8_t endpoints = 0;
        const SettingQuery query
            = entry->handle->queryInterfaceSettings(static_cast<uint8_t>(i), endpoints);
        if (query == SettingQuery::NoMoreItems)
            break;
        if (query == SettingQuery::Failed)
            continue;
        diagErr("Interface found: #%d, endpoints: %d\n", i, int(endpoints));
        const UsbInterfaceInfo info {static_cast<uint8_t>(i), endpoints};
        callback(device, &info);
    }
}

// ------------------------------------------------------------- interfaces

int UsbInterfaceID(int device)
{
    // The lock is only tried, as in findDevice: a busy table reports "not open" and returns -1.
    // The lock is released before printing.
    LibraryState &s = state();
    std::shared_lock<std::shared_mutex> lock(s.tableLock, std::try_to_lock);
    const auto it = lock.owns_lock() ? s.devices.find(device) : s.devices.end();
    if (!lock.owns_lock() || it == s.devices.end()) {
        if (lock.owns_lock())
            lock.unlock();
        diagOut("UsbInterfaceID: device #%d not open\n", device);
        return -1;
    }
    return lowestFreeKey(it->second->interfaces);
}

// No backend call is made here. The call only records the client-chosen number with the alternate
// setting and endpoint count, which later pipe queries use. The check and the insert share one
// exclusive lock, so two callers cannot both open the same interface number.
int UsbInterfaceOpen(int device, int interface, const UsbInterfaceInfo *info)
{
    if (!info)
        return -1;
    try {
        const auto entry = findDeviceOrSay(device);
        if (!entry)
            return -2;
        try {
            LibraryState &s = state();
            std::unique_lock<std::shared_mutex> lock(s.tableLock);
            if (entry->interfaces.count(interface)) {
                lock.unlock();
                diagOut("UsbInterfaceOpen: Interface #%d already opened for device #%d\n",
                    interface, device);
                return -3;
            }
            entry->interfaces.emplace(
                interface, InterfaceEntry {info->alternateSetting, info->endpointCount});
        } catch (const std::bad_alloc &) {
            diagOut("UsbInterfaceOpen: unkown error\n");
            return -100;
        }
        diagErr("UsbInterfaceOpen: Interface #%d opened for device #%d (%s)\n", interface, device,
            "WinUSB");
        return 0;
    } catch (...) {
        return -100;
    }
}

// The copied record is not used; the lookup only confirms the interface exists before it is erased
// under the exclusive lock.
void UsbInterfaceClose(int device, int interface)
{
    std::shared_ptr<DeviceEntry> entry;
    InterfaceEntry found;
    if (!findInterfaceOrSay(device, interface, entry, found))
        return;
    {
        std::unique_lock<std::shared_mutex> lock(state().tableLock);
        entry->interfaces.erase(interface);
    }
    diagErr("UsbInterfaceClose: Interface #%d closed for device #%d\n", interface, device);
}

// Returns 0 both when the interface is not found and for a setting without endpoints. The count is
// the one given at open.
int UsbInterfaceGetEndPointCount(int device, int interface)
{
    std::shared_ptr<DeviceEntry> entry;
    InterfaceEntry found;
    if (!findInterfaceOrSay(device, interface, entry, found))
        return 0;
    return found.endpointCount;
}

// Bit 7 of a USB endpoint address is its direction. Address 0x81 gives 1 (in) and 0x02 gives 0
// (out).
int UsbInterfaceGetEndPointDirection(int device, int interface, int pipe)
{
    try {
        std::shared_ptr<DeviceEntry> entry;
        InterfaceEntry found;
        if (!findInterfaceOrSay(device, interface, entry, found))
            return -1;
        uint8_t pipeId = 0;
        if (!queryPipe(*entry, found, pipe, pipeId)) {
            diagOut("UsbInterfaceGetEndPointDirection: WinUsb_QueryPipe failed for pipe %d: %s.\n",
                pipe, lastErrorText().c_str());
            return -100;
        }
        return (pipeId >> 7) & 1;
    } catch (...) {
        return -100;
    }
}

// The buffer must be non-null even when length is 0. The interface number only has to be open; the
// request goes through the device handle with wLength set from length.
int UsbInterfaceControl(int device, int interface, int /*unused*/, int direction, int type,
    int recipient, int request, int value, int index, void *buffer, int length)
{
    if (!buffer || length < 0)
        return -1;
    try {
        std::shared_ptr<DeviceEntry> entry;
        InterfaceEntry found;
        if (!findInterfaceOrSay(device, interface, entry, found))
            return -2;
        uint8_t setup[8];
        buildSetupPacket(direction, type, recipient, request, value, index, length, setup);
        long transferred = 0;
        // The transferred count only appears in the failure message; success returns 0, not a byte
        // count.
        if (!entry->handle->control(setup, buffer, length, transferred)) {
            diagOut("UsbInterfaceControl: transfer failed (transferred %ld)", transferred);
            return -100;
        }
        return 0;
    } catch (...) {
        return -100;
    }
}

// On success, returns the requested length rather than the backend's transferred count. Pipe 0 and
// negative lengths are refused with -1 before any lookup.
int UsbInterfaceSend(int device, int interface, int pipe, const void *data, int length)
{
    if (!data || length < 0 || pipe < 1)
        return -1;
    try {
        std::shared_ptr<DeviceEntry> entry;
        InterfaceEntry found;
        if (!findInterfaceOrSay(device, interface, entry, found))
            return -2;
        const auto *bytes = static_cast<const uint8_t *>(data);
        const std::vector<uint8_t> copy(bytes, bytes + length);
        uint8_t pipeId = 0;
        if (!queryPipe(*entry, found, pipe, pipeId)) {
            diagOut("UsbInterfaceSend: WinUsb_QueryPipe failed: %s", lastErrorText().c_str());
            return -100;
        }
        diagErr("Writing pipe %d/%d, %d bytes\n", pipe, int(pipeId), length);
        long transferred = 0;
        if (!entry->handle->writePipe(pipeId, copy.data(), length, transferred)) {
            diagOut("UsbInterfaceSend: Failed to write pipe for Interface #%d (Device #%d): %s",
                interface, device, lastErrorText().c_str());
            return -100;
        }
        return length;
    } catch (...) {
        return -100;
    }
}

// Returns the byte count the backend reports, which may be less than length. The call waits as
// long as the backend's readPipe waits.
int UsbInterfaceReceive(int device, int interface, int pipe, void *buffer, int length)
{
    if (!buffer || length < 0 || pipe < 1)
        return -1;
    try {
        std::shared_ptr<DeviceEntry> entry;
        InterfaceEntry found;
        if (!findInterfaceOrSay(device, interface, entry, found))
            return -2;
        uint8_t pipeId = 0;
        if (!queryPipe(*entry, found, pipe, pipeId)) {
            diagOut("UsbInterfaceReceive: WinUsb_QueryPipe failed: %s", lastErrorText().c_str());
            return -100;
        }
        long transferred = 0;
        if (!entry->handle->readPipe(pipeId, buffer, length, transferred)) {
            diagOut("Failed to read pipe for Interface #%d (Device #%d): %s", interface, device,
                lastErrorText().c_str());
            return -100;
        }
        return static_cast<int>(transferred);
    } catch (...) {
        return -100;
    }
}

} // extern "C"
