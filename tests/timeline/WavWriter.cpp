#include "WavWriter.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace WavWriter {

namespace {
void put32(QByteArray &data, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    data.append(bytes, 4);
}

void put16(QByteArray &data, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    data.append(bytes, 2);
}

int framesFor(int milliseconds)
{
    return int(qint64(milliseconds) * kSampleRate / 1000);
}
} // namespace

bool write(const QString &path, int frames, const std::function<qint16(int, int)> &sample)
{
    const quint32 dataBytes = quint32(frames) * 4;
    QByteArray data;
    data.reserve(int(44 + dataBytes));
    data.append("RIFF", 4);
    put32(data, 36 + dataBytes);
    data.append("WAVE", 4);
    data.append("fmt ", 4);
    put32(data, 16); // size of the format chunk
    put16(data, 1); // PCM
    put16(data, 2); // channels
    put32(data, kSampleRate);
    put32(data, kSampleRate * 4); // bytes per second
    put16(data, 4); // bytes per frame
    put16(data, 16); // bits per sample
    data.append("data", 4);
    put32(data, dataBytes);
    for (int frame = 0; frame < frames; ++frame) {
        put16(data, quint16(sample(frame, 0)));
        put16(data, quint16(sample(frame, 1)));
    }

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

bool writeSilence(const QString &path, int milliseconds)
{
    return write(path, framesFor(milliseconds), [](int, int) { return qint16(0); });
}

bool writeFullScale(const QString &path, int milliseconds)
{
    return write(path, framesFor(milliseconds),
        [](int frame, int) { return frame % 2 ? qint16(-32768) : qint16(32767); });
}

} // namespace WavWriter
