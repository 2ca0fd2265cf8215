#pragma once

#include <QUrl>

class QCoreApplication;
class QQmlApplicationEngine;
class QQmlContext;
class App;

// Key of Corvalux's single-instance guard (the visualiser has its own).
inline constexpr char kCorvaluxInstanceKey[] = "Q7rvL2xK9mTz4WbN8cYpH3dF6gJsA1eU";

// Makes the markup's quit request close the windows first, the root window
// first, and end the event loop only when every one of them closed: the main
// window's closing handler then asks about unsaved work and can refuse.
// (QApplication in Qt 6.4 ends the loop without closing markup windows.)
// Called after the root is loaded: loading connects the engine's own
// hand-over to the application, which this replaces.
void closeWindowsOnQuit(QQmlApplicationEngine &engine, QCoreApplication &application);

// Registers the drawing items with the markup: ImageItem 1.0,
// GeneratorItems 1.0 and TimeLineItems 1.0; and the verdicts on pictures
// the handlers return, as PictureFile of Pictures 1.0.
void registerDrawingItems();

// Publishes the nine handlers of App to the markup, in the order the screens
// expect them.
void publishHandlers(QQmlContext *context, App &app);
