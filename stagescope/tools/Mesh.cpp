/*
 * Builds meshes as lists of faces, each a list of corners that carry a position, a normal and a
 * texture coordinate, and writes them as OBJ text. Every shape call ends in addFace, which maps
 * positions and normals through the transform current at that moment, so the transform must be set
 * before the shapes it should move. The stored corners are already transformed, and minimum,
 * maximum and toObj read them as they are. toObj gives equal printed values one shared index and
 * writes all vertex lines before the faces.
 */
#include "Mesh.h"

#include <QHash>
#include <QtMath>

#include <cmath>

namespace {

// Two unit vectors at right angles to axis and to each other.
void basis(const QVector3D &axis, QVector3D &u, QVector3D &v)
{
    // The helper must not lie along the axis, or the cross product would vanish; an axis close to
    // y takes x instead. For axis (0, 0, 1), helper y gives u = (−1, 0, 0) and v = axis × u = (0,
    // −1, 0).
    const QVector3D helper = std::abs(axis.y()) < 0.9f ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0);
    u = QVector3D::crossProduct(axis, helper).normalized();
    v = QVector3D::crossProduct(axis, u).normalized();
}

// Prints six fixed decimals, then cuts trailing zeros and a bare point: 1.5 gives "1.500000" and
// then "1.5", and 2 gives "2". A tiny negative such as −0.0000001 prints "-0.000000", trims to
// "-0" and becomes "0", so in toObj it shares an index with plain zero.
QString number(float value)
{
    // Six decimals are far below what the models need; "-0" reads as 0.
    QString text = QString::number(double(value), 'f', 6);
    // Zeros are cut only while a point remains, so the digits before the point stay.
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0'))))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace

void Mesh::addFace(const QList<Corner> &corners)
{
    QList<Corner> face;
    face.reserve(corners.size());
    // mapVector leaves out the translation, and normalizing removes the length that a uniform
    // scale gives the normal. A non-uniform scale would tilt normals off the surface, so the
    // header allows only uniform ones.
    for (const Corner &corner : corners) {
        face.append({m_transform.map(corner.position),
            m_transform.mapVector(corner.normal).normalized(), corner.uv});
    }
    m_faces.append(face);
}

void Mesh::addPolygon(const QList<QVector3D> &corners, const QList<QVector2D> &uvs)
{
    // QVector3D::normal crosses (corner 1 − corner 0) with (last − corner 0), the two edges at
    // corner 0, so counter-clockwise corners give a normal out of the front. At least three
    // corners are needed. Every corner shares this flat normal, and corners past the end of uvs
    // get (0, 0).
    const QVector3D normal
        = QVector3D::normal(corners.at(0), corners.at(1), corners.at(corners.size() - 1));
    QList<Corner> face;
    for (int i = 0; i < corners.size(); ++i)
        face.append({corners.at(i), normal, i < uvs.size() ? uvs.at(i) : QVector2D()});
    addFace(face);
}

void Mesh::addBox(const QVector3D &from, const QVector3D &to)
{
    // Sorting each axis lets from and to be any two opposite corners. Every face below lists its
    // corners counter-clockwise seen from outside, so addPolygon's normal points outward: the
    // front face crosses (b.x − a.x, 0, 0) with (0, b.y − a.y, 0) and gets +z.
    const QVector3D a(
        std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::min(from.z(), to.z()));
    const QVector3D b(
        std::max(from.x(), to.x()), std::max(from.y(), to.y()), std::max(from.z(), to.z()));
    const QList<QVector2D> uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Front (+z), back (−z), right (+x), left (−x), top (+y), bottom (−y).
    addPolygon({{a.x(), a.y(), b.z()}, {b.x(), a.y(), b.z()}, {b.x(), b.y(), b.z()},
                   {a.x(), b.y(), b.z()}},
        uv);
    addPolygon({{b.x(), a.y(), a.z()}, {a.x(), a.y(), a.z()}, {a.x(), b.y(), a.z()},
                   {b.x(), b.y(), a.z()}},
        uv);
    addPolygon({{b.x(), a.y(), b.z()}, {b.x(), a.y(), a.z()}, {b.x(), b.y(), a.z()},
                   {b.x(), b.y(), b.z()}},
        uv);
    addPolygon({{a.x(), a.y(), a.z()}, {a.x(), a.y(), b.z()}, {a.x(), b.y(), b.z()},
                   {a.x(), b.y(), a.z()}},
        uv);
    addPolygon({{a.x(), b.y(), b.z()}, {b.x(), b.y(), b.z()}, {b.x(), b.y(), a.z()},
                   {a.x(), b.y(), a.z()}},
        uv);
    addPolygon({{a.x(), a.y(), a.z()}, {b.x(), a.y(), a.z()}, {b.x(), a.y(), b.z()},
                   {a.x(), a.y(), b.z()}},
        uv);
}

void Mesh::addCylinder(
    const QVector3D &from, const QVector3D &to, float radius, int segments, bool caps)
{
    // With equal radii the slope is 0, so the side normals point straight out from the axis.
    addFrustum(from, radius, to, radius, segments, caps);
}

void Mesh::addFrustum(
    const QVector3D &from, float r0, const QVector3D &to, float r1, int segments, bool caps)
{
    const QVector3D axis = (to - from).normalized();
    QVector3D u, v;
    basis(axis, u, v);
    const float length = (to - from).length();
    // The side's normal leans toward the narrow end by the cone's slope.
    const float slope = (r0 - r1) / length;
    // direction(segments) is the angle 2π, the same as direction(0), so the last side closes the
    // ring; its s coordinate reaches 1 instead of wrapping back to 0.
    auto direction = [&](int i) {
        const float angle = 2.0f * float(M_PI) * float(i) / float(segments);
        return u * std::cos(angle) + v * std::sin(angle);
    };
    for (int i = 0; i < segments; ++i) {
        const QVector3D d0 = direction(i), d1 = direction(i + 1);
        const QVector3D n0 = (d0 + axis * slope).normalized();
        const QVector3D n1 = (d1 + axis * slope).normalized();
        const float s0 = float(i) / float(segments), s1 = float(i + 1) / float(segments);
        addFace({{from + d0 * r0, n0, {s0, 0}}, {from + d1 * r0, n1, {s1, 0}},
            {to + d1 * r1, n1, {s1, 1}}, {to + d0 * r1, n0, {s0, 1}}});
    }
    if (caps) {
        // A zero radius, as at a cone's tip, gets no cap. The cap at from faces along −axis and
        // the one at to along axis, so both face outward.
        if (r0 > 0)
            addDisc(from, -axis, r0, segments);
        if (r1 > 0)
            addDisc(to, axis, r1, segments);
    }
}

void Mesh::addDisc(const QVector3D &centre, const QVector3D &normal, float radius, int segments)
{
    const QVector3D n = normal.normalized();
    QVector3D u, v;
    basis(n, u, v);
    QList<Corner> face;
    // Counter-clockwise seen from the front: (u, v, n) is right-handed.
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * float(M_PI) * float(i) / float(segments);
        const float c = std::cos(angle), s = std::sin(angle);
        // The texture coordinate maps the circle into the unit square around (0.5, 0.5): with four
        // segments the corners get (1, 0.5), (0.5, 1), (0, 0.5) and (0.5, 0).
        face.append({centre + (u * c + v * s) * radius, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
    }
    // The disc is stored as one polygon of segments corners, not as a fan of triangles.
    addFace(face);
}

QVector3D Mesh::minimum() const
{
    // Starting at 1e9 lets the first corner win on every axis; an empty mesh returns (1e9, 1e9,
    // 1e9), and maximum likewise returns −1e9 on each axis.
    QVector3D result(1e9f, 1e9f, 1e9f);
    for (const auto &face : m_faces)
        for (const Corner &corner : face)
            for (int axis = 0; axis < 3; ++axis)
                result[axis] = std::min(result[axis], corner.position[axis]);
    return result;
}

QVector3D Mesh::maximum() const
{
    QVector3D result(-1e9f, -1e9f, -1e9f);
    for (const auto &face : m_faces)
        for (const Corner &corner : face)
            for (int axis = 0; axis < 3; ++axis)
                result[axis] = std::max(result[axis], corner.position[axis]);
    return result;
}

QByteArray Mesh::toObj(const QString &name) const
{
    // Equal positions, normals and coordinates are written once.
    QHash<QString, int> positions, normals, uvs;
    // The keys are the printed text, so values that agree to six decimals share one index.
    QString vLines, vnLines, vtLines, fLines;
    auto index
        = [](QHash<QString, int> &table, QString &lines, const char *tag, const QString &text) {
              auto found = table.constFind(text);
              if (found != table.constEnd())
                  return found.value();
              // OBJ indices count from 1, so each table's first entry gets 1. Each table counts on
              // its own, which is why one corner can carry different numbers for p, t and n.
              const int next = int(table.size()) + 1;
              table.insert(text, next);
              lines += QLatin1String(tag) + QLatin1Char(' ') + text + QLatin1Char('\n');
              return next;
          };
    for (const auto &face : m_faces) {
        fLines += QLatin1Char('f');
        for (const Corner &corner : face) {
            const int p = index(positions, vLines, "v",
                number(corner.position.x()) + QLatin1Char(' ') + number(corner.position.y())
                    + QLatin1Char(' ') + number(corner.position.z()));
            const int t = index(uvs, vtLines, "vt",
                number(corner.uv.x()) + QLatin1Char(' ') + number(corner.uv.y()));
            const int n = index(normals, vnLines, "vn",
                number(corner.normal.x()) + QLatin1Char(' ') + number(corner.normal.y())
                    + QLatin1Char(' ') + number(corner.normal.z()));
            // Each corner is written as position/texture/normal, in the face's stored order.
            fLines += QStringLiteral(" %1/%2/%3").arg(p).arg(t).arg(n);
        }
        fLines += QLatin1Char('\n');
    }
    // Vertex, texture and normal lines come before the faces that point to them, and "s off" puts
    // the faces in no smoothing group.
    const QString text = QStringLiteral("# Stagescope library model\no ") + name + QLatin1Char('\n')
        + vLines + vtLines + vnLines + QStringLiteral("s off\n") + fLines;
    return text.toUtf8();
}
