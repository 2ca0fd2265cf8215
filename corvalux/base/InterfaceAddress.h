#pragma once

#include <QString>

namespace InterfaceAddress {

// The IPv4 address of a network interface as the preferences' fields and
// "param.ini" hold it: four groups of one to three digits, each read as a
// decimal number from 0 to 255, so that a group padded with zeros to fill
// the field's mask keeps its value ("192.168.010.001" is 192.168.10.1, where
// a host-address parser would read "010" as octal). Gives the address
// without leading zeros, or an empty text when the text is no such address.
QString normalized(const QString &text);

// The UDP port the interfaces talk on, as the preferences' field and
// "param.ini" hold it: a whole number from 1 to 65535. Gives 0 when the text
// is no such number.
int port(const QString &text);

} // namespace InterfaceAddress
