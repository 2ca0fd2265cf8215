#include "App.h"
#include "TimeLineForm.h"
#include "TimeLineLight.h"
#include "TimeLineScale.h"
#include "WavWriter.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>
#include <QtTest>

#include "TestConfig.h"
#include "TestFiles.h"
#include <limits>
#include <memory>

namespace {

constexpr int kWidth = 1000;
constexpr int kScaleHeight = 40;
constexpr int kTracksTop = 50;
constexpr int kTracksHeight = 400;
const QColor kAccent(0, 150, 136);
constexpr int kMinInt = std::numeric_limits<int>::min();
constexpr int kMaxInt = std::numeric_limits<int>::max();

bool isBlack(QRgb c)
{
    return qRed(c) < 16 && qGreen(c) < 16 && qBlue(c) < 16;
}

// An antialiased 1-pixel line on a pixel edge leaves half its colour on each
// side: the accent colour shows as green well above red.
bool redTinted(QRgb c)
{
    return qRed(c) > 100 && qRed(c) > qGreen(c) + 60;
}

bool accentTinted(QRgb c)
{
    return qGreen(c) > 40 && qGreen(c) > qRed(c) + 30;
}

} // namespace

// The timeline's ruler and tracks over a real handler, in an offscreen
// window: painting read back pixel by pixel, mouse input through QTest.
//
// Geometry of every test: a project of 60 s seen 1000 pixels wide at zoom
// factor 1 (view 0..200 tenths, 5 pixels a tenth); the sound track at
// y 0..100, light track 1 at 101..151, light track 2 at 152..202.
class TestTimeLineItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void bindingOnlyThroughTheHandlersText_data();
    void bindingOnlyThroughTheHandlersText();

    // Ruler
    void rulerPressAndDragWhileStopped();
    void rulerPressWhilePlayingKeepsPlaying();
    void rulerLabels_data();
    void rulerLabels();
    void rulerMarkerAndShading();

    // Tracks, drawing
    void itemReachingTheViewEndIsWiderButNotHit();
    void trackAndItemColours();
    void waveformFlagsAndMissingFile();
    void longSoundsWaveformIsScaledToItsItem();
    void viewWithinOneColumnShowsThatColumn_data();
    void viewWithinOneColumnShowsThatColumn();
    void hiddenSoundTrackStartsLightTracksAtOne();
    void repaintDoesNotRebuild();
    void pictureFollowsTheView_data();
    void pictureFollowsTheView();

    // Tracks, mouse
    void pressAtTheEndResizesOrMoves_data();
    void pressAtTheEndResizesOrMoves();
    void resizeLimits_data();
    void resizeLimits();
    void leftClickToggles_data();
    void leftClickToggles();
    void rightClicks();
    void bandSelection_data();
    void bandSelection();
    void refusedMoveStillReports();
    void editOffClearsSelectionAndPlayingBlocksInput();
    void cursorShowsWhatThePointerCanDo();
    void bandCutShortByPlayingIsNotLeftDrawn();

    // Decisions
    void projectLoadedDuringADrag_data();
    void projectLoadedDuringADrag();
    void tracksIgnoreInputWhileBusy();
    void itemOnANegativeTrackIsInvisible();

    // Times and tracks at the ends of what a file holds
    void itemsAtTheEdgesOfTime_data();
    void itemsAtTheEdgesOfTime();
    void waveformOfAnItemLongerThanItsSound_data();
    void waveformOfAnItemLongerThanItsSound();
    void tracksPastTheViewAreNeitherDrawnNorHit();

private:
    TimeLineItem &addItem(int type, int start, int track, int length = 10);
    void clearSelection();
    QPoint tracksPos(int x, int y) const { return QPoint(x, y + kTracksTop); }
    QImage renderScale();
    QImage renderTracks();
    QStringList selection() const;
    bool loadItems(const QString &items);
    // Whether every pixel of the colour lies inside the rectangle.
    static bool onlyWithin(const QImage &image, QRgb colour, const QRect &rect);

    QTemporaryDir m_data;
    // Where App sends Art-Net: a node of the test's own.
    HeldUdpPort m_artNetNode;
    std::unique_ptr<App> m_app;
    TimeLineForm *m_form = nullptr;
    std::unique_ptr<QQuickWindow> m_window;
    TimeLineScale *m_scale = nullptr;
    TimeLineLight *m_tracks = nullptr;
};

void TestTimeLineItems::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QVERIFY(m_data.isValid());
    AppConfig config = testConfigWithArtNet(m_data.path() + "/", m_artNetNode.port());
    m_app = std::make_unique<App>(
        qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr, config);
    m_form = m_app->timeLineForm();
    QVERIFY(m_form);
}

void TestTimeLineItems::cleanupTestCase()
{
    m_app.reset();
}

