#include "TestFiles.h"
#include "TimeLine.h"
#include "WavWriter.h"
#include "WaveformPeaks.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long a case that decodes a real file through Qt's decoder waits for
// its end. That decoder hands over about 23 ms of sound at a time, each
// step a round trip through its threads, so on a loaded machine 30 s of
// sound can take longer than the program's deadline, which would cut the
// waveform. The deadline itself is covered with a decoder of the tests'
// own; this bound only catches a decoding that never ends.
constexpr int kWholeFileTimeoutMs = 120000;

// Collects the debug log while it lives; onLine, when given, sees each line
// as it is written.
class LogCapture
{
public:
    explicit LogCapture(std::function<void(const QString &)> onLine = {})
    {
        s_lines.clear();
        s_onLine = std::move(onLine);
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) {
                s_lines << message;
                if (s_onLine)
                    s_onLine(message);
            });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_onLine = {};
    }
    bool contains(const QString &line) const { return s_lines.contains(line); }
    QString text() const { return s_lines.join('\n'); }

private:
    static inline QStringList s_lines;
    static inline std::function<void(const QString &)> s_onLine;
    QtMessageHandler m_previous;
};

// First and last drawn rows of a column; (-1, -1) when nothing is drawn.
QPair<int, int> drawnRows(const QImage &image, int x)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb pixel = image.pixel(x, y);
        if (qAlpha(pixel) == 0)
            continue;
        if (pixel != 0xffffffff || (bottom >= 0 && bottom != y - 1))
            return {-2, -2}; // not one white line
        if (top < 0)
            top = y;
        bottom = y;
    }
    return {top, bottom};
}

// Every column holds one white line from top to bottom.
bool everyColumnDrawn(const QImage &image, int top, int bottom)
{
    for (int x = 0; x < image.width(); ++x) {
        if (drawnRows(image, x) != qMakePair(top, bottom))
            return false;
    }
    return true;
}

bool nothingDrawn(const QImage &image)
{
    for (int x = 0; x < image.width(); ++x) {
        if (drawnRows(image, x).first != -1)
            return false;
    }
    return true;
}

QAudioFormat int16Stereo()
{
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(2);
    format.setSampleRate(44100);
    return format;
}

QByteArray samplesOf(const QList<qint16> &values)
{
    return QByteArray(
        reinterpret_cast<const char *>(values.constData()), values.size() * int(sizeof(qint16)));
}

// Draws 16-bit stereo values over the width as a decoding that ran to the
// end of its file does: peaks gathered at the step that gives each column
// its share, spread over the whole width.
QImage drawValues(const QList<qint16> &values, int width)
{
    const qint64 n = values.size();
    const qint64 step = width > 0 && n / width >= 2 ? n / width : 1;
    WaveformPeaks peaks(step, TimeLine::kMaxWaveformWidth);
    if (n > 0 && !peaks.add(QAudioBuffer(samplesOf(values), int16Stereo())))
        return {};
    return peaks.draw(width, 100, n);
}

TimeLineItem mediaItem(const QString &path, int mediaDuration)
{
    TimeLineItem item;
    item.type = TimeLineItem::MEDIA;
    item.path = path;
    item.mediaDuration = mediaDuration;
    return item;
}

