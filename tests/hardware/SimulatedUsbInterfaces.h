#pragma once

#include "orvane_usb_test.h"

#include <QByteArray>
#include <QLibrary>
#include <QList>
#include <QString>

// The maker's USB interfaces, played by orvane_usb's scripted USB system.
// The test loads orvane_usb from the current folder, as the driver does, so
// both share the one library and its fake backend.
//
// Every simulated interface has interface 0 with an IN endpoint 0x81 (pipe 1)
// and an OUT endpoint 0x02 (pipe 2).
class SimulatedUsbInterfaces
{
public:
    static constexpr quint8 kInEndpoint = 0x81;
    static constexpr quint8 kOutEndpoint = 0x02;
    static constexpr int kVendorId = 0x7A31;

    // Loads the library; false with the reason when it can't.
    bool load(QString *error = nullptr);
    // Switches the library to a fresh scripted USB system, closing whatever
    // was open, and returns its control.
    UsbTestFakeControl *reset();
    UsbTestFakeControl *fake() const { return m_fake; }

    // A device of the maker with that product id, serial and manufacturer
    // string index (the brand code the driver reads).
    static UsbTestFakeDevice device(int productId, const QString &serial,
        quint8 manufacturerIndex = 10, int vendorId = kVendorId);

    // A device present from the start that answers the mode request with
    // modeAnswer (no answer at all when negative) and the status request.
    void addInterface(const UsbTestFakeDevice &device, int modeAnswer = -1);
    // Lets each of these devices answer `count` reads of its IN pipe.
    void queueReads(const UsbTestFakeDevice &device, int count = 1);

    // Answers the firmware request (15) with the version, low byte first.
    void setFirmwareVersion(const UsbTestFakeDevice &device, quint16 version);

    // A control request as the device received it.
    struct ControlRequest
    {
        bool in = false;
        int request = 0;
        int value = 0;
        int index = 0;
        QByteArray data; // sent, or given back
    };
    QList<ControlRequest> controls(const UsbTestFakeDevice &device) const;

    // Bytes written to the device's OUT pipe, one entry per write.
    QList<QByteArray> writes(const UsbTestFakeDevice &device) const;
    // The transfers of every device in order, as "<serial>:W", "<serial>:R"
    // or "<serial>:C<request>".
    QStringList transferLog() const;

private:
    QLibrary m_library;
    UsbTestFakeControl *m_fake = nullptr;
    UsbTestUseFakeBackendFunction m_useFake = nullptr;
};
