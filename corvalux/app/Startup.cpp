/*
 * Wires the markup engine into the application at startup. It registers the drawing item types and
 * the PictureFile metadata, and it publishes App's handlers as context properties. It also
 * replaces the engine's direct quit with a queued routine that closes the windows one by one. The
 * event loop ends only when no visible window refuses to close. The main function calls these in
 * order: register, publish, load the root, then closeWindowsOnQuit.
 */
#include "Startup.h"

#include "App.h"
#include "AppForm.h"
#include "BoardsForm.h"
#include "FadersForm.h"
#include "FixturesForm.h"
#include "GeneratorForm.h"
#include "GeneratorGraph.h"
#include "GeneratorScale.h"
#include "GroupsForm.h"
#include "ImageItem.h"
#include "PictureFile.h"
#include "StandAloneForm.h"
#include "TimeLineForm.h"
#include "TimeLineLight.h"
#include "TimeLineScale.h"
#include "TwoDViewForm.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QWindow>

void closeWindowsOnQuit(QQmlApplicationEngine &engine, QCoreApplication &application)
{
    // The engine hands its quit request straight to the application; that
    // hand-over goes.
    QObject::disconnect(&engine, &QQmlEngine::quit, nullptr, nullptr);
    // The lambda runs queued, possibly after the engine is gone; the QPointer then reads null, and
    // only the top-level windows are tried.
    QPointer<QQmlApplicationEngine> guardedEngine(&engine);
    QObject::connect(
        &engine, &QQmlEngine::quit, &application,
        [guardedEngine] {
            // Root windows come first, in the engine's order; other top-level windows follow, each
            // one added only once.
            QList<QWindow *> windows;
            if (guardedEngine) {
                for (QObject *root : guardedEngine->rootObjects()) {
                    if (auto *window = qobject_cast<QWindow *>(root))
                        windows.append(window);
                }
            }
            for (QWindow *window : QGuiApplication::topLevelWindows()) {
                if (!windows.contains(window))
                    windows.append(window);
            }
            // A refused close leaves the window shown (QQuickWindow's
            // close() reports success either way).
            for (QWindow *window : std::as_const(windows)) {
                // Hidden windows count as already closed.
                if (!window->isVisible())
                    continue;
                window->close();
                // A window still shown after close() refused, so the loop keeps running; a later
                // quit request starts over from the first window.
                if (window->isVisible())
                    return;
            }
            // Reached only when every visible window in the list closed.
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

void registerDrawingItems()
{
    // Each type is registered under its module URI, major version 1, minor version 0.
    qmlRegisterType<ImageItem>("ImageItem", 1, 0, "ImageItem");
    qmlRegisterType<GeneratorScale>("GeneratorItems", 1, 0, "GeneratorScale");
    qmlRegisterType<GeneratorGraph>("GeneratorItems", 1, 0, "GeneratorGraph");
    qmlRegisterType<TimeLineScale>("TimeLineItems", 1, 0, "TimeLineScale");
    qmlRegisterType<TimeLineLight>("TimeLineItems", 1, 0, "TimeLineLight");
    // The verdicts the picture handlers return, read by name.
    qmlRegisterUncreatableMetaObject(PictureFile::staticMetaObject, "Pictures", 1, 0, "PictureFile",
        QStringLiteral("PictureFile holds the verdicts on pictures only"));
}

void publishHandlers(QQmlContext *context, App &app)
{
    // The markup refers to the handlers by these property names.
    context->setContextProperty("fadersFormHandler", app.fadersForm());
    context->setContextProperty("appFormHandler", app.appForm());
    context->setContextProperty("twoDViewFormHandler", app.twoDViewForm());
    context->setContextProperty("fixturesFormHandler", app.fixturesForm());
    context->setContextProperty("groupsFormHandler", app.groupsForm());
    context->setContextProperty("generatorFormHandler", app.generatorForm());
    context->setContextProperty("boardsFormHandler", app.boardsForm());
    context->setContextProperty("standAloneFormHandler", app.standAloneForm());
    context->setContextProperty("timeLineFormHandler", app.timeLineForm());
}
