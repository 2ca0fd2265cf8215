#pragma once

#include <QSettings>
#include <QString>
#include <QtGlobal>

// Installation keys of the enciphered files: "keys.ini", group "Keys", one
// value per key, decimal or "0x" hexadecimal. A missing or empty value keeps
// the compiled key, and so does a value that is not a number, which is
// logged as "<context> Invalid <name> in keys.ini, the built-in key is used".
// A key value never reaches the log.

quint64 keySetting(
    const QSettings &settings, const QString &name, quint64 builtIn, const QString &context);

// Reads one key of group "Keys" from the settings file at path; a missing
// file keeps the compiled key without a message.
quint64 readKeySetting(
    const QString &path, const QString &name, quint64 builtIn, const QString &context);
