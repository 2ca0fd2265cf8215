/*
 * Implements the stage settings' setters. Each one skips an unchanged value, stores the new one,
 * emits the property's notify signal, then calls markModified, which flags the scene modified only
 * after loading. The six walls share one set of per-wall setters, and the signal to emit is picked
 * from the tables below by wall id. reset and the constructor bring the record back to its
 * defaults, while the setSol family writes walls without signals.
 */
#include "SceneInfo.h"

#include <QDebug>

#include <cmath>

namespace stagescope {

namespace {

using BoolSignal = void (SceneInfo::*)(bool);
using TextSignal = void (SceneInfo::*)(QString);
using FloatSignal = void (SceneInfo::*)(float);

// Per wall id: sol, plafond, gauche, droite, fond, face.
const BoolSignal visibleSignals[]
    = {&SceneInfo::solVisibleChanged, &SceneInfo::plafondVisibleChanged,
        &SceneInfo::gaucheVisibleChanged, &SceneInfo::droiteVisibleChanged,
        &SceneInfo::fondVisibleChanged, &SceneInfo::faceVisibleChanged};
// Each table is indexed by wall id, so its entries must follow the Wall enum order; swapping two
// would notify the wrong wall's property.
const TextSignal textureSignals[]
    = {&SceneInfo::solTextureChanged, &SceneInfo::plafondTextureChanged,
        &SceneInfo::gaucheTextureChanged, &SceneInfo::droiteTextureChanged,
        &SceneInfo::fondTextureChanged, &SceneInfo::faceTextureChanged};
const FloatSignal uSignals[]
    = {&SceneInfo::solUChanged, &SceneInfo::plafondUChanged, &SceneInfo::gaucheUChanged,
        &SceneInfo::droiteUChanged, &SceneInfo::fondUChanged, &SceneInfo::faceUChanged};
const FloatSignal vSignals[]
    = {&SceneInfo::solVChanged, &SceneInfo::plafondVChanged, &SceneInfo::gaucheVChanged,
        &SceneInfo::droiteVChanged, &SceneInfo::fondVChanged, &SceneInfo::faceVChanged};

// Texture repeats ignore changes of a tenth or less, so that a slider's
// jitter around a value does not count as an edit. Single precision on
// purpose: 1.1 against 1 is a change, 1.05 is not.
bool repeatChanged(float stored, float value)
{
    return std::fabs(value - stored) > 0.1f;
}

} // namespace

SceneInfo::SceneInfo(QObject *parent)
    : QObject(parent)
{
    // With sol already visible, reset's setSolVisible(true) finds nothing to change and emits
    // nothing.
    m_walls[Sol].visible = true;
    reset();
    // The display settings are written straight to the fields after reset, with no signals and no
    // marking.
    m_fpsHigh = true;
    m_showFps = true;
    m_longueur = 10.0f;
    m_intensiteG = 1.0f;
    m_quality = 1;
    m_mode = 1;
    m_intensity = 0.5f;
}

void SceneInfo::reset()
{
    // Cleared first, so that nothing below marks the scene modified.
    m_loaded = false;

    setSize(QVector3D(12.0f, 6.0f, 7.0f));
    setUniteMetrique(true);
    setSolVisible(true);
    setPlafondVisible(false);
    setGaucheVisible(false);
    setDroiteVisible(false);
    setFondVisible(false);
    setFaceVisible(false);
    // A repeat within a tenth of 1 is kept: a wall at 1.05 stays at 1.05 after reset.
    for (int id = 0; id < WallCount; ++id)
        setWallU(id, 1.0f);
    for (int id = 0; id < WallCount; ++id)
        setWallV(id, 1.0f);
    // Always written, so that every wall drops its old image.
    setSolTexture(QString());
    setPlafondTexture(QString());
    setGaucheTexture(QString());
    setDroiteTexture(QString());
    setFaceTexture(QString());
    setFondTexture(QString());
    setIntensity(0.5f);
}

void SceneInfo::markModified()
{
    // Only the first change after loading emits. Later changes stay silent until
    // setModified(false) clears the flag.
    if (m_loaded && !m_modified) {
        m_modified = true;
        emit settingsModified();
    }
}

void SceneInfo::setModified(bool m)
{
    // Ignored before loading. Clearing the flag emits nothing; setting it emits settingsModified.
    if (!m_loaded || m == m_modified)
        return;
    m_modified = m;
    if (m)
        emit settingsModified();
}

void SceneInfo::setSize(const QVector3D &size)
{
    // Compares each component exactly, so any difference, however small, counts as a change.
    if (size.x() == m_size.x() && size.y() == m_size.y() && size.z() == m_size.z())
        return;
    m_size = size;
    emit sizeChanged(m_size);
    markModified();
}

void SceneInfo::setWallVisible(int id, bool visible)
{
    if (!validWall(id))
        return;
    if (m_walls[id].visible == visible)
        return;
    m_walls[id].visible = visible;
    // Calls the signal through its member pointer from the table; id 2, for example, emits
    // gaucheVisibleChanged.
    emit(this->*visibleSignals[id])(visible);
    markModified();
}

void SceneInfo::setWallTexture(int id, const QString &texture)
{
    if (!validWall(id))
        return;
    // Written and announced even when unchanged: the stage reloads the image.
    m_walls[id].texture = texture;
    emit(this->*textureSignals[id])(texture);
    markModified();
}

void SceneInfo::setWallU(int id, float u)
{
    if (!validWall(id))
        return;
    if (!repeatChanged(m_walls[id].u, u))
        return;
    m_walls[id].u = u;
    emit(this->*uSignals[id])(u);
    markModified();
}

void SceneInfo::setWallV(int id, float v)
{
    if (!validWall(id))
        return;
    if (!repeatChanged(m_walls[id].v, v))
        return;
    m_walls[id].v = v;
    emit(this->*vSignals[id])(v);
    markModified();
}

void SceneInfo::setWall(int id, bool visible, float u, float v, const QString &texture)
{
    // No signal and no marking, so views bound to these properties keep their old values until
    // something else notifies them.
    m_walls[id].visible = visible;
    m_walls[id].u = u;
    m_walls[id].v = v;
    m_walls[id].texture = texture;
}

void SceneInfo::setSol(bool visible, float u, float v, const QString &texture)
{
    setWall(Sol, visible, u, v, texture);
}

void SceneInfo::setPlafond(bool visible, float u, float v, const QString &texture)
{
    setWall(Plafond, visible, u, v, texture);
}

void SceneInfo::setGauche(bool visible, float u, float v, const QString &texture)
{
    setWall(Gauche, visible, u, v, texture);
}

void SceneInfo::setDroite(bool visible, float u, float v, const QString &texture)
{
    setWall(Droite, visible, u, v, texture);
}

void SceneInfo::setFond(bool visible, float u, float v, const QString &texture)
{
    setWall(Fond, visible, u, v, texture);
}

void SceneInfo::setFace(bool visible, float u, float v, const QString &texture)
{
    setWall(Face, visible, u, v, texture);
}

void SceneInfo::setIntensity(float value)
{
    // Compares the float exactly, unlike the texture repeats, which allow a tenth either way.
    if (value == m_intensity)
        return;
    m_intensity = value;
    emit intensityChanged(value);
    markModified();
}

void SceneInfo::setLongueur(float value)
{
    // longueur and longueurG are two names of the one beam length.
    if (value == m_longueur)
        return;
    m_longueur = value;
    emit longueurChanged(value);
    // Both notify signals fire, so bindings on either property name refresh.
    emit longueurGChanged(value);
    markModified();
}

void SceneInfo::setIntensiteG(float value)
{
    if (value == m_intensiteG)
        return;
    m_intensiteG = value;
    emit intensiteGChanged(value);
    markModified();
}

void SceneInfo::setUniteMetrique(bool b)
{
    if (b == m_uniteMetrique)
        return;
    // Marked first: a handler of the unit signal already sees the scene as
    // modified.
    markModified();
    m_uniteMetrique = b;
    emit uniteMetriqueChanged(b);
}

void SceneInfo::setFpsHigh(bool fps)
{
    if (fps == m_fpsHigh)
        return;
    m_fpsHigh = fps;
    emit fpsHighChanged(fps);
    markModified();
}

void SceneInfo::setShowFps(bool show)
{
    if (show == m_showFps)
        return;
    m_showFps = show;
    emit showFpsChanged(show);
    markModified();
}

void SceneInfo::setChangeTexture(int id, const QString &name)
{
    // Script entry for one wall's texture by id. It re-emits even for the same name, as
    // setWallTexture does.
    setWallTexture(id, name);
}

void SceneInfo::setUV(int id, float uv)
{
    // Logs on every call, then applies the one value to both repeats, each under the tenth rule on
    // its own.
    qDebug().noquote() << " OBSOLETE //////////////////////////////////////////";
    setWallU(id, uv);
    setWallV(id, uv);
}

void SceneInfo::setU(int id, float u)
{
    // Takes the same path as the wall's own U setter.
    setWallU(id, u);
}

void SceneInfo::setV(int id, float u)
{
    setWallV(id, u);
}

} // namespace stagescope
