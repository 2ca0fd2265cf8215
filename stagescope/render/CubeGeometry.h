#pragma once

#include <QQuick3DGeometry>
#include <QVector2D>

namespace stagescope {

// The beam volume of an LED bar: seven crossed fins from the bar (at the
// origin, size wide and deep) down the negative y axis to longueur, spread
// by the beam angle alphaSpot. u runs across a fin, v along the beam.
class CubeGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    // Kept for the markup's bindings; they shape nothing.
    Q_PROPERTY(bool uv READ uv WRITE setUv NOTIFY uvChanged)
    Q_PROPERTY(float uvAdjust READ uvAdjust WRITE setUvAdjust NOTIFY uvAdjustChanged)
    Q_PROPERTY(float alphaSpot READ alphaSpot WRITE setAlphaSpot NOTIFY alphaSpotChanged)
    Q_PROPERTY(float longueur READ longueur WRITE setLongueur NOTIFY longueurChanged)
    Q_PROPERTY(QVector2D size READ size WRITE setSize NOTIFY sizeChanged)

public:
    static constexpr int kFins = 7;

    explicit CubeGeometry(QQuick3DObject *parent = nullptr);

    bool uv() const { return true; }
    void setUv(bool) { }
    float uvAdjust() const { return 0; }
    void setUvAdjust(float) { }
    float alphaSpot() const { return m_alphaSpot; }
    void setAlphaSpot(float angle);
    float longueur() const { return m_longueur; }
    void setLongueur(float longueur);
    QVector2D size() const { return m_size; }
    void setSize(const QVector2D &size);

signals:
    void normalsChanged();
    void normalXYChanged();
    void uvChanged();
    void uvAdjustChanged();
    void rayonTopChanged();
    void rayonBasChanged();
    void alphaSpotChanged();
    void longueurChanged();
    void sizeChanged();

private:
    void rebuild();

    float m_alphaSpot = 1;
    float m_longueur = 10;
    QVector2D m_size {10, 1};
};

} // namespace stagescope