void TestTimeLineItems::init()
{
    m_form->stop();
    m_form->newProject();
    m_form->setProjectDuration("0:01:00");
    m_form->updateScrollBar(kWidth);
    m_form->updateVScrollBar(kTracksHeight);
    QCOMPARE(m_form->project().viewEnd, 200);

    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(kWidth, kTracksTop + kTracksHeight);
    m_scale = new TimeLineScale(m_window->contentItem());
    m_scale->setSize(QSizeF(kWidth, kScaleHeight));
    m_tracks = new TimeLineLight(m_window->contentItem());
    m_tracks->setPosition(QPointF(0, kTracksTop));
    m_tracks->setSize(QSizeF(kWidth, kTracksHeight));
    const QString text = m_form->getTimeLineFormObject();
    m_scale->setTimeLineFormObject(text);
    m_tracks->setTimeLineFormObject(text);
    m_tracks->setEdit(true, kAccent);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestTimeLineItems::cleanup()
{
    m_form->stop();
    m_window.reset();
}

TimeLineItem &TestTimeLineItems::addItem(int type, int start, int track, int length)
{
    if (!m_form->addBpmTool(start, qint16(track)))
        qFatal("cannot place an item at %d on %d", start, track);
    TimeLineItem *item = nullptr;
    for (TimeLineItem &i : m_form->project().items) {
        if (i.startTime == start && i.trackIndex == track)
            item = &i;
    }
    item->type = type;
    item->length = length;
    item->path = type == TimeLineItem::BPM ? "BPM" : "scene";
    clearSelection();
    return *item;
}

void TestTimeLineItems::clearSelection()
{
    for (TimeLineItem &item : m_form->project().items)
        item.selected = false;
    m_form->project().selectedCount = 0;
}

QStringList TestTimeLineItems::selection() const
{
    QStringList list;
    int count = 0;
    for (const TimeLineItem &item : m_form->project().items) {
        if (item.selected) {
            list << QString("%1@%2").arg(item.trackIndex).arg(item.startTime);
            ++count;
        }
    }
    if (count != m_form->project().selectedCount)
        list << "count mismatch";
    return list;
}

// A project of 60 s and 3 tracks (the sound track 100 pixels high) holding
// the items, loaded as a file.
bool TestTimeLineItems::loadItems(const QString &items)
{
    const QString content = "<TimeLine><Params><Duration>600</Duration><Tracks>3</Tracks>"
                            "</Params><Tracks><Track><Height>100</Height></Track></Tracks><Items>"
        + items + "</Items></TimeLine>";
    if (!writeFile(m_form->getPathProjects() + "edges.xml", content.toUtf8())
        || !m_form->loadProject("edges"))
        return false;
    m_tracks->draw();
    return true;
}

bool TestTimeLineItems::onlyWithin(const QImage &image, QRgb colour, const QRect &rect)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour && !rect.contains(x, y))
                return false;
        }
    }
    return true;
}

QImage TestTimeLineItems::renderScale()
{
    QImage image(kWidth, kScaleHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    m_scale->paint(&painter);
    return image;
}

QImage TestTimeLineItems::renderTracks()
{
    QImage image(kWidth, kTracksHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    m_tracks->paint(&painter);
    return image;
}

// ---- Binding ----

void TestTimeLineItems::bindingOnlyThroughTheHandlersText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "garbage";
    QTest::newRow("empty") << "";
    QTest::newRow("another address") << "12345678";
}

void TestTimeLineItems::bindingOnlyThroughTheHandlersText()
{
    QFETCH(QString, text);
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    m_scale->setTimeLineFormObject(text);
    m_tracks->setTimeLineFormObject(text);
    QCOMPARE(m_scale->property("timeLineFormObject").toString(), text);
    QCOMPARE(m_tracks->property("timeLineFormObject").toString(), text);
    QVERIFY(!m_scale->form());
    QVERIFY(!m_tracks->form());

    // Nothing drawn, the mouse ignored.
    QImage image = renderScale();
    QCOMPARE(image.pixel(0, 20), qRgb(0, 0, 0));
    image = renderTracks();
    QCOMPARE(image.pixel(150, 120), qRgb(0, 0, 0));
    QSignalSpy clicked(m_tracks, &TimeLineLight::itemClicked);
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(150, 120));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(500, 20));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(m_form->project().playTime, qint64(0));
    QVERIFY(selection().isEmpty());
}

// ---- Ruler ----

void TestTimeLineItems::rulerPressAndDragWhileStopped()
{
    QSignalSpy moved(m_scale, &TimeLineScale::markerMoved);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(502, 20));
    QCOMPARE(m_form->project().playTime, qint64(100));
    QVERIFY(m_form->project().markerDrag);
    QTest::mouseMove(m_window.get(), QPoint(-30, 20));
    QCOMPARE(m_form->project().playTime, qint64(0));
    QTest::mouseMove(m_window.get(), QPoint(2000, 20));
    QCOMPARE(m_form->project().playTime, qint64(200));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(2000, 20));
    QVERIFY(!m_form->project().markerDrag);
    QCOMPARE(moved.count(), 3);

    // A move without the press does nothing.
    QTest::mouseMove(m_window.get(), QPoint(300, 20));
    QCOMPARE(m_form->project().playTime, qint64(200));

    // A press in the shaded part sets a time past the duration.
    m_form->setProjectDuration("0:00:10");
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(700, 20));
    QCOMPARE(m_form->project().playTime, qint64(140));
}

void TestTimeLineItems::rulerPressWhilePlayingKeepsPlaying()
{
    m_form->play();
    QVERIFY(m_form->isPlaying());
    QSignalSpy moved(m_scale, &TimeLineScale::markerMoved);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(400, 20));
    QVERIFY(m_form->isPlaying());
    QCOMPARE(m_form->project().playTime, qint64(80));
    QTest::mouseMove(m_window.get(), QPoint(600, 20));
    QCOMPARE(m_form->project().playTime, qint64(80));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(600, 20));
    QCOMPARE(moved.count(), 1);
    QVERIFY(m_form->isPlaying());
    m_form->timerTick();
    QCOMPARE(m_form->project().playTime, qint64(81));

    // Paused: a press sets the time without starting.
    m_form->play();
    QVERIFY(!m_form->isPlaying());
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(100, 20));
    QCOMPARE(m_form->project().playTime, qint64(20));
    QVERIFY(!m_form->isPlaying());
}

void TestTimeLineItems::rulerLabels_data()
{
    QTest::addColumn<int>("step");
    for (int step = 0; step <= 7; ++step)
        QTest::addRow("factor %d", 1 << step) << step;
}

