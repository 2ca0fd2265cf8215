#include "App.h"
#include "Generator.h"
#include "TimeLine.h"
#include "TimeLineForm.h"
#include "WavWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>
#include <QtTest>

#include "LogRecorder.h"
#include "ProcessMemory.h"
#include "TestConfig.h"
#include "TestFiles.h"

#include <limits>
#include <memory>

#include <sys/stat.h>

namespace {

// "track@start+length", in list order; selected items end in "*".
QStringList describe(const TimeLineProject &project)
{
    QStringList list;
    for (const TimeLineItem &item : project.items) {
        list << QString("%1@%2+%3%4")
                    .arg(item.trackIndex)
                    .arg(item.startTime)
                    .arg(item.length)
                    .arg(item.selected ? "*" : "");
    }
    return list;
}

// Beyond the decoding's own bound: drawing, ending the decoder's threads, and
// a machine busy with other work (a sanitizer build running the whole suite
// beside it takes twice the time). A decoding without a bound never ends.
constexpr qint64 kMarginMs = 30000;

// Logged when the deadline, not the decoder, ended a decoding.
const QString kDeadlineLine = QStringLiteral("TimeLine::loadWaveForm : m_audioDecoding timeout");

// Sound files whose header says what it says, and files that hold no sound.
struct SoundCase
{
    WavWriter::Header header;
    qint64 dataBytes = 0;
    // "empty", "text", "pipe" (a named pipe) or a WAV of that header.
    QString kind = "wav";
};

} // namespace

Q_DECLARE_METATYPE(SoundCase)

// The timeline handler inside the application: editing, the view window and
// the guard around loads that wait for the audio decoder.
class TestTimeLineForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Editing
    void bpmToolIsHeldInsideTheView();
    void spansMayTouchButNeverShareAStart_data();
    void spansMayTouchButNeverShareAStart();
    void selectionMovesInTimeOnlyWhenATrackIsMissing();
    void itemsEndWithinAnInt_data();
    void itemsEndWithinAnInt();
    void pasteKeepsOffsetsFromTheEarliestItem();
    void generatorSceneLengthFromItsProject();
    void soundFileTypes_data();
    void soundFileTypes();
    void soundFileUrlIsStoredRelative();
    void droppedSoundFileLandsOnTheSoundTrack();
    void soundFilesWithinBounds_data();
    void soundFilesWithinBounds();
    void projectNamingABadSoundOpensInTime_data();
    void projectNamingABadSoundOpensInTime();
    void hiddenTracksKeepTheirItemsUntilSaved();
    void trackMovesAndDeletion();
    void outOfRangeTrackCallsDoNothing();
    void sceneSettingsThroughHandles();
    void clipboardSurvivesACopyWithoutSelection();

    // View
    void spanAndPageLength_data();
    void spanAndPageLength();
    void timeAndPixels();
    void startMustLieInsideTheProject();
    void longTimelinesScrollToTheirEnd_data();
    void longTimelinesScrollToTheirEnd();
    void zoomCentresOnThePlayTime_data();
    void zoomCentresOnThePlayTime();
    void zoomStepFromAFileIsHeld_data();
    void zoomStepFromAFileIsHeld();
    void trackRows();
    void hiddenSoundTrackKeepsAOnePixelRow();
    void verticalStateFollowsRemovedTracks();
    void barEndShowsTheLastTrack_data();
    void barEndShowsTheLastTrack();
    void timeToText_data();
    void timeToText();
    void textToTime_data();
    void textToTime();

    // Projects, handles and the busy guard
    void handlesGoWithTheirItemsAndProject();
    void failedLoadKeepsTheProject();
    void failedSaveStillNamesTheProject();
    void emptyNameIsRefused_data();
    void emptyNameIsRefused();
    void callsDuringALoadAreRefusedOrHeld();

private:
    QString soundFile(const QString &name, int milliseconds);
    QString writeSound(const QString &name, const SoundCase &sound);
    void select(std::initializer_list<int> positions);
    TimeLineItem &at(int position);

    QTemporaryDir m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    std::unique_ptr<App> m_app;
    TimeLineForm *m_form = nullptr;
};

void TestTimeLineForm::initTestCase()
{
    QVERIFY(m_data.isValid());
    AppConfig config = testConfigWithArtNet(m_data.path() + "/", m_artNetNode.port());
    m_app = std::make_unique<App>(
        qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr, config);
    m_form = m_app->timeLineForm();
    QVERIFY(m_form);
    LogRecorder::install();
}

void TestTimeLineForm::cleanupTestCase()
{
    m_app.reset();
    LogRecorder::uninstall();
}

// A fresh project ten minutes long, seen 1000 tenths wide.
void TestTimeLineForm::init()
{
    m_form->newProject();
    m_form->setProjectDuration("0:10:00");
    m_form->updateScrollBar(5000);
    m_form->updateVScrollBar(600);
    QCOMPARE(m_form->project().viewEnd, 1000);
}

