// A scripted USB system for tests: devices with descriptors and properties,
// control replies, recorded transfers, simulated arrival and removal.
#include "orvane_usb_test.h"
#include "usb_backend.h"
#include "usb_library.h"
#include "usb_paths.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace orvane_usb {

namespace {

// One scripted device. The entry outlives its unplug: `present` goes false, but handles that still
// hold the entry keep reaching it and see the device as gone.
struct FakeDevice
{
    UsbTestFakeDevice spec;
    // `find` compares against this key, so every lookup by path ignores case.
    std::string key; // lower-case path
    // Cleared by `unplug` and never set again; an arrival with the same path adds a fresh entry
    // instead of reviving this one.
    bool present = true;
    // Counts handles made by `open` and not yet destroyed. It goes up in `open` and down in
    // `~FakeHandle`, both under the backend's `m_mutex`.
    int openHandles = 0;
    // Keyed by the setup packet's request byte (`setup[1]`). A device-to-host control request with
    // no entry here fails.
    std::map<uint8_t, std::vector<uint8_t>> controlReplies;
    // A first-in, first-out list of chunks for each pipe id. Each `readPipe` takes one whole
    // chunk; any bytes beyond the caller's length are dropped, not kept for the next read.
    std::map<uint8_t, std::deque<std::vector<uint8_t>>> reads;
};

class FakeBackend;

// Holds shared pointers to both the backend and the device, so both stay usable for as long as the
// handle lives. Every method takes the backend's `m_mutex` before touching device state.
class FakeHandle : public BackendHandle
{
public:
    FakeHandle(std::shared_ptr<FakeBackend> backend, std::shared_ptr<FakeDevice> device)
        : m_backend(std::move(backend))
        , m_device(std::move(device))
    {
    }
    ~FakeHandle() override;
    SettingQuery queryInterfaceSettings(uint8_t alternate, uint8_t &endpointCount) override;
    bool queryPipe(uint8_t alternate, uint8_t pipeIndex, uint8_t &pipeId) override;
    bool control(const uint8_t setup[8], void *buffer, int length, long &transferred) override;
    bool writePipe(uint8_t pipeId, const void *data, int length, long &transferred) override;
    bool readPipe(uint8_t pipeId, void *buffer, int length, long &transferred) override;

private:
    std::shared_ptr<FakeBackend> m_backend;
    std::shared_ptr<FakeDevice> m_device;
};

// Serves both the library (as its `Backend`) and the test (as `UsbTestFakeControl`). Handles keep
// the backend alive through `shared_from_this`, so the object must be owned by a `shared_ptr`
// before `open` is called.
class FakeBackend : public Backend,
                    public UsbTestFakeControl,
                    public std::enable_shared_from_this<FakeBackend>
{
public:
    // ---- the system layer
    bool presentPaths(std::vector<std::string> &paths) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Appends to `paths` and never clears it. It reports each present device's path in the
        // spelling the test gave, not the lower-case key.
        for (const auto &device : m_devices)
            if (device->present)
                paths.push_back(device->spec.path);
        return true;
    }