// A label every 100 pixels, for the time under it: 2 x factor seconds.
void TestTimeLineItems::rulerLabels()
{
    QFETCH(int, step);
    m_form->setProjectDuration("10:00:00");
    m_form->setZoom(short(step));
    const int factor = 1 << step;
    QCOMPARE(int(m_form->project().zoomFactor), factor);
    const QImage image = renderScale();

    for (int x : {100, 500}) {
        QImage expected(kWidth, kScaleHeight, QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::white);
        const QString label
            = TimeLineForm::timeToText(m_form->project().viewStart + x / 5 * factor, false);
        painter.drawText(
            x - painter.fontMetrics().horizontalAdvance(label) / 2, kScaleHeight - 20, label);
        painter.end();
        bool inked = false;
        for (int py = 2; py < kScaleHeight - 11; ++py) {
            for (int px = x - 45; px <= x + 45; ++px) {
                QCOMPARE(image.pixel(px, py), expected.pixel(px, py));
                inked = inked || !isBlack(image.pixel(px, py));
            }
        }
        QVERIFY(inked);
    }
    // Between labels only ticks: 10 pixels at multiples of 50, else 5.
    QVERIFY(!isBlack(image.pixel(150, kScaleHeight - 9)));
    QVERIFY(isBlack(image.pixel(155, kScaleHeight - 9)));
    QVERIFY(!isBlack(image.pixel(155, kScaleHeight - 3)));
    QVERIFY(isBlack(image.pixel(157, kScaleHeight - 3)));
}

void TestTimeLineItems::rulerMarkerAndShading()
{
    // The marker's tip at the play time, none at the view end.
    m_form->project().playTime = 199;
    QImage image = renderScale();
    QVERIFY(!isBlack(image.pixel(995, kScaleHeight - 15)));
    m_form->project().playTime = 200;
    image = renderScale();
    QVERIFY(isBlack(image.pixel(995, kScaleHeight - 15)));
    QVERIFY(isBlack(image.pixel(1000 - 7, kScaleHeight - 15)));

    // A 10 s project in a 20 s view: shaded from x 500, ticks end at 505.
    m_form->setProjectDuration("0:00:10");
    m_form->project().playTime = 0;
    m_scale->setEdit(true, kAccent);
    image = renderScale();
    QVERIFY(accentTinted(image.pixel(0, 20)));
    QVERIFY(isBlack(image.pixel(400, 10)));
    const QRgb shaded = image.pixel(700, 10);
    QVERIFY(qRed(shaded) > 100 && qRed(shaded) < 160);
    // The last tick at 505 (time 10.1 s), none from 510 on.
    QCOMPARE(image.pixel(510, kScaleHeight - 3), shaded);
    QVERIFY(image.pixel(505, kScaleHeight - 3) != shaded);
}

// ---- Tracks, drawing ----

void TestTimeLineItems::itemReachingTheViewEndIsWiderButNotHit()
{
    addItem(TimeLineItem::BPM, 180, 1, 50);
    m_tracks->setEdit(false, QColor());
    QImage image = renderTracks();
    // Light grey body from x 900 to 1004 (clipped at 999): the frame at 1000
    // would be the item's border, 5 pixels beyond x(view end).
    QCOMPARE(image.pixel(950, 140), QColor(Qt::lightGray).rgb());
    QCOMPARE(image.pixel(998, 140), QColor(Qt::lightGray).rgb());

    // The hit test stops at x(view end) - it covers 900..1000 - but 999 is in.
    m_tracks->setEdit(true, kAccent);
    QSignalSpy clicked(m_tracks, &TimeLineLight::itemClicked);
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(999, 120));
    QCOMPARE(clicked.count(), 1);

    // Narrow the view so the item's end is past the view by exactly 5 px.
    m_tracks->setSize(QSizeF(kWidth + 5, kTracksHeight));
    m_form->updateScrollBar(kWidth);
    QSignalSpy empty(m_tracks, &TimeLineLight::click);
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(1003, 120));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(empty.count(), 1);
}

void TestTimeLineItems::trackAndItemColours()
{
    m_form->setTrackColor(2, QColor(0, 0, 200));
    TimeLineItem &coloured = addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    coloured.color = QColor(200, 100, 0);
    TimeLineItem &plain = addItem(TimeLineItem::GENERATOR, 100, 1, 40);
    m_tracks->setEdit(false, QColor());
    QImage image = renderTracks();
    QCOMPARE(image.pixel(150, 130), QColor(200, 100, 0).rgb());
    QCOMPARE(image.pixel(550, 130), QColor(Qt::lightGray).rgb());
    QCOMPARE(image.pixel(400, 180), QColor(0, 0, 200).rgb());
    // Resize bar in the pen colour, the last 10 pixels.
    QCOMPARE(image.pixel(695, 115), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(688, 130), QColor(Qt::lightGray).rgb());

    // Edit mode: dark grey, the frame in the accent colour; a selected item
    // outlined red with its line up to the top.
    plain.selected = true;
    m_form->project().selectedCount = 1;
    m_tracks->setEdit(true, kAccent);
    image = renderTracks();
    QCOMPARE(image.pixel(550, 130), QColor(Qt::darkGray).rgb());
    QVERIFY(accentTinted(image.pixel(0, 300)));
    QVERIFY(redTinted(image.pixel(500, 50)));
    QVERIFY(redTinted(image.pixel(500, 1)));
    QCOMPARE(image.pixel(100, 50), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(695, 115), QColor(Qt::red).rgb());
}

void TestTimeLineItems::longSoundsWaveformIsScaledToItsItem()
{
    // An hour's sound: its waveform has 30000 columns for 36000 tenths,
    // blue for the first half hour and white for the second.
    m_form->setProjectDuration("1:00:00");
    TimeLineItem &media = addItem(TimeLineItem::MEDIA, 0, 0, 36000);
    media.mediaDuration = 3600000;
    media.waveform = QImage(30000, 100, QImage::Format_RGB32);
    media.waveform.fill(Qt::blue);
    QPainter(&media.waveform).fillRect(15000, 0, 15000, 100, Qt::white);
    media.color = QColor(0, 80, 0);
    m_tracks->setEdit(false, QColor());
    // The half hour (tenth 18000) stands 50 tenths, 250 pixels, in.
    m_form->setStart(17950);
    const QImage image = renderTracks();
    QCOMPARE(image.pixel(200, 50), QColor(Qt::blue).rgb());
    QCOMPARE(image.pixel(300, 50), qRgb(255, 255, 255));
}

