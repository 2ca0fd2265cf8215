/*
 * Drives the time-scale and curve-editor items through a real software-rendered window and checks
 * what they do to a generator project. Each test builds a project of fixtures, gives the current
 * channel points and copies them into every fixture, then sends mouse events or calls the items'
 * invokables. Afterwards it reads back the channel, the fixtures' copies, the signals emitted and
 * painted pixels. Both items are bound to the form through its text handle before any test runs.
 * Pixel positions come from X and Y, which apply the 15-pixel margin and 400-pixel span the items
 * use for the 0–65535 range.
 */
#include "AnalysedMode.h"
#include "DmxTypes.h"
#include "Fixtures.h"
#include "Generator.h"
#include "GeneratorForm.h"
#include "GeneratorGraph.h"
#include "GeneratorScale.h"

#include <QGuiApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QQuickWindow>
#include <QReadWriteLock>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Both items are 430 pixels wide: 400 pixels of scale, gap 1638.
constexpr int kWidth = 430;
// Half of this height is the row every scale press, move and release uses, through scalePos.
constexpr int kScaleHeight = 40;
// Also the height of every picture renderGraph paints, so Y's bottom row (kGraphHeight - 1) is the
// picture's last row.
constexpr int kGraphHeight = 430;
// Mouse events go to the window, so graphPos adds this to every graph y; the graph item's own
// coordinates start here.
constexpr int kGraphTop = 50; // the graph's place in the window
// Ten pixels of the 400-pixel span in value units, truncated by integer division; the drag and add
// tests expect neighbours to stay at least this far apart.
constexpr qint32 kGap = 10 * 65535 / 400;

// Maps a value on the 0–65535 scale to an item x pixel: 15 pixels of margin, then 400 pixels of
// span. X(0) is 15, X(30000) is int(183.1 + 15) = 198, X(65535) is 415.
int X(qint64 v)
{
    return int(400.0 * double(v) / 65535 + 15);
}

// Maps a value to a graph row with 0 at the bottom: Y(0) is 429 - 15 = 414 and Y(65535) is 14,
// both inside the 430-pixel item.
int Y(qint64 v)
{
    return int(kGraphHeight - 1 - 400.0 * double(v) / 65535 - 15);
}

// Builds a point with the given time, x, y, transition and value; the other fields keep their
// defaults, and transition and value default to 0.
GeneratorPoint point(qint32 time, qint32 x, qint32 y, qint32 transition = 0, qint32 value = 0)
{
    GeneratorPoint p;
    p.time = time;
    p.x = x;
    p.y = y;
    p.transition = transition;
    p.value = value;
    return p;
}

// Reduces points to their times so a whole list of points can be compared in one QCOMPARE.
QList<qint32> times(const QList<GeneratorPoint> &points)
{
    QList<qint32> list;
    for (const GeneratorPoint &p : points)
        list << p.time;
    return list;
}

// Builds a fixture mode from the comma-separated channel names; every fixture in the tests shares
// the mode makeMode("strobe,iris") gives.
FixtureMode makeMode(const QString &channels)
{
    return analysedMode(channels, "Model");
}

// A level covering DMX values start to end; the name includes the start so levels in one channel
// differ by name.
FixtureLevel level(int start, int end, bool fixed = false)
{
    FixtureLevel l;
    l.name = QString("set/level%1").arg(start);
    l.start = quint8(start);
    l.end = quint8(end);
    l.fixed = fixed;
    return l;
}

// Antialiasing and alpha blending make exact colours unreliable, so each channel is compared
// within a tolerance, 40 by default.
bool isColour(QRgb pixel, int r, int g, int b, int tolerance = 40)
{
    return qAbs(qRed(pixel) - r) <= tolerance && qAbs(qGreen(pixel) - g) <= tolerance
        && qAbs(qBlue(pixel) - b) <= tolerance;
}
} // namespace

// Each slot runs between init and cleanup, so every test starts from a fresh store, generator,
// form and window with the two items at fixed places.
class TestGeneratorItems : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any window exists.
    void initTestCase();
    // Builds the store, generator, form, window and both items, and binds the items to the form.
    void init();
    // Tears down the window first, then the form, generator and store.
    void cleanup();

    // Binding and small items
    void binding_data();
    // Checks which handles bind the items to a form, and that unbound items change and draw
    // nothing.
    void binding();
    // Uses a 20-pixel item, smaller than the 15-pixel margins on both sides.
    void tinyItemsIgnoreGestures();
    // Connects every item signal to instantPlay and sends each kind of gesture.
    void signalsAnsweredByInstantPlay();

    // Time scale
    void scaleMarkers();
    // Rows give a point index, a target x and the time expected after the drag.
    void scaleTimeDragConstraints_data();
    void scaleTimeDragConstraints();
    // On a single channel, a scale drag must move x along with time.
    void scaleSingleChannelKeepsXEqualToTime();
    // Right click, press-and-hold, and a hold after moving more than five pixels.
    void scaleMenuGestures();
    // Left-dragging off the points moves the project's play time.
    void scalePlayPositionDrag();
    // Links points across channels through linkChannelPoint and checks the ids and times.
    void scaleLinks();
    // Linked points follow a drag only at the release, and unlinking clears ids according to how
    // many points share them.
    void scaleLinkedDragAndUnlink();
    // Hover over a point gives a time text; hover off a point gives an empty one.
    void scaleToolTip();

    // Curve editor
    void graphSingleChannelDrag();
    // Rows give a channel type as int, a point index and the times left after deletePoint.
    void graphDeleteRules_data();
    void graphDeleteRules();
    // A dragged point jumps onto a neighbour less than ten pixels away on both axes.
    void graphSnapping();
    // Channel drags carry each copy's own offset; a fixture edit reaches only the selected
    // fixtures.
    void graphCopiesFollow();
    // Inserts on the nearest segment, after the last point, into an empty channel, and with a
    // level index.
    void graphAddPoint();
    // On a single channel the new point takes x as its time.
    void graphAddPointSingleChannel();
    // Sets transitions by index and reads them back through a right click.
    void graphTransitions();
    // Sets and reports a point's value as a percent of its level.
    void graphPercent();
    // Spreads a point evenly between the first and last fixture's copies.
    void graphFanPoint();
    // Reverses positions while keeping times, names and the single-channel x.
    void graphReverse();
    // Right click and hold on empty space report a click; on a point they report pointClicked.
    void graphClickGestures();
    // The move-and-size mode drags or stretches the whole curve through its box.
    void graphMoveAndSize();

    // Painting
    void paintFixtureSquares();
    // Which copies are drawn, and how brightly, depending on the current fixture.
    void paintCopiesWithCurrentFixture();
    // A single channel's curve holds levels and does not return to its first point.
    void paintSingleChannelDoesNotClose();
    // A hold transition is drawn dashed, including on the closing segment.
    void paintDashedPointTransition();
    // A disabled point's segment and marker get their own colours.
    void paintDisabledPoint();
    // Curves render only after draw or a new size; plain repaints reuse the picture.
    void paintRendersOnlyOnDemand();

private:
    // A project of n fixtures with the channels "strobe" and "iris"; the
    // first is current.
    void makeProject(int fixtures);
    // Gives the current channel a type and points, the same in every
    // fixture's copy.
    void setChannel(int type, const QList<GeneratorPoint> &points, bool selected = false);
    // The form's current channel; makeProject checks that it is set, so this dereference assumes a
    // project has been made.
    GeneratorChannel &channel() { return *m_form->currentChannel(); }
    // Fixture `fixture`'s own list of points for the current channel, found through the channel's
    // index; tests edit it to make a copy differ from the channel.
    QList<GeneratorPoint> &copy(int fixture)
    {
        return m_form->project()->fixtures[fixture].channels[channel().index].points;
    }
    // Paints the graph into a picture; by default after `draw`, as the
    // screen calls it after every change.
    QImage renderGraph(bool redraw = true);
    // The scale is painted without a redraw step; the picture is black-filled like the graph's.
    QImage renderScale();
    // Graph item coordinates to window coordinates for QTest mouse events.
    QPoint graphPos(int x, int y) const { return QPoint(x, y + kGraphTop); }
    // Scale item x to a window point on the scale's middle row.
    QPoint scalePos(int x) const { return QPoint(x, kScaleHeight / 2); }

    // Given to the store; init clears it before use.
    std::unique_ptr<ChannelPatch> m_patch;
    // Lent to the store by address, so it must outlive m_store; as a member it lives as long as
    // the test object.
    QReadWriteLock m_lock;
    // Holds the store's files; init passes its path with a trailing slash, and each init replaces
    // it with a new directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Built on the patch, the lock and the directory; the generator and form are built on it in
    // turn.
    std::unique_ptr<Fixtures> m_store;
    std::unique_ptr<Generator> m_generator;
    std::unique_ptr<GeneratorForm> m_form;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the window's content item as its Qt child, so resetting m_window deletes it; the
    // raw pointer is not valid after cleanup.
    GeneratorScale *m_scale = nullptr;
    // Same ownership as m_scale: a child of the window's content item.
    GeneratorGraph *m_graph = nullptr;
};

