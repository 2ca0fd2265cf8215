#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QString>
#include <QUrl>

class QAudioOutput;

// What the timeline needs of a media player, so that its logic can be shown
// with a player that only records what it was asked.
class TimeLineMediaPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QUrl source() const = 0;
    virtual void setSource(const QUrl &source) = 0;
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual QMediaPlayer::MediaStatus mediaStatus() const = 0;
    virtual QMediaPlayer::PlaybackState playbackState() const = 0;
    // Whether the sound reaches a device; without one the lights play alone.
    virtual bool hasAudioOutput() const = 0;

signals:
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void errorOccurred(QMediaPlayer::Error error, const QString &errorString);
};

// The player of the program: a QMediaPlayer playing into the default audio
// device.
class QtTimeLineMediaPlayer : public TimeLineMediaPlayer
{
    Q_OBJECT
public:
    explicit QtTimeLineMediaPlayer(QObject *parent = nullptr);

    QUrl source() const override;
    void setSource(const QUrl &source) override;
    qint64 position() const override;
    void setPosition(qint64 ms) override;
    void play() override;
    void pause() override;
    void stop() override;
    QMediaPlayer::MediaStatus mediaStatus() const override;
    QMediaPlayer::PlaybackState playbackState() const override;
    bool hasAudioOutput() const override { return m_audioOutput != nullptr; }

private:
    QMediaPlayer *m_player;
    // Only made when the machine has an audio device: the FFmpeg player
    // crashes playing into an output that has none.
    QAudioOutput *m_audioOutput = nullptr;
};
