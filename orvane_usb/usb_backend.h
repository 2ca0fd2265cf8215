// The small system layer under the library: what the exported functions
// expect of the platform's USB stack. Devices are named by device-interface
// paths in the Windows shape (\\?\usb#vid_xxxx&pid_xxxx#<instance>#{guid}),
// so that path parsing and removal matching work the same on every backend.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane_usb {

// The calling thread's last system error text, set by the backend when a
// call fails; it ends with a line break, as system message texts do.
void setLastError(const std::string &text);
std::string lastErrorText();

enum class DeviceProperty { Description, Service, Manufacturer };

enum class SettingQuery { Found, NoMoreItems, Failed };

enum class OpenFailure { None, Device, Driver };

// An open device: the equivalent of the file and WinUSB handles together.
// It is released (closed) by its destructor, so whoever holds it last
// closes it; transfers are synchronous and may run on several threads.
class BackendHandle
{
public:
    virtual ~BackendHandle() = default;
    virtual SettingQuery queryInterfaceSettings(uint8_t alternate, uint8_t &endpointCount) = 0;
    virtual bool queryPipe(uint8_t alternate, uint8_t pipeIndex, uint8_t &pipeId) = 0;
    virtual bool control(const uint8_t setup[8], void *buffer, int length, long &transferred) = 0;
    virtual bool writePipe(uint8_t pipeId, const void *data, int length, long &transferred) = 0;
    virtual bool readPipe(uint8_t pipeId, void *buffer, int length, long &transferred) = 0;
};

struct BackendEvent
{
    bool arrival = false;
    std::string path;
};

class Backend
{
public:
    virtual ~Backend() = default;
    // Paths of the devices present now; false when the list cannot be had.
    virtual bool presentPaths(std::vector<std::string> &paths) = 0;
    // 0 read, -2 no such device, -100 the property is missing.
    virtual int readProperty(const std::string &path, DeviceProperty property, std::string &value)
        = 0;
    // The 18 bytes of the device descriptor: 1 read, 0 the device could not
    // be opened, -1 the read failed.
    virtual int readDeviceDescriptor(const std::string &path, uint8_t descriptor[18]) = 0;
    // Opens a device for transfers; null (with the last error set) on
    // failure, which says whether the device itself or its generic driver
    // could not be opened.
    virtual std::shared_ptr<BackendHandle> open(const std::string &path, OpenFailure &failure) = 0;
    // Starts watching arrivals and removals. The backend queues them (from any
    // thread) and calls wake(); takeEvents() then hands them over, in order,
    // on the thread that handles notifications.
    virtual bool startWatching(std::function<void()> wake) = 0;
    virtual void stopWatching() = 0;
    virtual std::vector<BackendEvent> takeEvents() = 0;
};

std::shared_ptr<Backend> makeLibusbBackend();

// Accepted as the generic driver, as the service names "WINUSB" and "winusb".
bool isGenericService(const std::string &service);

} // namespace orvane_usb
