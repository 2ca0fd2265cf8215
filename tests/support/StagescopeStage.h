// The visualiser's main window as a whole, for its markup tests: a test
// file loads "qrc:/Forms/main.qml" over the visualiser's core, published as
// the program publishes it, and the core talks over loopback to the
// controller's own core, which holds a small show of bank models. The
// markup reaches the set-up through `stage`; StageCase.qml beside this file
// is the base of such test files.

#pragma once

#include "App.h"
#include "AppForm.h"
#include "Fixtures.h"
#include "FixturesForm.h"
#include "TwoDViewForm.h"

#include "Program.h"
#include "RenderTypes.h"
#include "SceneManager.h"
#include "ScreenCapture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QNetworkProxy>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QtQuickTest>

#include "TestConfig.h"
#include "TestFiles.h"
#include <memory>

namespace stagetest {

inline QString userData()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
        + QStringLiteral("/Corvalux_II/");
}

// Warnings of the markup (they name its file), kept for the test to see.
inline QStringList s_markupWarnings;
} // namespace stagetest

using namespace stagetest;

// The scene controller with its quit recorded instead of made, so that a
// test sees the quit and goes on; a test of the quit itself lets it run
// the whole quit sequence (the event loop of a test does not end by it).
class RecordingScene : public stagescope::SceneManager
{
    Q_OBJECT

public:
    using SceneManager::SceneManager;

    Q_INVOKABLE void quitter()
    {
        ++quits;
        if (quitForReal)
            SceneManager::quitter();
    }

    int quits = 0;
    bool quitForReal = false;
};

// What the markup tests call as `stage`.
class StageSupport : public QObject
{
    Q_OBJECT

public:
    void setEngine(QQmlEngine *engine) { m_engine = engine; }

    // The controller with the small show, when asked for, then the
    // visualiser's core, published on the engine. Without a controller the
    // link points at ports nobody listens on.
    Q_INVOKABLE bool start(bool withController)
    {
        stop();
        s_markupWarnings.clear();
        QDir(userData()).removeRecursively();
        QDir().mkpath(userData());
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QFile::remove(pictures);
        QDir(pictures).removeRecursively();
        QSettings("ORVANE", "Stagescope").clear();
        quint16 tcpPort = 0;
        quint16 udpPort = 0;
        if (withController) {
            m_app = std::make_unique<App>(application(), nullptr, testConfig(userData()));
            tcpPort = m_app->config().extAppPort;
            udpPort = m_app->config().stagescopePort;
            if (!buildShow())
                return false;
            TwoDViewForm *plan = m_app->twoDViewForm();
            connect(plan, &TwoDViewForm::stagescopeFixtureSelected, this,
                [this](const QString &id, bool) { m_selections << "select " + id; });
            connect(plan, &TwoDViewForm::stagescopeFixtureDeSelected, this,
                [this](const QString &id) { m_selections << "deselect " + id; });
            connect(plan, &TwoDViewForm::stagescopeFixturesDeSelected, this,
                [this] { m_selections << "deselect all"; });
        } else {
            m_silentTcp = std::make_unique<RefusingTcpPort>();
            m_silentUdp = std::make_unique<HeldUdpPort>();
            tcpPort = m_silentTcp->port();
            udpPort = m_silentUdp->port();
        }
        {
            QSettings settings(userData() + "param.ini", QSettings::IniFormat);
            settings.setValue("Stagescope/AddressIP", "127.0.0.1");
            settings.setValue("Stagescope/PortTCP", tcpPort);
            settings.setValue("Stagescope/PortUDP", udpPort);
        }
        QSettings store("ORVANE", "Stagescope");
        store.setValue("window_x", 0);
        store.setValue("window_y", 0);
        store.setValue("window_width", 1024);
        store.setValue("window_height", 600);
        store.sync();

        m_scene = std::make_unique<RecordingScene>();
        stagescope::publishObjects(m_engine->rootContext(), *m_scene);
        return true;
    }

