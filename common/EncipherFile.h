#pragma once

#include "ModelCipher.h"

#include <QByteArray>
#include <QString>

// The build's step that turns a plain installation file into its enciphered
// form: read the input, encipher it under the key, save it atomically. On
// failure the output is left as it was and error (when given) says why.
bool encipherFile(const QString &input, const QString &output, quint64 key,
    ModelCipher::CipherIntegrity integrity, QString *error = nullptr);
