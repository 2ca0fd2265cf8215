#pragma once

#include <QString>

// Passwords kept as salted PBKDF2-SHA256 hashes in one self-describing text:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>"
// so the cost can be raised later without breaking stored values.
// An empty password is kept as the empty text: it stands for "no password".
namespace PasswordHash {

inline constexpr int kIterations = 30000;

// A fresh salt every call; empty for an empty password.
QString hash(const QString &password, int iterations = kIterations);
// The text is in the hash form above (and parses).
bool isHash(const QString &text);
// The password matches what is stored: the empty store takes only the empty
// password; a hash is derived again with its own salt and cost.
bool verify(const QString &password, const QString &stored);

} // namespace PasswordHash
