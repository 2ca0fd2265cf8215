#pragma once

#include "AnalysedMode.h"
#include "App.h"
#include "BoardTypes.h"
#include "BoardsForm.h"
#include "Fixtures.h"
#include "Generator.h"
#include "Live.h"
#include "TestConfig.h"
#include "TimeLineForm.h"
#include "TimeLineMediaPlayer.h"

#include <QApplication>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <memory>
#include <thread>

// The pieces the playback tests share: an App on loopback ports of its own with a
// small patch, generator effects saved as files, and a media player that
// only records what it is asked.
namespace PlayFixture {

// artNetNode: the port of the test's own Art-Net node (a HeldUdpPort).
inline AppConfig config(const QString &dataPath, quint16 artNetNode)
{
    return testConfigWithArtNet(dataPath + "/", artNetNode);
}

inline FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Model " + channels);
}

// A dimmer fixture "1" at channel 0 of universe 1 and "2" at channel 0 of
// universe 2, so two universes are output.
inline void patch(App &app)
{
    Fixtures *fixtures = app.fixtures();
    for (int universe = 1; universe <= 2; ++universe) {
        Fixture fixture;
        fixture.id = QString::number(universe);
        fixture.name = "Dimmer " + fixture.id;
        fixture.universe = qint16(universe);
        fixture.address = 1;
        fixture.start = qint16((universe - 1) * 512);
        fixture.mode = fixtures->cacheMode(makeMode("dimmer"));
        fixtures->addFixture(fixture);
    }
    app.updateNbUniverses();
}

// An effect holding the dimmer of fixture 1 at level for duration ms.
inline bool saveEffect(App &app, const QString &name, int level, qint64 duration)
{
    Generator *generator = app.generator();
    GeneratorProject project;
    project.Duration = duration;
    GeneratorFixture member;
    if (!generator->initFixture(member, "1"))
        return false;
    project.fixtures.append(member);
    project.renumberFixtures();
    generator->createChannels(project, false);
    project.initFixturesPoints();
    for (GeneratorChannel &c : project.channels) {
        if (c.name != "dimmer")
            continue;
        c.Selected = true;
        GeneratorPoint a, b, e;
        a.time = 0;
        b.time = 32768;
        e.time = 65535;
        a.y = b.y = e.y = level << 8;
        c.points = {a, b, e};
        for (GeneratorFixture &f : project.fixtures)
            f.channels[c.index].points = c.points;
    }
    return generator->saveProject(name, project);
}

// Whether another thread can take the lock now.
template <typename Mutex> bool freeElsewhere(Mutex &mutex)
{
    bool taken = false;
    std::thread other([&] {
        if (mutex.tryLock()) {
            taken = true;
            mutex.unlock();
        }
    });
    other.join();
    return taken;
}

class FakePlayer : public TimeLineMediaPlayer
{
public:
    QUrl source() const override { return m_source; }
    void setSource(const QUrl &source) override
    {
        m_source = source;
        calls << "source " + source.fileName();
    }
    qint64 position() const override { return m_position; }
    void setPosition(qint64 ms) override
    {
        m_position = ms;
        calls << "position " + QString::number(ms);
    }
    void play() override
    {
        m_state = QMediaPlayer::PlayingState;
        calls << "play";
    }
    void pause() override
    {
        m_state = QMediaPlayer::PausedState;
        calls << "pause";
    }
    void stop() override
    {
        m_state = QMediaPlayer::StoppedState;
        calls << "stop";
    }
    QMediaPlayer::MediaStatus mediaStatus() const override { return status; }
    QMediaPlayer::PlaybackState playbackState() const override { return m_state; }
    bool hasAudioOutput() const override { return false; }

    // The player has finished loading its source.
    void finishLoading()
    {
        status = QMediaPlayer::BufferedMedia;
        emit mediaStatusChanged(status);
    }

    QStringList calls;
    QMediaPlayer::MediaStatus status = QMediaPlayer::NoMedia;

private:
    QUrl m_source;
    qint64 m_position = 0;
    QMediaPlayer::PlaybackState m_state = QMediaPlayer::StoppedState;
};

} // namespace PlayFixture
