#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

// Symmetric cipher for model files: a version byte, a flags byte and a body of
// one random byte, an optional integrity value and the (optionally compressed)
// payload, chained with an XOR over the 8 bytes of a 64-bit key.
class ModelCipher
{
public:
    enum CipherCompression { CompressWhenSmaller = 0, CompressAlways = 1, CompressNever = 2 };
    enum CipherIntegrity { IntegrityNone = 0, IntegrityCrc16 = 1, IntegritySha1 = 2 };
    enum CipherStatus { CipherOk = 0, CipherNoKey = 1, CipherNotCiphertext = 2, CipherDamaged = 3 };

    ModelCipher();
    explicit ModelCipher(quint64 key);

    void useKey(quint64 key);
    void setCompression(CipherCompression mode) { m_compression = mode; }
    void setIntegrity(CipherIntegrity mode) { m_integrity = mode; }
    CipherStatus status() const { return m_status; }

    QByteArray encipherBytes(const QByteArray &plain);
    QByteArray encipherBytes(const QString &plain) { return encipherBytes(plain.toUtf8()); }
    QString encipherText(const QString &plain) { return encipherText(plain.toUtf8()); }
    QString encipherText(const QByteArray &plain);

    QByteArray decipherBytes(const QByteArray &cipher);
    QByteArray decipherBytes(const QString &cipherBase64);
    QString decipherText(const QString &cipherBase64);
    QString decipherText(const QByteArray &cipher);

    // The names the controller's model reader uses.
    QByteArray decrypt(const QByteArray &data) { return decipherBytes(data); }
    CipherStatus lastError() const { return m_status; }

    // The visualiser reports a missing key in its log; the controller stays quiet.
    static void setNoKeyWarning(bool enabled);
    // Tests pin cipher texts by replacing the random byte's source; an empty
    // function restores the system generator.
    static void setRandomSource(std::function<quint8()> source);

private:
    bool checkKey();

    quint64 m_key = 0;
    QByteArray m_keyBytes;
    CipherCompression m_compression = CompressWhenSmaller;
    CipherIntegrity m_integrity = IntegrityCrc16;
    CipherStatus m_status = CipherOk;
};
