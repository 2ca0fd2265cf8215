// The visualiser's memory across show loads: the controller's show of 59
// spot heads and an LED bar (60 fixtures, tests/support/HeadsStage.h) is
// loaded again and again in the main window, in show mode, as a show change
// ("CHANGE_LIGHTSHOW") loads it, or a patch edit ("RELOAD_FIXTURES") with
// --reload. After each load a few frames are drawn and the resident size
// and the heap in use are printed; at the end, the growth from the tenth
// load to the last. Memory that each load leaves behind shows as a steady
// climb; a window that lets go of it stays level after the first loads.
//
// A single reading of the resident size says little: the allocator keeps
// the pages it freed up to the highest use of any load (tens of MB apart
// from one load to the next with nothing left behind), and what a load has
// just freed or not yet freed moves the heap by as much. So each load is
// also read once the allocator has handed its free pages back (settled_mb),
// and the growth compares the least settled size over the ten loads from
// the tenth with the least over the last ten: memory that every load leaves
// raises both the least and the rest.
//
// Usage: bench_stagescope_loads [--loads=100] [--heads=59] [--reload]
// It draws: run it on a display, such as xvfb-run -a -s "-screen 0
// 1280x800x24" with QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND=opengl
// LIBGL_ALWAYS_SOFTWARE=1 in its environment, from build/bench,
// inside a network namespace of its own (unshare -n, loopback up). The exit
// status is 1 when the growth after the tenth load reaches the bound
// (--bound-mb=10), 2 when the stage could not be set up or a load failed.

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

// The resident size once the allocator has handed back the free pages it
// keeps, in KiB.
qint64 settledKiB()
{
    malloc_trim(0);
    return residentKiB();
}

// The least of the readings from first to last, both counted from 1.
qint64 least(const QList<qint64> &readings, int first, int last)
{
    qint64 found = -1;
    for (int load = first; load <= last; ++load) {
        const qint64 reading = readings.value(load - 1, -1);
        if (reading >= 0 && (found < 0 || reading < found))
            found = reading;
    }
    return found;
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
    const int loads = intOption(argc, argv, "loads", 100);
    const int heads = intOption(argc, argv, "heads", 59);
    const int boundMb = intOption(argc, argv, "bound-mb", 10);
    const bool showChange = !hasOption(argc, argv, "reload");
    // The load after which the growth is counted: the first loads fill the
    // caches that any window keeps (programs, pipelines, pictures). The
    // least settled size is taken over a window of loads at each end.
    const int settled = loads >= 20 ? 10 : loads / 2;
    const int window = qBound(1, (loads - settled + 1) / 2, 10);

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
    printf("load  rss_mb  settled_mb  heap_mb  heap_min_mb\n");
    const auto report = [&stage](int load) {
        qint64 leastHeap = heapKiB();
        // The new scene on screen, and what the old one left to be freed at
        // the next synchronisations gone.
        for (int frame = 0; load > 0 && frame < 6; ++frame) {
            HeadsStage::nextFrame(stage->window());
            leastHeap = qMin(leastHeap, heapKiB());
        }
        const qint64 rss = residentKiB();
        const qint64 heap = heapKiB();
        const qint64 settledRss = settledKiB();
        printf("%4d  %6.1f  %10.1f  %7.1f  %11.1f\n", load, rss / 1024.0, settledRss / 1024.0,
            heap / 1024.0, leastHeap / 1024.0);
        fflush(stdout);
        return settledRss;
    };
    report(0);
    QList<qint64> readings;
    for (int load = 1; load <= loads; ++load) {
        if (!stage->reloadShow(showChange)) {
            fprintf(stderr, "load %d: %s\n", load, qPrintable(stage->error()));
            return 2;
        }
        readings << report(load);
    }
    const qint64 atSettled = least(readings, settled, settled + window - 1);
    const qint64 atEnd = least(readings, loads - window + 1, loads);
    if (atSettled < 0 || atEnd < 0) {
        fprintf(stderr, "no reading of the resident size\n");
        return 2;
    }
    const double growthMb = (atEnd - atSettled) / 1024.0;
    printf("growth from load %d to load %d (least settled size over loads %d-%d and %d-%d): "
           "%.1f MB (%.2f MB a load), bound %d MB: %s\n",
        settled, loads, settled, settled + window - 1, loads - window + 1, loads, growthMb,
        growthMb / qMax(1, loads - settled), boundMb, growthMb < boundMb ? "within" : "PAST");
    stage.reset();
    return growthMb < boundMb ? 0 : 1;
}
