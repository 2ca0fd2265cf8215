/*
 * Overrides clock_gettime, gettimeofday and time for the whole process. Each one calls the libc
 * definition found by dlsym(RTLD_NEXT), then moves realtime readings by the millisecond shift that
 * setShiftMs stores. gettimeofday and time read through the overridden clock_gettime, so a single
 * shift moves all three.
 */
#include "WallClock.h"

#include <dlfcn.h>
#include <sys/time.h>

#include <atomic>
#include <ctime>

namespace {
std::atomic<qint64> shiftMs {0};

template <typename Function> Function libcFunction(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void shift(struct timespec *time)
{
    const qint64 ms = shiftMs.load(std::memory_order_relaxed);
    if (ms == 0)
        return;
    // Splits the shift into whole seconds and a nanosecond remainder, then borrows a second when
    // the remainder goes negative: 10.1 s shifted by -1500 ms gives ns -400000000 and seconds 9,
    // which becomes 8.6 s.
    qint64 ns = qint64(time->tv_nsec) + ms % 1000 * 1000000;
    qint64 seconds = qint64(time->tv_sec) + ms / 1000 + ns / 1000000000;
    ns %= 1000000000;
    if (ns < 0) {
        ns += 1000000000;
        --seconds;
    }
    time->tv_sec = time_t(seconds);
    time->tv_nsec = long(ns);
}
} // namespace

void WallClock::setShiftMs(qint64 ms)
{
    shiftMs = ms;
}

extern "C" int clock_gettime(clockid_t clock, struct timespec *time) noexcept
{
    using Function = int (*)(clockid_t, struct timespec *);
    static const auto real = libcFunction<Function>("clock_gettime");
    const int result = real(clock, time);
    if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
        shift(time);
    return result;
}

extern "C" int gettimeofday(struct timeval *__restrict value, void *__restrict zone) noexcept
{
    struct timespec time;
    // Falls back to libc's own gettimeofday only when the shifted clock cannot be read.
    if (clock_gettime(CLOCK_REALTIME, &time) != 0) {
        using Function = int (*)(struct timeval *, void *);
        static const auto real = libcFunction<Function>("gettimeofday");
        return real(value, zone);
    }
    value->tv_sec = time.tv_sec;
    value->tv_usec = time.tv_nsec / 1000;
    return 0;
}

extern "C" time_t time(time_t *out) noexcept
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (out)
        *out = now.tv_sec;
    return now.tv_sec;
}
