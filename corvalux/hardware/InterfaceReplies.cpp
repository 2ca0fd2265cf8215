/*
 * Reads the interfaces' replies field by field, splitting at "|": probe and firmware replies as
 * raw bytes, Wi-Fi and discovery messages as text. Each reader checks the type number in a fixed
 * field before it trusts the rest.
 */
#include "InterfaceReplies.h"

#include <QList>

namespace {
constexpr short kWifiMessage = 18;

quint8 brandFromProbeField(int field)
{
    // Probe fields 0, 1 and 2 map to brand codes 10, 12 and 15; anything else, including the -1
    // used for a missing field, gives 0.
    switch (field) {
    case 0:
        return 10;
    case 1:
        return 12;
    case 2:
        return 15;
    default:
        return 0;
    }
}
} // namespace

namespace InterfaceReplies {

bool readProbeReply(const QByteArray &data, quint8 *brandCode)
{
    const QList<QByteArray> fields = data.split('|');
    bool typeOk = false;
    // Type 4 must sit in field 1: "x|4|1" reads as brand 12, and "x|5|1" is refused.
    if (fields.size() < 2 || QString::fromUtf8(fields[1]).toInt(&typeOk) != 4 || !typeOk)
        return false;
    *brandCode = brandFromProbeField(fields.size() > 2 ? QString::fromUtf8(fields[2]).toInt() : -1);
    return true;
}

bool readFirmwareReply(const QByteArray &data, quint16 *version)
{
    // Split at the "|" bytes as they are: the version bytes are no text.
    const QList<QByteArray> fields = data.split('|');
    bool ok = false;
    if (fields.isEmpty() || fields.at(0).toInt(&ok) != 9 || !ok)
        return false;
    const QByteArray field = fields.value(1);
    const quint8 low = field.size() > 0 ? quint8(field.at(0)) : 0;
    // The bytes 0x34 then 0x12 give version 0x1234.
    const quint8 high = field.size() > 1 ? quint8(field.at(1)) : 0;
    *version = quint16(low | high << 8);
    return true;
}

bool isWifiMessage(const QString &text)
{
    bool ok = false;
    const short type = text.section(QLatin1Char('|'), 0, 0).toShort(&ok, 10);
    return ok && type == kWifiMessage;
}

QString wifiKind(const QString &text)
{
    const QString field = text.section(QLatin1Char('|'), 1, 1);
    bool ok = false;
    const short kind = field.toShort(&ok, 10);
    // For example "18|02" gives "2" and "18|ap" gives "ap".
    return ok ? QString::number(kind) : field;
}

bool isDiscoveryAnswer(const QString &text, const QString &answer)
{
    // Only the field is lower-cased, never the answer.
    return text.section(QLatin1Char('|'), 0, 0).toLower() == answer;
}

} // namespace InterfaceReplies
