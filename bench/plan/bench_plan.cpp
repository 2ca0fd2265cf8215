// Opening the 2D plan of a show of 1,000 fixtures that have no place on it
// yet, as the program does at start and after another show is chosen: the
// plan creates an icon per fixture, places each and stores the positions.
// The time runs until the patch file holds them.
//
// Run it from build/bin, inside a private network namespace:
//   unshare -n sh -c 'ip link set lo up; ../bench/bench_plan'

#include "BenchMainWindow.h"

#include <benchmark/benchmark.h>

using namespace benchwindow;

namespace {
constexpr int kFixtures = 1000;

// A one-channel model and a patch of fixtures all at 0, 0 (not placed).
Show unplacedDimmers()
{
    Show show;
    show.model = "Dim";
    show.modelFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\">"
                     "<Channels><Channel name=\"dimmer\" path=\"beam/\"/></Channels>"
                     "</Mode></Model>\n";
    show.label = "Dimmer";
    show.fixtures = kFixtures;
    return show;
}
} // namespace

static void BM_OpenPlanOfUnplacedFixtures(benchmark::State &state)
{
    MainWindow window;
    if (!writeShow(window.showPath(), unplacedDimmers())) {
        state.SkipWithError("cannot write the show");
        return;
    }
    if (!window.start(state, kFixtures))
        return;
    QObject *plan = window.part("twoDView");
    Fixtures *fixtures = window.app().fixtures();
    if (!plan) {
        state.SkipWithError("no plan");
        return;
    }

    for (auto _ : state) {
        state.PauseTiming();
        for (Fixture &fixture : fixtures->fixturesList()) {
            fixture.posX = 0;
            fixture.posY = 0;
        }
        state.ResumeTiming();
        QMetaObject::invokeMethod(plan, "init");
        if (!window.patchSaved(state))
            return;
    }
    state.counters["patch writes"] = fixtures->patchWrites();
}
BENCHMARK(BM_OpenPlanOfUnplacedFixtures)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
