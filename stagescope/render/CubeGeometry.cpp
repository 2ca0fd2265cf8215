/*
 * Builds the LED bar's beam as crossed fins. Each setter stores its value, notifies and rebuilds.
 * rebuild derives the beam's spread, writes three triangles per fin through TexturedVertices,
 * hands the vertices to the geometry and asks for an update.
 */
#include "CubeGeometry.h"

#include "TexturedVertices.h"

#include <cmath>

namespace stagescope {

CubeGeometry::CubeGeometry(QQuick3DObject *parent)
    : QQuick3DGeometry(parent)
{
    rebuild();
}

void CubeGeometry::setAlphaSpot(float angle)
{
    m_alphaSpot = angle;
    emit alphaSpotChanged();
    rebuild();
}

void CubeGeometry::setLongueur(float longueur)
{
    m_longueur = longueur;
    emit longueurChanged();
    rebuild();
}

void CubeGeometry::setSize(const QVector2D &size)
{
    m_size = size;
    emit sizeChanged();
    rebuild();
}

void CubeGeometry::rebuild()
{
    const float sx = m_size.x();
    const float sy = m_size.y();
    const float length = m_longueur;
    // spread is the width the beam gains over its length. With alphaSpot 1 and longueur 10, it is
    // tan(0.5 degrees) * 10, about 0.087.
    const float spread = length * std::tan(m_alphaSpot * 0.5f * 3.14159f / 180.0f);

    // Three triangles of three vertices per fin, so 7 fins make 63 vertices.
    TexturedVertices vertices(kFins * 9);
    const QVector3D axisEnd(0, -length, 0);
    float theta = 0;
    for (int fin = 0; fin < kFins; ++fin) {
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        // The near edge keeps the bar's width in x and most of its depth in
        // z; the far edge spreads wider across the bar than along it.
        const QVector3D nearHalf(sx * c, 0, 0.8f * sy * s);
        const QVector3D farHalf((1.2f * spread + sx) * c, 0, 0.8f * (spread + sy) * s);

        // The fin is fanned from the axis end: far left corner, near left and axis end; then the
        // near edge and axis end; then axis end, near right and far right.
        vertices.add(QVector3D(-farHalf.x(), -length, -farHalf.z()), 0, 1);
        vertices.add(-nearHalf, 0, 0);
        vertices.add(axisEnd, 0.5f, 1);

        vertices.add(-nearHalf, 0, 0);
        vertices.add(nearHalf, 1, 0);
        vertices.add(axisEnd, 0.5f, 1);

        vertices.add(axisEnd, 0.5f, 1);
        vertices.add(nearHalf, 1, 0);
        vertices.add(QVector3D(farHalf.x(), -length, farHalf.z()), 1, 1);

        // The step is pi/7 radians. Seven fins turn through half a circle, and each fin reaches
        // both sides of the axis, so together they cover all the way round.
        theta += 0.4487986f;
    }
    vertices.handTo(this);
    update();
}

} // namespace stagescope