QString TestTimeLineForm::soundFile(const QString &name, int milliseconds)
{
    const QString path = m_app->lightShowPath() + "sounds/" + name;
    if (!QDir().mkpath(m_app->lightShowPath() + "sounds")
        || !WavWriter::writeSilence(path, milliseconds))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestTimeLineForm::writeSound(const QString &name, const SoundCase &sound)
{
    const QString path = m_app->lightShowPath() + "sounds/" + name;
    QDir().mkpath(m_app->lightShowPath() + "sounds");
    bool written = false;
    if (sound.kind == "wav") {
        written = WavWriter::writeHeaderAndData(path, sound.header, sound.dataBytes);
    } else if (sound.kind == "pipe") {
        QFile::remove(path);
        written = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    } else {
        written = writeFile(
            path, sound.kind == "empty" ? QByteArray() : "These are words, not sound.\n");
    }
    if (!written)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

TimeLineItem &TestTimeLineForm::at(int position)
{
    auto it = m_form->project().items.begin();
    std::advance(it, position);
    return *it;
}

// Selects the items at those list positions, as the tracks item does.
void TestTimeLineForm::select(std::initializer_list<int> positions)
{
    TimeLineProject &project = m_form->project();
    for (TimeLineItem &item : project.items)
        item.selected = false;
    project.selectedCount = 0;
    for (int p : positions) {
        at(p).selected = true;
        ++project.selectedCount;
    }
}

// ---- Editing ----

void TestTimeLineForm::bpmToolIsHeldInsideTheView()
{
    QVERIFY(m_form->addBpmTool(5000, 1));
    QCOMPARE(describe(m_form->project()), QStringList({"1@1000+10*"}));
    QCOMPARE(at(0).path, QString("BPM"));
    QCOMPARE(at(0).bpm, qint16(130));

    // Onto the same place: refused, the list as before and nothing selected.
    QVERIFY(!m_form->addBpmTool(1000, 1));
    QCOMPARE(describe(m_form->project()), QStringList({"1@1000+10"}));
    QCOMPARE(m_form->project().selectedCount, qint16(0));
}

void TestTimeLineForm::spansMayTouchButNeverShareAStart_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("placed");
    QTest::newRow("right after") << 110 << true;
    QTest::newRow("right before") << 90 << true;
    QTest::newRow("same start") << 100 << false;
    QTest::newRow("inside") << 105 << false;
    QTest::newRow("over the start") << 95 << false;
}

void TestTimeLineForm::spansMayTouchButNeverShareAStart()
{
    QFETCH(int, start);
    QFETCH(bool, placed);
    QVERIFY(m_form->addBpmTool(100, 1));
    QCOMPARE(m_form->addBpmTool(start, 1), placed);
    QCOMPARE(int(m_form->project().items.size()), placed ? 2 : 1);
    // Another track is free at any time.
    QVERIFY(m_form->addBpmTool(start, 2));
}

// A move that would take an item's end past the largest int is refused, as
// the reader refuses such an item: what the editor saves reads back.
void TestTimeLineForm::itemsEndWithinAnInt_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("moved");
    QTest::newRow("ending at the largest int") << 100 << true;
    QTest::newRow("one past it") << 101 << false;
}

void TestTimeLineForm::itemsEndWithinAnInt()
{
    QFETCH(int, to);
    QFETCH(bool, moved);
    QVERIFY(m_form->addBpmTool(50, 1));
    TimeLineItem &item = m_form->project().items.front();
    item.length = std::numeric_limits<int>::max() - 100;
    QCOMPARE(m_form->moveItem(&item, to, 1), moved);
    QCOMPARE(item.startTime, moved ? to : 50);
    QVERIFY(m_form->saveProject("long item"));
    TimeLineProject read;
    QVERIFY(m_app->timeLine()->loadProject("long item", read));
    QCOMPARE(read.items.size(), size_t(1));
}

void TestTimeLineForm::selectionMovesInTimeOnlyWhenATrackIsMissing()
{
    m_form->setNbLightTracks(3);
    QVERIFY(m_form->addBpmTool(100, 1));
    QVERIFY(m_form->addBpmTool(101, 3));
    QVERIFY(m_form->addBpmTool(200, 2));
    QCOMPARE(describe(m_form->project()), QStringList({"1@100+10", "3@101+10", "2@200+10*"}));

    // One track down: 3 would become 4, which does not exist, so the group
    // moves in time only and the item on track 2 is no obstacle.
    select({0, 1});
    QVERIFY(m_form->moveItem(&at(0), 200, 2));
    // Re-sorted stably: the moved item goes before the one already at 200.
    QCOMPARE(describe(m_form->project()), QStringList({"1@200+10*", "2@200+10", "3@201+10*"}));

    // An obstacle on track 3 stops the whole group.
    QVERIFY(m_form->addBpmTool(300, 3));
    select({0, 2});
    QVERIFY(!m_form->moveItem(&at(0), 300, 2));
    QCOMPARE(describe(m_form->project()),
        QStringList({"1@200+10*", "2@200+10", "3@201+10*", "3@300+10"}));

    // A group member may not leave the project either.
    QVERIFY(!m_form->moveItem(&at(2), 0, 3));
}

void TestTimeLineForm::pasteKeepsOffsetsFromTheEarliestItem()
{
    m_form->setNbLightTracks(3);
    QVERIFY(m_form->addBpmTool(100, 2));
    QVERIFY(m_form->addBpmTool(150, 3));
    QVERIFY(m_form->addBpmTool(200, 2));
    select({0, 1, 2});
    m_form->clipBoardCopy();

    QVERIFY(m_form->clipBoardPaste(400, 1));
    QCOMPARE(describe(m_form->project()),
        QStringList({"2@100+10", "3@150+10", "2@200+10", "1@400+10*", "2@450+10*", "1@500+10*"}));
    QCOMPARE(m_form->project().selectedCount, qint16(3));

    // No space: nothing pasted.
    const QStringList before = describe(m_form->project());
    QVERIFY(!m_form->clipBoardPaste(100, 2));
    QStringList unselected = before;
    unselected.replaceInStrings("*", "");
    QCOMPARE(describe(m_form->project()), unselected);
    QCOMPARE(m_form->project().selectedCount, qint16(0));
}

void TestTimeLineForm::generatorSceneLengthFromItsProject()
{
    GeneratorProject scene;
    scene.Duration = 4550;
    QVERIFY(m_app->generator()->saveProject("scene", scene));

    QVERIFY(m_form->addGeneratorScene("scene", 100, 1));
    QCOMPARE(describe(m_form->project()), QStringList({"1@100+45*"}));
    QCOMPARE(at(0).type, int(TimeLineItem::GENERATOR));
    QCOMPARE(at(0).path, QString("scene"));

    // A project that cannot be loaded: false, only the selection cleared.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Generator::loadProject"));
    QVERIFY(!m_form->addGeneratorScene("missing", 300, 1));
    QCOMPARE(describe(m_form->project()), QStringList({"1@100+45"}));
}

