#pragma once

#include <QAudioBuffer>
#include <QImage>

#include <vector>

// The smallest and largest sample of each stretch of a sound, as the
// waveform draws them: what a decoding keeps in place of the samples.
//
// Values are counted as the waveform counts them, every channel's sample
// being one value. A column holds `step` values; when the columns reach twice
// the limit, neighbours are merged pairwise, which leaves the limit's number,
// and the step doubles. However long the sound turns out to be, at most twice
// the limit are kept (the column being filled included): memory stays
// bounded, and a waveform as wide as the limit is still drawn from at least
// one column of peaks per pixel.
class WaveformPeaks
{
public:
    WaveformPeaks(qint64 step, int limit);

    // Sample types other than 8-bit unsigned, 16-bit, 32-bit and float
    // are not taken (false).
    bool add(const QAudioBuffer &buffer);
    // A 16-bit sample.
    void addValue(int value);

    qint64 values() const { return m_values; }
    qint64 step() const { return m_step; }
    int columns() const { return int(m_columns.size()) + (m_inColumn > 0 ? 1 : 0); }

    // Draws the values as width columns of height rows. The values are laid
    // over `span` values, span / width to a column (1 when that is below 2):
    // span = values() spreads them over the whole width; a larger span puts
    // them where they belong in a longer sound and leaves the rest empty.
    QImage draw(int width, int height, qint64 span) const;

private:
    struct Peak
    {
        qint16 min;
        qint16 max;
    };

    void closeColumn();

    qint64 m_step;
    size_t m_limit;
    std::vector<Peak> m_columns;
    Peak m_current {0, 0};
    qint64 m_inColumn = 0;
    qint64 m_values = 0;
};
