#include "SoundDecoder.h"

namespace {
class QtSoundDecoder : public SoundDecoder
{
public:
    explicit QtSoundDecoder(const QAudioFormat &format)
    {
        m_decoder.setAudioFormat(format);
        connect(&m_decoder, &QAudioDecoder::bufferReady, this, &SoundDecoder::bufferReady);
        connect(&m_decoder, &QAudioDecoder::finished, this, &SoundDecoder::finished);
        connect(&m_decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
            &SoundDecoder::error);
    }

    void setSourceDevice(QIODevice *device) override { m_decoder.setSourceDevice(device); }
    void start() override { m_decoder.start(); }
    void stop() override { m_decoder.stop(); }
    QAudioBuffer read() override { return m_decoder.read(); }

private:
    QAudioDecoder m_decoder;
};
} // namespace

std::unique_ptr<SoundDecoder> makeSoundDecoder(const QAudioFormat &format)
{
    return std::make_unique<QtSoundDecoder>(format);
}