QImage marker()
{
    QImage image(7, 7, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

QVariant field(const TimeLineItem &item, const QString &name)
{
    if (name == "type")
        return item.type;
    if (name == "htp")
        return item.htp;
    if (name == "fadeIn")
        return item.fadeIn;
    if (name == "startTime")
        return item.startTime;
    if (name == "length")
        return item.length;
    if (name == "mediaDuration")
        return item.mediaDuration;
    if (name == "trackIndex")
        return int(item.trackIndex);
    if (name == "bpm")
        return int(item.bpm);
    if (name == "color")
        return item.color;
    if (name == "path")
        return item.path;
    return {};
}

// Delivers a known part of a sound as soon as it starts, then neither
// finishes nor fails: only the deadline ends its decoding, with exactly that
// part decoded however busy the machine is. Like Qt's decoder, it announces
// its end when it is stopped, and it gives the length the file states.
class PartDecoder : public SoundDecoder
{
public:
    QByteArray part;
    qint64 stated = 0;
    QAudioFormat format = int16Stereo();

    void start(const QString &) override
    {
        if (stated > 0)
            emit durationFound(stated);
        if (!part.isEmpty())
            deliver(part);
    }
    void stop() override { emit finished(); }
    QAudioBuffer read() override
    {
        QAudioBuffer buffer(m_pending, format);
        m_pending.clear();
        return buffer;
    }
    void deliver(const QByteArray &samples)
    {
        m_pending = samples;
        emit bufferReady();
    }

private:
    QByteArray m_pending;
};

// Stops this whole process for a while, as a suspended machine or SIGSTOP
// does: a child, forked beforehand, lets it go on. The child makes only
// calls that are safe after a fork; the pipes close on exec, so that no
// program started meanwhile keeps the child waiting.
class ProgramStopper
{
public:
    explicit ProgramStopper(int ms)
    {
        if (::pipe2(m_ask, O_CLOEXEC) != 0 || ::pipe2(m_answer, O_CLOEXEC) != 0)
            return;
        const pid_t program = ::getpid();
        m_child = ::fork();
        if (m_child == 0) {
            ::close(m_ask[1]);
            ::close(m_answer[1]);
            const timespec pause {ms / 1000, (ms % 1000) * 1000000L};
            char byte = 0;
            while (::read(m_ask[0], &byte, 1) == 1) {
                ::nanosleep(&pause, nullptr);
                // Again until the program answers: a stop that came in late
                // (the program held up between asking and stopping) ends too.
                pollfd answer {m_answer[0], POLLIN, 0};
                do {
                    ::kill(program, SIGCONT);
                } while (::poll(&answer, 1, 100) == 0);
                if (::read(m_answer[0], &byte, 1) != 1)
                    break;
            }
            ::_exit(0);
        }
        ::close(m_ask[0]);
        ::close(m_answer[0]);
    }
    ~ProgramStopper()
    {
        ::close(m_ask[1]);
        ::close(m_answer[1]);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    bool isValid() const { return m_child > 0; }
    // Returns once the program goes on.
    void stop()
    {
        if (::write(m_ask[1], "s", 1) != 1)
            return;
        ::kill(::getpid(), SIGSTOP);
        if (::write(m_answer[1], "a", 1) != 1)
            qWarning("ProgramStopper: no answer written");
    }

private:
    int m_ask[2] = {-1, -1};
    int m_answer[2] = {-1, -1};
    pid_t m_child = -1;
};

} // namespace

class TestTimeLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void newProjectFile();
    void roundTrip_data();
    void roundTrip();
    void readValues_data();
    void readValues();
    void bpmWrittenUnlessZero();
    void itemBeyondTracksAddsTracks();
    void itemsOutsideTheTimesAreRefused_data();
    void itemsOutsideTheTimesAreRefused();
    void trackCounts_data();
    void trackCounts();
    void saveReplacesFileAndDropsItemsOfRemovedTracks();
    void failedLoadKeepsProject_data();
    void failedLoadKeepsProject();
    void saveWithoutFolderFails();

    void waveformWidth_data();
    void waveformWidth();
    void drawExtremes_data();
    void drawExtremes();
    void drawTenSecondsOverFiftyColumns();
    void drawFewerValuesThanColumns();
    void sampleTypesDrawAlike_data();
    void sampleTypesDrawAlike();
    void peaksStayWithinTwiceTheirLimit();

    void decodesThirtySecondFile();
    void decodingStartedAgainHandsOnEachFrameOnce();
    void decodingStartedAgainReadsTheFileItStartedWith_data();
    void decodingStartedAgainReadsTheFileItStartedWith();
    void programStoppedIsNoStall();
    void decoderAnnouncesNothingOnceStopped();
    void missingSoundFileIsFlagged();
    void decoderReports_data();
    void decoderReports();
    void otherSampleTypesAreRefused();
    void decodingRefusedWhileOneWaits();
    void timeOutDrawsWhatWasDecoded_data();
    void timeOutDrawsWhatWasDecoded();

private:
    QString projectFile(const QString &name) const
    {
        return m_timeLine->getPathProjects() + name + ".xml";
    }
    void writeProjectFile(const QString &name, const QByteArray &content) const
    {
        QVERIFY(writeFile(projectFile(name), content));
    }
    QDomElement savedRoot(const QString &name)
    {
        if (!m_doc.setContent(readFile(projectFile(name))))
            return {};
        return m_doc.documentElement();
    }

    QTemporaryDir m_sounds;
    QString m_fullScale30s;
    QString m_silence1s;
    QString m_notSound;

    std::unique_ptr<QTemporaryDir> m_show;
    std::unique_ptr<TimeLine> m_timeLine;
    QDomDocument m_doc;
};

void TestTimeLine::initTestCase()
{
    QVERIFY(m_sounds.isValid());
    m_fullScale30s = m_sounds.filePath("full30.wav");
    m_silence1s = m_sounds.filePath("silence1.wav");
    m_notSound = m_sounds.filePath("notsound.wav");
    QVERIFY(WavWriter::writeFullScale(m_fullScale30s, 30000));
    QVERIFY(WavWriter::writeSilence(m_silence1s, 1000));
    QVERIFY(writeFile(m_notSound, "These are words, not sound.\n"));
}

void TestTimeLine::init()
{
    m_show = std::make_unique<QTemporaryDir>();
    QVERIFY(m_show->isValid());
    m_timeLine = std::make_unique<TimeLine>(nullptr);
    m_timeLine->setDecodingTimeout(kWholeFileTimeoutMs);
    m_timeLine->initAt(m_show->path() + "/");
    QVERIFY(QFileInfo(m_show->path() + "/timeline/projects").isDir());
    QCOMPARE(m_timeLine->getPathProjects(), m_show->path() + "/timeline/projects/");
}

void TestTimeLine::newProjectFile()
{
    QVERIFY(m_timeLine->saveProject("new", TimeLineProject()));

    QVERIFY(readFile(projectFile("new")).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const QDomElement root = savedRoot("new");
    QCOMPARE(root.tagName(), QString("TimeLine"));
    QStringList sections;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        sections << e.tagName();
    QCOMPARE(sections, QStringList({"Params", "Tracks", "Items"}));

    const QDomElement params = root.firstChildElement("Params");
    QCOMPARE(params.childNodes().size(), 3);
    QCOMPARE(params.firstChildElement("Duration").text(), QString("300"));
    QCOMPARE(params.firstChildElement("Tracks").text(), QString("3"));
    QCOMPARE(params.firstChildElement("Zoom").text(), QString("0"));

    const QDomNodeList tracks = root.firstChildElement("Tracks").childNodes();
    QCOMPARE(tracks.size(), 3);
    QCOMPARE(tracks.at(0).childNodes().size(), 1);
    QCOMPARE(tracks.at(0).firstChildElement("Height").text(), QString("100"));
    QCOMPARE(tracks.at(1).childNodes().size(), 0);
    QCOMPARE(tracks.at(2).childNodes().size(), 0);
    QCOMPARE(root.firstChildElement("Items").childNodes().size(), 0);
}

void TestTimeLine::roundTrip_data()
{
    QTest::addColumn<bool>("optional");
    QTest::newRow("every optional element present") << true;
    QTest::newRow("every optional element absent") << false;
}

void TestTimeLine::roundTrip()
{
    QFETCH(bool, optional);

    TimeLineProject project;
    project.duration = optional ? 1234 : 300;
    project.zoomSliderState = optional ? 5 : 0;
    project.tracks = TimeLineProject::newTracks();
    project.tracks.append(TimeLineTrack());
    if (optional) {
        project.tracks[0] = {0, QColor("#102030"), "Sound"}; // hidden sound track
        project.tracks[1] = {80, QColor("#a0b0c0"), "Front wash"};
        project.tracks[3].name = "Späte Szene & <Ende>";
    } else {
        project.tracks[0].height = 50;
    }

    TimeLineItem scene;
    scene.trackIndex = 1;
    scene.startTime = 20;
    scene.length = 30;
    scene.path = optional ? "chase/fast" : "";
    // Edited through the handler, never kept in the file.
    scene.speedMode = TimeLineItem::SpeedBpm;
    scene.speedStep = 4.0f;
    scene.speedTrigger = TimeLineItem::TriggerShift;
    scene.mainChannel = 3;
    scene.selected = true;
    if (optional) {
        scene.color = QColor("#abcdef");
        scene.htp = scene.fadeIn = scene.fadeOut = true;
    }
    TimeLineItem media = mediaItem(m_silence1s, optional ? 1000 : 0);
    media.trackIndex = 0;
    media.startTime = optional ? -5 : 0;
    TimeLineItem tempo;
    tempo.type = TimeLineItem::BPM;
    tempo.path = "BPM";
    tempo.trackIndex = 2;
    tempo.bpm = optional ? 140 : 0;
    TimeLineItem stray; // a damaged index is kept as read
    stray.trackIndex = -1;
    project.items = {scene, media, tempo, stray};

    QVERIFY(m_timeLine->saveProject("trip", project));
    TimeLineProject loaded;
    QVERIFY(m_timeLine->loadProject("trip", loaded));

    QCOMPARE(loaded.duration, project.duration);
    QCOMPARE(loaded.zoomSliderState, project.zoomSliderState);
    QCOMPARE(loaded.tracks.size(), project.tracks.size());
    for (int i = 0; i < project.tracks.size(); ++i) {
        QCOMPARE(loaded.tracks[i].height, project.tracks[i].height);
        QCOMPARE(loaded.tracks[i].name, project.tracks[i].name);
        QCOMPARE(loaded.tracks[i].color, project.tracks[i].color);
    }

    QCOMPARE(loaded.items.size(), project.items.size());
    auto got = loaded.items.cbegin();
    for (const TimeLineItem &want : project.items) {
        QCOMPARE(got->type, want.type);
        QCOMPARE(got->trackIndex, want.trackIndex);
        QCOMPARE(got->startTime, want.startTime);
        QCOMPARE(got->length, want.length);
        QCOMPARE(got->path, want.path);
        QCOMPARE(got->color, want.color);
        QCOMPARE(got->mediaDuration, want.mediaDuration);
        QCOMPARE(got->htp, want.htp);
        QCOMPARE(got->fadeIn, want.fadeIn);
        QCOMPARE(got->fadeOut, want.fadeOut);
        QCOMPARE(got->bpm, want.bpm == 0 ? qint16(130) : want.bpm);
        QCOMPARE(got->speedMode, quint8(TimeLineItem::SpeedManual));
        QCOMPARE(got->speedStep, 1.0f);
        QCOMPARE(got->speedTrigger, quint8(TimeLineItem::TriggerNextPoint));
        QCOMPARE(got->mainChannel, qint16(0));
        QVERIFY(!got->selected);
        QVERIFY(!got->fileMissing);
        ++got;
    }
    // The sound file was decoded while loading.
    QCOMPARE(std::next(loaded.items.cbegin())->waveform.width(), optional ? 50 : 0);
}

void TestTimeLine::readValues_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("HTP in lower case") << ""
                                       << "<HTP>true</HTP>"
                                       << "htp" << QVariant(false);
    QTest::newRow("HTP in upper case") << ""
                                       << "<HTP>TRUE</HTP>"
                                       << "htp" << QVariant(true);
    QTest::newRow("FadeIn padded") << ""
                                   << "<FadeIn> TRUE</FadeIn>"
                                   << "fadeIn" << QVariant(false);
    QTest::newRow("unknown type") << ""
                                  << "<Type>LASER</Type>"
                                  << "type" << QVariant(0);
    QTest::newRow("type BPM") << ""
                              << "<Type>BPM</Type>"
                              << "type" << QVariant(2);
    QTest::newRow("type in lower case") << ""
                                        << "<Type>media</Type>"
                                        << "type" << QVariant(0);
    QTest::newRow("defaults: length") << ""
                                      << ""
                                      << "length" << QVariant(10);
    QTest::newRow("defaults: bpm") << ""
                                   << ""
                                   << "bpm" << QVariant(130);
    QTest::newRow("BPM zero") << ""
                              << "<BPM>0</BPM>"
                              << "bpm" << QVariant(0);
    QTest::newRow("negative start") << ""
                                    << "<StartTime>-20</StartTime>"
                                    << "startTime" << QVariant(-20);
    QTest::newRow("start not a number") << ""
                                        << "<StartTime>12a</StartTime>"
                                        << "startTime" << QVariant(0);
    QTest::newRow("start past 32 bits") << ""
                                        << "<StartTime>2147483648</StartTime>"
                                        << "startTime" << QVariant(0);
    QTest::newRow("length without text") << ""
                                         << "<Length/>"
                                         << "length" << QVariant(0);
    QTest::newRow("media duration fraction") << ""
                                             << "<MediaDuration>1.5</MediaDuration>"
                                             << "mediaDuration" << QVariant(0);
    QTest::newRow("BPM past 16 bits") << ""
                                      << "<BPM>32768</BPM>"
                                      << "bpm" << QVariant(0);
    QTest::newRow("track index past 16 bits") << ""
                                              << "<TrackIndex>40000</TrackIndex>"
                                              << "trackIndex" << QVariant(0);
    QTest::newRow("colour") << ""
                            << "<Color>#00ff00</Color>"
                            << "color" << QVariant(QColor(0, 255, 0));
    QTest::newRow("colour not a colour") << ""
                                         << "<Color>greenish</Color>"
                                         << "color" << QVariant(QColor());
    QTest::newRow("path of an element") << ""
                                        << "<Path><b>x</b></Path>"
                                        << "path" << QVariant(QString());
    QTest::newRow("duration not a number") << "<Duration>ten</Duration>"
                                           << ""
                                           << "duration" << QVariant(0);
    QTest::newRow("zoom past 16 bits") << "<Zoom>70000</Zoom>"
                                       << ""
                                       << "zoom" << QVariant(0);
    QTest::newRow("no duration keeps it") << "<Zoom>2</Zoom>"
                                          << ""
                                          << "duration" << QVariant(777);
    QTest::newRow("no zoom keeps it") << "<Duration>50</Duration>"
                                      << ""
                                      << "zoom" << QVariant(4);
}

void TestTimeLine::readValues()
{
    QFETCH(QString, params);
    QFETCH(QString, item);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    writeProjectFile("values",
        QString("<TimeLine><Params><Tracks>3</Tracks>%1</Params>"
                "<Items><Item><TrackIndex>1</TrackIndex>%2</Item></Items></TimeLine>")
            .arg(params, item)
            .toUtf8());
    TimeLineProject project;
    project.duration = 777;
    project.zoomSliderState = 4;
    QVERIFY(m_timeLine->loadProject("values", project));
    QCOMPARE(project.items.size(), size_t(1));

    QVariant actual;
    if (field == "duration")
        actual = project.duration;
    else if (field == "zoom")
        actual = int(project.zoomSliderState);
    else
        actual = ::field(project.items.front(), field);
    QCOMPARE(actual, expected);
}

void TestTimeLine::bpmWrittenUnlessZero()
{
    TimeLineProject project;
    TimeLineItem scene;
    TimeLineItem media = mediaItem(m_sounds.filePath("gone.wav"), 0);
    TimeLineItem tempo;
    tempo.type = TimeLineItem::BPM;
    tempo.bpm = 0;
    project.items = {scene, media, tempo};
    QVERIFY(m_timeLine->saveProject("bpm", project));

    const QDomNodeList items = savedRoot("bpm").firstChildElement("Items").childNodes();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0).firstChildElement("BPM").text(), QString("130"));
    QCOMPARE(items.at(1).firstChildElement("BPM").text(), QString("130"));
    QVERIFY(items.at(2).firstChildElement("BPM").isNull());

    QVERIFY(m_timeLine->loadProject("bpm", project));
    QCOMPARE(project.items.back().bpm, qint16(130));
}

