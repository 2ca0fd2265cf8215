/*
 * Turns BPM values and taps into periods for the live engine's tempo timers, each of which ticks
 * four times per beat. setBPM and tapBPM drive the BPM timer, and tapBeat drives the beat timer.
 * The last tap times and recent intervals persist between calls, so each tap is measured against
 * the one before.
 */
#include "TempoService.h"

#include "BoardsSession.h"
#include "Live.h"

#include <algorithm>
#include <limits>

namespace {
// Until the second tap gives the beat its length.
constexpr int kFirstBeatInterval = 58;
} // namespace

bool TempoService::setBPM(qint16 bpm)
{
    Live *engine = m_session.live();
    if (bpm < kMinBpm || bpm > kMaxBpm)
        return false;
    engine->syncBpm(QString());
    // Quarter-beat period: 120 BPM gives 60000 / 120 / 4 = 125 ms.
    engine->bpmTimer().start((60000 / bpm) / 4);
    return true;
}

void TempoService::tapBeat(const QString &from)
{
    Live *engine = m_session.live();
    const qint64 now = engine->now();
    engine->syncBeat(from);
    if (now - m_lastBeatTap > 1999) {
        // A new series.
        m_beatTapBefore = 0;
    } else {
        // The mean of the last two intervals once there are two.
        const qint64 interval
            = m_beatTapBefore != 0 ? (now - m_beatTapBefore) / 2 : now - m_lastBeatTap;
        if (interval != 0) {
            // Taps at 0, 500 and 1000 ms give (1000 - 0) / 2 = 500 ms, so 120 BPM and a 125 ms
            // timer.
            const qint16 bpm = qint16(60000 / interval);
            if (bpm >= kMinBpm && bpm <= kMaxBpm)
                engine->beatTimer().start((60000 / bpm) / 4);
        }
        // Shifting the tap times lets the next tap average the last two intervals.
        m_beatTapBefore = m_lastBeatTap;
    }
    m_lastBeatTap = now;
    if (!engine->beatTimer().isActive())
        engine->beatTimer().start(kFirstBeatInterval);
}

std::optional<qint16> TempoService::tapBPM()
{
    Live *engine = m_session.live();
    const qint64 now = engine->now();
    engine->syncBpm(QStringLiteral("sync"));
    std::optional<qint16> result;
    if (now - m_lastBpmTap > 999) {
        // Restarting at the same interval moves the timer's phase to this tap without changing the
        // tempo.
        engine->bpmTimer().start(engine->bpmTimer().interval());
        m_bpmIntervals.clear();
    } else {
        m_bpmIntervals.append(qint16(now - m_lastBpmTap));
        // Only the last three intervals count, and a result exists only once there are three.
        if (m_bpmIntervals.size() == 4)
            m_bpmIntervals.removeFirst();
        if (m_bpmIntervals.size() == 3) {
            int sum = 0;
            for (qint16 interval : std::as_const(m_bpmIntervals))
                sum += interval;
            const int mean = sum / 3;
            // Intervals 490, 500 and 510 give a mean of 500, so 120 BPM.
            const int bpm = mean == 0 ? 0 : 60000 / mean;
            // Out of range either way; held to 16 bits so it cannot wrap back in.
            result = qint16(std::clamp(bpm, int(std::numeric_limits<qint16>::min()),
                int(std::numeric_limits<qint16>::max())));
        }
    }
    m_lastBpmTap = now;
    return result;
}
