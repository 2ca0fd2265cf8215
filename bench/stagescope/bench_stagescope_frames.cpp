// Frames per second of the visualiser's main window, 1280 x 720, showing 50
// moving heads of the controller's show in show mode: a gobo in every beam,
// one of them turning, the floor and three walls on, pan and tilt of every
// head changing before every frame. One iteration is one frame on screen
// (the window's frameSwapped); the two arguments are the full and the
// simple shaders.
//
// The show lives in the controller's own core, started here with a home
// folder of its own; the visualiser's core fetches it over loopback, as the
// program does. Gobos, dimmer and shutter go through the controller's DMX
// (its faders layer); the per-frame moves are the scene controller's own
// pan and tilt signals, the road every DMX change takes into the markup.

#include "App.h"
#include "AppForm.h"
#include "FadersForm.h"
#include "Fixtures.h"
#include "TestConfig.h"

#include "Program.h"
#include "RenderTypes.h"
#include "SceneInfo.h"
#include "SceneManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJSValue>
#include <QMutex>
#include <QNetworkProxy>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kHeads = 50;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

QString userData()
{
    return QDir::homePath() + QStringLiteral("/Corvalux_II/");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Runs the event loop until done() holds or the time is up.
template <typename Done> bool waitFor(Done done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

bool nextFrame(QQuickWindow *window);

class Stage
{
public:
    // Null with the reason on the standard error when the stage cannot be
    // set up.
    static Stage *instance()
    {
        if (!s_tried) {
            s_tried = true;
            s_stage = std::make_unique<Stage>();
            if (!s_stage->build())
                s_stage.reset();
        }
        return s_stage.get();
    }

    // Before the application goes.
    static void release() { s_stage.reset(); }

    ~Stage()
    {
        m_engine.reset();
        m_scene.reset();
        m_app.reset();
    }

    QQuickWindow *window() const { return m_window; }

    // The OpenGL renderer drawing the window, as its driver names it; read
    // on the render thread while a frame is drawn.
    QString renderer()
    {
        QString name;
        QMutex lock;
        const auto connection = QObject::connect(
            m_window, &QQuickWindow::afterRendering, m_window,
            [&] {
                QOpenGLContext *context = QOpenGLContext::currentContext();
                if (!context)
                    return;
                const auto *text = reinterpret_cast<const char *>(
                    context->functions()->glGetString(GL_RENDERER));
                QMutexLocker locked(&lock);
                name = QString::fromLatin1(text ? text : "");
            },
            Qt::DirectConnection);
        nextFrame(m_window);
        QObject::disconnect(connection);
        QMutexLocker locked(&lock);
        return name.isEmpty() ? QStringLiteral("unknown") : name;
    }

    void setQuality(bool full)
    {
        QMetaObject::invokeMethod(m_sceneRoot, "setQualityShader", Q_ARG(QVariant, full));
    }

    // Pan and tilt of every head one step further, as the scene controller
    // signals a DMX frame that moved them all.
    void moveHeads()
    {
        ++m_step;
        for (int i = 0; i < kHeads; ++i) {
            const double phase = m_step * 0.05 + i * 0.3;
            emit m_scene->panChanged(i, float(128 + 90 * std::sin(phase)));
            emit m_scene->tiltChanged(i, float(128 + 60 * std::cos(phase * 1.3)));
        }
        emit m_scene->refreshDMX();
    }

private:
    bool build()
    {
        QDir().mkpath(userData());
        m_app = std::make_unique<App>(application(), nullptr, testConfig(userData()));
        if (!patchShow() || !writeScene(m_app->lightShowPath() + "Stagescope/"))
            return fail("the show could not be written");
        {
            QSettings settings(userData() + "param.ini", QSettings::IniFormat);
            settings.setValue("Stagescope/AddressIP", "127.0.0.1");
            settings.setValue("Stagescope/PortTCP", m_app->config().extAppPort);
            settings.setValue("Stagescope/PortUDP", m_app->config().stagescopePort);
        }
        QSettings store("ORVANE", "Stagescope");
        store.setValue("window_x", 0);
        store.setValue("window_y", 0);
        store.setValue("window_width", kWidth);
        store.setValue("window_height", kHeight);
        store.sync();

        m_scene = std::make_unique<stagescope::SceneManager>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        stagescope::publishObjects(m_engine->rootContext(), *m_scene);
        m_engine->load(stagescope::kMainMarkup);
        if (m_engine->rootObjects().isEmpty())
            return fail("the main window did not load");
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        if (!m_window)
            return fail("the root is no window");
        stagescope::prepareMainWindow(*m_window, *m_scene);
        m_window->resize(kWidth, kHeight);
        m_sceneRoot = qmlContext(m_window)->objectForName("sceneRoot");
        if (!m_sceneRoot)
            return fail("no scene root");
        const auto heads = [this] {
            return m_sceneRoot->property("tabProjector")
                .value<QJSValue>()
                .property("length")
                .toInt();
        };
        if (!waitFor([&] { return heads() == kHeads; }, 60000))
            return fail("the heads did not arrive: " + QString::number(heads()));

        // Show mode, where beams are drawn; the floor and three walls.
        QMetaObject::invokeMethod(m_sceneRoot, "changeMode", Q_ARG(QVariant, false));
        stagescope::SceneInfo *info = m_scene->getSceneInfo();
        info->setSolVisible(true);
        info->setFondVisible(true);
        info->setGaucheVisible(true);
        info->setDroiteVisible(true);

        // Every head lit with a gobo; the first one turning it.
        int dimmers = 0;
        QObject::connect(m_scene.get(), &stagescope::SceneManager::dimmerChanged,
            [&dimmers](int, float value) { dimmers += value > 0.5f; });
        FadersForm *faders = m_app->fadersForm();
        m_app->appForm()->setStream3D("Faders", true);
        faders->play();
        for (int i = 0; i < kHeads; ++i) {
            const auto set = [&](const char *channel, int value) {
                const int at = m_start[i] + m_offsets.value(QLatin1String(channel), -1);
                if (m_offsets.contains(QLatin1String(channel)))
                    faders->setChannelValue(short(at / 512), short(at % 512), short(value));
            };
            set("dimmer", 255);
            set("shutter", 12);
            set("gobo_wheel", i % 2 ? 25 : 15);
            set("gobo_rotate", i == 0 ? 200 : 0);
        }
        if (!waitFor([&] { return dimmers >= kHeads; }, 10000))
            return fail("the DMX did not reach the heads: " + QString::number(dimmers));
        return true;
    }

    bool fail(const QString &why)
    {
        fprintf(stderr, "stage: %s\n", qPrintable(why));
        return false;
    }

    // 50 spot heads of the model bank, 14 channels each, over two
    // universes.
    bool patchShow()
    {
        Fixtures *fixtures = m_app->fixtures();
        const QString model = QStringLiteral("Kestrel Spot 150");
        if (!fixtures->copyXML(
                fixtures->bankPath() + "Kestrel Stage/Moving heads/" + model + ".xml",
                m_app->lightShowPath() + "fixtures/" + model + ".xml"))
            return false;
        FixtureMode *mode = fixtures->loadFixtureModel(model, QStringLiteral("14ch"));
        if (!mode)
            return false;
        for (const FixtureChannel &channel : mode->channels)
            m_offsets.insert(channel.uniqueName, channel.offset);
        const int width = int(mode->channels.size());
        const int perUniverse = 512 / width;
        for (int i = 0; i < kHeads; ++i) {
            Fixture fixture;
            fixture.id = QString::number(1001 + i);
            fixture.name = QStringLiteral("Head %1").arg(i + 1);
            fixture.universe = qint16(1 + i / perUniverse);
            fixture.address = qint16(1 + (i % perUniverse) * width);
            fixture.start = qint16((fixture.universe - 1) * 512 + fixture.address - 1);
            fixture.mode = mode;
            m_start << fixture.start;
            fixtures->addFixture(fixture);
        }
        m_app->updateNbUniverses();
        return true;
    }

    // Five rows of ten heads hung 5 m up over the 12 x 7 m stage.
    static bool writeScene(const QString &folder)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Patch>";
        for (int i = 0; i < kHeads; ++i) {
            const double x = -4.5 + (i % 10);
            const double z = -2.5 + 1.25 * (i / 10);
            xml += "<Object Id=\"" + QByteArray::number(1001 + i) + "\" Name=\"Head "
                + QByteArray::number(i + 1) + "\" Position=\"" + QByteArray::number(x) + "|5|"
                + QByteArray::number(z)
                + "\" Rotation=\"0|0|0\" Scale=\"1|1|1\" Color=\"128|128|128\"/>";
        }
        xml += "</Patch>\n";
        return writeFile(folder + "fixtures.xml", xml);
    }

    static inline std::unique_ptr<Stage> s_stage;
    static inline bool s_tried = false;

    std::unique_ptr<App> m_app;
    std::unique_ptr<stagescope::SceneManager> m_scene;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QObject *m_sceneRoot = nullptr;
    QHash<QString, int> m_offsets;
    QList<int> m_start;
    int m_step = 0;
};

// Waits for the next frame on screen.
bool nextFrame(QQuickWindow *window)
{
    QEventLoop loop;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
    window->update();
    return loop.exec() == 0;
}

} // namespace

