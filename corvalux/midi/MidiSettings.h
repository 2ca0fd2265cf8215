#pragma once

#include <QList>
#include <QPair>
#include <QSettings>
#include <QString>

#include <algorithm>

// The device keys of the "Midi" group of "param.ini" that start with prefix
// ("MIDIINDEVICE" or "MIDIOUTDEVICE"), with their number n (the decimal
// after the prefix and its "_"; 0 when it is not a 16-bit number), in
// increasing order of n. The settings must be in the group already.
inline QList<QPair<int, QString>> midiDeviceKeys(const QSettings &settings, const QString &prefix)
{
    QList<QPair<int, QString>> keys;
    const QStringList childKeys = settings.childKeys();
    for (const QString &key : childKeys) {
        if (key.left(prefix.size()) != prefix)
            continue;
        bool ok = false;
        const short n = key.mid(prefix.size() + 1).toShort(&ok);
        keys.append({ok ? n : 0, key});
    }
    std::stable_sort(
        keys.begin(), keys.end(), [](const QPair<int, QString> &a, const QPair<int, QString> &b) {
            return a.first < b.first;
        });
    return keys;
}
