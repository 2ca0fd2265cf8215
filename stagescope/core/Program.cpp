/*
 * Startup helpers that connect the QML front end to the scene controller. They map a language name
 * to a translation code, load translation files from a folder beside the program's, and publish
 * the controller's objects to the root context under fixed names. They also tie the controller's
 * language signal to reloading the translator and retranslating the engine. After the engine has
 * loaded, setUpMainWindow takes its first root object as the main window, sets its minimum size
 * and hands it to the screen capture.
 */
#include "Program.h"

#include "ElementManager.h"
#include "GroupeModel.h"
#include "ImportModel.h"
#include "LightManager.h"
#include "SceneManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTranslator>

namespace stagescope {

QString languageCode(const QString &language)
{
    return language == QLatin1String("English") ? QStringLiteral("en") : QStringLiteral("fr");
}

bool loadTranslation(QTranslator &translator, const QString &folder, const QString &code)
{
    // With folder /app/bin and code fr this names /app/bin/../Stagescope/language/Stagescope_fr.
    const QString file = folder + QLatin1String("/../Stagescope/language/Stagescope_") + code;
    if (translator.load(file))
        return true;
    qDebug().noquote() << " Translator error " << file;
    return false;
}

void publishObjects(QQmlContext *context, SceneManager &scene)
{
    context->setContextProperty(QStringLiteral("theScene"), &scene);
    context->setContextProperty(QStringLiteral("lighting"), scene.getLighting());
    context->setContextProperty(QStringLiteral("elements"), scene.getElements());
    context->setContextProperty(QStringLiteral("groupeModel"), scene.getGroupeModel());
    context->setContextProperty(QStringLiteral("categories"), scene.getCategories());
    context->setContextProperty(QStringLiteral("importObjets"), scene.getImportObjets());
    context->setContextProperty(QStringLiteral("importTextures"), scene.getImportTextures());
}

void connectLanguageSwitch(
    SceneManager &scene, QTranslator &translator, QQmlApplicationEngine &engine)
{
    // Queued, so the switch runs from the event loop after the emitting call returns. With the
    // engine as context, the connection ends when the engine is destroyed, and the translator must
    // outlive it.
    QObject::connect(
        &scene, &SceneManager::changeLanguage, &engine,
        [&translator, &engine](const QString &code) {
            // Removed before reloading; if loading fails it stays uninstalled and the markup is
            // not retranslated.
            QCoreApplication::removeTranslator(&translator);
            if (!loadTranslation(translator, QDir::currentPath(), code))
                return;
            QCoreApplication::installTranslator(&translator);
            engine.retranslate();
        },
        Qt::QueuedConnection);
}

void prepareMainWindow(QQuickWindow &window, SceneManager &scene)
{
    window.setMinimumSize(QSize(kMinimumWidth, kMinimumHeight));
    scene.setCaptureWindow(&window);
}

QQuickWindow *setUpMainWindow(QQmlApplicationEngine &engine, SceneManager &scene)
{
    const QList<QObject *> roots = engine.rootObjects();
    // Only the first root object is considered; a root that is not a window gives null.
    QQuickWindow *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (window)
        prepareMainWindow(*window, scene);
    return window;
}

} // namespace stagescope
