#include "EncipherFile.h"

#include <QFile>
#include <QSaveFile>

bool encipherFile(const QString &input, const QString &output, quint64 key,
    ModelCipher::CipherIntegrity integrity, QString *error)
{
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

    QSaveFile out(output);
    if (cipherText.isEmpty() || !out.open(QIODevice::WriteOnly)
        || out.write(cipherText) != cipherText.size() || !out.commit())
        return fail(QStringLiteral("cannot write ") + output);
    return true;
}
