#include "Fixture.h"
#include "WavWriter.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QUrl>
#include <QtTest>

#include <cmath>

using namespace PlayFixture;

// A project with a sound file and a light scene played for real: with the
// test's own sound server (a null sink) the sound plays and its position
// advances; with a server that does not exist no output is attached and the
// lights play alone.
class TestTimeLinePlaySound : public QObject
{
    Q_OBJECT

private slots:
    void soundAndLightsPlay();

private:
    QTemporaryDir m_data;
};

void TestTimeLinePlaySound::soundAndLightsPlay()
{
    const bool withServer = qEnvironmentVariable("CORVALUX_TEST_EXPECT_AUDIO") == "1";
    QVERIFY(m_data.isValid());
    HeldUdpPort artNetNode;
    const AppConfig c = config(m_data.path(), artNetNode.port());
    App app(qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr, c);
    patch(app);
    TimeLineForm *form = app.timeLineForm();
    Live *live = app.live();

    QCOMPARE(!QMediaDevices::audioOutputs().isEmpty(), withServer);
    QCOMPARE(form->mediaPlayer()->hasAudioOutput(), withServer);

    QVERIFY(saveEffect(app, "glow", 150, 60000));
    const QString sound = app.lightShowPath() + "sounds/tone.wav";
    QVERIFY(QDir().mkpath(app.lightShowPath() + "sounds"));
    QVERIFY(WavWriter::write(sound, WavWriter::kSampleRate * 4, [](int frame, int) {
        return qint16(8000 * std::sin(frame * 2 * M_PI * 440 / WavWriter::kSampleRate));
    }));
    form->setProjectDuration("0:01:00");
    form->updateScrollBar(5000);
    QVERIFY(form->addMediaFile(QUrl::fromLocalFile(sound).toString(), 0, 0));
    QVERIFY(form->addGeneratorScene("glow", 0, 1));

    form->play();
    QVERIFY(form->isPlaying());
    // The lights: the scene reaches the engine's layer.
    QTRY_COMPARE_WITH_TIMEOUT(
        [&] {
            QMutexLocker locker(&live->mutex());
            return int(live->pageBuffer()->value[0]);
        }(),
        150, 10000);
    TimeLineMediaPlayer *player = form->mediaPlayer();
    QCOMPARE(player->source(), QUrl::fromLocalFile(sound));
    if (withServer) {
        QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 20000);
        const qint64 first = player->position();
        QTRY_VERIFY_WITH_TIMEOUT(player->position() >= first + 300, 20000);
    }
    form->stop();
    QVERIFY(!form->isPlaying());
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
}

int main(int argc, char **argv)
{
    // The sound server the fixture started, in place of the one that does
    // not exist which every test is given; read before the first client.
    const QByteArray server = qgetenv("CORVALUX_TEST_PULSE_SERVER");
    if (!server.isEmpty())
        qputenv("PULSE_SERVER", server);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    TestTimeLinePlaySound test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_timelineplay_sound.moc"