void TestTimeLineItems::viewWithinOneColumnShowsThatColumn_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QRgb>("colour");
    // The view (200 tenths) lies inside one column of 294 tenths.
    QTest::newRow("the item's start") << 0 << QColor(Qt::blue).rgb();
    QTest::newRow("within the sixth column") << 1500 << QColor(Qt::red).rgb();
}

void TestTimeLineItems::viewWithinOneColumnShowsThatColumn()
{
    QFETCH(int, start);
    QFETCH(QRgb, colour);

    // 245 hours of sound: its waveform is held to 30000 columns, one for
    // every 294 tenths. The first column is blue, the sixth red, the rest
    // white.
    m_form->setProjectDuration("245:00:00");
    TimeLineItem &media = addItem(TimeLineItem::MEDIA, 0, 0, 8820000);
    media.mediaDuration = 882000000;
    media.waveform = QImage(30000, 100, QImage::Format_RGB32);
    media.waveform.fill(Qt::white);
    QPainter painter(&media.waveform);
    painter.fillRect(0, 0, 1, 100, Qt::blue);
    painter.fillRect(5, 0, 1, 100, Qt::red);
    painter.end();
    media.color = QColor(0, 80, 0);
    m_tracks->setEdit(false, QColor());
    m_form->setStart(start);
    QCOMPARE(m_form->project().viewStart, start);

    // The column is drawn across the whole item as seen.
    const QImage image = renderTracks();
    for (const int x : {20, 500, 980})
        QCOMPARE(image.pixel(x, 50), colour);
}

void TestTimeLineItems::waveformFlagsAndMissingFile()
{
    // A waveform of 100 tenths, black in its first half and white in its
    // second, on an item scrolled half out.
    TimeLineItem &media = addItem(TimeLineItem::MEDIA, 0, 0, 100);
    media.waveform = QImage(500, 100, QImage::Format_RGB32);
    media.waveform.fill(Qt::black);
    QPainter(&media.waveform).fillRect(250, 0, 250, 100, Qt::white);
    media.fadeIn = true;
    media.fadeOut = true;
    media.color = QColor(0, 80, 0);
    m_form->setStart(50);
    m_tracks->setEdit(false, QColor());
    QImage image = renderTracks();
    // Visible 50..100: the cut starts at the waveform's tenth 50 (white),
    // and no fade-in flag stands where the start is hidden.
    QCOMPARE(image.pixel(100, 50), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(10, 90), qRgb(255, 255, 255));

    m_form->setStart(0);
    m_tracks->draw();
    image = renderTracks();
    QCOMPARE(image.pixel(100, 50), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(300, 50), qRgb(255, 255, 255));
    // The fade-in icon's area is no longer plain waveform black.
    bool flagged = false;
    for (int y = 82; y < 99; ++y)
        for (int x = 2; x < 20; ++x)
            flagged = flagged || !isBlack(image.pixel(x, y));
    QVERIFY(flagged);

    // A missing file reads in red below the path.
    TimeLineItem &missing = addItem(TimeLineItem::MEDIA, 120, 0, 60);
    missing.fileMissing = true;
    m_tracks->draw();
    image = renderTracks();
    int red = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 600; x < 880; ++x)
            red += redTinted(image.pixel(x, y)) ? 1 : 0;
    QVERIFY(red > 10);

    // Under 20 pixels wide, no text.
    missing.length = 3;
    m_tracks->draw();
    image = renderTracks();
    red = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 600; x < 620; ++x)
            red += redTinted(image.pixel(x, y)) ? 1 : 0;
    QCOMPARE(red, 0);
}

void TestTimeLineItems::hiddenSoundTrackStartsLightTracksAtOne()
{
    m_form->setMediaTrackVisibility(false);
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    m_tracks->setEdit(false, QColor());
    const QImage image = renderTracks();
    // Track 1 at y 1..51.
    QCOMPARE(image.pixel(150, 2), QColor(Qt::lightGray).rgb());
    QCOMPARE(image.pixel(150, 45), QColor(Qt::lightGray).rgb());
    QCOMPARE(image.pixel(150, 60), qRgb(0, 0, 0));
}

void TestTimeLineItems::repaintDoesNotRebuild()
{
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    m_tracks->draw();
    const int rebuilt = m_tracks->pictureRebuilds();
    for (int i = 0; i < 5; ++i) {
        m_form->timerTick();
        renderTracks();
    }
    QCOMPARE(m_tracks->pictureRebuilds(), rebuilt);
    // The marker is added on top of the picture.
    m_form->project().playTime = 100;
    QVERIFY(qRed(renderTracks().pixel(500, 300)) > 100);
    m_tracks->setSize(QSizeF(kWidth - 10, kTracksHeight));
    renderTracks();
    QCOMPARE(m_tracks->pictureRebuilds(), rebuilt + 1);
}

// What moves the view without a draw from the screen: the tick paging to
// the play time, a start set by the handler, a zoom centred on the play time,
// light tracks scrolled. The next repaint shows each item where the new view
// puts it, and nowhere else.
void TestTimeLineItems::pictureFollowsTheView_data()
{
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("viewStart");
    QTest::newRow("paged by the tick") << 0 << 201;
    QTest::newRow("start set") << 1 << 100;
    QTest::newRow("zoom centred on the play time") << 2 << 40;
    QTest::newRow("light tracks scrolled") << 3 << 0;
}

