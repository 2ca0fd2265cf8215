/*
 * Connects a lambda to each named signal of a scene controller, and each time the signal fires the
 * lambda appends "name(args)" to a QStringList the caller owns, so the list grows in the order the
 * signals are emitted. The text overloads turn each argument into one part, and the parts are
 * joined by commas. recordDmx and recordScene attach whole groups of signals at once.
 */
#pragma once

// Writes down, in order, what the visualiser's scene controller tells the
// markup: "dimmerChanged(0,1)", "addLight()", ... Floats as the shortest
// text of six digits.

#include "SceneManager.h"

#include <QStringList>

namespace scenesignals {

inline QString text(int value)
{
    return QString::number(value);
}
inline QString text(float value)
{
    return QString::number(double(value), 'g', 6);
}
// Passed through unchanged, so a comma inside the text looks the same as the separator between
// arguments.
inline QString text(const QString &value)
{
    return value;
}

// Args is deduced from the signal's member pointer, and every argument type needs its own text
// overload, otherwise the call does not compile.
template <typename... Args>
void record(stagescope::SceneManager *scene, void (stagescope::SceneManager::*signal)(Args...),
    const char *name, QStringList *log)
{
    // With scene as the context object, the connection ends when the scene is destroyed; until
    // then, log and name must stay valid, since only their pointers are captured.
    QObject::connect(scene, signal, scene, [name, log](Args... args) {
        QStringList parts;
        // Left fold over <<; a signal without arguments gives "name()".
        if constexpr (sizeof...(Args) > 0)
            (parts << ... << text(args));
        *log << QLatin1String(name) + QLatin1Char('(') + parts.join(QLatin1Char(','))
                + QLatin1Char(')');
    });
}

// The per-light DMX signals.
inline void recordDmx(stagescope::SceneManager *scene, QStringList *log)
{
    using S = stagescope::SceneManager;
    record(scene, &S::gobosChanged, "gobosChanged", log);
    record(scene, &S::gobosDefilementChanged, "gobosDefilementChanged", log);
    record(scene, &S::gobosRotateChanged, "gobosRotateChanged", log);
    record(scene, &S::gobosRotateIndexChanged, "gobosRotateIndexChanged", log);
    record(scene, &S::shutterChanged, "shutterChanged", log);
    record(scene, &S::dimmerChanged, "dimmerChanged", log);
    record(scene, &S::irisChanged, "irisChanged", log);
    record(scene, &S::zoomChanged, "zoomChanged", log);
    record(scene, &S::panChanged, "panChanged", log);
    record(scene, &S::tiltChanged, "tiltChanged", log);
    record(scene, &S::panUChanged, "panUChanged", log);
    record(scene, &S::tiltUChanged, "tiltUChanged", log);
    record(scene, &S::colorChanged, "colorChanged", log);
    record(scene, &S::color2Changed, "color2Changed", log);
    record(scene, &S::redChanged, "redChanged", log);
    record(scene, &S::greenChanged, "greenChanged", log);
    record(scene, &S::blueChanged, "blueChanged", log);
    record(scene, &S::cyanChanged, "cyanChanged", log);
    record(scene, &S::magentaChanged, "magentaChanged", log);
    record(scene, &S::yellowChanged, "yellowChanged", log);
    record(scene, &S::whiteChanged, "whiteChanged", log);
    record(scene, &S::frostChanged, "frostChanged", log);
    record(scene, &S::colorDefilementChanged, "colorDefilementChanged", log);
}

// The signals of show loading and of the markup's refresh.
inline void recordScene(stagescope::SceneManager *scene, QStringList *log)
{
    using S = stagescope::SceneManager;
    record(scene, &S::sceneLoaded, "sceneLoaded", log);
    record(scene, &S::select, "select", log);
    record(scene, &S::deselectOne, "deselectOne", log);
    // deselect is overloaded, so qOverload<> picks the version that takes no arguments.
    record(scene, qOverload<>(&S::deselect), "deselect", log);
    record(scene, &S::necessiteSave, "necessiteSave", log);
    record(scene, &S::confirmationSave, "confirmationSave", log);
    record(scene, &S::close, "close", log);
    record(scene, &S::refreshDMX, "refreshDMX", log);
    record(scene, &S::addLight, "addLight", log);
    record(scene, &S::removeLight, "removeLight", log);
    record(scene, &S::resetLight, "resetLight", log);
    record(scene, &S::refreshAllGobos, "refreshAllGobos", log);
}

} // namespace scenesignals
