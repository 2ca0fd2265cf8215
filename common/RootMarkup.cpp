/*
 * Ends the application's event loop with -1 when the engine reports that creating the root at url
 * gave no object.
 */
#include "RootMarkup.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>

void quitWhenRootFails(
    QQmlApplicationEngine &engine, QCoreApplication &application, const QUrl &url)
{
    // Queued, so the check runs from the event loop: an exit called before that loop runs would do
    // nothing.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &application,
        [url](QObject *object, const QUrl &objectUrl) {
            // A null object for any other url is ignored.
            if (!object && url == objectUrl)
                QCoreApplication::exit(-1);
        },
        Qt::QueuedConnection);
}
