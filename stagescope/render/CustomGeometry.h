#pragma once

#include <QQuick3DGeometry>

namespace stagescope {

// The beam cone of a fixture: eight fins through the y axis, 22.5 degrees
// apart, from the lens (radius rayonTop at the origin) down the negative y
// axis to longueur, where the radius rayonBas follows from the beam angle.
class CustomGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    // Kept for the markup's bindings; they shape nothing.
    Q_PROPERTY(bool normals READ normals WRITE setNormals NOTIFY normalsChanged)
    Q_PROPERTY(float normalXY READ normalXY WRITE setNormalXY NOTIFY normalXYChanged)
    Q_PROPERTY(bool uv READ uv WRITE setUv NOTIFY uvChanged)
    Q_PROPERTY(float uvAdjust READ uvAdjust WRITE setUvAdjust NOTIFY uvAdjustChanged)
    Q_PROPERTY(float rayonTop READ rayonTop WRITE setRayonTop NOTIFY rayonTopChanged)
    Q_PROPERTY(float rayonBas READ rayonBas WRITE setRayonBas NOTIFY rayonBasChanged)
    Q_PROPERTY(float alphaSpot READ alphaSpot WRITE setAlphaSpot NOTIFY alphaSpotChanged)
    Q_PROPERTY(float longueur READ longueur WRITE setLongueur NOTIFY longueurChanged)

public:
    static constexpr int kFins = 8;

    explicit CustomGeometry(QQuick3DObject *parent = nullptr);

    bool normals() const { return false; }
    void setNormals(bool) { }
    float normalXY() const { return 0; }
    void setNormalXY(float) { }
    bool uv() const { return true; }
    void setUv(bool) { }
    float uvAdjust() const { return 0; }
    void setUvAdjust(float) { }
    float rayonTop() const { return m_rayonTop; }
    void setRayonTop(float radius);
    // Computed by every rebuild: a written value is replaced at once.
    float rayonBas() const { return m_rayonBas; }
    void setRayonBas(float radius);
    float alphaSpot() const { return m_alphaSpot; }
    void setAlphaSpot(float angle);
    float longueur() const { return m_longueur; }
    void setLongueur(float longueur);

signals:
    void normalsChanged();
    void normalXYChanged();
    void uvChanged();
    void uvAdjustChanged();
    void rayonTopChanged();
    void rayonBasChanged();
    void alphaSpotChanged();
    void longueurChanged();

private:
    void rebuild();

    float m_rayonTop = 0.1f;
    float m_rayonBas = 1;
    float m_alphaSpot = 1;
    float m_longueur = 10;
};

} // namespace stagescope
