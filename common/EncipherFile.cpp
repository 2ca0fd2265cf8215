/*
 * Reads the whole input, enciphers it with ModelCipher under the given key and integrity mode, and
 * saves the result through SafeFile.
 */
#include "EncipherFile.h"

#include "SafeFile.h"

#include <QFile>

bool encipherFile(const QString &input, const QString &output, quint64 key,
    ModelCipher::CipherIntegrity integrity, QString *error)
{
    // Sets the message only when the caller passed somewhere to put it, and returns false so each
    // failure ends in one return.
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };

    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + input);
    const QByteArray plain = in.readAll();

    ModelCipher cipher(key);
    cipher.setIntegrity(integrity);
    const QByteArray cipherText = cipher.encipherBytes(plain);

    // An empty cipher text counts as a write failure, and the short-circuit means save is then
    // never attempted.
    if (cipherText.isEmpty() || !SafeFile::save(output, cipherText))
        return fail(QStringLiteral("cannot write ") + output);
    return true;
}
