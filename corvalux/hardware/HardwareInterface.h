#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>

// One interface slot of the driver. The GUI thread fills it as interfaces
// arrive; the DMX sender reads it without a lock, so the flag that lets the
// sender in again after a re-arrival is atomic and written last.
struct HardwareInterface
{
    qint32 type = 0; // InterfaceType code; 0: slot free
    quint8 brandCode = 0; // USB: manufacturer string index; network: from the probe reply
    qint8 deviceNumber = 0; // USB: orvane_usb's device number, equal to the slot number
    qint32 interfaceNumber = 0; // USB: 0 once interface 0 is open, -1 before; network: slot number
    qint32 outPipe = 0; // 1-based endpoint number of the first OUT endpoint; 0 none
    qint32 inPipe = 0; // 1-based endpoint number of the first IN endpoint; 0 none
    std::atomic<bool> removed {false}; // unplugged: skipped by sending, taken by the next arrival
    QString address; // network: IPv4 address as probed
    bool modeAnswer = false; // answered 1 to the mode request at start-up
};

// The universes a slot drives, 0-based; -1 for none.
struct UniverseMapEntry
{
    qint8 first = -1;
    qint8 second = -1;
};
