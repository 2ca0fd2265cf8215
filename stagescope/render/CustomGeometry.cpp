/*
 * Builds the fixture's beam cone as flat fins through the y axis. Each setter stores its value,
 * notifies and rebuilds. rebuild first recomputes rayonBas from the beam angle, the length and
 * rayonTop, then writes two triangles per fin, spanning the full diameter.
 */
#include "CustomGeometry.h"

#include "TexturedVertices.h"

#include <cmath>

namespace stagescope {

CustomGeometry::CustomGeometry(QQuick3DObject *parent)
    : QQuick3DGeometry(parent)
{
    rebuild();
}

void CustomGeometry::setRayonTop(float radius)
{
    m_rayonTop = radius;
    emit rayonTopChanged();
    rebuild();
}

void CustomGeometry::setRayonBas(float radius)
{
    m_rayonBas = radius;
    emit rayonBasChanged();
    rebuild();
}

void CustomGeometry::setAlphaSpot(float angle)
{
    m_alphaSpot = angle;
    emit alphaSpotChanged();
    rebuild();
}

void CustomGeometry::setLongueur(float longueur)
{
    m_longueur = longueur;
    emit longueurChanged();
    rebuild();
}

void CustomGeometry::rebuild()
{
    const float top = m_rayonTop;
    const float length = m_longueur;
    // The cone's half-angle is 0.7 times the beam angle.
    m_rayonBas = std::tan(m_alphaSpot * 0.7f * 3.14159f / 180.0f) * length + top;
    const float bottom = m_rayonBas;

    // Fin directions in the xz plane, 22.5 degrees apart.
    static const double directions[kFins][2] = {
        {1, 0},
        {0.924, -0.3824},
        {0.707, -0.707},
        {0.3824, -0.924},
        {0, 1},
        {-0.3824, -0.924},
        {-0.707, -0.707},
        {-0.924, -0.3824},
    };

    // Two triangles of three vertices per fin, so 8 fins make 48 vertices.
    TexturedVertices vertices(kFins * 6);
    for (const auto &direction : directions) {
        const double dx = direction[0];
        const double dz = direction[1];
        // Each fin runs from the edge in its direction to the opposite edge, both at the lens (y =
        // 0) and at the far end (y = -length).
        const QVector3D topEdge(float(dx * top), 0, float(dz * top));
        const QVector3D bottomEdge(float(dx * bottom), -length, float(dz * bottom));
        const QVector3D otherTop(float(-dx * top), 0, float(-dz * top));
        const QVector3D otherBottom(float(-dx * bottom), -length, float(-dz * bottom));

        // u runs from 0 on the direction's side to 1 on the opposite side; v runs from 0 at the
        // lens to 1 at the far end.
        vertices.add(topEdge, 0, 0);
        vertices.add(bottomEdge, 0, 1);
        vertices.add(otherTop, 1, 0);

        vertices.add(otherTop, 1, 0);
        vertices.add(bottomEdge, 0, 1);
        vertices.add(otherBottom, 1, 1);
    }
    vertices.handTo(this);
    update();
}

} // namespace stagescope
