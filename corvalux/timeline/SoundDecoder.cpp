#include "SoundDecoder.h"

#include <QFile>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

// Qt 6.4's FFmpeg audio decoder loses the errors of opening a file and of
// opening its codec: it then neither delivers nor finishes nor fails, and a
// wait for it only ends at its deadline. Its media player reports the same
// errors, so each decoding also opens the file in a player (which reads no
// further than the file's header and start): an error there, no sound
// stream, or no length ends the decoding as an error at once.
class QtSoundDecoder : public SoundDecoder
{
public:
    ~QtSoundDecoder() override { stop(); }

    void start(const QString &path) override
    {
        stop();
        const quint64 generation = ++m_generation;
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            fail(QAudioDecoder::ResourceError);
            return;
        }
        m_file = std::move(file);

        // A child, so that one whose deletion is still pending goes with
        // this decoder.
        QMediaPlayer *check = new QMediaPlayer(this);
        m_check = check;
        connect(check, &QMediaPlayer::errorOccurred, this,
            [this, generation] { judged(generation, false); });
        connect(check, &QMediaPlayer::mediaStatusChanged, this,
            [this, generation, check](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::InvalidMedia)
                    judged(generation, false);
                else if (status == QMediaPlayer::LoadedMedia)
                    judged(generation, check->hasAudio() && check->duration() > 0);
            });
        // The player may judge while the source is being set.
        check->setSource(QUrl::fromLocalFile(path));
        if (m_failed || generation != m_generation)
            return;

        // A decoder of its own for each file: nothing of an earlier one
        // (a buffer on its way, its end) can reach this decoding.
        m_decoder = std::make_unique<QAudioDecoder>();
        QAudioDecoder *decoder = m_decoder.get();
        connect(decoder, &QAudioDecoder::bufferReady, this, &SoundDecoder::bufferReady);
        connect(decoder, &QAudioDecoder::finished, this, &SoundDecoder::finished);
        connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
            &SoundDecoder::error);
        decoder->setSourceDevice(m_file.get());
        decoder->start();
    }

    void stop() override
    {
        ++m_generation;
        m_failed = false;
        dropCheck();
        // The decoder's threads read the file until it goes. Qt's decoder
        // announces its end when it is stopped (and may still have a buffer
        // or an error on its way): cut off first, so that nothing of this
        // decoding is announced once it is stopped.
        if (m_decoder) {
            m_decoder->disconnect(this);
            m_decoder->stop();
            m_decoder.reset();
        }
        m_file.reset();
    }

    QAudioBuffer read() override { return m_decoder ? m_decoder->read() : QAudioBuffer(); }

private:
    void judged(quint64 generation, bool readable)
    {
        if (generation != m_generation || !m_check)
            return;
        const qint64 duration = m_check->duration();
        dropCheck();
        if (readable)
            emit durationFound(duration);
        else
            fail(QAudioDecoder::FormatError);
    }

    // The player goes later: this may run inside one of its signals.
    void dropCheck()
    {
        if (m_check) {
            m_check->disconnect(this);
            m_check->deleteLater();
        }
        m_check = nullptr;
    }

    // Reported from the event loop, never inside start().
    void fail(QAudioDecoder::Error code)
    {
        m_failed = true;
        const quint64 generation = m_generation;
        QTimer::singleShot(0, this, [this, generation, code] {
            if (generation == m_generation)
                emit error(code);
        });
    }

    quint64 m_generation = 0;
    bool m_failed = false;
    // Declared first: the file outlives the decoder that reads it.
    std::unique_ptr<QFile> m_file;
    QPointer<QMediaPlayer> m_check;
    std::unique_ptr<QAudioDecoder> m_decoder;
};

} // namespace

std::unique_ptr<SoundDecoder> makeSoundDecoder()
{
    return std::make_unique<QtSoundDecoder>();
}
