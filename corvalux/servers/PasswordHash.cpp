/*
 * Turns passwords into self-describing PBKDF2-SHA256 texts and checks passwords against them. hash
 * draws a system-random 16-byte salt, derives a 32-byte key and joins scheme, cost, salt and key
 * with '$'. verify reads a stored text back through parse, derives again with that salt and cost,
 * and compares with sameBytes. An empty store matches only an empty password, and a text that does
 * not parse matches none.
 */
#include "PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Stored texts come from a file the user can edit: a huge cost would freeze
// every login.
constexpr int kMaxIterations = 10000000;

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString &text, Parsed *parsed)
{
    // Base64 never holds '$', so any extra separator changes the count and the text is refused.
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok, 10);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    // With the abort option, a bad character gives an empty optional rather than a partly decoded
    // salt or key.
    const auto salt = QByteArray::fromBase64Encoding(
        parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(
        parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || (*salt).isEmpty() || (*key).size() != kKeyBytes)
        return false;
    parsed->iterations = iterations;
    parsed->salt = *salt;
    parsed->key = *key;
    return true;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kKeyBytes);
}

// Takes the same time wherever the first difference is.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // The differences of all bytes are OR-ed together: it stays 0 only if every byte matches, and
    // the loop always runs the whole length.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}
} // namespace

namespace PasswordHash {

QString hash(const QString &password, int iterations)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Four 32-bit words (16 / 4) fill all 16 bytes of the salt.
    QRandomGenerator::system()->fillRange(
        reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / int(sizeof(quint32)));
    const QByteArray key = derive(password, salt, iterations);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(key.toBase64());
}

bool isHash(const QString &text)
{
    Parsed parsed;
    return parse(text, &parsed);
}

bool verify(const QString &password, const QString &stored)
{
    if (stored.isEmpty())
        return password.isEmpty();
    Parsed parsed;
    if (!parse(stored, &parsed))
        return false;
    return sameBytes(derive(password, parsed.salt, parsed.iterations), parsed.key);
}

} // namespace PasswordHash
