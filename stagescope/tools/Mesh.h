#pragma once

#include <QByteArray>
#include <QList>
#include <QMatrix4x4>
#include <QString>
#include <QVector2D>
#include <QVector3D>

// A small mesh builder for the library's models: faces of corners that each
// carry a position, a normal and a texture coordinate, written as the OBJ
// subset the visualiser reads ("v", "vt", "vn" and "f p/t/n").
class Mesh
{
public:
    struct Corner
    {
        QVector3D position;
        QVector3D normal;
        QVector2D uv;
    };

    // Every shape added next is transformed by this matrix (rotations,
    // translations and uniform scales only).
    void setTransform(const QMatrix4x4 &transform) { m_transform = transform; }
    void resetTransform() { m_transform.setToIdentity(); }

    void addFace(const QList<Corner> &corners);
    // A flat polygon whose corners go counter-clockwise seen from its front.
    void addPolygon(const QList<QVector3D> &corners, const QList<QVector2D> &uvs = {});

    // An axis-aligned box between two corners, each face textured 0..1.
    void addBox(const QVector3D &from, const QVector3D &to);
    // A tube of circular section from one centre to another, smooth sides,
    // with flat caps unless told otherwise.
    void addCylinder(
        const QVector3D &from, const QVector3D &to, float radius, int segments, bool caps = true);
    // A truncated cone: radius r0 at from, r1 at to.
    void addFrustum(const QVector3D &from, float r0, const QVector3D &to, float r1, int segments,
        bool caps = true);
    // A flat disc facing along normal.
    void addDisc(const QVector3D &centre, const QVector3D &normal, float radius, int segments);

    int faceCount() const { return int(m_faces.size()); }
    // The extent of every position, for the checks of the tool.
    QVector3D minimum() const;
    QVector3D maximum() const;
    QByteArray toObj(const QString &name) const;

private:
    QMatrix4x4 m_transform;
    QList<QList<Corner>> m_faces;
};