void TestTimeLineForm::soundFileTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");
    QTest::newRow("upper-case FLAC") << "gone.FLAC" << true;
    QTest::newRow("aif") << "gone.aif" << false;
    QTest::newRow("fla, by its last four characters") << "gone.fla" << true;
    QTest::newRow("mp3") << "gone.mp3" << true;
}

void TestTimeLineForm::soundFileTypes()
{
    QFETCH(QString, name);
    QFETCH(bool, added);
    QVERIFY(m_form->addBpmTool(100, 1));
    QCOMPARE(m_form->addMediaFile(m_app->lightShowPath() + name, 50, 1), added);
    if (!added) {
        // Refused before anything changed, the selection included.
        QCOMPARE(describe(m_form->project()), QStringList({"1@100+10*"}));
        return;
    }
    // The file does not exist: added all the same, flagged missing.
    QCOMPARE(describe(m_form->project()), QStringList({"0@50+10*", "1@100+10"}));
    QCOMPARE(at(0).path, name);
    QVERIFY(at(0).fileMissing);
    QCOMPARE(at(0).mediaDuration, 1000);
}

void TestTimeLineForm::soundFileUrlIsStoredRelative()
{
    // A dialog hands its URL over encoded: the "#" arrives as "%23".
    const QString url = QUrl::fromLocalFile(soundFile("intro #1.wav", 3000)).toString();
    QVERIFY(url.contains("%23"));
    QVERIFY(m_form->addMediaFile(url, 200, 2));

    const TimeLineItem &item = at(0);
    QCOMPARE(item.type, int(TimeLineItem::MEDIA));
    QCOMPARE(item.path, QString("sounds/intro #1.wav"));
    QCOMPARE(item.trackIndex, qint16(0));
    QCOMPARE(item.startTime, 200);
    QVERIFY2(
        qAbs(item.mediaDuration - 3000) <= 50, qPrintable(QString::number(item.mediaDuration)));
    QCOMPARE(item.length, item.mediaDuration / 100);
    QVERIFY(!item.fileMissing);
    QCOMPARE(item.waveform.size(), QSize(item.length * 5, 100));

    // A second one at the same start on the sound track cannot go there.
    QVERIFY(!m_form->addMediaFile(url, 200, 0));
    QCOMPARE(int(m_form->project().items.size()), 1);
}

void TestTimeLineForm::droppedSoundFileLandsOnTheSoundTrack()
{
    const QString url = QUrl::fromLocalFile(soundFile("drop.wav", 500)).toString();
    m_form->setStart(100);
    const qint16 y = qint16(m_form->getTrackY(2) + 10);
    QCOMPARE(m_form->getTrackAtY(y), qint16(2));

    QVERIFY(m_form->addMediaFileFromDragDrop(url, 52, y));
    QCOMPARE(at(0).trackIndex, qint16(0));
    QCOMPARE(at(0).startTime, 110);
}

namespace {

SoundCase wav(quint32 rate, quint16 channels, quint16 bits, qint64 dataBytes, qint64 claimed = -1)
{
    SoundCase sound;
    sound.header = {rate, channels, bits, claimed};
    sound.dataBytes = dataBytes;
    return sound;
}

SoundCase notWav(const QString &kind)
{
    SoundCase sound;
    sound.kind = kind;
    return sound;
}

} // namespace

void TestTimeLineForm::soundFilesWithinBounds_data()
{
    QTest::addColumn<SoundCase>("sound");
    // The item's length in ms; 0: refused as no sound.
    QTest::addColumn<qint64>("duration");
    // 10 s of 16-bit mono whose header says one sample a second: 245 hours.
    QTest::newRow("1 Hz") << wav(1, 1, 16, 1764000) << qint64(882000000);
    QTest::newRow("0 Hz") << wav(0, 1, 16, 1764000) << qint64(0);
    QTest::newRow("0 channels") << wav(44100, 0, 16, 1764000) << qint64(0);
    // 2 s of CD sound under a header claiming 4 GB of it.
    QTest::newRow("4 GB claimed") << wav(44100, 2, 16, 352800, 0xfffffff0LL) << qint64(2000);
    QTest::newRow("empty file") << notWav("empty") << qint64(0);
    QTest::newRow("text named song.wav") << notWav("text") << qint64(0);
    // Opening it would wait for a writer that never comes.
    QTest::newRow("pipe named song.wav") << notWav("pipe") << qint64(0);
    QTest::newRow("5 minutes") << wav(8000, 1, 16, 8000LL * 2 * 300) << qint64(300000);
    QTest::newRow("1 hour") << wav(8000, 1, 8, 8000LL * 3600) << qint64(3600000);
}