static void BM_FiftyMovingHeads(benchmark::State &state)
{
    Stage *stage = Stage::instance();
    if (!stage) {
        state.SkipWithError("the stage could not be set up");
        return;
    }
    const bool full = state.range(0) != 0;
    stage->setQuality(full);
    QElapsedTimer clock;
    qint64 signalNanoseconds = 0;
    qint64 frames = 0;
    clock.start();
    for (auto _ : state) {
        QElapsedTimer moving;
        moving.start();
        stage->moveHeads();
        signalNanoseconds += moving.nsecsElapsed();
        if (!nextFrame(stage->window())) {
            state.SkipWithError("no frame within 5 s");
            return;
        }
        ++frames;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    state.counters["fps"] = frames / seconds;
    // Time per frame spent in the markup's handlers of the moves; the rest
    // is drawing.
    state.counters["moves_ms"] = signalNanoseconds / 1e6 / double(frames);
    state.counters["cores"] = QThread::idealThreadCount();
    state.counters["width"] = stage->window()->width();
    state.counters["height"] = stage->window()->height();
    state.SetLabel(full ? "full quality" : "simple quality");
}
BENCHMARK(BM_FiftyMovingHeads)
    ->Arg(1)
    ->Arg(0)
    ->MinWarmUpTime(2)
    ->MinTime(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // A home of its own: the controller's show, the settings and the
    // visualiser's scene files are made for the run and go with it.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("PULSE_SERVER", (home.path() + "/no-sound-server").toUtf8());
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The installation data are found from the program folder, as the
    // programs find them.
    QDir::setCurrent(QCoreApplication::applicationDirPath() + "/../bin");
    stagescope::registerRenderTypes();
    benchmark::Initialize(&argc, argv);
    if (Stage *stage = Stage::instance())
        benchmark::AddCustomContext("renderer", stage->renderer().toStdString());
    benchmark::RunSpecifiedBenchmarks();
    Stage::release();
    benchmark::Shutdown();
    return 0;
}