// Software rendering is chosen before the first window is built, since the graphics API has to be
// set before any QQuickWindow is created.
void TestGeneratorItems::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// Runs before every test, so a test that calls cleanup() and init() itself, as graphFanPoint does,
// gets the same fresh state again.
void TestGeneratorItems::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_patch = std::make_unique<ChannelPatch>();
    // The patch starts empty so no channel assignment carries over between tests.
    m_patch->clear();
    m_store = std::make_unique<Fixtures>(m_patch.get(), &m_lock, m_dir->path() + "/");
    m_generator = std::make_unique<Generator>(nullptr, m_store.get());
    m_form = std::make_unique<GeneratorForm>(nullptr, m_generator.get());

    m_window = std::make_unique<QQuickWindow>();
    // Leaves 20 pixels beyond the items on both axes, so positions at kWidth and a little past the
    // graph's edges still land in the window.
    m_window->resize(kWidth + 20, kGraphTop + kGraphHeight + 20);
    m_scale = new GeneratorScale(m_window->contentItem());
    m_scale->setSize(QSizeF(kWidth, kScaleHeight));
    m_graph = new GeneratorGraph(m_window->contentItem());
    // The graph sits below the scale; its top at 50 is under the scale's 40 pixels, so the two
    // items never overlap.
    m_graph->setPosition(QPointF(0, kGraphTop));
    m_graph->setSize(QSizeF(kWidth, kGraphHeight));
    // The form gives a text handle; passing that same text to both items is what binds them to the
    // form (see binding).
    const QString text = m_form->getGeneratorFormObject();
    m_scale->setGeneratorFormObject(text);
    m_graph->setGeneratorFormObject(text);
    m_window->show();
    // Mouse events reach the items only once the window is exposed, so the test fails here rather
    // than later on missing events.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The items are bound to the form, so the window and its items go first and the form, generator
// and store after, in that order of dependency.
void TestGeneratorItems::cleanup()
{
    m_window.reset();
    m_form.reset();
    m_generator.reset();
    m_store.reset();
}

// Fixture i gets id F<i+1>, address 1 + 2i and start 2i, because each fixture uses two channels of
// the shared mode.
void TestGeneratorItems::makeProject(int fixtures)
{
    QStringList ids;
    // One cached mode is shared by every fixture, so all of them have the same two channels and
    // the same channel indexes.
    FixtureMode *mode = m_store->cacheMode(makeMode("strobe,iris"));
    for (int i = 0; i < fixtures; ++i) {
        Fixture fixture;
        fixture.id = QString("F%1").arg(i + 1);
        fixture.name = fixture.id;
        fixture.universe = 1;
        fixture.address = qint16(1 + 2 * i);
        fixture.start = qint16(2 * i);
        fixture.mode = mode;
        m_store->addFixture(fixture);
        ids << fixture.id;
    }
    // The form builds the project from these ids, creating each fixture's copy of the channels.
    m_form->createSelectedFixtures(ids);
    // With a duration of 65535, one value unit is one time unit, so the scale's values and point
    // times can be compared directly.
    m_form->setProjectDuration(65535);
    // Channel 0 is the first channel of the mode, "strobe"; the tests treat it as the current
    // channel.
    m_form->setCurrentChannel(0);
    QVERIFY(m_form->currentChannel());
    QCOMPARE(m_form->project()->fixtures.size(), fixtures);
}

// Writes the same list to the channel and to every fixture's copy, so the copies start equal to
// the channel; the tests then edit single copies to set them apart.
void TestGeneratorItems::setChannel(int type, const QList<GeneratorPoint> &points, bool selected)
{
    GeneratorChannel &c = channel();
    c.Type = type;
    c.points = points;
    c.Selected = selected;
    // The copies are found by the channel's index, so this relies on every fixture having the same
    // channels, which makeProject gives.
    for (GeneratorFixture &f : m_form->project()->fixtures)
        f.channels[c.index].points = points;
}

// `redraw` false paints the picture already built, which paintRendersOnlyOnDemand uses to count
// renders.
QImage TestGeneratorItems::renderGraph(bool redraw)
{
    if (redraw)
        m_graph->draw();
    QImage image(kWidth, kGraphHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The graph paints itself through the painter; each test reads back the resulting pixels.
    m_graph->paint(&painter);
    return image;
}

// The scale keeps no cached picture that a test needs to refresh, so it is painted directly.
QImage TestGeneratorItems::renderScale()
{
    QImage image(kWidth, kScaleHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    m_scale->paint(&painter);
    return image;
}

// ---- Binding and small items ----

void TestGeneratorItems::binding_data()
{
    // Kinds 0 to 4 match the switch in binding.
    QTest::addColumn<int>("kind");
    QTest::newRow("the handler") << 0;
    QTest::newRow("garbage") << 1;
    QTest::newRow("another object's address") << 2;
    QTest::newRow("a handler that is gone") << 3;
    QTest::newRow("empty") << 4;
}

// For each kind, builds fresh unbound items, hands them the text, and compares the form they
// resolve.
void TestGeneratorItems::binding()
{
    QFETCH(int, kind);
    // A live QObject that is not a form, so its address text in case 2 points at something real.
    QObject other;
    QString text;
    switch (kind) {
    case 0:
        text = m_form->getGeneratorFormObject();
        break;
    case 1:
        text = "12ab";
        break;
    case 2:
        // A decimal address of a real object that is not a GeneratorForm; the items must not bind
        // to it.
        text = QString::number(reinterpret_cast<quintptr>(&other));
        break;
    case 3: {
        // This form is destroyed when the block ends, so its text then names a handler that no
        // longer exists.
        auto gone = std::make_unique<GeneratorForm>(nullptr, m_generator.get());
        text = gone->getGeneratorFormObject();
        break;
    }
    // Kind 4 leaves the text empty.
    default:
        break;
    }
    GeneratorScale scale;
    GeneratorGraph graph;
    scale.setGeneratorFormObject(text);
    graph.setGeneratorFormObject(text);
    // Every kind keeps the text it was given as the property, even when it does not bind.
    QCOMPARE(scale.property("generatorFormObject").toString(), text);
    QCOMPARE(graph.property("generatorFormObject").toString(), text);
    // Only the live form's own text binds; every other kind must leave form() null.
    GeneratorForm *expected = kind == 0 ? m_form.get() : nullptr;
    QCOMPARE(scale.form(), expected);
    QCOMPARE(graph.form(), expected);

    // Unbound items do nothing and draw nothing.
    if (!expected) {
        // With a null form, addPoint, draw and paint must all do nothing: the blue fill must
        // survive at the centre.
        graph.setSize(QSizeF(100, 100));
        graph.addPoint(50, 50);
        graph.draw();
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QPainter painter(&image);
        graph.paint(&painter);
        scale.paint(&painter);
        // Any drawing by either unbound item would have changed this pixel.
        QCOMPARE(image.pixel(50, 50), QColor(Qt::blue).rgb());
    }
}

// A 20-pixel item has no span to divide by: gestures and value invokables
// leave everything as it was, and painting still draws.
void TestGeneratorItems::tinyItemsIgnoreGestures()
{
    // Three points, so a drag of point 1 and a link of point 1 would both be possible on a
    // normal-sized item.
    makeProject(2);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 100, 100, 1), point(30000, 40000, 40000, 1), point(50000, 60000, 10000, 1)});
    // Copied before any gesture, so the comparisons at the end catch any change.
    const QList<GeneratorPoint> before = channel().points;
    m_scale->setSize(QSizeF(20, 20));
    m_graph->setSize(QSizeF(20, 20));
    QSignalSpy moved(m_scale, &GeneratorScale::timeMoved);
    // Presses every three pixels across both items and drags to the mirrored x, covering point,
    // empty and edge positions.
    for (int x = 0; x < 20; x += 3) {
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(x, 10));
        QTest::mouseMove(m_window.get(), QPoint(19 - x, 12));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(19 - x, 12));
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(x, x));
        QTest::mouseMove(m_window.get(), graphPos(19 - x, 3));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(19 - x, 3));
    }
    // The value invokables run on the tiny item too; addPoint must insert nothing.
    m_graph->addPoint(10, 10);
    // Switches to move-and-size mode, then tries a box drag, which must also change nothing.
    m_graph->moveSizeCurve(true);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(10, 10));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(2, 2));
    m_scale->linkChannelPoint(1, 1, 0);
    // Times, count and point 1's x all unchanged, and no play-time signal.
    QCOMPARE(times(channel().points), times(before));
    QCOMPARE(channel().points.size(), before.size());
    QCOMPARE(channel().points[1].x, before[1].x);
    QCOMPARE(moved.count(), 0);
    // Painting must still complete on the tiny item; its pixels are not checked.
    QImage image(20, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    m_graph->paint(&painter);
    m_scale->paint(&painter);
}

