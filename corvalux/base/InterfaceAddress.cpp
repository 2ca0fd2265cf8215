/*
 * Checks the address and port texts of the preferences and "param.ini". normalized accepts exactly
 * four dot-separated decimal groups and rebuilds them without leading zeros. port accepts a
 * base-10 whole number in the UDP range.
 */
#include "InterfaceAddress.h"

#include <QStringList>

namespace InterfaceAddress {

QString normalized(const QString &text)
{
    const QStringList groups = text.trimmed().split(QLatin1Char('.'));
    if (groups.size() != 4)
        return QString();
    QStringList numbers;
    for (const QString &group : groups) {
        if (group.isEmpty() || group.size() > 3)
            return QString();
        // At most three digits keep value below 1000, so it cannot overflow. For example, "010"
        // gives 10, and QString::number writes it back as "10".
        int value = 0;
        for (const QChar c : group) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QString();
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return QString();
        numbers.append(QString::number(value));
    }
    return numbers.join(QLatin1Char('.'));
}

int port(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // "0", "65536" and any text that is not a decimal number all give 0.
    return ok && value >= 1 && value <= 65535 ? value : 0;
}

} // namespace InterfaceAddress
