// Module-wide state of the library, shared by the device calls and the
// discovery and notification code.
#pragma once

#include "orvane_usb.h"
#include "usb_backend.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>

// The record handed to the added and removed callbacks. The two strings are
// the library's own objects; the client only passes the record back.
struct UsbDeviceInfo
{
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t bcdDevice = 0;
    uint8_t iManufacturer = 0;
    uint8_t padding = 0;
    std::string path; // lower case
    std::string serial; // possibly empty
};

namespace orvane_usb {

struct InterfaceEntry
{
    uint8_t alternateSetting = 0;
    uint8_t endpointCount = 0;
};

// One open device. Entries are shared: a call that found the entry keeps it
// (and with it the open handle) alive after the table has let it go, so a
// transfer running while the device is closed or removed never uses a
// released handle. The handle is closed when the last holder lets go.
struct DeviceEntry
{
    std::shared_ptr<BackendHandle> handle;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t bcdDevice = 0;
    uint8_t iManufacturer = 0;
    std::string path;
    std::string serial;
    std::map<int, InterfaceEntry> interfaces; // guarded by the table lock
};

struct LibraryState
{
    std::atomic<bool> debug {false};
    int vidFilter = 0;
    int pidFilter = 0;
    UsbDeviceAddedCallback addedCallback = nullptr;
    UsbDeviceRemovedCallback removedCallback = nullptr;
    bool addedOn = false;
    bool removedOn = false;
    bool insideAddedCallback = false;
    bool insideRemovedCallback = false;

    // Guards the device table and every interface table. Lookups only try
    // it (shared) and fail as for a missing entry when a change or a
    // removal holds it; changes and removal handling hold it exclusively.
    std::shared_mutex tableLock;
    std::map<int, std::shared_ptr<DeviceEntry>> devices;
};

LibraryState &state();
std::shared_ptr<Backend> backend();
void setBackend(std::shared_ptr<Backend> backend);

// Diagnostics, printed only while the debug flag is set: failures on
// standard output, progress on standard error.
void diagOut(const char *format, ...) __attribute__((format(printf, 1, 2)));
void diagErr(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Property read shared by the record and device getters.
int getDeviceRegistryProperty(
    const std::string &path, DeviceProperty property, char *buffer, int size);

// Notifications (discovery side); all are called on the client's set-up
// thread.
void stopAddedNotifications();
void stopRemovedNotifications();

// Closes every device of the table, as UsbClose does.
void closeAllDevices();

} // namespace orvane_usb