// The screen answers the items' signals with instantPlay, which takes the
// handler's mutex: every signal must come after the items released it.
void TestGeneratorItems::signalsAnsweredByInstantPlay()
{
    makeProject(2);
    // Selected so the channel is switched on.
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 10000, 10000, 1), point(30000, 40000, 40000, 1), point(50000, 60000, 10000, 1)},
        true);
    int answers = 0;
    // Calls instantPlay from inside each slot; if an item emitted while still holding the
    // handler's mutex, this call could not return and the test would hang.
    const auto answer = [this, &answers] {
        m_form->instantPlay();
        ++answers;
    };
    connect(m_scale, &GeneratorScale::timeMoved, this, answer);
    connect(m_scale, &GeneratorScale::pointMoved, this, answer);
    connect(m_scale, &GeneratorScale::pointClicked, this, answer);
    connect(m_scale, &GeneratorScale::pointToolTip, this, answer);
    connect(m_graph, &GeneratorGraph::pointMoved, this, answer);
    connect(m_graph, &GeneratorGraph::pointReleased, this, answer);
    connect(m_graph, &GeneratorGraph::pointClicked, this, answer);
    connect(m_graph, &GeneratorGraph::click, this, answer);
    connect(m_graph, &GeneratorGraph::pointToolTip, this, answer);

    // Point 1 sits at X(30000) on the scale, so this press grabs it and the move drags it 20
    // pixels.
    const int p1 = X(30000);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(p1));
    QTest::mouseMove(m_window.get(), scalePos(p1 + 20));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(p1 + 20));
    // A right click on point 1's new time reports pointClicked.
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, scalePos(X(channel().points[1].time)));
    // Pixel 200 has no point here, so this drag moves the play time and emits timeMoved.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(200));
    QTest::mouseMove(m_window.get(), scalePos(250));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(250));
    // Point 1 in the graph is at x 40000, y 40000; dragging it and right-clicking cover the
    // graph's point signals.
    const QPoint g(X(40000), Y(40000));
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(g.x(), g.y()));
    QTest::mouseMove(m_window.get(), graphPos(g.x() + 30, g.y()));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(g.x() + 30, g.y()));
    // A right click on empty graph space emits click.
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, graphPos(200, 400));
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, graphPos(g.x() + 30, g.y()));
    // A lower bound, since some gestures emit more than one signal.
    QVERIFY(answers >= 8);
}

// ---- Time scale ----

void TestGeneratorItems::scaleMarkers()
{
    // Uses one fixture and checks only scale pixels and scale presses.
    makeProject(1);
    const int middle = kScaleHeight / 2;
    // The colour of the non-draggable markers in the scale's painting.
    const QRgb grey = qRgb(0x55, 0x55, 0x55);

    // No points: the axis alone.
    setChannel(GeneratorChannel::TypePanTilt, {});
    QImage image = renderScale();
    // The axis line is drawn across the middle even with no points.
    QVERIFY(qGreen(image.pixel(200, middle)) > 0x30);
    // Without points there is no end marker above the axis at the end position.
    QCOMPARE(image.pixel(X(65535), middle - 6), qRgb(0, 0, 0));

    // One point: the end marker and the point at 0, neither draggable.
    setChannel(GeneratorChannel::TypePanTilt, {point(0, 100, 100)});
    image = renderScale();
    // With one point, markers appear at both the end and time 0, six pixels right and above their
    // positions.
    QCOMPARE(image.pixel(X(65535) + 6, middle - 6), grey);
    QCOMPARE(image.pixel(X(0) + 6, middle - 6), grey);
    // Neither marker can be selected by a press.
    for (const int x : {X(0), X(65535)}) {
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(x));
        QCOMPARE(m_scale->selectedPoint(), qint16(-1));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(x));
    }
    // The press on the first point must leave its time at 0.
    QCOMPARE(channel().points[0].time, 0);
}

void TestGeneratorItems::scaleTimeDragConstraints_data()
{
    // Index of the point dragged.
    QTest::addColumn<int>("point");
    // Target x in scale pixels.
    QTest::addColumn<int>("toX");
    // Time the point must end at.
    QTest::addColumn<qint32>("expected");
    // Points at 0, 20000, 40000, 60000.
    QTest::newRow("into the right neighbour") << 1 << X(40000) + 3 << 40000 - kGap;
    // The drag stops one gap after the left neighbour at 20000.
    QTest::newRow("into the left neighbour") << 2 << X(20000) - 3 << 20000 + kGap;
    // The last point cannot reach the end: it stops one gap before 65535.
    QTest::newRow("last past the end") << 3 << kWidth << 65535 - kGap;
    // No neighbour in the way: 200 pixels of 400 gives 32767 after truncation.
    QTest::newRow("free") << 1 << 215 << qint32((215 - 15) * 65535.0 / 400);
}

void TestGeneratorItems::scaleTimeDragConstraints()
{
    // The test also reads point as a name for `::point`, so the helper is called through its
    // global scope in this function.
    QFETCH(int, point);
    QFETCH(int, toX);
    QFETCH(qint32, expected);
    // Three fixtures, so the drag has to reach several copies.
    makeProject(3);
    setChannel(GeneratorChannel::TypePanTilt,
        {::point(0, 0, 0, 1), ::point(20000, 10, 10, 1), ::point(40000, 20, 20, 1),
            ::point(60000, 30, 30, 1)});
    // A copy edited apart follows the drag all the same.
    copy(1)[point].x = 12345;
    // A different time here checks that the drag rewrites every copy's time from the channel's new
    // time.
    copy(1)[point].time = 1000;

    QSignalSpy moved(m_scale, &GeneratorScale::pointMoved);
    // The press is on the channel point's scale position, not the copy's.
    const int from = X(channel().points[point].time);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(from));
    QCOMPARE(m_scale->selectedPoint(), qint16(point));
    // Two moves, so the test expects two pointMoved signals.
    QTest::mouseMove(m_window.get(), scalePos((from + toX) / 2));
    QTest::mouseMove(m_window.get(), scalePos(toX));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(toX));
    // All copies end at the same time as the channel, while a copy's own x is kept.
    QCOMPARE(channel().points[point].time, expected);
    for (int f = 0; f < 3; ++f)
        QCOMPARE(copy(f)[point].time, expected);
    QCOMPARE(copy(1)[point].x, 12345);
    QCOMPARE(moved.count(), 2);
    // The signal carries the dragged point's index as a short.
    QCOMPARE(moved.last().at(0).value<short>(), short(point));
    // Release clears the selection.
    QCOMPARE(m_scale->selectedPoint(), qint16(-1));
}

// On a single channel the last point is not a marker, and x follows time.
void TestGeneratorItems::scaleSingleChannelKeepsXEqualToTime()
{
    // Two fixtures, so copy(1) shows whether the x follows into the copies too.
    makeProject(2);
    // A single channel's x equals its time at the first, middle and last point.
    setChannel(GeneratorChannel::TypeSingle,
        {point(0, 0, 100), point(30000, 30000, 200), point(65535, 65535, 100)});
    // The last point at 65535 cannot be grabbed on a single channel.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(X(65535)));
    QCOMPARE(m_scale->selectedPoint(), qint16(-1));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(X(65535)));

    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(X(30000)));
    QTest::mouseMove(m_window.get(), scalePos(300));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(300));
    // (300 - 15) pixels of 400 is int(46693.6) = 46693.
    const qint32 expected = qint32((300 - 15) * 65535.0 / 400);
    QCOMPARE(channel().points[1].time, expected);
    QCOMPARE(channel().points[1].x, expected);
    QCOMPARE(copy(1)[1].x, expected);
    // The last point keeps its time at the end.
    QCOMPARE(channel().points[2].time, 65535);
}

