// The system layer over libusb-1.0.
//
// Device paths are made up in the Windows shape so that the library's path
// parsing and removal matching hold: the instance part is the serial when it
// is made of letters and digits (and no other present device has it), else
// "bus<n>&port<a.b.c>", which is stable and never parses as a serial. Each
// device keeps the path it got when it was first seen, since the serial can't
// be read after unplug. The driver service is "WINUSB" when no kernel driver
// (or only usbfs, the generic user-space driver) holds the first interface,
// "FTDIBUS" for ftdi_sio, and the driver's own name otherwise.
//
// libusb calls hot-plug callbacks while it handles events; the callback only
// queues the device. A thread of this layer handles libusb's events while
// notifications are watched; the queue is turned into paths later, on the
// thread that handles the notifications.
#include "usb_backend.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace orvane_usb {

// Accepts only these two spellings exactly; a mixed-case name such as "WinUsb" counts as not
// generic.
bool isGenericService(const std::string &service)
{
    return service == "WINUSB" || service == "winusb";
}

namespace {

const char *const kSysfsDevices = "/sys/bus/usb/devices/";

// Appends ".\n" so libusb's message ends the same way as the other error texts of this layer.
void setLibusbError(int code)
{
    setLastError(std::string(libusb_strerror(code)) + ".\n");
}

// Each char is cast to `unsigned char` before `tolower`, since negative values are not valid input
// to it.
std::string lowered(const std::string &text)
{
    std::string copy = text;
    for (char &c : copy)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return copy;
}

// Owns the libusb context; open handles keep it alive.
struct Context
{
    // Stays null when `libusb_init` failed, and the destructor then skips `libusb_exit`.
    libusb_context *ctx = nullptr;
    ~Context()
    {
        if (ctx)
            libusb_exit(ctx);
    }
};

// Returns the first line with any trailing CR or LF removed. A missing file and an empty first
// line both give an empty string.
std::string readSysfs(const std::string &file)
{
    std::ifstream in(kSysfsDevices + file);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// Returns true whenever the file opens, even if it is empty; the caller must still check `value`.
// A false result lets `readProperty` fall back to asking the device.
bool readSysfsText(const std::string &file, std::string &value)
{
    std::ifstream in(kSysfsDevices + file);
    if (!in)
        return false;
    std::getline(in, value);
    return true;
}

// The kernel's name of a device ("1-4.2", or "usb1" for a root hub).
std::string sysfsName(libusb_device *device, std::string *ports = nullptr)
{
    uint8_t numbers[8];
    // A count of 0 means the device sits on no port, which is the root hub. Example: bus 1, ports
    // {4, 2} give "1-4.2" with ports "4.2"; bus 1's root hub gives "usb1" with ports "0".
    const int count = libusb_get_port_numbers(device, numbers, sizeof numbers);
    const int bus = libusb_get_bus_number(device);
    if (count <= 0) {
        if (ports)
            *ports = "0";
        return "usb" + std::to_string(bus);
    }
    std::string dotted;
    for (int i = 0; i < count; ++i)
        dotted += (i ? "." : "") + std::to_string(numbers[i]);
    if (ports)
        *ports = dotted;
    return std::to_string(bus) + "-" + dotted;
}

// Index 0 means the device has no such string, so nothing is read. Otherwise a short-lived handle
// is opened, and any open or read failure gives an empty string.
std::string readStringDescriptor(libusb_device *device, uint8_t index)
{
    if (index == 0)
        return {};
    libusb_device_handle *handle = nullptr;
    if (libusb_open(device, &handle) != 0)
        return {};
    unsigned char text[256] = {};
    // One byte less than the buffer is offered, so the zeroed buffer always ends in a terminator.
    const int length = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text - 1);
    libusb_close(handle);
    return length > 0 ? std::string(reinterpret_cast<char *>(text), size_t(length)) : std::string();
}

// Holds the context so `libusb_exit` cannot run while the handle is open. The interface 0 claimed
// by `open` is released before the handle is closed.
class LibusbHandle : public BackendHandle
{
public:
    LibusbHandle(std::shared_ptr<Context> context, libusb_device_handle *handle)
        : m_context(std::move(context))
        , m_handle(handle)
    {
    }
    ~LibusbHandle() override
    {
        libusb_release_interface(m_handle, 0);
        libusb_close(m_handle);
    }

