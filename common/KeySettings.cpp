/*
 * Resolves one installation key. readKeySetting opens the file and enters the Keys group, and
 * keySetting parses the value, falling back to the compiled key.
 */
#include "KeySettings.h"

#include <QDebug>
#include <QFileInfo>

quint64 keySetting(
    const QSettings &settings, const QString &name, quint64 builtIn, const QString &context)
{
    const QString text = settings.value(name).toString().trimmed();
    if (text.isEmpty())
        return builtIn;
    bool ok = false;
    // Base 0 lets Qt take the base from the prefix: "0x1F" reads as 31 and "42" as 42, after
    // trimming.
    const quint64 key = text.toULongLong(&ok, 0);
    if (!ok) {
        // The message names the setting, never its value.
        qDebug().noquote() << context << "Invalid" << name
                           << "in keys.ini, the built-in key is used";
        return builtIn;
    }
    return key;
}

quint64 readKeySetting(
    const QString &path, const QString &name, quint64 builtIn, const QString &context)
{
    if (!QFileInfo::exists(path))
        return builtIn;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Keys"));
    return keySetting(settings, name, builtIn, context);
}
