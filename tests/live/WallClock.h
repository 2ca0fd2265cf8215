#pragma once

#include <QtGlobal>

// The system's wall clock as this test process sees it, set back or forward
// as a time server or the user does to a running show: every reading of the
// wall clock in the process (QDateTime, time(), gettimeofday, the REALTIME
// clocks) is moved by the shift. The monotonic clock is left alone.
namespace WallClock {
void setShiftMs(qint64 ms);
} // namespace WallClock
