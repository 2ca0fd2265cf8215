/*
 * Writes PCM WAV files for the tests, building the 44-byte header field by field with
 * little-endian helpers. write builds the whole file in memory and saves it with one write. It
 * asks the callback for the left sample and then the right sample of each frame. writeSilence and
 * writeFullScale turn milliseconds into frames and pass fixed callbacks. writeHeaderAndData writes
 * any header and data size it is given, and streams the data in repeated pieces.
 */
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
    // The qint64 product keeps milliseconds times 44100 from overflowing int: 30000 ms gives
    // 1323000 frames.
    return int(qint64(milliseconds) * kSampleRate / 1000);
}
} // namespace

bool write(const QString &path, int frames, const std::function<qint16(int, int)> &sample)
{
    // Each frame takes four bytes: two channels of two bytes each.
    const quint32 dataBytes = quint32(frames) * 4;
    QByteArray data;
    data.reserve(int(44 + dataBytes));
    data.append("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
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
        // The cast keeps the bit pattern, so -32768 is stored as 0x8000.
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

bool writeHeaderAndData(const QString &path, const Header &header, qint64 dataBytes)
{
    const quint32 claimed
        = quint32(header.claimedDataBytes < 0 ? dataBytes : header.claimedDataBytes);
    // The default header gives 1 channel × 8 bits, which is 1 byte a frame and 8000 bytes a
    // second.
    const quint32 frameBytes = quint32(header.channels) * header.bits / 8;
    QByteArray head;
    head.append("RIFF", 4);
    put32(head, 36 + claimed);
    head.append("WAVE", 4);
    head.append("fmt ", 4);
    put32(head, 16);
    put16(head, 1);
    put16(head, header.channels);
    put32(head, header.rate);
    put32(head, header.rate * frameBytes);
    put16(head, quint16(frameBytes));
    put16(head, header.bits);
    head.append("data", 4);
    put32(head, claimed);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    QByteArray piece(1 << 16, Qt::Uninitialized);
    for (int i = 0; i < piece.size(); ++i)
        piece[i] = char(i * 7);
    for (qint64 left = dataBytes; left > 0; left -= piece.size()) {
        // The last piece is cut to what remains: 4800000 bytes is 73 full pieces, then 15872
        // bytes.
        const qint64 size = qMin<qint64>(left, piece.size());
        if (file.write(piece.constData(), size) != size)
            return false;
    }
    return true;
}

} // namespace WavWriter