void TestGeneratorItems::scaleMenuGestures()
{
    // One fixture, three points at 0, 20000 and 40000.
    makeProject(1);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 0, 0, 1), point(20000, 10, 10, 1), point(40000, 20, 20, 1)});
    QSignalSpy clicked(m_scale, &GeneratorScale::pointClicked);
    // The item's only QTimer child is the press-and-hold timer.
    QTimer *hold = m_scale->findChild<QTimer *>();
    QVERIFY(hold);

    // A right click reports at once.
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, scalePos(X(40000) + 3));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<short>(), short(2));
    QCOMPARE(m_scale->selectedPoint(), qint16(2));
    // Pixel 300 is past every point, so no pointClicked is emitted.
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, scalePos(300));
    QCOMPARE(clicked.count(), 1);

    // A still hold reports once.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(X(20000)));
    QVERIFY(hold->isActive());
    // The hold timer is started on press with 750 ms.
    QCOMPARE(hold->interval(), 750);
    QTest::mouseMove(m_window.get(), scalePos(X(20000) + 3));
    // Calling the hold handler directly avoids waiting the 750 ms; a 3-pixel move still counts as
    // still.
    m_scale->mousePressAndHoldEvent();
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(X(20000) + 3));
    // Release stops the timer.
    QVERIFY(!hold->isActive());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.last().at(0).value<short>(), short(1));

    // A press that moved beyond five pixels first never does.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(X(20000)));
    // Six pixels is past the five-pixel limit, so the hold does nothing.
    QTest::mouseMove(m_window.get(), scalePos(X(20000) + 6));
    m_scale->mousePressAndHoldEvent();
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(X(20000) + 6));
    QCOMPARE(clicked.count(), 2);
}

void TestGeneratorItems::scalePlayPositionDrag()
{
    // One point at 0 only, so a press at 200 lies on no point.
    makeProject(1);
    setChannel(GeneratorChannel::TypePanTilt, {point(0, 0, 0, 1)});
    // A 10000 duration, so one scale unit is 10000/65535 of time.
    m_form->setProjectDuration(10000);
    m_form->project()->time = 3000;
    QSignalSpy moved(m_scale, &GeneratorScale::timeMoved);

    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(200));
    QTest::mouseMove(m_window.get(), scalePos(300));
    // 100 pixels of 400 are a quarter of the duration.
    const qint64 dv = qint64(100 * 65535.0 / 400);
    // 16383 × 10000 / 65535 is 2499 in integer division; with the added one the test expects 5500.
    QCOMPARE(m_form->project()->time, 3000 + dv * 10000 / 65535 + 1);
    QTest::mouseMove(m_window.get(), scalePos(10));
    // A move to pixel 10, left of the 15-pixel margin, clamps the time at 0.
    QCOMPARE(m_form->project()->time, qint64(0));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(10));
    // One timeMoved per move.
    QCOMPARE(moved.count(), 2);

    // Only the right button held: nothing.
    m_form->project()->time = 3000;
    // A right-button drag must leave the play time alone.
    QTest::mousePress(m_window.get(), Qt::RightButton, {}, scalePos(200));
    QTest::mouseMove(m_window.get(), scalePos(300));
    QTest::mouseRelease(m_window.get(), Qt::RightButton, {}, scalePos(300));
    QCOMPARE(m_form->project()->time, qint64(3000));
}

void TestGeneratorItems::scaleLinks()
{
    // Two fixtures, so the copies can be checked after the link.
    makeProject(2);
    // A reference into the project's channel list; the project must stay put for it to stay valid.
    GeneratorChannel &iris = m_form->project()->channels[1];
    iris.Type = GeneratorChannel::TypePanTilt;
    iris.points = {point(0, 0, 0, 1), point(25000, 0, 0, 1), point(50000, 0, 0, 1)};
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 0, 0, 1), point(10000, 0, 0, 1), point(40000, 0, 0, 1)});

    // Two points without ids get a new one; the current point takes the
    // other's time, in the fixtures' copies too.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // Links channel 0's point 1 to channel 1's point 1.
    m_scale->linkChannelPoint(1, 1, 1);
    const QString id = channel().points[1].linkedId;
    QVERIFY(id.toLongLong() >= before);
    QCOMPARE(iris.points[1].linkedId, id);
    QCOMPARE(channel().points[1].time, 25000);
    // The fixture copy follows the new time.
    QCOMPARE(copy(1)[1].time, 25000);
    // The link id is set on the channels, not on the fixtures' copies.
    QVERIFY(copy(1)[1].linkedId.isEmpty());

    // An existing id is reused: the other point's, unless the current point
    // has one.
    iris.points[2].linkedId = "other";
    m_scale->linkChannelPoint(2, 1, 2);
    QCOMPARE(channel().points[2].linkedId, QString("other"));
    channel().points[2].linkedId = "mine";
    // When both points have ids, the current point's id is the one both keep.
    m_scale->linkChannelPoint(2, 1, 2);
    QCOMPARE(iris.points[2].linkedId, QString("mine"));

    // Out of range: nothing.
    m_scale->linkChannelPoint(7, 1, 1);
    m_scale->linkChannelPoint(1, 9, 1);
    m_scale->linkChannelPoint(1, 1, 9);
    m_scale->unlinkChannelPoint(-1);
}

void TestGeneratorItems::scaleLinkedDragAndUnlink()
{
    // One fixture, so fixtures[0] is the only copy checked.
    makeProject(1);
    GeneratorChannel &iris = m_form->project()->channels[1];
    iris.Type = GeneratorChannel::TypePanTilt;
    // In the iris channel the linked point cannot follow beyond its right
    // neighbour.
    iris.points = {point(0, 0, 0, 1), point(20000, 0, 0, 1), point(30000, 0, 0, 1)};
    iris.points[1].linkedId = "L";
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 0, 0, 1), point(20000, 0, 0, 1), point(60000, 0, 0, 1)});
    // Both point 1s share "L".
    channel().points[1].linkedId = "L";

    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, scalePos(X(20000)));
    // 45000 would place the iris point past its neighbour.
    QTest::mouseMove(m_window.get(), scalePos(X(45000)));
    // Not yet: links follow at the release.
    QCOMPARE(iris.points[1].time, 20000);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, scalePos(X(45000)));
    const qint32 dragged = channel().points[1].time;
    // The dragged point itself reaches past 40000.
    QVERIFY(dragged > 40000);
    // The iris point stops one gap before its right neighbour at 30000.
    QCOMPARE(iris.points[1].time, 30000 - kGap);
    // The iris copy of fixture 0 follows as well.
    QCOMPARE(m_form->project()->fixtures[0].channels[1].points[1].time, 30000 - kGap);

    // Unlinking one of three leaves the others; one of two clears both.
    iris.points[2].linkedId = "L";
    m_scale->unlinkChannelPoint(1);
    QVERIFY(channel().points[1].linkedId.isEmpty());
    QCOMPARE(iris.points[1].linkedId, QString("L"));
    QCOMPARE(iris.points[2].linkedId, QString("L"));
    // A second link "M" with only two points: removing one clears both.
    channel().points[2].linkedId = "M";
    iris.points[0].linkedId = "M";
    m_scale->unlinkChannelPoint(2);
    QVERIFY(channel().points[2].linkedId.isEmpty());
    QVERIFY(iris.points[0].linkedId.isEmpty());
}

void TestGeneratorItems::scaleToolTip()
{
    makeProject(1);
    // Twice 65535, so 65535 scale units last 131.07 seconds.
    m_form->setProjectDuration(131070);
    // 37700 of 65535 of 131.07 s is 75.4 s: minutes are not shown.
    setChannel(GeneratorChannel::TypePanTilt, {point(0, 0, 0, 1), point(37700, 0, 0, 1)});
    QSignalSpy tips(m_scale, &GeneratorScale::pointToolTip);
    // Two pixels off the point still counts as hovering it.
    QTest::mouseMove(m_window.get(), scalePos(X(37700) + 2));
    // QTRY waits for the signal to arrive through the event loop.
    QTRY_VERIFY(!tips.isEmpty());
    // The tip carries the point's pixel x, not the mouse x.
    QCOMPARE(tips.last().at(0).value<short>(), short(X(37700)));
    // The text has no minutes part, so 75.4 seconds shows as "15.4".
    QCOMPARE(tips.last().at(1).toString(), QString("15.4"));
    QTest::mouseMove(m_window.get(), scalePos(300));
    // Off the points, the text goes empty and the x goes to 0.
    QTRY_COMPARE(tips.last().at(1).toString(), QString());
    QCOMPARE(tips.last().at(0).value<short>(), short(0));
}

