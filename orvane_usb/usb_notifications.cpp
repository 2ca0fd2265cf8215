// Discovery of present devices, arrival and removal notifications.
//
// The system layer queues arrivals and removals from whatever thread notices
// them and wakes the notification object, a QObject living on the thread that
// started the notifications; that thread's event loop then handles them in
// order. Arrivals reported twice are handled once.
#include "usb_library.h"
#include "usb_paths.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

namespace orvane_usb {

namespace {

// A wake-up target only: queued calls posted to it run on the thread it was created on, which is
// the thread that called initNotifications.
class NotificationObject : public QObject
{
public:
    // Set when a queued handleEvents call is posted and cleared when that call starts, so a burst
    // of wakes before the handler runs posts one call, whose takeEvents collects all of them.
    std::atomic<bool> wakePosted {false};
};

// handleEvents compares its argument with this pointer, so a call that was queued for an object
// since cleaned up or replaced does nothing.
NotificationObject *g_window = nullptr; // the set-up thread's view
std::mutex g_wakeMutex; // guards g_wakeTarget against removal
// The copy that other threads read; it is set and cleared under g_wakeMutex, and cleanup clears it
// before stopWatching.
NotificationObject *g_wakeTarget = nullptr;
// Raised around the dispatch loop in handleEvents; when it is nonzero, cleanupNotifications defers
// deleting the object because a handler is still on the stack.
int g_handling = 0; // nesting depth of event handling
// Never destroyed: the teardown at unload still uses them.
std::deque<BackendEvent> &g_pending = *new std::deque<BackendEvent>;
// Keys are lowercased paths. A removal erases its key, so a later arrival of the same path is
// reported again.
std::set<std::string> &g_knownPaths = *new std::set<std::string>; // drops repeated arrivals

void handleEvents(NotificationObject *window);

// Called by the system layer from any thread.
void wakeNotifications()
{
    // The mutex is held across the post, so cleanup cannot clear the target between the read of
    // the pointer and invokeMethod.
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    NotificationObject *window = g_wakeTarget;
    // exchange returns the earlier flag. If a call is already pending, that handler will also take
    // the events queued by this wake.
    if (!window || window->wakePosted.exchange(true))
        return;
    // The lambda runs in the event loop of the object's thread, not on the calling thread.
    QMetaObject::invokeMethod(
        window, [window] { handleEvents(window); }, Qt::QueuedConnection);
}

void rememberPresent(const std::vector<std::string> &paths)
{
    // Replaced, not merged: paths of devices gone since the last call stop counting as known, and
    // an arrival the system layer repeats for a present device is dropped.
    g_knownPaths.clear();
    for (const std::string &path : paths)
        g_knownPaths.insert(lowerCopy(path));
}

void rawDeviceAdded(const std::string &path)
{
    LibraryState &s = state();
    // Without a callback nothing is parsed or logged.
    if (!s.addedCallback)
        return;
    const std::string lower = lowerCopy(path);
    diagErr("rawDeviceAdded(): device path: %s\n", lower.c_str());
    const ParsedPath parsed = parseDevicePath(lower);
    if (parsed.matched)
        diagErr("VID: %s PID: %s Serial: %s\n", parsed.vidText.c_str(), parsed.pidText.c_str(),
            parsed.serialText.c_str());
    // False when the pattern is missing or the hex conversion threw; such paths are never
    // reported.
    if (!parsed.extracted) {
        diagOut("rawDeviceAdded(): Failed to extract VID/PID from: %s\n", lower.c_str());
        return;
    }
    diagErr("rawDeviceAdded(): Found device: VID = 0x%x PID = 0x%x\n", parsed.vendorId,
        parsed.productId);

    // A filter of 0 leaves that id unchecked (see applyFilters); any mismatch ends the arrival
    // here.
    switch (applyFilters(parsed.vendorId, parsed.productId, s.vidFilter, s.pidFilter)) {
    case FilterResult::Pass:
        break;
    case FilterResult::VidPidMismatch:
        diagErr("rawDeviceAdded(): VID/PID doesn't match filter: 0x%x/0w%x\n", s.vidFilter,
            s.pidFilter);
        return;
    case FilterResult::VidMismatch:
        diagErr("rawDeviceAdded(): VID doesn't match filter: 0x%x\n", s.vidFilter);
        return;
    case FilterResult::PidMismatch:
        diagErr("rawDeviceAdded(): PID doesn't match filter: 0x%x\n", s.pidFilter);
        return;
    }

    // Zeroed and read back with strnlen bounded by the buffer, so the text ends inside the 100
    // bytes even if the property fills them unterminated.
    char service[100];
    std::memset(service, 0, sizeof service);
    getDeviceRegistryProperty(lower, DeviceProperty::Service, service, sizeof service);
    const std::string serviceText(service, strnlen(service, sizeof service));

    UsbDeviceInfo info;
    info.vendorId = parsed.vendorId;
    info.productId = parsed.productId;
    // Only these exact spellings pass: "WinUsb" would fall to the last branch and the device would
    // not be reported.
    if (serviceText == "WINUSB" || serviceText == "winusb") {
        diagErr("rawDeviceAdded(): %s device detected.\n", "WinUSB");
        diagErr("rawDeviceAdded(): Testing WinUsb...\n");
        // 18 bytes is a USB device descriptor; bytes 12–13 hold bcdDevice little-endian, so 0x00,
        // 0x02 give 0x0200, and byte 14 holds iManufacturer.
        uint8_t descriptor[18] = {};
        // Given the path as reported, not lowercased. Any result other than 1 leaves both fields
        // at their defaults, and the device is still reported.
        const int read = backend()->readDeviceDescriptor(path, descriptor);
        if (read == 1) {
            info.bcdDevice = static_cast<uint16_t>(descriptor[12] | (descriptor[13] << 8));
            info.iManufacturer = descriptor[14];
            diagErr("rawDeviceAdded(): Retrieved USB descriptor data.\n");
        } else if (read < 0) {
            diagOut("WinUsb_GetDescriptor failed: %s\n", lastErrorText().c_str());
        }
        diagErr("rawDeviceAdded(): Testing WinUsb done.\n");
    } else if (serviceText == "FTDIBUS" || serviceText == "ftdibus") {
        diagErr("rawDeviceAdded(): %s device detected.\n", "FTDI");
    } else {
        diagErr("rawDeviceAdded(): Device is not WinUsb nor FTDI.\n");
        return;
    }
    info.path = lower;
    info.serial = parsed.serial;

    // The callback is read into a local so that a callback which stops the notifications, clearing
    // s.addedCallback, does not disturb this call.
    if (UsbDeviceAddedCallback callback = s.addedCallback) {
        diagErr("rawDeviceAdded(): Calling callback...\n");
        // While the flag is set, UsbSearchDevices and UsbStartDeviceAddedNotifications refuse.
        // Restoring the earlier value keeps it right for nested calls.
        const bool wasInside = s.insideAddedCallback;
        s.insideAddedCallback = true;
        callback(&info);
        s.insideAddedCallback = wasInside;
    }
}

void rawDeviceRemoved(const std::string &path)
{
    LibraryState &s = state();
    const std::string lower = lowerCopy(path);
    diagErr("rawDeviceRemoved(): device path: %s\n", lower.c_str());
    // The table stays locked exclusively for the whole scan, including any removed-callback call.
    std::unique_lock<std::shared_mutex> lock(s.tableLock);
    // Every entry with this path is removed and reported, not only the first.
    for (auto it = s.devices.begin(); it != s.devices.end();) {
        if (it->second->path != lower) {
            ++it;
            continue;
        }
        diagErr("rawDeviceRemoved(): Device found, removing...\n");
        const int device = it->first;
        // Moved out so the info snapshot is filled from the entry after its slot is erased.
        std::shared_ptr<DeviceEntry> entry = std::move(it->second);
        UsbDeviceInfo info;
        info.vendorId = entry->vendorId;
        info.productId = entry->productId;
        info.bcdDevice = entry->bcdDevice;
        info.iManufacturer = entry->iManufacturer;
        info.path = entry->path;
        info.serial = entry->serial;
        entry->interfaces.clear();
        // erase returns the following entry, so the scan goes on from there.
        it = s.devices.erase(it);
        // Closes the handle now, or when a transfer still using it ends.
        entry.reset();
        if (UsbDeviceRemovedCallback callback = s.removedCallback) {
            diagErr("rawDeviceRemoved(): Calling callback...\n");
            const bool wasInside = s.insideRemovedCallback;
            s.insideRemovedCallback = true;
            // The number passed is the one the device had, already free in the table when the
            // callback runs.
            callback(device, &info);
            s.insideRemovedCallback = wasInside;
        }
    }
}

void handleEvents(NotificationObject *window)
{
    // A stale queued call returns without touching the shared queue.
    if (window != g_window)
        return;
    // Cleared before taking events, so a wake during handling posts a new call instead of being
    // lost.
    window->wakePosted = false;
    // A nested handleEvents appends behind the events still pending, which keeps arrivals and
    // removals in the order they were taken.
    for (BackendEvent &event : backend()->takeEvents())
        g_pending.push_back(std::move(event));
    ++g_handling;
    // A callback may stop the notifications (or run a nested event loop that
    // handles the rest); the queue is shared so the order holds.
    while (window == g_window && !g_pending.empty()) {
        // Popped before dispatch so that a nested handler does not handle the same event again.
        const BackendEvent event = std::move(g_pending.front());
        g_pending.pop_front();
        LibraryState &s = state();
        const std::string lower = lowerCopy(event.path);
        if (event.arrival) {
            // insert returns false for a known path, e.g. a device listed at init whose arrival
            // comes again later. The path counts as known even when added notifications are off.
            if (!g_knownPaths.insert(lower).second)
                continue; // already reported
            diagErr("Device arrival: %s\n", event.path.c_str());
            if (s.addedOn)
                rawDeviceAdded(event.path);
        } else {
            // Erasing lets the next arrival of this path through.
            g_knownPaths.erase(lower);
            diagErr("Device remove: %s\n", event.path.c_str());
            if (s.removedOn && s.removedCallback)
                rawDeviceRemoved(event.path);
        }
    }
    --g_handling;
}

void enumConnectedDevices()
{
    std::vector<std::string> paths;
    if (!backend()->presentPaths(paths)) {
        diagOut(
            "enumConnectedDevices(): SetupDiGetClassDevs failed: %s\n", lastErrorText().c_str());
        return;
    }
    // The known set is refreshed only while notifications are set up; a search alone leaves it as
    // it is.
    if (g_window)
        rememberPresent(paths);
    for (const std::string &path : paths) {
        diagErr("enumConnectedDevices(): Device path: %s\n", path.c_str());
        rawDeviceAdded(path);
    }
    diagErr("enumConnectedDevices(): %ld devices found.\n", static_cast<long>(paths.size()));
}

bool initNotifications()
{
    // Returns true at once if set up already, whichever thread asks.
    if (g_window)
        return true;
    QThread *thread = QThread::currentThread();
    // Queued wake-ups need an event loop on this thread; without one they would never run.
    if (!thread || !thread->eventDispatcher()) {
        setLastError("The calling thread runs no event loop.\n");
        diagOut("Creating notification window failed: %s\n", lastErrorText().c_str());
        return false;
    }
    auto *window = new NotificationObject;
    // Set before startWatching, so a wake during registration already finds its target.
    g_window = window;
    {
        std::lock_guard<std::mutex> lock(g_wakeMutex);
        g_wakeTarget = window;
    }
    const std::shared_ptr<Backend> layer = backend();
    // On failure the steps are undone in reverse order and the object is deleted at once, since
    // nothing was posted to it.
    if (!layer->startWatching(&wakeNotifications)) {
        {
            std::lock_guard<std::mutex> lock(g_wakeMutex);
            g_wakeTarget = nullptr;
        }
        g_window = nullptr;
        delete window;
        diagOut("Registering for notifications failed: %s\n", lastErrorText().c_str());
        return false;
    }
    std::vector<std::string> paths;
    // Seeding the set stops devices already present from being reported again as arrivals. If
    // listing fails, the set keeps what it had.
    if (layer->presentPaths(paths))
        rememberPresent(paths);
    diagErr("Notifications init OK\n");
    return true;
}

void cleanupNotifications()
{
    if (NotificationObject *window = g_window) {
        {
            std::lock_guard<std::mutex> lock(g_wakeMutex);
            // Cleared before stopWatching, so no wake posted from now on can reach the object.
            g_wakeTarget = nullptr;
        }
        backend()->stopWatching();
        g_window = nullptr;
        // With g_window null, a dispatch loop still running higher on the stack stops at its next
        // check.
        g_pending.clear();
        g_knownPaths.clear();
        // Deleting the object drops the wake-ups posted to it. While its own
        // handler runs (a callback stopped the notifications) or from another
        // thread, its thread deletes it later.
        if (window->thread() == QThread::currentThread() && g_handling == 0)
            delete window;
        else
            window->deleteLater();
    }
    diagErr("Notifications cleanup OK\n");
}

} // namespace

// The shared watch is torn down only once removals are off as well; stopRemovedNotifications
// mirrors this.
void stopAddedNotifications()
{
    LibraryState &s = state();
    s.addedOn = false;
    s.addedCallback = nullptr;
    if (!s.removedOn)
        cleanupNotifications();
}

void stopRemovedNotifications()
{
    LibraryState &s = state();
    s.removedOn = false;
    s.removedCallback = nullptr;
    if (!s.addedOn)
        cleanupNotifications();
}

} // namespace orvane_usb