    // Returns -2 for a missing or unplugged device and -100 for an empty value. Any property other
    // than Service or Description reads the manufacturer.
    int readProperty(const std::string &path, DeviceProperty property, std::string &value) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto device = find(path, true);
        if (!device) {
            setLastError("The system cannot find the file specified.\n");
            return -2;
        }
        value = property == DeviceProperty::Service   ? device->spec.service
            : property == DeviceProperty::Description ? device->spec.description
                                                      : device->spec.manufacturer;
        if (value.empty()) {
            setLastError("The data is invalid.\n");
            return -100;
        }
        return 0;
    }

    // Returns 0 when the device is missing or its service is not generic, -1 when the scripted
    // descriptor is not exactly 18 bytes, and 1 after copying it.
    int readDeviceDescriptor(const std::string &path, uint8_t descriptor[18]) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto device = find(path, true);
        if (!device || !isGenericService(device->spec.service))
            return 0;
        if (device->spec.descriptor.size() != 18) {
            setLastError("A device attached to the system is not functioning.\n");
            return -1;
        }
        std::memcpy(descriptor, device->spec.descriptor.data(), 18);
        return 1;
    }

    // Fails in two ways: a missing device reports `OpenFailure::Device`, and a non-generic service
    // reports `OpenFailure::Driver`. Only a successful open raises the device's handle count.
    std::shared_ptr<BackendHandle> open(const std::string &path, OpenFailure &failure) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto device = find(path, true);
        if (!device) {
            failure = OpenFailure::Device;
            setLastError("The system cannot find the file specified.\n");
            return nullptr;
        }
        if (!isGenericService(device->spec.service)) {
            failure = OpenFailure::Driver;
            setLastError("The parameter is incorrect.\n");
            return nullptr;
        }
        ++device->openHandles;
        return std::make_shared<FakeHandle>(shared_from_this(), device);
    }

    // Replaces any earlier wake-up and drops events queued before this call, so the watcher sees
    // only changes made from now on.
    bool startWatching(std::function<void()> wake) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake = std::move(wake);
        m_events.clear();
        return true;
    }

    void stopWatching() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake = nullptr;
        m_events.clear();
    }

    std::vector<BackendEvent> takeEvents() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<BackendEvent> events;
        // The swap hands over every queued event and leaves the queue empty for the next batch.
        events.swap(m_events);
        return events;
    }

    // ---- the test's control
    void addDevice(const UsbTestFakeDevice &spec) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        plugIn(spec);
    }

    void arrive(const UsbTestFakeDevice &spec) override
    {
        // The wake-up is copied out under the lock and called after it is released. The called
        // code can then take the backend's mutex itself, for example through `takeEvents`, without
        // deadlocking.
        std::function<void()> wake;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            plugIn(spec);
            wake = notice(true, spec.path);
        }
        if (wake)
            wake();
    }

    void unplug(const std::string &path) override
    {
        std::function<void()> wake;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Only a present device can be unplugged; a second unplug of the same path finds
            // nothing and does nothing.
            const auto device = find(path, true);
            if (!device)
                return;
            device->present = false;
            // The notice carries the path as the test spelled it when the device was added.
            wake = notice(false, device->spec.path);
        }
        if (wake)
            wake();
    }

    void setControlReply(
        const std::string &path, uint8_t request, const std::vector<uint8_t> &reply) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Also finds unplugged devices. The newest entry with the path wins, so a reply set after
        // a re-plug goes to the new device.
        if (const auto device = find(path, false))
            device->controlReplies[request] = reply;
    }

    void queueRead(
        const std::string &path, uint8_t pipeId, const std::vector<uint8_t> &data) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (const auto device = find(path, false))
                device->reads[pipeId].push_back(data);
        }
        // Notifies after the lock is released. A `readPipe` blocked on this device wakes, takes
        // the lock again and finds the new chunk.
        m_changed.notify_all();
    }

    void releaseReads() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Bumping the generation ends every read waiting at this moment. Reads that start
            // later capture the new value and wait again.
            ++m_releaseGeneration;
        }
        m_changed.notify_all();
    }

    // The number of `readPipe` calls blocked right now. A test can poll this until a read is
    // waiting before it queues data or releases it.
    int pendingReads() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pendingReads;
    }

    int openHandles(const std::string &path) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto device = find(path, false);
        return device ? device->openHandles : 0;
    }

    std::vector<UsbTestFakeTransfer> transfers() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_transfers;
    }

    void clearTransfers() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_transfers.clear();
    }

    // ---- used by the handles
    std::mutex m_mutex;
    // Signalled by `queueRead` and `releaseReads`. `unplug` does not signal it, so a waiting read
    // ends only on queued data or a release.
    std::condition_variable m_changed;
    int m_pendingReads = 0;
    // Compared only with `!=`, so wrapping around does not matter.
    unsigned m_releaseGeneration = 0;
    // Every control, write and read that the handles record, in call order, across all devices.
    std::vector<UsbTestFakeTransfer> m_transfers;

    // Copies the setup packet only when one is given and the data only when `length` is positive.
    // Reads pass the caller's buffer after the copy, so the recorded bytes are what the caller
    // received.
    void record(UsbTestFakeTransfer::Kind kind, const FakeDevice &device, const uint8_t *setup,
        uint8_t pipeId, const void *data, long length)
    {
        UsbTestFakeTransfer transfer;
        transfer.kind = kind;
        transfer.path = device.spec.path;
        if (setup)
            std::memcpy(transfer.setup, setup, 8);
        transfer.pipeId = pipeId;
        const auto *bytes = static_cast<const uint8_t *>(data);
        if (length > 0)
            transfer.data.assign(bytes, bytes + length);
        m_transfers.push_back(std::move(transfer));
    }