    // Looks only at interface 0 of the active configuration; `alternate` indexes its alternate
    // settings. Returns NoMoreItems past the last one and Failed when the configuration can't be
    // read.
    SettingQuery queryInterfaceSettings(uint8_t alternate, uint8_t &endpointCount) override
    {
        libusb_config_descriptor *config = nullptr;
        const int r = libusb_get_active_config_descriptor(libusb_get_device(m_handle), &config);
        if (r != 0) {
            setLibusbError(r);
            return SettingQuery::Failed;
        }
        SettingQuery result = SettingQuery::NoMoreItems;
        if (config->bNumInterfaces > 0 && alternate < config->interface[0].num_altsetting) {
            endpointCount = config->interface[0].altsetting[alternate].bNumEndpoints;
            result = SettingQuery::Found;
        } else {
            setLastError("No more data is available.\n");
        }
        libusb_free_config_descriptor(config);
        return result;
    }

    bool queryPipe(uint8_t alternate, uint8_t pipeIndex, uint8_t &pipeId) override
    {
        libusb_config_descriptor *config = nullptr;
        const int r = libusb_get_active_config_descriptor(libusb_get_device(m_handle), &config);
        if (r != 0) {
            setLibusbError(r);
            return false;
        }
        bool found = false;
        if (config->bNumInterfaces > 0 && alternate < config->interface[0].num_altsetting) {
            const libusb_interface_descriptor &setting = config->interface[0].altsetting[alternate];
            if (pipeIndex < setting.bNumEndpoints) {
                // The pipe id is the endpoint address, including its direction bit: IN endpoint 1
                // gives 0x81, OUT endpoint 2 gives 0x02.
                pipeId = setting.endpoint[pipeIndex].bEndpointAddress;
                found = true;
            }
        }
        libusb_free_config_descriptor(config);
        if (!found)
            setLastError("The parameter is incorrect.\n");
        return found;
    }

    bool control(const uint8_t setup[8], void *buffer, int /*length*/, long &transferred) override
    {
        // The setup packet's wLength says how much moves; USB allows no more.
        const uint16_t value = uint16_t(setup[2] | (setup[3] << 8));
        // Setup fields are little-endian; for example `setup[6]` = 0x12 and `setup[7]` = 0 give
        // `wLength` 18.
        const uint16_t index = uint16_t(setup[4] | (setup[5] << 8));
        const uint16_t wLength = uint16_t(setup[6] | (setup[7] << 8));
        const int r = libusb_control_transfer(m_handle, setup[0], setup[1], value, index,
            static_cast<unsigned char *>(buffer), wLength, 0);
        if (r < 0) {
            transferred = 0;
            setLibusbError(r);
            return false;
        }
        // A non-negative result is the number of bytes moved in the data stage.
        transferred = r;
        return true;
    }

    bool writePipe(uint8_t pipeId, const void *data, int length, long &transferred) override
    {
        return bulk(pipeId, const_cast<void *>(data), length, transferred);
    }

    bool readPipe(uint8_t pipeId, void *buffer, int length, long &transferred) override
    {
        return bulk(pipeId, buffer, length, transferred);
    }

private:
    // Serves both directions; libusb takes the direction from bit 0x80 of the endpoint address.
    bool bulk(uint8_t pipeId, void *buffer, int length, long &transferred)
    {
        int actual = 0;
        // No time-out: the transfer ends when the device completes it or
        // the system fails it (an unplugged device fails it at once).
        const int r = libusb_bulk_transfer(
            m_handle, pipeId, static_cast<unsigned char *>(buffer), length, &actual, 0);
        // Set before the result is checked, so a failed transfer still reports the bytes that
        // moved before the error.
        transferred = actual;
        if (r != 0) {
            setLibusbError(r);
            return false;
        }
        return true;
    }

