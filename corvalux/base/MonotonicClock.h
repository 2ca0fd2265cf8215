#pragma once

#include <QtGlobal>

#include <chrono>

// Milliseconds on the system's monotonic clock. Unlike the wall clock it
// never jumps when the time is set (by hand or by a time server mid-show),
// so every duration, deadline and repeat of the show is measured on it. Its
// origin means nothing: only differences count.
inline qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