void TestTimeLineItems::pictureFollowsTheView()
{
    QFETCH(int, move);
    QFETCH(int, viewStart);
    TimeLineProject &p = m_form->project();
    TimeLineItem &early = addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    early.color = QColor(200, 100, 0);
    m_form->setStart(100);
    TimeLineItem &late = addItem(TimeLineItem::GENERATOR, 240, 2, 40);
    late.color = QColor(0, 100, 200);
    m_form->setStart(0);
    m_tracks->setEdit(false, QColor());
    renderTracks();

    switch (move) {
    case 0:
        p.playTime = 200;
        m_form->timerTick();
        break;
    case 1:
        m_form->setStart(100);
        break;
    case 2:
        p.playTime = 240;
        m_form->setZoom(1);
        break;
    default:
        m_form->setVScrollBarState(1);
        break;
    }
    QCOMPARE(p.viewStart, viewStart);
    const QImage image = renderTracks();

    for (const TimeLineItem *item : {&early, &late}) {
        const QRgb colour = item->color.rgb();
        const int end = item->startTime + item->length;
        const int top = m_form->getTrackY(item->trackIndex);
        QRect drawn;
        if (top != -1 && end > p.viewStart && item->startTime < p.viewEnd) {
            const int left = m_form->timeToX(qMax(item->startTime, p.viewStart));
            const int right = m_form->timeToX(qMin(end, p.viewEnd));
            drawn = QRect(QPoint(left, top), QPoint(right, top + 50));
            QCOMPARE(image.pixel((left + right) / 2, top + 45), colour);
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == colour && !drawn.contains(x, y))
                    QFAIL(qPrintable(QString("item at %1 drawn at %2,%3 outside %4,%5 - %6,%7")
                                         .arg(item->startTime)
                                         .arg(x)
                                         .arg(y)
                                         .arg(drawn.left())
                                         .arg(drawn.top())
                                         .arg(drawn.right())
                                         .arg(drawn.bottom())));
            }
        }
    }
}

// ---- Tracks, mouse ----

void TestTimeLineItems::pressAtTheEndResizesOrMoves_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("start");
    QTest::newRow("generator, last pixel") << int(TimeLineItem::GENERATOR) << 300 << 60 << 20;
    QTest::newRow("media, 9 from the end") << int(TimeLineItem::MEDIA) << 291 << 58 << 20;
    QTest::newRow("generator, 10 from the end") << int(TimeLineItem::GENERATOR) << 290 << 40 << 40;
    QTest::newRow("bpm, last pixel") << int(TimeLineItem::BPM) << 300 << 40 << 40;
}

// An item at 20..60 (x 100..300) pressed and dragged 100 pixels right.
void TestTimeLineItems::pressAtTheEndResizesOrMoves()
{
    QFETCH(int, type);
    QFETCH(int, x);
    QFETCH(int, length);
    QFETCH(int, start);
    TimeLineItem &item = addItem(type, 20, 1, 40);
    QSignalSpy moved(m_tracks, &TimeLineLight::itemMoved);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(x, 120));
    QTest::mouseMove(m_window.get(), tracksPos(x + 100, 120));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(x + 100, 120));
    QCOMPARE(item.length, length);
    QCOMPARE(item.startTime, start);
    QCOMPARE(moved.count(), 1);
    QVERIFY(selection().isEmpty());
}

void TestTimeLineItems::resizeLimits_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("length");
    QTest::newRow("left of the start") << 50 << 2;
    QTest::newRow("one tenth") << 105 << 2;
    QTest::newRow("three tenths") << 115 << 3;
    QTest::newRow("into the next item") << 700 << 80;
    QTest::newRow("past the project") << 990 << 80;
}

void TestTimeLineItems::resizeLimits()
{
    QFETCH(int, to);
    QFETCH(int, length);
    TimeLineItem &item = addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    addItem(TimeLineItem::BPM, 100, 1, 10);
    addItem(TimeLineItem::BPM, 50, 2, 10);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(298, 120));
    QTest::mouseMove(m_window.get(), tracksPos(to, 120));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(to, 120));
    QCOMPARE(item.length, length);
}

void TestTimeLineItems::leftClickToggles_data()
{
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("toggled");
    QTest::newRow("still") << 0 << false << 150 << true;
    QTest::newRow("5 pixels") << 5 << false << 150 << true;
    QTest::newRow("6 pixels") << 6 << false << 150 << false;
    QTest::newRow("after the long press") << 0 << true << 150 << false;
    QTest::newRow("in the resize zone") << 0 << false << 295 << false;
}

void TestTimeLineItems::leftClickToggles()
{
    QFETCH(int, dy);
    QFETCH(bool, held);
    QFETCH(int, x);
    QFETCH(bool, toggled);
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    TimeLineItem &other = addItem(TimeLineItem::GENERATOR, 20, 2, 40);
    other.selected = true;
    m_form->project().selectedCount = 1;
    QSignalSpy clicked(m_tracks, &TimeLineLight::itemClicked);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(x, 120));
    if (held) {
        // The timer's expiry, without waiting for it.
        m_tracks->holdTimer()->stop();
        m_tracks->mousePressAndHoldEvent();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(selection(), QStringList({"1@20", "2@20"}));
        clearSelection();
        other.selected = true;
        m_form->project().selectedCount = 1;
    }
    // Up or down inside the track: the item stays where it is.
    if (dy)
        QTest::mouseMove(m_window.get(), tracksPos(x, 120 + dy));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(x, 120 + dy));
    QStringList expected;
    if (toggled)
        expected << "1@20";
    expected << "2@20";
    QCOMPARE(selection(), expected);

    // Clicked again: unselected again.
    if (toggled) {
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, tracksPos(x, 120));
        QCOMPARE(selection(), QStringList({"2@20"}));
    }
}