void TestTimeLine::itemBeyondTracksAddsTracks()
{
    writeProjectFile("grow",
        "<TimeLine><Params><Tracks>3</Tracks></Params>"
        "<Tracks><Track><Height>100</Height></Track><Track/><Track/></Tracks>"
        "<Items><Item><TrackIndex>5</TrackIndex></Item></Items></TimeLine>");
    TimeLineProject project;
    QVERIFY(m_timeLine->loadProject("grow", project));
    QCOMPARE(project.tracks.size(), 6);
    QCOMPARE(project.tracks[0].height, qint16(100));
    for (int i = 3; i < 6; ++i) {
        QCOMPARE(project.tracks[i].height, qint16(50));
        QVERIFY(project.tracks[i].name.isEmpty());
        QVERIFY(!project.tracks[i].color.isValid());
    }
    QCOMPARE(project.items.front().trackIndex, qint16(5));
}

void TestTimeLine::itemsOutsideTheTimesAreRefused_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("kept");
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    QTest::newRow("wholly before 0, length -1") << kMin << -1 << false;
    QTest::newRow("end past the largest int") << 10 << kMax << false;
    QTest::newRow("end one past the largest int") << kMax - 6 << 7 << false;
    QTest::newRow("negative length") << 100 << -5 << false;
    QTest::newRow("end at the largest int") << kMax - 7 << 7 << true;
    QTest::newRow("the longest, from the earliest") << kMin << kMax << true;
    QTest::newRow("no length") << 30 << 0 << true;
}

