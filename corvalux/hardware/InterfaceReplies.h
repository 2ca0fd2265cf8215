#pragma once

// What the maker's network interfaces answer, read without a socket so that
// any bytes can be tried on the readers: the probe reply, the firmware
// version, the Wi-Fi settings messages and the discovery answer.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace InterfaceReplies {

// A probe reply ("…|4|<brand>|…"): the brand code it gives (0 when the
// field is missing or unknown); false when it is not a probe reply.
bool readProbeReply(const QByteArray &data, quint8 *brandCode);

// A firmware reply ("9|" and the version's two bytes, low first); false
// when it is not one. Missing bytes read as 0.
bool readFirmwareReply(const QByteArray &data, quint16 *version);

// A Wi-Fi settings message: type 18 in field 0 (a signed 16-bit number).
bool isWifiMessage(const QString &text);
// Which settings it is about ("0" access point, "1" station, "2" networks),
// so "02" and "2" are the same kind; a field that is no number as it is.
QString wifiKind(const QString &text);

// A discovery answer: field 0 is the expected answer (given in lower case),
// in any case.
bool isDiscoveryAnswer(const QString &text, const QString &answer);

} // namespace InterfaceReplies
