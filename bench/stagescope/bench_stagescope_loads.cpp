// The visualiser's memory across show loads: the controller's show of 59
// spot heads and an LED bar (60 fixtures, tests/support/HeadsStage.h) is
// loaded again and again in the main window, in show mode, as a show change
// ("CHANGE_LIGHTSHOW") loads it, or a patch edit ("RELOAD_FIXTURES") with
// --reload. After each load a few frames are drawn and the resident size
// and the heap in use are printed; at the end, the growth from the tenth
// load to the last. Memory that each load leaves behind shows as a steady
// climb; a window that lets go of it stays level after the first loads.
//
// Usage: bench_stagescope_loads [--loads=50] [--heads=59] [--reload]
// It draws: run it on a display, such as xvfb-run -a -s "-screen 0
// 1280x800x24" with QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND=opengl
// LIBGL_ALWAYS_SOFTWARE=1 in its environment, from build/bench,
// inside a network namespace of its own (unshare -n, loopback up). The exit
// status is 1 when the growth after the tenth load reaches the bound
// (--bound-mb=20), 2 when the stage could not be set up or a load failed.

#include "HeadsStage.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

// The heap in use, in KiB (what the program holds, apart from pages the
// allocator keeps).
qint64 heapKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd) / 1024;
}

int intOption(int argc, char **argv, const char *name, int fallback)
{
    const QByteArray prefix = QByteArray("--") + name + '=';
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith(prefix)) {
            bool ok = false;
            const int value = argument.mid(prefix.size()).toInt(&ok);
            if (ok && value > 0)
                return value;
        }
    }
    return fallback;
}

bool hasOption(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == QByteArray("--") + name)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const int loads = intOption(argc, argv, "loads", 50);
    const int heads = intOption(argc, argv, "heads", 59);
    const int boundMb = intOption(argc, argv, "bound-mb", 20);
    const bool showChange = !hasOption(argc, argv, "reload");
    // The load after which the growth is counted: the first loads fill the
    // caches that any window keeps (programs, pipelines, pictures).
    const int settled = loads >= 20 ? 10 : loads / 2;

    QTemporaryDir home;
    if (!prepareHeadsStageProcess(home))
        return 2;
    QApplication application(argc, argv);
    setUpHeadsStageApplication();
    auto stage = std::make_unique<HeadsStage>(heads, false);
    if (!stage->build()) {
        fprintf(stderr, "stage of %d heads: %s\n", heads, qPrintable(stage->error()));
        return 2;
    }
    printf("%d fixtures, %d loads by %s\n", heads + 1, loads,
        showChange ? "CHANGE_LIGHTSHOW" : "RELOAD_FIXTURES");
    // heap_min_mb: the least heap over the frames drawn after the load, apart
    // from what the drawing of one frame holds for a moment.
    printf("load  rss_mb  heap_mb  heap_min_mb\n");
    const auto report = [&stage](int load) {
        qint64 least = heapKiB();
        // The new scene on screen, and what the old one left to be freed at
        // the next synchronisations gone.
        for (int frame = 0; load > 0 && frame < 6; ++frame) {
            HeadsStage::nextFrame(stage->window());
            least = qMin(least, heapKiB());
        }
        const qint64 rss = residentKiB();
        printf(
            "%4d  %6.1f  %7.1f  %11.1f\n", load, rss / 1024.0, heapKiB() / 1024.0, least / 1024.0);
        fflush(stdout);
        return rss;
    };
    report(0);
    qint64 atSettled = -1;
    qint64 last = -1;
    for (int load = 1; load <= loads; ++load) {
        if (!stage->reloadShow(showChange)) {
            fprintf(stderr, "load %d: %s\n", load, qPrintable(stage->error()));
            return 2;
        }
        last = report(load);
        if (load == settled)
            atSettled = last;
    }
    if (atSettled < 0 || last < 0) {
        fprintf(stderr, "no reading of the resident size\n");
        return 2;
    }
    const double growthMb = (last - atSettled) / 1024.0;
    printf("growth after load %d: %.1f MB (%.2f MB a load), bound %d MB: %s\n", settled, growthMb,
        growthMb / (loads - settled), boundMb, growthMb < boundMb ? "within" : "PAST");
    stage.reset();
    return growthMb < boundMb ? 0 : 1;
}
