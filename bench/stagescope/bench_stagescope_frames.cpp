// Frames per second and process CPU time per frame of the visualiser's main
// window, 1280 x 720, showing 10, 50 or 100 moving heads of the controller's
// show in show mode: a gobo in every beam, one of them turning, colour
// wheels split between two colours, frost and wide zooms, an LED bar, the
// floor and three walls on, pan and tilt of every head changing before
// every frame. One iteration is one frame on screen (the window's
// frameSwapped); the arguments are the heads and the quality (1 full, 0
// simple). CPU time is steadier than the frame rate on a shared machine.
//
// With --save-frames=FOLDER the program instead saves one frame of each
// head count and quality as FOLDER/heads-<n>-<full|simple>.png, for
// comparing two builds by eye or by pixel, and runs no benchmark.
//
// The stage is tests/support/HeadsStage.h, shared with the test that
// compares the shaders' pictures.

#include "HeadsStage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

// One stage at a time: a benchmark of another head count replaces it.
std::unique_ptr<HeadsStage> s_stage;
int s_failedHeads = -1;

HeadsStage *stageOf(int heads)
{
    if (s_stage && s_stage->heads() == heads)
        return s_stage.get();
    if (s_failedHeads == heads)
        return nullptr;
    s_stage.reset();
    auto stage = std::make_unique<HeadsStage>(heads, true);
    if (!stage->build()) {
        fprintf(stderr, "stage of %d heads: %s\n", heads, qPrintable(stage->error()));
        s_failedHeads = heads;
        return nullptr;
    }
    s_stage = std::move(stage);
    return s_stage.get();
}

// The OpenGL renderer drawing the window, as its driver names it; read on
// the render thread while a frame is drawn. The swap that ends the first
// wait may be that of a frame already under way, drawn before the reading
// was asked for: frames are waited for until one has been drawn with it.
QString renderer(QQuickWindow *window)
{
    // Shared with the render thread, which may still be in the reading when
    // this function returns.
    struct Reading
    {
        QMutex lock;
        QString name;
    };
    const auto reading = std::make_shared<Reading>();
    const auto connection = QObject::connect(
        window, &QQuickWindow::afterRendering, window,
        [reading] {
            QOpenGLContext *context = QOpenGLContext::currentContext();
            if (!context)
                return;
            const auto *text
                = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
            QMutexLocker locked(&reading->lock);
            reading->name = QString::fromLatin1(text ? text : "");
        },
        Qt::DirectConnection);
    const auto name = [&reading] {
        QMutexLocker locked(&reading->lock);
        return reading->name;
    };
    for (int frame = 0; frame < 10 && name().isEmpty(); ++frame) {
        if (!HeadsStage::nextFrame(window))
            break;
    }
    QObject::disconnect(connection);
    return name().isEmpty() ? QStringLiteral("unknown") : name();
}

// CPU time of the whole process (every thread: the markup, the render
// thread, the rasteriser's threads), in nanoseconds.
qint64 processCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

const int kHeadCounts[] = {10, 50, 100};

// One frame of each head count and quality into folder; false when one of
// them could not be made.
bool saveFrames(const QString &folder)
{
    QDir().mkpath(folder);
    bool saved = true;
    for (const int heads : kHeadCounts) {
        HeadsStage *stage = stageOf(heads);
        if (!stage)
            return false;
        for (const bool full : {true, false}) {
            stage->setQuality(full);
            for (int i = 0; i < 3; ++i) {
                stage->moveHeads();
                HeadsStage::nextFrame(stage->window());
            }
            const QString path = QStringLiteral("%1/heads-%2-%3.png")
                                     .arg(folder)
                                     .arg(heads)
                                     .arg(full ? "full" : "simple");
            const bool ok = stage->window()->grabWindow().save(path);
            fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(path));
            saved = saved && ok;
        }
    }
    return saved;
}

} // namespace

static void BM_MovingHeads(benchmark::State &state)
{
    const int heads = int(state.range(0));
    HeadsStage *stage = stageOf(heads);
    if (!stage) {
        state.SkipWithError("the stage could not be set up");
        return;
    }
    const bool full = state.range(1) != 0;
    stage->setQuality(full);
    QElapsedTimer clock;
    qint64 signalNanoseconds = 0;
    qint64 frames = 0;
    clock.start();
    const qint64 cpuStart = processCpuNanoseconds();
    for (auto _ : state) {
        QElapsedTimer moving;
        moving.start();
        stage->moveHeads();
        signalNanoseconds += moving.nsecsElapsed();
        if (!HeadsStage::nextFrame(stage->window())) {
            state.SkipWithError("no frame within 60 s");
            return;
        }
        ++frames;
    }
    const double cpuMs = (processCpuNanoseconds() - cpuStart) / 1e6 / double(frames);
    const double seconds = clock.nsecsElapsed() / 1e9;
    state.counters["fps"] = frames / seconds;
    state.counters["heads"] = heads;
    // Process CPU time per frame, and per head.
    state.counters["cpu_ms"] = cpuMs;
    state.counters["cpu_ms_per_head"] = cpuMs / heads;
    // Time per frame spent in the markup's handlers of the moves; the rest
    // is drawing.
    state.counters["moves_ms"] = signalNanoseconds / 1e6 / double(frames);
    state.counters["cores"] = QThread::idealThreadCount();
    state.counters["width"] = stage->window()->width();
    state.counters["height"] = stage->window()->height();
    state.SetLabel(full ? "full quality" : "simple quality");
}
// Grouped by head count, so that each stage is built once.
BENCHMARK(BM_MovingHeads)
    ->ArgNames({"heads", "full"})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Args({50, 1})
    ->Args({50, 0})
    ->Args({100, 1})
    ->Args({100, 0})
    ->MinWarmUpTime(2)
    ->MinTime(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!prepareHeadsStageProcess(home))
        return 1;
    QApplication application(argc, argv);
    setUpHeadsStageApplication();
    const QString saveOption = QStringLiteral("--save-frames=");
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(saveOption)) {
            const bool saved = saveFrames(argument.mid(saveOption.size()));
            s_stage.reset();
            return saved ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (HeadsStage *stage = stageOf(10))
        benchmark::AddCustomContext("renderer", renderer(stage->window()).toStdString());
    benchmark::RunSpecifiedBenchmarks();
    s_stage.reset();
    benchmark::Shutdown();
    return 0;
}