// Whatever a sound file's header claims, adding it holds the window about
// the decoding's bound at most, keeps memory within bounds and draws a
// waveform of bounded size; a file with no sound in it is refused at once
// and adds nothing.
void TestTimeLineForm::soundFilesWithinBounds()
{
    QFETCH(SoundCase, sound);
    QFETCH(qint64, duration);
    const QString path = writeSound(QString("sound %1.wav").arg(QTest::currentDataTag()), sound);
    QVERIFY(m_form->addBpmTool(100, 1));

    // The peak starts over here, or the growth of this one file is not seen.
    QVERIFY(resetPeakResident());
    const qint64 before = peakResidentKiB();
    LogRecorder::clear();
    QElapsedTimer clock;
    clock.start();
    const bool added = m_form->addMediaFile(QUrl::fromLocalFile(path).toString(), 0, 0);
    const qint64 elapsed = clock.elapsed();
    const qint64 after = peakResidentKiB();
    QVERIFY(before != -1 && after != -1);
    const qint64 grown = after - before;
    qInfo("%s: %lld ms, peak resident size grown by %lld KiB, item %d ms", QTest::currentDataTag(),
        elapsed, grown, added ? at(0).mediaDuration : 0);

    // Far below what the claims would take (gigabytes); generous for the
    // sanitizers' own keeping of freed memory.
    QVERIFY2(grown < 512 * 1024, qPrintable(QString("%1 KiB").arg(grown)));
    QVERIFY2(
        elapsed < TimeLine::kDecodingTimeoutMs + kMarginMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(added, duration > 0);
    if (!added) {
        QVERIFY(m_form->soundRefused());
        // At once, not at the decoding's deadline (which a busy machine
        // may take long to reach either way); nothing changed.
        QVERIFY(!LogRecorder::contains(kDeadlineLine));
        QCOMPARE(describe(m_form->project()), QStringList({"1@100+10*"}));
        return;
    }
    QVERIFY(!m_form->soundRefused());
    QCOMPARE(describe(m_form->project()).size(), 2);
    const TimeLineItem &item = at(0);
    QCOMPARE(item.trackIndex, qint16(0));
    QVERIFY(!item.fileMissing);
    QVERIFY2(
        qAbs(item.mediaDuration - duration) <= 50, qPrintable(QString::number(item.mediaDuration)));
    QCOMPARE(item.length, item.mediaDuration / 100);
    // Drawn from its start, never wider than the bound.
    const int width = qMin(item.mediaDuration / 100 * 5, TimeLine::kMaxWaveformWidth);
    QCOMPARE(item.waveform.size(), QSize(width, 100));
    bool drawn = false;
    for (int y = 0; y < 100 && !drawn; ++y)
        drawn = qAlpha(item.waveform.pixel(0, y)) != 0;
    QVERIFY(drawn);
}

void TestTimeLineForm::projectNamingABadSoundOpensInTime_data()
{
    QTest::addColumn<SoundCase>("sound");
    QTest::addColumn<int>("mediaDuration");
    QTest::addColumn<bool>("readable");
    QTest::newRow("1 Hz") << wav(1, 1, 16, 1764000) << 882000000 << true;
    QTest::newRow("text named song.wav") << notWav("text") << 1000 << false;
    QTest::newRow("0 channels") << wav(44100, 0, 16, 1764000) << 1000 << false;
}

// A stored project that names such a file opens within the decoding's
// bound; a file with no sound is not waited for and is shown as missing.
void TestTimeLineForm::projectNamingABadSoundOpensInTime()
{
    QFETCH(SoundCase, sound);
    QFETCH(int, mediaDuration);
    QFETCH(bool, readable);
    writeSound("stored.wav", sound);
    TimeLineProject project;
    TimeLineItem item;
    item.type = TimeLineItem::MEDIA;
    item.path = "sounds/stored.wav";
    item.mediaDuration = mediaDuration;
    item.length = mediaDuration / 100;
    project.items = {item};
    QVERIFY(m_app->timeLine()->saveProject("stored", project));

    LogRecorder::clear();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_form->loadProject("stored"));
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(
        elapsed < TimeLine::kDecodingTimeoutMs + kMarginMs, qPrintable(QString::number(elapsed)));
    // A file with no sound is not waited for until the deadline.
    if (!readable)
        QVERIFY(!LogRecorder::contains(kDeadlineLine));
    QCOMPARE(describe(m_form->project()), QStringList({QString("0@0+%1").arg(item.length)}));
    QCOMPARE(at(0).fileMissing, !readable);
    QCOMPARE(at(0).waveform.isNull(), !readable);
    if (readable)
        QCOMPARE(at(0).waveform.size(), QSize(TimeLine::kMaxWaveformWidth, 100));
}

void TestTimeLineForm::hiddenTracksKeepTheirItemsUntilSaved()
{
    m_form->setNbLightTracks(4);
    QVERIFY(m_form->addBpmTool(100, 4));
    QVERIFY(m_form->addBpmTool(100, 1));

    m_form->setNbLightTracks(1);
    QCOMPARE(m_form->getNbLightTracks(), QString("1"));
    QCOMPARE(m_form->getTrackY(4), qint16(-1));
    m_form->setNbLightTracks(4);
    QCOMPARE(describe(m_form->project()), QStringList({"4@100+10", "1@100+10*"}));

    m_form->setNbLightTracks(1);
    QVERIFY(m_form->saveProject("hidden"));
    QVERIFY(m_form->loadProject("hidden"));
    QCOMPARE(describe(m_form->project()), QStringList({"1@100+10"}));
    QCOMPARE(m_form->getProjectPath(), QString("hidden"));
}

void TestTimeLineForm::trackMovesAndDeletion()
{
    m_form->setNbLightTracks(3);
    for (short t = 1; t <= 3; ++t) {
        m_form->setTrackName(t, QString("track %1").arg(t));
        QVERIFY(m_form->addBpmTool(100 * t, t));
    }
    const QStringList items = describe(m_form->project());

    // The first light track never goes above the sound track, the last
    // never below the end, and the sound track never moves.
    m_form->moveTrackUp(1);
    m_form->moveTrackDown(3);
    m_form->moveTrackDown(0);
    QCOMPARE(describe(m_form->project()), items);
    QCOMPARE(m_form->getTrackName(1), QString("track 1"));

    m_form->moveTrackUp(3);
    QCOMPARE(m_form->getTrackName(2), QString("track 3"));
    QCOMPARE(m_form->getTrackName(3), QString("track 2"));
    QCOMPARE(describe(m_form->project()), QStringList({"1@100+10", "3@200+10", "2@300+10*"}));

    // The selected item goes with its track, the one above moves down.
    m_form->deleteTrack(2);
    QCOMPARE(describe(m_form->project()), QStringList({"1@100+10", "2@200+10"}));
    QCOMPARE(m_form->project().selectedCount, qint16(0));
    QCOMPARE(m_form->getNbLightTracks(), QString("2"));
    QCOMPARE(m_form->getTrackName(2), QString("track 2"));
}

