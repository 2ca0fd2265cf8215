/*
 * Turns the box size into its 12 edges as a line list and hands that to the renderer. The
 * constructor and every size change run rebuild, and setSize is the only writer of m_size, so the
 * geometry always follows size.
 */
#include "BoxGeometry.h"

#include <QList>

namespace stagescope {

BoxGeometry::BoxGeometry(QQuick3DObject *parent)
    : QQuick3DGeometry(parent)
{
    rebuild();
}

void BoxGeometry::setSize(const QVector3D &size)
{
    m_size = size;
    emit sizeChanged();
    rebuild();
}

void BoxGeometry::rebuild()
{
    const QVector3D h = m_size / 2;
    // The corners of one face, going round.
    const QVector3D corners[4]
        = {{-h.x(), -h.y(), 0}, {h.x(), -h.y(), 0}, {h.x(), h.y(), 0}, {-h.x(), h.y(), 0}};
    QList<QVector3D> lines;
    // Four edges go round each of the two faces, at z = -h.z and z = +h.z, giving 8 line segments.
    for (float z : {-h.z(), h.z()}) {
        for (int i = 0; i < 4; ++i) {
            const QVector3D from = corners[i], to = corners[(i + 1) % 4];
            lines << QVector3D(from.x(), from.y(), z) << QVector3D(to.x(), to.y(), z);
        }
    }
    // The four edges that join the faces bring the total to 12 segments and 24 vertices.
    for (const QVector3D &corner : corners)
        lines << QVector3D(corner.x(), corner.y(), -h.z())
              << QVector3D(corner.x(), corner.y(), h.z());

    // Each vertex is three floats, 12 bytes, so 24 vertices fill 288 bytes.
    QByteArray vertices(lines.size() * 12, Qt::Uninitialized);
    float *out = reinterpret_cast<float *>(vertices.data());
    for (const QVector3D &v : lines) {
        *out++ = v.x();
        *out++ = v.y();
        *out++ = v.z();
    }

    // clear drops the previous data and attributes, so a rebuild does not stack a second position
    // attribute.
    clear();
    setVertexData(vertices);
    setStride(12);
    setPrimitiveType(PrimitiveType::Lines);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    // The bounds reach half the size on each side: size (10, 10, 10) gives -5..5.
    setBounds(-h, h);
    update();
}

} // namespace stagescope
