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

#include "App.h"
#include "BoardsForm.h"
#include "FileDialogWatch.h"
#include "Fixtures.h"
#include "PopupWheel.h"
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include "TestConfig.h"
#include <memory>

namespace {
constexpr int kUniverses = 10;
const QString kGroup = QStringLiteral("All");
const QString kBoardsProject = QStringLiteral("Rig");

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A moving head of four channels; the fixtures spread evenly over ten
// universes; one group holds them all.
bool writeShow(const QString &showPath, int count)
{
    if (!QDir().mkpath(showPath + "fixtures"))
        return false;
    const QByteArray model
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\"><Channels>"
          "<Channel name=\"pan\" path=\"moving/\"/><Channel name=\"tilt\" path=\"moving/\"/>"
          "<Channel name=\"shutter\" path=\"beam/\"><Level name=\"closed\" start=\"0\" end=\"0\"/>"
          "<Level name=\"open\" start=\"1\" end=\"31\"/>"
          "<Level name=\"strobe\" start=\"32\" end=\"255\"/></Channel>"
          "<Channel name=\"dimmer\" path=\"beam/\"><Level name=\"full\" start=\"0\" end=\"255\"/>"
          "</Channel></Channels></Mode></Model>\n";
    const int perUniverse = (count + kUniverses - 1) / kUniverses;
    QByteArray patch = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures>";
    QByteArray group = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Groups><Group><Name>"
        + kGroup.toUtf8() + "</Name><Fixtures>";
    for (int i = 0; i < count; ++i) {
        const QString id = QString::number(100000 + i);
        patch += QStringLiteral("<Fixture><Address>%1</Address><Universe>%2</Universe>"
                                "<ArtNetIp></ArtNetIp><Name>Head %3</Name>"
                                "<Model mode=\"Standard\">Head</Model><Id>%4</Id>"
                                "<_2DView><PosX>0</PosX><PosY>0</PosY></_2DView></Fixture>")
                     .arg(i % perUniverse * 4 + 1)
                     .arg(i / perUniverse + 1)
                     .arg(i + 1)
                     .arg(id)
                     .toUtf8();
        group += "<Fixture id=\"" + id.toUtf8() + "\"/>";
    }
    patch += "</Fixtures>\n";
    group += "</Fixtures></Group></Groups>\n";
    return writeFile(showPath + "fixtures/Head.xml", model)
        && writeFile(showPath + "fixtures.xml", patch) && writeFile(showPath + "groups.xml", group);
}

// Hands control to the event loop until nothing is left to do.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A main window over a show of `count` fixtures, on the screen `tab`.
class Rig
{
public:
    bool start(benchmark::State &state, int count, int tab, const QString &boardsProject = {})
    {
        if (!m_shown) {
            m_config = testConfig(m_data.path() + "/");
            // The show App opens first is "default".
            if (!writeShow(m_data.path() + "/LightShows/default/", count)) {
                state.SkipWithError("cannot write the show");
                return false;
            }
            m_shown = true;
        }
        QSettings settings;
        settings.clear();
        settings.setValue("tab", tab);
        settings.setValue("menu", tab);
        settings.setValue("twoDView_lassoSel", true);
        settings.setValue("boardsLastProject", boardsProject);
        settings.sync();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_app = std::make_unique<App>(
            qobject_cast<QApplication *>(QCoreApplication::instance()), m_engine.get(), m_config);
        registerDrawingItems();
        publishHandlers(m_engine->rootContext(), *m_app);
        m_engine->load(QUrl("qrc:/main.qml"));
        if (m_engine->rootObjects().isEmpty()) {
            state.SkipWithError("the main window did not load");
            return false;
        }
        if (m_app->fixtures()->fixturesList().size() != count) {
            state.SkipWithError("the patch was not read");
            return false;
        }
        settle();
        while (m_app->fixtures()->hasPendingSave())
            QCoreApplication::processEvents();
        return true;
    }

    void stop()
    {
        m_engine.reset();
        m_app.reset();
        settle();
    }

    ~Rig() { stop(); }

    QObject *root() const { return m_engine->rootObjects().first(); }
    QObject *part(const char *name) const { return root()->property(name).value<QObject *>(); }
    App &app() const { return *m_app; }

    int planSelection() const
    {
        return part("twoDView")->property("selectedFixturesIds").toList().size();
    }

private:
    QTemporaryDir m_data;
    AppConfig m_config;
    bool m_shown = false;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<App> m_app;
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
    settle();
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
    QObject *refresh = boardsMain->property("timerRefreshBoardsCall").value<QObject *>();
    for (auto _ : state) {
        QMetaObject::invokeMethod(
            boardsMain, "projectOpen", Q_ARG(QVariant, QVariant(kBoardsProject)));
        // The screen builds the boards again once its busy indicator has
        // had 100 ms to show: the building is timed, not the wait.
        if (refresh->property("running").toBool()) {
            QMetaObject::invokeMethod(refresh, "stop");
            QMetaObject::invokeMethod(refresh, "triggered");
        }
        settle();
    }
    if (rig.app().boardsForm()->getBoardsList(0).size() != 1)
        state.SkipWithError("the board is not there");
    countPerFixture(state, count);
}

// The program started on the Boards screen with that project as the last
// one: from creating the window until it has drawn its first frame.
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
        if (!rig.start(state, count, kBoardsTab, kBoardsProject))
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // No sound server is started for a measurement.
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        qputenv("PULSE_SERVER", "unix:/nonexistent-corvalux-bench");
    // A settings store of its own: the user's settings stay as they are.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setOrganizationName("ORVANE");
    QApplication::setApplicationName("Corvalux");
    // As the program installs them.
    PopupWheel::install(application);
    FileDialogWatch::install(application);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
