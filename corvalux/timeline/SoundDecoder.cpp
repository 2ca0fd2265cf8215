#include "SoundDecoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <utility>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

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
    explicit QtSoundDecoder(int firstWaitMs)
        : m_firstWaitMs(std::max(1, firstWaitMs))
    {
        connect(&m_turns, &QTimer::timeout, this, [this] { turn(); });
    }
    ~QtSoundDecoder() override { stop(); }

    void start(const QString &path) override
    {
        stop();
        const quint64 generation = ++m_generation;
        // Held for the whole decoding: one that starts again reads this
        // file, whatever has become of its name since.
        auto anchor = std::make_unique<QFile>(path);
        if (!anchor->open(QIODevice::ReadOnly)) {
            fail(QAudioDecoder::ResourceError);
            return;
        }
        m_anchor = std::move(anchor);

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

        m_restartMs = m_firstWaitMs;
        m_framesOut = 0;
        if (!startDecoder())
            fail(QAudioDecoder::ResourceError);
    }

    void stop() override
    {
        ++m_generation;
        m_failed = false;
        dropCheck();
        // The decoder goes before the file it reads.
        dropDecoder();
        m_anchor.reset();
    }

    QAudioBuffer read() override { return std::exchange(m_buffer, QAudioBuffer()); }