void TestTimeLineForm::outOfRangeTrackCallsDoNothing()
{
    QVERIFY(m_form->addBpmTool(100, 2));
    const QStringList items = describe(m_form->project());
    m_form->setTrackName(3, "nowhere");
    m_form->setTrackColor(-1, Qt::red);
    QCOMPARE(m_form->getTrackName(3), QString());
    QVERIFY(!m_form->getTrackColor(-1).isValid());
    m_form->deleteTrack(0);
    m_form->deleteTrack(3);
    m_form->setNbLightTracks(-1);
    m_form->moveTrackUp(7);
    QCOMPARE(m_form->getNbLightTracks(), QString("2"));
    QVERIFY(m_form->getMediaTrackVisibility());
    QCOMPARE(describe(m_form->project()), items);
    // Nor is an item added to a track that does not exist.
    QVERIFY(!m_form->addBpmTool(300, 3));
}

void TestTimeLineForm::sceneSettingsThroughHandles()
{
    QVERIFY(m_form->addBpmTool(100, 1));
    const QString bpm = m_form->itemHandle(&at(0));
    QVERIFY(m_form->addMediaFile(QUrl::fromLocalFile(soundFile("s.wav", 200)).toString(), 0, 0));
    const QString media = m_form->itemHandle(&at(0));
    QCOMPARE(m_form->getSceneChannelsList(bpm), QStringList());
    QCOMPARE(m_form->getSceneChannelsList(media), QStringList());

    m_form->setItemBPM(bpm, 96);
    m_form->setSceneColor(bpm, QColor("#102030"));
    m_form->setSceneHTP(bpm, true);
    m_form->setSceneMainChannel(bpm, 3);
    m_form->setSceneSpeedMode(bpm, 0x102);
    m_form->setSceneSpeedStep(bpm, 0.5f);
    m_form->setSceneSpeedTrigger(bpm, 1);
    QCOMPARE(m_form->getItemBPM(bpm), short(96));
    const QVariantMap data = m_form->getSceneData(bpm);
    QCOMPARE(data.value("item").toString(), bpm);
    QCOMPARE(data.value("color").value<QColor>(), QColor("#102030"));
    QCOMPARE(data.value("path").toString(), QString("BPM"));
    QCOMPARE(data.value("htp").toBool(), true);
    QCOMPARE(data.value("fadeIn").toBool(), false);
    QCOMPARE(data.value("mainChannel").toInt(), 3);
    QCOMPARE(data.value("speedMode").toInt(), 2);
    QCOMPARE(data.value("speedStep").toFloat(), 0.5f);
    QCOMPARE(data.value("speedTrigger").toInt(), 1);

    // "Reset items color": an invalid colour for every selected item.
    select({0, 1});
    m_form->setItemsColor(QColor(QString()));
    QVERIFY(!at(1).color.isValid());
}

void TestTimeLineForm::clipboardSurvivesACopyWithoutSelection()
{
    QVERIFY(m_form->addBpmTool(100, 1));
    m_form->clipBoardCopy();
    QCOMPARE(m_form->clipboard().size(), 1);
    m_form->project().movingItem = &at(0);
    m_form->deleteItems();
    QVERIFY(m_form->project().items.empty());
    QCOMPARE(m_form->project().selectedCount, qint16(0));
    QVERIFY(!m_form->project().movingItem);

    m_form->clipBoardCopy();
    QCOMPARE(m_form->clipboard().size(), 1);
    // The clipboard outlives its project.
    m_form->newProject();
    m_form->updateScrollBar(5000);
    QVERIFY(m_form->clipBoardPaste(150, 2));
    QCOMPARE(describe(m_form->project()), QStringList({"2@150+10*"}));
}

// ---- View ----

void TestTimeLineForm::spanAndPageLength_data()
{
    QTest::addColumn<short>("step");
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("page");
    QTest::newRow("step 0") << short(0) << 120 << 12;
    QTest::newRow("step 3") << short(3) << 960 << 96;
}

void TestTimeLineForm::spanAndPageLength()
{
    QFETCH(short, step);
    QFETCH(int, span);
    QFETCH(int, page);
    QSignalSpy pageChanged(m_form, &TimeLineForm::scrollBarPageLengthChanged);
    m_form->updateScrollBar(600);
    m_form->setZoom(step, true);
    const TimeLineProject &project = m_form->project();
    QCOMPARE(project.viewEnd - project.viewStart, span);
    QCOMPARE(m_form->scrollBarPageLength(), page);
    QCOMPARE(pageChanged.count(), 2);
    // The slider already shows the step it asked for.
    QCOMPARE(m_form->zoomSliderState(), short(0));
}

void TestTimeLineForm::timeAndPixels()
{
    m_form->updateScrollBar(600);
    m_form->setZoom(3);
    m_form->setStart(100);
    QCOMPARE(m_form->project().zoomFactor, qint16(8));
    QCOMPARE(m_form->timeToX(120), 10);
    QCOMPARE(m_form->xToTime(12), 116);
}

void TestTimeLineForm::startMustLieInsideTheProject()
{
    const int duration = m_form->project().duration;
    QSignalSpy stateChanged(m_form, &TimeLineForm::scrollBarStateChanged);
    m_form->setStart(duration + 1);
    QCOMPARE(m_form->project().viewStart, 0);
    QCOMPARE(stateChanged.count(), 0);
    m_form->setStart(-1);
    QCOMPARE(m_form->project().viewStart, 0);

    m_form->setStart(duration);
    QCOMPARE(m_form->project().viewStart, duration);
    QCOMPARE(m_form->scrollBarState(), duration / 10);
    QCOMPARE(stateChanged.count(), 1);

    // From the scroll bar: the bar already knows its state.
    m_form->setStart(250, true);
    QCOMPARE(m_form->project().viewStart, 250);
    QCOMPARE(m_form->scrollBarState(), duration / 10);
}