// The item in the middle of three; a refused one leaves no track behind and
// the others read as ever.
void TestTimeLine::itemsOutsideTheTimesAreRefused()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, kept);
    writeProjectFile("hostile",
        QString("<TimeLine><Params><Duration>600</Duration><Tracks>3</Tracks></Params>"
                "<Items>"
                "<Item><TrackIndex>1</TrackIndex><StartTime>20</StartTime>"
                "<Length>40</Length><Path>before</Path></Item>"
                "<Item><TrackIndex>5</TrackIndex><StartTime>%1</StartTime>"
                "<Length>%2</Length><Path>middle</Path></Item>"
                "<Item><TrackIndex>2</TrackIndex><StartTime>70</StartTime>"
                "<Length>30</Length><Path>after</Path></Item>"
                "</Items></TimeLine>")
            .arg(start)
            .arg(length)
            .toUtf8());
    TimeLineProject project;
    LogCapture log;
    QVERIFY(m_timeLine->loadProject("hostile", project));

    QStringList read;
    for (const TimeLineItem &item : project.items)
        read << QString("%1@%2+%3 %4")
                    .arg(item.trackIndex)
                    .arg(item.startTime)
                    .arg(item.length)
                    .arg(item.path);
    const QString middle = QString("5@%1+%2 middle").arg(start).arg(length);
    QCOMPARE(read,
        kept ? QStringList({"1@20+40 before", middle, "2@70+30 after"})
             : QStringList({"1@20+40 before", "2@70+30 after"}));
    QCOMPARE(project.tracks.size(), kept ? 6 : 3);
    QCOMPARE(project.duration, 600);
    const QString refusal = QString("TimeLine::loadProject : \"hostile\": item 2 refused "
                                    "(start %1, length %2)")
                                .arg(start)
                                .arg(length);
    QCOMPARE(log.contains(refusal), !kept);
    QCOMPARE(log.text().count("refused"), kept ? 0 : 1);
}

void TestTimeLine::trackCounts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("firstHeights");

    QTest::newRow("empty root gets a new project's tracks")
        << QByteArray("<TimeLine/>") << true << 3 << QList<int>({100, 50, 50});
    QTest::newRow("zero tracks get a new project's tracks")
        << QByteArray("<TimeLine><Params><Tracks>0</Tracks></Params></TimeLine>") << true << 3
        << QList<int>({100, 50, 50});
    QTest::newRow("negative count reads as 0")
        << QByteArray("<TimeLine><Params><Tracks>-4</Tracks></Params>"
                      "<Items><Item><TrackIndex>1</TrackIndex></Item></Items></TimeLine>")
        << true << 2 << QList<int>({50, 50});
    QTest::newRow("Track past the count is ignored")
        << QByteArray("<TimeLine><Params><Tracks>2</Tracks></Params><Tracks>"
                      "<Track><Height>70</Height></Track><Track><Height>71</Height></Track>"
                      "<Track><Height>72</Height></Track></Tracks></TimeLine>")
        << true << 2 << QList<int>({70, 71});
    QTest::newRow("Tracks before Params fill nothing")
        << QByteArray("<TimeLine><Tracks><Track><Height>70</Height></Track></Tracks>"
                      "<Params><Tracks>2</Tracks></Params></TimeLine>")
        << true << 2 << QList<int>({50, 50});
    QTest::newRow("count at the limit")
        << QByteArray("<TimeLine><Params><Tracks>32768</Tracks></Params></TimeLine>") << true
        << 32768 << QList<int>({50, 50, 50});
    QTest::newRow("count above the limit fails")
        << QByteArray("<TimeLine><Params><Tracks>32769</Tracks></Params></TimeLine>") << false << 0
        << QList<int>();
}

void TestTimeLine::trackCounts()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loads);
    QFETCH(int, count);
    QFETCH(QList<int>, firstHeights);

    writeProjectFile("counts", content);
    TimeLineProject project;
    project.tracks = {TimeLineTrack()};
    QCOMPARE(m_timeLine->loadProject("counts", project), loads);
    if (!loads) {
        QCOMPARE(project.tracks.size(), 1);
        return;
    }
    QCOMPARE(project.tracks.size(), count);
    QList<int> heights;
    for (int i = 0; i < firstHeights.size(); ++i)
        heights << project.tracks[i].height;
    QCOMPARE(heights, firstHeights);
}

