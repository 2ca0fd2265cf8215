#pragma once

#include "SoundDecoder.h"
#include "TimeLineProject.h"

#include <QAudioDecoder>
#include <QAudioFormat>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class TimeLineContext;
class QDomElement;
class QFile;
class QEventLoop;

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

    // Decodes the item's sound file into its waveform, or flags the file as
    // missing. Refused while another decoding waits.
    void loadWaveForm(TimeLineItem &item);
    bool isDecoding() const { return m_decoding; }
    static QImage drawWaveform(QByteArray samples, QAudioFormat format, int width, int height);

    // Decoder notifications.
    void readDecodedBuffer();
    void audioDecodingError(QAudioDecoder::Error error);

    static constexpr int kDecodingTimeoutMs = 10000;
    // How long a decoding may take; tests shorten it.
    void setDecodingTimeout(int ms) { m_decodingTimeoutMs = ms; }
    // Puts another decoder in the place of Qt's (tests); not while decoding.
    void setDecoder(std::unique_ptr<SoundDecoder> decoder);

private:
    bool readProject(const QDomElement &root, TimeLineProject &loaded);
    QString soundFilePath(const QString &path) const;

    TimeLineContext *m_context;
    QString m_timeLinePath;
    QString m_projectsPath;

    // The decoder's worker threads may still read the file after it stopped,
    // until the next decoding starts or the decoder goes: so the file is kept
    // open until then, and declared first so that it outlives the decoder.
    std::unique_ptr<QFile> m_sourceFile;
    std::unique_ptr<SoundDecoder> m_decoder;
    QByteArray m_samples;
    QAudioFormat m_decodeFormat;
    bool m_finished = false;
    bool m_error = false;

    // A decoding is waiting for the decoder; the samples and flags are shared,
    // so no other may start meanwhile.
    bool m_decoding = false;
    QEventLoop *m_waitLoop = nullptr;
    int m_decodingTimeoutMs = kDecodingTimeoutMs;
};
