#pragma once

#include <QUrl>

class QCoreApplication;
class QQmlApplicationEngine;
class QQmlContext;
class App;

// Key of Corvalux's single-instance guard (the visualiser has its own).
inline constexpr char kCorvaluxInstanceKey[] = "Q7rvL2xK9mTz4WbN8cYpH3dF6gJsA1eU";

// Ends the event loop with -1 when the root markup at url cannot be created,
// so a broken root never leaves a process without a window.
void quitWhenRootFails(QQmlApplicationEngine &engine, QCoreApplication &application,
                       const QUrl &url);

// Registers the drawing items with the markup: ImageItem 1.0,
// GeneratorItems 1.0 and TimeLineItems 1.0.
void registerDrawingItems();

// Publishes the nine handlers of App to the markup, in the order the screens
// expect them.
void publishHandlers(QQmlContext *context, App &app);