void TestTimeLineItems::rightClicks()
{
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    TimeLineItem &b = addItem(TimeLineItem::BPM, 100, 1, 10);
    addItem(TimeLineItem::GENERATOR, 20, 2, 40);
    QSignalSpy clicked(m_tracks, &TimeLineLight::itemClicked);
    QSignalSpy empty(m_tracks, &TimeLineLight::click);

    // Several selected: a right click on one keeps them all.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(10, 110));
    QTest::mouseMove(m_window.get(), tracksPos(600, 190));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(600, 190));
    QCOMPARE(selection(), QStringList({"1@20", "2@20", "1@100"}));
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(510, 120));
    QCOMPARE(selection(), QStringList({"1@20", "2@20", "1@100"}));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), m_form->itemHandle(&b));
    QCOMPARE(clicked.at(0).at(1).value<short>(), short(TimeLineItem::BPM));

    // On an unselected one: only it.
    b.selected = false;
    --m_form->project().selectedCount;
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(510, 120));
    QCOMPARE(selection(), QStringList({"1@100"}));

    // Empty space on a track, and below the last one.
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(800, 180));
    QVERIFY(selection().isEmpty());
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(800, 300));
    QCOMPARE(empty.count(), 2);
    QCOMPARE(empty.at(0).at(0).toInt(), 160);
    QCOMPARE(empty.at(0).at(1).value<short>(), short(2));
    QCOMPARE(empty.at(1).at(1).value<short>(), short(-1));

    // A long press on empty space asks too.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(800, 120));
    m_tracks->holdTimer()->stop();
    m_tracks->mousePressAndHoldEvent();
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(800, 120));
    QCOMPARE(empty.count(), 3);
    QCOMPARE(empty.at(2).at(1).value<short>(), short(1));

    // A long press in an item's resize zone is no press on empty space.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(295, 120));
    m_tracks->holdTimer()->stop();
    m_tracks->mousePressAndHoldEvent();
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(295, 120));
    QCOMPARE(empty.count(), 3);
    QCOMPARE(clicked.count(), 2);
}

void TestTimeLineItems::bandSelection_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("down and right") << QPoint(50, 90) << QPoint(520, 210);
    QTest::newRow("up and left") << QPoint(520, 210) << QPoint(50, 90);
}

void TestTimeLineItems::bandSelection()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    m_form->setNbLightTracks(4);
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    addItem(TimeLineItem::GENERATOR, 100, 2, 20);
    addItem(TimeLineItem::GENERATOR, 150, 2, 20);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(from.x(), from.y()));
    QTest::mouseMove(m_window.get(), tracksPos(to.x(), to.y()));
    QCOMPARE(selection(), QStringList({"1@20", "2@100"}));
    // Shrinking the band keeps what it touched.
    QTest::mouseMove(m_window.get(), tracksPos(from.x() + 1, from.y() + 1));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(from.x() + 1, from.y() + 1));
    QCOMPARE(selection(), QStringList({"1@20", "2@100"}));
    QVERIFY(!m_form->project().rubberBand);

    // Track 1 scrolled out: a band near the top of the light tracks catches
    // track 2 (now at y 101) only.
    clearSelection();
    m_form->setVScrollBarState(1);
    m_tracks->draw();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(50, 102));
    QTest::mouseMove(m_window.get(), tracksPos(900, 104));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(900, 104));
    QCOMPARE(selection(), QStringList({"2@100", "2@150"}));
}

void TestTimeLineItems::refusedMoveStillReports()
{
    TimeLineItem &a = addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    addItem(TimeLineItem::GENERATOR, 100, 1, 40);
    QSignalSpy moved(m_tracks, &TimeLineLight::itemMoved);
    // Onto the other item: refused, reported.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(150, 120));
    QTest::mouseMove(m_window.get(), tracksPos(550, 120));
    QCOMPARE(a.startTime, 20);
    QCOMPARE(moved.count(), 1);
    // Onto track 2: accepted.
    QTest::mouseMove(m_window.get(), tracksPos(550, 170));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(550, 170));
    QCOMPARE(a.startTime, 100);
    QCOMPARE(a.trackIndex, qint16(2));
    QCOMPARE(moved.count(), 2);
}

void TestTimeLineItems::editOffClearsSelectionAndPlayingBlocksInput()
{
    TimeLineItem &a = addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, tracksPos(150, 120));
    QCOMPARE(selection(), QStringList({"1@20"}));
    m_tracks->setEdit(false, QColor());
    QVERIFY(selection().isEmpty());
    // Outside edit mode the mouse does nothing.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, tracksPos(150, 120));
    QVERIFY(selection().isEmpty());

    m_tracks->setEdit(true, kAccent);
    m_form->play();
    QSignalSpy any(m_tracks, &TimeLineLight::itemClicked);
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, tracksPos(150, 120));
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(150, 120));
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(150, 120));
    QTest::mouseMove(m_window.get(), tracksPos(400, 120));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(400, 120));
    QVERIFY(selection().isEmpty());
    QCOMPARE(a.startTime, 20);
    QCOMPARE(any.count(), 0);
}

// The hand over an item, the resize cursor over its last 10 pixels, and the
// arrow again wherever nothing can be moved: editing off (the pointer still
// resting on the item) or playing.
void TestTimeLineItems::cursorShowsWhatThePointerCanDo()
{
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    QTest::mouseMove(m_window.get(), tracksPos(140, 120));
    QTest::mouseMove(m_window.get(), tracksPos(150, 120));
    QCOMPARE(m_tracks->cursor().shape(), Qt::OpenHandCursor);
    QTest::mouseMove(m_window.get(), tracksPos(295, 120));
    QCOMPARE(m_tracks->cursor().shape(), Qt::SizeHorCursor);
    m_tracks->setEdit(false, QColor());
    QCOMPARE(m_tracks->cursor().shape(), Qt::ArrowCursor);

    m_tracks->setEdit(true, kAccent);
    QTest::mouseMove(m_window.get(), tracksPos(150, 120));
    QCOMPARE(m_tracks->cursor().shape(), Qt::OpenHandCursor);
    m_form->play();
    QTest::mouseMove(m_window.get(), tracksPos(160, 120));
    QCOMPARE(m_tracks->cursor().shape(), Qt::ArrowCursor);
}