using namespace orvane_usb;

extern "C" {

void UsbSearchDevices(UsbDeviceAddedCallback callback)
{
    LibraryState &s = state();
    // Refused inside the added callback, where the flag is set; the stored callback is cleared
    // afterwards even if enumeration threw.
    if (!callback || s.insideAddedCallback)
        return;
    try {
        s.addedCallback = callback;
        enumConnectedDevices();
    } catch (...) {
    }
    s.addedCallback = nullptr;
}

// Returns 0 on success, -1 for a null callback or a call from inside the added callback, and -100
// when set-up fails or throws.
int UsbStartDeviceAddedNotifications(UsbDeviceAddedCallback callback)
{
    LibraryState &s = state();
    if (!callback || s.insideAddedCallback)
        return -1;
    try {
        // Stopping first may tear the watch down if removals are off; initNotifications then sets
        // it up anew.
        if (s.addedOn)
            stopAddedNotifications();
        if (!initNotifications()) {
            diagOut("UsbStartDeviceAddedNotifications: Notifications init failed.\n");
            return -100;
        }
        s.addedCallback = callback;
        // Devices already present are reported synchronously before this returns; addedOn is set
        // only afterwards.
        enumConnectedDevices();
        s.addedOn = true;
        diagErr("UsbStartDeviceAddedNotifications started.\n");
        return 0;
    } catch (...) {
        return -100;
    }
}

void UsbStopDeviceAddedNotifications(void)
{
    try {
        stopAddedNotifications();
    } catch (...) {
    }
}

// Returns the same codes as the added variant; no enumeration runs, since removals concern only
// devices that arrive later.
int UsbStartDeviceRemovedNotifications(UsbDeviceRemovedCallback callback)
{
    LibraryState &s = state();
    if (!callback || s.insideRemovedCallback)
        return -1;
    try {
        if (s.removedOn)
            stopRemovedNotifications();
        if (!initNotifications()) {
            diagOut("UsbStartDeviceRemovedNotifications: Notifications init failed.\n");
            return -100;
        }
        s.removedCallback = callback;
        s.removedOn = true;
        diagErr("UsbStartDeviceRemovedNotifications started.\n");
        return 0;
    } catch (...) {
        return -100;
    }
}

void UsbStopDeviceRemovedNotifications(void)
{
    try {
        stopRemovedNotifications();
    } catch (...) {
    }
}

} // extern "C"
