/*
 * Provides the helpers that the notification and device code call: lowercasing, pulling vendor,
 * product and serial out of a device path with a regular expression compiled once on first use,
 * checking ids against the vendor and product filters, and packing the USB setup packet. The
 * compiled pattern is the only state these helpers keep.
 */
#include "usb_paths.h"

#include <cctype>
#include <regex>

namespace orvane_usb {

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
std::string lowerCopy(const std::string &text)
{
    std::string copy = text;
    for (char &c : copy)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return copy;
}

ParsedPath parseDevicePath(const std::string &lowerPath)
{
    // The serial group must follow the product id directly: a composite
    // function ("&mi_00#7&2f0e7d3&0&0000#") has no serial.
    static const std::regex pattern(
        "(?:VID|Vid|vid)_([a-fA-F0-9]{4})&(?:PID|Pid|pid)_([a-fA-F0-9]{4})(?:#([a-zA-Z0-9]+)#)?",
        std::regex::ECMAScript);
    ParsedPath result;
    std::smatch match;
    try {
        // Searches the whole path and takes the first occurrence.
        if (!std::regex_search(lowerPath, match, pattern))
            return result;
        result.matched = true;
        result.vidText = match[1].matched ? match[1].str() : std::string();
        result.pidText = match[2].matched ? match[2].str() : std::string();
        // Group 3 is optional, so a path without "#serial#" right after the product id gives an
        // empty serial.
        result.serialText = match[3].matched ? match[3].str() : std::string();
        if (result.vidText.empty() || result.pidText.empty())
            return result;
        // Four hex digits in base 16, so "04b4" gives 0x04B4; at most 0xFFFF, which fits in
        // uint16_t.
        result.vendorId = static_cast<uint16_t>(std::stoul(result.vidText, nullptr, 16));
        result.productId = static_cast<uint16_t>(std::stoul(result.pidText, nullptr, 16));
        result.serial = result.serialText;
        result.extracted = true;
    } catch (...) {
        result.extracted = false;
    }
    return result;
}

// A filter of 0 ignores that id. With vidFilter 0x1234 and pidFilter 0, vendor 0x1234 passes
// whatever its product id. A negative filter matches no branch and passes.
FilterResult applyFilters(int vendorId, int productId, int vidFilter, int pidFilter)
{
    if (vidFilter > 0 && pidFilter > 0)
        return vendorId == vidFilter && productId == pidFilter ? FilterResult::Pass
                                                               : FilterResult::VidPidMismatch;
    if (vidFilter > 0 && pidFilter == 0)
        return vendorId == vidFilter ? FilterResult::Pass : FilterResult::VidMismatch;
    if (vidFilter == 0 && pidFilter > 0)
        return productId == pidFilter ? FilterResult::Pass : FilterResult::PidMismatch;
    return FilterResult::Pass;
}

void buildSetupPacket(int direction, int type, int recipient, int request, int value, int index,
    int length, uint8_t packet[8])
{
    // bmRequestType packs the direction in bit 7, the type in bits 6–5 and the recipient in bits
    // 4–0; direction 1, type 2, recipient 0 give 0xC0.
    packet[0]
        = static_cast<uint8_t>(((direction & 1) << 7) | ((type & 3) << 5) | (recipient & 0x1F));
    packet[1] = static_cast<uint8_t>(request & 0xFF);
    // Low byte first: value 0x0102 becomes 0x02 then 0x01; index and length follow the same rule.
    packet[2] = static_cast<uint8_t>(value & 0xFF);
    packet[3] = static_cast<uint8_t>((value >> 8) & 0xFF);
    packet[4] = static_cast<uint8_t>(index & 0xFF);
    packet[5] = static_cast<uint8_t>((index >> 8) & 0xFF);
    packet[6] = static_cast<uint8_t>(length & 0xFF);
    packet[7] = static_cast<uint8_t>((length >> 8) & 0xFF);
}

} // namespace orvane_usb
