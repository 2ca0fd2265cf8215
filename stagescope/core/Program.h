#pragma once

#include <QString>
#include <QUrl>

class QCoreApplication;
class QQmlApplicationEngine;
class QQmlContext;
class QQuickWindow;
class QTranslator;

namespace stagescope {

class SceneManager;

// Key of Stagescope's single-instance guard; the controller has its own, so
// one of each can run side by side.
inline constexpr char kStagescopeInstanceKey[] = "7wq2ne8rb1tz6yh0cx4mpd";

// The root markup, the main window.
inline const QUrl kMainMarkup = QUrl(QStringLiteral("qrc:/Forms/main.qml"));

inline constexpr int kMinimumWidth = 400;
inline constexpr int kMinimumHeight = 300;

// "en" for the stored language "English", "fr" for any other.
QString languageCode(const QString &language);

// Loads the translation of a code from folder + "/../Stagescope/language/";
// a missing one is logged. True when it loaded.
bool loadTranslation(QTranslator &translator, const QString &folder, const QString &code);

// The seven objects the markup reaches by name.
void publishObjects(QQmlContext *context, SceneManager &scene);

// The scene controller's language switch: the translation of the new code
// from the current folder, and every translated text of the markup again.
void connectLanguageSwitch(
    SceneManager &scene, QTranslator &translator, QQmlApplicationEngine &engine);

// Keeps the main window at least 400 x 300 and hands it to the screen
// capture.
void prepareMainWindow(QQuickWindow &window, SceneManager &scene);

// The loaded root window, prepared as above; null when loading produced no
// window.
QQuickWindow *setUpMainWindow(QQmlApplicationEngine &engine, SceneManager &scene);

} // namespace stagescope
