#include "Line3dGeometry.h"

#include <QVector3D>

#include <algorithm>

namespace stagescope {

Line3dGeometry::Line3dGeometry(QQuick3DObject *parent)
    : QQuick3DGeometry(parent)
{
    // No line until longueur is written, but a whole layout: the renderer
    // divides by the stride.
    setLayout();
}

void Line3dGeometry::setLayout()
{
    setStride(12);
    setPrimitiveType(PrimitiveType::Lines);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
}

void Line3dGeometry::setLongueur(float longueur)
{
    m_longueur = longueur;
    emit longueurChanged();
    rebuild();
}

void Line3dGeometry::rebuild()
{
    // Two whole vertices of three floats: a stride shorter than a vertex
    // would let the renderer count a third vertex past the buffer.
    const float line[6] = {0, 0, 0, 0, 0, m_longueur};
    clear();
    setVertexData(QByteArray(reinterpret_cast<const char *>(line), sizeof line));
    setLayout();
    setBounds(
        QVector3D(0, 0, std::min(0.0f, m_longueur)), QVector3D(0, 0, std::max(0.0f, m_longueur)));
    update();
}

} // namespace stagescope
