#pragma once

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QObject>
#include <QString>

#include <memory>

// Where the samples of a waveform come from: Qt's audio decoder in the
// program. Tests put in one that delivers samples of their own choosing, so
// what a deadline cuts off does not depend on how fast the machine decodes.
//
// Samples come in the file's own format (rate, channels, sample type): no
// resampling, so what one buffer holds never depends on what the header
// claims.
class SoundDecoder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts decoding the file; a decoding that still runs ends first.
    virtual void start(const QString &path) = 0;
    // Ends the decoding; nothing more is announced for it.
    virtual void stop() = 0;
    // The buffer bufferReady announced; an invalid one when there is none.
    virtual QAudioBuffer read() = 0;

signals:
    void bufferReady();
    void finished();
    void error(QAudioDecoder::Error error);
    // The length the file gives for itself, in ms, when it gives one.
    void durationFound(qint64 ms);
};

// Qt's decoder. A decoding that announces nothing for firstWaitMs (a
// buffer takes a few milliseconds; at least 1) of the program running is
// started again from where it was, as Qt 6.4's decoder can stall for good;
// the wait doubles at each new start until a new frame comes. It reads the
// file it started with, even once that file is renamed over or deleted.
std::unique_ptr<SoundDecoder> makeSoundDecoder(int firstWaitMs = 1000);