void TestTimeLine::saveReplacesFileAndDropsItemsOfRemovedTracks()
{
    TimeLineProject project;
    TimeLineItem first;
    first.trackIndex = 1;
    first.path = "kept";
    TimeLineItem second;
    second.trackIndex = 2;
    second.path = "dropped";
    project.items = {first, second};
    QVERIFY(m_timeLine->saveProject("show", project));

    // One light track fewer: the item on it is no longer written.
    project.tracks.removeLast();
    project.duration = 500;
    QVERIFY(m_timeLine->saveProject("show", project));
    QCOMPARE(savedRoot("show").firstChildElement("Items").childNodes().size(), 1);

    TimeLineProject loaded;
    QVERIFY(m_timeLine->loadProject("show", loaded));
    QCOMPARE(loaded.duration, 500);
    QCOMPARE(loaded.tracks.size(), 2);
    QCOMPARE(loaded.items.size(), size_t(1));
    QCOMPARE(loaded.items.front().path, QString("kept"));
}

void TestTimeLine::failedLoadKeepsProject_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("missing") << "missing"
                             << "TimeLine::loadProject : Error while opening file";
    QTest::newRow("truncated") << "truncated"
                               << "TimeLine::loadProject : Error in XML file";
    QTest::newRow("empty") << "empty"
                           << "TimeLine::loadProject : Error in XML file";
    QTest::newRow("not XML") << "text"
                             << "TimeLine::loadProject : Error in XML file";
}

void TestTimeLine::failedLoadKeepsProject()
{
    QFETCH(QString, damage);
    QFETCH(QString, logLine);

    TimeLineProject good;
    good.duration = 450;
    good.zoomSliderState = 3;
    good.tracks.append({60, QColor("#123456"), "Extra"});
    TimeLineItem item;
    item.trackIndex = 3;
    item.path = "scene";
    good.items = {item, item};
    QVERIFY(m_timeLine->saveProject("good", good));

    TimeLineProject project;
    QVERIFY(m_timeLine->loadProject("good", project));
    const TimeLineItem *firstItem = &project.items.front();

    const QByteArray saved = readFile(projectFile("good"));
    QVERIFY(!saved.isEmpty());
    if (damage == "truncated")
        writeProjectFile("bad", saved.left(saved.size() / 2));
    else if (damage == "empty")
        writeProjectFile("bad", "");
    else if (damage == "text")
        writeProjectFile("bad", "Duration=300\n");

    LogCapture log;
    QVERIFY(!m_timeLine->loadProject("bad", project));
    QVERIFY2(log.contains(logLine), qPrintable(log.text()));

    QCOMPARE(project.duration, 450);
    QCOMPARE(project.zoomSliderState, qint16(3));
    QCOMPARE(project.tracks.size(), 4);
    QCOMPARE(project.tracks[3].name, QString("Extra"));
    QCOMPARE(project.items.size(), size_t(2));
    QCOMPARE(&project.items.front(), firstItem);
}

void TestTimeLine::saveWithoutFolderFails()
{
    TimeLineProject project;
    QVERIFY(m_timeLine->saveProject("kept", project));
    const QString projects = m_timeLine->getPathProjects();
    QVERIFY(QDir(projects).removeRecursively());
    {
        LogCapture log;
        QVERIFY(!m_timeLine->saveProject("lost", project));
        QVERIFY(log.contains("TimeLine::saveProject : Error while opening file"));
    }
    QVERIFY(!QFileInfo::exists(projects));

    // Before the folders are known nothing is written, least of all into
    // the current folder.
    TimeLine fresh(nullptr);
    QCOMPARE(fresh.getPathProjects(), QString());
    LogCapture log;
    QVERIFY(!fresh.saveProject("stray", project));
    QVERIFY(!QFileInfo::exists("stray.xml"));
    QVERIFY(!fresh.loadProject("stray", project));
}

void TestTimeLine::waveformWidth_data()
{
    QTest::addColumn<int>("mediaDuration");
    QTest::addColumn<int>("width");
    QTest::newRow("30 s") << 30000 << 1500;
    QTest::newRow("unknown duration, taken as 1000 ms") << 1000 << 50;
    QTest::newRow("rounded down to tenths") << 1299 << 60;
    QTest::newRow("under 100 ms") << 99 << 0;
}

void TestTimeLine::waveformWidth()
{
    QFETCH(int, mediaDuration);
    QFETCH(int, width);

    // The width follows the item's media duration, not the file's length.
    TimeLineItem item = mediaItem(m_silence1s, mediaDuration);
    m_timeLine->loadWaveForm(item);
    QVERIFY(!item.fileMissing);
    QCOMPARE(item.waveform.width(), width);
    if (width == 0)
        return;
    QCOMPARE(item.waveform.height(), 100);
    QCOMPARE(item.waveform.format(), QImage::Format_ARGB32);
    // Silence: one pixel at the middle of every column.
    QVERIFY(everyColumnDrawn(item.waveform, 50, 50));
}

void TestTimeLine::drawExtremes_data()
{
    QTest::addColumn<QList<qint16>>("values");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::newRow("silence") << QList<qint16>({0, 0}) << 50 << 50;
    QTest::newRow("full scale both ways") << QList<qint16>({32767, -32768}) << 1 << 99;
    QTest::newRow("highest alone") << QList<qint16>({32767, 32767}) << 1 << 1;
    QTest::newRow("lowest reaches the edge") << QList<qint16>({-32768, 0}) << 50 << 99;
    QTest::newRow("small values round toward zero") << QList<qint16>({655, -655}) << 50 << 50;
    QTest::newRow("one row each way") << QList<qint16>({656, -656}) << 49 << 51;
}

void TestTimeLine::drawExtremes()
{
    QFETCH(QList<qint16>, values);
    QFETCH(int, top);
    QFETCH(int, bottom);

    // Three columns of the same two values.
    const QImage image = drawValues(values + values + values, 3);
    QCOMPARE(image.size(), QSize(3, 100));
    QVERIFY(everyColumnDrawn(image, top, bottom));
}

void TestTimeLine::drawTenSecondsOverFiftyColumns()
{
    // 10 s of stereo: 882000 values, 17640 a column. A peak on the last value
    // of column 0 and a trough on the first of column 1 show the boundary.
    QList<qint16> values(882000, 0);
    values[17639] = 32767;
    values[17640] = -32768;
    const QImage image = drawValues(values, 50);
    QCOMPARE(drawnRows(image, 0), qMakePair(1, 50));
    QCOMPARE(drawnRows(image, 1), qMakePair(50, 99));
    for (int x = 2; x < 50; ++x)
        QCOMPARE(drawnRows(image, x), qMakePair(50, 50));
}

