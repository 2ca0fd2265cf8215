// Test seam of orvane_usb: a scripted USB system in place of the real one.
//
// A test loads the library as the controller does, resolves
// UsbTestUseFakeBackend and calls it before anything else; from then on the
// library sees only the devices scripted through the returned control. The
// control's functions are virtual, so nothing beyond that one export needs
// to be bound. Never called by the controller.
#pragma once

#include "orvane_usb.h"

#include <cstdint>
#include <string>
#include <vector>

struct UsbTestFakeDevice
{
    std::string path; // device-interface path, as the system names it
    std::string service = "WINUSB"; // driver service; empty: the property is missing
    std::string description; // empty: the property is missing
    std::string manufacturer; // empty: the property is missing
    std::vector<uint8_t> descriptor; // the 18-byte device descriptor; other sizes fail the read
    std::vector<std::vector<uint8_t>> alternateSettings; // endpoint addresses of each setting
};

struct UsbTestFakeTransfer
{
    enum Kind { Control, Write, Read };
    Kind kind = Control;
    std::string path;
    uint8_t setup[8] = {}; // control transfers
    uint8_t pipeId = 0; // writes and reads
    std::vector<uint8_t> data; // bytes sent, or bytes delivered to the caller
};

class UsbTestFakeControl
{
public:
    // A device present from the start (no arrival notice).
    virtual void addDevice(const UsbTestFakeDevice &device) = 0;
    // Plugs a device in and sends an arrival notice (again when it is present,
    // as a system may report one arrival twice). Callable from any thread.
    virtual void arrive(const UsbTestFakeDevice &device) = 0;
    // Unplugs a device and sends a removal notice. Transfers started from now
    // on fail; a read already waiting goes on waiting until releaseReads().
    virtual void unplug(const std::string &path) = 0;
    // Reply to an in-direction control request with this bRequest; in-requests
    // without a reply stall (fail). Out-requests always succeed.
    virtual void setControlReply(
        const std::string &path, uint8_t request, const std::vector<uint8_t> &reply)
        = 0;
    // Bytes for one read of the pipe; a read with nothing queued waits until
    // something is queued or releaseReads() is called (then it fails).
    virtual void queueRead(
        const std::string &path, uint8_t pipeId, const std::vector<uint8_t> &data)
        = 0;
    virtual void releaseReads() = 0;
    virtual int pendingReads() = 0;
    virtual int openHandles(const std::string &path) = 0;
    virtual std::vector<UsbTestFakeTransfer> transfers() = 0;
    virtual void clearTransfers() = 0;

protected:
    ~UsbTestFakeControl() = default;
};

// Closes everything as UsbClose does and switches the library to a fresh
// scripted USB system, which it returns. For tests only.
extern "C" ORVANE_USB_API UsbTestFakeControl *UsbTestUseFakeBackend(void);
typedef UsbTestFakeControl *(*UsbTestUseFakeBackendFunction)(void);
