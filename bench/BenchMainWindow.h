// The controller's main window over a show written for a benchmark: the
// start-up every benchmark of the whole window shares. A data folder of its
// own holds the show "default", the one App opens first; App and the markup
// are made as the program makes them; the process is set up headless, with
// no sound server and a settings store of its own, so that the user's
// settings stay as they are.
//
// Run such a benchmark from build/bin (the program folder), inside a private
// network namespace.

#pragma once

#include "App.h"
#include "FileDialogWatch.h"
#include "Fixtures.h"
#include "PopupWheel.h"
#include "Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include "TestConfig.h"
#include "TestFiles.h"
#include <memory>

namespace benchwindow {

// A show of one model, all of whose fixtures are patched in its mode
// "Standard", spread over the universes, none placed on the 2D plan yet.
struct Show
{
    QString model;
    QByteArray modelFile;
    // "<label> 1", "<label> 2"…, with the ids 100000, 100001…
    QString label;
    int fixtures = 0;
    int channels = 1;
    int perUniverse = 512;
};

inline QString fixtureId(int index)
{
    return QString::number(100000 + index);
}

// Writes the show's model and patch into the show's folder.
inline bool writeShow(const QString &showPath, const Show &show)
{
    QByteArray patch = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures>";
    for (int i = 0; i < show.fixtures; ++i) {
        patch += QStringLiteral("<Fixture><Address>%1</Address><Universe>%2</Universe>"
                                "<ArtNetIp></ArtNetIp><Name>%3 %4</Name>"
                                "<Model mode=\"Standard\">%5</Model><Id>%6</Id>"
                                "<_2DView><PosX>0</PosX><PosY>0</PosY></_2DView></Fixture>")
                     .arg(i % show.perUniverse * show.channels + 1)
                     .arg(i / show.perUniverse + 1)
                     .arg(show.label)
                     .arg(i + 1)
                     .arg(show.model, fixtureId(i))
                     .toUtf8();
    }
    patch += "</Fixtures>\n";
    return writeFile(showPath + "fixtures/" + show.model + ".xml", show.modelFile)
        && writeFile(showPath + "fixtures.xml", patch);
}

// Counts the events the program's objects are sent, but those of one
// object of the watcher's own.
class EventCount : public QObject
{
public:
    explicit EventCount(const QObject *own)
        : m_own(own)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    ~EventCount() override { QCoreApplication::instance()->removeEventFilter(this); }

    qint64 count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *) override
    {
        if (watched != m_own)
            ++m_count;
        return false;
    }

private:
    const QObject *m_own;
    qint64 m_count = 0;
};

// Hands control to the event loop until nothing is left to do: for 20 ms no
// object of the program was sent an event (a window draws the frame it asks
// for 5 ms later; a running animation ticks every frame), deferred
// deletions included. False when the program is still busy after boundMs.
inline bool settle(int boundMs = 10000)
{
    constexpr int kQuietMs = 20;
    QTimer wake;
    wake.setSingleShot(true);
    const EventCount events(&wake);
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    qint64 seen = events.count();
    while (total.elapsed() < boundMs) {
        // The wait for the next event ends, at the latest, when the quiet
        // time is over.
        wake.start(int(qMax<qint64>(1, kQuietMs - quiet.elapsed())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (events.count() != seen) {
            seen = events.count();
            quiet.restart();
        } else if (quiet.elapsed() >= kQuietMs) {
            return true;
        }
    }
    return false;
}

// Serves events until `done` holds, looking after each pass of the event
// loop; false when it does not hold within boundMs.
template <typename Condition> bool serveUntil(Condition done, int boundMs = 10000)
{
    QTimer wake;
    wake.setSingleShot(true);
    QElapsedTimer waiting;
    waiting.start();
    while (!done()) {
        if (waiting.elapsed() > boundMs)
            return false;
        // A wait for the next event ends in time to look at the bound.
        wake.start(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// App and the main window of the program over the data folder's show.
class MainWindow
{
public:
    MainWindow()
        : m_config(testConfig(m_data.path() + "/"))
    {
    }

    ~MainWindow() { stop(); }

    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // The folder of the show App opens first, "default".
    QString showPath() const { return m_data.path() + "/LightShows/default/"; }

    // Makes App and the window with the settings given (the store cleared
    // first). False, with the benchmark skipped, when the window did not
    // load or the patch does not hold `fixtures` fixtures.
    bool load(benchmark::State &state, int fixtures, const QVariantMap &settings = {})
    {
        QSettings store;
        store.clear();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            store.setValue(it.key(), it.value());
        store.sync();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_app = std::make_unique<App>(
            qobject_cast<QApplication *>(QCoreApplication::instance()), m_engine.get(), m_config);
        registerDrawingItems();
        publishHandlers(m_engine->rootContext(), *m_app);
        m_engine->load(QUrl("qrc:/main.qml"));
        if (m_engine->rootObjects().isEmpty()) {
            state.SkipWithError("the main window did not load");
            return false;
        }
        if (m_app->fixtures()->fixturesList().size() != fixtures) {
            state.SkipWithError("the patch was not read");
            return false;
        }
        return true;
    }

    // Loads the window, then waits until it has settled and the patch file
    // holds the positions the plan gave.
    bool start(benchmark::State &state, int fixtures, const QVariantMap &settings = {})
    {
        return load(state, fixtures, settings) && settled(state) && patchSaved(state);
    }

    // The markup goes first, as in the program: its last calls as it is
    // taken down still reach the handlers App owns.
    void stop()
    {
        m_engine.reset();
        m_app.reset();
        settle();
    }

    // Settles, or skips the benchmark saying so.
    static bool settled(benchmark::State &state)
    {
        if (settle())
            return true;
        state.SkipWithError("the main window did not settle");
        return false;
    }

    // Serves events until the patch file holds the last change; false, with
    // the benchmark skipped, when it does not within ten seconds.
    bool patchSaved(benchmark::State &state) const
    {
        if (serveUntil([this] { return !m_app->fixtures()->hasPendingSave(); }))
            return true;
        state.SkipWithError("the patch was not saved");
        return false;
    }

    QObject *root() const { return m_engine->rootObjects().first(); }
    // One of the window's parts its root names ("twoDView", "boardsMain"…).
    QObject *part(const char *name) const { return root()->property(name).value<QObject *>(); }
    App &app() const { return *m_app; }

private:
    QTemporaryDir m_data;
    AppConfig m_config;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<App> m_app;
};

// The benchmark program's main: the process as the program sets it up,
// then the benchmarks the command line asks for.
inline int runBenchmarks(int argc, char **argv)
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
    PopupWheel::install(application);
    FileDialogWatch::install(application);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchwindow
