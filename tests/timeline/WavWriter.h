#pragma once

#include <QString>

#include <functional>

// Writes 16-bit stereo 44100 Hz PCM WAV files for the tests, so that no
// binary fixture is kept in the tree.
namespace WavWriter {

constexpr int kSampleRate = 44100;

// sample(frame, channel) gives each value; channel is 0 (left) or 1 (right).
bool write(const QString &path, int frames, const std::function<qint16(int, int)> &sample);

bool writeSilence(const QString &path, int milliseconds);
// A square wave at both extremes: even frames +32767, odd frames -32768.
bool writeFullScale(const QString &path, int milliseconds);

// A PCM WAV file of any header, its data written a piece at a time (a long
// sound never sits whole in memory): dataBytes bytes of a saw-tooth follow
// the header, which gives rate, channels and bits as they are and claims
// claimedDataBytes of data (dataBytes when negative).
struct Header
{
    quint32 rate = 8000;
    quint16 channels = 1;
    quint16 bits = 8;
    qint64 claimedDataBytes = -1;
};
bool writeHeaderAndData(const QString &path, const Header &header, qint64 dataBytes);

} // namespace WavWriter
