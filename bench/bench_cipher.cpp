// Deciphering speed of a model file, which the patch reads for every model.
#include "ModelCipher.h"

#include <benchmark/benchmark.h>

static void BM_DecipherModel(benchmark::State &state)
{
    QByteArray plain;
    // Repeats one channel line until the text reaches at least the argument's size, so it may
    // overshoot by part of a line.
    while (plain.size() < state.range(0))
        plain.append("<channel type=\"dimmer\" icon=\"dimmer\" offset=\"0\"/>\n");
    ModelCipher cipher(0x1122334455667788ull);
    cipher.setCompression(ModelCipher::CompressAlways);
    cipher.setIntegrity(ModelCipher::IntegritySha1);
    // Enciphered once before the loop, so only deciphering is timed.
    const QByteArray text = cipher.encipherBytes(plain);
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher.decipherBytes(text));
    // Throughput counts the plain size, not the enciphered one.
    state.SetBytesProcessed(state.iterations() * plain.size());
}
BENCHMARK(BM_DecipherModel)->Arg(4 << 10)->Arg(64 << 10);