private:
    // m_mutex held.
    std::shared_ptr<FakeDevice> find(const std::string &path, bool presentOnly)
    {
        const std::string key = lowerCopy(path);
        // Searches newest first. After an unplug and re-arrival of `X`, the list holds an absent
        // `X` followed by a present `X`; with `presentOnly` false, the present one is found before
        // the stale one.
        for (auto it = m_devices.rbegin(); it != m_devices.rend(); ++it)
            if ((*it)->key == key && (!presentOnly || (*it)->present))
                return *it;
        return nullptr;
    }

    // m_mutex held. A device plugged in again is a new device; one that is
    // present stays as it is (a repeated arrival notice).
    void plugIn(const UsbTestFakeDevice &spec)
    {
        // A repeated arrival of a device that is still present keeps the existing entry, together
        // with its replies, queued reads and open-handle count.
        if (find(spec.path, true))
            return;
        auto device = std::make_shared<FakeDevice>();
        device->spec = spec;
        device->key = lowerCopy(spec.path);
        m_devices.push_back(std::move(device));
    }

    // m_mutex held. Queues a notice when someone watches; returns the wake-up.
    std::function<void()> notice(bool arrival, const std::string &path)
    {
        // With no watcher, the change is not queued at all, so it never shows up in a later
        // `takeEvents`.
        if (!m_wake)
            return nullptr;
        m_events.push_back({arrival, path});
        return m_wake;
    }

    std::vector<std::shared_ptr<FakeDevice>> m_devices;
    std::vector<BackendEvent> m_events;
    std::function<void()> m_wake;
};

// Takes the backend's mutex, because tests read `openHandles` under that same lock.
FakeHandle::~FakeHandle()
{
    std::lock_guard<std::mutex> lock(m_backend->m_mutex);
    --m_device->openHandles;
}

SettingQuery FakeHandle::queryInterfaceSettings(uint8_t alternate, uint8_t &endpointCount)
{
    std::lock_guard<std::mutex> lock(m_backend->m_mutex);
    const auto &settings = m_device->spec.alternateSettings;
    if (alternate >= settings.size()) {
        setLastError("No more data is available.\n");
        return SettingQuery::NoMoreItems;
    }
    // The endpoint count is the number of pipe ids scripted for that alternate setting;
    // `queryPipe` indexes the same list.
    endpointCount = static_cast<uint8_t>(settings[alternate].size());
    return SettingQuery::Found;
}

bool FakeHandle::queryPipe(uint8_t alternate, uint8_t pipeIndex, uint8_t &pipeId)
{
    std::lock_guard<std::mutex> lock(m_backend->m_mutex);
    const auto &settings = m_device->spec.alternateSettings;
    if (alternate >= settings.size() || pipeIndex >= settings[alternate].size()) {
        setLastError("The parameter is incorrect.\n");
        return false;
    }
    pipeId = settings[alternate][pipeIndex];
    return true;
}

