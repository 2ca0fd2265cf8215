/*
 * Builds a flat rectangle of two triangles in the xy plane, centred on the origin, whose texture
 * coordinates reach uvx and uvy at the far corners, so a repeating texture tiles that many times.
 * Each setter stores its value, signals, then rebuilds every vertex.
 */
#include "MatrixGeometry.h"

#include "TexturedVertices.h"

#include <QDebug>

namespace stagescope {

MatrixGeometry::MatrixGeometry(QQuick3DObject *parent)
    : QQuick3DGeometry(parent)
{
    qDebug() << " MatrixGeometry ..................";
    rebuild();
}

void MatrixGeometry::setUvx(float repeat)
{
    // An unchanged repeat returns early, with no signal and no rebuild; the size setters always
    // rebuild.
    if (repeat == m_uvx)
        return;
    m_uvx = repeat;
    emit uvxChanged();
    rebuild();
}

void MatrixGeometry::setUvy(float repeat)
{
    if (repeat == m_uvy)
        return;
    m_uvy = repeat;
    emit uvyChanged();
    rebuild();
}

void MatrixGeometry::setDimX(float width)
{
    m_dimX = width;
    emit dimXChanged();
    rebuild();
}

void MatrixGeometry::setDimY(float height)
{
    m_dimY = height;
    emit dimYChanged();
    rebuild();
}

void MatrixGeometry::rebuild()
{
    qDebug() << " createPlane .................." << m_uvx << m_uvy;
    // Half sizes: a dimX of 4 puts the corners at x = −2 and x = 2.
    const float x = m_dimX / 2;
    const float y = m_dimY / 2;
    // Six vertices, two triangles sharing the diagonal from (x, −y) to (−x, y), which is why two
    // corners appear twice.
    TexturedVertices vertices(6);
    vertices.add(QVector3D(-x, -y, 0), 0, 0);
    vertices.add(QVector3D(x, -y, 0), m_uvx, 0);
    vertices.add(QVector3D(-x, y, 0), 0, m_uvy);
    vertices.add(QVector3D(-x, y, 0), 0, m_uvy);
    vertices.add(QVector3D(x, -y, 0), m_uvx, 0);
    vertices.add(QVector3D(x, y, 0), m_uvx, m_uvy);
    vertices.handTo(this);
    update();
}

} // namespace stagescope