// ---- Curve editor ----

void TestGeneratorItems::graphSingleChannelDrag()
{
    // Two fixtures, so copy(1) shows whether the level reaches the copies.
    makeProject(2);
    setChannel(GeneratorChannel::TypeSingle,
        {point(0, 0, 10000), point(30000, 30000, 20000), point(65535, 65535, 10000)});
    QSignalSpy moved(m_graph, &GeneratorGraph::pointMoved);
    QSignalSpy released(m_graph, &GeneratorGraph::pointReleased);

    // Sideways and up: only the level follows.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(X(30000), Y(20000)));
    // Sixty pixels right and up to level 50000.
    QTest::mouseMove(m_window.get(), graphPos(X(30000) + 60, Y(50000)));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(X(30000) + 60, Y(50000)));
    // x and time stay at 30000 despite the sideways move.
    QCOMPARE(channel().points[1].x, 30000);
    QCOMPARE(channel().points[1].time, 30000);
    // Within the pixel that W and Y differ by.
    QVERIFY(qAbs(channel().points[1].y - 50000) < 400);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(released.count(), 1);
    // Released reports point 1.
    QCOMPARE(released.at(0).at(0).value<short>(), short(1));

    // The first and last points carry one level.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(X(65535), Y(10000)));
    QTest::mouseMove(m_window.get(), graphPos(X(65535) - 40, Y(30000)));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(X(65535) - 40, Y(30000)));
    const qint32 level = channel().points[2].y;
    // Only the level changes, within about a pixel.
    QVERIFY(qAbs(level - 30000) < 400);
    // The last point's x stays at 65535.
    QCOMPARE(channel().points[2].x, 65535);
    // The first point takes the same level, in the copies too.
    QCOMPARE(channel().points[0].y, level);
    QCOMPARE(channel().points[0].x, 0);
    QCOMPARE(copy(1)[0].y, level);
}

void TestGeneratorItems::graphDeleteRules_data()
{
    // The row names give the type for each int: 0 single, 1 levels, 2 pan-tilt, 3 colours, 4 cmy.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<qint32>>("expected");
    // Every point left in place.
    const QList<qint32> all {0, 20000, 40000, 65535};
    // A single channel keeps its first and last points.
    QTest::newRow("single, first") << 0 << 0 << all;
    QTest::newRow("single, last") << 0 << 3 << all;
    QTest::newRow("single, middle") << 0 << 1 << QList<qint32> {0, 40000, 65535};
    // Channels with levels can lose their first or last point.
    QTest::newRow("levels, first") << 1 << 0 << QList<qint32> {0, 40000, 65535};
    QTest::newRow("levels, last") << 1 << 3 << QList<qint32> {0, 20000, 40000};
    // Pan-tilt and colours keep their first point.
    QTest::newRow("pan-tilt, first") << 2 << 0 << all;
    QTest::newRow("colours, first") << 3 << 0 << all;
    // A cmy channel loses its second point.
    QTest::newRow("cmy, second") << 4 << 1 << QList<qint32> {0, 40000, 65535};
    // Index 4 is past the list, so nothing is removed.
    QTest::newRow("out of range") << 2 << 4 << all;
}

void TestGeneratorItems::graphDeleteRules()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(QList<qint32>, expected);
    makeProject(2);
    setChannel(type,
        {point(0, 0, 0), point(20000, 20000, 0), point(40000, 40000, 0), point(65535, 65535, 0)});
    copy(1).removeLast(); // a copy shorter than the channel is skipped
    m_graph->deletePoint(short(index));
    QCOMPARE(times(channel().points), expected);
    // Only copy(0) is checked; copy(1) was shortened above.
    QCOMPARE(times(copy(0)), expected);
}

void TestGeneratorItems::graphSnapping()
{
    // One fixture, three points.
    makeProject(1);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 10000, 10000, 1), point(20000, 40000, 40000, 1), point(40000, 60000, 10000, 1)});
    // Less than ten pixels from point 1 on both axes: it jumps onto it.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(X(60000), Y(10000)));
    // Eight and seven pixels from point 1, under ten on each axis.
    QTest::mouseMove(m_window.get(), graphPos(X(40000) + 8, Y(40000) - 7));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(X(40000) + 8, Y(40000) - 7));
    // Point 2 takes point 1's position exactly.
    QCOMPARE(channel().points[2].x, 40000);
    QCOMPARE(channel().points[2].y, 40000);
    // Twelve pixels away it does not.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(X(10000), Y(10000)));
    QTest::mouseMove(m_window.get(), graphPos(X(40000) + 12, Y(40000)));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(X(40000) + 12, Y(40000)));
    // Twelve pixels is about 1966 units, more than kGap, so the point lands past 40000 + kGap
    // without snapping.
    QVERIFY(channel().points[0].x > 40000 + kGap);
}

void TestGeneratorItems::graphCopiesFollow()
{
    // Three fixtures, copy(2) set apart.
    makeProject(3);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 10000, 10000, 1), point(20000, 40000, 40000, 1), point(40000, 60000, 10000, 1)});
    // Copy 2's point 1 is 1000 right of the channel's.
    copy(2)[1].x = 41000; // an offset of 1000 that it keeps

    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(X(40000), Y(40000)));
    // Fifty pixels right and forty down.
    QTest::mouseMove(m_window.get(), graphPos(X(40000) + 50, Y(40000) + 40));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(X(40000) + 50, Y(40000) + 40));
    const qint32 dx = channel().points[1].x - 40000;
    const qint32 dy = channel().points[1].y - 40000;
    // Fifty pixels is about 8192 units; forty pixels down lowers y by about 6553.
    QVERIFY(dx > 7000 && dy < -5000);
    // Each copy moves by the same delta.
    QCOMPARE(copy(0)[1].x, 40000 + dx);
    QCOMPARE(copy(1)[1].y, 40000 + dy);
    // Copy 2 keeps its 1000 offset.
    QCOMPARE(copy(2)[1].x, 41000 + dx);

    // Editing fixture 1's copy sets the same position on selected fixtures
    // only.
    const GeneratorPoint channelPoint = channel().points[1];
    const GeneratorPoint third = copy(2)[1];
    // Fixture 0 selected, fixture 1 current, fixture 2 not selected.
    m_form->selectFixture(0, true);
    m_form->setCurrentFixture(1);
    // The press is at copy 1's point, since fixture 1 is current.
    const QPoint from(X(copy(1)[1].x), Y(copy(1)[1].y));
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(from.x(), from.y()));
    QTest::mouseMove(m_window.get(), graphPos(100, 300));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(100, 300));
    // (100 - 15) pixels of 400 is int(13926.9) = 13926.
    QCOMPARE(copy(1)[1].x, qint32((100 - 15) * 65535.0 / 400));
    // The selected fixture takes the same position, not a delta.
    QCOMPARE(copy(0)[1].x, copy(1)[1].x);
    QCOMPARE(copy(0)[1].y, copy(1)[1].y);
    // The unselected fixture and the channel are left as they were.
    QCOMPARE(copy(2)[1].x, third.x);
    QCOMPARE(channel().points[1].x, channelPoint.x);
}

void TestGeneratorItems::graphAddPoint()
{
    // Two fixtures, so copy(1) can show the new point.
    makeProject(2);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 5000, 5000, 1), point(20000, 5000, 60000, 1), point(50000, 60000, 60000, 1)});
    // Nearest to the segment from point 1 to point 2 (the top line).
    m_graph->addPoint(short(X(30000)), short(Y(60000) + 2));
    QCOMPARE(channel().points.size(), 4);
    // Halfway between 20000 and 50000.
    QCOMPARE(channel().points[2].time, 35000);
    // The value defaults to 65535 without a level.
    QCOMPARE(channel().points[2].value, 65535);
    // It takes point 2's transition.
    QCOMPARE(channel().points[2].transition, 1);
    QCOMPARE(copy(1).size(), 4);
    // The copies get the point too.
    QCOMPARE(copy(1)[2].time, 35000);

    // With a level index, the middle of that level's range.
    channel().Type = GeneratorChannel::TypeSingleLevels;
    channel().levels = {level(0, 99), level(100, 149)};
    // Passing level index 1 picks the level 100 to 149.
    m_graph->addPoint(short(X(30000)), short(Y(60000) + 2), 1);
    QCOMPARE(channel().points.size(), 5);
    // The test expects 124, between 100 and 149, times 256.
    QCOMPARE(channel().points[3].value, 124 * 256); // after the point just added
    // After the last point, halfway to the end; an empty channel starts at 0.
    channel().Type = GeneratorChannel::TypePanTilt;
    // Resets to two points, the last at 30000.
    setChannel(
        GeneratorChannel::TypePanTilt, {point(0, 5000, 5000, 1), point(30000, 60000, 5000, 2)});
    m_graph->addPoint(short(X(60000)), short(Y(5000)));
    QCOMPARE(channel().points.size(), 3);
    // (30000 + 65535) / 2 is 47767.
    QCOMPARE(channel().points[2].time, (30000 + 65535) / 2);
    // The new point takes the last point's transition.
    QCOMPARE(channel().points[2].transition, 2);
    // An empty RGB channel gets its first point at time 0.
    setChannel(GeneratorChannel::TypeRgb, {});
    m_graph->addPoint(100, 100);
    QCOMPARE(channel().points.size(), 1);
    QCOMPARE(channel().points[0].time, 0);
    QCOMPARE(channel().points[0].value, 65535);
}

