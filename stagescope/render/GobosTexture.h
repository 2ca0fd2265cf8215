#pragma once

#include <QColor>
#include <QImage>
#include <QQuick3DTextureData>

namespace stagescope {

// The gobo atlas as RGBA8 texels for the beam and surface shaders. Until the
// first refresh (and after any property change) it shows opaque blue.
class GobosTexture : public QQuick3DTextureData
{
    Q_OBJECT
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY startColorChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY endColorChanged)

public:
    explicit GobosTexture(QQuick3DObject *parent = nullptr);

    int height() const { return m_height; }
    int width() const { return m_width; }
    QColor startColor() const { return m_startColor; }
    QColor endColor() const { return m_endColor; }

    // The texture becomes a copy of the image, every texel opaque.
    Q_INVOKABLE void refresh(const QImage &im);
    Q_INVOKABLE void changeColor();

public slots:
    void setHeight(int height);
    void setWidth(int width);
    void setStartColor(const QColor &color);
    void setEndColor(const QColor &color);

signals:
    void heightChanged(int height);
    void widthChanged(int width);
    void startColorChanged(const QColor &color);
    void endColorChanged(const QColor &color);

private:
    void rebuild();
    void fill(quint8 r, quint8 g, quint8 b);

    int m_height = 32;
    int m_width = 32;
    QColor m_startColor {0xd4, 0xfc, 0x79};
    QColor m_endColor {0x96, 0xe6, 0xa1};
};

} // namespace stagescope