    // After the window has gone.
    Q_INVOKABLE void stop()
    {
        m_selections.clear();
        if (m_scene) {
            // The markup must not reach a scene controller that is gone.
            QQmlContext *context = m_engine->rootContext();
            for (const char *name : {"theScene", "lighting", "elements", "groupeModel",
                     "categories", "importObjets", "importTextures"})
                context->setContextProperty(QLatin1String(name), nullptr);
            m_scene.reset();
        }
        m_app.reset();
        m_silentTcp.reset();
        m_silentUdp.reset();
    }

    // Minimum size and screen capture, as the program sets up its window.
    Q_INVOKABLE void prepareWindow(QObject *window)
    {
        if (auto *quickWindow = qobject_cast<QQuickWindow *>(window))
            stagescope::prepareMainWindow(*quickWindow, *m_scene);
    }

    // A drag of (dx, dy) pixels from (x, y) in four steps, with the button
    // held and the modifiers on every event (the markup tests' own moves
    // carry none). The events go straight to the window, as a pointer
    // would send them.
    Q_INVOKABLE void drag(
        QObject *window, qreal x, qreal y, qreal dx, qreal dy, int button, int modifiers)
    {
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        if (!quickWindow)
            return;
        const auto held = Qt::MouseButton(button);
        const auto keys = Qt::KeyboardModifiers(modifiers);
        const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton changed,
                              Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, quickWindow->mapToGlobal(at), changed, buttons, keys);
            QCoreApplication::sendEvent(quickWindow, &event);
        };
        const int steps = 4;
        send(QEvent::MouseButtonPress, QPointF(x, y), held, held);
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, QPointF(x + dx * i / steps, y + dy * i / steps), Qt::NoButton,
                held);
        send(QEvent::MouseButtonRelease, QPointF(x + dx, y + dy), held, Qt::NoButton);
        QCoreApplication::processEvents();
    }

    // An object of the window's markup by its id; the markup keeps it.
    Q_INVOKABLE QObject *byId(QObject *window, const QString &id) const
    {
        QQmlContext *context = window ? qmlContext(window) : nullptr;
        QObject *object = context ? context->objectForName(id) : nullptr;
        if (object)
            QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    }

    Q_INVOKABLE QStringList markupWarnings() const { return s_markupWarnings; }

    Q_INVOKABLE int quits() const { return m_scene ? m_scene->quits : 0; }

    // The next quit runs the scene controller's whole quit sequence.
    Q_INVOKABLE void letQuitRun()
    {
        if (m_scene)
            m_scene->quitForReal = true;
    }

    // The controller tells the visualiser that it quits, as it does when it
    // shuts down.
    Q_INVOKABLE bool controllerQuits()
    {
        if (!m_app)
            return false;
        m_app->stagescopeSendOut(QStringLiteral("QUIT"));
        return true;
    }

    // What the controller's plan heard of the visualiser's selections.
    Q_INVOKABLE QStringList selections() const { return m_selections; }

    Q_INVOKABLE QString showName() const { return m_app ? m_app->lightShowName() : QString(); }

    // The show's own Stagescope folder becomes a plain file: no scene file
    // can be written any more.
    Q_INVOKABLE bool breakSaveFolder()
    {
        QString folder = m_scene->getPathSave();
        folder.chop(1);
        return QDir(folder).removeRecursively() && writeFile(folder, "not a folder");
    }

    // The Pictures folder becomes a plain file: no capture can be written.
    Q_INVOKABLE bool blockPictures()
    {
        const QString pictures = m_scene->getScreenCapture()->picturesFolder();
        return QDir(pictures).removeRecursively() && writeFile(pictures, "not a folder");
    }

    Q_INVOKABLE QStringList captures() const
    {
        return QDir(m_scene->getScreenCapture()->picturesFolder())
            .entryList({"Stagescope_II_capture_*"}, QDir::Files);
    }

    // The controller tells the visualiser that its show changed; it is the
    // same show, to be fetched again.
    Q_INVOKABLE bool reloadShow()
    {
        if (!m_app)
            return false;
        m_app->appForm()->stagescopeChangeLightShow();
        return true;
    }

    // The controller's patch changed: it asks for the show again, as its
    // fixtures screen does after an edit.
    Q_INVOKABLE bool reloadFixtures()
    {
        if (!m_app)
            return false;
        m_app->appForm()->stagescopeReloadFixtures();
        return true;
    }

    // The controller's fixtures screen deletes a fixture, and tells the
    // visualiser.
    Q_INVOKABLE bool deleteFixture(const QString &id)
    {
        if (!m_app || !m_app->fixtures()->fixtureById(id))
            return false;
        m_app->fixturesForm()->deleteFixture(id);
        return reloadFixtures();
    }

    // A file of the show's Stagescope folder written over, as a user or a
    // crash might leave it.
    Q_INVOKABLE bool writeSceneFile(const QString &name, const QString &content)
    {
        return m_scene && writeFile(m_scene->getPathSave() + name, content.toUtf8());
    }

    // The text of a file of the show's Stagescope folder, found through the
    // controller, so also once the visualiser's quit sequence has run.
    Q_INVOKABLE QString sceneFileText(const QString &name) const
    {
        return m_app ? QString::fromUtf8(readFile(m_app->lightShowPath() + "Stagescope/" + name))
                     : QString();
    }

    Q_INVOKABLE QStringList sceneFiles() const
    {
        return m_scene ? QDir(m_scene->getPathSave()).entryList(QDir::Files, QDir::Name)
                       : QStringList();
    }

    // The controller changes to a show of its own, without fixtures, whose
    // scene holds the given groups ("name|key|members" each).
    Q_INVOKABLE bool changeShow(const QString &name, const QStringList &groups)
    {
        AppForm *form = m_app->appForm();
        if (!form->newLightShow(name))
            return false;
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><Groups>";
        for (const QString &group : groups) {
            const QStringList parts = group.split('|');
            xml += "<Group Name=\"" + parts.value(0).toUtf8() + "\" ShortCut=\""
                + parts.value(1).toUtf8() + "\" Objects=\"" + parts.mid(2).join('|').toUtf8()
                + "\"/>";
        }
        xml += "</Groups></Root>\n";
        if (!writeFile(m_app->lightShowsPath() + name + "/Stagescope/groups.xml", xml))
            return false;
        form->setLightShow(name);
        m_app->fixtures()->reload();
        m_app->updateNbUniverses();
        form->stagescopeChangeLightShow();
        return true;
    }

    // Where the pictures of the window go: the folder STAGESCOPE_SCREENSHOTS
    // names; nothing is kept without it. Every name starts with
    // "stagescope-", so the pictures stand apart from the controller's in a
    // shared folder. The path written, or "".
    Q_INVOKABLE QString keepPicture(QObject *window, const QString &name)
    {
        const QString folder = qEnvironmentVariable("STAGESCOPE_SCREENSHOTS");
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        if (folder.isEmpty() || !quickWindow)
            return QString();
        QDir().mkpath(folder);
        const QString prefix = QStringLiteral("stagescope-");
        const QString path
            = folder + '/' + (name.startsWith(prefix) ? name : prefix + name) + ".png";
        return quickWindow->grabWindow().save(path) ? path : QString();
    }

