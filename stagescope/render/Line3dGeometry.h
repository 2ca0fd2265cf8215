#pragma once

#include <QQuick3DGeometry>

namespace stagescope {

// One line from the origin to (0, 0, longueur), which the markup turns and
// scales into the stage's axes. Nothing is built until longueur is written.
class Line3dGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    Q_PROPERTY(float longueur READ longueur WRITE setLongueur NOTIFY longueurChanged)

public:
    explicit Line3dGeometry(QQuick3DObject *parent = nullptr);

    float longueur() const { return m_longueur; }
    void setLongueur(float longueur);

signals:
    void longueurChanged();

private:
    void rebuild();
    void setLayout();

    float m_longueur = 1;
};

} // namespace stagescope
