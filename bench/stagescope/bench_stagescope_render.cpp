// The renderer's two loads that block the GUI thread: an OBJ model read
// whole (decipher, parse, vertex buffer) and the gobo atlas copied into the
// gobo texture.
#include "GobosTexture.h"
#include "ModelKey.h"
#include "ObjGeometry.h"

#include <ModelCipher.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace stagescope;

namespace {

// A rolling surface of columns x rows quads, each corner with its position,
// texture coordinate and normal, as a modelling program writes them.
QByteArray quadModel(int columns, int rows)
{
    QByteArray text = "# bench surface\no surface\n";
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x) {
            const double height = std::sin(x * 0.1) * std::cos(y * 0.1) * 5;
            text += "v " + QByteArray::number(x * 0.5, 'f', 6) + ' '
                + QByteArray::number(height, 'f', 6) + ' ' + QByteArray::number(y * 0.5, 'f', 6)
                + '\n';
            text += "vt " + QByteArray::number(double(x) / columns, 'f', 6) + ' '
                + QByteArray::number(double(y) / rows, 'f', 6) + '\n';
            const double nx = -std::cos(x * 0.1) * std::cos(y * 0.1) * 0.5;
            const double nz = std::sin(x * 0.1) * std::sin(y * 0.1) * 0.5;
            const double length = std::sqrt(nx * nx + 1 + nz * nz);
            text += "vn " + QByteArray::number(nx / length, 'f', 6) + ' '
                + QByteArray::number(1 / length, 'f', 6) + ' '
                + QByteArray::number(nz / length, 'f', 6) + '\n';
        }
    }
    auto corner = [&](int x, int y) {
        const QByteArray index = QByteArray::number(y * (columns + 1) + x + 1);
        return index + '/' + index + '/' + index;
    };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            text += "f " + corner(x, y) + ' ' + corner(x + 1, y) + ' ' + corner(x + 1, y + 1) + ' '
                + corner(x, y + 1) + '\n';
    return text;
}

} // namespace

// A model of 20 000 quads (40 000 triangles), enciphered as the library is.
static void BM_LoadQuadModel(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("surface.obj");
    ModelCipher cipher(kCompiledModelKey);
    cipher.setIntegrity(ModelCipher::IntegritySha1);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(cipher.encipherBytes(quadModel(200, 100))) <= 0) {
        state.SkipWithError("cannot write the model");
        return;
    }
    file.close();

    for (auto _ : state) {
        ObjGeometry geometry;
        geometry.setPath(path);
        if (geometry.nbFaces() != 20000) {
            state.SkipWithError("the model did not load");
            return;
        }
        benchmark::DoNotOptimize(geometry.vertexData().constData());
    }
}
BENCHMARK(BM_LoadQuadModel)->Unit(benchmark::kMillisecond);

// The atlas of 10 gobos per wheel on 4 wheels.
static void BM_GobosRefresh(benchmark::State &state)
{
    QImage atlas(1280, 512, QImage::Format_RGB32);
    for (int y = 0; y < atlas.height(); ++y)
        for (int x = 0; x < atlas.width(); ++x)
            atlas.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    GobosTexture texture;
    for (auto _ : state) {
        texture.refresh(atlas);
        benchmark::DoNotOptimize(texture.textureData().constData());
    }
}
BENCHMARK(BM_GobosRefresh)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
