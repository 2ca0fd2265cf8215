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

} // namespace WavWriter
