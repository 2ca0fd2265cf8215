// One generator frame of a show-sized project: the editor and every running
// live scene compute one such frame per 50 ms tick.
#include "DmxTypes.h"
#include "Fixtures.h"
#include "Generator.h"

#include <QReadWriteLock>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
FixtureMode spotMode()
{
    FixtureMode mode;
    mode.model = "Spot";
    mode.mode = "8ch";
    for (const char *name :
        {"pan", "pan_fine", "tilt", "tilt_fine", "red", "green", "blue", "dimmer"}) {
        FixtureChannel channel;
        channel.name = QString::fromLatin1(name);
        mode.channels.append(channel);
    }
    Fixtures::analyseModeChannels(&mode);
    return mode;
}
} // namespace

// 100 fixtures, each with a 16-bit pan/tilt, an RGB group and a dimmer; all
// three effect channels selected, fanned out by a shift.
static void BM_ComputeFrame(benchmark::State &state)
{
    auto patch = std::make_unique<ChannelPatch>();
    patch->clear();
    QReadWriteLock lock;
    Fixtures store(patch.get(), &lock, QString());
    FixtureMode *mode = store.cacheMode(spotMode());
    Generator generator(nullptr, &store);

    GeneratorProject project;
    project.Duration = 5000;
    for (int i = 0; i < int(state.range(0)); ++i) {
        Fixture fixture;
        fixture.id = QString::number(1000 + i);
        fixture.universe = qint16(1 + i * 8 / 512);
        fixture.address = qint16(1 + i * 8 % 512);
        fixture.start = qint16(i * 8);
        fixture.mode = mode;
        store.addFixture(fixture);
        GeneratorFixture member;
        generator.initFixture(member, fixture.id);
        project.fixtures.append(member);
    }
    project.renumberFixtures();
    generator.createChannels(project, false);
    project.initFixturesPoints();
    for (GeneratorChannel &channel : project.channels) {
        channel.Selected = true;
        channel.Shift = 10;
    }

    GeneratorFrame frame;
    for (auto _ : state) {
        generator.computeFrame(project, frame, &project.channels[0]);
        benchmark::DoNotOptimize(frame);
        project.time += 50;
    }
    state.counters["entries"] = frame.count();
}
BENCHMARK(BM_ComputeFrame)->Arg(100)->Unit(benchmark::kMicrosecond);
