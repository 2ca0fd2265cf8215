/*
 * Enciphers and deciphers model data in the layout the header describes. encipherBytes optionally
 * compresses the payload, puts a CRC-16 or SHA-1 of it in front, prepends one random byte, then
 * chains every body byte with a key byte and the previous cipher byte behind a 0x03 byte and a
 * flags byte. decipherBytes undoes the chain, drops the random byte, checks the integrity value
 * the flags name and uncompresses. Each call records its outcome in m_status, and the text
 * variants wrap the bytes in Base64 and UTF-8.
 */
#include "ModelCipher.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QRandomGenerator>
#include <QtDebug>
#include <QtEndian>

#include <atomic>

namespace {
// Process-wide settings shared by every ModelCipher, changed only through the static setters
// below.
std::atomic<bool> s_noKeyWarning {false};
std::function<quint8()> s_randomSource;

quint8 randomByte()
{
    if (s_randomSource)
        return s_randomSource();
    // Without an installed source, the low byte of the system generator.
    return quint8(QRandomGenerator::system()->generate() & 0xFF);
}

// No zlib stream expands more than 1032 times.
constexpr qint64 kMaxZlibRatio = 1032;

// qUncompress sets aside the size a payload claims before it reads a byte,
// up to 4 GB. A claim that no stream of this length can honour marks a
// damaged payload, which decompresses to nothing without that allocation.
QByteArray uncompressed(const QByteArray &payload)
{
    if (payload.size() >= 4) {
        // qCompress output begins with the uncompressed length as a big-endian 32-bit number.
        const qint64 claimed = qFromBigEndian<quint32>(payload.constData());
        // Example: a 14-byte payload holds a 10-byte stream, which can yield at most (10 + 1) *
        // 1032 = 11352 bytes, so a claim of 20000 is refused.
        if (claimed > (qint64(payload.size()) - 4 + 1) * kMaxZlibRatio)
            return QByteArray();
    }
    return qUncompress(payload);
}

QByteArray crc16Bytes(const QByteArray &data)
{
    // Stored high byte first, so enciphering and deciphering compare the same two bytes.
    const quint16 crc = qChecksum(QByteArrayView(data), Qt::ChecksumIso3309);
    QByteArray out(2, '\0');
    out[0] = char(crc >> 8);
    out[1] = char(crc & 0xFF);
    return out;
}
} // namespace

void ModelCipher::setNoKeyWarning(bool enabled)
{
    s_noKeyWarning = enabled;
}

void ModelCipher::setRandomSource(std::function<quint8()> source)
{
    s_randomSource = std::move(source);
}

ModelCipher::ModelCipher() = default;

ModelCipher::ModelCipher(quint64 key)
{
    useKey(key);
}

void ModelCipher::useKey(quint64 key)
{
    m_key = key;
    // Byte i holds bits 8i to 8i+7 of the key, e.g. key 0x0102 gives 02 01 00 00 00 00 00 00; a
    // non-empty m_keyBytes is what checkKey takes as a key being set.
    m_keyBytes.resize(8);
    for (int i = 0; i < 8; ++i)
        m_keyBytes[i] = char((m_key >> (8 * i)) & 0xFF);
}

bool ModelCipher::checkKey()
{
    if (!m_keyBytes.isEmpty())
        return true;
    if (s_noKeyWarning)
        qWarning("No key set.");
    m_status = CipherNoKey;
    return false;
}

QByteArray ModelCipher::encipherBytes(const QByteArray &plain)
{
    if (!checkKey())
        return QByteArray();

    QByteArray payload = plain;
    // Bit 0x01 marks compression, 0x02 a CRC-16 and 0x04 a SHA-1.
    char flags = 0;

    if (m_compression == CompressAlways) {
        payload = qCompress(payload, 9);
        flags |= 0x01;
    } else if (m_compression == CompressWhenSmaller) {
        const QByteArray compressed = qCompress(payload, 9);
        if (compressed.size() < payload.size()) {
            payload = compressed;
            flags |= 0x01;
        }
    }

    QByteArray integrity;
    if (m_integrity == IntegritySha1) {
        // The integrity value covers the payload after compression, so decipherBytes checks it
        // before uncompressing.
        integrity = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
        flags |= 0x04;
    } else if (m_integrity == IntegrityCrc16) {
        integrity = crc16Bytes(payload);
        flags |= 0x02;
    }

    QByteArray body;
    body.reserve(1 + integrity.size() + payload.size());
    // Since each byte is chained to the one before, this random first byte changes every cipher
    // byte of the same plaintext.
    body.append(char(randomByte()));
    body.append(integrity);
    body.append(payload);

    char prev = 0;
    for (int i = 0; i < body.size(); ++i) {
        // prev is the cipher byte just written, the same byte decipherBytes reads from its input.
        body[i] = char(body[i] ^ m_keyBytes[i % 8] ^ prev);
        prev = body[i];
    }

    QByteArray result;
    result.reserve(2 + body.size());
    result.append(char(0x03));
    result.append(flags);
    result.append(body);
    m_status = CipherOk;
    return result;
}

QString ModelCipher::encipherText(const QByteArray &plain)
{
    const QByteArray cipher = encipherBytes(plain);
    if (cipher.isEmpty())
        return QString();
    return QString::fromLatin1(cipher.toBase64());
}

QByteArray ModelCipher::decipherBytes(const QByteArray &cipher)
{
    if (!checkKey())
        return QByteArray();
    // Too short for version, flags and the random byte; m_status keeps its previous value.
    if (cipher.size() < 3)
        return QByteArray();
    if (char(cipher.at(0)) != char(0x03)) {
        m_status = CipherNotCiphertext;
        return QByteArray();
    }

    const char flags = cipher.at(1);
    QByteArray body = cipher.mid(2);

    char prev = 0;
    for (int i = 0; i < body.size(); ++i) {
        const char c = body[i];
        body[i] = char(c ^ m_keyBytes[i % 8] ^ prev);
        // The chain uses the cipher byte before it was overwritten, mirroring enciphering.
        prev = c;
    }
    // Drops the random byte, which carries no data.
    body.remove(0, 1);

    // The CRC bit is tested first, so it wins over the SHA-1 bit when both are set.
    if (flags & 0x02) {
        if (body.size() < 2) {
            m_status = CipherDamaged;
            return QByteArray();
        }
        const QByteArray stored = body.left(2);
        body.remove(0, 2);
        if (stored != crc16Bytes(body)) {
            m_status = CipherDamaged;
            return QByteArray();
        }
    } else if (flags & 0x04) {
        if (body.size() < 20) {
            m_status = CipherDamaged;
            return QByteArray();
        }
        const QByteArray stored = body.left(20);
        body.remove(0, 20);
        if (stored != QCryptographicHash::hash(body, QCryptographicHash::Sha1)) {
            m_status = CipherDamaged;
            return QByteArray();
        }
    }

    if (flags & 0x01)
        body = uncompressed(body);

    m_status = CipherOk;
    return body;
}

QByteArray ModelCipher::decipherBytes(const QString &cipherBase64)
{
    // Base64 text is ASCII, so Latin-1 gives its bytes unchanged.
    return decipherBytes(QByteArray::fromBase64(cipherBase64.toLatin1()));
}

QString ModelCipher::decipherText(const QString &cipherBase64)
{
    return QString::fromUtf8(decipherBytes(cipherBase64));
}

QString ModelCipher::decipherText(const QByteArray &cipher)
{
    return QString::fromUtf8(decipherBytes(cipher));
}