    std::shared_ptr<Context> m_context;
    libusb_device_handle *m_handle;
};

class LibusbBackend : public Backend
{
public:
    ~LibusbBackend() override
    {
        // Stopping first ends the event thread and the hotplug callback before the device
        // references are dropped. The context is released after this body, once no handle holds
        // it.
        stopWatching();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Known &known : m_known)
            libusb_unref_device(known.device);
        m_known.clear();
    }

    bool presentPaths(std::vector<std::string> &paths) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Appends a path for every device libusb lists, and records any device not yet known.
        return refresh(&paths);
    }

    // The Service property comes from the bound driver. The other properties come from the sysfs
    // product or manufacturer file, or from the device's own string descriptor when that file
    // can't be opened. Returns -2 when not found and -100 when the value is empty.
    int readProperty(const std::string &path, DeviceProperty property, std::string &value) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        libusb_device *device = findByPath(path);
        if (!device) {
            setLastError("The system cannot find the file specified.\n");
            return -2;
        }
        if (property == DeviceProperty::Service) {
            value = service(device);
            return 0;
        }
        const bool description = property == DeviceProperty::Description;
        // A sysfs file that opens but is empty skips the fallback and ends in the -100 result.
        if (!readSysfsText(
                sysfsName(device) + (description ? "/product" : "/manufacturer"), value)) {
            libusb_device_descriptor d;
            if (libusb_get_device_descriptor(device, &d) == 0)
                value = readStringDescriptor(device, description ? d.iProduct : d.iManufacturer);
        }
        if (value.empty()) {
            setLastError("The data is invalid.\n");
            return -100;
        }
        return 0;
    }

    // Returns 0 when the path is unknown, -1 when libusb can't give the descriptor, and 1 after
    // rebuilding the 18 bytes.
    int readDeviceDescriptor(const std::string &path, uint8_t descriptor[18]) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        libusb_device *device = findByPath(path);
        if (!device)
            return 0;
        libusb_device_descriptor d;
        const int r = libusb_get_device_descriptor(device, &d);
        if (r != 0) {
            setLibusbError(r);
            return -1;
        }
        // Rebuilds the standard descriptor in its wire order, with each 16-bit field split low
        // byte first; `idVendor` 0x0403, for example, becomes 0x03, 0x04.
        const uint8_t bytes[18] = {d.bLength, d.bDescriptorType, uint8_t(d.bcdUSB),
            uint8_t(d.bcdUSB >> 8), d.bDeviceClass, d.bDeviceSubClass, d.bDeviceProtocol,
            d.bMaxPacketSize0, uint8_t(d.idVendor), uint8_t(d.idVendor >> 8), uint8_t(d.idProduct),
            uint8_t(d.idProduct >> 8), uint8_t(d.bcdDevice), uint8_t(d.bcdDevice >> 8),
            d.iManufacturer, d.iProduct, d.iSerialNumber, d.bNumConfigurations};
        std::memcpy(descriptor, bytes, sizeof bytes);
        return 1;
    }

    // Checks run in order: find the device, check its driver, open it, then claim interface 0. A
    // failed claim closes the handle again and is reported as a driver failure.
    std::shared_ptr<BackendHandle> open(const std::string &path, OpenFailure &failure) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        libusb_device *device = findByPath(path);
        if (!device) {
            failure = OpenFailure::Device;
            if (m_context) // else the error of starting libusb stands
                setLastError("The system cannot find the file specified.\n");
            return nullptr;
        }
        const std::string driver = service(device);
        if (!isGenericService(driver)) {
            failure = OpenFailure::Driver;
            setLastError("The device is driven by " + driver + ", not by a generic driver.\n");
            return nullptr;
        }
        libusb_device_handle *handle = nullptr;
        int r = libusb_open(device, &handle);
        if (r != 0) {
            failure = OpenFailure::Device;
            setLibusbError(r);
            return nullptr;
        }
        r = libusb_claim_interface(handle, 0);
        if (r != 0) {
            libusb_close(handle);
            failure = OpenFailure::Driver;
            setLibusbError(r);
            return nullptr;
        }
        return std::make_shared<LibusbHandle>(m_context, handle);
    }

    bool startWatching(std::function<void()> wake) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A repeated start keeps the current wake-up and ignores the new one.
        if (m_watching)
            return true;
        if (!context())
            return false;
        if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
            setLastError("Device notifications are not supported on this system.\n");
            return false;
        }
        refresh(nullptr); // drops devices that left while nobody watched
        {
            std::lock_guard<std::mutex> queueLock(m_queueMutex);
            // Set before the callback is registered, because `hotplug` drops any event that
            // arrives while no wake-up is set.
            m_wake = std::move(wake);
        }
        // No enumerate flag is passed, so devices already present raise no arrival events; only
        // changes after this point do.
        const int r = libusb_hotplug_register_callback(m_context->ctx,
            static_cast<libusb_hotplug_event>(
                LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
            static_cast<libusb_hotplug_flag>(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            LIBUSB_HOTPLUG_MATCH_ANY, &LibusbBackend::hotplug, this, &m_hotplug);
        if (r != LIBUSB_SUCCESS) {
            setLibusbError(r);
            std::lock_guard<std::mutex> queueLock(m_queueMutex);
            m_wake = nullptr;
            return false;
        }
        // Reset before the thread starts, so a previous stop does not end the new loop at once.
        m_stop = false;
        libusb_context *ctx = m_context->ctx;
        // The one-second time-out makes the loop check `m_stop` at least once a second;
        // `libusb_interrupt_event_handler` in `stopWatching` wakes it sooner.
        m_thread = std::thread([this, ctx] {
            while (!m_stop) {
                timeval timeout {1, 0};
                libusb_handle_events_timeout_completed(ctx, &timeout, nullptr);
            }
        });
        m_watching = true;
        return true;
    }

    void stopWatching() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_watching)
            return;
        // The stop flag is set before the interrupt, so the woken loop sees it and exits.
        m_stop = true;
        libusb_interrupt_event_handler(m_context->ctx);
        m_thread.join();
        libusb_hotplug_deregister_callback(m_context->ctx, m_hotplug);
        m_watching = false;
        // The queue lock is taken only after the join. A callback running on the event thread
        // needs just this lock, so it can still finish and the join returns.
        std::lock_guard<std::mutex> queueLock(m_queueMutex);
        m_wake = nullptr;
        // Each queued event holds its own device reference, which must be dropped along with the
        // event.
        for (const Raw &raw : m_queue)
            libusb_unref_device(raw.device);
        m_queue.clear();
    }

    // The queue is swapped out under the queue lock alone, so the callback never waits on
    // `m_mutex`. The raw devices are then turned into paths under `m_mutex`.
    std::vector<BackendEvent> takeEvents() override
    {
        std::vector<Raw> raws;
        {
            std::lock_guard<std::mutex> queueLock(m_queueMutex);
            raws.swap(m_queue);
        }
        std::vector<BackendEvent> events;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Raw &raw : raws) {
            if (raw.arrival) {
                // `pathOf` assigns the path and records the device in `m_known`, so a later
                // removal notice can find it.
                events.push_back({true, pathOf(raw.device)});
            } else {
                const auto it = std::find_if(m_known.begin(), m_known.end(),
                    [&](const Known &k) { return k.device == raw.device; });
                // A removal is reported only for a device that was given a path. Its `Known` entry
                // is dropped here, and with it that entry's reference.
                if (it != m_known.end()) {
                    events.push_back({false, it->path});
                    libusb_unref_device(it->device);
                    m_known.erase(it);
                }
            }
            // Drops the reference taken in `hotplug`, for arrivals and removals alike.
            libusb_unref_device(raw.device);
        }
        return events;
    }