private:
    // A decoder of its own for each start: nothing of an earlier one (a
    // buffer on its way, its end) can reach this decoding. False when the
    // file cannot be read again from its start.
    bool startDecoder()
    {
        m_file = reopenedFile();
        if (!m_file)
            return false;
        m_framesToSkip = m_framesOut;
        m_decoder = std::make_unique<QAudioDecoder>();
        QAudioDecoder *decoder = m_decoder.get();
        connect(decoder, &QAudioDecoder::bufferReady, this, [this] { takeBuffer(); });
        connect(decoder, &QAudioDecoder::finished, this, [this] {
            endWatch();
            emit finished();
        });
        connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
            [this](QAudioDecoder::Error code) {
                endWatch();
                emit error(code);
            });
        decoder->setSourceDevice(m_file.get());
        decoder->start();
        m_quietNs = 0;
        m_sinceTurn.start();
        startTurns();
        return true;
    }

    // The anchored file from its start, on a handle of its own: the decoder
    // reads and seeks it as it likes. The handles share one position, but
    // only the decoder of the moment reads.
    std::unique_ptr<QFile> reopenedFile() const
    {
#ifdef Q_OS_WIN
        const int handle = ::_dup(m_anchor->handle());
#else
        const int handle = ::dup(m_anchor->handle());
#endif
        if (handle < 0)
            return {};
        auto file = std::make_unique<QFile>();
        if (!file->open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
#ifdef Q_OS_WIN
            ::_close(handle);
#else
            ::close(handle);
#endif
            return {};
        }
        if (!file->seek(0))
            return {};
        return file;
    }

    // Hands a buffer on, but for what a decoding started again has already
    // handed on: the same file decodes to the same frames.
    void takeBuffer()
    {
        ++m_buffersIn;
        m_quietNs = 0;
        m_sinceTurn.start();
        QAudioBuffer buffer = m_decoder->read();
        const qint64 frames = buffer.frameCount();
        if (m_framesToSkip >= frames) {
            m_framesToSkip -= frames;
            return;
        }
        if (m_framesToSkip > 0) {
            const qsizetype skipped = buffer.format().bytesForFrames(m_framesToSkip);
            const QByteArray rest(buffer.constData<char>() + skipped, buffer.byteCount() - skipped);
            buffer = QAudioBuffer(rest, buffer.format());
            m_framesToSkip = 0;
        }
        m_framesOut += buffer.frameCount();
        if (m_restartMs != m_firstWaitMs) {
            m_restartMs = m_firstWaitMs;
            startTurns();
        }
        m_buffer = buffer;
        emit bufferReady();
    }

    // Qt 6.4's FFmpeg decoder can stall for good: its threads can miss each
    // other's wake-ups, and then nothing more is ever announced (seen now
    // and then on a loaded machine, at the start or part-way). A decoding
    // that has announced nothing for a while starts again with a fresh
    // decoder, from where it was.
    //
    // Only time the program ran counts: a wait the program itself overslept
    // (stopped, suspended, swapping, or the GUI thread held by a long frame)
    // counts for two turns at most, as the decoder's threads stood still or
    // its buffers wait in the queue. And the stall is only judged once what
    // was queued meanwhile is handled.
    void turn()
    {
        const qint64 turnNs = qint64(m_turns.interval()) * 1000000;
        m_quietNs += std::min(m_sinceTurn.nsecsElapsed(), 2 * turnNs);
        m_sinceTurn.start();
        if (m_judging || m_quietNs < qint64(m_restartMs) * 1000000)
            return;
        m_judging = true;
        QMetaObject::invokeMethod(
            this,
            [this, watch = m_watch, buffers = m_buffersIn] {
                if (watch != m_watch)
                    return;
                m_judging = false;
                if (buffers == m_buffersIn)
                    restartStalled();
            },
            Qt::QueuedConnection);
    }

    // Until it hands on a new frame, the decoding waits twice as long at
    // each new start, so a machine slower than the wait still gets on. When
    // the file cannot be read again, the decoding ends quietly with what was
    // handed on, as at a deadline: it was readable.
    void restartStalled()
    {
        qDebug("SoundDecoder : nothing decoded for %d ms after %lld frames, decoding again",
            m_restartMs, m_framesOut);
        dropDecoder();
        m_restartMs = std::min(2 * m_restartMs, kLongestRestartMs);
        if (!startDecoder())
            qDebug("SoundDecoder : the file cannot be read again, decoding ends after %lld frames",
                m_framesOut);
    }

    // A wait counted in eight turns, so that an overslept turn counts for
    // little of it.
    void startTurns()
    {
        m_turns.start(std::max(1, m_restartMs / kTurnsPerWait));
    }

    // Ends the watch for a stall of the decoder of the moment, and any
    // judgement still on its way.
    void endWatch()
    {
        m_turns.stop();
        ++m_watch;
        m_judging = false;
    }

    // The decoder's threads read the file until it goes. Qt's decoder
    // announces its end when it is stopped (and may still have a buffer or
    // an error on its way): cut off first, so that nothing of this decoding
    // is announced once it is stopped.
    void dropDecoder()
    {
        endWatch();
        if (m_decoder) {
            m_decoder->disconnect(this);
            m_decoder->stop();
            m_decoder.reset();
        }
        m_file.reset();
        m_buffer = QAudioBuffer();
    }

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
        endWatch();
        const quint64 generation = m_generation;
        QTimer::singleShot(0, this, [this, generation, code] {
            if (generation == m_generation)
                emit error(code);
        });
    }

    static constexpr int kLongestRestartMs = 64000;
    static constexpr int kTurnsPerWait = 8;

    quint64 m_generation = 0;
    bool m_failed = false;
    const int m_firstWaitMs;
    int m_restartMs = 0;
    // The watch for a stall: quiet time counted in turns, buffers taken
    // from the decoder of the moment (those passed over too), and the
    // watch's number, which changes when it ends.
    QTimer m_turns;
    QElapsedTimer m_sinceTurn;
    qint64 m_quietNs = 0;
    quint64 m_buffersIn = 0;
    quint64 m_watch = 0;
    bool m_judging = false;
    // Frames handed on by this decoding, and those a decoding started again
    // has still to pass over.
    qint64 m_framesOut = 0;
    qint64 m_framesToSkip = 0;
    QAudioBuffer m_buffer;
    // Declared first: the files outlive the decoder that reads them.
    std::unique_ptr<QFile> m_anchor;
    std::unique_ptr<QFile> m_file;
    QPointer<QMediaPlayer> m_check;
    std::unique_ptr<QAudioDecoder> m_decoder;
};

} // namespace

std::unique_ptr<SoundDecoder> makeSoundDecoder(int firstWaitMs)
{
    return std::make_unique<QtSoundDecoder>(firstWaitMs);
}
