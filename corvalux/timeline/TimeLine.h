#pragma once

#include "SoundDecoder.h"
#include "TimeLineProject.h"

#include <QAudioDecoder>
#include <QAudioFormat>
#include <QImage>
#include <QString>

#include <memory>

class TimeLineContext;
class QDomElement;
class QEventLoop;
class WaveformPeaks;

// Timeline projects of light tracks beside a sound track: the folders they
// live in, their file, and the waveforms of their sound files. The project
// itself lives in the handler; this model only reads and writes it.
class TimeLine
{
public:
    // Without a context (tests, tools) the folders come from initAt and sound
    // file paths are taken as they are.
    explicit TimeLine(TimeLineContext *context);
    ~TimeLine();

    TimeLine(const TimeLine &) = delete;
    TimeLine &operator=(const TimeLine &) = delete;

    // Points the folders at the current light show, creating them.
    void init();
    // The same for a given light-show folder (ending in "/").
    void initAt(const QString &lightShowPath);
    QString getPathProjects() const { return m_projectsPath; }

    // Both report failure; a failed load leaves the project as it was, a
    // failed save leaves the file on disk as it was.
    bool loadProject(QString name, TimeLineProject &project);
    bool saveProject(QString name, const TimeLineProject &project);

    enum class SoundResult {
        // The waveform is drawn (what was decoded in time, at its place).
        Drawn,
        // The file cannot be opened: the item is flagged missing.
        Missing,
        // No sound can be read from it: flagged missing too.
        Unreadable,
        // Another decoding waits: nothing was done.
        Busy,
    };

    // Decodes the item's sound file into its waveform, or flags the file as
    // missing. With takeDuration the item's media duration becomes what the
    // file holds: all that was decoded, or, when the time ran out, the
    // length the file gives for itself, never less than what was decoded.
    // Refused while another decoding waits.
    SoundResult loadWaveForm(TimeLineItem &item, bool takeDuration = false);
    bool isDecoding() const { return m_decoding; }

    // Decoder notifications; what arrives once a decoding has ended is
    // ignored.
    void readDecodedBuffer();
    void audioDecodingError(QAudioDecoder::Error error);

    // A project file is read whole; none the editor makes comes near this
    // (a few hundred bytes an item).
    static constexpr qint64 kMaxProjectFileBytes = 64 * 1024 * 1024;
    static constexpr int kDecodingTimeoutMs = 10000;
    // A waveform is never wider, whatever the sound's length: a long sound
    // is drawn at a coarser step, and the tracks scale it to the item
    // (100 rows of 4 bytes: 12 MB at most).
    static constexpr int kMaxWaveformWidth = 30000;
    // How long a decoding may take; tests shorten it.
    void setDecodingTimeout(int ms) { m_decodingTimeoutMs = ms; }
    // Puts another decoder in the place of Qt's (tests); not while decoding.
    void setDecoder(std::unique_ptr<SoundDecoder> decoder);

private:
    // The name only goes into the log.
    bool readProject(const QString &name, const QDomElement &root, TimeLineProject &loaded);
    QString soundFilePath(const QString &path) const;

    TimeLineContext *m_context;
    QString m_timeLinePath;
    QString m_projectsPath;

    std::unique_ptr<SoundDecoder> m_decoder;
    // The decoding under way: the peaks of what was decoded (never the
    // samples themselves), their format, and what the decoder said.
    std::unique_ptr<WaveformPeaks> m_peaks;
    QAudioFormat m_format;
    qint64 m_decodedFrames = 0;
    qint64 m_foundDuration = 0;
    qint64 m_expectedDuration = 0;
    bool m_finished = false;
    bool m_error = false;

    // A decoding is waiting for the decoder; the peaks and flags are shared,
    // so no other may start meanwhile.
    bool m_decoding = false;
    QEventLoop *m_waitLoop = nullptr;
    int m_decodingTimeoutMs = kDecodingTimeoutMs;
};
