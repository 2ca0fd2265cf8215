// The visualiser's share of a DMX frame set: 10 universes descrambled and
// mapped over 300 lights of 16 channels, every change signal connected, as
// the markup connects them.

#include "Channel.h"
#include "Communication.h"
#include "LightManager.h"
#include "Patch.h"
#include "Profile.h"
#include "SceneManager.h"

#include "DmxScrambler.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using stagescope::SceneManager;

namespace {

// Thirty-two lights of 16 channels fill one 512-channel universe. The 300 lights therefore take
// universes 1 to 9 whole and the first 192 channels of universe 10.
constexpr int kLights = 300;
constexpr int kChannelsPerLight = 16;
constexpr int kUniverses = 10;

// Sixteen channels that each give a signal: fifteen by their type, the
// shutter through its levels.
const char *const kChannelNames[kChannelsPerLight]
    = {"dimmer", "pan", "pan_fine", "tilt", "tilt_fine", "zoom", "iris", "red", "green", "blue",
        "white", "cyan", "magenta", "yellow", "frost", "shutter"};

// Built once and shared by every benchmark, so each starts from the state the previous one left;
// lastSet records which frame set went last.
struct Stage
{
    Stage()
    {
        // The scene controller reads its settings from the home folder and
        // connects at once: a home of its own, a controller that listens.
        qputenv("HOME", home.path().toUtf8());
        // Port 0 lets the system pick a free port, which is then written into the settings.
        controller.listen(QHostAddress::LocalHost, 0);
        QDir().mkpath(home.path() + "/Corvalux_II");
        QSettings settings(home.path() + "/Corvalux_II/param.ini", QSettings::IniFormat);
        settings.setValue("Stagescope/AddressIP", "127.0.0.1");
        settings.setValue("Stagescope/PortTCP", controller.serverPort());
        settings.setValue("Stagescope/PortUDP", 9);
        settings.sync();
        // Constructed only after HOME and the settings file are in place.
        scene = std::make_unique<SceneManager>();

        auto profile = std::make_unique<stagescope::Profile>();
        for (const char *name : kChannelNames) {
            auto channel = std::make_unique<stagescope::Channel>(QString::fromLatin1(name));
            if (channel->type() == stagescope::ChannelType::Shutter) {
                const int type = channel->type();
                // The three levels cover 0 to 255 without a gap: a value of 15 falls in "open" and
                // 200 in "strobe".
                channel->addLevel(std::make_unique<stagescope::Level>("closed", 0, 9, type));
                channel->addLevel(std::make_unique<stagescope::Level>("open", 10, 19, type));
                channel->addLevel(std::make_unique<stagescope::Level>("strobe", 20, 255, type));
            }
            profile->addChannel(std::move(channel));
        }
        profile->setPath("moving_head_spot");
        stagescope::LightManager *lighting = scene->getLighting();
        for (int i = 0; i < kLights; ++i) {
            auto patch = std::make_unique<stagescope::Patch>();
            patch->setId(QString::number(i));
            // Light 33 is in universe 2 at address 17, and light 299 is in universe 10 at address
            // 177.
            patch->setUniverse(i / 32 + 1);
            patch->setAddress(i % 32 * kChannelsPerLight + 1);
            stagescope::Projecteur *light = lighting->createLight(QString::number(i),
                QString::number(i), QVector3D(), QVector3D(), QVector3D(1, 1, 1), Qt::gray);
            // Lights hold raw pointers, while profiles and patches keep ownership for the Stage's
            // lifetime.
            light->setProfile(profile.get());
            light->setPatch(patch.get());
            patches.push_back(std::move(patch));
        }
        profiles.push_back(std::move(profile));
        // Called once, after every light has its profile and patch.
        lighting->invalidateDmxMap();

        scene->onLoadNbUnivers(kUniverses);
        scene->onRefreshLight();

        // Two frame sets that differ on every channel.
        for (int set = 0; set < 2; ++set) {
            for (int universe = 0; universe < kUniverses; ++universe) {
                // Each frame is the text header, one universe byte (0 to 9 here) and 512 scrambled
                // channel bytes, 517 bytes in all.
                QByteArray frame("DMX|");
                frame.append(char(universe));
                QByteArray channels(512, '\0');
                for (int i = 0; i < 512; ++i)
                    channels[i] = char((i * 7 + universe + set * 128) % 256);
                // Scrambled with the First variant, the reordering the header names for the wire
                // to the visualiser.
                DmxScrambler::scramble(
                    reinterpret_cast<quint8 *>(channels.data()), DmxScrambler::First);
                frames[set] << frame + channels;
            }
        }

        // Every connected signal increments one counter, and the benchmarks read its growth per
        // frame set.
        const auto count = [this] { ++emitted; };
        using S = SceneManager;
        QObject::connect(scene.get(), &S::panChanged, count);
        QObject::connect(scene.get(), &S::panUChanged, count);
        QObject::connect(scene.get(), &S::tiltChanged, count);
        QObject::connect(scene.get(), &S::tiltUChanged, count);
        QObject::connect(scene.get(), &S::dimmerChanged, count);
        QObject::connect(scene.get(), &S::zoomChanged, count);
        QObject::connect(scene.get(), &S::irisChanged, count);
        QObject::connect(scene.get(), &S::redChanged, count);
        QObject::connect(scene.get(), &S::greenChanged, count);
        QObject::connect(scene.get(), &S::blueChanged, count);
        QObject::connect(scene.get(), &S::whiteChanged, count);
        QObject::connect(scene.get(), &S::cyanChanged, count);
        QObject::connect(scene.get(), &S::magentaChanged, count);
        QObject::connect(scene.get(), &S::yellowChanged, count);
        QObject::connect(scene.get(), &S::frostChanged, count);
        QObject::connect(scene.get(), &S::shutterChanged, count);
        QObject::connect(scene.get(), &S::refreshDMX, count);
        // The first set maps everything once; what follows is the steady state.
        send(0);
    }

