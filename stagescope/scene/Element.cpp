/*
 * Builds decor objects either empty, to be filled key by key through the setters, or from every
 * value at once, each stored in its field as given.
 */
#include "Element.h"

namespace stagescope {

Element::Element(QObject *parent)
    : QObject(parent)
{
}

Element::Element(const QString &name, const QVector3D &position, const QVector3D &rotation,
    const QVector3D &rotationGroupe, const QVector3D &scale, const QColor &color,
    const QString &path, const QString &shortPath, const QString &textureName, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_position(position)
    , m_rotation(rotation)
    , m_rotationGroupe(rotationGroupe)
    , m_scale(scale)
    , m_color(color)
    , m_path(path)
    , m_shortPath(shortPath)
    , m_textureName(textureName)
{
}

} // namespace stagescope
