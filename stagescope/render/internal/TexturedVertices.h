/*
 * Packs vertices into one byte array of five floats each and keeps a running bounding box. handTo
 * gives the array, its layout and the bounds to a geometry, and every three vertices added form
 * one triangle.
 */
#pragma once

#include <QByteArray>
#include <QQuick3DGeometry>
#include <QVector3D>

#include <algorithm>

namespace stagescope {

// Vertices of position and texture coordinate, five floats (20 bytes) each,
// handed to a geometry as a non-indexed triangle list.
class TexturedVertices
{
public:
    static constexpr int kStride = 20;

    explicit TexturedVertices(int count) { m_data.reserve(count * kStride); }

    void add(const QVector3D &p, float u, float v)
    {
        const float vertex[5] = {p.x(), p.y(), p.z(), u, v};
        m_data.append(reinterpret_cast<const char *>(vertex), sizeof vertex);
        for (int axis = 0; axis < 3; ++axis) {
            // The first vertex sets both corners; (1, 2, 3) then (-1, 5, 0) give min (-1, 2, 0)
            // and max (1, 5, 3).
            m_min[axis] = m_empty ? p[axis] : std::min(m_min[axis], p[axis]);
            m_max[axis] = m_empty ? p[axis] : std::max(m_max[axis], p[axis]);
        }
        m_empty = false;
    }

    void handTo(QQuick3DGeometry *geometry) const
    {
        // Drops the attributes of an earlier call, so a second handTo does not add them twice.
        geometry->clear();
        geometry->setVertexData(m_data);
        geometry->setStride(kStride);
        geometry->setPrimitiveType(QQuick3DGeometry::PrimitiveType::Triangles);
        geometry->addAttribute(
            QQuick3DGeometry::Attribute::PositionSemantic, 0, QQuick3DGeometry::Attribute::F32Type);
        geometry->addAttribute(QQuick3DGeometry::Attribute::TexCoord0Semantic, 12,
            QQuick3DGeometry::Attribute::F32Type);
        geometry->setBounds(m_min, m_max);
    }

private:
    QByteArray m_data;
    QVector3D m_min;
    QVector3D m_max;
    bool m_empty = true;
};

} // namespace stagescope
