#pragma once

#include <QList>
#include <QString>

#include <optional>

class BoardsSession;

// The boards' tempo: taps of the beat (from the screen, OS2L, external
// applications or the MIDI clock) and of the BPM button, turned into the
// live engine's tempo counters, the session's engine. GUI thread.
class TempoService
{
public:
    explicit TempoService(BoardsSession &session)
        : m_session(session)
    {
    }

    static constexpr int kMinBpm = 10;
    static constexpr int kMaxBpm = 500;

    // False, with the counters untouched, for a tempo out of range.
    bool setBPM(qint16 bpm);
    // from names the tempo source ("os2l", "ext_app", "midi_clock"…).
    void tapBeat(const QString &from);
    // The tempo that three intervals of taps give once there are three;
    // it may be out of range.
    std::optional<qint16> tapBPM();

private:
    BoardsSession &m_session;
    // Tap state, shared by every tempo source; times in ms since the epoch.
    qint64 m_lastBeatTap = 0;
    qint64 m_beatTapBefore = 0;
    qint64 m_lastBpmTap = 0;
    QList<qint16> m_bpmIntervals;
};