void TestTimeLineForm::longTimelinesScrollToTheirEnd_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<int>("tenths");
    // The horizontal scroll values count seconds: past 9:06:07 they no
    // longer fit 16 bits.
    QTest::newRow("9:06:08") << "9:06:08" << 327680;
    QTest::newRow("10:00:00") << "10:00:00" << 360000;
    QTest::newRow("245:00:00") << "245:00:00" << 8820000;
    QTest::newRow("the longest the field takes") << "32767:32767:32767" << 1199599870;
}

void TestTimeLineForm::longTimelinesScrollToTheirEnd()
{
    QFETCH(QString, duration);
    QFETCH(int, tenths);
    TimeLineProject &project = m_form->project();
    QSignalSpy maxChanged(m_form, &TimeLineForm::scrollBarMaxValueChanged);
    m_form->setProjectDuration(duration);
    QCOMPARE(project.duration, tenths);
    QCOMPARE(maxChanged.count(), 1);
    const int max = m_form->scrollBarMaxValue();
    QCOMPARE(max, tenths / 10);
    const int page = m_form->scrollBarPageLength();
    QCOMPARE(page, 100);

    // The bar moved to its end, as the screen writes it: the view shows the
    // end of the timeline.
    m_form->setScrollBarState(max - page);
    m_form->setStart(m_form->scrollBarState() * 10, true);
    QCOMPARE(project.viewStart, (max - page) * 10);
    QVERIFY2(project.viewStart <= tenths && tenths <= project.viewEnd,
        qPrintable(QString("%1-%2").arg(project.viewStart).arg(project.viewEnd)));
    // A width or a zoom step keeps the view where the bar is.
    m_form->updateScrollBar(5000);
    QCOMPARE(project.viewStart, (max - page) * 10);
    m_form->setZoom(1, true);
    QCOMPARE(m_form->scrollBarPageLength(), 2 * page);
    QCOMPARE(project.viewStart, (max - page) * 10);
    m_form->setZoom(0, true);

    // Playing pages to the play time, near the end: the bar follows.
    QSignalSpy stateChanged(m_form, &TimeLineForm::scrollBarStateChanged);
    m_form->setStart(0);
    m_form->setPlayTime(tenths - 500);
    m_form->timerTick();
    const int now = int(project.playTime);
    QCOMPARE(project.viewStart, now);
    QCOMPARE(m_form->scrollBarState(), now / 10);
    QCOMPARE(stateChanged.count(), 2);

    // A zoom step centres the view on the play time, the bar with it.
    m_form->setZoom(2);
    QVERIFY(project.viewStart < now && now < project.viewEnd);
    QCOMPARE(m_form->scrollBarState(), project.viewStart / 10);
    QCOMPARE(m_form->scrollBarPageLength(), 4 * page);
    m_form->setZoom(0);
}

void TestTimeLineForm::zoomCentresOnThePlayTime_data()
{
    QTest::addColumn<qint64>("playTime");
    QTest::addColumn<int>("viewStart");
    QTest::newRow("centre before the start") << qint64(50) << 30;
    QTest::newRow("centred") << qint64(500) << 440;
}

void TestTimeLineForm::zoomCentresOnThePlayTime()
{
    QFETCH(qint64, playTime);
    QFETCH(int, viewStart);
    m_form->updateScrollBar(600);
    m_form->setStart(30);
    m_form->project().playTime = playTime;
    m_form->setZoom(0);
    QCOMPARE(m_form->project().viewStart, viewStart);
    QCOMPARE(m_form->project().viewEnd, viewStart + 120);
    QCOMPARE(m_form->scrollBarState(), viewStart / 10);
}

void TestTimeLineForm::zoomStepFromAFileIsHeld_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<short>("step");
    QTest::addColumn<qint16>("factor");
    QTest::newRow("4") << 4 << short(4) << qint16(16);
    QTest::newRow("15") << 15 << short(7) << qint16(128);
    QTest::newRow("-3") << -3 << short(0) << qint16(1);
}

void TestTimeLineForm::zoomStepFromAFileIsHeld()
{
    QFETCH(int, zoom);
    QFETCH(short, step);
    QFETCH(qint16, factor);
    QVERIFY(writeFile(m_form->getPathProjects() + "zoomed.xml",
        QString("<TimeLine><Params><Duration>600</Duration><Tracks>3</Tracks>"
                "<Zoom>%1</Zoom></Params></TimeLine>")
            .arg(zoom)
            .toUtf8()));

    QSignalSpy zoomChanged(m_form, &TimeLineForm::zoomSliderStateChanged);
    QVERIFY(m_form->loadProject("zoomed"));
    QCOMPARE(m_form->zoomSliderState(), step);
    QCOMPARE(m_form->project().zoomFactor, factor);
    QCOMPARE(zoomChanged.count(), 1);
    QCOMPARE(m_form->project().viewEnd, 1000 * factor);
    QCOMPARE(m_form->scrollBarMaxValue(), 60);
}

void TestTimeLineForm::trackRows()
{
    m_form->setNbLightTracks(9);
    QSignalSpy maxChanged(m_form, &TimeLineForm::vScrollBarMaxValueChanged);
    m_form->updateVScrollBar(300);
    QCOMPARE(m_form->vScrollBarMaxValue(), short(16));
    QCOMPARE(maxChanged.count(), 1);

    m_form->setVScrollBarState(6);
    QCOMPARE(m_form->getTrackY(0), qint16(0));
    QCOMPARE(m_form->getTrackY(6), qint16(-1));
    QCOMPARE(m_form->getTrackY(7), qint16(101));
    QCOMPARE(m_form->getTrackY(8), qint16(152));
    QCOMPARE(m_form->getTrackY(9), qint16(203));
    QCOMPARE(m_form->getTrackY(10), qint16(-1));
    QCOMPARE(m_form->getTrackAtY(100), qint16(0));
    QCOMPARE(m_form->getTrackAtY(101), qint16(7));
    QCOMPARE(m_form->getTrackAtY(253), qint16(9));
    QCOMPARE(m_form->getTrackAtY(254), qint16(-1));

    // All tracks fit: nothing to scroll.
    m_form->setVScrollBarState(0);
    m_form->updateVScrollBar(600);
    QCOMPARE(m_form->vScrollBarMaxValue(), short(10));
}

