#pragma once

// What the fuzz targets share: the process set-up, a folder of their own for
// readers that take a path, and the cutting of a stream into reads.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Fuzz {

// Once per process, from LLVMFuzzerInitialize: the application object the
// readers expect, their log silenced (a fatal message still ends the run).
void setUp(int *argc, char ***argv);

// A temporary folder of the process, ending in "/"; removed at its end.
QString folder();

// Replaces the file's content.
void writeFile(const QString &path, const QByteArray &bytes);

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A stream as it may arrive over several reads: the input is cut at each
// byte 0xFF (which no text of these protocols holds), the cuts dropped.
QList<QByteArray> reads(const uint8_t *data, size_t size);

} // namespace Fuzz

// The reader's checks: a broken expectation ends the run as a finding.
#define FUZZ_EXPECT(condition)                                                                     \
    do {                                                                                           \
        if (!(condition))                                                                          \
            Fuzz::fail(#condition, __FILE__, __LINE__);                                            \
    } while (false)

namespace Fuzz {
[[noreturn]] void fail(const char *condition, const char *file, int line);
}