void TestGeneratorItems::graphAddPointSingleChannel()
{
    // One fixture, single channel.
    makeProject(1);
    setChannel(GeneratorChannel::TypeSingle,
        {point(0, 0, 0, 1), point(30000, 30000, 0, 2), point(65535, 65535, 0, 1)});
    // Between points: before the first point to its right, with its
    // transition.
    m_graph->addPoint(short(X(10000)), short(Y(20000)));
    QCOMPARE(channel().points.size(), 4);
    // The pixel back to units: int((X(10000) - 15) × 65535 / 400).
    const qint32 x = qint32((X(10000) - 15) * 65535.0 / 400);
    QCOMPARE(channel().points[1].x, x);
    QCOMPARE(channel().points[1].time, x);
    // Inserted before point 1 at 30000, so it takes that point's transition, 2.
    QCOMPARE(channel().points[1].transition, 2);
    // A single channel's point value stays 0 here.
    QCOMPARE(channel().points[1].value, 0);
    // Beyond the end: one gap before the last point.
    m_graph->addPoint(short(kWidth - 2), short(Y(20000)));
    QCOMPARE(channel().points.size(), 5);
    // The new point goes one gap before the last point.
    QCOMPARE(channel().points[3].x, 65535 - kGap);
    QCOMPARE(channel().points[4].x, 65535);
    // No room left there: nothing.
    m_graph->addPoint(short(kWidth - 2), short(Y(20000)));
    QCOMPARE(channel().points.size(), 5);
}

void TestGeneratorItems::graphTransitions()
{
    // Two fixtures; copy(1) keeps its own transition on point 2.
    makeProject(2);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 10000, 10000, 0), point(20000, 40000, 40000, 1), point(40000, 60000, 10000, 2)});
    copy(1)[2].transition = 0; // set apart: keeps its own
    // The test shows that point 0's transition is stored on the last point, point 2.
    m_graph->setPointTransition(0, 1);
    QCOMPARE(channel().points[2].transition, 1);
    QCOMPARE(copy(0)[2].transition, 1);
    // The copy set apart keeps its own.
    QCOMPARE(copy(1)[2].transition, 0);
    QCOMPARE(channel().points[0].transition, 0);
    // Point 2's transition is stored on point 1.
    m_graph->setPointTransition(2, 2);
    QCOMPARE(channel().points[1].transition, 2);

    QSignalSpy clicked(m_graph, &GeneratorGraph::pointClicked);
    // Point 0 is at x 10000, y 10000.
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, graphPos(X(10000), Y(10000)));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<short>(), short(0));
    QCOMPARE(clicked.at(0).at(1).value<short>(), short(1)); // the last point's
    QCOMPARE(clicked.at(0).at(2).toInt(), -1); // not a channel with levels
}

void TestGeneratorItems::graphPercent()
{
    // Two fixtures; copy(1) point 0 set apart.
    makeProject(2);
    setChannel(GeneratorChannel::TypeSingleLevels,
        {point(0, 10000, 10000, 0, 120 * 256), point(20000, 40000, 40000, 0, 200 * 256),
            point(40000, 60000, 10000, 0, 50 * 256)});
    // Level 100 to 149, level of one value at 200, and a fixed level 0 to 99.
    channel().levels = {level(100, 149), level(200, 200), level(0, 99, true)};
    copy(1)[0].value = 140 * 256; // set apart

    // 50 percent of level 100 to 149 gives 124 in the test.
    m_graph->setPointPercent(0, 50);
    QCOMPARE(channel().points[0].value, 124 * 256);
    // The copy matching the channel follows, the copy set apart does not.
    QCOMPARE(copy(0)[0].value, 124 * 256);
    QCOMPARE(copy(1)[0].value, 140 * 256);
    // A level of one DMX value has no percent.
    m_graph->setPointPercent(1, 50);
    QCOMPARE(channel().points[1].value, 200 * 256);
    // Reported percent: of the level, none for a fixed level.
    QSignalSpy clicked(m_graph, &GeneratorGraph::pointClicked);
    // Point 0, value now 124 × 256, in level 100 to 149: (124 - 100) / 49 is 48 percent after
    // truncation.
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, graphPos(X(10000), Y(10000)));
    // Point 2 at x 60000, y 10000, value 50 × 256, in the fixed level: no percent.
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, graphPos(X(60000), Y(10000)));
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).at(2).toInt(), 48);
    QCOMPARE(clicked.at(1).at(2).toInt(), -1);
    // Not a channel with levels: nothing.
    channel().Type = GeneratorChannel::TypePanTilt;
    m_graph->setPointPercent(0, 10);
    QCOMPARE(channel().points[0].value, 124 * 256);
}

void TestGeneratorItems::graphFanPoint()
{
    // Two fixtures: only the first and last copies, so nothing between them to spread.
    makeProject(2);
    setChannel(GeneratorChannel::TypePanTilt, {point(0, 0, 0, 1), point(20000, 1000, 500, 1)});
    copy(1)[1].x = 40000;
    // Fanning between copy 0 at x 1000 and copy 1 at x 40000.
    m_graph->fanPoint(1);
    // With only two copies, both ends stay as they were.
    QCOMPARE(copy(0)[1].x, 1000);
    QCOMPARE(copy(1)[1].x, 40000);

    // Rebuilds with five fixtures, since makeProject works on a fresh project.
    cleanup();
    init();
    makeProject(5);
    setChannel(GeneratorChannel::TypePanTilt, {point(0, 0, 0, 1), point(20000, 0, 500, 1)});
    // Copy 4 at x 40000, y 4500; copy 0 at x 0, y 500.
    copy(4)[1].x = 40000;
    copy(4)[1].y = 4500;
    // Steps of 10000 in x and 1000 in y between copy 0 and copy 4.
    m_graph->fanPoint(1);
    QCOMPARE(copy(0)[1].x, 0);
    QCOMPARE(copy(1)[1].x, 10000);
    QCOMPARE(copy(2)[1].x, 20000);
    QCOMPARE(copy(3)[1].x, 30000);
    // Copy 3 is three steps from copy 0: 500 + 3000.
    QCOMPARE(copy(3)[1].y, 3500);
    QCOMPARE(copy(4)[1].x, 40000);
    // The channel's own point is not fanned.
    QCOMPARE(channel().points[1].x, 0);
}

void TestGeneratorItems::graphReverse()
{
    // Two fixtures; copy(1) shows whether a reversal with no current fixture reaches the copies.
    makeProject(2);
    // Each point's x, y, transition and value differ so their new places can be read back.
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 1, 2, 0, 3), point(20000, 4, 5, 1, 6), point(40000, 7, 8, 2, 9)});
    // The name stays with the time, not with the position.
    channel().points[0].name = "first";
    m_graph->reversePointsOrder();
    const QList<GeneratorPoint> &p = channel().points;
    // Times keep their order.
    QCOMPARE(times(p), (QList<qint32> {0, 20000, 40000}));
    QCOMPARE(p[0].x, 7);
    QCOMPARE(p[0].y, 8);
    QCOMPARE(p[0].value, 9);
    // Transitions move with the positions.
    QCOMPARE(p[0].transition, 2);
    QCOMPARE(p[0].name, QString("first"));
    QCOMPARE(p[1].x, 4);
    QCOMPARE(p[2].x, 1);
    QCOMPARE(p[2].transition, 0);
    QCOMPARE(copy(1)[0].x, 7);

    // With a fixture current, only its copy.
    m_form->setCurrentFixture(0);
    m_graph->reversePointsOrder();
    // Fixture 0's copy goes back to its first order.
    QCOMPARE(copy(0)[0].x, 1);
    QCOMPARE(copy(1)[0].x, 7);

    // A single channel's times are its x: levels reverse, x stays.
    m_form->setCurrentFixture(-1);
    setChannel(GeneratorChannel::TypeSingle,
        {point(0, 0, 100), point(30000, 30000, 200), point(65535, 65535, 100)});
    // Last level 300, so the reversed first level can be told apart.
    channel().points[2].y = 300;
    // On a single channel x stays and the levels reverse.
    m_graph->reversePointsOrder();
    QCOMPARE(channel().points[0].x, 0);
    QCOMPARE(channel().points[0].y, 300);
    QCOMPARE(channel().points[2].x, 65535);
}

