// A stage of many moving heads in the visualiser's main window, 1280 x 720,
// in show mode, for the frame benchmark and the picture comparison of the
// shaders: rows of ten spot heads 5 m up, each lit with a gobo, half of them
// with the colour wheel between two colours, a third with frost, zooms
// wide, plus an LED bar at the front; the floor and three walls on.
//
// The show lives in the controller's own core, started here; the
// visualiser's core fetches it over loopback, as the program does. Levels
// go through the controller's DMX (its faders layer); pan and tilt moves are
// the scene controller's own signals, the road every DMX change takes into
// the markup. The program sets its process up with prepareHeadsStageProcess
// before it makes its QApplication, and setUpHeadsStageApplication after.

#pragma once

#include "App.h"
#include "AppForm.h"
#include "FadersForm.h"
#include "Fixtures.h"
#include "TestConfig.h"
#include "TestFiles.h"

#include "Program.h"
#include "RenderTypes.h"
#include "SceneInfo.h"
#include "SceneManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJSValue>
#include <QNetworkProxy>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVector3D>
#include <QVector4D>

#include <cmath>
#include <cstdio>
#include <memory>

// Before the QApplication is made. A home of its own: the controller's show,
// the settings and the visualiser's scene files are made for the run and go
// with it. False when that folder cannot be made.
inline bool prepareHeadsStageProcess(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("PULSE_SERVER", (home.path() + "/no-sound-server").toUtf8());
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    return true;
}

// Once the QApplication is made.
inline void setUpHeadsStageApplication()
{
    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The installation data are found from the program folder, as the
    // programs find them.
    QDir::setCurrent(QCoreApplication::applicationDirPath() + "/../bin");
    stagescope::registerRenderTypes();
}

class HeadsStage
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    // turning: the first head's gobo turns (an animation; off for pictures
    // that must come out the same twice).
    HeadsStage(int heads, bool turning)
        : m_heads(heads)
        , m_turning(turning)
    {
    }

    ~HeadsStage()
    {
        m_engine.reset();
        m_scene.reset();
        m_app.reset();
    }

    int heads() const { return m_heads; }
    QQuickWindow *window() const { return m_window; }
    QObject *sceneRoot() const { return m_sceneRoot; }
    const QString &error() const { return m_error; }

    // The controller asks the visualiser to load its show again, as at a
    // show change ("CHANGE_LIGHTSHOW") or a patch edit ("RELOAD_FIXTURES");
    // true once the load has ended with every light back on the stage.
    bool reloadShow(bool showChange)
    {
        bool loading = false;
        bool loaded = false;
        const auto connection = QObject::connect(m_scene.get(),
            &stagescope::SceneManager::showLoadingChanged, [this, &loading, &loaded] {
                if (m_scene->showLoading())
                    loading = true;
                else if (loading)
                    loaded = true;
            });
        if (showChange)
            m_app->appForm()->stagescopeChangeLightShow();
        else
            m_app->appForm()->stagescopeReloadFixtures();
        const bool done = waitFor([&] { return loaded && lightCount() == m_heads + 1; }, 120000);
        QObject::disconnect(connection);
        if (!done)
            return fail("the show did not load again: " + QString::number(lightCount()));
        // What the load destroyed goes now, as the program's event loop lets
        // it go once the load's events are handled; the frames drawn next
        // run loops of their own, which would keep it until the next load.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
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
        for (int i = 0; i < m_heads; ++i) {
            const double phase = m_step * 0.05 + i * 0.3;
            emit m_scene->panChanged(i, float(128 + 90 * std::sin(phase)));
            emit m_scene->tiltChanged(i, float(128 + 60 * std::cos(phase * 1.3)));
        }
        emit m_scene->refreshDMX();
    }

    // Waits for the next frame on screen; a frame of many heads takes
    // seconds on a busy machine drawing in software.
    static bool nextFrame(QQuickWindow *window)
    {
        QEventLoop loop;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
        window->update();
        return loop.exec() == 0;
    }

    // Runs the event loop until done() holds or the time is up.
    template <typename Done> static bool waitFor(Done done, int milliseconds)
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

    // False with error() set when the stage cannot be set up.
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
        const int lights = m_heads + 1;
        if (!waitFor([&] { return lightCount() == lights; }, 60000))
            return fail("the lights did not arrive: " + QString::number(lightCount()));

        // The about box shown at start covers the middle of the stage.
        if (QObject *splash = qmlContext(m_window)->objectForName("splashScreen"))
            QMetaObject::invokeMethod(splash, "close");
        // Show mode, where beams are drawn; the floor and three walls.
        QMetaObject::invokeMethod(m_sceneRoot, "changeMode", Q_ARG(QVariant, false));
        stagescope::SceneInfo *info = m_scene->getSceneInfo();
        info->setSolVisible(true);
        info->setFondVisible(true);
        info->setGaucheVisible(true);
        info->setDroiteVisible(true);
        return dress();
    }

