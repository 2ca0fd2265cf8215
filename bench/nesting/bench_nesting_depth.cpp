// The nesting bound over a document that holds megabytes of text before its
// first element deeper than the bound: cutting it off there should cost
// about as much as reading the same document when its nesting stays within
// the bound. Arguments: megabytes of text, and the encoding (0 UTF-8,
// 1 UTF-16 with a byte order mark and a declaration that names it).

#include "NestingDepth.h"

#include <QStringEncoder>

#include <benchmark/benchmark.h>

namespace {

QByteArray document(int megabytes, bool utf16, int depth)
{
    // Words with characters of one, two and four bytes in UTF-8.
    const QString words = QString::fromUtf8("Größe café 😀 light ");
    const qsizetype characters = qsizetype(megabytes) * 1024 * 1024;
    const QString text = words.repeated(characters / words.size() + 1).left(characters);
    const QString body = QStringLiteral("<r><t>") + text + QStringLiteral("</t>")
        + QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth)
        + QStringLiteral("</r>\n");
    if (!utf16)
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body.toUtf8();
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + body);
}

void run(benchmark::State &state, int depth)
{
    const QByteArray data = document(int(state.range(0)), state.range(1) != 0, depth);
    qsizetype kept = 0;
    for (auto _ : state) {
        const QByteArray bounded
            = NestingDepth::boundedXml(data, NestingDepth::Namespaces::Ignored);
        kept = bounded.size();
        benchmark::DoNotOptimize(bounded.constData());
    }
    state.counters["document_mb"] = double(data.size()) / (1024 * 1024);
    state.counters["kept_mb"] = double(kept) / (1024 * 1024);
    state.SetBytesProcessed(state.iterations() * data.size());
}

} // namespace

// Nested 1,000 levels after the text: read to the first element too deep,
// then cut off before it.
static void BM_CutAfterText(benchmark::State &state)
{
    run(state, 1000);
}

// The same document nested to the bound: read through and handed on whole.
static void BM_WithinBound(benchmark::State &state)
{
    run(state, NestingDepth::maxDepth - 1);
}

BENCHMARK(BM_CutAfterText)
    ->ArgNames({"mb", "utf16"})
    ->ArgsProduct({{10, 40}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WithinBound)
    ->ArgNames({"mb", "utf16"})
    ->ArgsProduct({{10, 40}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