void TestTimeLineForm::hiddenSoundTrackKeepsAOnePixelRow()
{
    m_form->setMediaTrackVisibility(false);
    QVERIFY(!m_form->getMediaTrackVisibility());
    QCOMPARE(m_form->getTrackAtY(0), qint16(0));
    QCOMPARE(m_form->getTrackAtY(1), qint16(1));
    QCOMPARE(m_form->getTrackY(1), qint16(1));
    QCOMPARE(m_form->getTrackY(2), qint16(52));
    m_form->setMediaTrackVisibility(true);
    QCOMPARE(m_form->getTrackY(1), qint16(101));
}

void TestTimeLineForm::verticalStateFollowsRemovedTracks()
{
    m_form->setNbLightTracks(9);
    m_form->updateVScrollBar(300);
    m_form->setVScrollBarState(6);

    QSignalSpy stateChanged(m_form, &TimeLineForm::vScrollBarStateChanged);
    m_form->deleteTrack(9);
    QCOMPARE(m_form->vScrollBarState(), short(5));
    QCOMPARE(stateChanged.count(), 1);

    m_form->setNbLightTracks(3);
    QCOMPARE(m_form->vScrollBarMaxValue(), short(10));
    QCOMPARE(m_form->vScrollBarState(), short(0));
    QCOMPARE(stateChanged.count(), 2);
    QCOMPARE(m_form->getTrackY(1), qint16(101));
}

// Whatever the number of tracks a file holds (up to 32,768 with the sound
// track), the bar's end shows the last track whole: where a page would pass
// the bar's 16 bits, the page is shortened.
void TestTimeLineForm::barEndShowsTheLastTrack_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("height");
    // Tracks counted from the bottom: the light tracks shown at the bar's
    // end are one fewer.
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("page");

    QTest::newRow("12 tracks") << 12 << 300 << 4 << 10;
    QTest::newRow("32,757 tracks") << 32757 << 300 << 4 << 10;
    QTest::newRow("32,767 tracks") << 32767 << 300 << 4 << 4;
    QTest::newRow("32,768 tracks") << 32768 << 300 << 4 << 3;
    QTest::newRow("32,768 tracks, 600 high") << 32768 << 600 << 10 << 9;
    // A view too low for one light track beside the sound track.
    QTest::newRow("32,768 tracks, 120 high") << 32768 << 120 << 1 << 0;
}

void TestTimeLineForm::barEndShowsTheLastTrack()
{
    QFETCH(int, tracks);
    QFETCH(int, height);
    QFETCH(int, counted);
    QFETCH(int, page);

    QSignalSpy pageChanged(m_form, &TimeLineForm::vScrollBarPageLengthChanged);
    m_form->setNbLightTracks(short(tracks - 1));
    m_form->updateVScrollBar(short(height));
    QCOMPARE(m_form->vScrollBarPageLength(), short(page));
    // The screen hears of a page that changed.
    QCOMPARE(pageChanged.isEmpty(), page == 10);
    // The bar's largest state: its maximum less its page.
    const int end = m_form->vScrollBarMaxValue() - m_form->vScrollBarPageLength();
    QCOMPARE(end, tracks - counted);

    m_form->setVScrollBarState(short(end));
    const int last = tracks - 1;
    if (counted > 1) {
        const qint16 y = qint16(101 + 51 * (counted - 2));
        QCOMPARE(m_form->getTrackY(short(last)), y);
        QCOMPARE(m_form->getTrackAtY(y), qint16(last));
        QVERIFY(y + 51 <= height + 1);
    }

    // Fewer tracks: a whole page again.
    m_form->setNbLightTracks(9);
    m_form->updateVScrollBar(300);
    QCOMPARE(m_form->vScrollBarPageLength(), short(10));
    QCOMPARE(m_form->vScrollBarMaxValue(), short(16));
}

void TestTimeLineForm::timeToText_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<bool>("withTenths");
    QTest::addColumn<QString>("text");
    QTest::newRow("30 s") << 300 << false << "0:00:30";
    QTest::newRow("with tenths") << 615 << true << "0:01:01.5";
    QTest::newRow("negative") << -15 << true << "-0:00:01.5";
    QTest::newRow("hours unpadded") << 36000 * 12 + 5 << false << "12:00:00";
}

void TestTimeLineForm::timeToText()
{
    QFETCH(int, time);
    QFETCH(bool, withTenths);
    QFETCH(QString, text);
    QCOMPARE(TimeLineForm::timeToText(time, withTenths), text);
}

void TestTimeLineForm::textToTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("time");
    QTest::newRow("with a tenth") << "0:01:30.5" << 905;
    QTest::newRow("hours and minutes") << "1:30" << 54000;
    QTest::newRow("first character of the tenths") << "0:0:5.25" << 52;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("hours only") << "2" << 72000;
    QTest::newRow("bad minutes count 0") << "0:x:10" << 100;
}

void TestTimeLineForm::textToTime()
{
    QFETCH(QString, text);
    QFETCH(int, time);
    QCOMPARE(TimeLineForm::textToTime(text), time);
}

// ---- Projects, handles and the busy guard ----