private:
    static QString userData() { return QDir::homePath() + QStringLiteral("/Corvalux_II/"); }

    // The fixture nodes on the stage.
    int lightCount() const
    {
        return m_sceneRoot->property("tabProjector").value<QJSValue>().property("length").toInt();
    }

    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    // Every light lit: a gobo in each head (the first one turning when
    // asked), zooms wide open, the LED bar at full, through the DMX. The
    // model has no frost channel and its wheel no scroll that stops half
    // way, so frost and a colour wheel standing between two colours are
    // written into the heads' rows of the effect texture, as the markup's
    // frost and scroll handlers write them.
    bool dress()
    {
        // Counted here only: the count is gone once this returns, and every
        // later load sends the dimmers again.
        int dimmers = 0;
        const auto counting
            = QObject::connect(m_scene.get(), &stagescope::SceneManager::dimmerChanged,
                [&dimmers](int, float value) { dimmers += value > 0.5f; });
        FadersForm *faders = m_app->fadersForm();
        m_app->appForm()->setStream3D("Faders", true);
        faders->play();
        const auto set
            = [&](int start, const QHash<QString, int> &offsets, const char *channel, int value) {
                  const auto found = offsets.constFind(QLatin1String(channel));
                  if (found == offsets.constEnd())
                      return;
                  const int at = start + *found;
                  faders->setChannelValue(short(at / 512), short(at % 512), short(value));
              };
        for (int i = 0; i < m_heads; ++i) {
            set(m_start[i], m_offsets, "dimmer", 255);
            set(m_start[i], m_offsets, "shutter", 12);
            set(m_start[i], m_offsets, "gobo_wheel", i % 2 ? 25 : 15);
            set(m_start[i], m_offsets, "gobo_rotate", m_turning && i == 0 ? 200 : 0);
            set(m_start[i], m_offsets, "zoom", i % 2 ? 255 : 170);
        }
        for (const char *channel : {"dimmer", "red", "green", "blue", "red#4", "blue#5"})
            set(m_barStart, m_barOffsets, channel, 255);
        // As generous as the lights' arrival: a loaded machine may take long
        // to carry the first frames; a missing link still fails.
        const bool lit = waitFor([&] { return dimmers >= m_heads + 1; }, 60000);
        QObject::disconnect(counting);
        if (!lit)
            return fail("the DMX did not reach the lights: " + QString::number(dimmers));
        waitFor([] { return false; }, 300);

        QObject *effects = m_sceneRoot->property("allEffects").value<QObject *>();
        if (!effects)
            return fail("no effect texture");
        for (int i = 0; i < m_heads; ++i) {
            const float split = 0.25f + 0.5f * float(i % 5) / 4.0f;
            const QVector4D first(1.0f, 0.2f, 0.1f, i % 2 ? split : 0.0f);
            const QVector3D second(0.1f, 0.4f, 1.0f);
            QMetaObject::invokeMethod(effects, "setEffectVec4", Q_ARG(QVariant, i),
                Q_ARG(QVariant, 2), Q_ARG(QVariant, first), Q_ARG(QVariant, false));
            QMetaObject::invokeMethod(effects, "setEffectVec3", Q_ARG(QVariant, i),
                Q_ARG(QVariant, 3), Q_ARG(QVariant, second), Q_ARG(QVariant, false));
            QMetaObject::invokeMethod(effects, "setEffect", Q_ARG(QVariant, i), Q_ARG(QVariant, 5),
                Q_ARG(QVariant, 3), Q_ARG(QVariant, i % 3 == 0 ? 0.9 : 0.0),
                Q_ARG(QVariant, false));
        }
        QMetaObject::invokeMethod(effects, "refresh");
        return true;
    }

    // The first mode a model file names.
    static QString firstMode(const QString &modelFile)
    {
        QFile file(modelFile);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QRegularExpression mode(QStringLiteral("<Mode name=\"([^\"]+)\""));
        return mode.match(QString::fromUtf8(file.readAll())).captured(1);
    }

    static void dump(const FixtureMode *mode)
    {
        if (qEnvironmentVariableIsEmpty("HEADS_STAGE_CHANNELS"))
            return;
        for (const FixtureChannel &channel : mode->channels) {
            QStringList levels;
            for (const FixtureLevel &level : channel.levels)
                levels
                    << QStringLiteral("%1:%2-%3").arg(level.name).arg(level.start).arg(level.end);
            fprintf(stderr, "%s %d %s\n", qPrintable(channel.uniqueName), int(channel.offset),
                qPrintable(levels.join(' ')));
        }
    }

    // The spot heads of the model bank, 14 channels each, then the LED bar.
    bool patchShow()
    {
        Fixtures *fixtures = m_app->fixtures();
        const QString model = QStringLiteral("Kestrel Spot 150");
        const QString bar = QStringLiteral("Luminor Bar 8");
        if (!fixtures->copyXML(
                fixtures->bankPath() + "Kestrel Stage/Moving heads/" + model + ".xml",
                m_app->lightShowPath() + "fixtures/" + model + ".xml")
            || !fixtures->copyXML(fixtures->bankPath() + "Luminor/LED bars/" + bar + ".xml",
                m_app->lightShowPath() + "fixtures/" + bar + ".xml"))
            return false;
        FixtureMode *mode = fixtures->loadFixtureModel(model, QStringLiteral("14ch"));
        if (!mode)
            return false;
        dump(mode);
        for (const FixtureChannel &channel : mode->channels)
            m_offsets.insert(channel.uniqueName, channel.offset);
        const int width = int(mode->channels.size());
        const int perUniverse = 512 / width;
        int universe = 1;
        int address = 1;
        for (int i = 0; i < m_heads; ++i) {
            universe = 1 + i / perUniverse;
            address = 1 + (i % perUniverse) * width;
            Fixture fixture;
            fixture.id = QString::number(1001 + i);
            fixture.name = QStringLiteral("Head %1").arg(i + 1);
            fixture.universe = qint16(universe);
            fixture.address = qint16(address);
            fixture.start = qint16((fixture.universe - 1) * 512 + fixture.address - 1);
            fixture.mode = mode;
            m_start << fixture.start;
            fixtures->addFixture(fixture);
        }
        // The bar on a universe of its own.
        FixtureMode *barMode = fixtures->loadFixtureModel(
            bar, firstMode(m_app->lightShowPath() + "fixtures/" + bar + ".xml"));
        if (!barMode)
            return false;
        dump(barMode);
        for (const FixtureChannel &channel : barMode->channels)
            m_barOffsets.insert(channel.uniqueName, channel.offset);
        Fixture fixture;
        fixture.id = QStringLiteral("2001");
        fixture.name = QStringLiteral("Bar");
        fixture.universe = qint16(universe + 1);
        fixture.address = 1;
        fixture.start = qint16((fixture.universe - 1) * 512);
        fixture.mode = barMode;
        m_barStart = fixture.start;
        fixtures->addFixture(fixture);
        m_app->updateNbUniverses();
        return true;
    }

    // Rows of ten heads hung 5 m up over the 12 x 7 m stage, the rows
    // spread over 5 m; the bar at the front, 4 m up.
    bool writeScene(const QString &folder) const
    {
        const int rows = (m_heads + 9) / 10;
        const double spacing = rows > 1 ? 5.0 / (rows - 1) : 0.0;
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Patch>";
        for (int i = 0; i < m_heads; ++i) {
            const double x = -4.5 + (i % 10);
            const double z = rows > 1 ? -2.5 + spacing * (i / 10) : 0.0;
            xml += "<Object Id=\"" + QByteArray::number(1001 + i) + "\" Name=\"Head "
                + QByteArray::number(i + 1) + "\" Position=\"" + QByteArray::number(x) + "|5|"
                + QByteArray::number(z)
                + "\" Rotation=\"0|0|0\" Scale=\"1|1|1\" Color=\"128|128|128\"/>";
        }
        xml += "<Object Id=\"2001\" Name=\"Bar\" Position=\"0|4|3\" Rotation=\"0|0|0\" "
               "Scale=\"1|1|1\" Color=\"128|128|128\"/>";
        xml += "</Patch>\n";
        return writeFile(folder + "fixtures.xml", xml);
    }

    int m_heads = 50;
    bool m_turning = true;
    std::unique_ptr<App> m_app;
    std::unique_ptr<stagescope::SceneManager> m_scene;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QObject *m_sceneRoot = nullptr;
    QHash<QString, int> m_offsets;
    QHash<QString, int> m_barOffsets;
    QList<int> m_start;
    int m_barStart = 0;
    int m_step = 0;
    QString m_error;
};