// Playing starts (the Space key, a board button) while a band is dragged:
// the release selects nothing more, and the band goes from the picture.
void TestTimeLineItems::bandCutShortByPlayingIsNotLeftDrawn()
{
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(400, 250));
    QTest::mouseMove(m_window.get(), tracksPos(600, 350));
    QVERIFY(!isBlack(renderTracks().pixel(500, 250)));
    m_form->play();
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(100, 120));
    QVERIFY(!m_form->project().rubberBand);
    const QImage image = renderTracks();
    QVERIFY(isBlack(image.pixel(500, 249)) && isBlack(image.pixel(500, 250)));
    QVERIFY(selection().isEmpty());
    // Playing stopped, the next click is an ordinary one.
    m_form->stop();
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, tracksPos(150, 120));
    QCOMPARE(selection(), QStringList({"1@20"}));
}

// ---- Decisions ----

void TestTimeLineItems::projectLoadedDuringADrag_data()
{
    QTest::addColumn<int>("x");
    QTest::newRow("moving") << 150;
    QTest::newRow("resizing") << 298;
}

void TestTimeLineItems::projectLoadedDuringADrag()
{
    QFETCH(int, x);
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    QVERIFY(m_form->saveProject("drag"));
    QSignalSpy moved(m_tracks, &TimeLineLight::itemMoved);
    QSignalSpy clicked(m_tracks, &TimeLineLight::itemClicked);
    QSignalSpy empty(m_tracks, &TimeLineLight::click);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(x, 120));
    QVERIFY(m_form->loadProject("drag"));
    QTest::mouseMove(m_window.get(), tracksPos(x + 200, 170));
    m_tracks->holdTimer()->stop();
    m_tracks->mousePressAndHoldEvent();
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(x + 200, 170));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(empty.count(), 0);
    const TimeLineItem &loaded = m_form->project().items.front();
    QCOMPARE(loaded.startTime, 20);
    QCOMPARE(loaded.length, 40);
    QCOMPARE(loaded.trackIndex, qint16(1));
}

void TestTimeLineItems::tracksIgnoreInputWhileBusy()
{
    const QString folder = m_app->lightShowPath() + "sounds";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WavWriter::writeSilence(folder + "/busy.wav", 1000));
    QVERIFY(m_form->addMediaFile(QUrl::fromLocalFile(folder + "/busy.wav").toString(), 100, 0));
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    QVERIFY(m_form->saveProject("busy"));
    m_form->newProject();
    m_form->setProjectDuration("0:01:00");
    addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    m_tracks->draw();

    bool sawBusy = false;
    int clicks = -1;
    qint64 rulerTime = -1;
    QTimer::singleShot(0, m_form, [&] {
        sawBusy = m_form->isBusy();
        QSignalSpy clicked(m_tracks, &TimeLineLight::itemClicked);
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(150, 120));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, tracksPos(150, 120));
        clicks = clicked.count() + int(selection().size());
        // The ruler still sets the play time.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(300, 20));
        rulerTime = m_form->project().playTime;
    });
    QVERIFY(m_form->loadProject("busy"));
    QVERIFY(sawBusy);
    QCOMPARE(clicks, 0);
    QCOMPARE(rulerTime, qint64(60));
}

void TestTimeLineItems::itemOnANegativeTrackIsInvisible()
{
    TimeLineItem &lost = addItem(TimeLineItem::GENERATOR, 20, 1, 40);
    lost.trackIndex = -1;
    m_tracks->setEdit(false, QColor());
    QImage image = renderTracks();
    for (int y = 1; y < 300; y += 7)
        QVERIFY(image.pixel(150, y) != QColor(Qt::lightGray).rgb());
    m_tracks->setEdit(true, kAccent);
    QSignalSpy clicked(m_tracks, &TimeLineLight::itemClicked);
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(150, 300));
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(10, 0));
    QTest::mouseMove(m_window.get(), tracksPos(900, 399));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(900, 399));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!lost.selected);
}

// ---- Times and tracks at the ends of what a file holds ----

// Beside an ordinary item on track 1 (x 100..300), an item on track 2 whose
// time lies at the ends of an int: refused when it ends past the largest
// int or before it starts, otherwise drawn, hit, resized and caught by a
// band exactly where its time lies in the view (0..200 tenths).
void TestTimeLineItems::itemsAtTheEdgesOfTime_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // The pixels of the view it covers, from <= x < to; none when equal.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("endInView");
    QTest::newRow("refused: wholly before 0, length -1") << kMinInt << -1 << 0 << 0 << false;
    QTest::newRow("refused: ends past the largest int") << 10 << kMaxInt << 0 << 0 << false;
    QTest::newRow("from far before into the view")
        << -2'000'000'000 << 2'000'000'100 << 0 << 500 << true;
    QTest::newRow("the longest, wholly before the view") << kMinInt << kMaxInt << 0 << 0 << false;
    QTest::newRow("to the largest int") << 150 << kMaxInt - 150 << 750 << 1000 << false;
}