void TestTimeLineForm::handlesGoWithTheirItemsAndProject()
{
    QVERIFY(m_form->addBpmTool(100, 1));
    const QString first = m_form->itemHandle(&at(0));
    QVERIFY(!first.isEmpty());
    QCOMPARE(m_form->itemFromHandle(first), &at(0));

    m_form->deleteItems();
    QVERIFY(!m_form->itemFromHandle(first));
    QVERIFY(m_form->getSceneData(first).isEmpty());
    QCOMPARE(m_form->getItemBPM(first), short(0));
    m_form->setItemBPM(first, 99);
    m_form->setSceneColor(first, Qt::red);

    // Never reused, even where the new item takes the old one's memory.
    QVERIFY(m_form->addBpmTool(100, 1));
    const QString second = m_form->itemHandle(&at(0));
    QVERIFY(second != first);
    QCOMPARE(m_form->getItemBPM(second), short(130));

    QVERIFY(m_form->saveProject("handles"));
    m_form->project().markerDrag = true;
    QVERIFY(m_form->loadProject("handles"));
    QVERIFY(!m_form->itemFromHandle(second));
    const QString loaded = m_form->itemHandle(&at(0));
    QVERIFY(!loaded.isEmpty() && loaded != second);
    QVERIFY(!m_form->project().markerDrag);

    m_form->newProject();
    QVERIFY(!m_form->itemFromHandle(loaded));
    QVERIFY(!m_form->itemFromHandle("not a number"));
    QVERIFY(m_form->getTimeLineFormObject().toULongLong() != 0);
}

void TestTimeLineForm::failedLoadKeepsTheProject()
{
    QVERIFY(m_form->addBpmTool(100, 1));
    QVERIFY(m_form->saveProject("kept"));
    m_form->setStart(300);
    m_form->project().playTime = 42;

    QTest::ignoreMessage(QtDebugMsg, "TimeLine::loadProject : Error while opening file");
    QVERIFY(!m_form->loadProject("absent"));
    QCOMPARE(m_form->getProjectPath(), QString("kept"));
    QCOMPARE(describe(m_form->project()), QStringList({"1@100+10*"}));
    QCOMPARE(m_form->project().playTime, qint64(42));
    QCOMPARE(m_form->project().viewStart, 300);
    QCOMPARE(m_form->getProjectDuration(), QString("0:10:00"));
}

void TestTimeLineForm::failedSaveStillNamesTheProject()
{
    QTest::ignoreMessage(QtDebugMsg, "TimeLine::saveProject : Error while opening file");
    QVERIFY(!m_form->saveProject("no such folder/show"));
    QCOMPARE(m_form->getProjectPath(), QString("no such folder/show"));
}

void TestTimeLineForm::emptyNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("a folder with no name after it") << QString("sub/");
}

// A save asked with no file name writes nothing (no hidden ".xml"), fails,
// and leaves the project named as it was.
void TestTimeLineForm::emptyNameIsRefused()
{
    QFETCH(QString, name);
    const QString projects = m_form->getPathProjects();
    QVERIFY(QDir().mkpath(projects + "sub"));
    QVERIFY(m_form->saveProject("show"));

    QTest::ignoreMessage(
        QtDebugMsg, qPrintable("TimeLine::saveProject : Invalid project name " + name));
    QVERIFY(!m_form->saveProject(name));
    QCOMPARE(m_form->getProjectPath(), QString("show"));
    QVERIFY(!QFileInfo::exists(projects + ".xml"));
    QVERIFY(!QFileInfo::exists(projects + "sub/.xml"));
}

void TestTimeLineForm::callsDuringALoadAreRefusedOrHeld()
{
    // A project whose sound file makes the load wait for the decoder.
    QVERIFY(
        m_form->addMediaFile(QUrl::fromLocalFile(soundFile("long.wav", 2000)).toString(), 0, 0));
    QVERIFY(m_form->addBpmTool(100, 1));
    QVERIFY(m_form->saveProject("with sound"));
    m_form->newProject();
    QVERIFY(m_form->addBpmTool(200, 2));
    QVERIFY(m_form->saveProject("after"));
    m_form->newProject();

    QStringList order;
    bool sawBusy = false;
    QTimer::singleShot(0, m_form, [&] {
        sawBusy = m_form->isBusy();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("refused while"));
        QVERIFY(!m_form->addBpmTool(300, 1));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("refused while"));
        QVERIFY(!m_form->loadProject("after"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("refused while"));
        m_form->setNbLightTracks(5);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("held until"));
        m_form->newProject();
        m_form->whenIdle([&] {
            order << "new done: " + m_form->getProjectPath();
            order << QString("load %1").arg(m_form->loadProject("after"));
        });
        order << "queued";
    });
    QVERIFY(m_form->loadProject("with sound"));

    QVERIFY(sawBusy);
    QCOMPARE(order, QStringList({"queued", "new done: ", "load 1"}));
    QVERIFY(!m_form->isBusy());
    QCOMPARE(m_form->getProjectPath(), QString("after"));
    QCOMPARE(m_form->getNbLightTracks(), QString("2"));
    QCOMPARE(describe(m_form->project()), QStringList({"2@200+10"}));

    // Adding a sound file waits too: the held new project comes after the
    // item was placed, and a paste meanwhile is refused.
    bool pasted = true;
    QTimer::singleShot(0, m_form, [&] {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("refused while"));
        pasted = m_form->clipBoardPaste(0, 1);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("held until"));
        m_form->newProject();
        QCOMPARE(m_form->getProjectPath(), QString("after"));
    });
    QVERIFY(m_form->addMediaFile(QUrl::fromLocalFile(soundFile("more.wav", 500)).toString(), 0, 0));
    QVERIFY(!pasted);
    QCOMPARE(m_form->getProjectPath(), QString());
    QVERIFY(m_form->project().items.empty());
}

QTEST_MAIN(TestTimeLineForm)
#include "tst_timelineform.moc"