void TestTimeLine::drawFewerValuesThanColumns()
{
    const QImage image = drawValues({32767, 0, -16384, 16384}, 10);
    QCOMPARE(image.size(), QSize(10, 100));
    QCOMPARE(drawnRows(image, 0), qMakePair(1, 1));
    QCOMPARE(drawnRows(image, 1), qMakePair(50, 50));
    QCOMPARE(drawnRows(image, 2), qMakePair(75, 75));
    QCOMPARE(drawnRows(image, 3), qMakePair(25, 25));
    for (int x = 4; x < 10; ++x)
        QCOMPARE(drawnRows(image, x), qMakePair(-1, -1));

    QVERIFY(drawValues({}, 0).isNull());
    const QImage empty = drawValues({}, 4);
    QCOMPARE(empty.size(), QSize(4, 100));
    QVERIFY(nothingDrawn(empty));
}

void TestTimeLine::sampleTypesDrawAlike_data()
{
    // The decoder gives a file's samples as they are stored: each type is
    // drawn on the scale of 16-bit values.
    QTest::addColumn<int>("sampleFormat");
    QTest::addColumn<QByteArray>("samples");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    const auto bytes = [](auto... values) {
        QByteArray data;
        for (auto value : {values...})
            data.append(reinterpret_cast<const char *>(&value), sizeof(value));
        return data;
    };
    QTest::newRow("8-bit full scale")
        << int(QAudioFormat::UInt8) << bytes(quint8(255), quint8(0)) << 1 << 99;
    QTest::newRow("8-bit silence sits in the middle")
        << int(QAudioFormat::UInt8) << bytes(quint8(128), quint8(128)) << 50 << 50;
    QTest::newRow("16-bit full scale")
        << int(QAudioFormat::Int16) << bytes(qint16(32767), qint16(-32768)) << 1 << 99;
    QTest::newRow("32-bit full scale")
        << int(QAudioFormat::Int32)
        << bytes(std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()) << 1 << 99;
    QTest::newRow("float full scale and past it")
        << int(QAudioFormat::Float) << bytes(1.0f, -4.0f) << 1 << 99;
    QTest::newRow("float not a number is silence")
        << int(QAudioFormat::Float) << bytes(std::numeric_limits<float>::quiet_NaN(), 0.0f) << 50
        << 50;
}

void TestTimeLine::sampleTypesDrawAlike()
{
    QFETCH(int, sampleFormat);
    QFETCH(QByteArray, samples);
    QFETCH(int, top);
    QFETCH(int, bottom);

    QAudioFormat format = int16Stereo();
    format.setSampleFormat(QAudioFormat::SampleFormat(sampleFormat));
    // One stereo frame a column.
    WaveformPeaks peaks(2, TimeLine::kMaxWaveformWidth);
    QVERIFY(peaks.add(QAudioBuffer(samples + samples, format)));
    QCOMPARE(peaks.values(), qint64(4));
    const QImage image = peaks.draw(2, 100, 4);
    QVERIFY(everyColumnDrawn(image, top, bottom));
}

void TestTimeLine::peaksStayWithinTwiceTheirLimit()
{
    // Far more values than the step expected: neighbours merge, the step
    // doubles, and the columns never pass twice the limit.
    WaveformPeaks peaks(1, 100);
    const qint64 count = 1000000;
    int most = 0;
    for (qint64 i = 0; i < count; ++i) {
        peaks.addValue(i == 755000 ? 32767 : (i == 5000 ? -32768 : 0));
        most = qMax(most, peaks.columns());
    }
    QCOMPARE(most, 200);
    QCOMPARE(peaks.values(), count);
    QVERIFY(peaks.step() >= count / 200);

    // Spread over 100 columns of 10000 values: each extreme in its column.
    const QImage image = peaks.draw(100, 100, count);
    QCOMPARE(image.size(), QSize(100, 100));
    QCOMPARE(drawnRows(image, 0), qMakePair(50, 99));
    QCOMPARE(drawnRows(image, 75), qMakePair(1, 50));
    QCOMPARE(drawnRows(image, 50), qMakePair(50, 50));
    // Laid over a sound ten times as long: the values fill the first tenth.
    const QImage part = peaks.draw(100, 100, count * 10);
    QCOMPARE(drawnRows(part, 7), qMakePair(1, 50));
    QCOMPARE(drawnRows(part, 9), qMakePair(50, 50));
    QCOMPARE(drawnRows(part, 10), qMakePair(-1, -1));
}

void TestTimeLine::decodesThirtySecondFile()
{
    TimeLineItem item = mediaItem(m_fullScale30s, 30000);
    LogCapture log;
    QCOMPARE(m_timeLine->loadWaveForm(item), TimeLine::SoundResult::Drawn);
    QVERIFY2(!log.contains("TimeLine::loadWaveForm : m_audioDecoding timeout"),
        "the decoding was cut off before the end of the file");
    QVERIFY(!item.fileMissing);
    QVERIFY(!m_timeLine->isDecoding());
    QCOMPARE(item.waveform.size(), QSize(1500, 100));
    QVERIFY(everyColumnDrawn(item.waveform, 1, 99));
}

// Qt's decoder can stall for good: a decoding that announces nothing for a
// while starts again from where it was. With a first wait far below what a
// buffer may take, it starts again at its start and now and then part-way:
// the sound still comes whole, each frame once.
void TestTimeLine::decodingStartedAgainHandsOnEachFrameOnce()
{
    TimeLineItem once = mediaItem(m_fullScale30s, 0);
    QCOMPARE(m_timeLine->loadWaveForm(once, true), TimeLine::SoundResult::Drawn);
    QCOMPARE(once.mediaDuration, 30000);

    m_timeLine->setDecoder(makeSoundDecoder(1));
    const QRegularExpression partWay("after [1-9][0-9]* frames, decoding again");
    bool startedPartWay = false;
    for (int attempt = 0; attempt < 50 && !startedPartWay; ++attempt) {
        TimeLineItem again = mediaItem(m_fullScale30s, 0);
        LogCapture log;
        QCOMPARE(m_timeLine->loadWaveForm(again, true), TimeLine::SoundResult::Drawn);
        QCOMPARE(again.mediaDuration, once.mediaDuration);
        QCOMPARE(again.waveform, once.waveform);
        startedPartWay = log.text().contains(partWay);
    }
    QVERIFY(startedPartWay);
}

void TestTimeLine::decodingStartedAgainReadsTheFileItStartedWith_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("replaced") << true;
    QTest::newRow("deleted") << false;
}