bool FakeHandle::control(const uint8_t setup[8], void *buffer, int length, long &transferred)
{
    std::lock_guard<std::mutex> lock(m_backend->m_mutex);
    // Cleared first, so every failure path reports zero bytes.
    transferred = 0;
    if (!m_device->present) {
        setLastError("The device is not connected.\n");
        return false;
    }
    // Bit 0x80 of `bmRequestType` clear means host-to-device. The request is recorded with the
    // caller's bytes and always succeeds with the full length, whatever the scripted replies hold.
    if (!(setup[0] & 0x80)) {
        m_backend->record(UsbTestFakeTransfer::Control, *m_device, setup, 0, buffer, length);
        transferred = length;
        return true;
    }
    const auto reply = m_device->controlReplies.find(setup[1]);
    if (reply == m_device->controlReplies.end()) {
        // An unanswered request is still recorded, with no data, so a test can see that it was
        // sent.
        m_backend->record(UsbTestFakeTransfer::Control, *m_device, setup, 0, nullptr, 0);
        setLastError("The request is not supported.\n");
        return false;
    }
    // A 10-byte reply read with `length` 4 moves 4 bytes; with `length` 64 it moves 10.
    transferred = std::min<long>(length, long(reply->second.size()));
    if (transferred > 0)
        std::memcpy(buffer, reply->second.data(), size_t(transferred));
    m_backend->record(UsbTestFakeTransfer::Control, *m_device, setup, 0, buffer, transferred);
    return true;
}

bool FakeHandle::writePipe(uint8_t pipeId, const void *data, int length, long &transferred)
{
    std::lock_guard<std::mutex> lock(m_backend->m_mutex);
    transferred = 0;
    if (!m_device->present) {
        setLastError("The device is not connected.\n");
        return false;
    }
    // A write never blocks or falls short: the whole buffer is recorded and reported as
    // transferred.
    m_backend->record(UsbTestFakeTransfer::Write, *m_device, nullptr, pipeId, data, length);
    transferred = length;
    return true;
}

bool FakeHandle::readPipe(uint8_t pipeId, void *buffer, int length, long &transferred)
{
    // A `unique_lock` is needed because the wait below releases and retakes the mutex.
    std::unique_lock<std::mutex> lock(m_backend->m_mutex);
    transferred = 0;
    if (!m_device->present) {
        setLastError("The device is not connected.\n");
        return false;
    }
    // Indexing the map creates an empty queue for a pipe never scripted, and the read then waits
    // on it.
    auto &queue = m_device->reads[pipeId];
    // Taken before waiting, so only a release issued after this read began can end it.
    const unsigned generation = m_backend->m_releaseGeneration;
    ++m_backend->m_pendingReads;
    // The wait gives up the mutex while blocked, which lets `queueRead`, `releaseReads` and other
    // handles proceed.
    m_backend->m_changed.wait(
        lock, [&] { return !queue.empty() || m_backend->m_releaseGeneration != generation; });
    --m_backend->m_pendingReads;
    // A device unplugged during the wait fails with "not connected" even when data has arrived;
    // the data stays queued. A release with nothing queued fails as a time-out.
    if (queue.empty() || !m_device->present) {
        setLastError(m_device->present ? "The semaphore timeout period has expired.\n"
                                       : "The device is not connected.\n");
        return false;
    }
    // Moving the front chunk out avoids a copy; the pop that follows removes the emptied slot.
    const std::vector<uint8_t> chunk = std::move(queue.front());
    queue.pop_front();
    transferred = std::min<long>(length, long(chunk.size()));
    if (transferred > 0)
        std::memcpy(buffer, chunk.data(), size_t(transferred));
    m_backend->record(UsbTestFakeTransfer::Read, *m_device, nullptr, pipeId, buffer, transferred);
    return true;
}

} // namespace

} // namespace orvane_usb

extern "C" UsbTestFakeControl *UsbTestUseFakeBackend(void)
{
    // `UsbClose` runs before the switch, so any devices the library still has open are closed
    // while the previous backend is installed.
    UsbClose();
    auto fake = std::make_shared<orvane_usb::FakeBackend>();
    orvane_usb::setBackend(fake);
    // The library holds the backend until it is replaced or unloaded.
    return fake.get();
}
