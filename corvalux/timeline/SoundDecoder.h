#pragma once

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QObject>

#include <memory>

class QAudioFormat;
class QIODevice;

// Where the samples of a waveform come from: Qt's audio decoder in the
// program. Tests put in one that delivers samples of their own choosing, so
// what a deadline cuts off does not depend on how fast the machine decodes.
class SoundDecoder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Changing the source ends the decoding that runs.
    virtual void setSourceDevice(QIODevice *device) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // The buffer bufferReady announced; an invalid one when there is none.
    virtual QAudioBuffer read() = 0;

signals:
    void bufferReady();
    void finished();
    void error(QAudioDecoder::Error error);
};

// Qt's decoder, decoding into the given format.
std::unique_ptr<SoundDecoder> makeSoundDecoder(const QAudioFormat &format);