protected:
    // The show the controller holds when the visualiser starts: the small
    // show, unless a test program builds another.
    virtual bool buildShow()
    {
        return patchShow() && writeSceneFiles(m_app->lightShowPath() + "Stagescope/");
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

    // A fixture of a model already in the show's fixtures folder, patched
    // on the first universe.
    bool addFixture(const QString &model, const QString &modeName, const char *id, const char *name,
        int address)
    {
        FixtureMode *mode = m_app->fixtures()->loadFixtureModel(model, modeName);
        if (!mode)
            return false;
        Fixture fixture;
        fixture.id = QString::fromUtf8(id);
        fixture.name = QString::fromUtf8(name);
        fixture.universe = 1;
        fixture.address = qint16(address);
        fixture.start = qint16(address - 1);
        fixture.mode = mode;
        m_app->fixtures()->addFixture(fixture);
        return true;
    }

    // A spot head, a scanner and an RGB par from the model bank.
    bool patchShow()
    {
        struct Entry
        {
            const char *bankFile;
            const char *model;
            const char *mode;
            const char *id;
            const char *name;
            int address;
        };
        const Entry entries[] = {
            {"Kestrel Stage/Moving heads/Kestrel Spot 150.xml", "Kestrel Spot 150", "14ch", "101",
                "Spot", 1},
            {"Luminor/Scanners/Luminor Scan 250.xml", "Luminor Scan 250", "6ch", "102", "Scanner",
                20},
            {"Brightvale/Pars/Brightvale Par RGB.xml", "Brightvale Par RGB", "3ch", "103", "Par",
                40},
        };
        Fixtures *fixtures = m_app->fixtures();
        for (const Entry &entry : entries) {
            const QString model = QString::fromUtf8(entry.model);
            if (!fixtures->copyXML(fixtures->bankPath() + QString::fromUtf8(entry.bankFile),
                    m_app->lightShowPath() + "fixtures/" + model + ".xml"))
                return false;
            FixtureMode *mode = fixtures->loadFixtureModel(model, QString::fromUtf8(entry.mode));
            if (!mode)
                return false;
            Fixture fixture;
            fixture.id = QString::fromUtf8(entry.id);
            fixture.name = QString::fromUtf8(entry.name);
            fixture.universe = 1;
            fixture.address = qint16(entry.address);
            fixture.start = qint16(entry.address - 1);
            fixture.mode = mode;
            fixtures->addFixture(fixture);
        }
        m_app->updateNbUniverses();
        return true;
    }

    // The placements of the three fixtures in a row above the stage, a crate
    // on the floor, and a group of the crate and the spot.
    static bool writeSceneFiles(const QString &folder)
    {
        const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        return writeFile(folder + "fixtures.xml",
                   header
                       + "<Patch>"
                         "<Object Id=\"101\" Name=\"Spot\" Position=\"-3|4|0\" Rotation=\"0|0|0\" "
                         "Scale=\"1|1|1\" Color=\"128|128|128\"/>"
                         "<Object Id=\"102\" Name=\"Scanner\" Position=\"0|4|0\" "
                         "Rotation=\"0|0|0\" Scale=\"1|1|1\" Color=\"128|128|128\"/>"
                         "<Object Id=\"103\" Name=\"Par\" Position=\"3|4|0\" Rotation=\"0|0|0\" "
                         "Scale=\"1|1|1\" Color=\"128|128|128\"/>"
                         "</Patch>\n")
            && writeFile(folder + "objects.xml",
                header
                    + "<Scene><Object Path=\"boxes/crate\" NameObject=\"crate_1\" Texture=\"0\" "
                      "Position=\"2|0|1\" Rotation=\"0|0|0\" RotationGroupe=\"0|0|0\" "
                      "Scale=\"1|1|1\" Color=\"150|110|60\"/></Scene>\n")
            && writeFile(folder + "groups.xml",
                header
                    + "<Root><Groups><Group Name=\"Decor\" ShortCut=\"d\" "
                      "Objects=\"crate_1|101|\"/></Groups></Root>\n");
    }

protected:
    QQmlEngine *m_engine = nullptr;
    // Where the link points without a controller: held while the core runs,
    // so nobody else listens there.
    std::unique_ptr<RefusingTcpPort> m_silentTcp;
    std::unique_ptr<HeldUdpPort> m_silentUdp;
    std::unique_ptr<App> m_app;
    std::unique_ptr<RecordingScene> m_scene;
    QStringList m_selections;
};

// The set-up of a markup test program over the window. A program whose
// tests need more of `stage` passes a subclass of StageSupport.
class StageViewSetup : public QObject
{
    Q_OBJECT

public:
    explicit StageViewSetup(StageSupport *support = nullptr)
        : m_stage(support ? support : new StageSupport)
    {
        m_stage->setParent(this);
    }

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setApplicationName("Corvalux");
        QCoreApplication::setOrganizationName("ORVANE");
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
        stagescope::registerRenderTypes();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        connect(engine, &QQmlEngine::warnings, this, [](const QList<QQmlError> &warnings) {
            for (const QQmlError &warning : warnings) {
                if (warning.url().scheme() == QLatin1String("qrc"))
                    s_markupWarnings << warning.toString();
            }
        });
        // One engine per test file: the core of the file before goes.
        m_stage->stop();
        m_stage->setEngine(engine);
        engine->rootContext()->setContextProperty("stage", m_stage);
    }

    void cleanupTestCase() { m_stage->stop(); }

private:
    StageSupport *m_stage;
};
