#pragma once

#include <QQuick3DGeometry>

namespace stagescope {

// A plane of dimX by dimY in the xy plane, centred on the origin, whose
// texture repeats uvx times across and uvy times up.
class MatrixGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    Q_PROPERTY(float uvx READ uvx WRITE setUvx NOTIFY uvxChanged)
    Q_PROPERTY(float uvy READ uvy WRITE setUvy NOTIFY uvyChanged)
    Q_PROPERTY(float dimX READ dimX WRITE setDimX NOTIFY dimXChanged)
    Q_PROPERTY(float dimY READ dimY WRITE setDimY NOTIFY dimYChanged)

public:
    explicit MatrixGeometry(QQuick3DObject *parent = nullptr);

    float uvx() const { return m_uvx; }
    void setUvx(float repeat);
    float uvy() const { return m_uvy; }
    void setUvy(float repeat);
    float dimX() const { return m_dimX; }
    void setDimX(float width);
    float dimY() const { return m_dimY; }
    void setDimY(float height);

signals:
    void uvxChanged();
    void uvyChanged();
    void dimXChanged();
    void dimYChanged();

private:
    void rebuild();

    float m_uvx = 1;
    float m_uvy = 1;
    float m_dimX = 1;
    float m_dimY = 1;
};

} // namespace stagescope
