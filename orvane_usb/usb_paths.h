// Pure helpers of the library: device-path parsing, the filters, the control
// setup packet and the lowest free table number.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace orvane_usb {

// Every byte turned to lower case with the C library's per-character rule.
std::string lowerCopy(const std::string &text);

struct ParsedPath
{
    bool matched = false; // the pattern was found in the path
    bool extracted = false; // vendor and product ids were read
    std::string vidText, pidText, serialText; // the three groups ("" when unmatched)
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string serial;
};

// Searches a device-interface path for "vid_xxxx&pid_xxxx" and the serial
// that may directly follow it between '#' signs.
ParsedPath parseDevicePath(const std::string &lowerPath);

enum class FilterResult { Pass, VidPidMismatch, VidMismatch, PidMismatch };
FilterResult applyFilters(int vendorId, int productId, int vidFilter, int pidFilter);

// The standard 8-byte USB setup packet, multi-byte fields little-endian.
void buildSetupPacket(int direction, int type, int recipient, int request, int value, int index,
    int length, uint8_t packet[8]);

// The smallest non-negative number that is no key of the table.
template <typename T> int lowestFreeKey(const std::map<int, T> &table)
{
    int n = 0;
    for (auto it = table.lower_bound(0); it != table.end() && it->first == n; ++it)
        ++n;
    return n;
}

} // namespace orvane_usb
