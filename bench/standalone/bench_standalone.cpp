// Rendering one button's scene: the whole walk of a 60 s project in 50 ms
// frames, the patch applied to every step and the file encoded. It runs on
// the GUI thread when a scene is chosen and for every button before an
// upload.
#include "DmxMerge.h"
#include "DmxTypes.h"
#include "Fixtures.h"
#include "Generator.h"
#include "StandAloneSceneFile.h"

#include <QLoggingCategory>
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

// state.range(1): 1 keeps the per-channel frame lines (formatted, then
// dropped by the handler below), 0 switches their category off.
void renderScene(benchmark::State &state)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QLoggingCategory::setFilterRules(
        state.range(1) ? QString() : QStringLiteral("corvalux.standalone.frames.debug=false"));

    auto patch = std::make_unique<ChannelPatch>();
    patch->clear();
    QReadWriteLock lock;
    Fixtures store(patch.get(), &lock, QString());
    FixtureMode *mode = store.cacheMode(spotMode());
    Generator generator(nullptr, &store);

    GeneratorProject project;
    project.Duration = 60000;
    for (int i = 0; i < int(state.range(0)); ++i) {
        Fixture fixture;
        fixture.id = QString::number(1000 + i);
        fixture.universe = qint16(1 + i * 8 / 512);
        fixture.address = qint16(1 + i * 8 % 512);
        fixture.start = qint16(i * 8);
        fixture.mode = mode;
        // Limited pan, as a rig on stage has: the patch scales every step.
        fixture.limitPan1 = 8192;
        fixture.limitPan2 = 57343;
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
        channel.Shift = 1;
    }
    const int universes = DmxMerge::countUniverses(store.fixturesList());

    qsizetype steps = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        GeneratorProject copy = project;
        QList<SceneStep> scene = SceneFile::render(generator, copy);
        SceneFile::applyPatch(scene, *patch, universes);
        const QByteArray file = SceneFile::encode(
            QStringLiteral("interface1_button1.sce"), scene, 0, universes, *patch);
        benchmark::DoNotOptimize(file.constData());
        steps = scene.size();
        bytes = file.size();
    }
    state.counters["steps"] = double(steps);
    state.counters["bytes"] = double(bytes);
    qInstallMessageHandler(nullptr);
}
} // namespace

static void BM_ConvertScene(benchmark::State &state)
{
    renderScene(state);
}
BENCHMARK(BM_ConvertScene)->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);