    // Hands each frame straight to the datagram handler with no socket in between.
    void send(int set)
    {
        stagescope::Communication *link = scene->getCommunication();
        for (const QByteArray &frame : frames[set])
            link->handleDatagram(frame);
        lastSet = set;
    }

    QTemporaryDir home;
    QTcpServer controller;
    stagescope::ProfileList profiles;
    stagescope::PatchList patches;
    std::unique_ptr<SceneManager> scene;
    QList<QByteArray> frames[2];
    qint64 emitted = 0;
    int lastSet = 0;
};

Stage *stage()
{
    // Built on first use inside a benchmark, after main has created the QCoreApplication.
    static Stage instance;
    return &instance;
}

} // namespace

// Every channel of every light changes: 4800 signals and one refresh per set.
static void BM_FrameSetEveryChannelChanges(benchmark::State &state)
{
    Stage *s = stage();
    const qint64 before = s->emitted;
    for (auto _ : state)
        s->send(1 - s->lastSet);
    state.counters["signals/set"] = double(s->emitted - before) / double(state.iterations());
}
BENCHMARK(BM_FrameSetEveryChannelChanges)->Unit(benchmark::kMicrosecond);

// The same set again: compared, nothing mapped.
static void BM_FrameSetNothingChanges(benchmark::State &state)
{
    Stage *s = stage();
    // Brings the stage to set 0 outside the timed loop, whatever the previous benchmark left, so
    // every timed send repeats the last set.
    s->send(0);
    const qint64 before = s->emitted;
    for (auto _ : state)
        s->send(0);
    state.counters["signals/set"] = double(s->emitted - before) / double(state.iterations());
}
BENCHMARK(BM_FrameSetNothingChanges)->Unit(benchmark::kMicrosecond);

// The lookup alone: every channel of the 10 universes.
static void BM_LookupEveryChannel(benchmark::State &state)
{
    Stage *s = stage();
    const stagescope::LightManager *lighting = s->scene->getLighting();
    for (auto _ : state) {
        int found = 0;
        // 5120 lookups per iteration: 512 channels in each of universes 0 to 9.
        for (int universe = 0; universe < kUniverses; ++universe) {
            for (int i = 0; i < 512; ++i) {
                int light = 0;
                int type = 0;
                found += lighting->findDmxChannel(i, universe, light, type) ? 1 : 0;
            }
        }
        // Keeps the lookup loop from being optimised away.
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LookupEveryChannel)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Must exist before the first benchmark builds the stage.
    QCoreApplication app(argc, argv);
    // Parses and removes the benchmark library's own command-line flags.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
