/*
 * Logs, under the "stagescope.trace" category at info level, the scene controller's light signals,
 * its selection signals and each completed light show. traceScene connects one logging handler per
 * signal, and only if info messages for the category are on when it runs. traceSignal builds a
 * handler for any signal whose first argument is the light number. That handler turns the
 * remaining values into text in the order sent.
 */
#include "Trace.h"

#include "Communication.h"
#include "LightManager.h"
#include "SceneManager.h"

#include <QStringList>

namespace stagescope {

// With QtWarningMsg as the default threshold, info messages stay off, so nothing is connected
// unless logging rules enable this category.
Q_LOGGING_CATEGORY(lcTrace, "stagescope.trace", QtWarningMsg)

namespace {

QString text(int value)
{
    return QString::number(value);
}

QString text(float value)
{
    // Six significant digits in 'g' form: 0.5f prints "0.5" and 450.0f prints "450".
    return QString::number(double(value), 'g', 6);
}

// "dimmerChanged light 0: 1": the light first, then the values as sent.
template <typename... Values>
void traceSignal(
    SceneManager *scene, void (SceneManager::*signal)(int, Values...), const char *name)
{
    QObject::connect(scene, signal, scene, [name](int light, Values... values) {
        QStringList parts;
        (parts << ... << text(values));
        qCInfo(lcTrace).noquote().nospace()
            << name << " light " << light << ": " << parts.join(QLatin1Char(' '));
    });
}

} // namespace

void traceScene(SceneManager *scene)
{
    // Checked once: enabling the category after this call adds no handlers.
    if (!lcTrace().isInfoEnabled())
        return;

    // Connected after the scene controller's own handler of the show's end,
    // so the lights are counted once the show is complete.
    if (Communication *link = scene->getCommunication()) {
        QObject::connect(link, &Communication::SendEndLightShow, scene, [scene] {
            const LightManager *lighting = scene->getLighting();
            if (!lighting)
                return;
            qCInfo(lcTrace).noquote().nospace()
                << "light show \"" << scene->getNameShow().mid(2)
                << "\" complete: " << lighting->getNbLights() << " lights";
        });
    }

    // The selection mirror, as the markup hears it.
    QObject::connect(scene, &SceneManager::select, scene,
        [](const QString &id) { qCInfo(lcTrace).noquote().nospace() << "select " << id; });
    QObject::connect(scene, &SceneManager::deselectOne, scene, [scene] {
        qCInfo(lcTrace).noquote().nospace() << "deselect " << scene->getNameSelected();
    });
    QObject::connect(scene, &SceneManager::deselect, scene,
        [] { qCInfo(lcTrace).noquote().nospace() << "deselect all"; });

    using S = SceneManager;
    traceSignal(scene, &S::gobosChanged, "gobosChanged");
    traceSignal(scene, &S::gobosDefilementChanged, "gobosDefilementChanged");
    traceSignal(scene, &S::gobosRotateChanged, "gobosRotateChanged");
    traceSignal(scene, &S::gobosRotateIndexChanged, "gobosRotateIndexChanged");
    traceSignal(scene, &S::shutterChanged, "shutterChanged");
    traceSignal(scene, &S::dimmerChanged, "dimmerChanged");
    traceSignal(scene, &S::irisChanged, "irisChanged");
    traceSignal(scene, &S::zoomChanged, "zoomChanged");
    traceSignal(scene, &S::panChanged, "panChanged");
    traceSignal(scene, &S::tiltChanged, "tiltChanged");
    traceSignal(scene, &S::panUChanged, "panUChanged");
    traceSignal(scene, &S::tiltUChanged, "tiltUChanged");
    traceSignal(scene, &S::colorChanged, "colorChanged");
    traceSignal(scene, &S::color2Changed, "color2Changed");
    traceSignal(scene, &S::redChanged, "redChanged");
    traceSignal(scene, &S::greenChanged, "greenChanged");
    traceSignal(scene, &S::blueChanged, "blueChanged");
    traceSignal(scene, &S::cyanChanged, "cyanChanged");
    traceSignal(scene, &S::magentaChanged, "magentaChanged");
    traceSignal(scene, &S::yellowChanged, "yellowChanged");
    traceSignal(scene, &S::whiteChanged, "whiteChanged");
    traceSignal(scene, &S::frostChanged, "frostChanged");
    traceSignal(scene, &S::colorDefilementChanged, "colorDefilementChanged");
}

} // namespace stagescope
