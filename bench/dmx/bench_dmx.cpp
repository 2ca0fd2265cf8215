#include "ArtNet.h"
#include "DmxBenchPatch.h"
#include "DmxMerge.h"

#include <QCoreApplication>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <memory>

// One merge for the interfaces over 10 fully patched universes, with the
// read side of the patch lock taken as the tick takes it.
static void BM_MergeTenUniverses(benchmark::State &state)
{
    auto patch = std::make_unique<ChannelPatch>();
    patch->clear();
    QReadWriteLock lock;
    QTemporaryDir dir;
    Fixtures store(patch.get(), &lock, dir.path() + "/");
    DmxBenchPatch::patch(store);

    std::unique_ptr<PageBuffer> buffers[5];
    PageBuffer *layers[5];
    for (int i = 0; i < 5; ++i) {
        buffers[i] = std::make_unique<PageBuffer>();
        layers[i] = buffers[i].get();
    }
    DmxBenchPatch::fill(layers);
    const PageBuffer *const readOnly[5] = {layers[0], layers[1], layers[2], layers[3], layers[4]};
    const bool flags[5] = {true, true, true, true, true};
    quint8 out[kMaxChannels];

    for (auto _ : state) {
        QReadLocker locker(&lock);
        DmxMerge::merge(out, kMaxUniverses, readOnly, flags, *patch);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MergeTenUniverses)->Unit(benchmark::kMicrosecond);

// Building and sending the ArtDmx packets of 10 universes to one node on
// loopback, as a due tick does.
static void BM_ArtNetTenUniverses(benchmark::State &state)
{
    QUdpSocket node;
    if (!node.bind(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("no loopback port");
        return;
    }
    ArtNetMap map;
    for (quint8 universe = 1; universe <= kMaxUniverses; ++universe)
        map["127.0.0.1"].insert(universe);
    const ArtNet::Routes routes(map);
    ArtNetOutput output(node.localPort());
    quint8 frame[kMaxChannels];
    for (int i = 0; i < kMaxChannels; ++i)
        frame[i] = quint8(i);

    int sends = 0;
    for (auto _ : state) {
        output.send(frame, routes, 0);
        // Keeps the receiver's queue from filling, outside the timing.
        if (++sends % 16 == 0) {
            state.PauseTiming();
            while (node.hasPendingDatagrams())
                node.readDatagram(nullptr, 0);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ArtNetTenUniverses)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
