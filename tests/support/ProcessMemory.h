#pragma once

// The test program's own memory, as the system counts it. Every reading is
// -1 when it cannot be made (no /proc): a test that bounds memory checks the
// reading itself, so a bound is never passed unmeasured.

#include <QFile>
#include <QList>
#include <QtGlobal>

// A field of /proc/self/status ("VmRSS:", "VmHWM:") in KiB; -1 when it
// cannot be read.
inline qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The file reports no size: it is read whole rather than up to its end.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field)) {
            bool ok = false;
            const qint64 value
                = line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? value : -1;
        }
    }
    return -1;
}

// The resident size now.
inline qint64 residentKiB()
{
    return statusKiB("VmRSS:");
}

// The highest resident size since the start or the last reset.
inline qint64 peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

// Starts the peak over from the present size (Linux 4.0 and later). False
// when the system refuses: the peak then only shows growth past the old one.
inline bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
