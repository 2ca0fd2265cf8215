/*
 * Reduces a stream of audio samples to min/max peak columns and draws them as a waveform image.
 * Each column holds m_step samples. When the columns reach twice the limit, neighbouring pairs are
 * merged and the step doubles, so memory stays bounded however long the audio is. add turns each
 * sample format into the 16-bit range, and draw spreads the samples over the image's pixel
 * columns.
 */
#include "WaveformPeaks.h"

#include <QPainter>
#include <QtEndian>

#include <cmath>

// The step and the limit are held to at least 1, so a column always closes and a merge always has
// a bound.
WaveformPeaks::WaveformPeaks(qint64 step, int limit)
    : m_step(qMax<qint64>(1, step))
    , m_limit(size_t(qMax(1, limit)))
{
}

void WaveformPeaks::addValue(int value)
{
    // Values are clamped into the 16-bit range before they are stored.
    const qint16 v = qint16(qBound(-32768, value, 32767));
    // The first value of a column opens it as both its minimum and its maximum.
    if (m_inColumn == 0) {
        m_current = {v, v};
    } else {
        m_current.min = qMin(m_current.min, v);
        m_current.max = qMax(m_current.max, v);
    }
    ++m_values;
    if (++m_inColumn == m_step)
        closeColumn();
}

void WaveformPeaks::closeColumn()
{
    m_columns.push_back(m_current);
    m_inColumn = 0;
    // Example: with limit 4 and step 1, the eighth column merges the set into 4 columns of step 2.
    if (m_columns.size() < 2 * m_limit)
        return;
    // An even count: the next column starts on a boundary of the new step.
    const size_t half = m_columns.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        const Peak &a = m_columns[2 * i];
        const Peak &b = m_columns[2 * i + 1];
        m_columns[i] = {qMin(a.min, b.min), qMax(a.max, b.max)};
    }
    m_columns.resize(half);
    m_step *= 2;
}

bool WaveformPeaks::add(const QAudioBuffer &buffer)
{
    const QAudioFormat format = buffer.format();
    // Channels are interleaved and all go into one stream, so the count is frames times channels.
    const qint64 count = qint64(buffer.frameCount()) * format.channelCount();
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8: {
        const quint8 *data = buffer.constData<quint8>();
        for (qint64 i = 0; i < count; ++i)
            addValue((int(data[i]) - 128) * 256);
        return true;
    }
    case QAudioFormat::Int16: {
        const char *data = buffer.constData<char>();
        for (qint64 i = 0; i < count; ++i)
            addValue(qFromUnaligned<qint16>(data + i * 2));
        return true;
    }
    case QAudioFormat::Int32: {
        const char *data = buffer.constData<char>();
        for (qint64 i = 0; i < count; ++i)
            addValue(qFromUnaligned<qint32>(data + i * 4) >> 16);
        return true;
    }
    case QAudioFormat::Float: {
        const char *data = buffer.constData<char>();
        for (qint64 i = 0; i < count; ++i) {
            const float value = qFromUnaligned<float>(data + i * 4);
            // NaN becomes 0, and other values are scaled by 32768 and clamped.
            addValue(std::isnan(value) ? 0 : int(qBound(-32768.0f, value * 32768.0f, 32767.0f)));
        }
        return true;
    }
    default:
        // Any other sample format adds nothing and returns false.
        return false;
    }
}

QImage WaveformPeaks::draw(int width, int height, qint64 span) const
{
    // A size of zero or less gives a null image, which is returned blank before anything divides
    // by the width.
    QImage image(qMax(width, 0), qMax(height, 0), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (image.isNull())
        return image;

    std::vector<Peak> columns = m_columns;
    // A column that is only partly filled is drawn too, from a copy so that the object is left
    // unchanged.
    if (m_inColumn > 0)
        columns.push_back(m_current);

    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The number of samples per pixel, taken as 1 when under 2. Example: a span of 44100 over 441
    // pixels gives 100.
    const qint64 perColumn = span / width >= 2 ? span / width : 1;
    const int middle = height / 2;
    for (int x = 0; x < width; ++x) {
        const qint64 begin = x * perColumn;
        const qint64 end = qMin(begin + perColumn, m_values);
        // The columns past the values decoded stay empty.
        if (begin >= end)
            break;
        const size_t first = size_t(begin / m_step);
        // The pixel's sample range is mapped onto the columns that hold it, and the last index is
        // clamped to the columns that exist.
        const size_t last = qMin(size_t((end - 1) / m_step), columns.size() - 1);
        int min = 32767;
        int max = -32768;
        for (size_t c = first; c <= last; ++c) {
            min = qMin(min, int(columns[c].min));
            max = qMax(max, int(columns[c].max));
        }
        // The line runs from the peak down to the trough, with zero at the middle and 32768 at the
        // top edge.
        painter.drawLine(x, middle - (middle * max) / 32768, x, middle - (middle * min) / 32768);
    }
    return image;
}
