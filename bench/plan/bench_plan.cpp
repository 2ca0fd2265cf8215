// Opening the 2D plan of a show of 1,000 fixtures that have no place on it
// yet, as the program does at start and after another show is chosen: the
// plan creates an icon per fixture, places each and stores the positions.
// The time runs until the patch file holds them.
//
// Run it from build/bin, inside a private network namespace:
//   unshare -n sh -c 'ip link set lo up; ../bench/bench_plan'

#include "App.h"
#include "Fixtures.h"
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include "TestConfig.h"
#include <memory>

namespace {
constexpr int kFixtures = 1000;

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A one-channel model and a patch of fixtures all at 0, 0 (not placed).
bool writeShow(const QString &showPath)
{
    if (!QDir().mkpath(showPath + "fixtures"))
        return false;
    const QByteArray model = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Model brand=\"Acme\" category=\"Test\"><Mode name=\"Standard\">"
                             "<Channels><Channel name=\"dimmer\" path=\"beam/\"/></Channels>"
                             "</Mode></Model>\n";
    QByteArray patch = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures>";
    for (int i = 0; i < kFixtures; ++i) {
        patch += QStringLiteral("<Fixture><Address>%1</Address><Universe>%2</Universe>"
                                "<ArtNetIp></ArtNetIp><Name>Dimmer %3</Name>"
                                "<Model mode=\"Standard\">Dim</Model><Id>%4</Id>"
                                "<_2DView><PosX>0</PosX><PosY>0</PosY></_2DView></Fixture>")
                     .arg(i % 512 + 1)
                     .arg(i / 512 + 1)
                     .arg(i + 1)
                     .arg(100000 + i)
                     .toUtf8();
    }
    patch += "</Fixtures>\n";
    return writeFile(showPath + "fixtures/Dim.xml", model)
        && writeFile(showPath + "fixtures.xml", patch);
}
} // namespace

static void BM_OpenPlanOfUnplacedFixtures(benchmark::State &state)
{
    QTemporaryDir data;
    AppConfig config = testConfig(data.path() + "/");
    // The show App opens first is "default".
    if (!writeShow(data.path() + "/LightShows/default/")) {
        state.SkipWithError("cannot write the show");
        return;
    }
    QQmlApplicationEngine engine;
    App app(qobject_cast<QApplication *>(QCoreApplication::instance()), &engine, config);
    registerDrawingItems();
    publishHandlers(engine.rootContext(), app);
    engine.load(QUrl("qrc:/main.qml"));
    if (engine.rootObjects().isEmpty()) {
        state.SkipWithError("the main window did not load");
        return;
    }
    QObject *plan = engine.rootObjects().first()->property("twoDView").value<QObject *>();
    Fixtures *fixtures = app.fixtures();
    if (!plan || fixtures->fixturesList().size() != kFixtures) {
        state.SkipWithError("no plan, or the patch was not read");
        return;
    }
    while (fixtures->hasPendingSave())
        QCoreApplication::processEvents();

    for (auto _ : state) {
        state.PauseTiming();
        for (Fixture &fixture : fixtures->fixturesList()) {
            fixture.posX = 0;
            fixture.posY = 0;
        }
        state.ResumeTiming();
        QMetaObject::invokeMethod(plan, "init");
        while (fixtures->hasPendingSave())
            QCoreApplication::processEvents();
    }
    state.counters["patch writes"] = fixtures->patchWrites();
}
BENCHMARK(BM_OpenPlanOfUnplacedFixtures)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // No sound server is started for a measurement.
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        qputenv("PULSE_SERVER", "unix:/nonexistent-corvalux-bench");
    // A settings store of its own: the user's settings stay as they are.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setOrganizationName("ORVANE");
    QApplication::setApplicationName("Corvalux");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