void TestGeneratorItems::graphClickGestures()
{
    // One fixture, three points.
    makeProject(1);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 10000, 10000, 1), point(20000, 40000, 40000, 1), point(40000, 60000, 10000, 1)});
    QSignalSpy clicks(m_graph, &GeneratorGraph::click);
    QSignalSpy pointClicks(m_graph, &GeneratorGraph::pointClicked);
    // The hold timer, as in the scale.
    QTimer *hold = m_graph->findChild<QTimer *>();
    QVERIFY(hold);

    // A right click on empty space reports its pixel position.
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, graphPos(200, 300));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<short>(), short(200));
    QCOMPARE(clicks.at(0).at(1).value<short>(), short(300));

    // Hold on empty space.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(120, 100));
    QVERIFY(hold->isActive());
    QTest::mouseMove(m_window.get(), graphPos(122, 103));
    // Three pixels of move is still a hold; the click reports the press position, not the moved
    // one.
    m_graph->mousePressAndHoldEvent();
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(122, 103));
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(clicks.at(1).at(0).value<short>(), short(120));
    QCOMPARE(clicks.at(1).at(1).value<short>(), short(100));

    // A point held still reports; one dragged first does not.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(X(40000), Y(40000)));
    // A still hold on a point reports pointClicked with its index.
    m_graph->mousePressAndHoldEvent();
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(X(40000), Y(40000)));
    QCOMPARE(pointClicks.count(), 1);
    QCOMPARE(pointClicks.at(0).at(0).value<short>(), short(1));
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(X(40000), Y(40000)));
    // Six pixels of move is past the limit.
    QTest::mouseMove(m_window.get(), graphPos(X(40000), Y(40000) + 6));
    m_graph->mousePressAndHoldEvent();
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(X(40000), Y(40000) + 6));
    QCOMPARE(pointClicks.count(), 1);
    // The moved hold reports neither pointClicked nor click.
    QCOMPARE(clicks.count(), 2);
}

void TestGeneratorItems::graphMoveAndSize()
{
    // Two fixtures, so copy(1) shows whether the box drag reaches the copies.
    makeProject(2);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 20000, 20000, 1), point(20000, 40000, 40000, 1), point(40000, 40000, 20000, 1)});
    // Move-and-size mode on; draw builds the box from the points.
    m_graph->moveSizeCurve(true);
    m_graph->draw(); // sets the curve box
    // The box spans the points' x from 20000 to 40000.
    QCOMPARE(channel().boxMinX, 20000);
    QCOMPARE(channel().boxMaxX, 40000);
    const int left = X(20000);
    const int right = X(40000);
    const int top = Y(40000);

    // A press outside the box grabs nothing.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(20, 20));
    QCOMPARE(m_graph->selectedPoint(), qint16(-1));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(20, 20));

    // Dragged far left and up: the box stops 15 pixels from the edges.
    const QPoint inside((left + right) / 2, (top + Y(20000)) / 2);
    QTest::mouseMove(m_window.get(), graphPos(inside.x(), inside.y()));
    // Hovering inside the box selects mode 1, a move.
    QCOMPARE(m_graph->mode(), 1);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(inside.x(), inside.y()));
    // In box mode a press inside selects index 1.
    QCOMPARE(m_graph->selectedPoint(), qint16(1));
    QTest::mouseMove(m_window.get(), graphPos(inside.x() - 300, inside.y() - 300));
    // The preview is clamped 15 pixels from the left and top.
    QCOMPARE(m_graph->previewRect().x(), 15);
    QCOMPARE(m_graph->previewRect().y() + m_graph->previewRect().height(), 15);
    QTest::mouseRelease(
        m_window.get(), Qt::LeftButton, {}, graphPos(inside.x() - 300, inside.y() - 300));
    // The preview is cleared after the release.
    QCOMPARE(m_graph->previewRect(), QRect());
    QVERIFY(channel().boxMinX < 200); // rebuilt after the release
    // The box and points were moved to the left.
    QVERIFY(channel().points[0].x < 200);
    // Its top point reaches near the top.
    QVERIFY(channel().points[1].y > 65535 - 500);
    // The copy follows the box.
    QCOMPARE(copy(1)[0].x, channel().points[0].x);

    // Sizing from the left keeps the right edge.
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 20000, 20000, 1), point(20000, 40000, 40000, 1), point(40000, 30000, 20000, 1)});
    // Rebuild the box.
    m_graph->draw();
    // Coming back in right on the edge (the release above was outside the
    // window) picks sizing as a move along the edge does.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(left + 1, inside.y()),
        m_window->mapToGlobal(graphPos(left + 1, inside.y())), QPointF(-1, -1));
    QCoreApplication::sendEvent(m_graph, &enter);
    // On the box's left edge, mode 2 is sizing.
    QCOMPARE(m_graph->mode(), 2);
    QTest::mouseMove(m_window.get(), graphPos(left + 1, inside.y()));
    QCOMPARE(m_graph->mode(), 2);
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, graphPos(left + 1, inside.y()));
    QCOMPARE(m_graph->selectedPoint(), qint16(1));
    QTest::mouseMove(m_window.get(), graphPos(left - 80, inside.y()));
    // The preview's left edge follows the drag.
    QCOMPARE(m_graph->previewRect().x(), left - 80);
    // The right edge stays where it was.
    QCOMPARE(m_graph->previewRect().right() + 1, right);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, graphPos(left - 80, inside.y()));
    // Sizing from the left keeps the right point at 40000.
    QCOMPARE(channel().points[1].x, 40000);
    // The new left edge in units: (left - 80 - 15) pixels of 400.
    const qint32 newLeft = qint32((left - 80 - 15) * 65535.0 / 400);
    QCOMPARE(channel().points[0].x, newLeft);
    // Point 2 keeps its place halfway across the box, which now runs from newLeft to 40000.
    QCOMPARE(channel().points[2].x, newLeft + (40000 - newLeft) / 2);
}

// ---- Painting ----

void TestGeneratorItems::paintFixtureSquares()
{
    // One fixture, two points.
    makeProject(1);
    setChannel(
        GeneratorChannel::TypePanTilt, {point(0, 10000, 10000, 1), point(20000, 60000, 10000, 1)});
    // The fixture's current position at x 30000, y 50000.
    m_form->project()->fixtures[0].current = point(0, 30000, 50000);
    const QPoint square(X(30000), Y(50000));
    // Not switched on: the curve, no square.
    QImage image = renderGraph();
    // The curve itself is yellow.
    QVERIFY(isColour(image.pixel(X(40000), Y(10000)), 255, 255, 0));
    // No square beside the current position while the channel is off.
    QCOMPARE(image.pixel(square.x() + 4, square.y()), qRgb(0, 0, 0));
    // Switched on, a square appears.
    channel().Selected = true;
    image = renderGraph();
    QVERIFY(isColour(image.pixel(square.x() + 4, square.y()), 255, 255, 255, 130));
    // The square's centre stays black: only its outline is drawn.
    QCOMPARE(image.pixel(square.x(), square.y()), qRgb(0, 0, 0));
}

