#include "App.h"
#include "FileDialogWatch.h"
#include "ModelCipher.h"
#include "PopupWheel.h"
#include "QuitSignals.h"
#include "RootMarkup.h"
#include "SingleInstanceGuard.h"
#include "Startup.h"

#include <QApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlFileSelector>
#include <QtDebug>

#include <memory>

int main(int argc, char *argv[])
{
    SingleInstanceGuard guard(kCorvaluxInstanceKey);
    if (!guard.tryToRun()) {
        qWarning("Can't start more than one instance of the application.");
        return 0;
    }

    // The GStreamer backend cannot decode on the systems we run on.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    ModelCipher::setNoKeyWarning(false);

    QCoreApplication::setApplicationName("Corvalux");
    QCoreApplication::setOrganizationName("ORVANE");

    QApplication app(argc, argv);
    // Ctrl-C and kill end the loop without the window's questions; App's
    // destructor then stops the threads and tells the visualiser.
    QuitSignals::install();
    PopupWheel::install(app);
    FileDialogWatch::install(app);
    app.setWindowIcon(QIcon(":/GFX/Corvalux.png"));

    // App goes after the markup: the markup's last calls as it is taken
    // down (a dialog's clean-up) still reach the handlers App owns.
    std::unique_ptr<App> corvalux;
    QQmlApplicationEngine engine;
    QQmlFileSelector selector(&engine);
    const QStringList extraSelectors;
    selector.setExtraSelectors(extraSelectors);

    corvalux = std::make_unique<App>(&app, &engine);

    registerDrawingItems();

    publishHandlers(engine.rootContext(), *corvalux);

    const QUrl url(QStringLiteral("qrc:/main.qml"));
    quitWhenRootFails(engine, app, url);
    engine.load(url);
    closeWindowsOnQuit(engine, app);

    return app.exec();
}