void TestTimeLineItems::itemsAtTheEdgesOfTime()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, endInView);
    const QColor ordinary(200, 100, 0);
    const QColor edge(0, 100, 200);
    QVERIFY(loadItems(QString("<Item><TrackIndex>1</TrackIndex><StartTime>20</StartTime>"
                              "<Length>40</Length><Color>%1</Color></Item>"
                              "<Item><TrackIndex>2</TrackIndex><StartTime>%2</StartTime>"
                              "<Length>%3</Length><Color>%4</Color></Item>")
                          .arg(ordinary.name())
                          .arg(start)
                          .arg(length)
                          .arg(edge.name())));
    const bool shown = from < to;
    QCOMPARE(m_form->project().viewEnd, 200);

    m_tracks->setEdit(false, QColor());
    const QImage image = renderTracks();
    QCOMPARE(image.pixel(200, 130), ordinary.rgb());
    QVERIFY(onlyWithin(image, ordinary.rgb(), QRect(QPoint(100, 101), QPoint(300, 152))));
    QVERIFY(onlyWithin(image, edge.rgb(), QRect(QPoint(from, 152), QPoint(to, 203))));
    if (shown)
        QCOMPARE(image.pixel((from + to) / 2, 190), edge.rgb());

    // Hit where it is drawn, and only there.
    m_tracks->setEdit(true, kAccent);
    for (const int x : {250, 700, 900}) {
        QSignalSpy clicked(m_tracks, &TimeLineLight::itemClicked);
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, tracksPos(x, 180));
        QVERIFY2(clicked.count() == (from <= x && x < to ? 1 : 0), qPrintable(QString::number(x)));
    }
    clearSelection();

    // Its end resizes where it lies in the view.
    if (shown) {
        QTest::mouseMove(m_window.get(), tracksPos(to - 20, 180));
        QTest::mouseMove(m_window.get(), tracksPos(to - 3, 180));
        QCOMPARE(m_tracks->cursor().shape(), endInView ? Qt::SizeHorCursor : Qt::OpenHandCursor);
    }

    // A band from below the tracks over all of track 2 catches it when it
    // is shown.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(5, 250));
    QTest::mouseMove(m_window.get(), tracksPos(995, 160));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(995, 160));
    QCOMPARE(selection(), shown ? QStringList({QString("2@%1").arg(start)}) : QStringList());
}

// A sound item longer than its sound shows the waveform where the sound
// lies and the item's colour past it, whatever its start.
void TestTimeLineItems::waveformOfAnItemLongerThanItsSound_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("waveformShown");
    QTest::newRow("1 s of sound over 10 s") << 0 << 100 << true;
    QTest::newRow("from far before the view") << -2'000'000'000 << 2'000'000'100 << false;
}

void TestTimeLineItems::waveformOfAnItemLongerThanItsSound()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, waveformShown);
    TimeLineItem &media = addItem(TimeLineItem::MEDIA, 0, 0, 10);
    media.startTime = start;
    media.length = length;
    media.mediaDuration = 1000;
    media.waveform = QImage(50, 100, QImage::Format_ARGB32);
    media.waveform.fill(Qt::white);
    media.color = QColor(0, 80, 0);
    m_tracks->setEdit(false, QColor());
    const QImage image = renderTracks();
    // The sound's 10 tenths take the first 50 pixels of the item.
    QCOMPARE(image.pixel(25, 50), waveformShown ? qRgb(255, 255, 255) : media.color.rgb());
    for (const int x : {60, 300, 480})
        QCOMPARE(image.pixel(x, 50), media.color.rgb());
}

// An item's track index of 32767 grows the project to 32768 tracks, whose
// rows add up far past 16 bits: the tracks below the view are neither drawn
// over the view nor caught in it.
void TestTimeLineItems::tracksPastTheViewAreNeitherDrawnNorHit()
{
    const QColor near(200, 100, 0);
    const QColor far(0, 100, 200);
    QString items = QString("<Item><TrackIndex>1</TrackIndex><StartTime>20</StartTime>"
                            "<Length>40</Length><Color>%1</Color></Item>")
                        .arg(near.name());
    // Track 1285's row would lie at 65585, 49 once wrapped to 16 bits.
    for (const int track : {1285, 20000, 32767})
        items += QString("<Item><TrackIndex>%1</TrackIndex><StartTime>20</StartTime>"
                         "<Length>40</Length><Color>%2</Color></Item>")
                     .arg(track)
                     .arg(far.name());
    QVERIFY(loadItems(items));
    QCOMPARE(m_form->project().tracks.size(), 32768);
    QCOMPARE(m_form->getTrackY(1285), 101 + 51 * 1284);
    QCOMPARE(m_form->getTrackY(32767), 101 + 51 * 32766);
    // The bar's range is held to its 16 bits.
    QCOMPARE(m_form->vScrollBarMaxValue(), qint16(32767));

    // The view looks as with only the tracks it shows.
    m_tracks->setEdit(false, QColor());
    const QImage many = renderTracks();
    QCOMPARE(many.pixel(200, 130), near.rgb());
    QVERIFY(onlyWithin(many, far.rgb(), QRect()));
    m_form->setNbLightTracks(10);
    m_tracks->draw();
    QCOMPARE(renderTracks(), many);
    QVERIFY(loadItems(items));

    // A band over the whole view catches only what the view shows.
    m_tracks->setEdit(true, kAccent);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, tracksPos(2, 2));
    QTest::mouseMove(m_window.get(), tracksPos(995, 395));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, tracksPos(995, 395));
    QCOMPARE(selection(), QStringList({"1@20"}));

    // Scrolled to the last track: it is drawn below the sound track.
    clearSelection();
    m_form->setVScrollBarState(32766);
    m_tracks->setEdit(false, QColor());
    const QImage last = renderTracks();
    QCOMPARE(last.pixel(200, 130), far.rgb());
    QVERIFY(onlyWithin(last, far.rgb(), QRect(QPoint(100, 101), QPoint(300, 152))));
}

QTEST_MAIN(TestTimeLineItems)
#include "tst_timelineitems.moc"
