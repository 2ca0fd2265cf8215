// Actions on every fixture of a big rig, as a user makes them in the main
// window, for rigs of 100, 300, 600 and 1,000 fixtures spread over ten
// universes with one group holding them all:
//   - the Fixtures screen's select-all box;
//   - a lasso over the whole 2D plan;
//   - picking the group of all fixtures in the plan's group list;
//   - opening a saved boards project whose buttons board the Board Creator
//     made for that group, through the Boards screen;
//   - making that board with the Board Creator (pan/tilt effects);
//   - starting the program on the Boards screen with that project.
// The "per fixture" counter is the time of one action divided by the number
// of fixtures: it stays flat when the cost grows in proportion to the rig.
//
// Run it from build/bin, inside a private network namespace:
//   unshare -n sh -c 'ip link set lo up; ../bench/bench_bigrig'

#include "BenchMainWindow.h"
#include "BoardsForm.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace benchwindow;

namespace {
constexpr int kUniverses = 10;
const QString kGroup = QStringLiteral("All");
const QString kBoardsProject = QStringLiteral("Rig");

// A moving head of four channels; the fixtures spread evenly over ten
// universes; one group holds them all.
bool writeRig(const QString &showPath, int count)
{
    Show show;
    show.model = "Head";
    show.modelFile
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\"><Channels>"
          "<Channel name=\"pan\" path=\"moving/\"/><Channel name=\"tilt\" path=\"moving/\"/>"
          "<Channel name=\"shutter\" path=\"beam/\"><Level name=\"closed\" start=\"0\" end=\"0\"/>"
          "<Level name=\"open\" start=\"1\" end=\"31\"/>"
          "<Level name=\"strobe\" start=\"32\" end=\"255\"/></Channel>"
          "<Channel name=\"dimmer\" path=\"beam/\"><Level name=\"full\" start=\"0\" end=\"255\"/>"
          "</Channel></Channels></Mode></Model>\n";
    show.label = "Head";
    show.fixtures = count;
    show.channels = 4;
    show.perUniverse = (count + kUniverses - 1) / kUniverses;
    QByteArray group = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Groups><Group><Name>"
        + kGroup.toUtf8() + "</Name><Fixtures>";
    for (int i = 0; i < count; ++i)
        group += "<Fixture id=\"" + fixtureId(i).toUtf8() + "\"/>";
    group += "</Fixtures></Group></Groups>\n";
    return writeShow(showPath, show) && writeFile(showPath + "groups.xml", group);
}

// The main window over a show of `count` fixtures, on the screen `tab`.
class Rig : public MainWindow
{
public:
    bool start(benchmark::State &state, int count, int tab, const QString &boardsProject = {})
    {
        if (!m_written) {
            if (!writeRig(showPath(), count)) {
                state.SkipWithError("cannot write the show");
                return false;
            }
            m_written = true;
        }
        return MainWindow::start(state, count, settings(tab, boardsProject));
    }

    // Makes the window only, for timing its start.
    bool load(benchmark::State &state, int count, int tab, const QString &boardsProject)
    {
        return MainWindow::load(state, count, settings(tab, boardsProject));
    }

    int planSelection() const
    {
        return part("twoDView")->property("selectedFixturesIds").toList().size();
    }

private:
    static QVariantMap settings(int tab, const QString &boardsProject)
    {
        return {{"tab", tab}, {"menu", tab}, {"twoDView_lassoSel", true},
            {"boardsLastProject", boardsProject}};
    }