// The file is renamed over by another sound, or deleted, as the decoding
// starts again: what is decoded is still the file it started with.
void TestTimeLine::decodingStartedAgainReadsTheFileItStartedWith()
{
    QFETCH(bool, replaced);

    TimeLineItem once = mediaItem(m_fullScale30s, 0);
    QCOMPARE(m_timeLine->loadWaveForm(once, true), TimeLine::SoundResult::Drawn);

    // A first wait far below what a buffer takes: the decoding starts again
    // in nearly every run; a run without a new start is tried again.
    m_timeLine->setDecoder(makeSoundDecoder(1));
    const QString path = m_sounds.filePath("changing.wav");
    const QString other = m_sounds.filePath("other.wav");
    bool changed = false;
    for (int attempt = 0; attempt < 20 && !changed; ++attempt) {
        QFile::remove(path);
        QVERIFY(QFile::copy(m_fullScale30s, path));
        QFile::remove(other);
        QVERIFY(QFile::copy(m_silence1s, other));
        const QByteArray from = QFile::encodeName(other);
        const QByteArray to = QFile::encodeName(path);
        LogCapture log([&](const QString &line) {
            if (changed || !line.contains("decoding again"))
                return;
            changed = replaced ? std::rename(from, to) == 0 : QFile::remove(path);
        });
        TimeLineItem item = mediaItem(path, 0);
        QCOMPARE(m_timeLine->loadWaveForm(item, true), TimeLine::SoundResult::Drawn);
        QVERIFY(!item.fileMissing);
        QCOMPARE(item.mediaDuration, once.mediaDuration);
        QCOMPARE(item.waveform, once.waveform);
    }
    QVERIFY(changed);
}

// The whole program stopped for twice the wait (a suspended machine, a swap
// storm, SIGSTOP) just as a decoding starts: the decoder's threads stand
// still with it, and as they take milliseconds to hand on a first buffer,
// nothing has come when the program goes on. It has not stalled, though,
// and the decoding goes on without starting again. Three decodings: a
// watch that counts the stop as waiting would restart nearly every one.
// The wait is long enough that a decoder slowed by a busy machine (tests
// side by side) never goes that long without a buffer while it runs.
void TestTimeLine::programStoppedIsNoStall()
{
    const QString path = m_sounds.filePath("ten minutes.wav");
    QVERIFY(WavWriter::writeHeaderAndData(path, WavWriter::Header(), 8000LL * 600));
    ProgramStopper stopper(4000);
    QVERIFY(stopper.isValid());
    std::unique_ptr<SoundDecoder> decoder = makeSoundDecoder(2000);
    QSignalSpy buffers(decoder.get(), &SoundDecoder::bufferReady);
    QSignalSpy finished(decoder.get(), &SoundDecoder::finished);
    LogCapture log;
    for (int run = 0; run < 3; ++run) {
        decoder->start(path);
        stopper.stop();
        const int before = buffers.count();
        QTRY_VERIFY_WITH_TIMEOUT(buffers.count() >= before + 20, 60000);
    }
    QCOMPARE(finished.count(), 0);
    decoder->stop();
    QVERIFY2(!log.text().contains("decoding again"), qPrintable(log.text()));
}

void TestTimeLine::decoderAnnouncesNothingOnceStopped()
{
    // Ten minutes of sound: far more than is decoded before the stop.
    const QString path = m_sounds.filePath("ten minutes.wav");
    QVERIFY(WavWriter::writeHeaderAndData(path, WavWriter::Header(), 8000LL * 600));
    std::unique_ptr<SoundDecoder> decoder = makeSoundDecoder();
    QSignalSpy buffers(decoder.get(), &SoundDecoder::bufferReady);
    QSignalSpy finished(decoder.get(), &SoundDecoder::finished);
    QSignalSpy errors(decoder.get(), &SoundDecoder::error);
    decoder->start(path);
    QVERIFY(buffers.wait(30000));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(errors.count(), 0);

    // Qt's decoder announces its end as it stops: that must not reach the
    // timeline as the end of the file, nor may anything still on its way.
    const int delivered = buffers.count();
    decoder->stop();
    QTest::qWait(200);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(buffers.count(), delivered);
    QVERIFY(!decoder->read().isValid());
}

void TestTimeLine::missingSoundFileIsFlagged()
{
    TimeLineItem gone = mediaItem(m_sounds.filePath("gone.wav"), 30000);
    TimeLineProject project;
    project.items = {gone};
    QVERIFY(m_timeLine->saveProject("gone", project));

    LogCapture log;
    TimeLineProject loaded;
    QVERIFY(m_timeLine->loadProject("gone", loaded));
    QVERIFY(log.contains("TimeLine::loadWaveForm : !file.open()"));
    QCOMPARE(loaded.items.size(), size_t(1));
    QVERIFY(loaded.items.front().fileMissing);
    QVERIFY(loaded.items.front().waveform.isNull());
}

void TestTimeLine::decoderReports_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no error") << int(QAudioDecoder::NoError) << QString();
    QTest::newRow("resource") << int(QAudioDecoder::ResourceError) << "Resource error";
    QTest::newRow("format") << int(QAudioDecoder::FormatError) << "Format error";
    QTest::newRow("access") << int(QAudioDecoder::AccessDeniedError) << "Access denied error";
    QTest::newRow("not supported")
        << int(QAudioDecoder::NotSupportedError) << "Not supported error";
}

void TestTimeLine::decoderReports()
{
    QFETCH(int, code);
    QFETCH(QString, text);

    // A decoder that says nothing of its own: only the report or the
    // deadline ends the wait.
    m_timeLine->setDecoder(std::make_unique<PartDecoder>());
    m_timeLine->setDecodingTimeout(text.isEmpty() ? 300 : 60000);
    TimeLineItem item = mediaItem(m_silence1s, 2000);
    item.waveform = marker();
    QTimer::singleShot(
        0, [this, code] { m_timeLine->audioDecodingError(QAudioDecoder::Error(code)); });
    LogCapture log;
    QCOMPARE(m_timeLine->loadWaveForm(item), TimeLine::SoundResult::Unreadable);

    QVERIFY(log.contains("TimeLine::audioDecodingError()"));
    QVERIFY(log.contains("TimeLine::loadWaveForm : m_audioDecodingError"));
    // Shown as a file that is not there; the waveform it had stays.
    QVERIFY(item.fileMissing);
    QCOMPARE(item.waveform, marker());
    if (text.isEmpty()) {
        // Ran to the deadline with nothing decoded: the decoder failed
        // without saying so.
        QVERIFY(log.contains("TimeLine::loadWaveForm : m_audioDecoding timeout"));
        QVERIFY(log.contains("TimeLine::loadWaveForm : nothing decoded"));
    } else {
        QVERIFY2(log.contains(text), qPrintable(log.text()));
        QVERIFY(!log.contains("TimeLine::loadWaveForm : m_audioDecoding timeout"));
    }
}

