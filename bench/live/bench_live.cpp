// One cycle of the live engine as a busy show runs it every 50 ms tick:
// 20 scenes over 100 fixtures, a third of them fading.
#include "BoardTypes.h"
#include "DmxTypes.h"
#include "Fixtures.h"
#include "Generator.h"
#include "Live.h"

#include <QReadWriteLock>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// Builds an eight-channel mode whose channel list is complete before analyseModeChannels reads it,
// so the analysis sees pan, tilt, colour and dimmer together.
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

static void BM_LiveCycle(benchmark::State &state)
{
    auto patch = std::make_unique<ChannelPatch>();
    patch->clear();
    QReadWriteLock lock;
    Fixtures store(patch.get(), &lock, QString());
    FixtureMode *mode = store.cacheMode(spotMode());
    Generator generator(nullptr, &store);
    BoardsProject project;

    const int fixtures = 100;
    GeneratorProject effect;
    effect.Duration = 5000;
    // Each fixture takes 8 channels, so fixture 64 starts at channel 512 and lands at universe 1 +
    // 512 / 512 = 2, address 1 + 512 % 512 = 1. The 100 fixtures span 800 channels, which is why
    // nbUniverses is 2.
    for (int i = 0; i < fixtures; ++i) {
        Fixture fixture;
        fixture.id = QString::number(1000 + i);
        fixture.universe = qint16(1 + i * 8 / 512);
        fixture.address = qint16(1 + i * 8 % 512);
        fixture.start = qint16(i * 8);
        fixture.mode = mode;
        store.addFixture(fixture);
        GeneratorFixture member;
        generator.initFixture(member, fixture.id);
        effect.fixtures.append(member);
    }
    effect.renumberFixtures();
    generator.createChannels(effect, false);
    effect.initFixturesPoints();
    for (GeneratorChannel &channel : effect.channels) {
        channel.Selected = true;
        channel.Shift = 10;
    }

    Live live(nullptr);
    live.bpmTimer().stop();
    Live::Services services;
    services.fixtures = &store;
    services.generator = &generator;
    services.channelPatch = patch.get();
    services.patchLock = &lock;
    services.project = &project;
    services.nbUniverses = 2;
    live.setServices(services);
    qint64 now = 0;
    // The clock reads now, which the loop advances by 50 per iteration, so fades progress by one
    // 50 ms tick per cycle whatever the real time taken.
    live.setClock([&now] { return now; });

    const int scenes = int(state.range(0));
    for (int i = 0; i < scenes; ++i) {
        LiveScene scene;
        // Each scene gets its own copy of the effect, offset by 100 ms per index, so scene 3
        // starts at 300.
        scene.project = effect;
        scene.project.time = i * 100;
        // HTP falls on scenes 1, 5, 9, 13 and 17, and relative on scenes 3, 10 and 17.
        scene.htp = i % 4 == 1;
        scene.relative = i % 7 == 3;
        // Fades long enough to last the whole run.
        if (i % 3 == 0) {
            scene.fadeIn = scene.fadingIn = true;
            scene.fadeInTime = 30000;
        } else if (i % 3 == 1) {
            scene.fadeOut = scene.fadingOut = true;
            scene.fadeOutTime = 30000;
            scene.frozen = true; // holds its fade where it is
        }
        live.getScenes().push_back(std::move(scene));
    }

    for (auto _ : state) {
        live.computeDmx();
        now += 50;
        benchmark::DoNotOptimize(live.pageBuffer()->value[0]);
    }
}
BENCHMARK(BM_LiveCycle)->Arg(20)->Unit(benchmark::kMicrosecond);
