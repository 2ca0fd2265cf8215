// One DMX frame of 100 fixtures through the visualiser's main window: every
// value signal of the scene controller for every fixture (pan and tilt with
// their fine halves, dimmer, iris, zoom, shutter, frost, the seven colour
// parts), routed to the fixture nodes and the effect texture, then the
// frame's end, which uploads the texture once. A frame has 50 ms at most
// (20 frames a second): the figure is the share of it that the routing
// takes. Colour-wheel and gobo changes upload by themselves and start
// animations, so they are left out of the frame.

#include "Program.h"
#include "RenderTypes.h"
#include "SceneManager.h"

#include <QColor>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QVariant>
#include <QVector3D>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFixtures = 100;

stagescope::SceneManager *g_scene = nullptr;

void BM_FrameOfEveryChannel(benchmark::State &state)
{
    stagescope::SceneManager &scene = *g_scene;
    int frame = 0;
    for (auto _ : state) {
        const float v = float(frame % 256);
        const float f = v / 255.0f;
        for (int i = 0; i < kFixtures; ++i) {
            emit scene.panChanged(i, v);
            emit scene.panUChanged(i, v);
            emit scene.tiltChanged(i, v);
            emit scene.tiltUChanged(i, v);
            emit scene.dimmerChanged(i, f);
            emit scene.irisChanged(i, f);
            emit scene.zoomChanged(i, f, 3.0f);
            emit scene.shutterChanged(i, float(frame % 2));
            emit scene.frostChanged(i, f);
            emit scene.redChanged(i, f);
            emit scene.greenChanged(i, f);
            emit scene.blueChanged(i, f);
            emit scene.whiteChanged(i, f);
            emit scene.cyanChanged(i, 1.0f - f);
            emit scene.magentaChanged(i, 1.0f - f);
            emit scene.yellowChanged(i, 1.0f - f);
        }
        emit scene.refreshDMX();
        ++frame;
    }
    state.counters["share_of_50ms_frame"] = benchmark::Counter(double(state.iterations()) * 0.050,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfEveryChannel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The program's style, which the window's markup uses.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    stagescope::registerRenderTypes();

    // The window over a scene controller without controller: the scene is
    // loaded empty, then 100 fixture nodes are added as the scene root adds
    // them and the effect texture is sized and filled as at a show's end.
    stagescope::SceneManager scene;
    g_scene = &scene;
    QQmlApplicationEngine engine;
    stagescope::publishObjects(engine.rootContext(), scene);
    engine.load(QUrl(QStringLiteral("qrc:/Forms/main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject *window = engine.rootObjects().constFirst();
    emit scene.sceneLoaded();
    QObject *root = qmlContext(window)->objectForName(QStringLiteral("sceneRoot"));
    if (!root)
        return 1;
    const QString path = scene.getPathFixture() + QStringLiteral("moving_head_spot");
    const QJSValue rootValue = engine.toScriptValue(root);
    const QJSValue addLight = rootValue.property(QStringLiteral("addLight"));
    for (int i = 0; i < kFixtures; ++i) {
        const QVector3D place(float(i % 10) - 4.5f, 4, float(i / 10) - 4.5f);
        addLight.callWithInstance(rootValue,
            {i, i, path, engine.toScriptValue(place), engine.toScriptValue(QVector3D()),
                engine.toScriptValue(QVector3D(1, 1, 1)), engine.toScriptValue(QColor(Qt::gray)),
                QString(), 0, false, false, false, false, 16, QString::number(i)});
        const QJSValue node = rootValue.property(QStringLiteral("myobjet"));
        node.property(QStringLiteral("initPatch"))
            .callWithInstance(node,
                {1, 1, 0, false, false, false, false, 16, 1, 1, 1.0, true, true, true, true,
                    false});
    }
    QObject *effects = root->property("allEffects").value<QObject *>();
    QMetaObject::invokeMethod(effects, "reinitAllEffect", Q_ARG(QVariant, kFixtures));
    QMetaObject::invokeMethod(root, "initEffect");
    QCoreApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