void TestTimeLine::otherSampleTypesAreRefused()
{
    // Samples of a type past those the waveform takes (8-bit, 16-bit,
    // 32-bit, float): the peaks take nothing of them.
    QAudioFormat format = int16Stereo();
    format.setSampleFormat(QAudioFormat::NSampleFormats);
    const QByteArray samples(400, '\x7f');
    const QAudioBuffer buffer(samples, format);
    QVERIFY(buffer.isValid());
    WaveformPeaks peaks(1, TimeLine::kMaxWaveformWidth);
    QVERIFY(!peaks.add(buffer));
    QCOMPARE(peaks.values(), qint64(0));

    // A decoder handing them over: the sound is refused at once as one that
    // cannot be read, without waiting for the deadline, and the item keeps
    // the waveform it had.
    auto owned = std::make_unique<PartDecoder>();
    owned->format = format;
    owned->part = samples;
    m_timeLine->setDecoder(std::move(owned));
    m_timeLine->setDecodingTimeout(10000);
    TimeLineItem item = mediaItem(m_silence1s, 1000);
    item.waveform = marker();
    LogCapture log;
    QCOMPARE(m_timeLine->loadWaveForm(item, true), TimeLine::SoundResult::Unreadable);
    QVERIFY2(log.contains("TimeLine::readDecodedBuffer : Bad audio sample format !"),
        qPrintable(log.text()));
    QVERIFY(log.contains("Format error"));
    QVERIFY(!log.contains("TimeLine::loadWaveForm : m_audioDecoding timeout"));
    QVERIFY(!m_timeLine->isDecoding());
    QVERIFY(item.fileMissing);
    QCOMPARE(item.mediaDuration, 1000);
    QCOMPARE(item.waveform, marker());
}

void TestTimeLine::decodingRefusedWhileOneWaits()
{
    TimeLineProject other;
    other.duration = 999;
    QVERIFY(m_timeLine->saveProject("other", TimeLineProject()));

    TimeLineItem second = mediaItem(m_silence1s, 1000);
    second.waveform = marker();
    bool sawDecoding = false;
    bool loaded = true;
    // Stands for a board button starting a project while a file decodes.
    QTimer::singleShot(0, [&] {
        sawDecoding = m_timeLine->isDecoding();
        m_timeLine->loadWaveForm(second);
        loaded = m_timeLine->loadProject("other", other);
    });
    TimeLineItem first = mediaItem(m_fullScale30s, 30000);
    LogCapture log;
    m_timeLine->loadWaveForm(first);

    QVERIFY(sawDecoding);
    QVERIFY(!m_timeLine->isDecoding());
    QVERIFY(
        log.contains("TimeLine::loadWaveForm : a sound file is being decoded, request refused"));
    QVERIFY(log.contains("TimeLine::loadProject : a sound file is being decoded, load refused"));
    QCOMPARE(second.waveform, marker());
    QVERIFY(!second.fileMissing);
    QVERIFY(!loaded);
    QCOMPARE(other.duration, 999);
    // The running decoding went on undisturbed.
    QVERIFY(everyColumnDrawn(first.waveform, 1, 99));
}

void TestTimeLine::timeOutDrawsWhatWasDecoded_data()
{
    QTest::addColumn<int>("values");
    QTest::addColumn<int>("drawnColumns");
    QTest::addColumn<int>("lastTop");
    QTest::addColumn<int>("lastBottom");
    // Silence with a peak on its last value, in a 30 s item of 1500
    // columns, 1764 values each. What was decoded in time is drawn where it
    // lies in the sound; the columns past it stay empty.
    QTest::newRow("part of a column") << 600 << 1 << 1 << 50;
    QTest::newRow("a column and a part") << 3000 << 2 << 1 << 50;
    QTest::newRow("exactly two columns") << 3528 << 2 << 1 << 50;
    QTest::newRow("all of it") << 1764 * 1500 << 1500 << 1 << 50;
}

void TestTimeLine::timeOutDrawsWhatWasDecoded()
{
    QFETCH(int, values);
    QFETCH(int, drawnColumns);
    QFETCH(int, lastTop);
    QFETCH(int, lastBottom);

    QList<qint16> part(values, 0);
    part.last() = 32767;
    auto owned = std::make_unique<PartDecoder>();
    PartDecoder *decoder = owned.get();
    decoder->part = samplesOf(part);
    decoder->stated = 30000;
    m_timeLine->setDecoder(std::move(owned));
    m_timeLine->setDecodingTimeout(1);

    // A stored item keeps its length; a sound file being added takes the
    // length the file states. The decoder's end, announced as it is
    // stopped at the deadline, is not the end of the file.
    for (const bool takeDuration : {false, true}) {
        TimeLineItem item = mediaItem(m_fullScale30s, takeDuration ? 0 : 30000);
        {
            LogCapture log;
            QCOMPARE(m_timeLine->loadWaveForm(item, takeDuration), TimeLine::SoundResult::Drawn);
            QVERIFY(log.contains("TimeLine::loadWaveForm : m_audioDecoding timeout"));
        }
        QVERIFY(!item.fileMissing);
        QCOMPARE(item.mediaDuration, 30000);
        QCOMPARE(item.waveform.size(), QSize(1500, 100));
        for (int x = 0; x < drawnColumns - 1; ++x)
            QCOMPARE(drawnRows(item.waveform, x), qMakePair(50, 50));
        QCOMPARE(drawnRows(item.waveform, drawnColumns - 1), qMakePair(lastTop, lastBottom));
        for (int x = drawnColumns; x < 1500; ++x)
            QCOMPARE(drawnRows(item.waveform, x), qMakePair(-1, -1));
    }

    // A buffer still on its way belongs to no decoding and is dropped.
    decoder->deliver(samplesOf(QList<qint16>(3000, 32767)));
    decoder->part = samplesOf(QList<qint16>(100, 0));
    decoder->stated = 0;
    TimeLineItem silent = mediaItem(m_silence1s, 1000);
    m_timeLine->loadWaveForm(silent);
    QCOMPARE(drawnRows(silent.waveform, 0), qMakePair(50, 50));
    QCOMPARE(drawnRows(silent.waveform, 1), qMakePair(-1, -1));
}

QTEST_MAIN(TestTimeLine)
#include "tst_timeline.moc"