private:
    // The held reference keeps the device object alive, so its address can't be reused by another
    // device while the entry exists, and comparing pointers stays meaningful.
    struct Known
    {
        libusb_device *device; // one reference held
        std::string path;
    };
    struct Raw
    {
        bool arrival;
        libusb_device *device; // one reference held
    };

    // Runs on the event thread while libusb handles events. Returning 0 keeps the callback
    // registered. The wake-up is called outside the queue lock.
    static int LIBUSB_CALL hotplug(
        libusb_context *, libusb_device *device, libusb_hotplug_event event, void *user)
    {
        auto *self = static_cast<LibusbBackend *>(user);
        std::function<void()> wake;
        {
            std::lock_guard<std::mutex> queueLock(self->m_queueMutex);
            if (!self->m_wake)
                return 0;
            self->m_queue.push_back(
                {event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, libusb_ref_device(device)});
            wake = self->m_wake;
        }
        wake();
        return 0;
    }

    // m_mutex held.
    Context *context()
    {
        if (m_context)
            return m_context.get();
        auto context = std::make_shared<Context>();
        const int r = libusb_init(&context->ctx);
        if (r != 0) {
            context->ctx = nullptr;
            setLibusbError(r);
            return nullptr;
        }
        m_context = std::move(context);
        return m_context.get();
    }

    // m_mutex held. Walks the present devices, giving each its path; while
    // nobody watches, devices that left are forgotten (while watching, their
    // removal notice does it, and needs the path).
    bool refresh(std::vector<std::string> *paths)
    {
        if (!context())
            return false;
        libusb_device **list = nullptr;
        // A negative count is a libusb error code.
        const ssize_t count = libusb_get_device_list(m_context->ctx, &list);
        if (count < 0) {
            setLibusbError(int(count));
            return false;
        }
        // Pruning is skipped while watching, because the removal notice still needs the device's
        // entry and path.
        if (!m_watching) {
            for (auto it = m_known.begin(); it != m_known.end();) {
                // A known device absent from the fresh list has left. Dropping it frees its
                // reference and lets the address be reused.
                if (std::find(list, list + count, it->device) == list + count) {
                    libusb_unref_device(it->device);
                    it = m_known.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (ssize_t i = 0; i < count; ++i) {
            // `pathOf` also records every device it hasn't seen before.
            const std::string path = pathOf(list[i]);
            if (paths)
                paths->push_back(path);
        }
        // Passing 1 drops the references held by the list; `m_known` keeps its own.
        libusb_free_device_list(list, 1);
        return true;
    }

    // m_mutex held.
    std::string pathOf(libusb_device *device)
    {
        // A device seen before keeps its first path, even if its serial reads differently now.
        for (const Known &known : m_known)
            if (known.device == device)
                return known.path;
        // Zero-initialized, so if the descriptor can't be read the ids print as 0000 and no serial
        // index is tried.
        libusb_device_descriptor d {};
        libusb_get_device_descriptor(device, &d);
        std::string ports;
        const std::string name = sysfsName(device, &ports);
        // The serial is taken from sysfs first; asking the device itself, which opens it, is only
        // the fallback.
        std::string serial = readSysfs(name + "/serial");
        if (serial.empty() && d.iSerialNumber)
            serial = readStringDescriptor(device, d.iSerialNumber);
        char head[40];
        // The ids are written as four lower-case hex digits; vid 0x0403, pid 0x6001 give
        // "vid_0403&pid_6001".
        std::snprintf(head, sizeof head, "\\\\?\\usb#vid_%04x&pid_%04x#", d.idVendor, d.idProduct);
        const std::string tail = "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
        std::string path;
        // A serial with any character other than a letter or digit, such as "AB-12", is not usable
        // and falls back to the bus and port form.
        const bool usable = !serial.empty()
            && std::all_of(serial.begin(), serial.end(),
                [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        if (usable) {
            path = head + serial + tail;
            const std::string lower = lowered(path);
            for (const Known &known : m_known)
                if (lowered(known.path) == lower)
                    path.clear(); // two devices with one serial
        }
        // Example: a device on bus 1 at ports 4.2 gets `head` + "bus1&port4.2" + `tail`.
        if (path.empty())
            path = head + ("bus" + std::to_string(libusb_get_bus_number(device)) + "&port" + ports)
                + tail;
        // The path is cached together with a held reference; the entry lives until pruning in
        // `refresh` or a removal in `takeEvents`.
        m_known.push_back({libusb_ref_device(device), path});
        return path;
    }

    // m_mutex held.
    libusb_device *findByPath(const std::string &path)
    {
        const std::string lower = lowered(path);
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (const Known &known : m_known)
                if (lowered(known.path) == lower)
                    return known.device;
            if (attempt == 0 && !refresh(nullptr))
                return nullptr;
        }
        return nullptr;
    }

    // m_mutex held. The driver of the device's first interface.
    std::string service(libusb_device *device)
    {
        const std::string name = sysfsName(device);
        // A device with no sysfs entry is probed through libusb instead.
        if (access((kSysfsDevices + name).c_str(), F_OK) != 0)
            return serviceWithoutSysfs(device);
        const std::string configuration = readSysfs(name + "/bConfigurationValue");
        if (configuration.empty())
            return "WINUSB"; // not configured: no kernel driver holds it
        char link[512];
        const std::string driverLink = kSysfsDevices + name + ":" + configuration + ".0/driver";
        const ssize_t length = readlink(driverLink.c_str(), link, sizeof link - 1);
        // No driver link means no kernel driver is bound to the interface.
        if (length <= 0)
            return "WINUSB";
        link[length] = 0;
        std::string driver = link;
        driver = driver.substr(driver.find_last_of('/') + 1);
        if (driver == "usbfs")
            return "WINUSB";
        if (driver == "ftdi_sio")
            return "FTDIBUS";
        return driver;
    }

    // Without sysfs the driver's name is unknown; only whether one is bound.
    static std::string serviceWithoutSysfs(libusb_device *device)
    {
        libusb_device_handle *handle = nullptr;
        if (libusb_open(device, &handle) != 0)
            return "WINUSB"; // opening will tell
        const int active = libusb_kernel_driver_active(handle, 0);
        libusb_close(handle);
        // "kernel" is not a generic service, so `open` refuses the device. Any error from the
        // probe counts as no driver bound.
        return active == 1 ? "kernel" : "WINUSB";
    }

    // Guards `m_known`, `m_context`, `m_watching` and the event thread. The queue and the wake-up
    // have their own mutex, because `stopWatching` holds this one while joining the thread that
    // runs `hotplug`.
    std::mutex m_mutex;
    std::shared_ptr<Context> m_context;
    std::vector<Known> m_known;
    bool m_watching = false;
    libusb_hotplug_callback_handle m_hotplug = 0;
    // Atomic because the event thread reads it while `stopWatching` sets it.
    std::atomic<bool> m_stop {false};
    std::thread m_thread;

    std::mutex m_queueMutex;
    std::vector<Raw> m_queue;
    std::function<void()> m_wake;
};

} // namespace

std::shared_ptr<Backend> makeLibusbBackend()
{
    // Nothing is started here; libusb is initialized on the first call that needs the context.
    return std::make_shared<LibusbBackend>();
}

} // namespace orvane_usb
