/*
 * Starts the visualiser. It refuses to start a second running copy, then sets up the application,
 * the scene controller and the scene's quit path. It installs the translation for the scene's
 * language, publishes the scene to the markup engine and loads the main markup. The scene is built
 * before the translator because the language code comes from it.
 */
#include "FileDialogWatch.h"
#include "ModelCipher.h"
#include "PopupWheel.h"
#include "Program.h"
#include "QuitSignals.h"
#include "RenderTypes.h"
#include "RootMarkup.h"
#include "SceneManager.h"
#include "SingleInstanceGuard.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTranslator>
#include <QtDebug>

using namespace stagescope;

int main(int argc, char *argv[])
{
    SingleInstanceGuard guard(QString::fromLatin1(kStagescopeInstanceKey));
    if (!guard.tryToRun()) {
        qWarning("Stagescope is already running!");
        // A second copy ends quietly with exit code 0 after the warning, rather than reporting a
        // failure.
        return 0;
    }
    ModelCipher::setNoKeyWarning(true);

    QCoreApplication::setApplicationName(QStringLiteral("Stagescope"));
    QCoreApplication::setOrganizationName(QStringLiteral("ORVANE"));
    QApplication app(argc, argv);
    PopupWheel::install(app);
    FileDialogWatch::install(app);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");

    // Connects to the controller, which may hold the start up to a second.
    SceneManager scene;
    // Ctrl-C and kill quit as the window's No to the save question does.
    QuitSignals::install([&scene] { scene.quitter(); });

    QTranslator translator;
    if (loadTranslation(
            translator, QCoreApplication::applicationDirPath(), languageCode(scene.getLanguage())))
        QCoreApplication::installTranslator(&translator);

    QQmlApplicationEngine engine;
    // The scene learns which graphics API the windows use before any markup that could read it is
    // loaded.
    scene.setNameApi(int(QQuickWindow::graphicsApi()));
    registerRenderTypes();
    publishObjects(engine.rootContext(), scene);
    quitWhenRootFails(engine, app, kMainMarkup);
    connectLanguageSwitch(scene, translator, engine);

    engine.load(kMainMarkup);
    // If the main window cannot be set up, the program returns -1 before the event loop ever runs.
    if (!setUpMainWindow(engine, scene))
        return -1;
    return app.exec();
}