void TestGeneratorItems::paintCopiesWithCurrentFixture()
{
    // Four fixtures: copies 0 and 1 equal to the channel, copies 2 and 3 set apart.
    makeProject(4);
    // Horizontal lines, one level per curve.
    const auto line = [](qint32 y) {
        return QList<GeneratorPoint> {point(0, 10000, y, 1), point(20000, 60000, y, 1)};
    };
    setChannel(GeneratorChannel::TypePanTilt, line(10000));
    copy(2) = line(30000); // edited apart
    copy(3) = line(40000); // edited apart, current
    // Fixture 3 current.
    m_form->setCurrentFixture(3);
    // draw before render, as after any change to the current fixture.
    m_graph->draw();
    QImage image = renderGraph();
    // Each line runs out and back, so a faint one is drawn twice at 0.3.
    const auto faint = [](int v) { return v > 40 && v < 180; };
    // Two pixels past X(35000), inside the line's span from 10000 to 60000.
    const int x = X(35000) + 2; // between two pieces of the line
    const QRgb channelLine = image.pixel(x, Y(10000));
    // The channel's line is faint yellow: red and green mid, blue near zero.
    QVERIFY(faint(qRed(channelLine)) && faint(qGreen(channelLine)) && qBlue(channelLine) < 12);
    const QRgb otherCopy = image.pixel(x, Y(30000));
    // Copy 2, not current, is a faint line with blue in it.
    QVERIFY(faint(qRed(otherCopy)) && faint(qBlue(otherCopy)));
    // The current copy is full white.
    QVERIFY(isColour(image.pixel(x, Y(40000)), 255, 255, 255, 12)); // current
    // An equal copy of another fixture is not drawn: no white over the
    // channel's line (blue stays out).

    // The current fixture's copy is drawn even when equal.
    m_form->setCurrentFixture(0);
    image = renderGraph();
    // White under the channel's faint yellow.
    QVERIFY(qBlue(image.pixel(x, Y(10000))) > 100);
    // Copy 3 is now a faint line.
    QVERIFY(faint(qBlue(image.pixel(x, Y(40000)))));
}

void TestGeneratorItems::paintSingleChannelDoesNotClose()
{
    // One fixture, single channel.
    makeProject(1);
    setChannel(GeneratorChannel::TypeSingle,
        {point(0, 0, 65535), point(30000, 30000, 0), point(65535, 65535, 65535)});
    // Rendered once; every check below reads this picture or copies cut from it.
    QImage image = renderGraph();
    // Held at the top from the first point, at the bottom from the second.
    QVERIFY(isColour(image.pixel(X(15000), Y(65535)), 255, 255, 0));
    // From the second to the third, held at the bottom.
    QVERIFY(isColour(image.pixel(X(45000), Y(0)), 255, 255, 0));
    // No closing line from the last point back along the top.
    QCOMPARE(image.pixel(X(50000), Y(65535)), qRgb(0, 0, 0));
    // The last point's marker reads "1", as the first one's does: both are
    // at the top, and their neighbourhoods match but for the line.
    const QImage first = image.copy(X(0) - 4, Y(65535) - 10, 10, 20);
    const QImage last = image.copy(X(65535) - 4, Y(65535) - 10, 10, 20);
    const QImage middle = image.copy(X(30000) - 4, Y(0) - 10, 10, 20);
    // Pixels matching between the first and last markers, and between the middle and last.
    int sameFirst = 0;
    int sameMiddle = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 10; ++x) {
            sameFirst += first.pixel(x, y) == last.pixel(x, y);
            sameMiddle += middle.pixel(x, y) == last.pixel(x, y);
        }
    }
    // The last marker matches the first more closely than the middle one.
    QVERIFY2(sameFirst > sameMiddle, qPrintable(QString("%1 %2").arg(sameFirst).arg(sameMiddle)));
}

void TestGeneratorItems::paintDashedPointTransition()
{
    // One fixture, three points.
    makeProject(1);
    // Point 1 holds (dashed to point 2); the last point's line closes solid.
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 5000, 10000, 1), point(20000, 5000, 50000, 0), point(40000, 60000, 50000, 1)});
    // Point 1 has transition 0, a hold, so its segment to point 2 is dashed.
    QImage image = renderGraph();
    // The dashed line starts where the curve into point 1 ended, a few
    // pixels short of it: look at a band of rows.
    int lit = 0;
    int dark = 0;
    // Twenty pixels inside each end, so the markers do not count.
    for (int x = X(5000) + 20; x < X(60000) - 20; ++x) {
        int brightest = 0;
        // A band of rows around Y(50000), since the dashed line starts a few pixels off it.
        for (int y = Y(50000) - 2; y <= Y(50000) + 8; ++y)
            brightest = qMax(brightest, qRed(image.pixel(x, y)));
        lit += brightest > 150;
        dark += brightest == 0;
    }
    // Both some lit dashes and many dark gaps.
    QVERIFY2(lit > 15 && dark > 200, qPrintable(QString("%1 %2").arg(lit).arg(dark)));
    // The closing segment from the last point to point 0 follows the last
    // point's transition: solid all along the straight line.
    for (int i = 3; i < 8; ++i) {
        const double t = i / 10.0;
        const int x = int(X(60000) + t * (X(5000) - X(60000)));
        const int y = int(Y(50000) + t * (Y(10000) - Y(50000)));
        // Solid: red lit at each sample.
        QVERIFY2(qRed(image.pixel(x, y)) > 100, qPrintable(QString::number(i)));
    }
    // With that transition set to a hold, the closing line is dashed too.
    channel().points[2].transition = 0;
    copy(0)[2].transition = 0;
    image = renderGraph();
    int gaps = 0;
    // Half the closing line, sampled at 50 points.
    for (int i = 25; i < 75; ++i) {
        const double t = i / 100.0;
        const int x = int(X(60000) + t * (X(5000) - X(60000)));
        const int y = int(Y(50000) + t * (Y(10000) - Y(50000)));
        gaps += qRed(image.pixel(x, y)) < 40;
    }
    // Over twenty dark samples show the dashes.
    QVERIFY(gaps > 20);
}

void TestGeneratorItems::paintDisabledPoint()
{
    // Two fixtures; copy(1)'s disabled point set apart at y 30000.
    makeProject(2);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 5000, 10000, 1), point(20000, 60000, 10000, 1), point(40000, 60000, 50000, 1)});
    // Point 0 disabled in both the channel and copy 1.
    channel().points[0].disabled = true;
    copy(1)[0].disabled = true;
    copy(1)[0].y = 30000; // a copy edited apart, its segment on its own line
    copy(1)[1].y = 30000;
    QImage image = renderGraph();
    // The channel's disabled segment is red.
    QVERIFY(isColour(image.pixel(X(30000), Y(10000)), 255, 0, 0, 12));
    // Copy 1's disabled segment is faint magenta.
    QVERIFY(isColour(image.pixel(X(30000), Y(30000)), 77, 0, 77, 12)); // faint magenta
    // The disabled mark inside the marker, where the plain marker is empty.
    const QPoint mark(X(5000) - 6, Y(10000) + 6);
    // The disabled mark fills this spot with red.
    QVERIFY(isColour(image.pixel(mark), 255, 0, 0, 60));
    // The same spot on a plain marker, point 1, is black.
    QCOMPARE(image.pixel(X(60000) - 6, Y(10000) + 6), qRgb(0, 0, 0));
}

// Rendering the curves happens on demand only: repaints copy the picture.
void TestGeneratorItems::paintRendersOnlyOnDemand()
{
    // Two fixtures, the channel switched on.
    makeProject(2);
    setChannel(GeneratorChannel::TypePanTilt,
        {point(0, 5000, 10000, 1), point(20000, 60000, 10000, 1)}, true);
    // A first render with draw, so the count starts from a built picture.
    renderGraph();
    // renderCount counts renders so far.
    const int rendered = m_graph->renderCount();
    for (int i = 0; i < 5; ++i) {
        // Changing the current position and repainting without draw.
        m_form->project()->fixtures[0].current.x = 1000 * i;
        renderGraph(false);
    }
    // No render happened.
    QCOMPARE(m_graph->renderCount(), rendered);
    m_graph->draw();
    // draw renders exactly once.
    QCOMPARE(m_graph->renderCount(), rendered + 1);
    // A repaint after draw renders no more.
    renderGraph(false);
    QCOMPARE(m_graph->renderCount(), rendered + 1);

    // A new size renders again at the next repaint, without draw; a
    // fractional size does not render on every repaint.
    m_graph->setSize(QSizeF(300.5, 200.5));
    QImage image(300, 200, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        m_graph->paint(&painter);
        // Two paints: only the first renders for the new size.
        m_graph->paint(&painter);
    }
    QCOMPARE(m_graph->renderCount(), rendered + 2);
    // The new span is 300.5 - 30 = 270.5 pixels wide and 200.5 - 30 = 170.5 pixels tall.
    const int x = int(270.5 * 5000 / 65535 + 15);
    const int y = int(200.5 - 1 - 170.5 * 10000 / 65535 - 15);
    // 30 pixels right of point 0, along the line, is yellow.
    QVERIFY(isColour(image.pixel(x + 30, y), 255, 255, 0));
}

// Runs all the slots with a QGuiApplication.
QTEST_MAIN(TestGeneratorItems)
#include "tst_generatoritems.moc"
