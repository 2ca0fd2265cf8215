/*
 * Adapts QMediaPlayer to the TimeLineMediaPlayer interface, and each call is passed straight to
 * the player it owns. An audio output is made only when the system lists an output device. The
 * player's status and error signals are sent on through the interface's own signals.
 */
#include "TimeLineMediaPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>

QtTimeLineMediaPlayer::QtTimeLineMediaPlayer(QObject *parent)
    : TimeLineMediaPlayer(parent)
    , m_player(new QMediaPlayer(this))
{
    // With no output device, no audio output is set, so the player runs without one.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_audioOutput = new QAudioOutput(this);
        m_player->setAudioOutput(m_audioOutput);
    }
    // The handler connects only to these forwarded signals, so it needs no link to the
    // QMediaPlayer itself.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
        &TimeLineMediaPlayer::mediaStatusChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &TimeLineMediaPlayer::errorOccurred);
}

QUrl QtTimeLineMediaPlayer::source() const
{
    return m_player->source();
}

void QtTimeLineMediaPlayer::setSource(const QUrl &source)
{
    m_player->setSource(source);
}

qint64 QtTimeLineMediaPlayer::position() const
{
    return m_player->position();
}

void QtTimeLineMediaPlayer::setPosition(qint64 ms)
{
    m_player->setPosition(ms);
}

void QtTimeLineMediaPlayer::play()
{
    m_player->play();
}

void QtTimeLineMediaPlayer::pause()
{
    m_player->pause();
}

void QtTimeLineMediaPlayer::stop()
{
    m_player->stop();
}

QMediaPlayer::MediaStatus QtTimeLineMediaPlayer::mediaStatus() const
{
    return m_player->mediaStatus();
}

QMediaPlayer::PlaybackState QtTimeLineMediaPlayer::playbackState() const
{
    return m_player->playbackState();
}