    bool m_written = false;
};

constexpr int kFixturesTab = 2;
constexpr int kBoardsTab = 5;

void countPerFixture(benchmark::State &state, int count)
{
    // Seconds per fixture: the fixtures handled per second, inverted.
    state.counters["per fixture"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void unselect(Rig &rig)
{
    QMetaObject::invokeMethod(rig.part("twoDView"), "unselectAll");
    QMetaObject::invokeMethod(rig.part("fixturesMain"), "selectFixturesListFromIds",
        Q_ARG(QVariant, QVariant(QVariantList())));
}

// Ticks and unticks the select-all box as a user does; the time is that of
// ticking it (every fixture selected, in the list and on the plan).
void BM_SelectAll(benchmark::State &state)
{
    const int count = int(state.range(0));
    Rig rig;
    if (!rig.start(state, count, kFixturesTab))
        return;
    QObject *box = rig.part("fixturesMain")->property("selectAllBox").value<QObject *>();
    for (auto _ : state) {
        state.PauseTiming();
        box->setProperty("checked", false);
        QMetaObject::invokeMethod(box, "toggled");
        state.ResumeTiming();
        box->setProperty("checked", true);
        QMetaObject::invokeMethod(box, "toggled");
    }
    if (rig.planSelection() != count)
        state.SkipWithError("select-all did not select every fixture on the plan");
    countPerFixture(state, count);
}

// One drag of the lasso from corner to corner of the open plan: press, one
// move and release, handed over to the Fixtures screen.
void BM_LassoOverAll(benchmark::State &state)
{
    const int count = int(state.range(0));
    Rig rig;
    if (!rig.start(state, count, kFixturesTab))
        return;
    QObject *popup = rig.part("twoDViewPopup");
    QMetaObject::invokeMethod(popup, "open");
    QElapsedTimer opening;
    opening.start();
    while (!popup->property("opened").toBool() && opening.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!rig.settled(state))
        return;
    auto *area = qobject_cast<QQuickItem *>(
        rig.part("twoDView")->property("mouseArea").value<QObject *>());
    if (!area || !area->window() || area->width() < 10) {
        state.SkipWithError("the plan did not open");
        return;
    }
    const QPoint from = area->mapToScene(QPointF(1, 1)).toPoint();
    const QPoint to = area->mapToScene(QPointF(area->width() - 1, area->height() - 1)).toPoint();
    QQuickWindow *window = area->window();
    for (auto _ : state) {
        state.PauseTiming();
        unselect(rig);
        state.ResumeTiming();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    }
    if (rig.planSelection() != count)
        state.SkipWithError("the lasso did not select every fixture");
    countPerFixture(state, count);
}

// The group of all fixtures picked in the plan's group list.
void BM_GroupOfAll(benchmark::State &state)
{
    const int count = int(state.range(0));
    Rig rig;
    if (!rig.start(state, count, kFixturesTab))
        return;
    QObject *plan = rig.part("twoDView");
    for (auto _ : state) {
        state.PauseTiming();
        unselect(rig);
        state.ResumeTiming();
        QMetaObject::invokeMethod(plan, "groupPicked", Q_ARG(QVariant, QVariant(1)));
    }
    if (rig.planSelection() != count)
        state.SkipWithError("the group did not select every fixture");
    countPerFixture(state, count);
}

// The screen's timers that run now.
QList<QObject *> runningTimers(QObject *screen)
{
    QList<QObject *> timers;
    for (QObject *child : screen->children()) {
        if (child->inherits("QQmlTimer") && child->property("running").toBool())
            timers << child;
    }
    return timers;
}

// Waits until the Boards screen shows the boards of its project: they are
// built and the window has drawn them. The screen builds them once its busy
// indicator has had 100 ms to show: the timers the last action started (not
// among `before`) run at once, so that the building is timed, not the wait.
bool boardsShown(benchmark::State &state, Rig &rig, const QList<QObject *> &before)
{
    QObject *boardsMain = rig.part("boardsMain");
    const auto started = [&] {
        QList<QObject *> timers = runningTimers(boardsMain);
        timers.removeIf([&](QObject *timer) { return before.contains(timer); });
        return timers;
    };
    auto *window = qobject_cast<QQuickWindow *>(rig.root());
    int frames = 0;
    const QMetaObject::Connection counting
        = QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    for (QObject *timer : started()) {
        QMetaObject::invokeMethod(timer, "stop");
        QMetaObject::invokeMethod(timer, "triggered");
    }
    const bool shown = serveUntil([&] { return frames > 0 && started().isEmpty(); })
        && boardsMain->property("boardsItems").toList().size() == 1;
    QObject::disconnect(counting);
    if (!shown)
        state.SkipWithError("the boards were not shown");
    return shown;
}

// Makes and saves the boards project of the group (pan/tilt effects).
bool makeBoardsProject(Rig &rig)
{
    BoardsForm *boards = rig.app().boardsForm();
    return boards->boardCreatorScenes(0, QString(), kGroup, 0, true, true, true)
        && boards->saveProject(kBoardsProject);
}

// The Board Creator making a pan/tilt buttons board for the group of all.
void BM_BoardCreator(benchmark::State &state)
{
    const int count = int(state.range(0));
    Rig rig;
    if (!rig.start(state, count, kBoardsTab))
        return;
    BoardsForm *boards = rig.app().boardsForm();
    for (auto _ : state) {
        if (!boards->boardCreatorScenes(0, QString(), kGroup, 0, true, true, true))
            state.SkipWithError("the Board Creator failed");
    }
    countPerFixture(state, count);
}

// Opens the saved boards project through the Boards screen.
void BM_OpenBoardsProject(benchmark::State &state)
{
    const int count = int(state.range(0));
    Rig rig;
    if (!rig.start(state, count, kBoardsTab))
        return;
    if (!makeBoardsProject(rig)) {
        state.SkipWithError("the boards project was not made");
        return;
    }
    QObject *boardsMain = rig.part("boardsMain");
    for (auto _ : state) {
        // What the last opening left to do (the screen's animations) ends
        // before the next one.
        state.PauseTiming();
        if (!rig.settled(state))
            return;
        const QList<QObject *> waiting = runningTimers(boardsMain);
        state.ResumeTiming();
        QMetaObject::invokeMethod(
            boardsMain, "projectOpen", Q_ARG(QVariant, QVariant(kBoardsProject)));
        if (!boardsShown(state, rig, waiting))
            return;
    }
    if (rig.app().boardsForm()->getBoardsList(0).size() != 1)
        state.SkipWithError("the board is not there");
    countPerFixture(state, count);
}

// The program started on the Boards screen with that project as the last
// one: from creating the window until it shows the project's boards.
void BM_StartWithBoardsProject(benchmark::State &state)
{
    const int count = int(state.range(0));
    Rig rig;
    if (!rig.start(state, count, kBoardsTab))
        return;
    if (!makeBoardsProject(rig)) {
        state.SkipWithError("the boards project was not made");
        return;
    }
    rig.stop();
    for (auto _ : state) {
        if (!rig.load(state, count, kBoardsTab, kBoardsProject) || !boardsShown(state, rig, {})
            || !rig.patchSaved(state))
            return;
        auto *window = qobject_cast<QQuickWindow *>(rig.root());
        if (!window || !QTest::qWaitForWindowExposed(window))
            state.SkipWithError("the window was not shown");
        state.PauseTiming();
        rig.stop();
        state.ResumeTiming();
    }
    countPerFixture(state, count);
}
} // namespace

#define RIG_SIZES ->Arg(100)->Arg(300)->Arg(600)->Arg(1000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_SelectAll) RIG_SIZES->Iterations(5);
BENCHMARK(BM_LassoOverAll) RIG_SIZES->Iterations(5);
BENCHMARK(BM_GroupOfAll) RIG_SIZES->Iterations(5);
BENCHMARK(BM_BoardCreator) RIG_SIZES->Iterations(2);
BENCHMARK(BM_OpenBoardsProject) RIG_SIZES->Iterations(5);
BENCHMARK(BM_StartWithBoardsProject) RIG_SIZES->Iterations(2);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
